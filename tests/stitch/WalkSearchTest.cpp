/*
 * Checks RunPointsEqual, which spaces needle points evenly along a polyline, in three ways:
 * against a slow reference search written here, against a fixed table of worked results, and by
 * testing its skipping rule, EqualDivisionSkipsTrial, on its own. Shape builders turn random
 * centres, radii and headings into point lists. SameAsPlain sends a list through both searches by
 * way of Run, which turns a result or a thrown CWalkOutOfModelRange into an Outcome that can be
 * compared. The arc, hole and ellipse builders return an empty list when a shape cannot be split,
 * and lists under three points are skipped. Each random test seeds its own generator.
 */
#include "StitchTestSupport.h"

#include "model/Curves.h"
#include "model/PlaneGeometry.h"
#include "stitch/CircleStitch.h"
#include "stitch/RunningStitch.h"
#include "stitch/StitchSink.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace stitchtest;

// Equal division searches the pitches a unit apart below the nominal one for the walk that
// makes as many needle points as the nominal pitch's and ends nearest the end. It skips the
// pitches whose walks must make more (told from the polyline's geometry) and replays the
// chosen walk instead of walking it again. Its stitches must be those of the plain search,
// which walks every trial pitch and then the chosen one: compared here on the polylines
// curves give (arcs, round holes of two arcs, ellipses, smooth curves) at many pitches and
// sizes, on rough polylines the bound does not hold for, and near the model range's edge,
// where a trial's walk may leave it and end the generation.

namespace {

// The plain search: every trial pitch walked, then the chosen one again.
void PlainRunPointsEqual(const std::vector<CPoint>& pts, WORD colour, double pitch, CNeedlePointArray& out,
                         double* usedPitch)
{
    // This walk only tallies: with no limit and no wanted count it runs the whole polyline. Its
    // count is the one each trial has to match, and its return value is what is left between the
    // last needle point and the end.
    CStitchSink first = CStitchSink::Counting(CStitchSink::kNoLimit, CStitchSink::kNoCount);
    const double r0 = WalkPolylineInto(pts, pitch, first);
    const std::size_t c0 = first.Count();
    if (c0 == 0) {
        // No needle point fitted before the end, so there is nothing to divide: the two ends make
        // one stitch and the pitch reported is the distance between them. Only here is the start
        // point put out explicitly. Otherwise the first needle point lies about a pitch along, as
        // in the first table case, which starts at (1295, -448) and has its first needle point at
        // (1283, -401).
        out.push_back(MakeNeedlePoint(pts.front(), colour));
        out.push_back(MakeNeedlePoint(pts.back(), colour));
        *usedPitch = CalcDistance(pts.front(), pts.back());
        return;
    }
    // Parallel lists: entry i of R is how far the walk at pitch Q[i] misses the end. The nominal
    // pitch goes in first, so there is always an entry to choose.
    std::vector<double> R{r0};
    std::vector<double> Q{pitch};
    double t = pitch;
    // The first trial is the nominal pitch again, so that pitch can be listed twice: once with its
    // raw remainder and once folded. At pitch 40 with 30 left over, the entries are 30 and then
    // 10, both for pitch 40.
    for (int trialNo = 0; trialNo < 50; ++trialNo) {
        CStitchSink trial = CStitchSink::Counting(pitch, c0);
        const double r = WalkPolylineInto(pts, t, trial);
        // A trial that gave up has an unfinished count, so the count alone cannot be relied on. A
        // trial with a different number of needle points is no candidate, however near the end it
        // stops.
        if (!trial.GaveUp() && trial.Count() == c0) {
            // A remainder over half the pitch gets a needle point of its own at the end, so the
            // miss is how much shorter than the pitch that last stitch is. At pitch 49 with about
            // 46 left the miss is about 3. A smaller remainder is itself the miss.
            R.push_back(r > t * 0.5 ? t - r : r);
            Q.push_back(t);
        }
        // Pitches stay whole units below the nominal one, so a fraction is kept: 63.7 is followed
        // by 62.7. From 48.0 the trials run down to 4.0, which is 45 of them; from 80.0 the limit
        // of 50 ends them at 31.0; from 4.0 there is only the nominal one.
        t -= 1.0;
        if (t < 4.0)
            break;
    }
    double best = 1000000.0;
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < R.size(); ++i) {
        // The comparison is strict, so between equal misses the earlier entry wins, which is the
        // larger pitch. The search under test has to settle ties the same way, or the pitch used
        // would differ.
        if (std::fabs(R[i]) < best) {
            best = std::fabs(R[i]);
            chosen = i;
        }
    }
    // Needle points are stored only now. The walks before this one use counting sinks, so a walk
    // that throws during the trials leaves the output as it was.
    CStitchSink sink(out, colour);
    // The same half pitch rule as in the trials decides whether the end gets its own needle point.
    // With 6 left at pitch 30, as in the wave of the table, the walk's last needle point stands
    // and the end is not added.
    if (WalkPolylineInto(pts, Q[chosen], sink) > Q[chosen] * 0.5)
        out.push_back(MakeNeedlePoint(pts.back(), colour));
    *usedPitch = Q[chosen];
}

