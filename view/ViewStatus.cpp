// The view's texts in its child frame's two status bars: the cursor position with the
// zoom and the measurement from the tool's reference point, the number of data, the
// machine, the file, the image and the selected needle point.
#include "document/QV518KDoc.h"
#include "model/PlaneGeometry.h"
#include "platform/Folders.h"
#include "view/QV518KView.h"
#include "view/RunningConnection.h"
#include "view/ViewStrings.h"

#include <QApplication>
#include <QCursor>

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

QString Signed3(double v)
{
    return v > 0 ? QString::asprintf("+%.3f", v) : QString::asprintf("%.3f", v);
}

// The key of the number of data: the view's redraw count (every change of the design
// shows, so it comes with a redraw) mixed with what the count is made of that can be
// read without walking the points: the limits, the start, and each outline's identity,
// kind, connection, running pitch, colour, sewing ends, its points' storage and number
// and its first and last points. So a mouse move costs a few reads per outline, however
// many points the design holds, and a change made straight into the record (a point
// added, a connection or pitch set) is still seen.
std::uint64_t DataCountKey(const CQV518KDoc& doc, std::uint64_t redraws)
{
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    const auto mixDouble = [&mix](double d) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        mix(bits);
    };
    const auto mixPoint = [&mix](const CPoint& p) {
        mix((std::uint64_t(std::uint32_t(p.x)) << 32) | std::uint32_t(p.y));
    };
    const auto mixNeedle = [&mix, &mixPoint](const CNeedlePoint& np) {
        mixPoint(np);
        mix((std::uint64_t(std::uint32_t(np.m_StitchOrFeed)) << 32) | np.m_CodeFlags);
        mix(np.m_Color);
    };
    mix(redraws);
    mixDouble(doc.m_Scale);
    mixDouble(doc.m_MinPitch);
    mixDouble(doc.m_MaxPitch);
    mixDouble(doc.m_MaxLength);
    mixPoint(doc.m_StartPoint);
    mix(doc.m_Outlines.size());
    for (const auto& outline : doc.m_Outlines) {
        const COutline& o = *outline;
        mix(reinterpret_cast<std::uintptr_t>(&o));
        mix(o.m_DataType);
        mix(o.m_Connection);
        mix(static_cast<std::uint16_t>(o.m_Property.m_RunningPitch));
        mix(o.m_Color);
        CPoint start;
        CPoint end;
        o.GetSewingStartPoint(&start);
        o.GetSewingEndPoint(&end);
        mixPoint(start);
        mixPoint(end);
        mix(reinterpret_cast<std::uintptr_t>(o.m_NeedlePoints.data()));
        mix(o.m_NeedlePoints.size());
        if (!o.m_NeedlePoints.empty()) {
            mixNeedle(o.m_NeedlePoints.front());
            mixNeedle(o.m_NeedlePoints.back());
        }
    }
    return h;
}

} // namespace

QString CQV518KView::PositionText(CPoint point, double scale)
{
    const double x = (point.x - 16384) * scale;
    const double y = -(point.y - 16384) * scale;
    return QStringLiteral("( ") + Signed3(x) + QStringLiteral(" , ") + Signed3(y) + QStringLiteral(" )");
}

SStatusTexts CQV518KView::BuildStatusTexts(CPoint cursor) const
{
    SStatusTexts texts;
    const BYTE mode = m_ToolState.m_ToolMode;

    // The reference point of the relative measurement, when the tool has one.
    std::optional<CPoint> reference;
    CPoint last;
    if (mode == CToolState::kModeDrawing) {
        if (m_Rubberband.GetLastPoint(last))
            reference = last;
    } else if (mode == CToolState::kModeFlipByReferenceLine || mode == CToolState::kModeMirrorCopy) {
        if (m_DataEditor.m_ClickCount == 1)
            reference = m_DataEditor.m_ClickPoint1;
    } else if (mode == CToolState::kModeSymmetry) {
        if (m_DataEditor.m_ClickCount == 1)
            reference = m_DataEditor.m_ClickPoint1;
        else if (m_DataEditor.m_ClickCount == 2 && m_Rubberband.GetLastPoint(last))
            reference = last;
    }
    QString relative = LoadViewString(kIdsStatusRelative);
    if (reference) {
        double length = 0.0;
        double dx = 0.0;
        double dy = 0.0;
        double angle = 0.0;
        MeasureSegment(reference->x, reference->y, cursor.x, cursor.y, &length, &dx, &dy, &angle);
        relative += QString::asprintf("X=%.3f, ", dx) + QStringLiteral(" ") +
                    QString::asprintf("Y=%.3f, ", dy) + QStringLiteral(" ") +
                    QString::asprintf("L=%.3f, ", length) + QStringLiteral(" ") +
                    LoadViewString(kIdsStatusAngle) + QStringLiteral("=") + QString::asprintf("%.1f", angle);
    }
    const QString zoom = LoadViewString(kIdsStatusZoom) +
                         QString::asprintf("%d", GetZoomPercent(m_Document.m_Scale)) + QStringLiteral("%");
    texts.data[0] = zoom + QStringLiteral("  ") + LoadViewString(kIdsStatusCurrentPoint) +
                    PositionText(cursor, m_Document.m_Scale) + QStringLiteral("  ") + relative;
    const std::uint64_t signature = DataCountKey(m_Document, InvalidateCount());
    if (!m_DataCount || m_DataCount->first != signature) {
        m_DataCount = std::make_pair(signature, static_cast<int>(m_Document.CountStitchesAndFeeds()));
    }
    texts.data[1] = LoadViewString(kIdsStatusDataCount) + QString::asprintf(" %d", m_DataCount->second);

    const CMachineSelecter& machine = m_Document.m_MachineSelecter;
    texts.info[0] = LoadViewString(kIdsStatusMachine);
    if (machine.GetMachineIndex() != 0)
        texts.info[0] += machine.GetModelName() + QStringLiteral(" ") + LoadViewString(kIdsStatusSewingArea) +
                         machine.GetSewingAreaText();
    texts.info[1] = LoadViewString(kIdsStatusFileName);
    if (!m_Document.GetPathName().isEmpty())
        texts.info[1] += platform::TitleOf(m_Document.GetPathName());
    texts.info[2] = LoadViewString(kIdsStatusImage);
    if (m_Document.m_Picture.IsLoaded()) {
        texts.info[2] += QString::asprintf("%.1f x %.1f", m_Document.m_ImageRect.width * m_Document.m_Scale,
                                           m_Document.m_ImageRect.height * m_Document.m_Scale);
    } else if (!m_Document.m_ImageOutlines.empty()) {
        CRect r;
        m_Document.GetImageOutlinesRect(r, true);
        texts.info[2] +=
            QString::asprintf("%.1f x %.1f", r.Width() * m_Document.m_Scale, r.Height() * m_Document.m_Scale);
    }
    int index = 0;
    int count = 0;
    int number = 0;
    int total = 0;
    if (GetSelectedNeedleNumbers(index, count, number, total))
        texts.info[3] = LoadViewString(kIdsStatusOutline) + QString::asprintf("%d/%d", index, count) +
                        QStringLiteral(" ") + LoadViewString(kIdsStatusTotal) +
                        QString::asprintf("%d/%d", number, total);
    return texts;
}

