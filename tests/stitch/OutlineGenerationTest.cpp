/*
 * Checks how an outline's punch points become needle points. Most tests build a straight line
 * along the x axis in model units, generate or change the pitch, and compare the x positions with
 * values that can be worked out by hand. Beside the points they watch the result code, the feed or
 * stitch kind, the code flags and the edited flag, which plain generation clears and generation by
 * count sets. Stitch-only outlines have no punch points to work from, so their tests fill in
 * needle points directly.
 */
#include "model/Outline.h"

#include "stitch/GenerateNeedlePoints.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

using namespace stitchtest;

namespace {

// Millimetres per view unit: 0.01 mm per model unit, so the default running pitch
// of 2.0 mm is 200 model units.
constexpr double kScale = 0.02;

// The end index must be set to record 1 by hand. A length of 0 puts both points in one place,
// which the failure test relies on.
COutline LineOutline(int length)
{
    COutline o;
    o.m_PunchPoints = Polyline({{0, 0}, {length, 0}});
    o.m_EndIndex = 1;
    o.UpdateGeometry();
    return o;
}

// Colour 3 differs from the 8 that generated points carry in the first test, so a colour that was
// kept can be recognised.
CNeedlePoint Needle(int x, int y, int kind, DWORD codes = 0)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_CodeFlags = codes;
    p.m_Color = 3;
    return p;
}

// The x values alone are enough for outlines lying on y = 0.
std::vector<int> Xs(const CNeedlePointArray& needles)
{
    std::vector<int> xs;
    for (const CNeedlePoint& p : needles)
        xs.push_back(p.x);
    return xs;
}

} // namespace

TEST(OutlineGeneration, PunchPointsInNeedlePointsOut)
{
    COutline o = LineOutline(1000);
    // Set beforehand so that the later check proves generation cleared it.
    o.m_StitchesEdited = true;
    ASSERT_EQ(o.GenerateStitches(20.0, 0.05, kScale), kGenerateOk);
    // 1000 units at a pitch of 200 make five stitches, hence six needle points.
    EXPECT_EQ(Xs(o.m_NeedlePoints), (std::vector<int>{0, 200, 400, 600, 800, 1000}));
    for (const CNeedlePoint& p : o.m_NeedlePoints) {
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.m_Color, 8);
        EXPECT_EQ(p.m_CodeFlags, 0u);
    }
    // Connection 1: the machine feeds to the first needle point.
    EXPECT_EQ(o.m_NeedlePoints[0].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(o.m_NeedlePoints[1].m_StitchOrFeed, kNeedleStitch);
    EXPECT_FALSE(o.m_StitchesEdited);
    EXPECT_EQ(o.m_NeedleRect, CRect(0, 0, 1000, 0));

    // A V back start tack of three: back from needle point 3 to the start, then on.
    o.m_Property.m_StartTackMethod = 3;
    o.m_Property.m_StartTackStitches = 3;
    // With the running connection the first needle point is a stitch instead of a feed. The
    // settings stay on this outline, so the next step adds its end tack to this start tack.
    o.m_Connection = COutline::kConnectRunning;
    ASSERT_EQ(o.GenerateStitches(20.0, 0.05, kScale), kGenerateOk);
    EXPECT_EQ(Xs(o.m_NeedlePoints), (std::vector<int>{600, 400, 200, 0, 200, 400, 600, 800, 1000}));
    EXPECT_EQ(o.m_NeedlePoints[0].m_StitchOrFeed, kNeedleStitch);

    // An N back end tack of two as well.
    o.m_Property.m_EndTackMethod = 2;
    o.m_Property.m_EndTackStitches = 2;
    ASSERT_EQ(o.GenerateStitches(20.0, 0.05, kScale), kGenerateOk);
    // Two tack stitches go back from 1000 to 600 and return to 1000, adding four points to the
    // nine above.
    EXPECT_EQ(Xs(o.m_NeedlePoints),
              (std::vector<int>{600, 400, 200, 0, 200, 400, 600, 800, 1000, 800, 600, 800, 1000}));
}

