#include "document/formats/If2Reader.h"
#include "document/formats/ImportedStitches.h"
#include "platform/DC.h"
#include "support/ChildCost.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <string>

namespace {

// 0.0125 mm per model unit: 1 mm is 80 units, the default 2 mm pitch 160 units.
constexpr double kIf2Scale = 0.0125;

CSatra Interpret(const std::string& program, short expected = 0)
{
    CSatra reader;
    const short status = reader.ReadData(
        std::span(reinterpret_cast<const std::uint8_t*>(program.data()), program.size()), kIf2Scale);
    EXPECT_EQ(status, expected);
    return reader;
}

struct If2Point
{
    int x;
    int y;
    int kind;
    DWORD flags = 0;
};

void ExpectIf2Points(const CSatra& reader, const std::vector<If2Point>& expected)
{
    const CNeedlePointArray& points = reader.GetNeedlePoints();
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].x, expected[i].x);
        EXPECT_EQ(points[i].y, expected[i].y);
        EXPECT_EQ(points[i].m_StitchOrFeed, expected[i].kind);
        EXPECT_EQ(points[i].m_CodeFlags, expected[i].flags);
        EXPECT_EQ(points[i].m_Color, 8);
    }
}

constexpr int S = kNeedleStitch;
constexpr int F = kNeedleFeed;

TEST(If2ReaderTest, StraightMovesAreDividedByThePitchAndEndOnTheirEndPoint)
{
    // The first rapid move only sets the origin; 10 mm at 160 units make five stitches and
    // one more at the end point.
    const CSatra reader = Interpret("%\nG0 X100 Y100\nG1 X100\n");
    ExpectIf2Points(reader, {{160, 0, S}, {320, 0, S}, {480, 0, S}, {640, 0, S}, {800, 0, S}, {800, 0, S}});
    EXPECT_EQ(reader.GetWidth(), 640);
    EXPECT_EQ(reader.GetHeight(), 0);
    EXPECT_EQ(reader.GetXOffset(), -160);
    EXPECT_EQ(reader.GetYOffset(), 0);
}

TEST(If2ReaderTest, TextBeforeTheFirstPercentLineIsIgnored)
{
    ExpectIf2Points(Interpret("G0 X10\nG48 X10\nO100 % start\nG0 X10\nG48 X10 Y-10\nM30\nG48 X10\n"),
                    {{80, 80, S}}); // a program's -y runs down the model
    Interpret("G0 X10\nG48 X10\n", kIf2IncorrectFile);
    Interpret("", kIf2IncorrectFile);
}

TEST(If2ReaderTest, AbsoluteInchAndMoveWords)
{
    // G90: G0 X5 moves to x = 5 mm, y = 0 mm, from (10 mm, 10 mm).
    ExpectIf2Points(Interpret("%\nG0 X100 Y100\nG90\nG0 X5\n"), {{-400, 800, F}});
    // G70 G91 G1 X10: one inch (25.4 mm in single precision) is 2032 units; 13 stitches.
    const CSatra inch = Interpret("%\nG0 X0 Y0\nG70 G91\nG1 X10\n");
    ASSERT_EQ(inch.GetNeedlePoints().size(), 14u);
    EXPECT_EQ(inch.GetNeedlePoints()[12].x, 2032);
    EXPECT_EQ(inch.GetNeedlePoints()[13].x, 2032);
    // G71 switches inches off again; G48 makes one stitch.
    ExpectIf2Points(Interpret("%\nG0 X0\nG70\nG71 G48 X10 Y10\n"), {{80, -80, S}});
    // G1.9 is G1; a G without a number is G0; lower-case words are not words.
    ExpectIf2Points(Interpret("%\nG X10\ng1 x10\nG1.9 X10\n"), {{80, 0, S}, {80, 0, S}});
    // A move with neither X nor Y does nothing, not even the origin.
    ExpectIf2Points(Interpret("%\nG0\nG0 X10\nG0 Y10\n"), {{0, -80, F}});
}

