// The editor view's modal picking loops: dragging selected points, Add Point, Connect,
// Generate By Stitch Number, Set Start/End Point, and the zoom rectangle of an armed Zoom
// In. Each runs on CMouseLoop (the mouse and keyboard grabbed, one way out): a left
// release hands the loop its point, the right button, Escape or a lost focus end it.
// A loop that shows a choice does so between two runs of the mouse loop, in the view's
// one popup menu; only the items the loop itself put in count.
#include "document/QV518KDoc.h"
#include "model/NeedlePointList.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "platform/Cursor.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "stitch/GenerateNeedlePoints.h"
#include "view/CommandIds.h"
#include "view/EditTransaction.h"
#include "view/MouseLoop.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <mutex>

namespace {

constexpr UINT kIdsOutline = 41650;
constexpr UINT kIdsPickPunchPoint = 41651;
constexpr UINT kIdsPickPoint = 41652;
// The cursor over a point Connect can join to.
constexpr UINT kConnectTargetCursor = 185;
// Pixels: the Connect targets, the Generate By Stitch Number picks, the circle snap of
// a point drag; a zoom rectangle must be wider and higher than kZoomRectMinimum.
constexpr short kConnectPixels = 10;
constexpr short kStitchNumberPixels = 15;
constexpr short kCircleSnapPixels = 40;
constexpr int kZoomRectMinimum = 20;

QString PickingString(UINT id)
{
    static std::once_flag once;
    std::call_once(once, [] {
        static constexpr std::array kEnglish = {
            StringResource{kIdsOutline, "Outline"},
            StringResource{kIdsPickPunchPoint, "Punch Point"},
            StringResource{kIdsPickPoint, "Point"},
        };
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kEnglish);
    });
    return LoadString(id);
}

// What a loop needs of the input besides the mouse loop's moves and release: the keys
// held with the latest event, the arrow keys scrolling the view by a line, and the right
// button swallowed where a loop ignores it. It filters the application's events for the
// loop's duration, so it sees the viewport's events before the mouse loop does.
class CPickingInput : public QObject
{
public:
    static constexpr int kScroll = 1;
    static constexpr int kSwallowRight = 2;

    CPickingInput(CQV518KView& view, int flags)
        : m_View(view), m_Port(view.viewport()), m_Flags(flags), m_Keys(QGuiApplication::keyboardModifiers())
    {
        qApp->installEventFilter(this);
    }
    ~CPickingInput() override { qApp->removeEventFilter(this); }
    CPickingInput(const CPickingInput&) = delete;
    CPickingInput& operator=(const CPickingInput&) = delete;

