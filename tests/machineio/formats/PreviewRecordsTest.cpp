/*
 * Checks the words that CDrawpattern records for two kinds of preview, and the line equations
 * beside them. Begin puts down the start word, the drawing calls append to it and Close adds the
 * end word; Open takes the place of Begin when the words go to a file. The zigzag tests pass
 * program bytes and a rectangle, while the V355N tests pass a record stream and read result fields
 * as well as words. Whole word lists are compared, so a superfluous move or colour word fails a
 * test just as a wrong coordinate does.
 */
#include "machineio/formats/PreviewRecords.h"
#include "FormatTesting.h"
#include "machineio/formats/IptEptCommonFun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace formattesting;

namespace {

// Builds an expected word list. A move or line word is followed by x and y, a colour word by one
// value, and the start and end words by nothing.
std::vector<std::int32_t> W(std::initializer_list<int> words)
{
    return std::vector<std::int32_t>(words.begin(), words.end());
}

// The words after the first n.
std::vector<std::int32_t> After(const CDrawpattern& draw, std::size_t n)
{
    // The count is limited to the list's size, so a drawing with too few words gives an empty
    // result and a failed comparison instead of an iterator past the end.
    const auto& words = draw.Words();
    return std::vector<std::int32_t>(words.begin() + static_cast<std::ptrdiff_t>(std::min(n, words.size())),
                                     words.end());
}

// A zigzag program of (flag, position) records and the end record.
std::vector<std::uint8_t> Zigzag(std::initializer_list<std::pair<int, int>> records)
{
    // The fourth byte is the length of the record area: two bytes per record and two for the end
    // record, so {{0, -40}, {0, 40}} gives 6. It is a single byte here, which limits a test
    // program to 126 records.
    std::vector<std::uint8_t> out = U8s({0xD3, 0x01, 0, static_cast<int>(records.size() * 2 + 2)});
    for (const auto& [flag, position] : records) {
        out.push_back(static_cast<std::uint8_t>(flag));
        // Negative positions become two's complement bytes: -40 is stored as 0xD8.
        out.push_back(static_cast<std::uint8_t>(position));
    }
    out.push_back(0x20);
    out.push_back(0);
    return out;
}

// Rectangle 200 wide: 10 units a millimetre, so widths are settings x 0.01 per
// percent and steps are the settings in tenths.
constexpr int kLeft = -100, kTop = -200, kRight = 100, kBottom = 200;

stAllHeader PreviewHeader()
{
    stAllHeader h;
    h.unitLength = 0.1; // one unit is a tenth of a millimetre
    return h;
}

// The options are merged into the first code byte beside the stitch bits 0xC0; 0x01 is the one
// that asks for a cut in these tests. Negative dy moves up towards the frame's top.
stAllRecord Stitch(int dx, int dy, int options = 0)
{
    return R({0xC0 | options}, dx, dy);
}

// A feed has no 0xC0 bits, so its first byte holds the options alone.
stAllRecord Feed(int dx, int dy, int options = 0)
{
    return R({options, kAllFeedNoTrim}, dx, dy);
}

// The frame of the default parameters: 6 x 41 mm.
const std::vector<std::int32_t> kFrame =
    W({GDRAW_START, GDRAW_MOVE, -30, -410, GDRAW_COLOR, 0, GDRAW_LINE, 30, -410, GDRAW_LINE, 30, 0,
       GDRAW_LINE, -30, 0, GDRAW_LINE, -30, -410});

// Draws the records with default parameters, checks the frame that comes before them and hands
// back the words that follow it. The parameters are new in each call, so the flags returned come
// from this drawing and not from an earlier one.
stV355NPreviewParam V355N(const std::vector<stAllRecord>& records, std::vector<std::int32_t>& words)
{
    stV355NPreviewParam param;
    CIptEptCommonFun::SetDefaultOutputSettings(param);
    CDrawpattern draw;
    draw.Begin();
    draw.DrawV355NPreview(Stream(PreviewHeader(), records), param);
    // The start word and the frame make up 18 words. They leave colour 0 current, which is why the
    // lists expected by the callers have no colour word before their first line.
    EXPECT_EQ(std::vector<std::int32_t>(draw.Words().begin(), draw.Words().begin() + 18), kFrame);
    words = After(draw, kFrame.size());
    return param;
}

} // namespace

