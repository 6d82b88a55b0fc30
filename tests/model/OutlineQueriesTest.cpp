#include "model/Outline.h"

#include "model/CheckedIndex.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "support/PointPrinters.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The model point that lands on view (x, y); one device pixel per view unit in
// the default mapping.
CPoint M(int x, int y)
{
    return {x * 2 - 32768, y * 2 - 32768};
}

CNeedlePoint Needle(CPoint p, int kind = kNeedleStitch)
{
    CNeedlePoint n;
    n.x = p.x;
    n.y = p.y;
    n.m_StitchOrFeed = kind;
    return n;
}

CPunchPoint Punch(CPoint p, int attribute)
{
    return CPunchPoint(p.x, p.y, attribute);
}

COutline Make(const CPunchPointArray& punches, const CNeedlePointArray& needles,
              short kind = COutline::kKindOpen)
{
    COutline o;
    o.m_Kind = kind;
    o.m_PunchPoints = punches;
    o.m_NeedlePoints = needles;
    o.UpdateGeometry();
    return o;
}

// View (10, 10) to (50, 10); a feed into view (30, 10) and a stitch on to (50, 10).
COutline Line()
{
    return Make({Punch(M(10, 10), PP_START), Punch(M(50, 10), PP_LINE)},
                {Needle(M(10, 10), kNeedleFeed), Needle(M(30, 10), kNeedleFeed), Needle(M(50, 10))});
}

class OutlineHitTest : public ::testing::Test
{
protected:
    OutlineHitTest() : image(64, 64, QImage::Format_RGB32), dc(image) {}
    void Zoom(int factor)
    {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(factor, factor);
    }
    QImage image;
    CDC dc;
};

} // namespace

TEST_F(OutlineHitTest, OutlineHitIsStrictlyInsideFifteenPixels)
{
    const COutline o = Line();
    double d = -1;
    EXPECT_TRUE(o.HitTestOutline(&dc, {30, 24}, &d, true, false, false));
    EXPECT_DOUBLE_EQ(d, 14.0);
    // At the tolerance: no hit, the tolerance is written.
    d = -1;
    EXPECT_FALSE(o.HitTestOutline(&dc, {30, 25}, &d, true, false, false));
    EXPECT_DOUBLE_EQ(d, 15.0);
    // Outside the bounds grown by 15: nothing written.
    d = -1;
    EXPECT_FALSE(o.HitTestOutline(&dc, {30, 26}, &d, true, true, true));
    EXPECT_DOUBLE_EQ(d, -1.0);

    // Stitch and feed segments by kind: the feed runs view 10..30, the stitch 30..50.
    EXPECT_TRUE(o.HitTestOutline(&dc, {20, 20}, &d, false, false, true));
    EXPECT_DOUBLE_EQ(d, 10.0);
    EXPECT_TRUE(o.HitTestOutline(&dc, {20, 20}, &d, false, true, false));
    EXPECT_NEAR(d, 14.1421, 1e-4);
    EXPECT_FALSE(o.HitTestOutline(&dc, {20, 20}, &d, false, false, false));
}

TEST_F(OutlineHitTest, TolerancesAreDevicePixels)
{
    Zoom(2);
    const COutline o = Line();
    double d = -1;
    // 7 view units are 14 pixels, 8 are 16.
    EXPECT_TRUE(o.HitTestOutline(&dc, {30, 17}, &d, true, false, false));
    EXPECT_DOUBLE_EQ(d, 14.0);
    d = -1;
    EXPECT_FALSE(o.HitTestOutline(&dc, {30, 18}, &d, true, false, false));
    EXPECT_DOUBLE_EQ(d, -1.0);
    EXPECT_FALSE(o.IsNeedlePointHit(&dc, {13, 14}, 10, 0));
    EXPECT_TRUE(o.IsNeedlePointHit(&dc, {13, 14}, 11, 0));
}