TEST(If2ReaderTest, PitchWord)
{
    // G99 X50 (incremental): 5 mm = 400 units, so 10 mm makes two stitches and the end.
    ExpectIf2Points(Interpret("%\nG0 X0\nG99 X50\nG1 X100\n"), {{400, 0, S}, {800, 0, S}, {800, 0, S}});
    // G99 X1 is clamped to 0.3 mm (24 units): trunc(800 / 24 + 0.5) = 33 stitches.
    EXPECT_EQ(Interpret("%\nG0 X0\nG99 X1\nG1 X100\n").GetNeedlePoints().size(), 34u);
    // G90 G99 X20 is clamped to 12.7 mm (1016 units): 10 mm makes one stitch and the end.
    ExpectIf2Points(Interpret("%\nG0 X0\nG90 G99 X20\nG1 X10\n"), {{800, 0, S}, {800, 0, S}});
    // X of 0 or less is ignored: the pitch stays 2 mm.
    EXPECT_EQ(Interpret("%\nG0 X0\nG99 X0\nG99 X-5\nG1 X100\n").GetNeedlePoints().size(), 6u);
    // A Y word is left for the rest of the line.
    ExpectIf2Points(Interpret("%\nG0 X0\nG99 Y30 G48 X10\n"), {{80, 0, S}});
}

TEST(If2ReaderTest, TrimStopAndSpeedWords)
{
    // M20 is consumed by the next feed, not by stitches.
    ExpectIf2Points(Interpret("%\nG0 X0\nM20\nG48 X10\nG0 X10\n"), {{80, 0, S}, {160, 0, F, kCodeTrim}});
    // An M20 between a move's coordinates is passed over.
    ExpectIf2Points(Interpret("%\nG0 X0\nG48 X10 M20 Y5\nG0 X10\n"), {{80, -40, S}, {160, -40, F}});
    // L words before any needle point change nothing; after one they add their bits.
    const CSatra speed = Interpret("%\nL67\nG0 X0\nG48 X10\nL67 L68\nL71 L73\nL66\nL12\n");
    ASSERT_EQ(speed.GetNeedlePoints().size(), 1u);
    EXPECT_EQ(speed.GetNeedlePoints()[0].m_Speed, 0x2 | 0x4 | 0x10);
    EXPECT_EQ(speed.GetNeedlePoints()[0].m_CodeFlags, kCodeOption1 | kCodeOption3);
    // M1 marks the last point; with none, a feed carrying the flag (and a pending trim) is
    // made twice.
    ExpectIf2Points(Interpret("%\nG0 X0\nG48 X10\nM1\n"), {{80, 0, S, kCodeStopUpper}});
    ExpectIf2Points(Interpret("%\nM20 M1\n"),
                    {{0, 0, F, kCodeStopUpper | kCodeTrim}, {0, 0, F, kCodeStopUpper | kCodeTrim}});
}

TEST(If2ReaderTest, CurvesFollowTheSplineAtThePitch)
{
    // Three points on one line: the spline is that line. P0 is (800, 800) in program units.
    const CSatra reader = Interpret("%\nG0 X100 Y100\nG7\nX100\nX100\nG7\n");
    const CNeedlePointArray& points = reader.GetNeedlePoints();
    ASSERT_GE(points.size(), 10u);
    for (const CNeedlePoint& point : points) {
        EXPECT_EQ(point.y, 0);
        EXPECT_EQ(point.m_StitchOrFeed, S);
    }
    EXPECT_EQ(points.back().x, 1600);
    int previous = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        EXPECT_GT(points[i].x, previous);
        EXPECT_LE(points[i].x - previous, 160) << i; // never longer than the pitch
        EXPECT_GE(points[i].x - previous, 150) << i;
        previous = points[i].x;
    }
    // A curve bends through its points and ends on the last one.
    const CSatra bent = Interpret("%\nG0 X0\nG7\nX100 Y100\nX100 Y-100\nG7\n");
    ASSERT_FALSE(bent.GetNeedlePoints().empty());
    EXPECT_EQ(bent.GetNeedlePoints().back().x, 1600);
    EXPECT_EQ(bent.GetNeedlePoints().back().y, 0);
    EXPECT_LE(bent.GetYOffset(), 800); // passes at or above the middle point (model y -800)
    EXPECT_GE(bent.GetYOffset(), 790);
}

