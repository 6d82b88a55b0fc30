// A figure, not a check: what the user's edits cost over a design at the limit, each
// given as the user gives it through the view (Select All, an arrow key, Rotate +90, Flip,
// Align Left, a drag of the selection, Undo, Redo), each timed alone: thread and process
// processor time, wall time, the peak resident size above the size before it (VmHWM,
// started again just before), the resident size it leaves, page faults. The source
// compiles against the document and view of this tree and of older ones (where the
// history was a list of whole packed copies of the design: built with -DQV_WHOLE_COPIES,
// where there is no history budget to read), so the same edits can be set side by side.
//
//   qv_whole_edit_figure DESIGN ROUNDS [EDIT ...]        each edit ROUNDS times
//   qv_whole_edit_figure DESIGN small-moves N             N arrow moves of one small outline
//   qv_whole_edit_figure DESIGN whole-moves N [BUDGET_MIB] N arrow moves of everything
//   qv_whole_edit_figure DESIGN count-small               one small arrow move
//
// DESIGN: outlines (20,000 stitch-only outlines of 100 needle points), one (one outline
// of 1,990,000 needle points and five small shapes), shapes (19,905 outlines of 100
// needle points and five small shapes). EDIT: move rotate flip align drag undo redo
// (all when none is named). Under valgrind --tool=callgrind --instr-atstart=no each
// measured edit (or series of moves) is counted alone, in a dump named after it.
#include "check/ProcessStatus.h"
#include "document/QV518KDoc.h"
#include "model/DesignLimits.h"
#include "platform/MessageBox.h"
#include "view/CommandGuard.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <valgrind/callgrind.h>

#ifndef QV_WHOLE_COPIES
#include "platform/FreeMemory.h"
#endif

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The editor's own application catches what escapes an event's handler and tells it in
// a box; here it is counted.
int g_InternalErrors = 0;

class GuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            ++g_InternalErrors;
            std::printf("internal error in an event: %s\n", e.what());
        } catch (...) {
            ++g_InternalErrors;
            std::printf("internal error in an event\n");
        }
        return false;
    }
};

void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double Seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// This thread's user and system processor seconds.
std::pair<double, double> ThreadUserSystem()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// One measurement: started before the edit, read after it.
struct Meter
{
    double thread = 0;
    double process = 0;
    double wall = 0;
    long faults = 0;
    long rss = 0;
    std::pair<double, double> userSystem;
    // Under callgrind (--instr-atstart=no) the edit alone is counted, a dump of its own
    // named after it; elsewhere the requests do nothing.
    const char* label = nullptr;
    void Start()
    {
        rss = StatusKiB("VmRSS:");
        ResetPeak();
        faults = MinorFaults();
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        wall = Seconds(CLOCK_MONOTONIC);
        userSystem = ThreadUserSystem();
        process = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        thread = Seconds(CLOCK_THREAD_CPUTIME_ID);
    }
    // Thread, process and wall milliseconds, peak growth and resident growth in MiB,
    // page faults.
    struct Figures
    {
        double threadMs, processMs, wallMs, peakMiB, keptMiB, userMs, systemMs;
        long faults;
    };
    Figures Stop() const
    {
        if (label != nullptr) {
            CALLGRIND_DUMP_STATS_AT(label);
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        Figures f{};
        f.threadMs = (Seconds(CLOCK_THREAD_CPUTIME_ID) - thread) * 1e3;
        f.processMs = (Seconds(CLOCK_PROCESS_CPUTIME_ID) - process) * 1e3;
        f.wallMs = (Seconds(CLOCK_MONOTONIC) - wall) * 1e3;
        const std::pair<double, double> now = ThreadUserSystem();
        f.userMs = (now.first - userSystem.first) * 1e3;
        f.systemMs = (now.second - userSystem.second) * 1e3;
        f.faults = MinorFaults() - faults;
        f.peakMiB = static_cast<double>(StatusKiB("VmHWM:") - rss) / 1024.0;
        f.keptMiB = static_cast<double>(StatusKiB("VmRSS:") - rss) / 1024.0;
        return f;
    }
};

std::size_t HistoryBytesOf(const CQV518KDoc& doc)
{
#ifdef QV_WHOLE_COPIES
    (void)doc;
    return 0;
#else
    return doc.HistoryBytes();
#endif
}

// A stitch-only outline of `points` needle points in rows of 10 within a cell at (x, y)
// of `width` x `height` model units.
COutline StitchOutline(int x, int y, int width, int height, std::size_t points)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = 1;
    outline.m_NeedlePoints.resize(points);
    const std::size_t rows = std::max<std::size_t>(1, (points + 9) / 10);
    for (std::size_t i = 0; i < points; ++i) {
        CNeedlePoint& p = outline.m_NeedlePoints[i];
        p.x = x + static_cast<int>((i % 10) * static_cast<std::size_t>(width) / 10);
        p.y = y + static_cast<int>((i / 10) * static_cast<std::size_t>(height) / rows);
        p.m_Color = 1;
        p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
    }
    outline.UpdateGeometry();
    return outline;
}

