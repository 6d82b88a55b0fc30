/*
 * Checks operations on outline paths: reversing, appending one path reversed to another, rotating,
 * placing tangent handles and cutting. A path is an array of records whose attribute tells how the
 * point is reached; a record of attribute 10 holds the tangent of the point before it. Results are
 * compared as position and attribute through Records, and IsValidPunchPointPath confirms that
 * reversed, joined and cut paths are still well formed.
 */
#include "model/PunchPointTransforms.h"
#include "model/OutlineElements.h"

#include "platform/DC.h"
#include "support/PunchPaths.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

namespace {

const CPunchPoint A(10, 10, 0), B(200, 10, 0), C(300, 150, 0), D(150, 300, 0), E(0, 200, 0);

// Expected record at p's position, with the given type in place of p's own attribute.
PathRecord R(const CPunchPoint& p, int type)
{
    return {p.x, p.y, type};
}

} // namespace

TEST(ReverseOutlinePoints, ExamplePaths)
{
    const CPunchPoint T0(20000, 0, 10), T1(0, 20000, 10), T2(-20000, 0, 10);
    struct Case
    {
        std::string name;
        CPunchPointArray path;
        std::vector<PathRecord> reversed;
    };
    // An attribute describes the stretch that ends at its record, so reversal moves it to the
    // other end: in the first case the arc B-C-D has its 3 on D and gets it on B, while the middle
    // C keeps 5. Tangents stay with their point and are negated. A closed path keeps its start,
    // and its closing record stays 0, 0.
    const std::vector<Case> cases = {
        {"open path with an arc",
         {{A.x, A.y, 0}, {B.x, B.y, 1}, {C.x, C.y, 5}, {D.x, D.y, 3}, {E.x, E.y, 1}},
         {R(E, 0), R(D, 1), R(C, 5), R(B, 3), R(A, 1)}},
        {"closed by a line",
         {{A.x, A.y, 0}, {B.x, B.y, 1}, {C.x, C.y, 1}, {0, 0, 2}},
         {R(A, 0), R(C, 1), R(B, 1), {0, 0, 2}}},
        {"closed curve",
         {{A.x, A.y, 0}, T0, {B.x, B.y, 6}, T1, {0, 0, 8}, T2},
         {R(A, 0), {20000, 0, 10}, R(B, 6), {0, -20000, 10}, {0, 0, 8}, {-20000, 0, 10}}},
        {"closed by an arc",
         {{A.x, A.y, 0}, {B.x, B.y, 1}, {C.x, C.y, 5}, {0, 0, 4}},
         {R(A, 0), R(C, 5), R(B, 3), {0, 0, 2}}},
        {"curve corner",
         {{A.x, A.y, 0}, T0, {B.x, B.y, 7}, T1, {B.x, B.y, 6}, T2, {C.x, C.y, 6}, T0},
         {R(C, 0),
          {-20000, 0, 10},
          R(B, 7),
          {20000, 0, 10},
          R(B, 6),
          {0, -20000, 10},
          R(A, 6),
          {-20000, 0, 10}}},
    };
    for (const Case& c : cases) {
        CPunchPointArray p = c.path;
        ASSERT_TRUE(ReverseOutlinePoints(p)) << c.name;
        EXPECT_EQ(Records(p), c.reversed) << c.name;
        EXPECT_TRUE(IsValidPunchPointPath(p)) << c.name;
    }
}

TEST(ReverseOutlinePoints, SelectedFlagsTravelWithTheirPoints)
{
    CPunchPointArray p = {{A.x, A.y, 0}, {B.x, B.y, 1}, {C.x, C.y, 1}, {0, 0, 2}};
    p[0].selected = 1;
    p[2].selected = 1;
    // C goes from record 2 to record 1 with its flag, and the unselected B from 1 to 2.
    ASSERT_TRUE(ReverseOutlinePoints(p));
    EXPECT_EQ(p[0].selected, 1); // old closing point written as point 0
    EXPECT_EQ(p[1].selected, 1); // C
    EXPECT_EQ(p[2].selected, 0); // B
}

