/*
 * Draws millimetre rulers along a zoomed view, each in an image of its own that painting only
 * copies. The splitter passes every update to both rulers, and each one redraws at once, marks its
 * image as dirty for the next paint, or just moves the cursor mark. The mark is drawn and removed
 * by exclusive-or, so m_ptMark must always tell where the arrow in the image is. OnDraw therefore
 * resets it whenever it rebuilds the picture.
 */
#include "frame/Ruler.h"

#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "platform/GdiObjects.h"
#include "view/ZoomView.h"

#include <QApplication>
#include <QGridLayout>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace {

// Ticks and labels further than this outside the ruler are not drawn: a label is never
// wider, and the rest cannot show.
constexpr int kCullMargin = 100;

// The half widths of the cursor arrow's rows, from the row at the edge inwards.
constexpr int kArrowHalfWidths[8] = {0, 0, 1, 1, 2, 2, 3, 3};

CFont LabelFont(bool vertical)
{
    // Normal weight, ANSI character set, TrueType output, proof quality, a variable
    // pitch roman family; the vertical ruler's text is turned by 90 degrees.
    const int turn = vertical ? 900 : 0;
    CFont font;
    // Both angles are in tenths of a degree, so 900 is the quarter turn.
    font.CreateFont(vertical ? 10 : 12, 0, turn, turn, FW_NORMAL, 0, 0, 0, 0, 4, 0, 2, 0x12,
                    QString::fromLatin1(CRulerView::kLabelFace));
    return font;
}