// What one search gave, in a form that compares whole. When the walk left the model range the
// other two fields keep their defaults, so two searches that both ended that way count as equal.
struct Outcome
{
    bool outOfRange = false;
    std::vector<CPoint> needles;
    // The pitch is kept as its bit pattern, so that even a difference in the last bit, such as
    // from subtracting units in another order, shows as a difference.
    std::uint64_t usedBits = 0;
};

// Runs one search on a fresh output array and catches the one exception that is an expected
// result. Any other exception passes through and fails the test.
Outcome Run(const std::function<void(CNeedlePointArray&, double*)>& divide)
{
    Outcome o;
    CNeedlePointArray out;
    // Neither search reports a negative pitch, so one that returns without setting the value
    // differs from one that sets it.
    double used = -1.0;
    try {
        divide(out, &used);
    } catch (const CWalkOutOfModelRange&) {
        // Needle points stored before the throw are dropped: the searches must agree that the
        // generation ended, not on how far they had got.
        o.outOfRange = true;
        return o;
    }
    o.needles = Positions(out);
    o.usedBits = std::bit_cast<std::uint64_t>(used);
    return o;
}

// Compares the search with the plain one on the polyline at the pitch; false on a difference.
bool SameAsPlain(const std::vector<CPoint>& pts, double pitch, const std::string& what)
{
    // This also covers the empty lists of shapes that could not be split, and it keeps the plain
    // search from taking the front of an empty list. Such a case passes without comparing
    // anything.
    if (pts.size() < 3)
        return true;
    const Outcome searched = Run(
        [&](CNeedlePointArray& out, double* used) { RunPointsEqual(kWalkNormal, pts, 5, pitch, out, used); });
    const Outcome plain =
        Run([&](CNeedlePointArray& out, double* used) { PlainRunPointsEqual(pts, 5, pitch, out, used); });
    // Each part is checked separately so that a failure names which one differs. These checks do
    // not stop the test; the returned value is what lets the calling loops count failures.
    EXPECT_EQ(searched.outOfRange, plain.outOfRange) << what;
    EXPECT_EQ(searched.usedBits, plain.usedBits) << what;
    EXPECT_EQ(searched.needles, plain.needles) << what;
    return searched.outOfRange == plain.outOfRange && searched.usedBits == plain.usedBits &&
           searched.needles == plain.needles;
}

CPoint OnCircle(CPoint c, double radius, double angle)
{
    // Rounds to the nearest unit, since the model's points are whole numbers. A point can
    // therefore lie slightly off the circle, which matters most at the small radii.
    return {c.x + static_cast<int>(std::lround(radius * std::cos(angle))),
            c.y + static_cast<int>(std::lround(radius * std::sin(angle)))};
}

// The arc's points at half the pitch, as a path's arc is split before its walk; empty when
// its chords already leave the model range.
std::vector<CPoint> ArcPoints(CPoint c, double radius, double from, double sweep, double pitch)
{
    std::vector<CPoint> pts;
    try {
        // The arc is given by its start, its middle at half the sweep, and its end, so a negative
        // sweep runs the other way round through the same code.
        SplitArcAtChord(OnCircle(c, radius, from), OnCircle(c, radius, from + sweep * 0.5),
                        OnCircle(c, radius, from + sweep), pitch * 0.5, pts);
    } catch (const CWalkOutOfModelRange&) {
        // The split may have added points before it threw, and a partial arc must not be taken for
        // a whole one.
        pts.clear();
    }
    return pts;
}

