/*
 * Shows a small picture of the whole design in a tool window. Each paint of the frame asks the
 * dialog for a new picture of the frame's size; nothing is cached. RenderReference prepares a
 * white image and runs DrawReferenceInto under a guard, which maps the rectangle from SourceRect
 * onto the one from TargetRect. The check box is read only while SourceRect runs, so a click on it
 * needs just a repaint.
 */
#include "frame/ReferenceWnd.h"

#include "document/QV518KDoc.h"
#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "model/OutlineShapes.h"
#include "model/PlaneGeometry.h"
#include "model/ScaledPreview.h"
#include "platform/DC.h"
#include "platform/DrawingGuard.h"
#include "platform/GdiObjects.h"
#include "view/QV518KView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QPainter>

#include <algorithm>

namespace referencewnd_detail {

// The frame that shows the overview: it paints the window's picture of its size.
class CReferenceFrame : public QFrame
{
public:
    CReferenceFrame(const CReferenceDlg& owner, QWidget* parent) : QFrame(parent), m_Owner(owner)
    {
        setFrameShape(QFrame::Box);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        // A design whose drawing fails shows as far as it was drawn (RenderReference),
        // told once; the frame is painted all the same.
        QPainter painter(this);
        painter.drawImage(0, 0, m_Owner.RenderReference(size(), m_DrawingGuard));
    }

private:
    const CReferenceDlg& m_Owner;
    // Lives as long as the frame, so what it keeps of a failed drawing carries over from one paint
    // to the next.
    CDrawingGuard m_DrawingGuard;
};

} // namespace referencewnd_detail

using namespace referencewnd_detail;

CReferenceDlg::CReferenceDlg(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setWindowTitle(LoadFrameString(kIdsReferenceReference));
    const int cw =
        dialogs::TextUnits({LoadFrameString(kIdsReferenceFitSewingArea)}, 100, dialogs::kCheckPadding);
    m_FitSewingArea = dialogs::Place(new QCheckBox(LoadFrameString(kIdsReferenceFitSewingArea), this),
                                     IDC_FIT_SEWING_AREA, 7, 4, cw, 10);
    m_FitSewingArea->setChecked(true);
    m_Frame = dialogs::Place(new CReferenceFrame(*this, this), IDC_FRAME, 7, 18, 120, 90);
    // The clicked signal does not come from setChecked, so code that sets the box itself must call
    // DrawReference afterwards.
    connect(m_FitSewingArea, &QCheckBox::clicked, this, &CReferenceDlg::DrawReference);
    // The width holds the 120-unit frame with 7 on each side, or the check box if that is wider:
    // cw = 100 gives 134, cw = 130 gives 144.
    setFixedSize(dialogs::DialogRect(0, 0, std::max(134, 7 + cw + 7), 114).size());
    dialogs::FitFixedWidthToTitle(*this);
}

CReferenceDlg::~CReferenceDlg() = default;

void CReferenceDlg::DrawReference()
{
    m_Frame->update();
}

CRect CReferenceDlg::SourceRect() const
{
    // Starts inside out, so the first outline replaces all four sides. Without a view this
    // inverted rectangle is returned as it is.
    CRect source(32767, 32767, -32767, -32767);
    if (m_pView == nullptr)
        return source;
    const CQV518KDoc& doc = m_pView->Document();
    for (const auto& outline : doc.m_Outlines) {
        RECT r;
        outline->GetViewRect(&r, false);
        source.left = std::min<int>(source.left, r.left);
        source.top = std::min<int>(source.top, r.top);
        source.right = std::max<int>(source.right, r.right);
        source.bottom = std::max<int>(source.bottom, r.bottom);
    }
    // The area is joined to the design, not put in its place, so outlines outside the sewing area
    // still fit the frame. Machine index 0 adds no area.
    if (m_FitSewingArea->isChecked() && doc.m_MachineSelecter.GetMachineIndex() != 0) {
        const CRect area = doc.m_MachineSelecter.GetSewingRect();
        source.left = std::min<int>(source.left, area.left);
        source.top = std::min<int>(source.top, area.top);
        source.right = std::max<int>(source.right, area.right);
        source.bottom = std::max<int>(source.bottom, area.bottom);
    }
    // Without outlines the frame shows only white, whatever the sewing area.
    if (doc.m_Outlines.empty())
        source = CRect(-1200, -600, 1200, 600);
    return source;
}

