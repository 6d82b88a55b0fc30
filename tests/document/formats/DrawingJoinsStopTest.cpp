// The joins' floor of outlines (CLeastJoinedOutlines) and the stops of a joined count and
// of a drawing's read and conversion: every loop of a joined count asks its stop every
// few steps, and a count stopped at any ask ends there and says so.
#include "document/formats/DrawingJoins.h"
#include "document/formats/DrawingOutlines.h"
#include "document/formats/Dxf.h"
#include "document/formats/JoinStop.h"
#include "model/DesignLimits.h"
#include "model/Outline.h"
#include "model/PunchPoint.h"
#include "platform/DC.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <random>
#include <string>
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

// The paths of a chain drawing, read and converted as an open reads and converts them,
// each an outline ready to join; `scale` is the scale the drawing was fitted to.
std::vector<COutline> ChainPaths(int chains, int links, unsigned seed, double& scale)
{
    CDXF drawing;
    EXPECT_GE(drawing.ReadBytes(ChainDrawing(chains, links, seed)), 0);
    double unit = 0.0125;
    CShapeList shapes;
    EXPECT_GE(drawing.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes), 0);
    scale = unit * 2.0;
    std::vector<COutline> paths;
    bool cut = false;
    MakeDxfOutlinesToJoin(
        shapes, scale, [](COLORREF) { return WORD{1}; }, paths, &cut);
    return paths;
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

// Every loop of the joins over the paths or their ends, and of the making of the outlines
// they join, by the name it asks under (document/formats/JoinStop.h).
const char* const kJoinLoops[] = {"drawing's ends",
                                  "ends grouped sorted",
                                  "groups",
                                  "ends grouped",
                                  "outlines made",
                                  "paths gathered",
                                  "records kept",
                                  "paths' sewing ends",
                                  "sewing ends sorted",
                                  "sewing ends taken",
                                  "sewing ends' points",
                                  "sewing points counted",
                                  "sewing points",
                                  "sewing tree places",
                                  "sewing tree nodes",
                                  "sewing tree built",
                                  "sewing places",
                                  "sewing nodes placed",
                                  "sewing ends placed",
                                  "paths placed",
                                  "paths ordered",
                                  "paths put in order",
                                  "passes",
                                  "path ends",
                                  "path ends sorted",
                                  "path end links",
                                  "paths taken",
                                  "last joins",
                                  "paths met",
                                  "outlines taken",
                                  "outlines sewn"};

