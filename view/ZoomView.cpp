#include "view/ZoomView.h"

#include "model/SafeConvert.h"
#include "platform/DC.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Rounded half away from zero, held to the int range (NaN gives 0).
int Rnd(double v)
{
    return TruncToInt(v >= 0 ? v + 0.5 : v - 0.5);
}

double g_mmPerPixel = 0.0; // 0: ask the screen

// The largest device extent a zoom may give: beyond it the mapping of the whole area
// would no longer fit the device's 32-bit coordinates.
constexpr double kMaxDeviceExtent = 1 << 30;

// A context that only maps (no drawing): a one-pixel image.
struct MappingContext
{
    QImage image{1, 1, QImage::Format_RGB32};
    CDC dc{image};
};

} // namespace

CZoomView::CZoomView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setRange(0, m_scrollRange);
        // A position past the limit (range maximum less the page) is taken back to it,
        // as a window scroll bar does; the position kept is told.
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
            const int limit = ScrollLimit(bar->orientation());
            if (value > limit)
                bar->setValue(limit);
            else
                OriginChanged();
        });
    }
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

CZoomView::~CZoomView() = default;

double CZoomView::ScreenMillimetresPerPixel()
{
    if (g_mmPerPixel > 0)
        return g_mmPerPixel;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double dpi = screen->physicalDotsPerInchX();
        if (dpi > 0)
            return 25.4 / dpi;
    }
    return 25.4 / 96.0;
}

void CZoomView::SetScreenMillimetresPerPixel(double mm)
{
    g_mmPerPixel = mm;
}

int CZoomView::ScrollLimit(Qt::Orientation orientation) const
{
    const QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    return std::max(0, bar->maximum() - std::max(bar->pageStep() - 1, 0));
}

void CZoomView::SetZoomSizes(int totalCx, int totalCy, int pageCx, int pageCy, int lineCx, int lineCy)
{
    m_totalLog = CSize(std::max(totalCx, 1), std::max(totalCy, 1));
    m_totalDev = m_totalLog;
    m_origTotalDev = m_totalLog;
    m_pageLog = CSize(pageCx, pageCy);
    m_lineLog = CSize(lineCx, lineCy);
    verticalScrollBar()->setRange(0, m_scrollRange);
    horizontalScrollBar()->setRange(0, m_scrollRange);
    UpdateScrollSizes();
    ZoomChanged();
}

void CZoomView::SetZoomScale(int x, int y, double scale, bool clamp)
{
    int state = kNormal;
    if (clamp) {
        if (scale < kMinZoom) {
            state = kAtMinimum;
            scale = kMinZoom;
        } else if (scale > kMaxZoom) {
            state = kAtMaximum;
            scale = kMaxZoom;
        }
    }
    if ((m_zoomState == kAtMaximum && state == kAtMaximum) ||
        (m_zoomState == kAtMinimum && state == kAtMinimum))
        return;
    if (!ApplyZoom(state, scale))
        return;
    CenterOnLogicalPoint(x, y);
    ZoomChanged();
}

bool CZoomView::ApplyZoom(int state, double scale)
{
    // A scale that is not a positive number, or whose device extent would overflow the
    // mapping, is refused: the zoom stays as it was instead of wrapping.
    if (!std::isfinite(scale) || scale <= 0 || m_origTotalDev.cx * scale > kMaxDeviceExtent ||
        m_origTotalDev.cy * scale > kMaxDeviceExtent || Rnd(m_origTotalDev.cx * scale) < 1 ||
        Rnd(m_origTotalDev.cy * scale) < 1)
        return false;
    m_zoomState = state;
    m_zoomScale = scale;
    m_totalDev = CSize(Rnd(m_origTotalDev.cx * scale), Rnd(m_origTotalDev.cy * scale));
    UpdateScrollSizes();
    return true;
}

