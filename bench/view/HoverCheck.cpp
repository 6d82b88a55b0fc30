#include "check/PairedThreadTime.h"
#include "platform/FileAccess.h"
#include "view/ViewRepaintScene.h"

#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "view/ToolState.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

// Fails (exit status 1) when a mouse move in Select Point mode over a design of 100,000
// needle points, 10,000 of them selected (every tenth), takes more than the given ratio
// (default 1.4) times a plain loop computing the same pixel distances: each selected
// point converted from model to device pixels and its distance to the cursor
// (CalcDistance, as the hit tests measure) compared with the 10-pixel tolerance. The move is the view's whole
// mouse-move handler, whose hover test looks at every selected point; the cursor rests on none, so no menu
// opens. Both are timed in one run as PairedThreadTimes does.

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 1.4;

    ViewRepaintScene scene; // 100,000 stitches in one outline
    CQV518KView& view = *scene.view;
    CQV518KDoc& doc = scene.doc;
    view.m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    view.m_Selecter.m_aSelection.clear();
    COutline& outline = *doc.m_Outlines.front();
    CSelectObject entry(CSelectObject::kNeedlePoints, 0);
    entry.m_pIndices.emplace();
    for (size_t i = 0; i < outline.m_NeedlePoints.size(); i += 10) {
        entry.m_pIndices->push_back(static_cast<UINT>(i));
        outline.m_NeedlePoints[i].m_Selected = 1;
    }
    const size_t selected = entry.m_pIndices->size();
    view.m_Selecter.m_aSelection.push_back(entry);

    // The window's top-left corner lies off the design at fit-to-window zoom.
    const CPoint cursor(2, 2);
    const CPoint cursorUnits = view.ToViewUnits(cursor);
    CPoint probe = cursorUnits;
    if (view.m_Selecter.HitSelectedPoint(probe)) {
        std::printf("the cursor rests on a selected point\n");
        return 1;
    }

    const auto move = [&] { view.OnMouseMove(0, cursor); };
    QImage one(1, 1, QImage::Format_RGB32);
    CDC dc(one);
    view.OnPrepareDC(&dc);
    int near = 0;
    const auto loop = [&] {
        CPoint q = cursorUnits;
        dc.LPtoDP(&q);
        for (UINT index : *entry.m_pIndices) {
            CPoint p(outline.m_NeedlePoints[index].x, outline.m_NeedlePoints[index].y);
            ModelToView(&p);
            dc.LPtoDP(&p);
            near += 10 > CalcDistance(p.x, p.y, q.x, q.y) ? 1 : 0;
        }
    };
    const ThreadTimes times = PairedThreadTimes(move, loop, 40);
    if (near != 0 || view.m_Selecter.m_bOverSelection) {
        std::printf("a selected point was near the cursor\n");
        return 1;
    }
    const double ratio = times.ratio;
    std::printf("a mouse move in Select Point over %zu needle points, %zu selected, thread processor time: "
                "%.3f ms; a plain loop of the same pixel distances %.3f ms; ratio %.2f (limit %.2f)\n",
                outline.m_NeedlePoints.size(), selected, times.first, times.second, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