TEST(DrawingJoinsStop, EveryLoopOfAJoinedCountAsksItsStopAndEndsAtTheAskThatSeesIt)
{
    CDXF drawing;
    ASSERT_GE(drawing.ReadBytes(ChainDrawing(30, 60, 5)), 0);
    double unit = 0.0125;
    CShapeList shapes;
    ASSERT_GE(drawing.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes), 0);
    drawing.Clear();
    const auto colour = [](COLORREF) { return WORD{1}; };
    const CDesignCount room{kMaxDesignOutlines, kMaxDesignNeedlePoints};
    const CDesignCount plain = CountJoinedDrawingDesign(shapes, unit * 2.0, 20.0, 0.05, colour, room);
    ASSERT_FALSE(plain.stopped);
    // The 1,800 lines of the 30 chains join into a few dozen outlines, all sewn.
    EXPECT_GE(plain.outlines, 30u);
    EXPECT_LT(plain.outlines, 60u);
    EXPECT_GT(plain.needlePoints, 1'800u);
    // Asking at every step of every loop (a stride of one step), with a stop that never
    // comes: the count is the same, and every loop asked, each at least once a step.
    std::atomic<bool> stop{false};
    std::map<std::string, CJoinStopAt::SLoop> loops;
    std::size_t asks = 0;
    {
        const CJoinStopAt counting(&stop, 0, 1);
        const CDesignCount heeding =
            CountJoinedDrawingDesign(shapes, unit * 2.0, 20.0, 0.05, colour, room, &stop);
        EXPECT_FALSE(heeding.stopped);
        EXPECT_EQ(heeding.outlines, plain.outlines);
        EXPECT_EQ(heeding.needlePoints, plain.needlePoints);
        loops = counting.Loops();
        asks = counting.Asks();
    }
    for (const char* loop : kJoinLoops)
        EXPECT_GE(loops[loop].asks, 1u) << loop << " never asked its stop";
    // The outlines made one a line, each step of these loops a line or an end of one.
    for (const char* loop : {"drawing's ends", "groups", "outlines made", "paths gathered"})
        EXPECT_GE(loops[loop].asks, 1'800u) << loop;
    // At its default stride, fewer asks: a few thousand steps between two.
    {
        const CJoinStopAt counting(&stop, 0, kJoinStopStride);
        EXPECT_EQ(CountJoinedDrawingDesign(shapes, unit * 2.0, 20.0, 0.05, colour, room, &stop).outlines,
                  plain.outlines);
        EXPECT_LT(counting.Asks(), asks / 100);
    }
    // The stop set at a loop's first ask, and at its middle one: the count ends at that
    // very ask, asking no more, and says it stopped.
    for (const char* loop : kJoinLoops) {
        const CJoinStopAt::SLoop& asked = loops[loop];
        if (asked.asks == 0)
            continue;
        for (const std::size_t at : {asked.first, asked.first + (asked.last - asked.first) / 2}) {
            stop = false;
            const CJoinStopAt stopping(&stop, at, 1);
            const CDesignCount count =
                CountJoinedDrawingDesign(shapes, unit * 2.0, 20.0, 0.05, colour, room, &stop);
            EXPECT_TRUE(count.stopped) << loop << ", ask " << at;
            EXPECT_EQ(stopping.Asks(), at) << loop << ", ask " << at;
        }
    }
}

namespace {

// The Open dialog's thumbnail of a drawing, as its background job draws it.
int JoinStopThumbnail(const QString& path, const CDxfOpenSettings& settings, const std::atomic<bool>* stop,
                      QImage& image)
{
    image = QImage(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(image);
    return CDXF::DrawPreview(path, &dc, 0, 0, 64, 64, settings, stop);
}

} // namespace

// The thumbnail walks every shape for its bounds and its drawing, then counts the design
// as the open would make it: joined, sewn a batch at a time (its outlines grouped first
// when there are more shapes than the design has room for outlines), or as an image's
// outlines. Every loop of each asks its stop, and the thumbnail stopped at any of its
// asks ends there and gives no picture.
TEST(DrawingJoinsStop, EveryLoopOfAThumbnailAsksItsStopAndEndsAtTheAskThatSeesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chains.dxf"));
    {
        const std::string text = ChainDrawing(30, 60, 5);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())),
                  static_cast<qint64>(text.size()));
    }
    struct Thumbnail
    {
        const char* what;
        CDxfOpenSettings settings;
        std::vector<const char*> loops;
    };
    CDxfOpenSettings joined, sewn, grouped, image;
    joined.connect = true;
    // 1,800 lines: more shapes than the room's outlines.
    grouped.limit.outlines = 1'000;
    image.stitches = false;
    std::vector<const char*> joinLoops(std::begin(kJoinLoops), std::end(kJoinLoops));
    const std::vector<Thumbnail> thumbnails = {
        {"joined", joined, joinLoops},
        {"sewn", sewn, {"design's outlines sewn"}},
        {"grouped first", grouped, {"design's outlines counted"}},
        {"an image's", image, {"image's outlines counted"}},
    };
    for (const Thumbnail& t : thumbnails) {
        SCOPED_TRACE(t.what);
        QImage plain;
        const int drawn = JoinStopThumbnail(path, t.settings, nullptr, plain);
        ASSERT_EQ(drawn, 1);
        // Asking at every step, with a stop that never comes: the same picture, and every
        // loop asked, the shapes' at every shape.
        std::atomic<bool> stop{false};
        std::map<std::string, CJoinStopAt::SLoop> loops;
        {
            QImage heeding;
            const CJoinStopAt counting(&stop, 0, 1);
            EXPECT_EQ(JoinStopThumbnail(path, t.settings, &stop, heeding), drawn);
            EXPECT_TRUE(heeding == plain);
            loops = counting.Loops();
        }
        for (const char* loop : {"shapes' bounds", "shapes drawn"})
            EXPECT_GE(loops[loop].asks, 1'800u) << loop;
        for (const char* loop : t.loops)
            EXPECT_GE(loops[loop].asks, 1u) << loop << " never asked its stop";
        // Stopped at each loop's first ask, it ends at that very ask and gives no picture
        // (where in a loop the stop comes is the joined count's test, above).
        for (const auto& [name, asked] : loops) {
            if (asked.asks == 0)
                continue;
            stop = false;
            QImage stopped;
            const CJoinStopAt stopping(&stop, asked.first, 1);
            EXPECT_EQ(JoinStopThumbnail(path, t.settings, &stop, stopped), 0) << name;
            EXPECT_EQ(stopping.Asks(), asked.first) << name;
        }
    }
}

