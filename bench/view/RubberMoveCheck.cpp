#include "check/PairedThreadTime.h"
#include "platform/FileAccess.h"
#include "view/ViewRepaintScene.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

// Fails (exit status 1) when one mouse move of the polygon tool's rubber band (the old
// rubber edge and closing edge removed, the new ones drawn, the touched rectangle put on
// the window) over the editor view showing 100,000 stitches takes more than the given
// ratio (default 1.4) times the same move over an empty design, both views 1920 x 1080,
// timed as PairedThreadTimes does. Rubber banding draws on the back buffer and never
// repaints the design, so the design's size must not show.

namespace {

// A polygon of three points across the window, whose rubber then follows the mouse.
struct RubberScene
{
    explicit RubberScene(CQV518KView& v) : view(v)
    {
        view.viewport()->grab(); // the back buffer painted once
        CDC& dc = view.BeginFeedback();
        CPoint p[3] = {{200, 150}, {1700, 200}, {1600, 900}};
        CPoint m[2] = {{300, 950}, {900, 1000}};
        dc.DPtoLP(p, 3);
        dc.DPtoLP(m, 2);
        mouse[0] = m[0];
        mouse[1] = m[1];
        view.m_Rubberband.SetTool(&dc, CQV518KView::kRubberbandColor, CRubberband::kPolygon);
        for (const CPoint& q : p)
            view.m_Rubberband.AddPoint(&dc, CQV518KView::kRubberbandColor, q.x, q.y, false, false);
        view.EndFeedback();
        QApplication::processEvents();
    }
    // One mouse move: the rubber moved on the back buffer, then the touched rectangle
    // painted to the window.
    void Move()
    {
        const CPoint& to = mouse[next];
        next ^= 1;
        CDC& dc = view.BeginFeedback();
        view.m_Rubberband.DrawRubberLine(&dc, CQV518KView::kRubberbandColor, to.x, to.y, false, false);
        view.EndFeedback();
        QApplication::processEvents();
    }
    CQV518KView& view;
    CPoint mouse[2];
    int next = 0;
};

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 1.4;

    ViewRepaintScene full; // 100,000 stitches at fit-to-window zoom
    CQV518KDoc emptyDoc;
    emptyDoc.OnNewDocument();
    CQV518KView emptyView(emptyDoc);
    emptyView.resize(1920, 1080);
    emptyView.show();
    emptyView.OnInitialUpdate();

    RubberScene onEmpty(emptyView);
    RubberScene onFull(*full.view);
    // Ten moves a call, so a run is long enough to time.
    const auto moves = [](RubberScene& scene) {
        for (int i = 0; i < 10; ++i)
            scene.Move();
    };
    const ThreadTimes times = PairedThreadTimes([&] { moves(onFull); }, [&] { moves(onEmpty); });
    const double designed = times.first / 10.0;
    const double empty = times.second / 10.0;
    const double ratio = times.ratio;
    // The rubber must be on the screen of both, or nothing was timed.
    if (!onEmpty.view.m_Rubberband.IsRubberDrawn() || !onFull.view.m_Rubberband.IsRubberDrawn()) {
        std::printf("the rubber was not drawn\n");
        return 1;
    }
    std::printf(
        "rubber-band mouse move, 1920 x 1080 view, thread processor time: over 100000 stitches %.3f ms, "
        "over an empty design %.3f ms, ratio %.2f (limit %.2f)\n",
        designed, empty, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