TEST(If2ReaderTest, CurveEdgeCases)
{
    // A curve the file leaves open is dropped.
    EXPECT_TRUE(Interpret("%\nG0 X0\nG7\nX100\nX100\n").GetNeedlePoints().empty());
    // P0 alone (lines adding nothing) makes nothing; words on curve lines are not carried out.
    EXPECT_TRUE(Interpret("%\nG0 X0\nG7\nM1 X0 Y0\nG48\nG7\n").GetNeedlePoints().empty());
    // One point after P0: a straight curve. A repeated point adds no chord.
    const CSatra two = Interpret("%\nG0 X0\nG7\nX100\nX0.001\nG7\n");
    ASSERT_FALSE(two.GetNeedlePoints().empty());
    EXPECT_EQ(two.GetNeedlePoints().back().x, 800);
    // Seventy points: the curve ends after sixty, and the rest are ordinary lines.
    std::string program = "%\nG0 X0\nG7\n";
    for (int i = 0; i < 60; ++i)
        program += "X10\n";
    for (int i = 0; i < 10; ++i)
        program += "X10 G48 X10\n";
    program += "G7\n";
    const CSatra many = Interpret(program);
    // The curve ends at 60 x 80 units; each of the ten G48 lines stitches 80 further.
    ASSERT_GE(many.GetNeedlePoints().size(), 10u);
    EXPECT_EQ(many.GetNeedlePoints().back().x, 4800 + 800);
    // The closing G7 then opened a new curve that the file leaves open: dropped.
}

TEST(If2ReaderTest, LongLinesAndNumbersAreReadWhole)
{
    // Beyond any fixed buffer: the coordinate after 5000 blanks still belongs to the move.
    ExpectIf2Points(Interpret("%\nG0 X0\nG48" + std::string(5000, ' ') + "X10\n"), {{80, 0, S}});
    // A number of 200 digits with leading zeros is its value.
    ExpectIf2Points(Interpret("%\nG0 X0\nG48 X" + std::string(200, '0') + "10\n"), {{80, 0, S}});
    // A number far too large for any design is read without overflow; its move is bounded.
    const CSatra huge =
        Interpret("%\nG0 X0\nG1 X" + std::string(400, '9') + "\nG48 Y-" + std::string(400, '9') + "\n");
    EXPECT_LE(huge.GetNeedlePoints().size(), static_cast<std::size_t>(kIf2MaxDivisions) + 2);
    EXPECT_FALSE(huge.GetNeedlePoints().empty());
    // CR LF line ends are line ends.
    ExpectIf2Points(Interpret("%\r\nG0 X0\r\nG48 X10\r\n"), {{80, 0, S}});
}