// A drawing's short paths are held as runs of one array of records until joined, no
// outline made of any, so a join stopped at any point lets them go at the cost of a
// few arrays, however many lines the drawing holds.
TEST(DrawingJoinsStop, ADrawingsPathsAreHeldAsRecordsNotOutlines)
{
    CDXF drawing;
    ASSERT_GE(drawing.ReadBytes(ChainDrawing(30, 60, 5)), 0);
    double unit = 0.0125;
    CShapeList shapes;
    ASSERT_GE(drawing.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes), 0);
    CJoinPaths paths;
    bool cut = true;
    EXPECT_FALSE(MakeDxfPathsToJoin(
        shapes, unit * 2.0, [](COLORREF) { return WORD{1}; }, paths, &cut));
    EXPECT_FALSE(cut);
    ASSERT_EQ(paths.Size(), 1'800u);
    EXPECT_TRUE(paths.m_Wholes.empty());
    EXPECT_EQ(paths.m_Records.size(), 3'600u);
    // What it holds is what the outlines made of the same shapes hold.
    std::vector<COutline> outlines;
    MakeDxfOutlinesToJoin(
        shapes, unit * 2.0, [](COLORREF) { return WORD{1}; }, outlines, &cut);
    ASSERT_EQ(outlines.size(), paths.Size());
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const CJoinPaths::Path& path = paths.m_Paths[i];
        ASSERT_EQ(outlines[i].m_PunchPoints.size(), path.count);
        EXPECT_EQ(outlines[i].m_Color, path.colour);
        for (std::size_t k = 0; k < path.count; ++k) {
            const CPunchPoint& a = outlines[i].m_PunchPoints[k];
            const CPunchPoint& b = paths.m_Records[path.at + k];
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.attribute == b.attribute) << i << ", " << k;
        }
    }
}

