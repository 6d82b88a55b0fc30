#include "model/OutlineDrawing.h"
#include "model/CheckedIndex.h"
#include "model/Outline.h"
#include "platform/DC.h"
#include "platform/Icon.h"
#include "platform/IconIds.h"
#include "support/PixelTesting.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr COLORREF kOutlineWhite = RGB(255, 255, 255);

// Model (0, 0) is view 16384, which the window origin puts on device pixel (100, 100);
// model units are halved into view units.
QImage Canvas()
{
    return MakeImage(200, 200);
}

void MapModelOrigin(CDC& dc)
{
    dc.SetWindowOrg(16384 - 100, 16384 - 100);
}

// The icon drawn with its top-left corner on device (x, y).
QImage WithIcons(const std::vector<std::pair<UINT, QPoint>>& icons)
{
    QImage image = Canvas();
    QPainter painter(&image);
    for (const auto& [id, at] : icons)
        painter.drawImage(at, CIcon::Load(id).GetImage());
    return image;
}

CNeedlePoint Needle(int x, int y, int kind)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    return p;
}

} // namespace

// Sewing start and end marks: the first needle point's at its bottom-right corner, the
// last one's above it; the punch marks likewise at the start and end punch points.
TEST(OutlineDrawingIcons, StartAndEndMarksSitAtTheirAnchors)
{
    const CNeedlePointArray needles{Needle(0, 0, kNeedleStitch), Needle(40, 20, kNeedleStitch),
                                    Needle(60, -40, kNeedleStitch)};
    QImage image = Canvas();
    CDC dc(image);
    MapModelOrigin(dc);
    DrawOutlineStartEndNeedleMarks(&dc, needles);
    // First at device (100, 100): top-left (68, 68); last at (130, 80): top-left (130, 48).
    EXPECT_EQ(image, WithIcons({{IDI_NEEDLE_START, {68, 68}}, {IDI_NEEDLE_END, {130, 48}}}));

    const CPunchPointArray punches{CPunchPoint(0, 0, PP_START), CPunchPoint(40, 20, PP_LINE),
                                   CPunchPoint(60, -40, PP_LINE)};
    QImage punched = Canvas();
    CDC pdc(punched);
    MapModelOrigin(pdc);
    DrawOutlineStartEndPunchMarks(&pdc, kOutlineDataOutline, punches, 1, 2);
    EXPECT_EQ(punched, WithIcons({{IDI_PUNCH_START, {88, 78}}, {IDI_PUNCH_END, {130, 48}}}));

    // Stitch-only outlines have no punch marks; no needle points, no needle marks.
    QImage none = Canvas();
    CDC ndc(none);
    MapModelOrigin(ndc);
    DrawOutlineStartEndPunchMarks(&ndc, kOutlineDataStitchOnly, punches, 0, 2);
    DrawOutlineStartEndNeedleMarks(&ndc, {});
    EXPECT_TRUE(PixelsNot(none, kOutlineWhite).empty());
}

// A needle point's mark shows when it touches a shown kind: point 0 by the move out of
// it, the last by the move into it, others by both.
TEST(OutlineDrawingIcons, NeedlePointMarksFollowTheMovesTheyTouch)
{
    // feed into 1, feed into 2, stitch into 3: point 1 lies between feeds, point 2
    // between a feed and a stitch.
    const CNeedlePointArray needles{Needle(0, 0, kNeedleStitch), Needle(40, 0, kNeedleFeed),
                                    Needle(80, 0, kNeedleFeed), Needle(120, 0, kNeedleStitch)};
    struct Case
    {
        WORD index;
        bool stitches;
        bool feeds;
        bool drawn;
    };
    const Case cases[] = {
        {0, true, false, false},  {0, false, true, true},  // point 0 by point 1's kind
        {1, true, false, false},  {1, false, true, true},  // between feeds
        {2, true, false, true},   {2, false, true, true},  // feed in, stitch out
        {3, true, false, true},   {3, false, true, false}, // last: its own kind
        {2, false, false, false},
    };
    for (const Case& c : cases) {
        QImage image = Canvas();
        CDC dc(image);
        MapModelOrigin(dc);
        EXPECT_TRUE(DrawOutlineNeedlePointIcon(&dc, needles, c.index, c.stitches, c.feeds, false));
        const int x = 100 + needles[c.index].x / 2;
        EXPECT_EQ(image, c.drawn ? WithIcons({{IDI_NEEDLE_POINT, {x - 15, 85}}}) : Canvas())
            << "index " << c.index << " stitches " << c.stitches << " feeds " << c.feeds;
    }
    QImage selected = Canvas();
    CDC dc(selected);
    MapModelOrigin(dc);
    DrawOutlineNeedlePointIcon(&dc, needles, 3, true, true, true);
    EXPECT_EQ(selected, WithIcons({{IDI_POINT_SELECTED, {145, 85}}}));

    EXPECT_FALSE(NeedlePointTouchesStitch({needles[0]}, 0)); // a single point touches nothing
    EXPECT_FALSE(NeedlePointTouchesFeed({needles[0]}, 0));
    EXPECT_THROW(NeedlePointTouchesFeed(needles, 4), CInvalidArgumentException);
}

