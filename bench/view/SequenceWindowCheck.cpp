#include "check/PairedThreadTime.h"
#include "document/QV518KDoc.h"
#include "frame/SequenceDlg.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "platform/FileAccess.h"
#include "stitch/AutoSequenceOrder.h"
#include "view/QV518KView.h"
#include "view/ZigzagOutline.h"

#include <QApplication>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

// Two figures of the Sequence window in one run.
//
// A floor: opening the window on a design of 500 outlines (the thumbnails drawn through
// the drawing context, the list filled and shown) must stay within the given ratio
// (default 3.4) times drawing the same 500 thumbnails with a bare QPainter (each
// outline's needle points as one polyline fitted into its square), timed as
// PairedThreadTimes does. The ratio moves from 1.0 to 1.65 by the processor; the
// window's own drawing is counted (bench/count/DrawCount.cpp).
//
// The automatic ordering of 200 outlines, with start and end swapping, is timed method
// by method (processor time of the process, one run each, so that other programs on a
// loaded machine do not count): the figure that decides whether the orders are computed
// off the interface thread. It takes 12-20 s for all nine and fails only past the bound
// of 120 s, which guards a search that does not end. With --plain after the ratio it also times one
// look-ahead trying every candidate, the search the bounded one replaces.

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 3.4;

    CQV518KDoc doc;
    doc.OnNewDocument();
    std::mt19937 random(11);
    std::uniform_int_distribution<int> place(100, 15000);
    for (int i = 0; i < 500; ++i)
        doc.AddOutline(ZigzagOutline(place(random), place(random), 40, static_cast<WORD>(1 + i % 15)), false);
    CQV518KView view(doc);
    view.resize(800, 600);
    view.show();
    view.OnInitialUpdate();

    const int size = CSequenceDlg::ThumbnailPixels(CSequenceDlg::PercentOfImageSize(100));
    int listed = 0;
    const auto open = [&] {
        CSequenceDlg window(&view, false);
        window.resize(180, 695);
        window.show();
        window.OrderList()->viewport()->repaint();
        listed = window.OrderList()->count();
    };
    std::vector<QImage> images;
    const auto bare = [&] {
        images.clear();
        for (const auto& outline : doc.m_Outlines) {
            QImage image(size, size, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setPen(Qt::black);
            painter.drawRect(0, 0, size - 1, size - 1);
            const CNeedlePointArray& points = outline->m_NeedlePoints;
            int left = points.front().x, top = points.front().y, right = left, bottom = top;
            for (const CNeedlePoint& p : points) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
            const double sx = (size - 7.0) / std::max(1, right - left);
            const double sy = (size - 7.0) / std::max(1, bottom - top);
            const double s = std::min(sx, sy);
            QPolygon polygon;
            for (const CNeedlePoint& p : points)
                polygon << QPoint(3 + static_cast<int>((p.x - left) * s),
                                  3 + static_cast<int>((p.y - top) * s));
            painter.setPen(QColor(0, 0, 255));
            painter.drawPolyline(polygon);
            images.push_back(std::move(image));
        }
    };
    const ThreadTimes times = PairedThreadTimes(open, bare);
    const double ratio = times.ratio;
    std::printf("opening the Sequence window on %d outlines, thread processor time: %.3f ms; the same %d "
                "thumbnails with a bare QPainter %.3f ms; ratio %.2f (limit %.2f)\n",
                listed, times.first, static_cast<int>(images.size()), times.second, ratio, limit);
    times.PrintRounds();

    std::vector<SSewingEnds> ends;
    for (int i = 0; i < 200; ++i)
        ends.push_back(SewingEndsOf(*doc.m_Outlines[i]));
    const CAutoSequenceOrder orders(ends, CPoint(0, 0), true);
    double total = 0.0;
    for (int m = 0; m < CAutoSequenceOrder::kMethodCount; ++m) {
        const double start = ProcessCpuMilliseconds();
        const auto order = orders.ComputeOrder(m);
        const double ms = ProcessCpuMilliseconds() - start;
        total += ms;
        std::printf("automatic order of 200 outlines (swapping), method %d: %.1f ms (%zu nodes)\n", m, ms,
                    order.size());
    }
    std::printf("automatic order of 200 outlines, all nine methods: %.1f ms\n", total);
    if (argc > 2 && std::string(argv[2]) == "--plain") {
        // The look-ahead of one first node trying every candidate, for comparison.
        const double start = ProcessCpuMilliseconds();
        const auto plain = orders.OrderLookAheadPlain(3, orders.Distance(), 0);
        const double ms = ProcessCpuMilliseconds() - start;
        const bool same = plain == orders.OrderLookAhead(3, orders.Distance(), 0);
        std::printf(
            "look-ahead from node 0 trying every candidate: %.1f ms (%s the bounded search's order)\n", ms,
            same ? "equal to" : "differs from");
    }
    return ratio <= limit && listed == 500 && total < 120000.0 ? 0 : 1;
}