bool CQV518KView::GetSelectedNeedleNumbers(int& indexInOutline, int& outlineCount, int& numberInDesign,
                                           int& designTotal) const
{
    const CSelectArray& selection = m_Selecter.m_aSelection;
    if (selection.size() != 1 || selection.front().m_nKind != CSelectObject::kNeedlePoints ||
        !selection.front().m_pIndices || selection.front().m_pIndices->size() != 1)
        return false;
    const std::size_t m = selection.front().m_nOutline;
    const int k = static_cast<int>(selection.front().m_pIndices->front());
    const auto& outlines = m_Document.m_Outlines;
    if (m >= outlines.size())
        return false;
    numberInDesign = 0;
    designTotal = 0;
    bool first = true;
    CPoint previousEnd(0, 0); // model units
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const COutline& o = *outlines[i];
        const int n = static_cast<int>(o.m_NeedlePoints.size());
        if (n <= 1)
            continue;
        if (!first && o.m_Connection == COutline::kConnectRunning) {
            // The running stitches of the connection count as the drawing shows them.
            const CNeedlePoint& target = o.m_NeedlePoints.front();
            CNeedlePointArray generated;
            if (GenerateRunningConnection(previousEnd, CPoint(target.x, target.y),
                                          static_cast<WORD>(o.m_Property.m_RunningPitch), target.m_Color,
                                          m_Document.m_Scale, generated) &&
                generated.size() >= 2) {
                const int extra = static_cast<int>(generated.size()) - 2;
                designTotal += extra;
                if (i <= m)
                    numberInDesign += extra;
            }
        }
        if (i < m)
            numberInDesign += n;
        else if (i == m)
            numberInDesign += k + 1;
        designTotal += n;
        CPoint end;
        o.GetSewingEndPoint(&end);
        previousEnd = ViewToModelPoint(end);
        first = false;
    }
    indexInOutline = k + 1;
    outlineCount = static_cast<int>(outlines[m]->m_NeedlePoints.size());
    return true;
}

void CQV518KView::UpdateStatusBar()
{
    CPoint client;
    // A picking loop holds the mouse and takes its moves itself: the screen cursor then.
    if (m_CursorClientPoint && QWidget::mouseGrabber() != viewport()) {
        client = *m_CursorClientPoint;
    } else {
        const QPoint screen = viewport()->mapFromGlobal(QCursor::pos());
        client = CPoint(screen.x(), screen.y());
    }
    CPoint cursor = ToViewUnits(client);
    const BYTE mode = m_ToolState.m_ToolMode;
    const bool snapMode = mode == CToolState::kModeDrawing || mode == CToolState::kModeFlipByReferenceLine ||
                          mode == CToolState::kModeMirrorCopy || mode == CToolState::kModeSymmetry;
    const Qt::KeyboardModifiers keys = QApplication::queryKeyboardModifiers();
    const bool bothKeys = (keys & Qt::ShiftModifier) && (keys & Qt::ControlModifier);
    if (snapMode && (m_SnapGrid || m_SnapPoint || m_SnapOutline) && !bothKeys)
        cursor = m_DataEditor.SnapPoint(cursor.x, cursor.y, true);
    emit StatusTextsChanged(BuildStatusTexts(cursor));
}