    // The MK_ flags of the keys held now.
    UINT Flags() const
    {
        UINT flags = 0;
        if (m_Keys & Qt::ShiftModifier)
            flags |= CQV518KView::MK_SHIFT;
        if (m_Keys & Qt::ControlModifier)
            flags |= CQV518KView::MK_CONTROL;
        return flags;
    }
    bool Shift() const { return (m_Keys & Qt::ShiftModifier) != 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_Port)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            m_Keys = static_cast<QMouseEvent*>(event)->modifiers();
            return false;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            m_Keys = mouse->modifiers();
            return (m_Flags & kSwallowRight) != 0 && mouse->button() == Qt::RightButton;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return Key(static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

private:
    bool Key(const QKeyEvent* key)
    {
        const bool down = key->type() == QEvent::KeyPress;
        m_Keys = key->modifiers();
        // The modifier key itself is reported before or after its own change.
        if (key->key() == Qt::Key_Shift)
            m_Keys.setFlag(Qt::ShiftModifier, down);
        if (key->key() == Qt::Key_Control)
            m_Keys.setFlag(Qt::ControlModifier, down);
        if (!down || (m_Flags & kScroll) == 0)
            return false;
        QScrollBar* bar = nullptr;
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderSingleStepSub;
        switch (key->key()) {
        case Qt::Key_Left:
            bar = m_View.horizontalScrollBar();
            break;
        case Qt::Key_Right:
            bar = m_View.horizontalScrollBar();
            action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_Up:
            bar = m_View.verticalScrollBar();
            break;
        case Qt::Key_Down:
            bar = m_View.verticalScrollBar();
            action = QAbstractSlider::SliderSingleStepAdd;
            break;
        default:
            return false;
        }
        bar->triggerAction(action);
        return true;
    }

    CQV518KView& m_View;
    QWidget* m_Port;
    int m_Flags;
    Qt::KeyboardModifiers m_Keys;
};

CPoint ToCPoint(QPoint p)
{
    return CPoint(p.x(), p.y());
}

// "Outline", the outline number (a blank more below 10), " : ", then the stitch as
// "Point n - Point n+1".
QString AddPointLabel(int outline, int needle)
{
    return PickingString(kIdsOutline) + QLatin1Char(' ') +
           QString::asprintf(outline < 9 ? " %d" : "%d", outline + 1) + QStringLiteral(" : ") +
           PickingString(kIdsPickPoint) + QLatin1Char(' ') + QString::number(needle + 1) +
           QStringLiteral(" - ") + PickingString(kIdsPickPoint) + QLatin1Char(' ') +
           QString::number(needle + 2);
}

// The point-choice wording: "Outline", "  %d  :", "Point" or "Punch Point", "  %d  ".
QString PointChoiceLabel(int outline, int point, bool needle)
{
    return PickingString(kIdsOutline) + QString::asprintf("  %d  :", outline + 1) +
           PickingString(needle ? kIdsPickPoint : kIdsPickPunchPoint) +
           QString::asprintf("  %d  ", point + 1);
}

} // namespace

int CQV518KView::RunPickingMenu(const std::vector<std::pair<QString, int>>& items, CPoint at)
{
    QMenu& menu = PopupMenu();
    menu.clear();
    std::vector<QAction*> own;
    for (const auto& [text, index] : items) {
        QAction* action = menu.addAction(text);
        action->setData(index);
        own.push_back(action);
    }
    CPoint device = at;
    DrawOnClient([&](CDC& dc) { dc.LPtoDP(&device); });
    const QPointer<QAction> chosen = menu.exec(viewport()->mapToGlobal(QPoint(device.x, device.y)));
    // Anything but one of this menu's own items (nothing, or an item someone else put
    // in) chooses nothing.
    if (chosen.isNull() || std::find(own.begin(), own.end(), chosen.data()) == own.end())
        return -1;
    bool ok = false;
    const int index = chosen->data().toInt(&ok);
    return ok ? index : -1;
}