TEST(PreviewRecords, LinesLeaveOutUnneededMovesAndColours)
{
    CDrawpattern draw;
    draw.Begin();
    // The position starts at 0, 0, so this line needs no move word, but its colour is still
    // written although it is 0. The next line begins where this one ends, in the same colour, and
    // adds only its end point.
    draw.Line(0, 0, 10, 0, 0);
    draw.Line(10, 0, 20, 5, 0);
    draw.Line2(30, 30, 40, 40, 4);
    // Halves are rounded away from zero: -0.5 becomes -1, 0.5 becomes 1 and -1.5 becomes -2, while
    // 1.49 becomes 1. Colour 4 is still current from the line before and is not repeated.
    draw.Line(-0.5, 0.5, 1.49, -1.5, 4);
    EXPECT_TRUE(draw.Close());
    EXPECT_EQ(draw.Words(),
              W({GDRAW_START, GDRAW_COLOR, 0,  GDRAW_LINE, 10,          0, GDRAW_LINE,  20,
                 5,           GDRAW_MOVE,  30, 30,         GDRAW_COLOR, 4, GDRAW_LINE2, 40,
                 40,          GDRAW_MOVE,  -1, 1,          GDRAW_LINE,  1, -2,          GDRAW_END}));
}

TEST(PreviewRecords, FileHoldsLittleEndianWords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/drawdata.tmp");
    CDrawpattern draw;
    ASSERT_TRUE(draw.Open(path));
    draw.Line(0, 0, -2, 0, 0);
    ASSERT_TRUE(draw.Close());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(FromQ(file.readAll()), U8s({1, 0, 0,    0,    3,    0,    0, 0, 0, 0, 0, 0, 5, 0,
                                          0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 2, 0, 0, 0}));
    // A directory cannot be opened as a file for writing, so Open reports failure.
    EXPECT_FALSE(CDrawpattern().Open(dir.path()));
}

// Kind 1 is horizontal with its y as intercept, kind 2 is vertical with its x as intercept, and
// kind 0 is y = slope * x + intercept. A caller must look at the kind before using the intercept,
// since it lies on a different axis for a vertical line.
TEST(PreviewRecords, LineEquationsAndCrossings)
{
    const LineEquation horizontal = GetLineEquation(0, 5, 10, 5);
    EXPECT_EQ(horizontal.kind, 1);
    EXPECT_EQ(horizontal.intercept, 5);
    const LineEquation vertical = GetLineEquation(3, 0, 3, 10);
    EXPECT_EQ(vertical.kind, 2);
    EXPECT_EQ(vertical.intercept, 3);
    EXPECT_EQ(vertical.slope, 1.0);
    const LineEquation rising = GetLineEquation(0, 1, 2, 5);
    EXPECT_EQ(rising.kind, 0);
    EXPECT_EQ(rising.slope, 2);
    EXPECT_EQ(rising.intercept, 1);

    double x = 0, y = 0;
    EXPECT_EQ(IntersectLineEquations(horizontal, vertical, x, y), 0);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 5);
    // The rising line is y = 2x + 1: at x = 3 it gives y = 7, and y = 5 is reached at x = 2.
    // Against y = -x the crossing is at x = -1/3, which needs a tolerance.
    EXPECT_EQ(IntersectLineEquations(rising, vertical, x, y), 0);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(IntersectLineEquations(rising, horizontal, x, y), 0);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(IntersectLineEquations(rising, GetLineEquation(0, 0, 1, -1), x, y), 0);
    EXPECT_NEAR(x, -1.0 / 3, 1e-12);
    // Lines of the same direction have no single crossing, so the result is -1 for two
    // horizontals, two verticals or two equal slopes.
    EXPECT_EQ(IntersectLineEquations(horizontal, GetLineEquation(0, 0, 1, 0), x, y), -1);
    EXPECT_EQ(IntersectLineEquations(vertical, GetLineEquation(7, 0, 7, 1), x, y), -1);
    EXPECT_EQ(IntersectLineEquations(rising, GetLineEquation(5, 0, 6, 2), x, y), -1);
}

