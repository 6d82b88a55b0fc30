// The joins' floor of outlines (CLeastJoinedOutlines) and the stops of a joined count and
// of a drawing's read and conversion: a count stopped says so, and ends within a small part
// of its own processor time wherever its stop finds it.
#include "document/formats/DrawingJoins.h"
#include "document/formats/DrawingOutlines.h"
#include "document/formats/Dxf.h"
#include "model/DesignLimits.h"
#include "model/Outline.h"
#include "model/PunchPoint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kJoinStopScale = 0.025; // millimetres per view unit

COutline JoinStopPath(std::vector<CPoint> at, WORD colour)
{
    CPunchPointArray points;
    for (std::size_t i = 0; i < at.size(); ++i)
        points.emplace_back(at[i].x, at[i].y, i == 0 ? PP_START : PP_LINE);
    return MakeDxfOutline(points, colour, 20.0, 0.05, kJoinStopScale, nullptr, false);
}

COutline JoinStopTriangle(CPoint a, CPoint b, CPoint c, WORD colour)
{
    const CPunchPointArray points = {CPunchPoint(a.x, a.y, PP_START), CPunchPoint(b.x, b.y, PP_LINE),
                                     CPunchPoint(c.x, c.y, PP_LINE), CPunchPoint(a.x, a.y, PP_CLOSING_LINE)};
    return MakeDxfOutline(points, colour, 20.0, 0.05, kJoinStopScale, nullptr, false);
}

COutline JoinStopCircle(CPoint centre, WORD colour)
{
    const CPunchPointArray points = {CPunchPoint(centre.x, centre.y, PP_CIRCLE_CENTRE),
                                     CPunchPoint(centre.x + 400, centre.y, PP_CIRCLE_CENTRE)};
    return MakeDxfOutline(points, colour, 20.0, 0.05, kJoinStopScale, nullptr, false);
}

std::size_t Fewest(const std::vector<COutline>& outlines)
{
    CLeastJoinedOutlines least;
    for (const COutline& o : outlines)
        least.Add(o);
    return least.Count().value_or(0);
}

// A drawing of `chains` chains of `links` short lines each, the lines in random order and
// a third of them written backwards, so the joins have every step to do: their sorts, the
// passes and the index of ends. Millimetres.
std::string ChainDrawing(int chains, int links, unsigned seed)
{
    struct Line
    {
        double x1, y1, x2, y2;
    };
    std::vector<Line> lines;
    for (int c = 0; c < chains; ++c) {
        const double x0 = (c % 20) * 40.0, y0 = (c / 20) * 6.0;
        for (int k = 0; k < links; ++k) {
            Line l{x0 + 0.1 * k, y0 + (k % 2) * 0.3, x0 + 0.1 * (k + 1), y0 + ((k + 1) % 2) * 0.3};
            if ((k + c) % 3 == 0)
                l = {l.x2, l.y2, l.x1, l.y1};
            lines.push_back(l);
        }
    }
    std::mt19937 rng(seed);
    std::shuffle(lines.begin(), lines.end(), rng);
    std::string text = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    const auto num = [](double v) { return std::to_string(v); };
    for (const Line& l : lines)
        text += "0\nLINE\n8\n0\n10\n" + num(l.x1) + "\n20\n" + num(l.y1) + "\n11\n" + num(l.x2) + "\n21\n" +
                num(l.y2) + "\n";
    return text + "0\nENDSEC\n0\nEOF\n";
}