// A round hole of two half circles (a closed polyline of two bulges), or a lens when the
// halves bulge less.
std::vector<CPoint> HolePoints(CPoint c, double radius, double angle, double bulge, double pitch)
{
    const CPoint s = OnCircle(c, radius, angle), e = OnCircle(c, radius, angle + kPi);
    // The distance of each half's middle point from the centre. A bulge of 1.0 puts it on the
    // circle and gives a round hole; 0.5 at radius 200 puts it 100 from the centre and gives a
    // lens with corners at the two ends.
    const double sag = radius * bulge;
    const CPoint m1(static_cast<int>(std::lround(c.x + sag * std::cos(angle + kHalfPi))),
                    static_cast<int>(std::lround(c.y + sag * std::sin(angle + kHalfPi))));
    const CPoint m2(static_cast<int>(std::lround(c.x - sag * std::cos(angle + kHalfPi))),
                    static_cast<int>(std::lround(c.y - sag * std::sin(angle + kHalfPi))));
    std::vector<CPoint> pts;
    try {
        SplitArcAtChord(s, m1, e, pitch * 0.5, pts);
        // The second half starts where the first ended and returns to the start on the opposite
        // side, which closes the polyline. Both splits add to the same list, so their order is the
        // walking order.
        SplitArcAtChord(e, m2, s, pitch * 0.5, pts);
    } catch (const CWalkOutOfModelRange&) {
        pts.clear();
    }
    return pts;
}

std::vector<CPoint> EllipsePoints(CPoint c, double a, double b, double angle, int startPoint, bool reverse,
                                  double pitch)
{
    // Each axis end is worked out around the origin, turned by the angle, then moved to the centre
    // and rounded.
    const double ca = std::cos(angle), sa = std::sin(angle);
    const auto at = [&](double x, double y) {
        return CPunchPoint(c.x + static_cast<int>(std::lround(x * ca - y * sa)),
                           c.y + static_cast<int>(std::lround(x * sa + y * ca)), PP_ELLIPSE);
    };
    // The centre comes first and the four axis ends follow in turn, so startPoint must be 1 to 4;
    // 0 would pick the centre, which is not on the outline.
    const CPunchPointArray W{CPunchPoint(c.x, c.y, PP_ELLIPSE), at(a, 0), at(0, b), at(-a, 0), at(0, -b)};
    const CPoint start = W[static_cast<std::size_t>(startPoint)];
    std::vector<CPoint> pts;
    if (!SplitEllipseOutline(W, start.x, start.y, pitch * 0.5, pts))
        return {};
    // Walking the other way moves the remainder to the other side of the start, so it is a
    // different case for the search, not a repeat.
    if (reverse)
        ReversePointArray(pts);
    return pts;
}

std::vector<CPoint> CurvePoints(Random& r, double pitch)
{
    // The heading carries over from step to step and changes by at most the turn drawn for the
    // whole curve. One curve may thus be nearly straight and another wind strongly, through three
    // to eight points in all.
    std::vector<CPoint> through{{r.Between(-9000, 9000), r.Between(-9000, 9000)}};
    double heading = r.Between(0, 359) * kPi / 180.0;
    const int turn = r.Between(2, 60);
    for (int i = r.Between(2, 7); i > 0; --i) {
        heading += r.Between(-turn, turn) * kPi / 180.0;
        const double step = r.Between(300, 4000);
        through.push_back({through.back().x + static_cast<int>(std::lround(std::cos(heading) * step)),
                           through.back().y + static_cast<int>(std::lround(std::sin(heading) * step))});
    }
    const CPunchPointArray curve = Curve(through);
    const std::vector<CPoint> list(curve.begin(), curve.end());
    std::vector<CPoint> pts;
    SplitCurveIntoPoints(list, pitch * 0.5, &pts);
    return pts;
}

// A polyline that turns hard and often: no trial can be told from its geometry.
std::vector<CPoint> RoughPoints(Random& r)
{
    // The steps of 1 to 900 units take no account of the pitch, so one stitch may span many
    // segments or one segment hold many stitches. The other builders split at half the pitch.
    std::vector<CPoint> pts{{r.Between(-5000, 5000), r.Between(-5000, 5000)}};
    double heading = 0.0;
    for (int i = r.Between(3, 60); i > 0; --i) {
        heading += r.Between(-170, 170) * kPi / 180.0;
        const double step = r.Between(1, 900);
        pts.push_back({pts.back().x + static_cast<int>(std::lround(std::cos(heading) * step)),
                       pts.back().y + static_cast<int>(std::lround(std::sin(heading) * step))});
    }
    return pts;
}