// Punch marks only at points of the outline: the centre of an ellipse has none.
TEST(OutlineDrawingIcons, PunchPointMarksSkipTheEllipseCentreAndTangents)
{
    const CPunchPointArray ellipse{CPunchPoint(0, 0, PP_ELLIPSE), CPunchPoint(60, 0, PP_ELLIPSE),
                                   CPunchPoint(0, 40, PP_ELLIPSE), CPunchPoint(-60, 0, PP_ELLIPSE),
                                   CPunchPoint(0, -40, PP_ELLIPSE)};
    const QPoint axisPoints[] = {{130, 100}, {100, 120}, {70, 100}, {100, 80}};
    for (WORD i = 0; i < 5; ++i) {
        QImage image = Canvas();
        CDC dc(image);
        MapModelOrigin(dc);
        EXPECT_TRUE(DrawOutlinePunchPointIcon(&dc, kOutlineDataOutline, ellipse, i, false));
        if (i == 0) {
            EXPECT_TRUE(PixelsNot(image, kOutlineWhite).empty());
        } else {
            const QPoint at = axisPoints[i - 1];
            EXPECT_EQ(image, WithIcons({{IDI_PUNCH_POINT, {at.x() - 15, at.y() - 15}}})) << i;
        }
    }
    const CPunchPointArray curve{CPunchPoint(0, 0, PP_START), CPunchPoint(20000, 0, PP_TANGENT),
                                 CPunchPoint(60, 0, PP_CURVE), CPunchPoint(20000, 0, PP_TANGENT)};
    QImage image = Canvas();
    CDC dc(image);
    MapModelOrigin(dc);
    DrawOutlinePunchPointIcon(&dc, kOutlineDataOutline, curve, 1, false); // tangent record
    DrawOutlinePunchPointIcon(&dc, kOutlineDataStitchOnly, curve, 0, false);
    EXPECT_TRUE(PixelsNot(image, kOutlineWhite).empty());
    DrawOutlinePunchPointIcon(&dc, kOutlineDataOutline, curve, 2, true);
    EXPECT_EQ(image, WithIcons({{IDI_POINT_SELECTED, {115, 85}}}));
}

TEST(OutlineDrawing, StitchOnlyOutlinesDrawNoOutline)
{
    const CPunchPointArray path{CPunchPoint(0, 0, PP_START), CPunchPoint(60, 0, PP_LINE)};
    QImage image = Canvas();
    CDC dc(image);
    MapModelOrigin(dc);
    EXPECT_TRUE(DrawOutlinePunchPath(&dc, kOutlineDataStitchOnly, path, RGB(0, 0, 0), R2_COPYPEN));
    EXPECT_TRUE(PixelsNot(image, kOutlineWhite).empty());
    EXPECT_TRUE(DrawOutlinePunchPath(&dc, kOutlineDataOutline, path, RGB(0, 0, 0), R2_COPYPEN));
    EXPECT_EQ(PixelsNot(image, kOutlineWhite).size(), 30u);
}

// The stitch that ends at a needle point, two device pixels wide at any zoom; none
// for point 0.
TEST(OutlineDrawing, StitchIsTwoPixelsWide)
{
    const CNeedlePointArray needles{Needle(0, 0, kNeedleStitch), Needle(80, 0, kNeedleStitch)};
    QImage image = Canvas();
    CDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(4, 4);
    dc.SetViewportExt(1, 1); // a quarter pixel per view unit
    dc.SetWindowOrg(16384 - 400, 16384 - 400);
    DrawOutlineStitch(&dc, needles, RGB(0, 0, 0), 0);
    EXPECT_TRUE(PixelsNot(image, kOutlineWhite).empty());
    DrawOutlineStitch(&dc, needles, RGB(0, 0, 0), 1);
    // View 16384..16424 is device 100..110; the line is two rows thick.
    const auto painted = PixelsNot(image, kOutlineWhite);
    std::set<int> rows;
    for (const auto& p : painted)
        rows.insert(p.second);
    EXPECT_EQ(rows.size(), 2u) << Picture(image, kOutlineWhite, QRect(95, 95, 20, 10));
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_THROW(DrawOutlineStitch(&dc, needles, 0, 2), CInvalidArgumentException);
}