TEST(ReverseOutlinePoints, TwiceRestoresEveryWellFormedPath)
{
    // The fixed seed repeats the same sequence of paths, so a reported trial number can be
    // reproduced.
    std::mt19937 rng(1103);
    for (int trial = 0; trial < 500; ++trial) {
        const CPunchPointArray path = RandomWellFormedPath(rng);
        // Checked first, so a bad generated path is not taken for a fault of the reversal.
        ASSERT_TRUE(IsValidPunchPointPath(path)) << "trial " << trial;
        CPunchPointArray p = path;
        ASSERT_TRUE(ReverseOutlinePoints(p));
        ASSERT_TRUE(IsValidPunchPointPath(p)) << "trial " << trial;
        ASSERT_TRUE(ReverseOutlinePoints(p));
        ASSERT_EQ(Records(p), Records(path)) << "trial " << trial;
    }
}

TEST(ReverseOutlinePoints, RefusesCirclesAndIllFormedArrays)
{
    // A circle, an empty array and an arc end without its middle point. The loop takes copies
    // because elements of an initializer list are const.
    for (CPunchPointArray p : {CPunchPointArray{{0, 0, 11}, {5, 0, 11}}, CPunchPointArray{},
                               CPunchPointArray{{0, 0, 0}, {5, 0, 3}}}) {
        const auto before = Records(p);
        EXPECT_FALSE(ReverseOutlinePoints(p));
        EXPECT_EQ(Records(p), before);
    }
}

TEST(CopyReversedOutline, SeamRules)
{
    const CPunchPointArray source = {{A.x, A.y, 0}, {B.x, B.y, 1}, {C.x, C.y, 1}};

    // Reversed, the source starts at C, where the destination ends: the double point is dropped
    // and B and A follow.
    CPunchPointArray meeting = {{E.x, E.y, 0}, {C.x, C.y, 1}};
    ASSERT_TRUE(CopyReversedOutline(source, meeting));
    EXPECT_EQ(Records(meeting), (std::vector<PathRecord>{R(E, 0), R(C, 1), R(B, 1), R(A, 1)}));

    // No shared point here, so C is kept and its start attribute 0 becomes 1, a line from D.
    CPunchPointArray apart = {{E.x, E.y, 0}, {D.x, D.y, 1}};
    ASSERT_TRUE(CopyReversedOutline(source, apart));
    EXPECT_EQ(Records(apart), (std::vector<PathRecord>{R(E, 0), R(D, 1), R(C, 1), R(B, 1), R(A, 1)}));

    // A curve meeting a curve makes a corner with both tangents.
    const CPunchPointArray curve = {{A.x, A.y, 0}, {20000, 0, 10}, {C.x, C.y, 6}, {0, 20000, 10}};
    // Ends on C with tangent (20000, 0). The reversed curve leaves C along (0, -20000), its
    // negated end tangent, so C is written twice: 7 with the incoming tangent, then 6 with the
    // outgoing one.
    CPunchPointArray curveDest = {{E.x, E.y, 0}, {0, -20000, 10}, {C.x, C.y, 6}, {20000, 0, 10}};
    ASSERT_TRUE(CopyReversedOutline(curve, curveDest));
    EXPECT_EQ(Records(curveDest), (std::vector<PathRecord>{R(E, 0),
                                                           {0, -20000, 10},
                                                           R(C, 7),
                                                           {20000, 0, 10},
                                                           R(C, 6),
                                                           {0, -20000, 10},
                                                           R(A, 6),
                                                           {-20000, 0, 10}}));
    EXPECT_TRUE(IsValidPunchPointPath(curveDest));

    // A curve point meeting a straight start stays a curve point; the repeat goes.
    CPunchPointArray curveToLine = curveDest;
    // Keeps E and C with their tangents. The 7 goes back to 6 because the corner's second record
    // is cut off; adding B and A then gives 6 records.
    curveToLine.resize(4);
    curveToLine[2].attribute = 6;
    ASSERT_TRUE(CopyReversedOutline(source, curveToLine));
    EXPECT_EQ(curveToLine.size(), 6u);
    EXPECT_TRUE(IsValidPunchPointPath(curveToLine));

    CPunchPointArray onePoint = {{E.x, E.y, 0}};
    ASSERT_TRUE(CopyReversedOutline({{A.x, A.y, 0}}, onePoint));
    EXPECT_EQ(Records(onePoint), (std::vector<PathRecord>{R(E, 0), R(A, 1)}));

    CPunchPointArray empty;
    EXPECT_FALSE(CopyReversedOutline(source, empty));
    EXPECT_FALSE(CopyReversedOutline({}, onePoint));
    EXPECT_TRUE(empty.empty());
}