double RandomPitch(Random& r)
{
    // Mixes whole and fractional pitches and covers the limits of the search: 4.0 leaves no
    // smaller trial, 5.5 leaves only 4.5, and from 80.0 up the full 50 trials are reached.
    static const double pitches[] = {4.0,  5.5,   8.0,   9.7,   12.0,  20.0,  33.3, 48.0,
                                     80.0, 120.0, 160.0, 161.5, 200.0, 320.0, 480.0};
    return pitches[r.Between(0, static_cast<int>(std::size(pitches)) - 1)];
}

// A handful of small curves' point lists whose equal division is worked again from the
// walking rules, with the C library's hypot as the program's distance, by
// equal_division_expected.py, which checks this table (or prints it with --print). Each
// case: its name, the pitch, the pitch used, the point list and the needle points.
struct EqualDivisionCase
{
    const char* name;
    double pitch;
    // Either the nominal pitch or a whole number of units less: 50.0 gives 49.0 and 100.0 gives
    // 97.0, while 63.7 is kept.
    double used;
    std::vector<CPoint> points;
    std::vector<CPoint> needles;
};

// BEGIN equal division table (equal_division_expected.py)
const EqualDivisionCase kEqualDivisionCases[] = {
    {"arc of 120 degrees",
     50.0,
     49.0,
     {{1295, -448}, {1290, -424}, {1283, -401}, {1274, -379}, {1264, -357}, {1251, -336}, {1237, -317},
      {1222, -298}, {1205, -281}, {1187, -265}, {1167, -251}, {1146, -238}, {1125, -227}, {1103, -218},
      {1080, -211}, {1056, -205}, {1032, -202}, {1008, -200}, {984, -200},  {960, -203},  {936, -207},
      {913, -213},  {890, -221},  {868, -231},  {847, -242},  {826, -255},  {807, -270}},
     {{1283, -401},
      {1263, -357},
      {1237, -316},
      {1204, -280},
      {1166, -250},
      {1124, -226},
      {1078, -210},
      {1030, -202},
      {982, -200},
      {934, -207},
      {888, -222},
      {844, -243},
      {807, -270}}},
    {"arc of 120 degrees, a pitch between units",
     63.7,
     63.7,
     {{1295, -448}, {1289, -419}, {1279, -390}, {1267, -363}, {1252, -337}, {1235, -313},
      {1215, -291}, {1193, -270}, {1169, -252}, {1143, -237}, {1117, -224}, {1088, -213},
      {1059, -206}, {1030, -201}, {1000, -200}, {970, -201},  {941, -206},  {912, -213},
      {883, -224},  {857, -237},  {831, -252},  {807, -270}},
     {{1277, -387},
      {1247, -331},
      {1206, -283},
      {1156, -244},
      {1099, -217},
      {1038, -202},
      {975, -201},
      {913, -213},
      {855, -238},
      {807, -270}}},
    {"arc of 270 degrees turning back",
     40.0,
     40.0,
     {{-2150, 645}, {-2156, 664}, {-2159, 684}, {-2160, 704}, {-2158, 723}, {-2154, 743}, {-2148, 762},
      {-2139, 779}, {-2128, 796}, {-2115, 811}, {-2101, 824}, {-2084, 836}, {-2067, 845}, {-2048, 852},
      {-2029, 857}, {-2010, 860}, {-1990, 860}, {-1970, 857}, {-1951, 852}, {-1932, 845}, {-1915, 836},
      {-1899, 824}, {-1884, 811}, {-1872, 795}, {-1861, 779}, {-1852, 761}, {-1846, 742}, {-1842, 723},
      {-1840, 703}, {-1841, 683}, {-1844, 664}, {-1850, 645}, {-1858, 626}, {-1868, 609}, {-1880, 594},
      {-1894, 580}, {-1910, 568}, {-1927, 558}, {-1945, 550}},
     {{-2159, 683},
      {-2158, 722},
      {-2149, 760},
      {-2129, 794},
      {-2102, 823},
      {-2068, 844},
      {-2031, 857},
      {-1992, 860},
      {-1953, 852},
      {-1916, 837},
      {-1885, 812},
      {-1861, 780},
      {-1846, 743},
      {-1840, 704},
      {-1844, 665},
      {-1857, 628},
      {-1879, 595},
      {-1909, 569},
      {-1944, 551}}},
    {"round hole",
     40.0,
     40.0,
     {{200, 0},     {199, 20},   {196, 40},    {191, 59},    {184, 78},    {176, 96},    {165, 113},
      {153, 129},   {140, 143},  {125, 156},   {109, 168},   {91, 178},    {73, 186},    {54, 193},
      {35, 197},    {15, 199},   {-5, 200},    {-25, 198},   {-45, 195},   {-64, 190},   {-82, 182},
      {-100, 173},  {-117, 162}, {-132, 150},  {-147, 136},  {-159, 121},  {-171, 104},  {-180, 87},
      {-188, 68},   {-194, 49},  {-198, 30},   {-200, 10},   {-200, -10},  {-198, -30},  {-194, -49},
      {-188, -68},  {-180, -87}, {-171, -104}, {-159, -121}, {-147, -136}, {-132, -150}, {-117, -162},
      {-100, -173}, {-82, -182}, {-64, -190},  {-45, -195},  {-25, -198},  {-5, -200},   {15, -199},
      {35, -197},   {54, -193},  {73, -186},   {91, -178},   {109, -168},  {125, -156},  {140, -143},
      {153, -129},  {165, -113}, {176, -96},   {184, -78},   {191, -59},   {196, -40},   {199, -20},
      {200, 0}},
     {{196, 39},   {185, 77},   {166, 112},  {140, 142},  {110, 168},   {74, 185},    {36, 197},
      {-3, 200},   {-42, 195},  {-80, 183},  {-115, 164}, {-145, 138},  {-169, 106},  {-187, 71},
      {-197, 33},  {-200, -6},  {-195, -45}, {-182, -82}, {-162, -116}, {-136, -146}, {-104, -170},
      {-69, -188}, {-31, -197}, {8, -199},   {47, -194},  {84, -181},   {118, -161},  {148, -135},
      {171, -103}, {188, -67},  {198, -29},  {200, 0}}},
    {"round hole, few stitches",
     100.0,
     97.0,
     {{200, 0},    {194, 48},   {177, 93},    {150, 133},   {114, 165},  {71, 187},   {24, 199},
      {-24, 199},  {-71, 187},  {-114, 165},  {-150, 133},  {-177, 93},  {-194, 48},  {-200, 0},
      {-194, -48}, {-177, -93}, {-150, -133}, {-114, -165}, {-71, -187}, {-24, -199}, {24, -199},
      {71, -187},  {114, -165}, {150, -133},  {177, -93},   {194, -48},  {200, 0}},
     {{176, 93},
      {112, 165},
      {22, 199},
      {-74, 186},
      {-152, 129},
      {-195, 43},
      {-192, -53},
      {-145, -137},
      {-64, -189},
      {32, -197},
      {121, -159},
      {181, -83},
      {200, 0}}},
    {"tilted ellipse",
     45.0,
     45.0,
     {{577, 460}, {571, 469}, {563, 478}, {555, 485}, {545, 492}, {534, 497}, {521, 502}, {508, 506},
      {494, 509}, {479, 511}, {463, 512}, {446, 511}, {428, 510}, {410, 508}, {392, 505}, {372, 501},
      {353, 496}, {333, 490}, {314, 483}, {294, 475}, {274, 466}, {254, 457}, {234, 447}, {215, 436},
      {196, 424}, {178, 412}, {160, 399}, {143, 386}, {127, 373}, {111, 359}, {97, 345},  {83, 330},
      {71, 316},  {59, 301},  {49, 287},  {40, 272},  {32, 258},  {25, 244},  {20, 230},  {16, 216},
      {13, 203},  {12, 190},  {12, 178},  {13, 166},  {16, 155},  {20, 145},  {26, 135},  {33, 127},
      {41, 119},  {50, 111},  {61, 105},  {72, 100},  {85, 96},   {99, 92},   {114, 90},  {129, 89},
      {146, 88},  {163, 89},  {181, 91},  {199, 93},  {218, 97},  {237, 102}, {257, 107}, {277, 114},
      {296, 121}, {316, 129}, {336, 138}, {356, 148}, {375, 159}, {394, 170}, {413, 182}, {431, 194},
      {448, 207}, {465, 220}, {481, 234}, {496, 248}, {510, 262}, {523, 277}, {535, 291}, {546, 306},
      {556, 321}, {565, 335}, {572, 349}, {578, 364}, {583, 377}, {586, 391}, {588, 404}, {588, 416},
      {588, 428}, {586, 439}, {582, 450}, {577, 460}},
     {{546, 492}, {504, 507}, {460, 512}, {416, 509}, {372, 501}, {329, 488}, {287, 472},
      {247, 453}, {208, 431}, {170, 407}, {135, 379}, {102, 350}, {72, 317},  {45, 281},
      {24, 242},  {13, 199},  {16, 155},  {41, 118},  {80, 97},   {124, 89},  {168, 89},
      {212, 96},  {255, 107}, {297, 121}, {338, 139}, {377, 160}, {414, 183}, {450, 208},
      {484, 237}, {515, 268}, {543, 302}, {567, 339}, {584, 380}, {588, 424}, {577, 460}}},
    {"wave",
     30.0,
     30.0,
     {{-600, 0},   {-585, 12},  {-570, 23},  {-555, 35},  {-540, 46},  {-525, 57},  {-510, 68},  {-495, 78},
      {-480, 88},  {-465, 97},  {-450, 106}, {-435, 114}, {-420, 121}, {-405, 128}, {-390, 134}, {-375, 139},
      {-360, 143}, {-345, 146}, {-330, 148}, {-315, 150}, {-300, 150}, {-285, 150}, {-270, 148}, {-255, 146},
      {-240, 143}, {-225, 139}, {-210, 134}, {-195, 128}, {-180, 121}, {-165, 114}, {-150, 106}, {-135, 97},
      {-120, 88},  {-105, 78},  {-90, 68},   {-75, 57},   {-60, 46},   {-45, 35},   {-30, 23},   {-15, 12},
      {0, 0},      {15, -12},   {30, -23},   {45, -35},   {60, -46},   {75, -57},   {90, -68},   {105, -78},
      {120, -88},  {135, -97},  {150, -106}, {165, -114}, {180, -121}, {195, -128}, {210, -134}, {225, -139},
      {240, -143}, {255, -146}, {270, -148}, {285, -150}, {300, -150}, {315, -150}, {330, -148}, {345, -146},
      {360, -143}, {375, -139}, {390, -134}, {405, -128}, {420, -121}, {435, -114}, {450, -106}, {465, -97},
      {480, -88},  {495, -78},  {510, -68},  {525, -57},  {540, -46},  {555, -35},  {570, -23},  {585, -12},
      {600, 0}},
     {{-576, 18},  {-553, 37},  {-529, 54},  {-505, 71},  {-481, 88},  {-456, 103}, {-429, 116}, {-402, 129},
      {-374, 139}, {-345, 146}, {-316, 150}, {-286, 150}, {-257, 146}, {-228, 140}, {-200, 130}, {-173, 118},
      {-147, 104}, {-122, 89},  {-97, 73},   {-73, 55},   {-49, 38},   {-25, 20},   {-2, 1},     {22, -17},
      {45, -35},   {69, -53},   {93, -70},   {118, -86},  {143, -102}, {169, -116}, {196, -128}, {223, -138},
      {251, -145}, {280, -149}, {309, -150}, {338, -147}, {367, -141}, {395, -132}, {422, -120}, {449, -107},
      {474, -91},  {499, -75},  {523, -58},  {547, -40},  {571, -22},  {595, -4}}},
};
// END equal division table

} // namespace