bool CZoomView::ZoomIn(const CPoint* at, double factor)
{
    CPoint p;
    if (at)
        p = *at;
    else
        GetClientCenter(p);
    SetZoomScale(p.x, p.y, m_zoomScale * factor, true);
    return true;
}

bool CZoomView::ZoomOut(const CPoint* at, double factor)
{
    CPoint p;
    if (at)
        p = *at;
    else
        GetClientCenter(p);
    SetZoomScale(p.x, p.y, m_zoomScale / factor, true);
    return true;
}

bool CZoomView::ZoomToRect(RECT logical)
{
    CRect r(logical);
    r.NormalizeRect();
    const CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const QRect client = viewport()->rect();
    const double w = r.right - r.left;
    const double h = r.bottom - r.top;
    double scale;
    if (w <= 0 && h <= 0)
        scale = kMaxZoom * 2;
    else if (w <= 0)
        scale = (client.bottom() + 1) / h;
    else if (h <= 0)
        scale = (client.right() + 1) / w;
    else
        scale = std::min((client.right() + 1) / w, (client.bottom() + 1) / h);
    if (scale > kMaxZoom || scale < kMinZoom) {
        // A design too small or too large for the limits still fits as well as it can:
        // at the limit, centred.
        const bool atMaximum = scale > kMaxZoom;
        if (!ApplyZoom(atMaximum ? kAtMaximum : kAtMinimum, atMaximum ? kMaxZoom : kMinZoom))
            return true;
        CenterOnLogicalRect(r);
        ZoomChanged();
        return true;
    }
    SetZoomScale(centre.x, centre.y, scale, true);
    return true;
}

bool CZoomView::ZoomActualSize(double mmPerUnit)
{
    CPoint centre;
    GetClientCenter(centre);
    if (!ApplyZoom(kNormal, mmPerUnit / ScreenMillimetresPerPixel()))
        return false;
    CenterOnLogicalPoint(centre.x, centre.y);
    ZoomChanged();
    return true;
}

int CZoomView::GetZoomPercent(double mmPerUnit) const
{
    // A scale that is not a positive number gives no size to compare with: 0 percent.
    const double actual = mmPerUnit / ScreenMillimetresPerPixel();
    if (!std::isfinite(actual) || actual <= 0)
        return 0;
    return Rnd(m_zoomScale / actual * 100 + 0.1);
}

void CZoomView::GetClientCenter(CPoint& out) const
{
    const QRect client = viewport()->rect();
    MappingContext m;
    OnPrepareDC(&m.dc);
    out = CPoint(client.width() / 2, client.height() / 2);
    m.dc.DPtoLP(&out);
}

void CZoomView::GetDeviceScrollPosition(CPoint& out) const
{
    const int cw = viewport()->width();
    const int ch = viewport()->height();
    const int lh = ScrollLimit(Qt::Horizontal);
    const int lv = ScrollLimit(Qt::Vertical);
    const int ph = std::min(horizontalScrollBar()->value(), lh);
    const int pv = std::min(verticalScrollBar()->value(), lv);
    if (m_exactScroll && m_exactScroll->h == horizontalScrollBar()->value() &&
        m_exactScroll->v == verticalScrollBar()->value() && m_exactScroll->totalDev == m_totalDev &&
        m_exactScroll->client == viewport()->size()) {
        out = m_exactScroll->offset;
        return;
    }
    out.x = lh == 0 ? 0 : Rnd(double(ph) / lh * (m_totalDev.cx - cw));
    out.y = lv == 0 ? 0 : Rnd(double(pv) / lv * (m_totalDev.cy - ch));
}

CRect CZoomView::ClientLogicalRect() const
{
    MappingContext m;
    OnPrepareDC(&m.dc);
    CRect r(0, 0, viewport()->width(), viewport()->height());
    m.dc.DPtoLP(&r);
    return r;
}