TEST(If2ReaderTest, MoveAndPitchWordsTakeTheCoordinatesOfTheRestOfTheLine)
{
    // The first move of a line takes its last X and last Y and the words between are passed
    // over: one stitch at (20 mm, 0.5 mm up); G1 and G0 never run.
    ExpectIf2Points(Interpret("%\nG0 X0\nG48 G1 G0 X10 Y-5 X20\n"), {{160, 40, S}});
    // G99 takes the next X of the line, passing over the G48 before it: a 1 mm pitch (80
    // units) makes ten stitches of 10 mm and one more at the end.
    const CSatra pitch = Interpret("%\nG0 X0\nG99 G48 X10\nG1 X100\n");
    ASSERT_EQ(pitch.GetNeedlePoints().size(), 11u);
    EXPECT_EQ(pitch.GetNeedlePoints()[0].x, 80);
    // Words on a line without X or Y do nothing, and set no origin.
    ExpectIf2Points(Interpret("%\nG0 G1 G48 G99 M20 G0\nG0 X10\nG48 X10\n"), {{80, 0, S}});
    // A Y after a G99 is not its pitch; the next word still runs and takes it.
    ExpectIf2Points(Interpret("%\nG0 X0\nG99 G99 G48 Y10\nG1 X20\n"),
                    {{0, -80, S}, {160, -80, S}, {160, -80, S}});
}

TEST(If2ReaderTest, ALineOfManyWordsWithoutCoordinatesReadsInLinearTime)
{
    // 100,000 move and pitch words on one line, none with an X or Y: each word looks for
    // its coordinates once, not again over the rest of the line.
    std::string words;
    std::string pitchWords;
    for (int i = 0; i < 25000; ++i) {
        words += "G0 G1 G48 G99 ";
        pitchWords += "G99 G99 G99 G99 ";
    }
    const std::vector<std::pair<std::string, std::vector<If2Point>>> cases = {
        {"%\nG0 X0\n" + words + "\nG48 X10\n", {{80, 0, S}}},
        // A Y at the very end: every G99 meets it and leaves it.
        {"%\nG0 X0\n" + pitchWords + "Y10\nG48 X10\n", {{80, 0, S}}},
        // The last word takes it.
        {"%\nG0 X0\n" + pitchWords + "G48 Y10\nG48 X10\n", {{0, -80, S}, {80, -80, S}}},
    };
    for (const auto& [program, expected] : cases) {
        const auto start = std::chrono::steady_clock::now();
        const CSatra reader = Interpret(program);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        ExpectIf2Points(reader, expected);
        EXPECT_LT(took.count(), 2.0);
    }
}

TEST(If2ReaderTest, TheDivisionOfAMoveAndThePointCountAreBounded)
{
    // At 40 mm per model unit the pitch is under one unit: still a bounded division.
    CSatra coarse;
    const std::string program = "%\nG0 X0\nG1 X100\n";
    EXPECT_EQ(coarse.ReadData(
                  std::span(reinterpret_cast<const std::uint8_t*>(program.data()), program.size()), 40.0),
              0);
    EXPECT_LE(coarse.GetNeedlePoints().size(), 2u);
    // 0.3 mm pitch and 1000 mm moves: 3334 points a line; 301 lines pass the limit.
    std::string many = "%\nG0 X0\nG99 X3\n";
    for (int i = 0; i < 301; ++i)
        many += (i % 2 == 0) ? "G1 X10000\n" : "G1 X-10000\n";
    Interpret(many, kIf2TooManyPoints);
}

// A program of a few kilobytes that makes more needle points than the limit is refused
// before its points take memory: the limit is met while counting, and only a program
// within it is read into points. It used to be refused after a million points had been
// stored, at some 170 MB.
TEST(If2ReaderTest, AProgramPastThePointLimitIsRefusedBeforeItsPointsAreStored)
{
    std::string many = "%\nG0 X0\nG99 X3\n";
    for (int i = 0; i < 301; ++i)
        many += (i % 2 == 0) ? "G1 X10000\n" : "G1 X-10000\n";
    int status = 0;
    const ChildCost cost = MeasureInChild(
        [&] {
            CSatra reader;
            return static_cast<int>(reader.ReadData(
                std::span(reinterpret_cast<const std::uint8_t*>(many.data()), many.size()), kIf2Scale));
        },
        &status);
    ASSERT_TRUE(cost.ok);
    RecordProperty("peakGrowthKiB", static_cast<int>(cost.peakGrowthKiB));
    EXPECT_EQ(status, kIf2TooManyPoints);
    EXPECT_LT(cost.peakGrowthKiB, 8 * 1024);

    // A program within the limit reads whole, into as many points as it makes and no more
    // room: 30 of the same lines, 3334 points each.
    std::string fewer = "%\nG0 X0\nG99 X3\n";
    for (int i = 0; i < 30; ++i)
        fewer += (i % 2 == 0) ? "G1 X10000\n" : "G1 X-10000\n";
    const CSatra reader = Interpret(fewer);
    EXPECT_EQ(reader.GetNeedlePoints().size(), 30u * 3334u);
    EXPECT_EQ(reader.GetNeedlePoints().capacity(), reader.GetNeedlePoints().size());
}

