#pragma once

#include "model/MachineTable.h"
#include "platform/DC.h"
#include "platform/Geometry.h"
#include "view/FeedbackWindow.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <functional>

// A catalogue of one machine, "AREA-1", of a 100 x 50 mm sewing area (index 1), for the
// life of this object; the catalogue there was is put back after.
class CAreaMachineCatalogue
{
public:
    CAreaMachineCatalogue()
    {
        g_MachineTable.assign(1, CMachine());
        CMachine machine;
        machine.m_Head.scaleX = 0.1f;
        machine.m_Head.scaleY = 0.1f;
        machine.m_Head.areaLeft = -500;
        machine.m_Head.areaTop = -250;
        machine.m_Head.areaRight = 500;
        machine.m_Head.areaBottom = 250;
        machine.m_ModelName = QStringLiteral("AREA-1");
        g_MachineTable.push_back(machine);
    }
    ~CAreaMachineCatalogue() { g_MachineTable = m_Saved; }
    CAreaMachineCatalogue(const CAreaMachineCatalogue&) = delete;
    CAreaMachineCatalogue& operator=(const CAreaMachineCatalogue&) = delete;

private:
    CMachineArray m_Saved = g_MachineTable;
};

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