// A small closed shape of punch points, a rectangle, sewn with running stitches.
COutline SmallShape(const CQV518KDoc& doc, int x, int y)
{
    COutline shape;
    shape.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    shape.m_PunchPoints = {CPunchPoint(x, y, PP_START), CPunchPoint(x + 2000, y, PP_LINE),
                           CPunchPoint(x + 2000, y + 1200, PP_LINE), CPunchPoint(x, y + 1200, PP_LINE),
                           CPunchPoint(x, y, PP_CLOSING_LINE)};
    shape.m_EndIndex = 4;
    shape.UpdateGeometry();
    shape.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    return shape;
}

// The design named, within the limit, its history started with it. Spread over
// -24,000 .. 24,000 model units both ways, so that a rotation about its centre keeps it
// in the model's range.
bool BuildDesign(CQV518KDoc& doc, const std::string& name)
{
    std::size_t small = 0;
    std::size_t outlines = 0;
    if (name == "outlines") {
        outlines = 20'000;
    } else if (name == "shapes") {
        outlines = 19'905;
        small = 5;
    } else if (name == "one") {
        small = 5;
    } else {
        return false;
    }
    // 200 columns of 240 units, rows of 480.
    for (std::size_t k = 0; k < outlines; ++k)
        doc.AddOutline(StitchOutline(-24000 + static_cast<int>(k % 200) * 240,
                                     -24000 + static_cast<int>(k / 200) * 480, 200, 440, 100),
                       false);
    if (name == "one")
        doc.AddOutline(StitchOutline(-24000, -24000, 48000, 48000, 1'990'000), false);
    for (std::size_t k = 0; k < small; ++k)
        doc.AddOutline(SmallShape(doc, -20000 + static_cast<int>(k) * 8000, 25000), false);
    doc.PushUndoStock();
    const CDesignCount count = CQV518KDoc::CountOutlines(doc.m_Outlines);
    std::printf("design %s: %zu outlines, %zu needle points\n", name.c_str(), count.outlines,
                count.needlePoints);
    return count.needlePoints <= kMaxDesignNeedlePoints && count.needlePoints > 1'990'000;
}

// The first and last needle point of every outline, to tell an edit did something and
// how many outlines it moved.
std::vector<int> Fingerprint(const CQV518KDoc& doc)
{
    std::vector<int> f;
    f.reserve(doc.m_Outlines.size() * 4 + 1);
    for (const auto& outline : doc.m_Outlines) {
        const CNeedlePointArray& points = outline->m_NeedlePoints;
        f.push_back(points.front().x);
        f.push_back(points.front().y);
        f.push_back(points.back().x);
        f.push_back(points.back().y);
    }
    f.push_back(static_cast<int>(doc.m_Outlines.size()));
    return f;
}

// The outlines whose ends differ between two fingerprints of the same design.
std::size_t MovedOutlines(const std::vector<int>& a, const std::vector<int>& b)
{
    std::size_t moved = 0;
    for (std::size_t i = 0; i + 4 <= a.size() && i + 4 <= b.size(); i += 4)
        moved += std::equal(a.begin() + static_cast<std::ptrdiff_t>(i),
                            a.begin() + static_cast<std::ptrdiff_t>(i + 4),
                            b.begin() + static_cast<std::ptrdiff_t>(i))
                     ? 0
                     : 1;
    return moved;
}

struct Editor
{
    CQV518KDoc& doc;
    CQV518KView& view;