void CQV518KView::TrackDragMove(int x0, int y0, bool punchPoints, std::optional<QPoint> firstMove)
{
    const CSelectArray& selection = m_Selecter.m_aSelection;
    // A circle point drag: one point of a centre circle or three-point circle, which
    // Ctrl keeps on its circle.
    const COutline* circle = nullptr;
    if (selection.size() == 1 && selection.front().m_pIndices && selection.front().m_pIndices->size() == 1 &&
        selection.front().m_nOutline < m_Document.m_Outlines.size()) {
        const COutline& outline = *m_Document.m_Outlines[selection.front().m_nOutline];
        if (outline.m_DataType == COutline::kDataOutline &&
            (outline.m_Kind == COutline::kKindCircle || outline.m_Kind == COutline::kKindCircle3Points))
            circle = &outline;
    }
    if (punchPoints) {
        std::vector<const CPunchPointArray*> arrays;
        for (const auto& outline : m_Document.m_Outlines)
            arrays.push_back(&outline->m_PunchPoints);
        m_Rubberband.SetMovingPunchArrays(arrays);
    } else {
        std::vector<const CNeedlePointArray*> arrays;
        for (const auto& outline : m_Document.m_Outlines)
            arrays.push_back(&outline->m_NeedlePoints);
        m_Rubberband.SetMovingNeedleArrays(arrays);
    }
    const QPointer<CQV518KView> alive(this);
    CPickingInput input(*this, CPickingInput::kSwallowRight);
    SKeys keys;
    const auto pointAt = [&](QPoint device) {
        keys = KeysOf(input.Flags());
        CPoint p = ToViewUnits(ToCPoint(device));
        if (circle != nullptr && keys.ctrl)
            DrawOnClient([&](CDC& dc) { circle->SnapToOutline(&dc, kCircleSnapPixels, p); });
        else
            p = Snapped(p, keys, false);
        return p;
    };
    bool moved = false;
    const auto onMove = [&](QPoint device) {
        moved = true;
        const CPoint p = pointAt(device);
        DrawOnClient([&](CDC& dc) {
            m_Rubberband.DrawMoveFeedback(&dc, kRubberbandColor, p.x - x0, p.y - y0, keys.shift);
        });
        UpdateStatusBar();
    };
    if (firstMove)
        onMove(*firstMove);
    CMouseLoop loop(viewport());
    const bool released = loop.Run(onMove);
    if (alive.isNull())
        return;
    // Without a move nothing happens, wherever the button went up.
    if (!moved) {
        m_Rubberband.Reset();
        return;
    }
    if (!released) {
        // The drag lost the mouse (or was escaped): nothing changes.
        DrawOnClient([&](CDC& dc) { m_Rubberband.EraseFeedback(&dc, kRubberbandColor); });
        return;
    }
    const CPoint p = pointAt(loop.ReleasePoint());
    CPoint delta;
    m_Rubberband.ConstrainDragDelta(delta, x0, y0, p.x, p.y, keys.shift);
    DrawOnClient([&](CDC& dc) { m_Rubberband.EraseFeedback(&dc, kRubberbandColor); });
    DropDraggedPoints(delta);
}

void CQV518KView::DropDraggedPoints(CPoint delta)
{
    m_Selecter.m_bDragging = false;
    m_Selecter.m_bOverSelection = false;
    if (delta.x == 0 && delta.y == 0) {
        Invalidate();
        return;
    }
    // The commit is the last step: a failure before it puts everything back.
    CEditTransaction edit(*this);
    const bool moved = m_DataEditor.MovePointsBy(edit, delta.x, delta.y);
    if (!moved)
        edit.Restore();
    Invalidate();
    if (moved)
        edit.Commit();
}

