#include "check/ProcessStatus.h"
#include "document/QV518KDoc.h"
#include "model/DesignLimits.h"
#include "platform/FreeMemory.h"
#include "platform/MessageBox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <sys/resource.h>

// What the history of a design at the limit costs the user's edits: 20,000 stitch-only
// outlines of 100 needle points (2,000,000 in all), moved with the arrow keys as the user
// moves them (each key one edit, one version of the design).
// - 1,000 moves of one outline in the middle of the design: each version keeps only the
//   outline the move changed, so the moves may add at most `small` MiB resident (argument
//   1, default 50) and the history may grow by at most `history` MiB (argument 2, default
//   16) beyond the version they start from, which holds the whole design (about 44 MB
//   packed). Had each version kept the whole design, the history would reach its budget
//   within a few dozen moves.
// - `whole` moves of every outline (argument 3, default 16), the history's budget set to
//   six versions of the whole design: past it the oldest versions go, so after every move
//   the history holds at most its budget, and within a few moves it stops growing.
// Printed: the figures of both; exit status 1 when a limit is passed, a move did not move
// or the editor told of an error.
// With "ceiling" as its argument: under an address-space ceiling of 800 MiB (set first
// thing, as `ulimit -v 819200` sets it, the editor's own start then holding its threads'
// allocation arenas to two), 8 moves of every outline of the same design are each made
// (none refused for want of memory) and the history keeps to the budget the ceiling
// gives it (a quarter of it).

namespace {

void Key(CQV518KView& view, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &release);
}

double MiB(double bytes)
{
    return bytes / 1048576.0;
}

// A new design and a view shown on it, as the editor opens one.
std::unique_ptr<CQV518KView> ShownView(CQV518KDoc& doc)
{
    doc.OnNewDocument();
    auto view = std::make_unique<CQV518KView>(doc);
    view->resize(800, 600);
    view->show();
    view->OnInitialUpdate();
    return view;
}

} // namespace

// The design at the limit: 20,000 stitch-only outlines of 100 needle points.
void AddDesignAtLimit(CQV518KDoc& doc)
{
    constexpr int kOutlines = 20'000;
    constexpr int kPoints = 100;
    for (int k = 0; k < kOutlines; ++k) {
        COutline outline;
        outline.m_DataType = COutline::kDataStitchOnly;
        outline.m_Color = 1;
        outline.m_NeedlePoints.resize(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            CNeedlePoint& p = outline.m_NeedlePoints[static_cast<std::size_t>(i)];
            p.x = -24000 + (k % 200) * 240 + (i % 10) * 20;
            p.y = -24000 + (k / 200) * 480 + (i / 10) * 44;
            p.m_Color = 1;
            p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        }
        outline.UpdateGeometry();
        doc.AddOutline(std::move(outline), false);
    }
}