TEST(ZigzagPreview, EmptyRectangleDrawsNothing)
{
    CDrawpattern draw;
    draw.Begin();
    // The rectangle is given as left, top, right, bottom. First the right edge lies before the
    // left, then the bottom above the top; both return 0, where a usable rectangle gives 1.
    EXPECT_EQ(draw.DrawZigzagPreview(Zigzag({{0, 0}, {0, 10}}), kDefaultZigzagSettings, 10, 0, 9, 100), 0);
    EXPECT_EQ(draw.DrawZigzagPreview(Zigzag({{0, 0}, {0, 10}}), kDefaultZigzagSettings, 0, 10, 10, 9), 0);
    EXPECT_EQ(draw.Words(), W({GDRAW_START}));
}

TEST(ZigzagPreview, TacksAndFixedStitchesTakeTheirColours)
{
    // AUTO mode, one start tack, two fixed stitches, one end tack; widths of 5 mm
    // (0.5 per percent), stitch length 0.5 mm, condensed pitch 0.2 mm.
    ZigzagSettings s = kDefaultZigzagSettings;
    s[kZigzagSewingMode] = 1;
    s[kZigzagStartTackStitches] = 1;
    s[kZigzagFixedStitches] = 2;
    s[kZigzagEndTackStitches] = 1;
    s[kZigzagCondensedPitch] = 2;
    CDrawpattern draw;
    draw.Begin();
    EXPECT_EQ(draw.DrawZigzagPreview(Zigzag({{0, -40}, {0, 40}, {0, -40}, {0, 40}, {0, -40}, {0, 40}}), s,
                                     kLeft, kTop, kRight, kBottom),
              1);
    // The tacks advance by the condensed pitch of 2 units and the fixed stitches by the stitch
    // length of 5: -200, -198, -193, -188, -186. One, two and one stitches make four lines, so the
    // sixth record is not used.
    EXPECT_EQ(After(draw, 1), W({GDRAW_MOVE,  -20, -200,       GDRAW_COLOR, 4,    GDRAW_LINE, 20, -198,
                                 GDRAW_COLOR, 0,   GDRAW_LINE, -20,         -193, GDRAW_LINE, 20, -188,
                                 GDRAW_COLOR, 2,   GDRAW_LINE, -20,         -186}));
}

TEST(ZigzagPreview, NormalModeRepeatsUntilTheBottom)
{
    // Stitch length 6 mm: each record 60 down; the last line is cut at the bottom edge.
    ZigzagSettings s = kDefaultZigzagSettings;
    s[kZigzagStitchLength] = 60;
    CDrawpattern draw;
    draw.Begin();
    draw.DrawZigzagPreview(Zigzag({{0, -40}, {0, 40}}), s, kLeft, kTop, kRight, kBottom);
    // The two records are used in turn until y passes 200. The last line would run from (-20, 160)
    // to (20, 220); 40 of its 60 units of height remain, so it is cut at x = -20 + 40 * 40 / 60 =
    // 6.67, which is written as 6.
    EXPECT_EQ(After(draw, 1),
              W({GDRAW_MOVE, -20, -200,       GDRAW_COLOR, 0,   GDRAW_LINE, 20,  -140, GDRAW_LINE,
                 -20,        -80, GDRAW_LINE, 20,          -20, GDRAW_LINE, -20, 40,   GDRAW_LINE,
                 20,         100, GDRAW_LINE, -20,         160, GDRAW_LINE, 6,   200}));
}