// Sewing an outline costs as its records do: the sewing of the joined outlines asks its
// stop by their records, not only every so many outlines, so a few long outlines are
// not sewn to their end once stopped.
TEST(DrawingJoinsStop, TheSewingAsksItsStopByTheRecordsSewn)
{
    double scale = 0.0;
    // Six chains of 300 lines, apart: six outlines of 301 records once joined.
    const std::vector<COutline> made = ChainPaths(6, 300, 3, scale);
    ASSERT_EQ(made.size(), 1'800u);
    std::atomic<bool> stop{false};
    std::vector<COutline> joined = made;
    std::map<std::string, CJoinStopAt::SLoop> loops;
    {
        const CJoinStopAt counting(&stop, 0, 500);
        const SConnectResult result = ConnectOutlines(joined, 20.0, 0.05, scale, ReverseForJoin, true,
                                                      kMaxDesignNeedlePoints, kMaxDesignOutlines, &stop);
        ASSERT_FALSE(result.stopped);
        loops = counting.Loops();
    }
    ASSERT_EQ(joined.size(), 6u);
    std::size_t records = 0;
    for (const COutline& o : joined)
        records += o.m_PunchPoints.size();
    EXPECT_EQ(records, 1'806u);
    // An ask at least every 500 records and one outline's more.
    EXPECT_GE(loops["outlines sewn"].asks, records / (500 + 301));
    // Stopped at the sewing's first ask, it ends there.
    stop = false;
    std::vector<COutline> stopped = made;
    const CJoinStopAt stopping(&stop, loops["outlines sewn"].first, 500);
    EXPECT_TRUE(ConnectOutlines(stopped, 20.0, 0.05, scale, ReverseForJoin, true, kMaxDesignNeedlePoints,
                                kMaxDesignOutlines, &stop)
                    .stopped);
    EXPECT_EQ(stopping.Asks(), loops["outlines sewn"].first);
}

TEST(DrawingJoinsStop, AJoinedCountOfOutlinesAsksItsStopOverTheirEnds)
{
    double scale = 0.0;
    const std::vector<COutline> outlines = ChainPaths(20, 50, 11, scale);
    ASSERT_EQ(outlines.size(), 1'000u);
    const CDesignCount plain = CountJoinedDesign(outlines, 20.0, 0.05, scale);
    std::atomic<bool> stop{false};
    std::size_t first = 0;
    {
        const CJoinStopAt counting(&stop, 0, 1);
        const CDesignCount heeding = CountJoinedDesign(outlines, 20.0, 0.05, scale,
                                                       {kMaxDesignOutlines, kMaxDesignNeedlePoints}, &stop);
        EXPECT_EQ(heeding.outlines, plain.outlines);
        EXPECT_EQ(heeding.needlePoints, plain.needlePoints);
        auto loops = counting.Loops();
        EXPECT_GE(loops["outlines' ends"].asks, 1'000u);
        first = loops["outlines' ends"].first;
    }
    const CJoinStopAt stopping(&stop, first, 1);
    EXPECT_TRUE(
        CountJoinedDesign(outlines, 20.0, 0.05, scale, {kMaxDesignOutlines, kMaxDesignNeedlePoints}, &stop)
            .stopped);
    EXPECT_EQ(stopping.Asks(), first);
}

// Chains that join beside circles (which the outlines' last ordering places among the
// joined paths), and lines that join nothing (whose outlines' ordering would give back
// the order the paths' last ordering left, and is not made again), sewn or only measured:
// besides the loops of a joined count (kJoinLoops), the fewest outlines' ends, the
// outlines' sewing or measuring and their last ordering each ask their stop.
TEST(DrawingJoinsStop, TheJoinOfAnOpenEndsAtItsStopAndSaysSo)
{
    const std::vector<const char*> ordering = {"outlines' sewing ends", "outlines placed", "outlines ordered",
                                               "outlines put in order"};
    struct Join
    {
        const char* what;
        int chains, links;
        bool circles;
        bool stitches;
        std::size_t most; // outlines joined
        std::vector<const char*> loops;
    };
    const auto with = [](std::vector<const char*> loops, const std::vector<const char*>& more) {
        loops.insert(loops.end(), more.begin(), more.end());
        return loops;
    };
    const Join joins[] = {
        {"chains and circles", 20, 50, true, true, 104,
         with({"joined outlines' ends", "outlines held", "outlines sewn"}, ordering)},
        {"chains and circles, measured", 20, 50, true, false, 104,
         with({"joined outlines' ends", "outlines measured"}, ordering)},
        // Lines that join nothing compare the outlines' ends with the paths' last
        // ordering, asking as they go, and are not ordered again.
        {"lines apart",
         1'000,
         1,
         false,
         true,
         1'000,
         {"ordered ends", "ordered ends compared", "outlines sewn"}},
        {"lines apart, measured",
         1'000,
         1,
         false,
         false,
         1'000,
         {"ordered ends", "ordered ends compared", "outlines measured"}},
    };
    for (const Join& j : joins) {
        SCOPED_TRACE(j.what);
        double scale = 0.0;
        std::vector<COutline> made = ChainPaths(j.chains, j.links, 13, scale);
        ASSERT_EQ(made.size(), 1'000u);
        for (int c = 0; j.circles && c < 5; ++c)
            made.push_back(JoinStopCircle({4'000 + 2'000 * c, -4'000}, 1));
        const auto connect = [&](std::vector<COutline>& outlines, const std::atomic<bool>* stop) {
            return ConnectOutlines(outlines, 20.0, 0.05, scale, ReverseForJoin, j.stitches,
                                   kMaxDesignNeedlePoints, kMaxDesignOutlines, stop);
        };
        // Unstopped, with a stop that never comes, the join is the plain one.
        std::vector<COutline> plain = made;
        const SConnectResult joined = connect(plain, nullptr);
        ASSERT_FALSE(joined.stopped);
        ASSERT_FALSE(joined.pastBudget);
        EXPECT_LE(plain.size(), j.most);
        // Ordered by distance already: ordering them again changes nothing.
        {
            std::vector<COutline> again = plain;
            ASSERT_TRUE(SortOutlinesByDistance(true, again, ReverseForJoin));
            ASSERT_EQ(again.size(), plain.size());
            for (std::size_t i = 0; i < again.size(); ++i)
                ASSERT_TRUE(again[i].m_PunchPoints == plain[i].m_PunchPoints) << i;
        }
        std::atomic<bool> stop{false};
        std::size_t asks = 0;
        std::map<std::string, CJoinStopAt::SLoop> loops;
        {
            std::vector<COutline> heeding = made;
            const CJoinStopAt counting(&stop, 0, 1);
            const SConnectResult result = connect(heeding, &stop);
            EXPECT_FALSE(result.stopped);
            ASSERT_EQ(heeding.size(), plain.size());
            for (std::size_t i = 0; i < heeding.size(); ++i) {
                ASSERT_TRUE(heeding[i].m_PunchPoints == plain[i].m_PunchPoints) << i;
                ASSERT_TRUE(heeding[i].m_NeedlePoints == plain[i].m_NeedlePoints) << i;
            }
            asks = counting.Asks();
            loops = counting.Loops();
        }
        ASSERT_GT(asks, 2'000u);
        for (const char* loop : j.loops)
            EXPECT_GE(loops[loop].asks, 1u) << loop << " never asked its stop";
        if (j.links == 1) {
            for (const char* loop : {"ordered ends", "ordered ends compared"})
                EXPECT_GE(loops[loop].asks, 1'000u) << loop;
        }
        // Stopped at its first ask, halfway, at its last and at the first ask of each
        // loop: it ends there and says so.
        std::vector<std::size_t> stops = {std::size_t{1}, asks / 2, asks};
        for (const auto& [name, loop] : loops) {
            if (loop.asks != 0)
                stops.push_back(loop.first);
        }
        for (const std::size_t at : stops) {
            stop = false;
            std::vector<COutline> stopped = made;
            const CJoinStopAt stopping(&stop, at, 1);
            const SConnectResult result = connect(stopped, &stop);
            EXPECT_TRUE(result.stopped) << "ask " << at;
            EXPECT_EQ(stopping.Asks(), at) << "ask " << at;
        }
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

// Lines apart, alone and after a design's circle held whole: the join told that nothing
// meets (as the open tells it when the fewest outlines are as many as the paths) leaves
// what the whole joins leave, in the same order and direction.
TEST(DrawingJoinsStop, PathsKnownApartLeaveWhatTheWholeJoinsLeave)
{
    CDXF drawing;
    ASSERT_GE(drawing.ReadBytes(ChainDrawing(1'000, 1, 5)), 0);
    double unit = 0.0125;
    CShapeList shapes;
    ASSERT_GE(drawing.ConvertToShapes(nullptr, nullptr, true, true, &unit, shapes), 0);
    const double scale = unit * 2.0;
    const auto colour = [](COLORREF) { return WORD{1}; };
    CLeastJoinedOutlines least;
    ASSERT_TRUE(least.AddDrawing(shapes, scale, colour).has_value());
    ASSERT_EQ(least.Count(), std::optional<std::size_t>(least.Outlines()));
    for (const bool held : {false, true}) {
        std::vector<COutline> joined[2];
        for (const bool apart : {false, true}) {
            CJoinPaths paths;
            std::vector<COutline> design;
            if (held)
                design.push_back(JoinStopCircle({4'000, 4'000}, 1));
            ASSERT_TRUE(paths.HoldWhole(std::move(design), nullptr));
            bool cut = false;
            MakeDxfPathsToJoin(shapes, scale, colour, paths, &cut);
            ASSERT_EQ(paths.Size(), held ? 1'001u : 1'000u);
            const SConnectResult result =
                ConnectOutlines(paths, joined[apart], 20.0, 0.05, scale, true, kMaxDesignNeedlePoints,
                                kMaxDesignOutlines, nullptr, apart);
            ASSERT_FALSE(result.stopped);
            ASSERT_FALSE(result.pastBudget);
        }
        ASSERT_EQ(joined[0].size(), joined[1].size()) << held;
        for (std::size_t i = 0; i < joined[0].size(); ++i) {
            ASSERT_TRUE(joined[0][i].m_PunchPoints == joined[1][i].m_PunchPoints) << held << " " << i;
            ASSERT_TRUE(joined[0][i].m_NeedlePoints == joined[1][i].m_NeedlePoints) << held << " " << i;
        }
    }
}
