#pragma once

#include "platform/DrawingGuard.h"
#include "platform/Geometry.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>

class CDC;

// Scrolling and zooming base of the editor view. A fixed logical area (the pattern's
// view units) is mapped onto the window through an anisotropic mapping whose scale is
// a free zoom factor; both scroll bars keep the range 0..m_scrollRange whatever the
// zoom, so a scroll position is a fraction of the scrollable distance. The derived view
// draws in OnDraw with the context OnPrepareDC prepared.
class CZoomView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr double kMinZoom = 0.04;
    static constexpr double kMaxZoom = 25.0;
    enum ZoomState
    {
        kAtMaximum = 0,
        kAtMinimum = 1,
        kNormal = 2
    };

    explicit CZoomView(QWidget* parent = nullptr);
    ~CZoomView() override;

    // Called once, before any zoom: the logical extent, page and line sizes (0 = a
    // tenth of the extent, a tenth of the page).
    void SetZoomSizes(int totalCx, int totalCy, int pageCx = 0, int pageCy = 0, int lineCx = 0,
                      int lineCy = 0);
    // The one place where the zoom changes. With clamp the scale stays within
    // kMinZoom..kMaxZoom; a further zoom in at the maximum (out at the minimum) is
    // ignored. A scale whose device extent would pass 2^30 pixels is refused, never
    // wrapped.
    void SetZoomScale(int x, int y, double scale, bool clamp);
    bool ZoomIn(const CPoint* at = nullptr, double factor = 2.0);
    bool ZoomOut(const CPoint* at = nullptr, double factor = 2.0);
    // Zooms so that the rectangle fills the client area, centred on it. When that zoom
    // lies beyond a limit, the zoom stops at the limit (even when it stands there
    // already, unlike a zoom step) and the rectangle is centred at it to the pixel
    // (CenterOnLogicalRect).
    bool ZoomToRect(RECT logical);
    // One millimetre of the design on one millimetre of the screen; false (the zoom
    // stays) for a scale ApplyZoom refuses.
    bool ZoomActualSize(double mmPerUnit);
    // The zoom in percent of the actual size, rounded and held to the int range; 0 for a
    // scale that is not a positive number.
    int GetZoomPercent(double mmPerUnit) const;
    double GetZoomScale() const { return m_zoomScale; }
    int GetZoomState() const { return m_zoomState; }
    void GetClientCenter(CPoint& out) const;
    void GetDeviceScrollPosition(CPoint& out) const;
    void CenterOnLogicalPoint(int x, int y);
    // Scrolls so that the rectangle's device box is centred in the client area, to
    // the pixel. The scroll bars, whose positions are fractions of the scrollable
    // distance, take the nearest position; the exact offset holds until a bar moves or
    // the zoom or the window's size changes. On an axis where the whole area is
    // narrower than the window, the area moves inside the window to centre it.
    void CenterOnLogicalRect(RECT logical);
    void UpdateScrollSizes();
    CSize GetTotalLogicalSize() const { return m_totalLog; }
    CSize GetTotalDeviceSize() const { return m_totalDev; }
    CSize GetLineStep() const { return m_lineStep; }
    CSize GetPageStep() const { return m_pageStep; }

    // Maps the logical area onto the device: on the screen by the zoom and scroll
    // offset, on a paged device fitted into the printable area.
    virtual void OnPrepareDC(CDC* dc) const;

    // Marks the whole picture for redrawing: the next paint draws it again into the
    // back buffer. Every change of what the view shows goes through here.
    void Invalidate();
    // How many times Invalidate was called: what is worked out from the design can be
    // kept while the count stays, as no change of the design goes without a redraw.
    std::uint64_t InvalidateCount() const { return m_InvalidateCount; }

    // Exclusive-or feedback outside painting: BeginFeedback gives a context on the
    // back buffer, prepared like the painting one; EndFeedback repaints only what the
    // drawing touched. Drawing one shape twice with R2_XORPEN or R2_NOTXORPEN restores
    // every pixel, so feedback is erased by drawing it again.
    CDC& BeginFeedback();
    void EndFeedback();
    // The last drawing of the picture stopped at an exception.
    bool DrawingFailed() const { return m_DrawingGuard.Failed(); }
    // Between BeginFeedback and EndFeedback: the buffer cannot be drawn again then.
    bool IsDrawingFeedback() const { return m_FeedbackDC != nullptr; }
    // The back buffer as the last paint left it (the window's pixels).
    const QImage& BackBuffer() const { return m_BackBuffer; }
    // The back buffer holds the current picture at the window's size: a paint now only
    // copies it.
    bool IsPictureCurrent() const;
    // Draws the picture into the back buffer now when it is out of date, shown or not
    // (a window behind another paints nothing); the next paint shows it.
    void UpdateBackBuffer();

    // Millimetres per screen pixel (HORZSIZE / HORZRES); tests fix it.
    static double ScreenMillimetresPerPixel();
    static void SetScreenMillimetresPerPixel(double mm);

protected:
    virtual void OnDraw(CDC* dc) = 0;
    // After every change of the zoom or of the sizes.
    virtual void ZoomChanged() {}
    // After every other change of where the area stands in the window: a scroll bar
    // moved, the window's size changed (which drops CenterOnLogicalRect's exact offset
    // and moves the bars' device positions), or CenterOnLogicalRect placed the area.
    virtual void OriginChanged() {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Draws the whole picture into the back buffer (OnDraw); an exception ends that
    // drawing and is told (CDrawingGuard), never passed on.
    void DrawBackBuffer();
    // Stores a zoom state and scale and updates the device extent and the scroll
    // sizes; false (nothing changes) for a scale the mapping cannot hold.
    bool ApplyZoom(int state, double scale);
    int ScrollLimit(Qt::Orientation orientation) const;
    CRect ClientLogicalRect() const;

    CSize m_totalLog{1000, 1000};
    CSize m_totalDev{0, 0};
    CSize m_pageStep{0, 0};
    CSize m_lineStep{0, 0};
    CSize m_origTotalDev{0, 0};
    CSize m_pageLog{0, 0};
    CSize m_lineLog{0, 0};
    double m_zoomScale = 1.0;
    int m_zoomState = kNormal;
    int m_scrollRange = 30000;

    // The device scroll offset CenterOnLogicalRect set, valid while the bars, the
    // device extent and the client size are those it was set with.
    struct ExactScroll
    {
        CPoint offset;
        int h = 0;
        int v = 0;
        CSize totalDev;
        QSize client;
    };
    std::optional<ExactScroll> m_exactScroll;

    QImage m_BackBuffer;
    bool m_BufferDirty = true;
    CDrawingGuard m_DrawingGuard;
    std::uint64_t m_InvalidateCount = 0;
    std::unique_ptr<CDC> m_FeedbackDC;
};

// Shrinks area to the aspect of totalLog; the whole leftover goes into offset, so the
// area keeps its top-left corner on the short side and ends at the far edge. Printing
// fits the design into the page with it.
void FitToAspect(CSize totalLog, CSize& area, CPoint& offset);