TEST_F(OutlineHitTest, NeedlePointHitsByToleranceAndKind)
{
    const COutline o = Line();
    // Distance 5: tolerance 5 is no hit, 6 is.
    EXPECT_FALSE(o.IsNeedlePointHit(&dc, {13, 14}, 5, 0));
    EXPECT_TRUE(o.IsNeedlePointHit(&dc, {13, 14}, 6, 0));
    EXPECT_THROW(o.IsNeedlePointHit(&dc, {13, 14}, 6, 3), CInvalidArgumentException);

    std::vector<UINT> out{99};
    // Point 0 touches only the feed that leaves it.
    EXPECT_FALSE(o.HitTestNeedlePoints(&dc, {10, 12}, 5, true, false, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(o.HitTestNeedlePoints(&dc, {10, 12}, 5, false, true, out));
    EXPECT_EQ(out, (std::vector<UINT>{0}));
    // Point 1 touches both kinds; the last point only the stitch into it.
    EXPECT_TRUE(o.HitTestNeedlePoints(&dc, {30, 13}, 4, true, false, out));
    EXPECT_EQ(out, (std::vector<UINT>{1}));
    EXPECT_FALSE(o.HitTestNeedlePoints(&dc, {30, 13}, 3, true, true, out));
    EXPECT_TRUE(o.HitTestNeedlePoints(&dc, {50, 10}, 1, true, false, out));
    EXPECT_EQ(out, (std::vector<UINT>{2}));
    // Outside the needle bounds grown by the tolerance the list stays as it was.
    out = {99};
    EXPECT_FALSE(o.HitTestNeedlePoints(&dc, {10, 16}, 5, true, true, out));
    EXPECT_EQ(out, (std::vector<UINT>{99}));

    o.GetNeedlePointsInRect({55, 15, 25, 5}, true, false, out);
    EXPECT_EQ(out, (std::vector<UINT>{1, 2}));
    o.GetNeedlePointsInRect({25, 5, 55, 15}, false, true, out);
    EXPECT_EQ(out, (std::vector<UINT>{1}));
    out = {99};
    o.GetNeedlePointsInRect({0, 20, 60, 30}, true, true, out);
    EXPECT_EQ(out, (std::vector<UINT>{99}));
    // A band along the zero-height bounds still meets them.
    o.GetNeedlePointsInRect({0, 10, 12, 10}, true, true, out);
    EXPECT_EQ(out, (std::vector<UINT>{0}));
}

// The view's mapping: window extent 32767, viewport extent 32767 x zoom, the window
// origin at view (16000, 16000). A diamond of needle points, one on each side of its
// bounds: left (16400, 16600), top (16600, 16400), right (16800, 16600), bottom
// (16600, 16800). Each case's view units per pixel divides its offsets so the pixel
// is worked by hand: zoom 0.1 (extent 3276, 10 units a pixel: 400 units are
// round(400 x 3276 / 32767) = 40 pixels), 0.25 (8191, 4 units), 0.5 (16383, 2 units)
// and 1 (1 unit). A click 4 or 9 pixels outside a point, straight out from its side, hits
// it; 10 or 11 pixels does not (the tolerance is 10 and a hit is strictly nearer).
TEST_F(OutlineHitTest, NeedlePointsWithinTheTolerancePixelsAreHitFromEverySide)
{
    const COutline diamond = Make({}, {Needle(M(16400, 16600), kNeedleFeed), Needle(M(16600, 16400)),
                                       Needle(M(16800, 16600)), Needle(M(16600, 16800))});
    struct Zoom
    {
        int extent;
        int unitsPerPixel;
    };
    const Zoom zooms[] = {{3276, 10}, {8191, 4}, {16383, 2}, {32767, 1}};
    struct Side
    {
        UINT index;
        CPoint point; // view units
        CPoint outward;
    };
    const Side sides[] = {{0, {16400, 16600}, {-1, 0}},
                          {1, {16600, 16400}, {0, -1}},
                          {2, {16800, 16600}, {1, 0}},
                          {3, {16600, 16800}, {0, 1}}};
    for (const Zoom& zoom : zooms) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(32767, 32767);
        dc.SetViewportExt(zoom.extent, zoom.extent);
        dc.SetWindowOrg(16000, 16000);
        for (const Side& side : sides) {
            for (const int pixels : {-4, 4, 9, 10, 11}) {
                const int units = pixels * zoom.unitsPerPixel;
                const CPoint q(side.point.x + side.outward.x * units, side.point.y + side.outward.y * units);
                std::vector<UINT> out{99};
                const bool hit = diamond.HitTestNeedlePoints(&dc, q, 10, true, true, out);
                EXPECT_EQ(hit, pixels < 10)
                    << "extent " << zoom.extent << " point " << side.index << ", " << pixels << " pixels out";
                if (pixels < 10) {
                    EXPECT_EQ(out, (std::vector<UINT>{side.index}))
                        << "extent " << zoom.extent << " point " << side.index << ", " << pixels
                        << " pixels out";
                }
            }
        }
    }
}

TEST_F(OutlineHitTest, PunchPointHitsAreOnPositionalPoints)
{
    const COutline o = Make({Punch(M(10, 10), PP_START), Punch(M(50, 10), PP_LINE), Punch(M(30, 40), PP_LINE),
                             Punch({0, 0}, PP_CLOSING_LINE)},
                            {}, COutline::kKindClosed);
    std::vector<UINT> out;
    EXPECT_FALSE(o.HitTestPunchPoints(&dc, {13, 14}, 5, out));
    EXPECT_TRUE(o.HitTestPunchPoints(&dc, {13, 14}, 6, out));
    EXPECT_EQ(out, (std::vector<UINT>{0}));
    // The closing record's stored (0, 0) is no point of the outline.
    EXPECT_FALSE(o.HitTestPunchPoints(&dc, {16384, 16384}, 5, out));
    EXPECT_FALSE(o.IsPunchPointHit(&dc, {16384, 16384}, 5, 3));
    EXPECT_TRUE(o.IsPunchPointHit(&dc, {30, 37}, 4, 2));
    EXPECT_FALSE(o.IsPunchPointHit(&dc, {30, 37}, 3, 2));

    out.clear();
    EXPECT_TRUE(o.GetPunchPointsInRect({5, 5, 50, 10}, out));
    EXPECT_EQ(out, (std::vector<UINT>{0, 1}));

    // Circles: the centre of a centre circle is not hit; an ellipse's centre neither.
    const COutline circle = Make({Punch(M(30, 30), PP_CIRCLE_CENTRE), Punch(M(40, 30), PP_CIRCLE_CENTRE)}, {},
                                 COutline::kKindCircle);
    out.clear();
    EXPECT_FALSE(circle.HitTestPunchPoints(&dc, {30, 30}, 3, out));
    EXPECT_TRUE(circle.HitTestPunchPoints(&dc, {40, 31}, 3, out));
    EXPECT_EQ(out, (std::vector<UINT>{1}));

    COutline stitchOnly = o;
    stitchOnly.m_DataType = COutline::kDataStitchOnly;
    EXPECT_FALSE(stitchOnly.HitTestPunchPoints(&dc, {13, 14}, 6, out));
    CPoint p(12, 11);
    EXPECT_FALSE(stitchOnly.SnapToPunchPoint(&dc, 5, p));
}

TEST_F(OutlineHitTest, Snaps)
{
    COutline o = Make({Punch(M(10, 10), PP_START), Punch(M(50, 10), PP_LINE)},
                      {Needle(M(20, 10)), Needle(M(40, 10)), Needle(M(45, 10))});
    // Two needle points 10 pixels away: the first one wins.
    CPoint p(30, 10);
    EXPECT_TRUE(o.SnapToNeedlePoint(&dc, 10, true, false, p));
    EXPECT_EQ(p, CPoint(20, 10));
    p = CPoint(30, 10);
    EXPECT_FALSE(o.SnapToNeedlePoint(&dc, 9, true, false, p));
    EXPECT_EQ(p, CPoint(30, 10));
    // The rounded distance is compared: 10.44 snaps with 10, 10.77 does not.
    p = CPoint(10, 13);
    EXPECT_TRUE(o.SnapToNeedlePoint(&dc, 10, true, false, p));
    EXPECT_EQ(p, CPoint(20, 10));
    p = CPoint(10, 14);
    EXPECT_FALSE(o.SnapToNeedlePoint(&dc, 10, true, false, p));
    // Feeds wanted, none there.
    p = CPoint(20, 11);
    EXPECT_FALSE(o.SnapToNeedlePoint(&dc, 10, false, true, p));

    p = CPoint(30, 14);
    EXPECT_TRUE(o.SnapToOutline(&dc, 5, p));
    EXPECT_EQ(p, CPoint(30, 10));
    p = CPoint(30, 14);
    EXPECT_FALSE(o.SnapToOutline(&dc, 4, p));
    EXPECT_EQ(p, CPoint(30, 14));

    p = CPoint(12, 11);
    EXPECT_TRUE(o.SnapToPunchPoint(&dc, 5, p));
    EXPECT_EQ(p, CPoint(10, 10));

    // A stitch-only outline snaps onto its stitches.
    o.ClearOutline();
    p = CPoint(42, 13);
    EXPECT_TRUE(o.SnapToOutline(&dc, 5, p));
    EXPECT_EQ(p, CPoint(42, 10));
    // An outline without needle points has none to snap to.
    COutline empty = Make({Punch(M(10, 10), PP_START), Punch(M(50, 10), PP_LINE)}, {});
    p = CPoint(10, 10);
    EXPECT_FALSE(empty.SnapToNeedlePoint(&dc, 5, true, true, p));
}

TEST_F(OutlineHitTest, NearestStitchesCompareAtHundredthsOfAPixel)
{
    // Two parallel stitches 4 pixels above and below the mouse, and a feed.
    const COutline o =
        Make({}, {Needle(M(10, 6)), Needle(M(50, 6)), Needle(M(50, 14), kNeedleFeed), Needle(M(10, 14))});
    std::vector<UINT> out{99};
    EXPECT_TRUE(o.FindNearestStitch(&dc, {30, 10}, true, true, out));
    EXPECT_EQ(out, (std::vector<UINT>{0, 2}));
    EXPECT_TRUE(o.FindNearestStitch(&dc, {30, 11}, true, true, out));
    EXPECT_EQ(out, (std::vector<UINT>{2}));
    EXPECT_TRUE(o.FindNearestStitch(&dc, {40, 10}, false, true, out));
    EXPECT_EQ(out, (std::vector<UINT>{1}));
    // Beyond a segment's ends the foot is off the segment.
    EXPECT_FALSE(o.FindNearestStitch(&dc, {5, 6}, true, false, out));
    EXPECT_TRUE(out.empty());
}

TEST(OutlineRubberBand, EncloseAndCrossing)
{
    const COutline o = Line();
    EXPECT_TRUE(o.IsInRect({10, 5, 50, 15}, true, false));
    EXPECT_TRUE(o.IsInRect({50, 15, 10, 5}, true, false));
    EXPECT_FALSE(o.IsInRect({11, 5, 50, 15}, true, false));
    EXPECT_FALSE(o.IsInRect({10, 5, 49, 15}, true, true));

    // The outline lies inside the band, its stitches run out across its edge.
    const COutline inner = Make({Punch(M(20, 10), PP_START), Punch(M(40, 10), PP_LINE)},
                                {Needle(M(20, 10), kNeedleFeed), Needle(M(60, 10))});
    EXPECT_FALSE(inner.IsInRect({15, 5, 45, 15}, false, false));
    EXPECT_TRUE(inner.IsInRect({15, 5, 45, 15}, false, true));
    EXPECT_TRUE(inner.IsInRect({15, 5, 45, 15}, true, false));
    EXPECT_FALSE(inner.IsInRect({15, 5, 45, 15}, true, true));
    // A hit line across the edge.
    EXPECT_TRUE(inner.IsInRect({30, 5, 45, 15}, false, false));

    // A stitch-only outline is tested by its stitches and bounded by them.
    COutline stitches = inner;
    stitches.ClearOutline();
    EXPECT_TRUE(stitches.IsInRect({15, 5, 45, 15}, false, false));
    EXPECT_TRUE(stitches.IsInRect({15, 5, 65, 15}, true, false));
    EXPECT_FALSE(stitches.IsInRect({15, 5, 45, 15}, true, false));
}

TEST(OutlineRubberBand, ArcOfARadiusBeyondSixteenBits)
{
    // A flat arc whose circle has a radius of 101000 model units: its square does
    // not fit 32 bits.
    const COutline arc = Make({CPunchPoint(-20000, 0, PP_START), CPunchPoint(0, -2000, PP_ARC_MIDDLE),
                               CPunchPoint(20000, 0, PP_ARC_END)},
                              {});
    ASSERT_EQ(arc.m_Hitlines.size(), 1u);
    // The band straddles the arc near its top (view y about 15385).
    EXPECT_TRUE(arc.IsInRect({16000, 15000, 16800, 15800}, false, false));
    EXPECT_FALSE(arc.IsInRect({16000, 15000, 16800, 15300}, false, false));
}

TEST(OutlineEnablers, InsertingPoints)
{
    COutline o = Make({}, {Needle({0, 0}), Needle({5, 0}), Needle({11, 0})});
    EXPECT_FALSE(o.CanInsertNeedlePointAfter(0)); // exactly 5 units
    EXPECT_TRUE(o.CanInsertNeedlePointAfter(1));  // 6 units
    EXPECT_FALSE(o.CanInsertNeedlePointAfter(2)); // the last
    EXPECT_FALSE(o.CanInsertNeedlePointAfter(-1));

    o = Make({{0, 0, PP_START}, {5, 0, PP_LINE}, {100, 0, PP_LINE}}, {});
    EXPECT_FALSE(o.CanInsertPunchPoint(0));
    EXPECT_TRUE(o.CanInsertPunchPoint(1));
    EXPECT_FALSE(o.CanInsertPunchPoint(2));
    // Behind a tangent record, and to a closing record's point 0.
    o = Make({{0, 0, PP_START},
              {20000, 0, PP_TANGENT},
              {50, 0, PP_CURVE},
              {20000, 0, PP_TANGENT},
              {0, 4, PP_CLOSING_LINE}},
             {}, COutline::kKindClosed);
    EXPECT_TRUE(o.CanInsertPunchPoint(0));
    EXPECT_TRUE(o.CanInsertPunchPoint(2));
    o.m_PunchPoints[0] = CPunchPoint(48, 0, PP_START);
    EXPECT_FALSE(o.CanInsertPunchPoint(2));
}

TEST(OutlineEnablers, DeletingAndDividing)
{
    const auto closed = [](int vertices) {
        CPunchPointArray pp{{0, 0, PP_START}};
        for (int i = 1; i < vertices; ++i)
            pp.emplace_back(100 * i, (i % 2) * 100, PP_LINE);
        pp.emplace_back(0, 0, PP_CLOSING_LINE);
        return Make(pp, {}, COutline::kKindClosed);
    };
    EXPECT_FALSE(closed(3).CanDeletePunchPoint(1)); // 4 records
    EXPECT_TRUE(closed(4).CanDeletePunchPoint(1));  // 5 records
    EXPECT_FALSE(closed(4).CanDeletePunchPoint(4)); // the closing record

    const COutline open = Make({{0, 0, PP_START}, {100, 0, PP_LINE}, {100, 100, PP_LINE}}, {});
    EXPECT_TRUE(open.CanDeletePunchPoint(1));
    EXPECT_FALSE(Make({{0, 0, PP_START}, {100, 0, PP_LINE}}, {}).CanDeletePunchPoint(1));
    // A curve needs more than four records.
    const COutline curve =
        Make({{0, 0, PP_START}, {20000, 0, PP_TANGENT}, {100, 0, PP_CURVE}, {20000, 0, PP_TANGENT}}, {});
    EXPECT_FALSE(curve.CanDeletePunchPoint(0));
    EXPECT_FALSE(curve.CanDeletePunchPoint(1));
    const COutline circle =
        Make({{0, 0, PP_CIRCLE_CENTRE}, {10, 0, PP_CIRCLE_CENTRE}}, {}, COutline::kKindCircle);
    EXPECT_TRUE(circle.CanDeletePunchPoint(0));

    EXPECT_FALSE(open.CanDivideAtPunchPoint(0));
    EXPECT_TRUE(open.CanDivideAtPunchPoint(1));
    EXPECT_FALSE(open.CanDivideAtPunchPoint(2));
    EXPECT_TRUE(closed(4).CanDivideAtPunchPoint(0));
    EXPECT_FALSE(closed(4).CanDivideAtPunchPoint(4));
    EXPECT_TRUE(circle.CanDivideAtPunchPoint(1));
    // The curve's end is the open outline's end.
    EXPECT_FALSE(curve.CanDivideAtPunchPoint(2));

    const COutline stitches = Make({}, {Needle({0, 0}), Needle({10, 0}), Needle({20, 0})});
    EXPECT_FALSE(stitches.CanDivideAtNeedlePoint(0));
    EXPECT_TRUE(stitches.CanDivideAtNeedlePoint(1));
    EXPECT_FALSE(stitches.CanDivideAtNeedlePoint(2));
}

TEST(OutlineEnablers, ConnectEnds)
{
    const COutline o =
        Make({{0, 0, PP_START}, {20000, 0, PP_TANGENT}, {100, 0, PP_CURVE}, {20000, 0, PP_TANGENT}},
             {Needle({0, 0}), Needle({50, 0}), Needle({100, 0})});
    bool reverse = false;
    EXPECT_TRUE(o.IsConnectFromPunchPoint(0, &reverse));
    EXPECT_TRUE(reverse);
    EXPECT_TRUE(o.IsConnectFromPunchPoint(2, &reverse));
    EXPECT_FALSE(reverse);
    EXPECT_FALSE(o.IsConnectFromPunchPoint(3, &reverse));
    EXPECT_TRUE(o.IsConnectToPunchPoint(2, &reverse));
    EXPECT_TRUE(reverse);
    EXPECT_TRUE(o.IsConnectToNeedlePoint(0, &reverse));
    EXPECT_FALSE(reverse);
    EXPECT_TRUE(o.IsConnectFromNeedlePoint(2, &reverse));
    EXPECT_FALSE(reverse);
    EXPECT_FALSE(o.IsConnectFromNeedlePoint(1, &reverse));
    COutline closed = o;
    closed.m_Kind = COutline::kKindClosed;
    EXPECT_FALSE(closed.IsConnectFromPunchPoint(0, &reverse));
}

TEST(OutlineQueries, SewingEndsRectanglesAndCounts)
{
    COutline o = Make({{-100, 0, PP_START}, {100, 0, PP_LINE}, {100, 200, PP_LINE}}, {Needle({-100, 0})});
    o.m_StartIndex = 1;
    o.m_EndIndex = 2;
    CPoint p;
    // Fewer than two needle points: the start and end punch points.
    o.GetSewingStartPoint(&p);
    EXPECT_EQ(p, CPoint(16434, 16384));
    o.GetSewingEndPoint(&p);
    EXPECT_EQ(p, CPoint(16434, 16484));

    o.m_NeedlePoints = {Needle({-100, 0}, kNeedleFeed), Needle({0, 0}), Needle({100, 0}),
                        Needle({100, 200}, kNeedleFeed)};
    o.m_NeedlePoints[2].m_CodeFlags = kCodeStopUpper;
    o.UpdateGeometry();
    o.GetSewingStartPoint(&p);
    EXPECT_EQ(p, CPoint(16334, 16384));
    o.GetSewingEndPoint(&p);
    EXPECT_EQ(p, CPoint(16434, 16484));
    EXPECT_DOUBLE_EQ(o.GetSewingStartAngle(), kPi);
    EXPECT_DOUBLE_EQ(o.GetSewingEndAngle(), kHalfPi);
    EXPECT_EQ(CPoint(o.GetFirstNeedlePoint()), CPoint(16334, 16384));
    EXPECT_EQ(CPoint(o.GetLastNeedlePoint()), CPoint(16434, 16484));
    EXPECT_EQ(COutline().GetFirstNeedlePoint(), CNeedlePoint());

    RECT r;
    o.GetViewRect(&r, true);
    EXPECT_EQ(CRect(r), CRect(16334, 16384, 16434, 16484));
    o.GetPunchPointViewRect(&r, false);
    EXPECT_EQ(CRect(r), CRect(16334, 16384, 16434, 16484));
    o.GetNeedlePointViewRect(&r);
    EXPECT_EQ(CRect(r), CRect(16334, 16384, 16434, 16484));

    int stitches = 0, feeds = 0, codes = 0;
    o.CountStitchesFeedsCodes(&stitches, &feeds, &codes);
    EXPECT_EQ(stitches, 2);
    EXPECT_EQ(feeds, 1);
    EXPECT_EQ(codes, 1);

    std::vector<CPoint> points;
    o.AppendNeedlePointPos(1, points);
    o.AppendStitchEndPoints(0, points);
    o.AppendStitchEndPoints(3, points);
    EXPECT_EQ(points, (std::vector<CPoint>{{0, 0}, {100, 0}, {100, 200}}));

    std::vector<UINT> vertices;
    Make({{0, 0, PP_START},
          {20000, 0, PP_TANGENT},
          {100, 0, PP_CURVE_CORNER},
          {0, 20000, PP_TANGENT},
          {100, 0, PP_CURVE},
          {0, 20000, PP_TANGENT},
          {0, 0, PP_CLOSING_LINE}},
         {}, COutline::kKindClosed)
        .GetVertexIndices(vertices);
    EXPECT_EQ(vertices, (std::vector<UINT>{0, 4}));
}

TEST_F(OutlineHitTest, TangentHandleOfTheSelectedPoint)
{
    COutline o = Make({Punch(M(10, 10), PP_START), CPunchPoint(20000, 0, PP_TANGENT),
                       Punch(M(40, 30), PP_CURVE), CPunchPoint(0, 20000, PP_TANGENT)},
                      {});
    // Nothing selected: nothing to hit.
    EXPECT_FALSE(o.HitTestTangentHandle(&dc, {70, 10}, 5));
    o.m_PunchPoints[0].selected = 1;
    // The handle lies 60 pixels along the tangent, at (70, 10).
    EXPECT_FALSE(o.HitTestTangentHandle(&dc, {70, 13}, 3));
    EXPECT_EQ(o.m_PunchPoints[1].selected, 0);
    EXPECT_TRUE(o.HitTestTangentHandle(&dc, {70, 13}, 4));
    EXPECT_EQ(o.m_PunchPoints[1].selected, 1);

    // Zoomed by 2 the handle is still 60 pixels away: 30 view units.
    Zoom(2);
    o.m_PunchPoints[1].selected = 0;
    EXPECT_TRUE(o.HitTestTangentHandle(&dc, {40, 10}, 2));
    EXPECT_FALSE(o.HitTestTangentHandle(&dc, {70, 10}, 2));
}

TEST(OutlineEditHelpers, SubArcsAndCurveSplit)
{
    const COutline o;
    CPunchPoint m1, m2;
    // The lower half of the circle of radius 100 about the origin, split at its bottom.
    ASSERT_TRUE(o.CalcSubArcMiddlePoints({100, 0}, {0, 100}, {-100, 0}, &m1, &m2));
    EXPECT_NEAR(m1.x, 71, 1);
    EXPECT_NEAR(m1.y, 71, 1);
    EXPECT_NEAR(m2.x, -71, 1);
    EXPECT_NEAR(m2.y, 71, 1);
    EXPECT_EQ(m1.attribute, PP_ARC_MIDDLE);
    EXPECT_EQ(m2.attribute, PP_ARC_MIDDLE);
    // Given the other way round the middles come back in the caller's order.
    ASSERT_TRUE(o.CalcSubArcMiddlePoints({-100, 0}, {0, 100}, {100, 0}, &m1, &m2));
    EXPECT_NEAR(m1.x, -71, 1);
    EXPECT_NEAR(m2.x, 71, 1);
    EXPECT_FALSE(o.CalcSubArcMiddlePoints({100, 0}, {100, 0}, {-100, 0}, &m1, &m2));

    CPunchPoint point, tangent;
    ASSERT_TRUE(o.CalcCurveSplitPoint({{0, 0}, {20000, 0}, {100, 0}, {20000, 0}}, &point, &tangent));
    EXPECT_EQ(CPoint(point), CPoint(50, 0));
    EXPECT_EQ(point.attribute, PP_CURVE);
    EXPECT_EQ(CPoint(tangent), CPoint(20000, 0));
    EXPECT_EQ(tangent.attribute, PP_TANGENT);
    EXPECT_FALSE(o.CalcCurveSplitPoint({{0, 0}, {20000, 0}, {0, 0}, {20000, 0}}, &point, &tangent));
}