void CZoomView::CenterOnLogicalPoint(int x, int y)
{
    const CRect client = ClientLogicalRect();
    const int w = client.Width();
    const int h = client.Height();
    const int lh = ScrollLimit(Qt::Horizontal);
    const int lv = ScrollLimit(Qt::Vertical);
    const double fx = m_totalLog.cx == w ? 0.0 : double(x - w / 2) / (m_totalLog.cx - w);
    const double fy = m_totalLog.cy == h ? 0.0 : double(y - h / 2) / (m_totalLog.cy - h);
    horizontalScrollBar()->setValue(std::clamp(Rnd(lh * fx), 0, lh));
    verticalScrollBar()->setValue(std::clamp(Rnd(lv * fy), 0, lv));
    Invalidate();
}

void CZoomView::CenterOnLogicalRect(RECT logical)
{
    // The rectangle on the device before scrolling: the mapping without its origin.
    MappingContext m;
    m.dc.SetMapMode(MM_ANISOTROPIC);
    m.dc.SetWindowExt(m_totalLog);
    m.dc.SetViewportExt(m_totalDev);
    CRect box(logical);
    m.dc.LPtoDP(&box);
    box.NormalizeRect();
    const QSize client = viewport()->size();
    // The offset on one axis that puts the box's centre at the client's, kept within
    // the area (or, for an area narrower than the window, the window), and the bar
    // position nearest to it.
    const auto axis = [](int low, int high, int total, int window, int limit, int& position) {
        const int scrollable = total - window;
        const int offset =
            std::clamp(Rnd((low + high - window) / 2.0), std::min(0, scrollable), std::max(0, scrollable));
        position =
            scrollable > 0 && limit > 0 ? std::clamp(Rnd(double(offset) / scrollable * limit), 0, limit) : 0;
        return offset;
    };
    int h = 0, v = 0;
    const int x = axis(box.left, box.right, m_totalDev.cx, client.width(), ScrollLimit(Qt::Horizontal), h);
    const int y = axis(box.top, box.bottom, m_totalDev.cy, client.height(), ScrollLimit(Qt::Vertical), v);
    m_exactScroll.reset();
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
    m_exactScroll = ExactScroll{CPoint(x, y), horizontalScrollBar()->value(), verticalScrollBar()->value(),
                                m_totalDev, client};
    Invalidate();
    OriginChanged();
}

void CZoomView::UpdateScrollSizes()
{
    CSize page = m_pageLog;
    CSize line = m_lineLog;
    page.cy = std::abs(page.cy);
    line.cy = std::abs(line.cy);
    if (page.cx == 0)
        page.cx = m_totalDev.cx / 10;
    if (page.cy == 0)
        page.cy = m_totalDev.cy / 10;
    if (line.cx == 0)
        line.cx = page.cx / 10;
    if (line.cy == 0)
        line.cy = page.cy / 10;
    const int lh = ScrollLimit(Qt::Horizontal);
    const int lv = ScrollLimit(Qt::Vertical);
    m_lineStep = CSize(Rnd(double(lh) * line.cx / m_totalLog.cx), Rnd(double(lv) * line.cy / m_totalLog.cy));
    m_pageStep = CSize(Rnd(double(lh) * page.cx / m_totalLog.cx), Rnd(double(lv) * page.cy / m_totalLog.cy));

    const CRect client = ClientLogicalRect();
    const int pageH = Rnd(double(client.Width()) * m_scrollRange / m_totalLog.cx);
    const int pageV = Rnd(double(client.Height()) * m_scrollRange / m_totalLog.cy);
    // The bars' own steps: clicks on the arrows and the trough move by the steps above.
    horizontalScrollBar()->setPageStep(std::max(pageH, 0));
    verticalScrollBar()->setPageStep(std::max(pageV, 0));
    horizontalScrollBar()->setSingleStep(std::max(m_lineStep.cx, 1));
    verticalScrollBar()->setSingleStep(std::max(m_lineStep.cy, 1));
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        const int limit = ScrollLimit(bar->orientation());
        if (bar->value() > limit)
            bar->setValue(limit);
    }
    Invalidate();
}

