#include "check/PairedThreadTime.h"

#include "document/QV518KDoc.h"
#include "model/NeedlePoint.h"
#include "model/Outline.h"
#include "platform/FileAccess.h"
#include "view/QV518KView.h"
#include "view/ToolState.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

// Fails (exit status 1) when a plain mouse move of the Select tool over the editor view
// of a design of 1,000,000 stitches takes more than the given ratio (default 1.5) times
// the same move over an empty design, both views 1920 x 1080 at fit-to-window zoom,
// timed as PairedThreadTimes does. A move updates the rulers and the status bar, whose
// number of data is counted when the design changes, not on every move: the design's
// size must not show.

namespace {

constexpr int kOutlines = 20;
constexpr int kStitches = 1000000;

// Twenty outlines of meandering rows, 1,000 stitches a row, 0.5 mm a stitch, each
// outline in a band of its own; colours alternate, every outline joined by a feed.
void FillDesign(CQV518KDoc& doc)
{
    const int perOutline = kStitches / kOutlines;
    for (int o = 0; o < kOutlines; ++o) {
        COutline outline;
        outline.m_DataType = COutline::kDataStitchOnly;
        outline.m_Color = static_cast<WORD>(1 + o % 2);
        outline.m_Connection = COutline::kConnectFeed;
        outline.m_NeedlePoints.reserve(static_cast<std::size_t>(perOutline) + 1);
        const int bandTop = -30000 + o * 3000;
        for (int i = 0; i <= perOutline; ++i) {
            const int row = i / 1000;
            const int col = row % 2 == 0 ? i % 1000 : 999 - i % 1000;
            CNeedlePoint np;
            np.x = -20000 + 40 * col;
            np.y = bandTop + 50 * row;
            np.m_Color = outline.m_Color;
            np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
            outline.m_NeedlePoints.push_back(np);
        }
        outline.UpdateGeometry();
        doc.AddOutline(outline, false);
    }
}

struct MoveScene
{
    explicit MoveScene(bool filled)
    {
        doc.OnNewDocument();
        if (filled)
            FillDesign(doc);
        view = std::make_unique<CQV518KView>(doc);
        view->resize(1920, 1080);
        view->show();
        view->OnInitialUpdate();
        view->FitToWindow();
        view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view->viewport()->grab(); // the picture painted once, as on the screen
        QApplication::processEvents();
    }
    // One move of the mouse between two places in the window, the cursor resting on
    // nothing in both.
    void Move()
    {
        view->OnMouseMove(0, next == 0 ? CPoint(3, 3) : CPoint(5, 4));
        next ^= 1;
    }
    CQV518KDoc doc;
    std::unique_ptr<CQV518KView> view;
    int next = 0;
};

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 1.5;

    MoveScene empty(false);
    MoveScene full(true);
    int stitches = 0;
    int feeds = 0;
    full.doc.GetCodeText(&stitches, &feeds, nullptr, nullptr);
    if (stitches + feeds < kStitches) {
        std::printf("the design holds %d stitches and feeds\n", stitches + feeds);
        return 1;
    }
    // Twenty moves a call, 25 calls a round, so a round is long enough to time.
    const auto moves = [](MoveScene& scene) {
        for (int i = 0; i < 20; ++i)
            scene.Move();
    };
    const ThreadTimes times = PairedThreadTimes([&] { moves(full); }, [&] { moves(empty); }, 25);
    const double onFull = times.first / 20.0;
    const double onEmpty = times.second / 20.0;
    const double ratio = times.ratio;
    std::printf(
        "mouse move of the Select tool, 1920 x 1080 view, thread processor time: over %d stitches and "
        "feeds %.3f ms, over an empty design %.3f ms, ratio %.2f (limit %.2f)\n",
        stitches + feeds, onFull, onEmpty, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