TEST(ZigzagPreview, RepetitionWithoutHeightStops)
{
    // Up 6 mm after a feed position, down 6 mm after a stitch position: each pass ends
    // where it began, which is seen at its end.
    ZigzagSettings s = kDefaultZigzagSettings;
    s[kZigzagStitchLength] = -60;
    s[kZigzagCondensedPitch] = 60;
    CDrawpattern draw;
    draw.Begin();
    draw.DrawZigzagPreview(Zigzag({{1, -40}, {0, 40}}), s, kLeft, kTop, kRight, kBottom);
    // The lines swing between y -200 and -140, so the bottom edge at 200 is never reached and
    // cannot be what ends the loop.
    EXPECT_EQ(After(draw, 1), W({GDRAW_MOVE, -20, -200, GDRAW_COLOR, 0, GDRAW_LINE, 20, -140, GDRAW_LINE, -20,
                                 -200, GDRAW_LINE, 20, -140, GDRAW_LINE, -20, -200}));
}

TEST(ZigzagPreview, ProgramWithoutMovableRecordsEnds)
{
    // Only end records: each restart would find nothing to draw.
    CDrawpattern draw;
    draw.Begin();
    auto endsOnly = U8s({0xD3, 0x01, 0, 4, 0x20, 0, 0x20, 0});
    EXPECT_EQ(draw.DrawZigzagPreview(endsOnly, kDefaultZigzagSettings, -64, -200, 64, 200), 1);
    EXPECT_EQ(draw.DrawZigzagPreview(Zigzag({}), kDefaultZigzagSettings, -64, -200, 64, 200), 1);
    ZigzagSettings steady = kDefaultZigzagSettings;
    // Start tacks ask for stitches that the program cannot supply; this must not keep the search
    // for a next record going either.
    steady[kZigzagStartTackStitches] = 5;
    EXPECT_EQ(draw.DrawZigzagPreview(endsOnly, steady, -64, -200, 64, 200), 1);
    EXPECT_EQ(draw.Words(), W({GDRAW_START}));
    // Too short for a first record.
    EXPECT_EQ(draw.DrawZigzagPreview(U8s({0xD3, 0x01}), kDefaultZigzagSettings, -64, -200, 64, 200), 1);
}

TEST(V355NPreview, InsideTheFrameOnlyNormalLines)
{
    std::vector<std::int32_t> words;
    const auto param = V355N({Feed(0, -100), Stitch(5, -50), Stitch(0, -10), MakeAllEndRecord()}, words);
    // Drawing starts at (0, -10), 1 mm above the lower edge of the frame. The feed is written as
    // GDRAW_LINE2 and the stitches as GDRAW_LINE.
    EXPECT_EQ(words, W({GDRAW_MOVE, 0, -10, GDRAW_LINE2, 0, -110, GDRAW_LINE, 5, -160, GDRAW_LINE, 5, -170}));
    EXPECT_EQ(param.frameLeft, -30);
    EXPECT_EQ(param.frameTop, -410);
    EXPECT_EQ(param.frameRight, 30);
    EXPECT_EQ(param.frameBottom, 0);
    EXPECT_EQ(param.outsideFrame + param.frameError + param.firstCutError + param.feedBetweenStitches, 0);
}

TEST(V355NPreview, MovesPastTheFrameAreCutAtItsEdges)
{
    // Out through the right edge; a later move wholly inside is no longer drawn, a
    // vertical one shows from edge to edge.
    std::vector<std::int32_t> words;
    const auto param =
        V355N({Stitch(0, -100), Stitch(50, 0), Stitch(-40, -10), Stitch(0, -10), MakeAllEndRecord()}, words);
    // The second stitch runs from (0, -110) to (50, -110) and is cut at the right edge, x = 30, in
    // colour 4. The last one lies at x = 10 and is drawn over the frame's full height; colour 4 is
    // still current there.
    EXPECT_EQ(words, W({GDRAW_MOVE, 0, -10, GDRAW_LINE, 0, -110, GDRAW_COLOR, 4, GDRAW_LINE, 30, -110,
                        GDRAW_MOVE, 10, 0, GDRAW_LINE, 10, -410}));
    EXPECT_EQ(param.outsideFrame, 1);
    EXPECT_EQ(param.frameError, 1);
}