void CZoomView::OnPrepareDC(CDC* dc) const
{
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(m_totalLog);
    if (dc->IsPrinting()) {
        CSize area(dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
        CPoint offset;
        FitToAspect(m_totalLog, area, offset);
        if (area.cx > 0 && area.cy > 0)
            dc->SetViewportExt(area);
        dc->SetViewportOrg(offset);
        return;
    }
    dc->SetViewportExt(m_totalDev);
    CPoint scroll;
    GetDeviceScrollPosition(scroll);
    dc->SetViewportOrg(-scroll.x, -scroll.y);
}

void CZoomView::Invalidate()
{
    ++m_InvalidateCount;
    m_BufferDirty = true;
    viewport()->update();
}

CDC& CZoomView::BeginFeedback()
{
    m_FeedbackDC.reset();
    if (m_BackBuffer.size() != viewport()->size() || m_BufferDirty) {
        // Bring the buffer up to date first, so the feedback lands on what is shown.
        DrawBackBuffer();
        viewport()->update();
    }
    m_FeedbackDC = std::make_unique<CDC>(m_BackBuffer);
    OnPrepareDC(m_FeedbackDC.get());
    return *m_FeedbackDC;
}

void CZoomView::EndFeedback()
{
    if (!m_FeedbackDC)
        return;
    const CRect dirty = m_FeedbackDC->TakeDirtyRect();
    m_FeedbackDC.reset();
    if (dirty.Width() > 0 && dirty.Height() > 0)
        viewport()->update(QRect(dirty.left, dirty.top, dirty.Width(), dirty.Height()));
}

void CZoomView::paintEvent(QPaintEvent* event)
{
    // The picture is drawn into the back buffer and copied to the window; an expose or
    // a feedback repaint copies the buffer as it stands.
    UpdateBackBuffer();
    QPainter painter(viewport());
    painter.drawImage(event->rect(), m_BackBuffer, event->rect());
}

bool CZoomView::IsPictureCurrent() const
{
    return !m_BufferDirty && m_BackBuffer.size() == viewport()->size();
}

void CZoomView::UpdateBackBuffer()
{
    if (m_FeedbackDC == nullptr && (m_BufferDirty || m_BackBuffer.size() != viewport()->size()))
        DrawBackBuffer();
}

void CZoomView::DrawBackBuffer()
{
    // A buffer of the window's size is drawn over, whole, by every drawing: one that
    // stops at a fault leaves the picture before it under what it drew, never garbage.
    const QSize size = viewport()->size().expandedTo(QSize(1, 1));
    if (m_BackBuffer.size() != size) {
        m_BackBuffer = QImage(size, QImage::Format_RGB32);
        m_BackBuffer.fill(Qt::white);
    }
    // Failed drawing leaves what it drew on the window until the next change redraws
    // it: the view goes on taking commands (close, save, undo), and a fault of every
    // repaint is told once.
    m_BufferDirty = false;
    m_DrawingGuard.Run([this] {
        CDC dc(m_BackBuffer);
        OnPrepareDC(&dc);
        OnDraw(&dc);
    });
}

void CZoomView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_totalDev.cx >= 1 && m_totalDev.cy >= 1)
        UpdateScrollSizes();
    // The device offset follows the window's size even where no bar moves: an exact
    // offset holds only at the size it was set for.
    OriginChanged();
}

void CZoomView::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    Invalidate();
}

void FitToAspect(CSize totalLog, CSize& area, CPoint& offset)
{
    offset = CPoint(0, 0);
    if (totalLog.cy == 0 || area.cy == 0)
        return;
    const double r = double(totalLog.cx) / totalLog.cy;
    const double a = double(area.cx) / area.cy;
    if (r > a) {
        const int h = Rnd(area.cx / r);
        offset = CPoint(0, area.cy - h);
        area.cy = h;
    } else if (a > r) {
        const int w = Rnd(area.cy * r);
        offset = CPoint(area.cx - w, 0);
        area.cx = w;
    }
}