bool CQV518KView::TrackAddPoint()
{
    m_Document.UpdateAllViews(nullptr);
    const QCursor cursor = LoadCursorResource(IDC_ADD_POINT);
    viewport()->setCursor(cursor);
    const QPointer<CQV518KView> alive(this);
    CPickingInput input(*this, CPickingInput::kScroll);
    for (;;) {
        CMouseLoop loop(viewport());
        const bool released = loop.Run([this](QPoint) { UpdateStatusBar(); });
        if (alive.isNull())
            return true;
        if (!released)
            break;
        const CPoint at = ToViewUnits(ToCPoint(loop.ReleasePoint()));
        // Every stitch under the point, outline by outline, is a candidate.
        m_Selecter.ClearCandidates();
        DrawOnClient([&](CDC& dc) {
            for (size_t i = 0; i < m_Document.m_Outlines.size(); ++i) {
                std::vector<UINT> hits;
                if (!m_Document.m_Outlines[i]->FindNearestStitch(&dc, at, m_ShowStitches, m_ShowFeeds, hits))
                    continue;
                for (UINT hit : hits) {
                    CSelectObject candidate(CSelectObject::kNeedlePoints, static_cast<WORD>(i));
                    candidate.m_pIndices = CUIntArray{hit};
                    m_Selecter.m_aCandidates.push_back(std::move(candidate));
                }
            }
        });
        const CSelectArray candidates = m_Selecter.m_aCandidates;
        int chosen = candidates.size() == 1 ? 0 : -1;
        if (candidates.size() > 1) {
            std::vector<std::pair<QString, int>> items;
            for (size_t i = 0; i < candidates.size(); ++i)
                items.emplace_back(
                    AddPointLabel(candidates[i].m_nOutline, int(candidates[i].m_pIndices->front())), int(i));
            chosen = RunPickingMenu(items, at);
            if (alive.isNull())
                return true;
        }
        if (chosen >= 0 && size_t(chosen) < candidates.size() &&
            candidates[size_t(chosen)].m_nOutline < m_Document.m_Outlines.size()) {
            const CSelectObject& candidate = candidates[size_t(chosen)];
            bool inserted = false;
            // The point is counted before it is made: a design holding all the needle
            // points it may takes none (told), and the tool goes on.
            if (!m_Document.CheckCommandGrowth(CDesignCount{0, 1})) {
                viewport()->setCursor(cursor);
                continue;
            }
            // Each point put in is a step of its own in the history, committed at once.
            CEditTransaction step(*this, CEditTransaction::kStep);
            COutline& outline = m_Document.m_Outlines.Edit(candidate.m_nOutline);
            DrawOnClient([&](CDC& dc) {
                inserted = outline.InsertNeedlePointOnStitch(&dc, at, m_ShowStitches, m_ShowFeeds,
                                                             int(candidate.m_pIndices->front()));
            });
            if (inserted) {
                Invalidate();
                step.Commit();
            }
        }
        viewport()->setCursor(cursor);
    }
    m_Selecter.ClearCandidates();
    return true;
}

void CQV518KView::CollectConnectTargets(CPoint at, bool punch, std::vector<std::pair<int, int>>& out)
{
    out.clear();
    const CSelectArray& selection = m_Selecter.m_aSelection;
    if (selection.empty() || !selection.front().m_pIndices || selection.front().m_pIndices->empty())
        return;
    const int from = selection.front().m_nOutline;
    const int fromPoint = int(selection.front().m_pIndices->front());
    if (size_t(from) >= m_Document.m_Outlines.size())
        return;
    const COutline& source = *m_Document.m_Outlines[size_t(from)];
    // A two-point open path cannot close on itself.
    const bool twoPointPath = source.m_DataType == COutline::kDataOutline &&
                              source.m_Kind == COutline::kKindOpen && source.m_PunchPoints.size() == 2;
    DrawOnClient([&](CDC& dc) {
        for (size_t i = 0; i < m_Document.m_Outlines.size(); ++i) {
            const COutline& outline = *m_Document.m_Outlines[i];
            const bool own = int(i) == from;
            if (!punch && own)
                continue;
            if (punch && own && twoPointPath)
                continue;
            std::vector<UINT> hits;
            if (punch)
                outline.HitTestPunchPoints(&dc, at, kConnectPixels, hits);
            else
                outline.HitTestNeedlePoints(&dc, at, kConnectPixels, m_ShowStitches, m_ShowFeeds, hits);
            for (UINT hit : hits) {
                bool reverse = false;
                if (punch && own && int(hit) == fromPoint)
                    continue;
                if (punch ? outline.IsConnectToPunchPoint(int(hit), &reverse)
                          : outline.IsConnectToNeedlePoint(int(hit), &reverse))
                    out.emplace_back(int(i), int(hit));
            }
        }
    });
}

bool CQV518KView::ConnectHover(int x, int y, bool punch, bool shift)
{
    DrawOnClient(
        [&](CDC& dc) { m_AxisRubberband.DrawRubberLine(&dc, kRubberbandColor, x, y, false, false); });
    std::vector<std::pair<int, int>> targets;
    CollectConnectTargets(CPoint(x, y), punch, targets);
    m_Selecter.ClearCandidates();
    for (const auto& [outline, point] : targets) {
        CSelectObject candidate(punch ? CSelectObject::kPunchPoints : CSelectObject::kNeedlePoints,
                                static_cast<WORD>(outline));
        candidate.m_pIndices = CUIntArray{UINT(point)};
        m_Selecter.m_aCandidates.push_back(std::move(candidate));
    }
    if (!targets.empty())
        viewport()->setCursor(LoadCursorResource(kConnectTargetCursor));
    return shift && targets.size() >= 2;
}