// The focus goes back to the editor view whenever a ruler or the corner gets it.
void ReturnFocusToView(QWidget* pane)
{
    // Stops at the nearest splitter above the pane, even when that has no view yet; the focus then
    // stays where it is.
    for (QWidget* w = pane->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* splitter = qobject_cast<CRulerSplitterWnd*>(w)) {
            if (splitter->View() != nullptr)
                splitter->View()->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace

CRulerView::CRulerView(int type, QWidget* parent) : QWidget(parent), m_nType(type)
{
    setFocusPolicy(Qt::NoFocus);
    // The paint event covers the whole widget with the image, so Qt need not clear it first. This
    // holds because a resize marks the image dirty and Redraw makes it anew in the widget's size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (m_nType == 1)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
}

int CRulerView::BaseStep(double scale)
{
    // The limits belong to the smaller step: a scale of exactly 2.5 gives 10, and 0.25 gives 1.
    if (scale > 2.5)
        return 100;
    if (scale > 0.25)
        return 10;
    return 1;
}

void CRulerView::SetOrigin(int origin)
{
    // PlaceOrigins runs with every update, cursor moves included; without this test each of them
    // would cost a full redraw.
    if (origin == m_Origin)
        return;
    m_Origin = origin;
    m_Dirty = true;
    update();
}

void CRulerView::UpdateRuler(const SRulerUpdate& update)
{
    m_ptScroll = CPoint(update.scrollX, update.scrollY);
    m_sizeDoc = CSize(update.extentX, update.extentY);
    m_fZoom = update.zoom;
    m_dDocScale = update.scale;
    if (update.what == SRulerUpdate::kCursorMark) {
        MoveCursorMark(update.x, update.y);
        return;
    }
    // True when the kind of update and the type of ruler agree. A horizontal scroll is for type 1;
    // any other kind that gets here is for type 0.
    const bool mine = (update.what == SRulerUpdate::kHorizontalScroll) == (m_nType == 1);
    if (mine)
        Redraw();
    else
        m_Dirty = true;
    // Qualified because the parameter named update hides the member function.
    QWidget::update();
}

void CRulerView::Redraw()
{
    // At least one pixel, since an image without pixels is null and Image would redraw it at every
    // call.
    const QSize size = QWidget::size().expandedTo(QSize(1, 1));
    if (m_Image.size() != size)
        m_Image = QImage(size, QImage::Format_RGB32);
    // A fault leaves the ruler as far as it was drawn until its next change, told once.
    m_Dirty = false;
    m_DrawingGuard.Run([this] {
        CDC dc(m_Image);
        OnDraw(&dc);
    });
}

const QImage& CRulerView::Image()
{
    if (m_Dirty || m_Image.isNull())
        Redraw();
    return m_Image;
}

void CRulerView::OnDraw(CDC* dc)
{
    // The fill below wipes out the arrow. With the old position kept, the next MoveCursorMark
    // would draw an arrow there instead of removing one.
    m_ptMark = CPoint(-10, -10);
    m_Labels.clear();
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    const bool vertical = m_nType == 0;
    dc->SelectObject(LabelFont(vertical));
    // Horizontal labels end at their tick, while the turned vertical ones start at it and run
    // upwards.
    dc->SetTextAlign(vertical ? (TA_LEFT | TA_TOP) : (TA_RIGHT | TA_TOP));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    const CRect ruler(0, 0, width(), height());
    dc->FillSolidRect(ruler, kBackground);

    const int b = BaseStep(m_dDocScale);
    const double z = m_fZoom;
    // The finer the zoom, the smaller the steps. At scale 0.025 a millimetre is 40 view units, so
    // with b = 1 a zoom of 0.05 puts the 5 mm ticks 10 pixels apart, and a zoom of 2 puts the
    // tenths 8 pixels apart. A larger offset means a shorter tick: of 16 pixels, 10 leaves 6 and
    // 12 leaves 4.
    if (z < 0.1) {
        DrawTicks(dc, ruler, 100 * b, 0, true);
        DrawTicks(dc, ruler, 10 * b, 10, false);
        DrawTicks(dc, ruler, 5 * b, 12, false);
    } else if (z < 2.0) {
        DrawTicks(dc, ruler, 10 * b, 0, true);
        DrawTicks(dc, ruler, 5 * b, 10, false);
        DrawTicks(dc, ruler, b, 12, false);
    } else {
        DrawTicks(dc, ruler, b, 0, true);
        DrawFineTicks(dc, ruler, b, 10);
    }
    // The marks sit off the ruler after a repaint; drawing them there shows nothing.
    dc->SetROP2(R2_XORPEN);
    DrawMark(dc, vertical ? m_ptMark.y : m_ptMark.x);
    dc->RestoreDC(saved);
}

int CRulerView::TickPosition(int r) const
{
    const double z = m_fZoom;
    // The zoomed position is truncated before the whole-pixel scroll is taken off. With zoom 0.5,
    // r = 401, scroll 8000 and origin 0, 8392.5 becomes 8392 and the tick stands at 392.
    const int p = static_cast<int>(std::trunc(z * (16384.0 + r)));
    return p - (m_nType == 1 ? m_ptScroll.x : m_ptScroll.y) + m_Origin;
}

void CRulerView::DrawTick(CDC* dc, const CRect& ruler, int at, int offset)
{
    if (m_nType == 1)
        dc->FillSolidRect(at, ruler.top + offset, 1, ruler.Height() - offset, RGB(0, 0, 0));
    else
        dc->FillSolidRect(ruler.left + offset, at, ruler.Width() - offset, 1, RGB(0, 0, 0));
}

void CRulerView::DrawTicks(CDC* dc, const CRect& ruler, int step, int offset, bool labels)
{
    // A step of 0 would never end the loop, and the scale is a divisor; the negated test also
    // turns away a NaN.
    if (step <= 0 || !(m_dDocScale > 0.0))
        return;
    const int length = m_nType == 1 ? ruler.Width() : ruler.Height();
    // Runs to 32767 view units from model 0: at scale 0.025 and step 10 the last tick is 810 mm.
    for (long long n = 0; double(n) / m_dDocScale <= 32767.0; n += step) {
        const int r = static_cast<int>(RoundHalfAway(double(n) / m_dDocScale));
        // The distance is rounded once and then mirrored, so both sides match. Zero passes twice,
        // so a visible "0" is in m_Labels twice.
        for (int side : {1, -1}) {
            const int at = TickPosition(side * r);
            // Skips instead of ending the loop, because on a scrolled ruler the first ticks can
            // lie outside and later ones inside.
            if (at < -kCullMargin || at > length + kCullMargin)
                continue;
            DrawTick(dc, ruler, at, offset);
            if (!labels)
                continue;
            const QString text = QString::number(side * n);
            if (m_nType == 1)
                dc->TextOut(at, ruler.top, text);
            else
                dc->TextOut(ruler.left, at, text);
            m_Labels.push_back(SLabel{text, at});
        }
    }
}

void CRulerView::DrawFineTicks(CDC* dc, const CRect& ruler, int step, int offset)
{
    if (step <= 0 || !(m_dDocScale > 0.0))
        return;
    const int length = m_nType == 1 ? ruler.Width() : ruler.Height();
    // The limit tests whole millimetres (v / 10 is an integer division), so the last millimetre
    // gets all its tenths: at scale 0.025 and step 1, v ends at 8199. There v = 3 is 0.3 mm, or 12
    // view units.
    for (long long v = 0; double(v / 10) / m_dDocScale <= 32767.0; v += step) {
        const int r = static_cast<int>(RoundHalfAway(double(v) / 10.0 / m_dDocScale));
        for (int side : {1, -1}) {
            const int at = TickPosition(side * r);
            if (at >= -kCullMargin && at <= length + kCullMargin)
                DrawTick(dc, ruler, at, offset);
        }
    }
}

void CRulerView::DrawMark(CDC* dc, int at)
{
    const CPen pen(PS_SOLID, 1, kMarkColor);
    const CPen old = dc->SelectObject(pen);
    for (int row = 0; row < 8; ++row) {
        // The rows are 1, 1, 3, 3, 5, 5, 7 and 7 pixels long, with the tip at the edge next to the
        // view. LineTo leaves out its end point, hence the + 1. No pixel is drawn twice, which
        // under exclusive-or would clear it again.
        const int h = kArrowHalfWidths[row];
        if (m_nType == 1) {
            const int y = height() - 1 - row;
            dc->MoveTo(at - h, y);
            dc->LineTo(at + h + 1, y);
        } else {
            const int x = width() - 1 - row;
            dc->MoveTo(x, at - h);
            dc->LineTo(x, at + h + 1);
        }
    }
    dc->SelectObject(old);
}

void CRulerView::MoveCursorMark(int x, int y)
{
    const int at = m_nType == 1 ? x : y;
    const double extent = m_nType == 1 ? double(m_sizeDoc.cx) : double(m_sizeDoc.cy);
    // Compared before the origin is added. With an extent of 32767 and zoom 0.5 the limit is
    // 16383.5; beyond it the old mark stays where it was.
    if (at > extent * m_fZoom)
        return;
    // A pending redraw must come first: done later, it would wipe out the mark drawn here.
    if (m_Dirty || m_Image.isNull())
        Redraw();
    m_DrawingGuard.Run([&] {
        CDC dc(m_Image);
        dc.SetROP2(R2_XORPEN);
        // The old arrow has to be removed before m_ptMark changes, since only that field knows its
        // place. The stored position includes the origin.
        DrawMark(&dc, m_nType == 1 ? m_ptMark.x : m_ptMark.y);
        const int shown = at + m_Origin;
        if (m_nType == 1)
            m_ptMark.x = shown;
        else
            m_ptMark.y = shown;
        DrawMark(&dc, shown);
    });
    update();
}

void CRulerView::paintEvent(QPaintEvent* /*event*/)
{
    const QImage& image = Image();
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void CRulerView::resizeEvent(QResizeEvent* event)
{
    m_Dirty = true;
    QWidget::resizeEvent(event);
}

void CRulerView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The NoFocus policy keeps clicks and Tab away; this covers focus given by a call to setFocus.
    ReturnFocusToView(this);
}

CRulerCornerView::CRulerCornerView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(CRulerView::kThickness, CRulerView::kThickness);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    setPalette(palette);
}

void CRulerCornerView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    ReturnFocusToView(this);
}