TEST(RotatePunchPoints, ExactRightAnglesGeneralAnglesAndClosingPoints)
{
    CPunchPointArray p = {{100, 0, 0}, {0, 0, 2}};
    RotatePunchPoints(0, 0, 90.0, p);
    EXPECT_EQ(Records(p), (std::vector<PathRecord>{{0, 100, 0}, {0, 0, 2}}));

    p = {{100, 0, 0}, {20000, 0, 10}, {200, 0, 6}, {20000, 0, 10}, {0, 0, 8}, {0, 20000, 10}};
    // 100 * cos 30 = 86.6 rounds to 87, and 200 gives 173.2, so 173. A tangent of length 20000
    // becomes 17320.5 and 10000, rounded to 17321 and 10000.
    RotatePunchPoints(0, 0, 30.0, p);
    EXPECT_EQ(Records(p), (std::vector<PathRecord>{{87, 50, 0},
                                                   {17321, 10000, 10},
                                                   {173, 100, 6},
                                                   {17321, 10000, 10},
                                                   {0, 0, 8},
                                                   {-10000, 17321, 10}}));
}

TEST(RotateTangent, RenormalisesAndKeepsZero)
{
    struct Case
    {
        CPunchPoint in;
        double angle;
        PathRecord out;
    };
    // The result is scaled to length 20000: (3, 4) has length 5 and is multiplied by 4000, even at
    // angle 0. A zero tangent has no direction, so it stays zero and the call still succeeds.
    const std::vector<Case> cases = {
        {{20000, 0, 10}, 90.0, {0, 20000, 10}},   {{3, 4, 10}, 0.0, {12000, 16000, 10}},
        {{0, 0, 10}, 45.0, {0, 0, 10}},           {{0, -5, 10}, 180.0, {0, 20000, 10}},
        {{20000, 0, 10}, -90.0, {0, -20000, 10}},
    };
    for (const Case& c : cases) {
        CPunchPoint t = c.in;
        EXPECT_TRUE(RotateTangent(c.angle, &t));
        EXPECT_EQ(Records({t})[0], c.out) << c.in.x << "," << c.in.y << " by " << c.angle;
    }
}

TEST(TangentToHandlePoint, HandleStaysSixtyPixelsAwayAtEveryZoom)
{
    QImage image(200, 200, QImage::Format_RGB32);
    CDC dc(image);
    // This mode lets the window and viewport extents set the scale, here a number of pixels per
    // view unit.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(16384, 16384); // model (0, 0)
    dc.SetViewportOrg(50, 50);
    dc.SetWindowExt(1, 1);
    struct Case
    {
        int pixelsPerViewUnit;
        CPunchPoint tangent;
        PathRecord handle;
    };
    // One view unit is two model units. At zoom 1, 60 pixels are 60 view units, or 120 in the
    // model; at zoom 4 they are 15 view units, or 30. The tangent gives only the direction, so (0,
    // -3) reaches as far as a full-length one.
    const std::vector<Case> cases = {
        {1, {20000, 0, 10}, {120, 0, 10}},
        {4, {20000, 0, 10}, {30, 0, 10}},
        {4, {0, -3, 10}, {0, -30, 10}},
        {2, {-20000, 0, 10}, {-60, 0, 10}},
    };
    for (const Case& c : cases) {
        dc.SetViewportExt(c.pixelsPerViewUnit, c.pixelsPerViewUnit);
        CPunchPoint t = c.tangent;
        EXPECT_TRUE(TangentToHandlePoint(&dc, 60, 0, 0, &t));
        EXPECT_EQ(Records({t})[0], c.handle) << "zoom " << c.pixelsPerViewUnit;
    }

    // A handle beyond the model range is reported.
    dc.SetViewportExt(1, 1);
    dc.SetWindowExt(1000, 1000);
    // A pixel now spans 1000 view units, so 60 pixels reach 120000 model units beyond 32000, far
    // past 32767.
    CPunchPoint t(20000, 0, 10);
    EXPECT_FALSE(TangentToHandlePoint(&dc, 60, 32000, 0, &t));
}