TEST(EqualDivisionSearch, SmallCurvesAsTheRulesWorkThem)
{
    for (const EqualDivisionCase& c : kEqualDivisionCases) {
        CNeedlePointArray out;
        double used = 0.0;
        RunPointsEqual(kWalkNormal, c.points, 3, c.pitch, out, &used);
        // Exact equality is meant. The value is the nominal pitch less whole units, so the table
        // can state it without a tolerance.
        EXPECT_EQ(used, c.used) << c.name;
        EXPECT_EQ(Positions(out), c.needles) << c.name;
        // The end point is added apart from the walk, so the colour is checked on each needle
        // point and not just on the first.
        for (const CNeedlePoint& n : out)
            EXPECT_EQ(n.m_Color, 3) << c.name;
    }
}

TEST(EqualDivisionSearch, ArcsAsThePlainSearch)
{
    // A fixed seed repeats the same sequence of draws, so the number in a failure's message finds
    // the case again. Adding or removing a draw in the loop changes the cases that follow.
    Random r(8201);
    int failures = 0;
    // Stops after a few differing cases, since one fault would otherwise fill the log with
    // hundreds of long point lists.
    for (int i = 0; i < 500 && failures < 3; ++i) {
        const double pitch = RandomPitch(r);
        // About a quarter of the arcs are small, where rounding to whole units is large against
        // the radius and the polyline is least like a true arc.
        const double radius = r.Between(0, 3) == 0 ? r.Between(3, 200) : r.Between(200, 9000);
        const double from = r.Between(0, 359) * kPi / 180.0;
        const double sweep = r.Between(5, 355) * kPi / 180.0 * (r.Between(0, 1) ? 1 : -1);
        const CPoint c(r.Between(-8000, 8000), r.Between(-8000, 8000));
        const auto pts = ArcPoints(c, radius, from, sweep, pitch);
        failures += !SameAsPlain(pts, pitch, "arc " + std::to_string(i));
    }
}