int UnderCeiling(int argc, char** argv)
{
    rlimit ceiling{};
    ceiling.rlim_cur = ceiling.rlim_max = rlim_t{800} << 20;
    if (setrlimit(RLIMIT_AS, &ceiling) != 0) {
        std::printf("no address-space ceiling to be had\n");
        return 1;
    }
    platform::FitAllocationToAddressLimit();
    QApplication app(argc, argv);
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    const std::unique_ptr<CQV518KView> view = ShownView(doc);
    AddDesignAtLimit(doc);
    doc.PushUndoStock();
    view->FitToWindow();
    view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
    view->OnCommand(ID_EDIT_SELECT_ALL);
    const int firstX = doc.m_Outlines.front()->m_NeedlePoints.front().x;
    constexpr int kMoves = 8;
    int failed = 0;
    std::size_t most = doc.HistoryBytes();
    for (int k = 0; k < kMoves; ++k) {
        try {
            Key(*view, Qt::Key_Right);
        } catch (const std::exception&) {
            ++failed;
        }
        most = std::max(most, doc.HistoryBytes());
    }
    const bool moved = doc.m_Outlines.front()->m_NeedlePoints.front().x == firstX + 8 * kMoves;
    const bool within = doc.HistorySize() <= 1 + CQV518KDoc::kStepsKept || most <= doc.HistoryBudget();
    std::printf("%d moves of every outline under a ceiling of 800 MiB: %s, %d failed, the history at most "
                "%.1f MiB in %d versions, budget %.1f MiB, peak resident %ld KiB\n",
                kMoves, moved ? "moved" : "NOT MOVED", failed, MiB(static_cast<double>(most)),
                doc.HistorySize(), MiB(static_cast<double>(doc.HistoryBudget())), StatusKiB("VmHWM:"));
    const bool ok = moved && failed == 0 && within && boxes.Boxes().empty();
    if (!boxes.Boxes().empty())
        std::printf("the editor told of an error: %s\n", boxes.Boxes().front().text.toUtf8().constData());
    std::printf("%s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::string(argv[1]) == "ceiling")
        return UnderCeiling(argc, argv);
    QApplication app(argc, argv);
    const long smallLimitKiB = (argc > 1 ? std::atol(argv[1]) : 50) * 1024;
    const std::size_t historyLimit = static_cast<std::size_t>(argc > 2 ? std::atol(argv[2]) : 16) << 20;
    const int wholeMoves = argc > 3 ? std::atoi(argv[3]) : 16;
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    const std::unique_ptr<CQV518KView> view = ShownView(doc);

    constexpr int kOutlines = 20'000;
    constexpr int kPoints = 100;
    AddDesignAtLimit(doc);
    doc.PushUndoStock();
    const std::size_t points = CQV518KDoc::CountOutlines(doc.m_Outlines).needlePoints;
    view->FitToWindow();
    view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
    bool ok = points == kMaxDesignNeedlePoints;

    // One outline, moved 1,000 times, right and up in turns: 500 steps of a tenth of a
    // millimetre each way. One move first, as every move but the editor's first meets
    // the state it leaves.
    const std::size_t middle = kOutlines / 2 + 100;
    view->m_Selecter.m_aSelection.clear();
    view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, static_cast<WORD>(middle));
    Key(*view, Qt::Key_Left);
    const CNeedlePoint start = doc.m_Outlines[middle]->m_NeedlePoints.front();
    const int index = doc.m_UndoIndex;
    const long before = StatusKiB("VmRSS:");
    const std::size_t historyBefore = doc.HistoryBytes();
    constexpr int kSmallMoves = 1'000;
    for (int k = 0; k < kSmallMoves; ++k)
        Key(*view, (k % 2) == 0 ? Qt::Key_Right : Qt::Key_Up);
    const long added = StatusKiB("VmRSS:") - before;
    const std::size_t historyAdded = doc.HistoryBytes() - historyBefore;
    const CNeedlePoint end = doc.m_Outlines[middle]->m_NeedlePoints.front();
    // Each step is 0.1 mm: 4 view units, 8 model units at the default scale.
    const bool moved =
        end.x - start.x == 500 * 8 && start.y - end.y == 500 * 8 && doc.m_UndoIndex == index + kSmallMoves;
    std::printf("design: %zu needle points in %zu outlines\n", points, doc.m_Outlines.size());
    std::printf("%d moves of one outline of %d needle points: %s, resident %+ld KiB (limit %ld), the history "
                "%+.2f MiB (limit %.0f), %.2f MiB in %d versions\n",
                kSmallMoves, kPoints, moved ? "moved" : "NOT MOVED", added, smallLimitKiB,
                MiB(static_cast<double>(historyAdded)), MiB(static_cast<double>(historyLimit)),
                MiB(static_cast<double>(doc.HistoryBytes())), doc.HistorySize());
    ok = ok && moved && added <= smallLimitKiB && historyAdded <= historyLimit;

    // Every outline: the first move tells what a version of the whole design holds.
    view->m_Selecter.m_aSelection.clear();
    for (int k = 0; k < kOutlines; ++k)
        view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, static_cast<WORD>(k));
    doc.RestartUndoHistory();
    const std::size_t restarted = doc.HistoryBytes();
    const int firstX = doc.m_Outlines.front()->m_NeedlePoints.front().x;
    Key(*view, Qt::Key_Right);
    const std::size_t version = doc.HistoryBytes() - restarted;
    const std::size_t budget = 6 * version;
    doc.SetHistoryBudget(budget);
    std::size_t most = doc.HistoryBytes();
    int met = 0;
    for (int k = 1; k < wholeMoves; ++k) {
        const int versions = doc.HistorySize();
        Key(*view, Qt::Key_Right);
        most = std::max(most, doc.HistoryBytes());
        if (doc.HistorySize() <= versions)
            ++met;
    }
    const bool allMoved = doc.m_Outlines.front()->m_NeedlePoints.front().x == firstX + 8 * wholeMoves;
    std::printf(
        "%d moves of every outline: %s, a version %.1f MiB, budget %.1f MiB, the history at most %.1f "
        "MiB in %d versions, the budget met %d times\n",
        wholeMoves, allMoved ? "moved" : "NOT MOVED", MiB(static_cast<double>(version)),
        MiB(static_cast<double>(budget)), MiB(static_cast<double>(most)), doc.HistorySize(), met);
    ok = ok && allMoved && version > 0 && most <= budget && met >= wholeMoves - 8 && boxes.Boxes().empty();
    if (!boxes.Boxes().empty())
        std::printf("the editor told of an error: %s\n", boxes.Boxes().front().text.toUtf8().constData());
    std::printf("%s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