double ThreadCpuMilliseconds(pthread_t thread)
{
    clockid_t clock{};
    if (pthread_getcpuclockid(thread, &clock) != 0)
        return 0.0;
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs work(stop) on a thread of its own and sets the stop once that thread has used
// `at` of processor time (never, below zero). The processor time the thread used in all
// and after the stop was set, and whether the stop was set before the work ended.
struct StoppedRun
{
    double total = 0.0;
    double afterStop = 0.0;
    bool stopSet = false;
};

template <class Work> StoppedRun RunStoppedAt(double at, const Work& work)
{
    std::atomic<bool> stop{false}, done{false};
    double ended = 0.0;
    StoppedRun run;
    std::thread worker([&] {
        work(&stop);
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        ended = static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
        done = true;
    });
    double setAt = 0.0;
    // Hang guard only: far above any count here, loaded or in the sanitizer build.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!done && std::chrono::steady_clock::now() < guard) {
        if (at >= 0.0 && !run.stopSet) {
            if (ThreadCpuMilliseconds(worker.native_handle()) >= at) {
                stop = true;
                // Read after the stop is set: what the work used after it, at most.
                setAt = ThreadCpuMilliseconds(worker.native_handle());
                run.stopSet = !done;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    stop = true; // the guard: ends the work however far it is
    worker.join();
    run.total = ended;
    run.afterStop = run.stopSet ? ended - setAt : 0.0;
    return run;
}

} // namespace

TEST(DrawingJoinsStop, TheFewestOutlinesAreTheGroupsOfPathsLinkedByEnds)
{
    const CPoint a{0, 0}, b{400, 0}, c{400, 400}, d{0, 400}, e{800, 800};
    struct Case
    {
        const char* what;
        std::vector<COutline> outlines;
        std::size_t fewest;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, 0},
        {"one line", {JoinStopPath({a, b}, 1)}, 1},
        {"two lines meeting", {JoinStopPath({a, b}, 1), JoinStopPath({c, b}, 1)}, 1},
        {"two lines meeting in two colours", {JoinStopPath({a, b}, 1), JoinStopPath({b, c}, 2)}, 2},
        {"two lines apart", {JoinStopPath({a, b}, 1), JoinStopPath({c, d}, 1)}, 2},
        {"a chain out of order",
         {JoinStopPath({c, d}, 1), JoinStopPath({a, b}, 1), JoinStopPath({c, b}, 1)},
         1},
        {"two chains a link of another colour between",
         {JoinStopPath({a, b}, 1), JoinStopPath({c, d}, 1), JoinStopPath({b, c}, 2)},
         3},
        // Three paths on one point: the joins take two of them at most, but the floor
        // is the group's one.
        {"a star", {JoinStopPath({a, b}, 1), JoinStopPath({b, c}, 1), JoinStopPath({b, e}, 1)}, 1},
        {"a path back to its start", {JoinStopPath({a, b, c, a}, 1)}, 1},
        // Outlines that are not open paths stay one each, whatever meets them.
        {"a circle and a line", {JoinStopCircle(a, 1), JoinStopPath({a, b}, 1)}, 2},
        {"a closed triangle and a line from its corner",
         {JoinStopTriangle(a, b, c, 1), JoinStopPath({a, d}, 1)},
         2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fewest(c.outlines), c.fewest) << c.what;
}

TEST(DrawingJoinsStop, AJoinedCountStoppedAnywhereSaysSoAndEndsWithinAFewMilliseconds)
{
    CDXF drawing;
    ASSERT_GE(drawing.ReadBytes(ChainDrawing(300, 200, 5)), 0);
    double unit = 0.0125;
    CShapeList shapes;
    ASSERT_GE(drawing.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes), 0);
    drawing.Clear();
    const auto colour = [](COLORREF) { return WORD{1}; };
    const CDesignCount room{kMaxDesignOutlines, kMaxDesignNeedlePoints};
    CDesignCount whole;
    const StoppedRun full = RunStoppedAt(-1.0, [&](const std::atomic<bool>* stop) {
        whole = CountJoinedDrawingDesign(shapes, unit * 2.0, 20.0, 0.05, colour, room, stop);
    });
    ASSERT_FALSE(whole.stopped);
    // The 60,000 lines of the 300 chains join into a few hundred outlines, all sewn.
    EXPECT_GE(whole.outlines, 300u);
    EXPECT_LT(whole.outlines, 600u);
    EXPECT_GT(whole.needlePoints, 60'000u);
    // Stopped at every tenth of its processor time: in the grouping, the sorts of its
    // ends, the orderings, the passes, the index of ends and the sewing.
    for (int tenth = 1; tenth <= 9; ++tenth) {
        CDesignCount count;
        const StoppedRun run = RunStoppedAt(full.total * tenth / 10.0, [&](const std::atomic<bool>* stop) {
            count = CountJoinedDrawingDesign(shapes, unit * 2.0, 20.0, 0.05, colour, room, stop);
        });
        if (!run.stopSet) {
            // Ended before the stop was seen: the whole count.
            EXPECT_FALSE(count.stopped) << tenth;
            EXPECT_EQ(count.outlines, whole.outlines) << tenth;
            continue;
        }
        EXPECT_TRUE(count.stopped) << "stopped at " << tenth << "/10";
        // A few thousand steps of any part after the stop: far less than a part (a
        // part that ignored it would run on for a tenth of the count and more).
        EXPECT_LT(run.afterStop, 10.0 + full.total / 6.0) << "stopped at " << tenth << "/10";
    }
}

TEST(DrawingJoinsStop, ADrawingsReadAndConversionEndAtTheirStop)
{
    const std::string text = ChainDrawing(100, 100, 9);
    std::atomic<bool> stop{true};
    {
        CDXF drawing;
        drawing.SetStop(&stop);
        EXPECT_EQ(drawing.ReadBytes(text), CDXF::kStopped);
    }
    {
        // From a file, the read of its bytes heeds the stop too.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chains.dxf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())),
                  static_cast<qint64>(text.size()));
        file.close();
        CDXF drawing;
        drawing.SetStop(&stop);
        EXPECT_EQ(drawing.ReadFile(path), CDXF::kStopped);
        std::atomic<bool> clear{false};
        drawing.SetStop(&clear);
        EXPECT_GE(drawing.ReadFile(path), 0);
    }
    CDXF drawing;
    ASSERT_GE(drawing.ReadBytes(text), 0);
    drawing.SetStop(&stop);
    double unit = 0.0125;
    CShapeList shapes;
    EXPECT_EQ(drawing.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes), CDXF::kStopped);
    EXPECT_TRUE(shapes.empty());
    // Cleared, the same drawing converts whole.
    stop = false;
    EXPECT_GE(drawing.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes), 0);
    EXPECT_FALSE(shapes.empty());
}

TEST(DrawingJoinsStop, AnOutlinesCountStoppedSaysSo)
{
    CDXF drawing;
    ASSERT_GE(drawing.ReadBytes(ChainDrawing(50, 100, 3)), 0);
    double unit = 0.0125;
    CShapeList shapes;
    ASSERT_GE(drawing.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes), 0);
    std::atomic<bool> stop{true};
    EXPECT_TRUE(CountDrawingDesign(shapes, unit * 2.0, 20.0, 0.05,
                                   {kMaxDesignOutlines, kMaxDesignNeedlePoints}, &stop)
                    .stopped);
    const auto colour = [](COLORREF) { return WORD{1}; };
    EXPECT_TRUE(CountJoinedDrawingDesign(shapes, unit * 2.0, 20.0, 0.05, colour,
                                         {kMaxDesignOutlines, kMaxDesignNeedlePoints}, &stop)
                    .stopped);
    stop = false;
    const CDesignCount whole = CountDrawingDesign(shapes, unit * 2.0, 20.0, 0.05);
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.outlines, 5000u);
}
