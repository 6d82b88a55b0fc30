#include "model/PlaneGeometry.h"
#include "stitch/GenerateNeedlePoints.h"
#include "stitch/TackStitches.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace stitchtest;

namespace {

std::vector<CPoint> RandomPoints(Random& rnd, int n, int spread)
{
    std::vector<CPoint> pts;
    for (int i = 0; i < n; ++i)
        pts.emplace_back(rnd.Between(-spread, spread), rnd.Between(-spread, spread));
    return pts;
}

// A well-formed outline of a random kind, then, now and then, damaged the way a bad
// file or a half-edited outline can be: a record's attribute changed, a record
// repeated or dropped.
CPunchPointArray RandomRecords(Random& rnd)
{
    const int spread = rnd.Between(0, 4) == 0 ? rnd.Between(0, 3) : 3000;
    CPunchPointArray a;
    switch (rnd.Between(0, 6)) {
    case 0:
        a = Polyline(RandomPoints(rnd, rnd.Between(1, 12), spread));
        break;
    case 1:
        a = Polygon(RandomPoints(rnd, rnd.Between(2, 12), spread));
        break;
    case 2: {
        const std::vector<CPoint> p = RandomPoints(rnd, 3, spread);
        a = Arc(p[0], p[1], p[2]);
        break;
    }
    case 3: {
        const std::vector<CPoint> p = RandomPoints(rnd, 2, spread);
        a = CentreCircle(p[0], p[1]);
        break;
    }
    case 4:
        a = Ellipse(RandomPoints(rnd, 1, spread)[0], rnd.Between(0, spread), rnd.Between(0, spread));
        break;
    case 5:
        a = Curve(RandomPoints(rnd, rnd.Between(2, 8), spread));
        break;
    default: {
        const std::vector<CPoint> p = RandomPoints(rnd, 3, spread);
        a = {Punch(p[0].x, p[0].y, PP_START), Punch(p[1].x, p[1].y, PP_CIRCLE_3POINT),
             Punch(p[2].x, p[2].y, PP_CIRCLE_3POINT)};
        break;
    }
    }
    for (int damage = rnd.Between(-3, 2); damage > 0 && !a.empty(); --damage) {
        const std::size_t i = static_cast<std::size_t>(rnd.Between(0, static_cast<int>(a.size()) - 1));
        switch (rnd.Between(0, 2)) {
        case 0:
            a[i].attribute = rnd.Between(-1, 16);
            break;
        case 1:
            a.insert(a.begin() + static_cast<std::ptrdiff_t>(i), a[i]);
            break;
        default:
            a.erase(a.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    return a;
}

CSewingProperty RandomProperty(Random& rnd)
{
    CSewingProperty p;
    p.m_StitchType = rnd.Between(0, 9) == 0 ? static_cast<std::int16_t>(rnd.Between(0, 60))
                                            : (rnd.Between(0, 1) ? CSewingProperty::kStitchTypeRunning
                                                                 : CSewingProperty::kStitchTypeBorder);
    p.m_BalancedWidth = static_cast<std::int16_t>(rnd.Between(0, 2));
    p.m_Width = static_cast<std::int16_t>(rnd.Between(-5, 60));
    p.m_LeftWidth = static_cast<std::int16_t>(rnd.Between(-5, 40));
    p.m_RightWidth = static_cast<std::int16_t>(rnd.Between(-5, 40));
    p.m_Compensation = static_cast<std::int16_t>(rnd.Between(-30, 200));
    p.m_ZigzagPitch = static_cast<std::int16_t>(rnd.Between(-2, 40));
    p.m_StartSide = static_cast<std::int16_t>(rnd.Between(0, 3));
    // Mostly what the property window offers; now and then a count only a file holds.
    p.m_ZigzagPoint =
        static_cast<std::int16_t>(rnd.Between(0, 9) == 0 ? rnd.Between(5, 32767) : rnd.Between(-1, 4));
    p.m_ZigzagShape = static_cast<std::int16_t>(rnd.Between(2, 5));
    p.m_Division = static_cast<std::int16_t>(rnd.Between(0, 1));
    p.m_VertexAngle = static_cast<std::int16_t>(rnd.Between(-200, 400));
    p.m_RunningPitch = static_cast<std::int16_t>(rnd.Between(-2, 60));
    p.m_StartTackMethod = static_cast<std::int16_t>(rnd.Between(0, 4));
    p.m_StartTackStitches = static_cast<std::int16_t>(rnd.Between(-2, 12));
    p.m_EndTackMethod = static_cast<std::int16_t>(rnd.Between(0, 4));
    p.m_EndTackStitches = static_cast<std::int16_t>(rnd.Between(-2, 12));
    return p;
}

} // namespace

// Whatever records and fields come in, generation and tacks end with a result and
// touch nothing outside their arrays (the sanitizer build checks the latter); a
// success carries needle points. QV_ROBUSTNESS_ROUNDS runs more rounds.
TEST(GenerationRobustness, AnyRecordsAndFieldsEndWithAResult)
{
    const char* rounds = std::getenv("QV_ROBUSTNESS_ROUNDS");
    const int count = rounds ? std::atoi(rounds) : 3000;
    Random rnd(2026);
    int generated = 0;
    for (int round = 0; round < count; ++round) {
        const CPunchPointArray records = RandomRecords(rnd);
        const CSewingProperty property = RandomProperty(rnd);
        const int last = static_cast<int>(records.size()) - 1;
        const WORD start = static_cast<WORD>(rnd.Between(-1, last + 1));
        const WORD end = static_cast<WORD>(rnd.Between(-1, last + 1));
        const bool byCount = rnd.Between(0, 3) == 0;
        const int wanted = rnd.Between(-2, 300);
        const double mm = rnd.Between(0, 9) == 0 ? 0.0 : 0.0125;
        CNeedlePointArray needles;
        double used = 0.0;
        const short result = GenerateNeedlePoints(records, rnd.Between(0, 1), start, end, 3, property,
                                                  byCount, wanted, 0.0, 0.0, mm, needles, &used);
        ASSERT_LE(result, 0) << round;
        ASSERT_GE(result, kGenerateOutOfRange) << round;
        if (result == 0) {
            ++generated;
            // A success always carries needle points, all of them in the model range.
            ASSERT_FALSE(needles.empty()) << round;
            for (const CNeedlePoint& n : needles)
                ASSERT_TRUE(IsModelPointInRange(n.x, n.y)) << round << ": " << n.x << ", " << n.y;
            const std::size_t before = needles.size();
            AddTackStitches(records, property, needles);
            ASSERT_GE(needles.size(), before > 0 ? 1u : 0u) << round;
        }
    }
    // Most rounds get through to the stitches, so the generators themselves are tried.
    EXPECT_GT(generated, count / 6);
}