TEST(EqualDivisionSearch, RoundHolesAndLensesAsThePlainSearch)
{
    Random r(8202);
    int failures = 0;
    for (int i = 0; i < 300 && failures < 3; ++i) {
        const double pitch = RandomPitch(r);
        const double radius = r.Between(0, 3) == 0 ? r.Between(4, 200) : r.Between(200, 6000);
        // Full bulge is listed three times so that most holes are round; the other two entries
        // give lenses, whose two corners break the even curvature.
        static const double bulges[] = {1.0, 1.0, 1.0, 0.5, 0.2};
        const double bulge = bulges[r.Between(0, 4)];
        const CPoint c(r.Between(-8000, 8000), r.Between(-8000, 8000));
        const auto pts = HolePoints(c, radius, r.Between(0, 359) * kPi / 180.0, bulge, pitch);
        failures += !SameAsPlain(pts, pitch, "hole " + std::to_string(i));
    }
}

TEST(EqualDivisionSearch, EllipsesAsThePlainSearch)
{
    Random r(8203);
    int failures = 0;
    for (int i = 0; i < 300 && failures < 3; ++i) {
        const double pitch = RandomPitch(r);
        // About one ellipse in five gets a short second axis, which makes its ends turn sharply
        // when the first axis is long.
        const double a = r.Between(20, 7000),
                     b = r.Between(0, 4) == 0 ? r.Between(20, 200) : r.Between(200, 7000);
        const CPoint c(r.Between(-8000, 8000), r.Between(-8000, 8000));
        const auto pts = EllipsePoints(c, a, b, r.Between(0, 359) * kPi / 180.0, r.Between(1, 4),
                                       r.Between(0, 1) == 1, pitch);
        failures += !SameAsPlain(pts, pitch, "ellipse " + std::to_string(i));
    }
}