TEST(V355NPreview, CutterMarksAndTheFirstCut)
{
    // A cut before the clamp moved 9 mm up: first-cut error.
    std::vector<std::int32_t> words;
    auto param = V355N({Feed(0, -50, 0x01), MakeAllEndRecord()}, words);
    // The mark is a vertical line in colour 2, from 152 to 22 units above the cut at y = -60,
    // giving -212 and -82. Its length of 130 units is the default cutter size of 13 mm.
    EXPECT_EQ(words, W({GDRAW_MOVE, 0, -10, GDRAW_LINE2, 0, -60, GDRAW_MOVE, 0, -212, GDRAW_COLOR, 2,
                        GDRAW_LINE, 0, -82}));
    EXPECT_EQ(param.firstCutError, 1);
    EXPECT_EQ(param.cutMarkY1, -212);
    EXPECT_EQ(param.cutMarkY2, -82);
    EXPECT_EQ(param.frameError, 0);

    // Here the clamp has moved 10 mm before the cut, so there is no first-cut error; the cut at y
    // = -110 puts the upper end at -110 - 152 = -262.
    param = V355N({Stitch(0, -100, 0x01), MakeAllEndRecord()}, words);
    EXPECT_EQ(param.firstCutError, 0);
    EXPECT_EQ(param.cutMarkY1, -262);

    // A mark beyond the top edge is held at it.
    param = V355N({Stitch(0, -100), Stitch(0, -200, 0x01), MakeAllEndRecord()}, words);
    // The cut is at y = -310, so the upper end would be at -462 and is held at -410. The lower
    // end, -332, is not affected. The frame error comes from the mark alone, as the stitches stay
    // inside.
    EXPECT_EQ(param.cutMarkY1, -410);
    EXPECT_EQ(param.cutMarkY2, -332);
    EXPECT_EQ(param.markClamped, 1);
    EXPECT_EQ(param.frameError, 1);
    EXPECT_EQ(param.outsideFrame, 0);
}

TEST(V355NPreview, FeedsBetweenStitches)
{
    std::vector<std::int32_t> words;
    // Two feeds in a row between stitches still give 1. In the second program the feed comes
    // before the first stitch and leaves the value at 0.
    EXPECT_EQ(V355N({Stitch(0, -100), Feed(0, -5), Feed(0, -5), Stitch(0, -5), MakeAllEndRecord()}, words)
                  .feedBetweenStitches,
              1);
    EXPECT_EQ(
        V355N({Feed(0, -100), Stitch(0, -5), Stitch(0, -5), MakeAllEndRecord()}, words).feedBetweenStitches,
        0);
}

TEST(V355NPreview, ResultFlagsAreClearedOrKept)
{
    stV355NPreviewParam param;
    CIptEptCommonFun::SetDefaultOutputSettings(param);
    EXPECT_EQ(param.cutterSize, 13.0);
    EXPECT_EQ(param.acceptedCutterSize, 13.0);
    EXPECT_EQ(param.frameWidth, 6.0);
    EXPECT_EQ(param.frameHeight, 41.0);
    EXPECT_EQ(param.needlePlate, 1);
    EXPECT_EQ(param.workClamp, 0);
    // Set beforehand to show which fields a drawing resets. The single short stitch raises none of
    // them, so the last two can only keep their 1 from here; a caller reusing the parameters must
    // clear those two itself.
    param.frameError = param.firstCutError = param.feedBetweenStitches = 1;
    param.outsideFrame = param.markClamped = 1;
    CDrawpattern draw;
    draw.Begin();
    draw.DrawV355NPreview(Stream(PreviewHeader(), {Stitch(0, -5), MakeAllEndRecord()}), param);
    EXPECT_EQ(param.frameError + param.firstCutError + param.feedBetweenStitches, 0);
    EXPECT_EQ(param.outsideFrame + param.markClamped, 2);
}