    // What the editor's event loop does after each edit: the view painted.
    void Paint()
    {
        QApplication::processEvents();
        view.viewport()->repaint();
    }
    void Key(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &release);
    }
    // A command as the frame's command table runs it.
    void Command(UINT id)
    {
        RunCommandGuarded([&] { view.OnCommand(static_cast<int>(id)); });
    }
    void SelectAll()
    {
        view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
        Command(ID_EDIT_SELECT_ALL);
        Paint();
    }
    void SelectOne(std::size_t index)
    {
        view.m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view.m_Selecter.m_aSelection.clear();
        view.m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, static_cast<WORD>(index));
        view.m_SetState.Update(ID_TOOL_SELECT);
        Paint();
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* port = view.viewport();
        QMouseEvent event(type, QPointF(at), QPointF(port->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &event);
    }
    // A drag of the selection's frame from its centre by (30, 20) pixels; `meter` starts
    // at the release, and the figures are read when the drag's handler returns.
    Meter::Figures Drag()
    {
        const CRect frame = view.m_Tracker.m_rect;
        const QPoint inside((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
        Meter meter;
        meter.label = "drag";
        Mouse(QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
        QTimer::singleShot(0, view.viewport(), [&] {
            Mouse(QEvent::MouseMove, inside + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
            meter.Start();
            Mouse(QEvent::MouseButtonRelease, inside + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
        });
        Mouse(QEvent::MouseMove, inside + QPoint(10, 5), Qt::NoButton, Qt::LeftButton);
        return meter.Stop();
    }
};

void Print(const char* edit, int round, const Meter::Figures& f, bool changed, const CQV518KDoc& doc)
{
    std::printf("%-8s round %d: thread %8.1f ms  process %8.1f ms  wall %8.1f ms  peak +%7.1f MiB  kept "
                "%+7.1f MiB  faults %7ld  history %6.1f MiB  index %d  user %6.1f ms  system %6.1f ms%s\n",
                edit, round, f.threadMs, f.processMs, f.wallMs, f.peakMiB, f.keptMiB, f.faults,
                static_cast<double>(HistoryBytesOf(doc)) / 1048576.0, doc.m_UndoIndex, f.userMs, f.systemMs,
                changed ? "" : "  (NOTHING CHANGED)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
#ifndef QV_WHOLE_COPIES
    // As the editor does first thing (older trees did not).
    platform::FitAllocationToAddressLimit();
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    if (argc < 3) {
        std::printf("usage: %s DESIGN ROUNDS [EDIT ...] | DESIGN small-moves N | DESIGN whole-moves N "
                    "[BUDGET_MIB] | DESIGN count-small\n",
                    argv[0]);
        return 2;
    }
    const std::string design = argv[1];
    const std::string mode = argv[2];
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    doc.OnNewDocument();
    auto view = std::make_unique<CQV518KView>(doc);
    view->resize(1280, 800);
    view->show();
    view->OnInitialUpdate();
    const long empty = StatusKiB("VmRSS:");
    if (!BuildDesign(doc, design)) {
        std::printf("no such design, or not at the limit: %s\n", design.c_str());
        return 2;
    }
    std::printf("design resident: %.1f MiB\n", static_cast<double>(StatusKiB("VmRSS:") - empty) / 1024.0);
    view->FitToWindow();
    Editor editor{doc, *view};
    editor.Paint();
    bool ok = true;

    if (mode == "small-moves" || mode == "count-small") {
        // The outline in the middle of the design, one of 100 needle points.
        const std::size_t index = doc.m_Outlines.size() / 2;
        editor.SelectOne(index);
        const int moves = mode == "count-small" ? 1 : std::atoi(argv[3]);
        // One move first, as every move but the editor's first meets its state.
        editor.Key(Qt::Key_Left);
        editor.Paint();
        const auto first = doc.m_Outlines[index]->m_NeedlePoints.front().x;
        const long rssBefore = StatusKiB("VmRSS:");
        const std::size_t historyBefore = HistoryBytesOf(doc);
        Meter meter;
        meter.label = "small-moves";
        meter.Start();
        for (int k = 0; k < moves; ++k)
            editor.Key((k % 2) == 0 ? Qt::Key_Right : Qt::Key_Up);
        const Meter::Figures f = meter.Stop();
        const auto last = doc.m_Outlines[index]->m_NeedlePoints.front().x;
        const bool moved = last != first;
        std::printf(
            "%d arrow moves of outline %zu (%zu needle points): thread %.1f ms (%.3f ms each), process "
            "%.1f ms, wall %.1f ms; peak +%.1f MiB, resident %+.1f MiB (from before the first: %+.1f "
            "MiB), faults %ld; history %.2f -> %.2f MiB (budget %s), %d steps, %zu box(es), %d internal "
            "error(s)%s\n",
            moves, index, doc.m_Outlines[index]->m_NeedlePoints.size(), f.threadMs, f.threadMs / moves,
            f.processMs, f.wallMs, f.peakMiB, f.keptMiB,
            static_cast<double>(StatusKiB("VmRSS:") - rssBefore) / 1024.0, f.faults,
            static_cast<double>(historyBefore) / 1048576.0,
            static_cast<double>(HistoryBytesOf(doc)) / 1048576.0,
#ifdef QV_WHOLE_COPIES
            "none",
#else
            std::to_string(doc.HistoryBudget() >> 20).append(" MiB").c_str(),
#endif
            doc.m_UndoIndex, boxes.Boxes().size(), g_InternalErrors, moved ? "" : "  (NOT MOVED)");
        return moved && boxes.Boxes().empty() && g_InternalErrors == 0 ? 0 : 1;
    }

    if (mode == "whole-moves") {
        const int moves = std::atoi(argv[3]);
#ifndef QV_WHOLE_COPIES
        if (argc > 4)
            doc.SetHistoryBudget(static_cast<std::size_t>(std::atol(argv[4])) << 20);
#endif
        editor.SelectAll();
        const auto before = Fingerprint(doc);
        std::size_t most = 0;
        Meter meter;
        meter.label = "whole-moves";
        meter.Start();
        for (int k = 0; k < moves; ++k) {
            editor.Key((k % 2) == 0 ? Qt::Key_Right : Qt::Key_Down);
            most = std::max(most, HistoryBytesOf(doc));
        }
        const Meter::Figures f = meter.Stop();
        const bool moved = Fingerprint(doc) != before;
        std::printf(
            "%d arrow moves of everything: thread %.0f ms (%.1f ms each), process %.0f ms, wall %.0f ms; "
            "peak +%.1f MiB, resident %+.1f MiB, faults %ld; history at most %.1f MiB, now %.1f MiB, %d "
            "versions",
            moves, f.threadMs, f.threadMs / moves, f.processMs, f.wallMs, f.peakMiB, f.keptMiB, f.faults,
            static_cast<double>(most) / 1048576.0, static_cast<double>(HistoryBytesOf(doc)) / 1048576.0,
            doc.m_UndoIndex);
#ifndef QV_WHOLE_COPIES
        std::printf(" of %d kept, budget %.1f MiB", doc.HistorySize(),
                    static_cast<double>(doc.HistoryBudget()) / 1048576.0);
        ok = most <= doc.HistoryBudget();
#endif
        std::printf("; %zu box(es), %d internal error(s)%s\n", boxes.Boxes().size(), g_InternalErrors,
                    moved ? "" : "  (NOT MOVED)");
        return ok && moved && boxes.Boxes().empty() && g_InternalErrors == 0 ? 0 : 1;
    }

    const int rounds = std::atoi(argv[2]);
    std::vector<std::string> edits;
    for (int i = 3; i < argc; ++i)
        edits.emplace_back(argv[i]);
    if (edits.empty())
        edits = {"move", "rotate", "flip", "align", "drag", "undo", "redo"};
    for (int round = 1; round <= rounds; ++round) {
        for (const std::string& edit : edits) {
            if (edit != "redo")
                editor.SelectAll();
            const auto before = Fingerprint(doc);
            const std::size_t boxesBefore = boxes.Boxes().size();
            const int errorsBefore = g_InternalErrors;
            Meter meter;
            meter.label = edit.c_str();
            Meter::Figures f{};
            if (edit == "drag") {
                f = editor.Drag();
            } else {
                meter.Start();
                if (edit == "move")
                    editor.Key(Qt::Key_Right);
                else if (edit == "rotate")
                    editor.Command(ID_MODIFY_ROTATE_P90);
                else if (edit == "flip")
                    editor.Command(ID_MODIFY_FLIP_HORIZONTALLY);
                else if (edit == "align")
                    editor.Command(ID_MODIFY_ALIGN_LEFT);
                else if (edit == "undo")
                    editor.Command(ID_EDIT_UNDO);
                else if (edit == "redo")
                    editor.Command(ID_EDIT_REDO);
                else {
                    std::printf("no such edit: %s\n", edit.c_str());
                    return 2;
                }
                f = meter.Stop();
            }
            const std::vector<int> after = Fingerprint(doc);
            const bool changed = after != before;
            Print(edit.c_str(), round, f, changed, doc);
            std::printf("         %zu outlines moved\n", MovedOutlines(before, after));
            if (boxes.Boxes().size() != boxesBefore || g_InternalErrors != errorsBefore) {
                std::printf("%s: %zu box(es), %d internal error(s)\n", edit.c_str(),
                            boxes.Boxes().size() - boxesBefore, g_InternalErrors - errorsBefore);
                ok = false;
            }
            ok = ok && changed;
            editor.Paint();
        }
    }
    std::printf("%s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