CRulerSplitterWnd::CRulerSplitterWnd(QWidget* parent) : QWidget(parent)
{
    m_Grid = new QGridLayout(this);
    m_Grid->setContentsMargins(0, 0, 0, 0);
    m_Corner = new CRulerCornerView(this);
    m_Horizontal = new CRulerView(1, this);
    m_Vertical = new CRulerView(0, this);
    m_Grid->addWidget(m_Corner, 0, 0);
    m_Grid->addWidget(m_Horizontal, 0, 1);
    m_Grid->addWidget(m_Vertical, 1, 0);
    // Only the view's cell stretches, so extra space goes to the view and to the length of the
    // rulers, not their thickness.
    m_Grid->setRowStretch(1, 1);
    m_Grid->setColumnStretch(1, 1);
    ShowRulers(false, false);
}

void CRulerSplitterWnd::CreateRulers(CZoomView* view)
{
    m_View = view;
    m_Grid->addWidget(view, 1, 1);
    // Focus given to the splitter goes on to the view.
    setFocusProxy(view);
}

void CRulerSplitterWnd::ShowRulers(bool bShow, bool bRemember)
{
    m_Corner->setVisible(bShow);
    m_Horizontal->setVisible(bShow);
    m_Vertical->setVisible(bShow);
    m_Grid->setSpacing(bShow ? 3 : 1);
    if (bRemember)
        m_bShowRulers = bShow;
    PlaceOrigins();
}

void CRulerSplitterWnd::PlaceOrigins()
{
    // The view's client area may sit inside a frame: its ticks line up with the client.
    if (m_View == nullptr)
        return;
    // The viewport's position inside the view is the width of the frame around it: a 2-pixel frame
    // gives an origin of 2.
    const QPoint client = m_View->viewport()->geometry().topLeft();
    m_Horizontal->SetOrigin(client.x());
    m_Vertical->SetOrigin(client.y());
}

void CRulerSplitterWnd::UpdateRulers(const SRulerUpdate& update)
{
    // Before the updates, so that a redraw they cause already uses the current origins.
    PlaceOrigins();
    m_Horizontal->UpdateRuler(update);
    m_Vertical->UpdateRuler(update);
    // The test spares a new layout on each cursor move. isHidden, unlike a test of isVisible, does
    // not take a ruler in a window not yet shown for a hidden one. Rulers hidden by ShowRulers
    // come back with the next update, and m_bShowRulers keeps its value.
    if (m_Horizontal->isHidden() || m_Grid->spacing() != 3)
        ShowRulers(true, false);
}