// Point 0 of a closed curve shows its own handle and the closing point's, the latter in
// the inverted colour; the handles are drawn in NOT-XOR, so twice leaves nothing.
TEST(OutlineDrawingTangentHandle, ClosedCurvePointZeroDrawsBothHandles)
{
    const CPunchPointArray closed{CPunchPoint(0, 0, PP_START),         CPunchPoint(20000, 0, PP_TANGENT),
                                  CPunchPoint(100, 100, PP_CURVE),     CPunchPoint(0, 20000, PP_TANGENT),
                                  CPunchPoint(0, 0, PP_CLOSING_CURVE), CPunchPoint(0, 20000, PP_TANGENT)};
    const COLORREF red = RGB(255, 0, 0);
    QImage image = Canvas();
    const QImage before = image;
    CDC dc(image);
    MapModelOrigin(dc);
    EXPECT_TRUE(DrawOutlineTangentHandle(&dc, closed, true, red, 0));
    // On white, NOT-XOR shows the pen colour itself.
    EXPECT_EQ(PixelAt(image, 130, 100), red);            // along (1, 0)
    EXPECT_EQ(PixelAt(image, 100, 130), red ^ 0xFFFFFF); // closing handle, along (0, 1)
    EXPECT_EQ(PixelAt(image, 156, 96), red);             // square's corner at 160 +- 4
    EXPECT_EQ(PixelAt(image, 160, 100), kOutlineWhite);  // white fill leaves white
    EXPECT_EQ(PixelAt(image, 96, 163), red ^ 0xFFFFFF);  // the closing handle's square
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_TRUE(DrawOutlineTangentHandle(&dc, closed, true, red, 0));
    EXPECT_EQ(image, before);

    // The curve point's own handle, and nothing where no tangent follows.
    EXPECT_TRUE(DrawOutlineTangentHandle(&dc, closed, true, red, 2));
    EXPECT_EQ(PixelAt(image, 150, 170), red); // from (150, 150) down
    EXPECT_FALSE(DrawOutlineTangentHandle(&dc, closed, true, red, 1));
    EXPECT_FALSE(DrawOutlineTangentHandle(&dc, closed, true, red, 5));
    EXPECT_FALSE(DrawOutlineTangentHandle(&dc, closed, true, red, -1));
}

// Sewing data in palette colours with code marks on request; the neutral drawing
// covers only the kinds not shown in colour.
TEST(OutlineDrawing, SewingDataAndNeutralStitches)
{
    CNeedlePointArray needles{Needle(0, 0, kNeedleStitch), Needle(60, 0, kNeedleStitch),
                              Needle(120, 0, kNeedleFeed)};
    needles[1].m_CodeFlags = kCodeTrim;
    QImage coloured = Canvas();
    CDC dc(coloured);
    MapModelOrigin(dc);
    DrawOutlineSewingData(&dc, {RGB(0, 0, 200)}, needles, 100.0, 1.0, true, true, false);
    EXPECT_EQ(PixelsOf(coloured, RGB(0, 0, 200)).size(), 30u + 15u);
    QImage marked = coloured;
    CDC mdc(marked);
    MapModelOrigin(mdc);
    DrawOutlineSewingData(&mdc, {RGB(0, 0, 200)}, needles, 100.0, 1.0, true, true, true);
    QImage expected = coloured;
    {
        QPainter painter(&expected);
        painter.drawImage(QPoint(115, 85), CIcon::Load(IDI_MARK_TRIM).GetImage());
    }
    EXPECT_EQ(marked, expected);

    QImage neutral = Canvas();
    CDC ndc(neutral);
    MapModelOrigin(ndc);
    DrawOutlineStitchesAndFeeds(&ndc, needles, true, false); // stitches shown in colour
    EXPECT_EQ(PixelsOf(neutral, kNeutralStitchColor).size(), 15u);
    DrawOutlineStitchesAndFeeds(&ndc, needles, false, true);
    EXPECT_EQ(PixelsOf(neutral, kNeutralStitchColor).size(), 45u);
}

namespace {

COutline SquareOutline()
{
    COutline o;
    o.m_DataType = COutline::kDataOutline;
    o.m_Kind = COutline::kKindClosed;
    o.m_Color = 1;
    o.m_PunchPoints = {CPunchPoint(0, 0, PP_START), CPunchPoint(40, 0, PP_LINE), CPunchPoint(40, 40, PP_LINE),
                       CPunchPoint(0, 40, PP_LINE), CPunchPoint(0, 0, PP_CLOSING_LINE)};
    o.m_NeedlePoints = {Needle(0, 0, kNeedleStitch), Needle(40, 0, kNeedleStitch),
                        Needle(40, 40, kNeedleFeed)};
    return o;
}

} // namespace