TEST(OutlineGeneration, CirclesFollowTheReverseFlag)
{
    COutline o;
    o.m_Kind = COutline::kKindCircle;
    o.m_PunchPoints = CentreCircle({0, 0}, {1000, 0});
    // Start and end both sit on the rim point (1000, 0), not on the centre.
    o.m_StartIndex = o.m_EndIndex = 1;
    o.UpdateGeometry();
    ASSERT_EQ(o.GenerateStitches(0, 0, kScale), kGenerateOk);
    // Keeps the loop below from passing on an empty result and makes index 1 valid for the later
    // comparison.
    ASSERT_GT(o.m_NeedlePoints.size(), 10u);
    for (const CNeedlePoint& p : o.m_NeedlePoints)
        EXPECT_NEAR(std::hypot(p.x, p.y), 1000.0, 2.0);
    // A copy is needed because the next generation replaces the outline's needle points.
    const CNeedlePointArray forward = o.m_NeedlePoints;
    o.m_Reverse = 1;
    ASSERT_EQ(o.GenerateStitches(0, 0, kScale), kGenerateOk);
    ASSERT_EQ(o.m_NeedlePoints.size(), forward.size());
    // The second needle point lies on the other side of the start.
    EXPECT_EQ(o.m_NeedlePoints[1].x, forward[1].x);
    // The start lies on the x axis, so sewing the other way round mirrors the second point: same
    // x, opposite y.
    EXPECT_EQ(o.m_NeedlePoints[1].y, -forward[1].y);
}

TEST(OutlineGeneration, FailuresKeepTheOldNeedlePoints)
{
    COutline o = LineOutline(1000);
    ASSERT_EQ(o.GenerateStitches(0, 0, kScale), kGenerateOk);
    const CNeedlePointArray before = o.m_NeedlePoints;
    // A stitch type that generation rejects, so the call fails after a good set of points already
    // exists.
    o.m_Property.m_StitchType = 7;
    o.m_StitchesEdited = true;
    EXPECT_EQ(o.GenerateStitches(0, 0, kScale), kGenerateBadProperty);
    EXPECT_EQ(o.m_NeedlePoints, before);

    // Both punch points in one place: nothing to sew.
    o = LineOutline(0);
    // The new outline gets the old points back, so the check can tell that a failed call left them
    // alone.
    o.m_NeedlePoints = before;
    EXPECT_LT(o.GenerateStitches(0, 0, kScale), 0);
    EXPECT_EQ(o.m_NeedlePoints, before);
    // Generation by count sets this flag when it succeeds; starting from false shows that a
    // failure does not.
    o.m_StitchesEdited = false;
    EXPECT_LT(o.GenerateStitchesByCount(0, 0, kScale, 5), 0);
    EXPECT_FALSE(o.m_StitchesEdited);

    // A stitch-only outline is not generated.
    COutline stitches;
    stitches.m_DataType = COutline::kDataStitchOnly;
    stitches.m_NeedlePoints = before;
    stitches.m_StitchesEdited = true;
    // Unlike the failures above, this result is not negative: the call simply leaves the points
    // and the edited flag as they were.
    EXPECT_EQ(stitches.GenerateStitches(0, 0, kScale), 0);
    EXPECT_EQ(stitches.m_NeedlePoints, before);
    EXPECT_TRUE(stitches.m_StitchesEdited);
}

TEST(OutlineGeneration, ByCountMarksTheStitchesEdited)
{
    COutline o = LineOutline(1000);
    // The count is of needle points, not stitches: 11 points make ten stitches.
    ASSERT_EQ(o.GenerateStitchesByCount(0, 0, kScale, 11), kGenerateOk);
    EXPECT_EQ(o.m_NeedlePoints.size(), 11u);
    EXPECT_TRUE(o.m_StitchesEdited);
    ASSERT_EQ(o.GenerateStitches(0, 0, kScale), kGenerateOk);
    EXPECT_FALSE(o.m_StitchesEdited);
}

