#pragma once

#include "platform/DC.h"
#include "platform/Geometry.h"
#include "view/FeedbackWindow.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <functional>

// A real widget standing in for the editor view: it shows a back-buffer image, into
// which the design (white, or what repaintDesign draws) and the feedback are drawn.
// Invalidated rectangles wait in a region until UpdateWindow paints the design there
// again; ValidateRect withdraws from that region.
class TestFeedbackView : public QWidget, public CFeedbackWindow
{
public:
    explicit TestFeedbackView(int width = 400, int height = 300) : m_back(width, height, QImage::Format_RGB32)
    {
        m_back.fill(Qt::white);
        resize(width, height);
    }

    void InvalidateRect(const CRect& rect, bool) override
    {
        const QRect r(rect.left, rect.top, rect.Width(), rect.Height());
        m_pending += r;
        ++m_invalidations;
        update(r);
    }
    void ValidateRect(const CRect& rect) override
    {
        m_pending -= QRect(rect.left, rect.top, rect.Width(), rect.Height());
    }
    void UpdateWindow() override
    {
        if (m_pending.isEmpty())
            return;
        QPainter painter(&m_back);
        for (const QRect& r : m_pending)
            painter.fillRect(r, Qt::white);
        m_pending = QRegion();
    }
    CRect GetClientRect() const override { return CRect(0, 0, width(), height()); }
    void SetCapture() override { grabMouse(); }
    void ReleaseCapture() override { releaseMouse(); }

    QImage& BackBuffer() { return m_back; }
    const QRegion& Pending() const { return m_pending; }
    int Invalidations() const { return m_invalidations; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_back);
    }

private:
    QImage m_back;
    QRegion m_pending;
    int m_invalidations = 0;
};

// The view's mapping of view units to device pixels: window extent 32767, viewport
// extent 32767 times the zoom, the logical top-left at origin.
inline void PrepareViewMapping(CDC& dc, double zoom, CPoint origin)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(32767, 32767);
    const int extent = static_cast<int>(32767 * zoom);
    dc.SetViewportExt(extent, extent);
    dc.SetWindowOrg(origin);
}