bool CQV518KView::ConnectPunchHover(int x, int y)
{
    return ConnectHover(x, y, true, (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
}

bool CQV518KView::ConnectNeedleHover(int x, int y)
{
    return ConnectHover(x, y, false, (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
}

bool CQV518KView::ConnectDrop(int x, int y, bool punch)
{
    std::vector<std::pair<int, int>> targets;
    CollectConnectTargets(CPoint(x, y), punch, targets);
    // The first target of each outline, in order, until one connects. A join refused as
    // too large for the design ends the command as a refused edit does.
    int tried = -1;
    for (const auto& [outline, point] : targets) {
        if (outline == tried)
            continue;
        tried = outline;
        bool refused = false;
        if (m_DataEditor.ConnectPoints(outline, point, &refused)) {
            m_DataEditor.Commit();
            return true;
        }
        if (refused)
            return true;
    }
    return false;
}

bool CQV518KView::ConnectPunchDrop(int x, int y)
{
    return ConnectDrop(x, y, true);
}

bool CQV518KView::ConnectNeedleDrop(int x, int y)
{
    return ConnectDrop(x, y, false);
}

bool CQV518KView::TrackConnect()
{
    const CSelectArray& selection = m_Selecter.m_aSelection;
    if (selection.empty() || !selection.front().m_pIndices || selection.front().m_pIndices->empty() ||
        selection.front().m_nOutline >= m_Document.m_Outlines.size())
        return true;
    const CSelectObject& entry = selection.front();
    const COutline& source = *m_Document.m_Outlines[entry.m_nOutline];
    const int p = int(entry.m_pIndices->front());
    bool reverse = false;
    CPoint from;
    if (entry.m_nKind == CSelectObject::kPunchPoints && p < int(source.m_PunchPoints.size()) &&
        source.IsConnectFromPunchPoint(p, &reverse)) {
        m_ToolState.m_ToolMode = CToolState::kModeConnectPunchPoint;
        from = CPoint(source.m_PunchPoints[size_t(p)].x, source.m_PunchPoints[size_t(p)].y);
    } else if (entry.m_nKind == CSelectObject::kNeedlePoints && p < int(source.m_NeedlePoints.size()) &&
               source.IsConnectFromNeedlePoint(p, &reverse)) {
        m_ToolState.m_ToolMode = CToolState::kModeConnectPoint;
        from = CPoint(source.m_NeedlePoints[size_t(p)].x, source.m_NeedlePoints[size_t(p)].y);
    } else {
        return true;
    }
    const bool punch = m_ToolState.m_ToolMode == CToolState::kModeConnectPunchPoint;
    ModelToView(&from);
    // A rubber line follows the mouse from the point.
    DrawOnClient([&](CDC& dc) {
        m_AxisRubberband.EraseFeedback(&dc, kRubberbandColor);
        m_AxisRubberband.SetTool(&dc, kRubberbandColor, CRubberband::kStraightLine);
        m_AxisRubberband.AddPoint(&dc, kRubberbandColor, from.x, from.y, false, false);
    });
    m_Document.UpdateAllViews(nullptr);
    const QPointer<CQV518KView> alive(this);
    CPickingInput input(*this, CPickingInput::kScroll);
    for (;;) {
        CMouseLoop loop(viewport());
        bool menuDue = false;
        CPoint menuAt;
        const bool released = loop.Run([&](QPoint device) {
            m_SetState.UpdateCursor();
            OnSetCursor();
            const CPoint at = ToViewUnits(ToCPoint(device));
            if (ConnectHover(at.x, at.y, punch, input.Shift())) {
                // The choice is shown once the mouse loop is left.
                menuDue = true;
                menuAt = at;
                loop.Abort();
            }
            UpdateStatusBar();
        });
        if (alive.isNull())
            return true;
        if (menuDue) {
            const CSelectArray candidates = m_Selecter.m_aCandidates;
            std::vector<std::pair<QString, int>> items;
            for (size_t i = 0; i < candidates.size(); ++i)
                items.emplace_back(PointChoiceLabel(candidates[i].m_nOutline,
                                                    int(candidates[i].m_pIndices->front()), !punch),
                                   int(i));
            const int n = RunPickingMenu(items, menuAt);
            if (alive.isNull())
                return true;
            bool refused = false;
            if (n >= 0 && size_t(n) < candidates.size() &&
                m_DataEditor.ConnectPoints(candidates[size_t(n)].m_nOutline,
                                           int(candidates[size_t(n)].m_pIndices->front()), &refused)) {
                m_DataEditor.Commit();
                break;
            }
            if (refused)
                break;
            continue;
        }
        if (!released)
            break;
        const CPoint at = ToViewUnits(ToCPoint(loop.ReleasePoint()));
        if (ConnectDrop(at.x, at.y, punch))
            break;
    }
    m_Selecter.ClearCandidates();
    DrawOnClient([&](CDC& dc) { m_AxisRubberband.EraseFeedback(&dc, kRubberbandColor); });
    m_ToolState.m_ToolMode = punch ? CToolState::kModeSelectPunchPoint : CToolState::kModeSelectPoint;
    m_SetState.Update(punch ? ID_TOOL_SELECT_PUNCH_POINT : ID_TOOL_SELECT_POINT);
    Invalidate();
    return true;
}

bool CQV518KView::TrackGenerateByStitchNumber(CEditTransaction& edit)
{
    const CSelectArray& selection = m_Selecter.m_aSelection;
    if (selection.empty() || selection.front().m_nOutline >= m_Document.m_Outlines.size())
        return true;
    const COutline& outline = *m_Document.m_Outlines[selection.front().m_nOutline];
    if (outline.m_StitchesEdited && MessageBox(this, LoadViewString(kIdsRegenerateEdited),
                                               m_Document.GetTitle(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return true;
    // The template shows the outline's punch points to pick from; afterwards it starts
    // again from the defaults.
    m_DrawTemplate = outline;
    m_DrawTemplate.Edit().m_NeedlePoints.clear();
    const bool open = m_DrawTemplate->m_Kind == COutline::kKindOpen;
    m_Document.UpdateAllViews(nullptr);
    const QCursor cursor = LoadCursorResource(IDC_STITCH_NUMBER);
    viewport()->setCursor(cursor);
    int picks = 0;
    int first = -1;
    int second = -1;
    // A pick; on an open path the second must differ from the first.
    const auto take = [&](int hit) {
        if (picks > 0 && open && hit == first)
            return;
        (picks == 0 ? first : second) = hit;
        if (size_t(hit) < m_DrawTemplate->m_PunchPoints.size())
            m_DrawTemplate.Edit().m_PunchPoints[size_t(hit)].selected = 1;
        DrawOnClient([&](CDC& dc) { m_DrawTemplate->DrawPunchPointIcon(&dc, static_cast<WORD>(hit), true); });
        ++picks;
    };
    const QPointer<CQV518KView> alive(this);
    CPickingInput input(*this, CPickingInput::kScroll);
    while (picks < 2) {
        CMouseLoop loop(viewport());
        const bool released = loop.Run([this](QPoint) { UpdateStatusBar(); });
        if (alive.isNull())
            return true;
        if (!released)
            break;
        const CPoint at = ToViewUnits(ToCPoint(loop.ReleasePoint()));
        std::vector<UINT> hits;
        DrawOnClient(
            [&](CDC& dc) { m_DrawTemplate->HitTestPunchPoints(&dc, at, kStitchNumberPixels, hits); });
        if (hits.size() == 1) {
            take(int(hits.front()));
        } else if (hits.size() == 2 && open && picks == 1 &&
                   (int(hits[0]) == first || int(hits[1]) == first)) {
            take(int(hits[0]) == first ? int(hits[1]) : int(hits[0]));
        } else if (!hits.empty()) {
            std::vector<std::pair<QString, int>> items;
            for (size_t i = 0; i < hits.size(); ++i)
                if (!(open && picks > 0 && int(hits[i]) == first))
                    items.emplace_back(PickingString(kIdsPickPunchPoint) + QLatin1Char(' ') +
                                           QString::number(hits[i] + 1),
                                       int(i));
            const int n = RunPickingMenu(items, at);
            if (alive.isNull())
                return true;
            if (n >= 0 && size_t(n) < hits.size())
                take(int(hits[size_t(n)]));
        }
        viewport()->setCursor(cursor);
    }
    if (picks >= 2) {
        // Refused, the edit has put back the template as it was before the picking.
        if (const std::optional<int> count = GetMainFrame().AskStitchNumber(this))
            if (!m_DataEditor.GenerateByStitchNumber(first, second, *count, &edit))
                return false;
    }
    ResetDrawTemplate();
    return true;
}

void CQV518KView::TrackStartEndPoint()
{
    const CSelectArray& selection = m_Selecter.m_aSelection;
    if (selection.empty() || selection.front().m_nOutline >= m_Document.m_Outlines.size())
        return;
    const size_t index = selection.front().m_nOutline;
    const COutline& outline = *m_Document.m_Outlines[index];
    if (outline.m_StitchesEdited && MessageBox(this, LoadViewString(kIdsRegenerateEdited),
                                               m_Document.GetTitle(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // The template shows the outline's stitches to pick from; afterwards it starts again
    // from the defaults. They are made within the room the design has beside the
    // outline's own, as the new start's are: an outline the design has no room to sew
    // again is refused here (told once), before anything is shown.
    {
        const std::size_t room = NeedlePointRoomBeside(m_Document.m_Outlines, {index});
        m_DrawTemplate = outline;
        if (m_DrawTemplate.Edit().GenerateStitches(m_Document.m_MaxPitch, m_Document.m_MinPitch,
                                                   m_Document.m_Scale, room) == kGenerateTooMany) {
            ResetDrawTemplate();
            CQV518KDoc::TellCommandDesignTooLarge();
            return;
        }
    }
    // The sewn points before and after the outline: rubber lines from them follow the
    // candidate start point.
    std::optional<CPoint> previous;
    std::optional<CPoint> next;
    for (size_t i = index; i-- > 0;) {
        const CNeedlePointArray& needles = m_Document.m_Outlines[i]->m_NeedlePoints;
        if (needles.size() >= 2) {
            previous = ModelToViewPoint(CPoint(needles.back().x, needles.back().y));
            break;
        }
    }
    if (!previous && !IsStartPointAtSewingStart())
        previous = m_Document.m_StartPoint;
    for (size_t i = index + 1; i < m_Document.m_Outlines.size(); ++i) {
        const CNeedlePointArray& needles = m_Document.m_Outlines[i]->m_NeedlePoints;
        if (needles.size() >= 2) {
            next = ModelToViewPoint(CPoint(needles.front().x, needles.front().y));
            break;
        }
    }
    DrawOnClient([&](CDC& dc) {
        m_Rubberband.EraseFeedback(&dc, kRubberbandColor);
        m_Rubberband.SetTool(&dc, kRubberbandColor, CRubberband::kFeed);
        if (previous)
            m_Rubberband.AddPoint(&dc, kRubberbandColor, previous->x, previous->y, false, false);
        m_MirrorRubberband.EraseFeedback(&dc, kRubberbandColor);
        m_MirrorRubberband.SetTool(&dc, kRubberbandColor, CRubberband::kFeed);
        if (next)
            m_MirrorRubberband.AddPoint(&dc, kRubberbandColor, next->x, next->y, false, false);
    });
    m_Document.UpdateAllViews(nullptr);
    // The template's needle point nearest the mouse, view units.
    const auto candidateAt = [&](QPoint device) {
        CPoint p = ToViewUnits(ToCPoint(device));
        ViewToModel(&p);
        const int nearest = FindNearestNeedlePoint(m_DrawTemplate->m_NeedlePoints, p.x, p.y);
        if (nearest < 0 || size_t(nearest) >= m_DrawTemplate->m_NeedlePoints.size())
            return std::optional<CPoint>();
        const CNeedlePoint& n = m_DrawTemplate->m_NeedlePoints[size_t(nearest)];
        return std::optional<CPoint>(ModelToViewPoint(CPoint(n.x, n.y)));
    };
    const QPointer<CQV518KView> alive(this);
    CPickingInput input(*this, 0);
    bool moved = false;
    CMouseLoop loop(viewport());
    const bool released = loop.Run([&](QPoint device) {
        moved = true;
        const std::optional<CPoint> at = candidateAt(device);
        if (at) {
            DrawOnClient([&](CDC& dc) {
                if (previous)
                    m_Rubberband.DrawRubberLine(&dc, kRubberbandColor, at->x, at->y, false, false);
                if (next)
                    m_MirrorRubberband.DrawRubberLine(&dc, kRubberbandColor, at->x, at->y, false, false);
                m_Rubberband.MoveStartMarker(&dc, kRubberbandColor, at->x, at->y);
            });
        }
        UpdateStatusBar();
    });
    if (alive.isNull())
        return;
    DrawOnClient([&](CDC& dc) {
        m_Rubberband.EraseFeedback(&dc, kRubberbandColor);
        m_MirrorRubberband.EraseFeedback(&dc, kRubberbandColor);
    });
    if (released && moved) {
        if (const std::optional<CPoint> at = candidateAt(loop.ReleasePoint()))
            m_DataEditor.SetStartPointAt(at->x, at->y);
    }
    ResetDrawTemplate();
}

void CQV518KView::ResetDrawTemplate()
{
    m_DrawTemplate.Edit().Init();
    UpdateStitchControls();
}

void CQV518KView::TrackZoomRect(int x, int y)
{
    // A rubber rectangle from the press, drawn inverted in device pixels.
    CRect band(x, y, x, y);
    bool drawn = false;
    const auto draw = [&] {
        DrawOnClient([&](CDC& dc) { m_Tracker.DrawTrackerRect(band, &dc); });
        drawn = !drawn;
    };
    bool moved = false;
    const QPointer<CQV518KView> alive(this);
    CMouseLoop loop(viewport());
    const bool released = loop.Run([&](QPoint device) {
        if (drawn)
            draw();
        band.right = device.x();
        band.bottom = device.y();
        moved = moved || band.right != x || band.bottom != y;
        draw();
    });
    if (alive.isNull())
        return;
    if (drawn)
        draw();
    if (released) {
        band.right = loop.ReleasePoint().x();
        band.bottom = loop.ReleasePoint().y();
        moved = moved || band.right != x || band.bottom != y;
    }
    band.NormalizeRect();
    if (released && moved && band.Width() > kZoomRectMinimum && band.Height() > kZoomRectMinimum) {
        CPoint corners[2] = {CPoint(band.left, band.top), CPoint(band.right, band.bottom)};
        const CPoint a = ToViewUnits(corners[0]);
        const CPoint b = ToViewUnits(corners[1]);
        ZoomToRect(CRect(a.x, a.y, b.x, b.y));
        return;
    }
    const CPoint p = ToViewUnits(CPoint(x, y));
    ZoomIn(&p, 1.25);
}

void RegisterPickingTexts()
{
    PickingString(0);
}