// The sides are drawn in by 2 pixels, then scaled by 2 percent and truncated. A size of 200 x 150
// gives left and top 2 (from 2.04), right 194 (from 194.04) and bottom 145 (from 145.04), so the
// extra margin lies at the right and bottom.
CRect CReferenceDlg::TargetRect(QSize size)
{
    const double left = 2;
    const double top = 2;
    const double right = size.width() - 2;
    const double bottom = size.height() - 2;
    return CRect(static_cast<int>(left * 1.02), static_cast<int>(top * 1.02), static_cast<int>(right * 0.98),
                 static_cast<int>(bottom * 0.98));
}

QImage CReferenceDlg::RenderReference(QSize size) const
{
    CDrawingGuard guard;
    return RenderReference(size, guard);
}

QImage CReferenceDlg::RenderReference(QSize size, CDrawingGuard& guard) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // DrawReferenceInto uses the view without a test of its own, so this check must come first. An
    // empty size returns an image without pixels.
    if (m_pView == nullptr || size.isEmpty())
        return image;
    guard.Run([&] { DrawReferenceInto(image); });
    return image;
}

void CReferenceDlg::DrawReferenceInto(QImage& image) const
{
    const QSize size = image.size();
    const CQV518KDoc& doc = m_pView->Document();
    CRect source = SourceRect();
    CDC dc(image);
    // Set before the drawing starts, so a sewing area larger than the source rectangle is cut off
    // 2 pixels inside the picture's edge.
    dc.IntersectClipRect(2, 2, size.width() - 2, size.height() - 2);
    dc.SelectStockObject(WHITE_PEN);
    dc.FillSolidRect(CRect(0, 0, size.width(), size.height()), RGB(255, 255, 255));

    RECT area = doc.m_MachineSelecter.GetSewingRect();
    // The sewing area and the source rectangle are both in view units and both go through
    // ViewToModelRect; converting only one would shift the area against the outlines.
    ViewToModelRect(&area);
    const CPunchPointArray frame = {
        CPunchPoint(area.left, area.top, PP_START), CPunchPoint(area.right, area.top, PP_LINE),
        CPunchPoint(area.right, area.bottom, PP_LINE), CPunchPoint(area.left, area.bottom, PP_LINE),
        CPunchPoint(area.left, area.top, PP_CLOSING_LINE)};
    CShapeList shapes;
    OutlineToShapes(kSewingAreaColour, frame, shapes);

    const CRect target = TargetRect(size);
    RECT modelSource = source;
    ViewToModelRect(&modelSource);
    DrawShapeListScaled(&dc, shapes, target, CRect(modelSource));
    const CColorArray palette(doc.m_Palette.begin(), doc.m_Palette.end());
    for (const auto& outline : doc.m_Outlines) {
        const COutline copy = *outline;
        // The needle points follow their own outline, before the next outline is drawn, so later
        // outlines are painted over earlier ones and their stitches.
        copy.DrawOutlineScaled(&dc, palette, modelSource, target);
        copy.DrawNeedlePointsScaled(&dc, palette, modelSource, target, false);
    }
}

void CReferenceDlg::closeEvent(QCloseEvent* event)
{
    // The base class is not called here: QDialog's own closeEvent calls reject, which leads back
    // to close.
    event->accept();
    if (m_pView != nullptr)
        m_pView->HideReferenceWindow();
}

void CReferenceDlg::reject()
{
    // QDialog's reject only hides the window; going through close makes Escape run closeEvent too,
    // so the view is told.
    close();
}