TEST(OutlineGeneration, ChangePitchStoresTenthsOfAMillimetre)
{
    const struct
    {
        double mm;
        int field;
    } cases[] = {{2.55, 25}, {2.59, 26}, {2.0, 20}};
    for (const auto& c : cases) {
        // A fresh outline for each case, so no pitch carries over from the one before.
        COutline o = LineOutline(1000);
        EXPECT_EQ(o.ChangePitch(c.mm, kScale), kGenerateOk);
        EXPECT_EQ(o.m_Property.m_RunningPitch, c.field) << c.mm;
    }
    COutline o = LineOutline(1000);
    ASSERT_EQ(o.ChangePitch(2.5, kScale), kGenerateOk);
    // 2.5 mm is 250 model units, so the line divides into exactly four stitches.
    EXPECT_EQ(Xs(o.m_NeedlePoints), (std::vector<int>{0, 250, 500, 750, 1000}));

    // A border outline keeps its pitch and is regenerated.
    COutline border = LineOutline(1000);
    border.m_Property.m_StitchType = CSewingProperty::kStitchTypeBorder;
    EXPECT_EQ(border.ChangePitch(5.0, kScale), kGenerateOk);
    // Still 20, the default 2.0 mm, although the call returned success.
    EXPECT_EQ(border.m_Property.m_RunningPitch, 20);
    EXPECT_GE(border.m_NeedlePoints.size(), 2u);
}

TEST(OutlineGeneration, RepitchKeepsFeedsAndMovesTheTrim)
{
    COutline o;
    o.m_DataType = COutline::kDataStitchOnly;
    // Starts as border so that the switch to running can be seen. Unlike the border outline with
    // punch points above, stitch-only data does take the new pitch.
    o.m_Property.m_StitchType = CSewingProperty::kStitchTypeBorder;
    // Two runs, each opened by a feed: 0 to 600 and 1000 to 1400. At 200 units they give three and
    // two stitches, and the gap from 600 to 1000 is not filled.
    o.m_NeedlePoints = {Needle(0, 0, kNeedleFeed, kCodeStopUpper),
                        Needle(600, 0, kNeedleStitch, kCodeTrim | kCodeStopLower),
                        Needle(1000, 0, kNeedleFeed, kCodeOption1), Needle(1400, 0, kNeedleStitch)};
    ASSERT_EQ(o.ChangePitch(2.0, kScale), 0);
    EXPECT_EQ(Xs(o.m_NeedlePoints), (std::vector<int>{0, 200, 400, 600, 1000, 1200, 1400}));
    const CNeedlePointArray& n = o.m_NeedlePoints;
    EXPECT_EQ(n[0].m_CodeFlags, kCodeStopUpper);
    EXPECT_EQ(n[0].m_StitchOrFeed, kNeedleFeed);
    // The trim moves to the run's new last point; the run's other codes go.
    EXPECT_EQ(n[3].m_CodeFlags, kCodeTrim);
    // The feed that opens the second run keeps its own code, kind and colour.
    EXPECT_EQ(n[4].m_CodeFlags, kCodeOption1);
    EXPECT_EQ(n[4].m_StitchOrFeed, kNeedleFeed);
    EXPECT_EQ(n[4].m_Color, 3);
    for (int i : {1, 2, 3, 5, 6})
        EXPECT_EQ(n[i].m_StitchOrFeed, kNeedleStitch) << i;
    EXPECT_EQ(n[6].m_CodeFlags, 0u);
    EXPECT_EQ(o.m_Property.m_StitchType, CSewingProperty::kStitchTypeRunning);
    EXPECT_EQ(o.m_Property.m_RunningPitch, 20);
    EXPECT_EQ(o.m_NeedleRect, CRect(0, 0, 1400, 0));

    // A pitch below a tenth of a millimetre cannot be sewn: nothing changes.
    const CNeedlePointArray before = o.m_NeedlePoints;
    // Called directly here, with the points from the successful change above as the state to
    // preserve.
    EXPECT_LT(o.RepitchStitchData(0.0, kScale), 0);
    EXPECT_EQ(o.m_NeedlePoints, before);
}