// The record's members draw its own parts: the outline in its palette colour, nothing
// for stitch-only outlines, previews fitted into a target.
TEST(COutlineDrawing, MembersDrawTheRecordsParts)
{
    const CColorArray palette{RGB(0, 0, 0), RGB(0, 0, 200)};
    COutline outline = SquareOutline();
    QImage image = Canvas();
    CDC dc(image);
    MapModelOrigin(dc);
    EXPECT_TRUE(outline.DrawOutline(&dc, palette));
    EXPECT_EQ(PixelsOf(image, RGB(0, 0, 200)).size(), 80u); // a 20-pixel square's border

    COutline stitchOnly = outline;
    stitchOnly.m_DataType = COutline::kDataStitchOnly;
    QImage none = Canvas();
    CDC ndc(none);
    MapModelOrigin(ndc);
    EXPECT_TRUE(stitchOnly.DrawOutline(&ndc, {}));
    EXPECT_TRUE(stitchOnly.DrawOutlineEx(&ndc, RGB(0, 0, 0), R2_COPYPEN));
    stitchOnly.DrawStitch(&ndc, RGB(0, 0, 0), 0);
    EXPECT_TRUE(PixelsNot(none, kOutlineWhite).empty());

    // The 40 x 40 model square fitted into a 100 x 100 target: s = 2.5, a 100-unit square.
    QImage preview = MakeImage(120, 120);
    CDC pdc(preview);
    EXPECT_TRUE(outline.DrawOutlineScaled(&pdc, palette, CRect(0, 0, 40, 40), CRect(10, 10, 110, 110)));
    EXPECT_EQ(PixelAt(preview, 10, 10), RGB(0, 0, 200));
    EXPECT_EQ(PixelAt(preview, 110, 60), RGB(0, 0, 200));
    EXPECT_EQ(PixelAt(preview, 60, 60), kOutlineWhite);
}

// An outline whose colour index the palette has no entry for (one past the end, the one
// a damaged file once gave, the largest a WORD holds) draws in black, on the view and in
// a preview, and never throws out of the drawing.
TEST(COutlineDrawing, ColourIndexOutsideThePaletteDrawsBlack)
{
    const CColorArray palette(16, RGB(0, 0, 200));
    for (WORD colour : {WORD{16}, WORD{512}, WORD{0xFFFF}}) {
        COutline outline = SquareOutline();
        outline.m_Color = colour;
        QImage image = Canvas();
        CDC dc(image);
        MapModelOrigin(dc);
        EXPECT_NO_THROW(EXPECT_TRUE(outline.DrawOutline(&dc, palette))) << colour;
        EXPECT_EQ(PixelsOf(image, RGB(0, 0, 0)).size(), 80u) << colour;

        QImage preview = MakeImage(120, 120);
        CDC pdc(preview);
        EXPECT_NO_THROW(EXPECT_TRUE(
            outline.DrawOutlineScaled(&pdc, palette, CRect(0, 0, 40, 40), CRect(10, 10, 110, 110))))
            << colour;
        EXPECT_EQ(PixelAt(preview, 10, 10), RGB(0, 0, 0)) << colour;
        EXPECT_EQ(PixelAt(preview, 110, 60), RGB(0, 0, 0)) << colour;
    }
}

TEST(COutlineDrawing, TangentHandleOfAClosedCurveThroughTheRecord)
{
    COutline curve;
    curve.m_Kind = COutline::kKindClosed;
    curve.m_PunchPoints = {CPunchPoint(0, 0, PP_START),         CPunchPoint(20000, 0, PP_TANGENT),
                           CPunchPoint(100, 100, PP_CURVE),     CPunchPoint(0, 20000, PP_TANGENT),
                           CPunchPoint(0, 0, PP_CLOSING_CURVE), CPunchPoint(0, 20000, PP_TANGENT)};
    QImage image = Canvas();
    CDC dc(image);
    MapModelOrigin(dc);
    EXPECT_TRUE(curve.DrawTangentHandle(&dc, RGB(255, 0, 0), 0));
    EXPECT_EQ(PixelAt(image, 130, 100), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 100, 130), RGB(0, 255, 255));
    // As an open path, point 0 has only its own handle.
    curve.m_Kind = COutline::kKindOpen;
    QImage open = Canvas();
    CDC odc(open);
    MapModelOrigin(odc);
    EXPECT_TRUE(curve.DrawTangentHandle(&odc, RGB(255, 0, 0), 0));
    EXPECT_EQ(PixelAt(open, 130, 100), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(open, 100, 130), kOutlineWhite);
}