// Cut so that each piece's last vertex is at most record 3 of the piece: cuts fall
// after a line or an arc end, never between an arc's middle and end, and at a curve
// point its tangent goes with both pieces.
TEST(CutOpenPath, PiecesEndWithinTheLastIndex)
{
    const CPunchPoint T0(20000, 0, 10), T1(0, 20000, 10);
    struct Case
    {
        std::string name;
        CPunchPointArray path;
        std::vector<std::vector<PathRecord>> pieces;
    };
    // Each later piece starts at the cut vertex with attribute 0. In the arc case record 3 is the
    // arc's middle, so the cut moves back to record 2. In the curve case the next vertex would be
    // record 4, so the cut is at record 2 and its tangent fills record 3. A closed path comes back
    // whole, even with its last record at 5.
    const std::vector<Case> cases = {
        {"lines",
         {{0, 0, 0}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}, {40, 0, 1}, {50, 0, 1}, {60, 0, 1}, {70, 0, 1}},
         {{{0, 0, 0}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}},
          {{30, 0, 0}, {40, 0, 1}, {50, 0, 1}, {60, 0, 1}},
          {{60, 0, 0}, {70, 0, 1}}}},
        {"an arc across the place",
         {{0, 0, 0}, {10, 0, 1}, {20, 0, 1}, {25, 5, 5}, {30, 0, 3}, {40, 0, 1}},
         {{{0, 0, 0}, {10, 0, 1}, {20, 0, 1}}, {{20, 0, 0}, {25, 5, 5}, {30, 0, 3}, {40, 0, 1}}}},
        {"curve points",
         {{0, 0, 0}, T0, {10, 0, 6}, T1, {20, 0, 6}, T0, {30, 0, 6}, T1},
         {{{0, 0, 0}, {20000, 0, 10}, {10, 0, 6}, {0, 20000, 10}},
          {{10, 0, 0}, {0, 20000, 10}, {20, 0, 6}, {20000, 0, 10}},
          {{20, 0, 0}, {20000, 0, 10}, {30, 0, 6}, {0, 20000, 10}}}},
        {"fits",
         {{0, 0, 0}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}},
         {{{0, 0, 0}, {10, 0, 1}, {20, 0, 1}, {30, 0, 1}}}},
        {"closed",
         {{0, 0, 0}, {10, 0, 1}, {20, 0, 1}, {30, 5, 1}, {40, 9, 1}, {0, 0, 2}},
         {{{0, 0, 0}, {10, 0, 1}, {20, 0, 1}, {30, 5, 1}, {40, 9, 1}, {0, 0, 2}}}},
    };
    for (const Case& c : cases) {
        std::vector<CPunchPointArray> pieces;
        ASSERT_TRUE(CutOpenPath(c.path, 3, pieces)) << c.name;
        std::vector<std::vector<PathRecord>> got;
        for (const CPunchPointArray& piece : pieces) {
            EXPECT_TRUE(IsValidPunchPointPath(piece)) << c.name;
            got.push_back(Records(piece));
        }
        EXPECT_EQ(got, c.pieces) << c.name;
    }
    std::vector<CPunchPointArray> pieces;
    // An arc middle without its end makes the path ill formed, so no pieces come out.
    EXPECT_FALSE(CutOpenPath({{0, 0, 0}, {10, 0, 5}}, 3, pieces));
    EXPECT_TRUE(pieces.empty());
}