TEST(EqualDivisionSearch, CurvesAndRoughPolylinesAsThePlainSearch)
{
    Random r(8204);
    int failures = 0;
    for (int i = 0; i < 200 && failures < 3; ++i) {
        const double pitch = RandomPitch(r);
        // The curve and the rough polyline share one pitch and one generator, so the order of
        // these two lines is part of what the seed fixes.
        failures += !SameAsPlain(CurvePoints(r, pitch), pitch, "curve " + std::to_string(i));
        failures += !SameAsPlain(RoughPoints(r), pitch, "rough " + std::to_string(i));
    }
}

// The bound that skips trials claims only what the walks do: wherever it tells that a walk
// makes more than some count, the walk makes more. Held at the count each walk makes (the
// tightest claim it could make wrongly) on arcs, round holes, ellipses and curves, at the
// first trial pitches, where its claims are closest, and further down.
TEST(EqualDivisionSearch, SkippedTrialsMakeMoreNeedlePoints)
{
    Random r(8206);
    int claims = 0, walks = 0;
    const auto check = [&](const std::vector<CPoint>& pts, double pitch, const std::string& what) {
        if (pts.size() < 3)
            return;
        // Takes 1 to 6 units below the nominal pitch one by one, then every eighth: 14, 22, 30, 38
        // and 46. At pitch 20.0 that is 19 down to 14 and then 6; at pitch 4.0 there is nothing to
        // try.
        for (int k = 1; k < 50 && pitch - k >= 4.0; k += k < 6 ? 1 : 8) {
            const double t = pitch - k;
            // No limit and no wanted count, so the walk cannot stop early and its count is the
            // true one the claim is measured against.
            CStitchSink walk = CStitchSink::Counting(CStitchSink::kNoLimit, CStitchSink::kNoCount);
            try {
                WalkPolylineInto(pts, t, walk);
            } catch (const CWalkOutOfModelRange&) {
                // A walk that left the model range has no final count, so there is nothing to hold
                // the claim to.
                continue;
            }
            const std::size_t made = walk.Count();
            ++walks;
            // The walk made exactly this many, so a claim that it makes more is false. If this
            // failed, the search could skip a pitch that the plain search would choose.
            EXPECT_FALSE(EqualDivisionSkipsTrial(pts, pitch, t, made)) << what << " at " << t;
            // Asked with one less, the claim would be true, so each yes shows the bound is as
            // tight as it can be. The test for zero comes first because the count is unsigned and
            // 0 - 1 would wrap to a huge number.
            claims += made > 0 && EqualDivisionSkipsTrial(pts, pitch, t, made - 1) ? 1 : 0;
        }
    };
    for (int i = 0; i < 60; ++i) {
        const double pitch = RandomPitch(r);
        const CPoint c(r.Between(-8000, 8000), r.Between(-8000, 8000));
        const double radius = r.Between(0, 3) == 0 ? r.Between(10, 200) : r.Between(200, 9000);
        check(ArcPoints(c, radius, r.Between(0, 359) * kPi / 180.0, r.Between(5, 355) * kPi / 180.0, pitch),
              pitch, "arc " + std::to_string(i));
        check(HolePoints(c, radius, r.Between(0, 359) * kPi / 180.0, 1.0, pitch), pitch,
              "hole " + std::to_string(i));
        check(EllipsePoints(c, radius, r.Between(20, 7000), r.Between(0, 359) * kPi / 180.0, r.Between(1, 4),
                            r.Between(0, 1) == 1, pitch),
              pitch, "ellipse " + std::to_string(i));
        check(CurvePoints(r, pitch), pitch, "curve " + std::to_string(i));
    }
    // The bound is not idle: it tells many walks' counts to within one.
    EXPECT_GT(walks, 1000);
    // Without this the test would also pass for a rule that never skips anything, which makes no
    // false claim but saves no work.
    EXPECT_GT(claims, walks / 10);
}