// A move longer than the model range's diagonal (92682 units) belongs to no design the
// editor can hold: it gives its end stitch alone. A short program of such moves then reads
// at once into its few points, which the import refuses as too large, instead of dividing
// each move into 92682 stitches and refusing the program as incorrect for their number.
TEST(If2ReaderTest, MovesNoDesignCanHoldAreNotDivided)
{
    // 1150 mm (92000 units) is divided at the 160-unit pitch: 575 stitches and the end.
    EXPECT_EQ(Interpret("%\nG0 X0\nG1 X11500\n").GetNeedlePoints().size(), 576u);
    // 1160 mm (92800 units) is not.
    ExpectIf2Points(Interpret("%\nG0 X0\nG1 X11600\n"), {{92800, 0, S}});
    // Twelve moves of a kilometre (79999992 units) there and back.
    std::string far = "%\nG0 X0\n";
    for (int i = 0; i < 12; ++i)
        far += i % 2 == 0 ? "G1 X9999999\n" : "G1 X-9999999\n";
    const auto start = std::chrono::steady_clock::now();
    const CSatra reader = Interpret(far);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 1.0);
    EXPECT_EQ(reader.GetNeedlePoints().size(), 12u);
    EXPECT_EQ(reader.GetWidth(), 79999992);
    EXPECT_FALSE(IsImportExtentInModelRange(reader.GetWidth(), reader.GetHeight()));
}

class If2FileTest : public ::testing::Test
{
protected:
    QString Write(const QString& name, const std::string& text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(If2FileTest, ReadFileTakesRegularFilesOnly)
{
    CSatra reader;
    EXPECT_EQ(reader.ReadFile(Write("a.if2", "%\nG0 X0\nG48 X10\n"), kIf2Scale), 0);
    EXPECT_EQ(reader.GetNeedlePoints().size(), 1u);
    EXPECT_EQ(reader.ReadFile(m_dir.filePath("missing.if2"), kIf2Scale), kIf2IncorrectFile);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.if2"));
    EXPECT_EQ(reader.ReadFile(m_dir.filePath("folder.if2"), kIf2Scale), kIf2IncorrectFile);
}

TEST_F(If2FileTest, ThumbnailDrawsStitchesAsLinesAndFeedsAsMoves)
{
    // A feed on the origin, a 10 mm stitch line right, a feed 5 mm down, a 10 mm stitch line
    // back left.
    const QString path = Write("t.if2", "%\nG0 X0\nG0 X0\nG99 X100\nG1 X100\nG0 Y-50\nG1 X-100\n");
    std::array<COLORREF, 16> palette{};
    palette[8] = RGB(255, 0, 0);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(image);
        CSatra reader;
        reader.DrawThumbnail(path, kIf2Scale, &dc, palette.data(), 0, 0, 63, 63);
        EXPECT_EQ(reader.GetWidth(), 800);
        EXPECT_EQ(reader.GetHeight(), 400);
    }
    // ratio 63 / 800: the lines lie at y 0 and y 31 from x 0 to 63; the feed is not drawn.
    EXPECT_EQ(image.pixel(30, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(30, 31), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(63, 15), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(30, 15), qRgb(255, 255, 255));
}

} // namespace