// Curves that run up to and past the model range's edge: a trial whose walk leaves it
// ends the generation in both searches alike.
TEST(EqualDivisionSearch, NearTheModelRangesEdgeAsThePlainSearch)
{
    Random r(8205);
    int failures = 0;
    int leftRange = 0;
    for (int i = 0; i < 300 && failures < 3; ++i) {
        const double pitch = RandomPitch(r);
        const double radius = r.Between(100, 4000);
        // The circle's far side reaches the edge, within a few units either side.
        const int edge = 32767 - static_cast<int>(radius) + r.Between(-40, 40);
        // Places the shape at the positive x edge or the negative y edge. With radius 1000 and an
        // offset of 10 the centre is at 31777, so the far side comes to 32777, ten units past
        // 32767.
        const CPoint c =
            r.Between(0, 1) ? CPoint(edge, r.Between(-5000, 5000)) : CPoint(r.Between(-5000, 5000), -edge);
        std::vector<CPoint> pts;
        switch (r.Between(0, 2)) {
        case 0:
            // A sweep of at least 200 degrees covers more than half the circle, but from a random
            // start it can still miss the side at the edge, so some arcs stay inside.
            pts = ArcPoints(c, radius, r.Between(0, 359) * kPi / 180.0, r.Between(200, 350) * kPi / 180.0,
                            pitch);
            break;
        case 1:
            pts = HolePoints(c, radius, r.Between(0, 359) * kPi / 180.0, 1.0, pitch);
            break;
        default:
            // At angle 0 the long axis lies along x, so the ellipse reaches the x edge as the
            // circle would. At the y edge only 0.6 of the radius points that way.
            pts = EllipsePoints(c, radius, radius * 0.6, 0.0, 1, false, pitch);
            break;
        }
        if (!SameAsPlain(pts, pitch, "edge " + std::to_string(i)))
            ++failures;
        // SameAsPlain tells only whether the searches agree, not whether they left the range, so
        // the search is run once more to count that.
        bool out = false;
        try {
            CNeedlePointArray needles;
            double used = 0.0;
            // A shape whose split already left the range arrives here empty and is not counted;
            // only walks that leave it are.
            if (pts.size() >= 3)
                RunPointsEqual(kWalkNormal, pts, 5, pitch, needles, &used);
        } catch (const CWalkOutOfModelRange&) {
            out = true;
        }
        leftRange += out ? 1 : 0;
    }
    // Both sides of the edge were met.
    EXPECT_GT(leftRange, 10);
    // If nearly every case fell on one side of the edge, the comparison above would agree without
    // having tried the other outcome.
    EXPECT_LT(leftRange, 290);
}
