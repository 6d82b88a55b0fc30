// The drawing-record preview: the scale that fits the figure, where points land, the
// colours and the dotted second line style, the trace file, and how a replay ends on
// files that are cut short, damaged, missing or not regular.
#include "machineio/dialogs/PreICON.h"
#include "machineio/formats/PreviewRecords.h"
#include "platform/ByteBuffer.h"
#include "platform/DC.h"
#include "support/FifoTesting.h"
#include "support/PaintedPixels.h"
#include "support/PlatformSandbox.h"
#include "support/ThreadTime.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <limits>

#include <sys/stat.h>

namespace {

QByteArray PreviewRecordBytes(std::initializer_list<std::int32_t> words)
{
    ByteWriter out;
    for (std::int32_t w : words)
        out.I32(w);
    const std::vector<std::uint8_t> bytes = out.Take();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

class PreICONTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    CPreICON preview;

    QString RecordPath() const { return sandbox.Root() + "drawdata.tmp"; }
    QString TracePath() const { return sandbox.UserData() + kDrawTraceFileName; }

    void Write(const QByteArray& bytes)
    {
        QFile f(RecordPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    void SetSizes(int width, int height)
    {
        preview.m_strFileName = RecordPath();
        preview.m_nCtrlWidth = preview.m_nAreaWidth = width;
        preview.m_nCtrlHeight = preview.m_nAreaHeight = height;
    }

    // The replay into a grey image, so that the white it clears shows.
    QImage Replay(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(128, 128, 128));
        CDC dc(image);
        preview.ReplayDrawFile(dc);
        return image;
    }

    QByteArray Trace() const
    {
        QFile f(TracePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
};

QRgb Rgb(int r, int g, int b)
{
    return qRgb(r, g, b) & 0xFFFFFF;
}

QRgb PixelAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST_F(PreICONTest, ScaleFitsTheFigureAroundTheAreaCentre)
{
    struct Case
    {
        int minX, maxX, minY, maxY;
        double scale;
    };
    // Area 200 x 100: halves 100 and 50.
    const Case cases[] = {
        {-50, 100, -20, 20, 1.0},   // candidates 1.0, 2.0, 2.5, 2.5
        {-10, 10, -5, 5, 10.0},     // all four 10.0
        {0, 10, 0, 5, 1.0},         // no negative coordinates: never above 1.0
        {-10, 10, 0, 5, 1.0},       // no negative y
        {-400, 100, -20, 20, 0.25}, // the left side bounds it
    };
    SetSizes(200, 100);
    for (const Case& c : cases) {
        Write(PreviewRecordBytes(
            {GDRAW_START, GDRAW_MOVE, c.minX, c.minY, GDRAW_LINE, c.maxX, c.maxY, GDRAW_END}));
        preview.ComputeScale();
        EXPECT_DOUBLE_EQ(preview.m_dScale, c.scale)
            << c.minX << ".." << c.maxX << ", " << c.minY << ".." << c.maxY;
    }
}

TEST_F(PreICONTest, PointsLandAtTruncatedScaledPositionsFromTheCentre)
{
    // Area 101 x 51: centre (50, 25). x reaches 101, so the scale is 50.5 / 101 = 0.5;
    // (7, -3) lands at (trunc(3.5) + 50, trunc(-1.5) + 25) = (53, 24).
    SetSizes(101, 51);
    Write(
        PreviewRecordBytes({GDRAW_START, GDRAW_COLOR, 2, GDRAW_MOVE, 7, -3, GDRAW_LINE, 101, 0, GDRAW_END}));
    const QImage image = Replay(101, 51);
    EXPECT_DOUBLE_EQ(preview.m_dScale, 0.5);
    EXPECT_EQ(PixelAt(image, 53, 24), Rgb(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 52, 24), Rgb(255, 255, 255));
    // The whole control is white but for the line.
    EXPECT_EQ(PaintedBounds(image, qRgb(255, 255, 255)), QRect(QPoint(53, 24), QPoint(99, 25)));
}

TEST(PreICONColours, IndexTakenModuloNineAsUnsigned)
{
    const std::pair<int, COLORREF> cases[] = {
        {0, RGB(0, 0, 0)},     {1, RGB(0, 0, 127)},
        {2, RGB(255, 0, 0)},   {3, RGB(0, 0, 255)},
        {4, RGB(0, 255, 0)},   {5, RGB(0, 127, 127)},
        {6, RGB(127, 127, 0)}, {7, RGB(255, 255, 255)},
        {8, RGB(0, 0, 255)},   {12, RGB(0, 0, 255)},
        {13, RGB(0, 255, 0)},  {-1, RGB(0, 0, 255)}, // 4294967295 = 9 x 477218588 + 3
    };
    for (const auto& [index, colour] : cases)
        EXPECT_EQ(CPreICON::GetDrawColor(index), colour) << index;
    EXPECT_EQ(CPreICON::ColorToPaletteIndex(RGB(0, 0, 0)), 10);
    EXPECT_EQ(CPreICON::ColorToPaletteIndex(RGB(255, 255, 255)), 10 + 16 * 7 + 4 * 3 + 3);
    EXPECT_EQ(CPreICON::ColorToPaletteIndex(RGB(64, 128, 63)), 10 + 16 * 2 + 4 * 2 + 0);
}

TEST_F(PreICONTest, ColourTwelveDrawsBlueAndLine2IsDottedInTheLastColour)
{
    // Scale 1 (no negative x or y). Row 10: colour 12 solid; row 20: LINE2 after
    // COLOR 4, dotted green; row 30: the next LINE solid green again.
    SetSizes(100, 100);
    Write(PreviewRecordBytes({GDRAW_START, GDRAW_COLOR, 12,          GDRAW_MOVE,  -40, -40,
                              GDRAW_LINE,  0,           -40,         GDRAW_COLOR, 4,   GDRAW_MOVE,
                              -40,         -30,         GDRAW_LINE2, 0,           -30, GDRAW_MOVE,
                              -40,         -20,         GDRAW_LINE,  0,           -20, GDRAW_END}));
    const QImage image = Replay(100, 100);
    int blue = 0, dotted = 0, solid = 0;
    for (int x = 10; x < 50; ++x) {
        blue += PixelAt(image, x, 10) == Rgb(0, 0, 255);
        dotted += PixelAt(image, x, 20) == Rgb(0, 255, 0);
        solid += PixelAt(image, x, 30) == Rgb(0, 255, 0);
        EXPECT_TRUE(PixelAt(image, x, 20) == Rgb(0, 255, 0) || PixelAt(image, x, 20) == Rgb(255, 255, 255));
    }
    EXPECT_EQ(blue, 40);
    EXPECT_EQ(solid, 40);
    EXPECT_GT(dotted, 10);
    EXPECT_LT(dotted, 30);
}

TEST_F(PreICONTest, TraceHoldsOneLinePerRecord)
{
    SetSizes(50, 50);
    Write(PreviewRecordBytes({GDRAW_START, GDRAW_COLOR, 2, GDRAW_MOVE, 0, 0, GDRAW_LINE, 10, 5, GDRAW_END}));
    Replay(50, 50);
    EXPECT_EQ(Trace(), QByteArray("GDRAW_START\nGDRAW_COLOR\nGDRAW_MOVE     (0,0)\nGDRAW_LINE     (10,5)\n"
                                  "GDRAW_END\n"));
    Write(PreviewRecordBytes({GDRAW_START, GDRAW_LINE2, -2147483647 - 1, 7, GDRAW_END}));
    Replay(50, 50);
    EXPECT_EQ(Trace(), QByteArray("GDRAW_START\nGDRAW_LINE2     (-2147483648,7)\nGDRAW_END\n"));
}

TEST_F(PreICONTest, ReplayEndsAtTheEndOfTheFileOrAnUnknownRecord)
{
    SetSizes(60, 60);
    // No END: the line before the end of the file is drawn, the trace stops there.
    Write(PreviewRecordBytes({GDRAW_START, GDRAW_MOVE, -10, 0, GDRAW_LINE, 10, 0}));
    QImage image = Replay(60, 60);
    EXPECT_EQ(PaintedBounds(image, qRgb(255, 255, 255)), QRect(20, 30, 20, 1));
    EXPECT_EQ(Trace(), QByteArray("GDRAW_START\nGDRAW_MOVE     (-10,0)\nGDRAW_LINE     (10,0)\n"));

    // Code 9: what follows it is neither drawn nor traced.
    Write(PreviewRecordBytes(
        {GDRAW_START, GDRAW_MOVE, -10, 0, GDRAW_LINE, 10, 0, 9, GDRAW_LINE, 10, 20, GDRAW_END}));
    image = Replay(60, 60);
    EXPECT_EQ(PaintedBounds(image, qRgb(255, 255, 255)), QRect(20, 30, 20, 1));
    EXPECT_EQ(Trace(), QByteArray("GDRAW_START\nGDRAW_MOVE     (-10,0)\nGDRAW_LINE     (10,0)\n"));

    // A record cut short: its code is read, its operands are not there.
    QByteArray cut = PreviewRecordBytes({GDRAW_START, GDRAW_MOVE, -10, 0, GDRAW_LINE, 10, 0, GDRAW_LINE, 10});
    cut.chop(2);
    Write(cut);
    image = Replay(60, 60);
    EXPECT_EQ(PaintedBounds(image, qRgb(255, 255, 255)), QRect(20, 30, 20, 1));
}

TEST_F(PreICONTest, MissingRecordsOrTraceLeaveTheControlWhite)
{
    SetSizes(40, 40);
    QImage image = Replay(40, 40);
    EXPECT_EQ(PaintedCount(image, qRgb(255, 255, 255)), 0);
    EXPECT_FALSE(QFile::exists(TracePath()));

    // A trace path that is a folder cannot be written: nothing is drawn.
    Write(PreviewRecordBytes({GDRAW_START, GDRAW_MOVE, -10, 0, GDRAW_LINE, 10, 0, GDRAW_END}));
    ASSERT_TRUE(QDir().mkpath(TracePath()));
    image = Replay(40, 40);
    EXPECT_EQ(PaintedCount(image, qRgb(255, 255, 255)), 0);
}

TEST_F(PreICONTest, RecordFifoIsNeverWaitedOn)
{
    SetSizes(40, 40);
    ASSERT_EQ(mkfifo(QFile::encodeName(RecordPath()).constData(), 0600), 0);
    ExpectPrompt([&] { Replay(40, 40); }, {RecordPath()}, "preview replay");
}

TEST_F(PreICONTest, LongFileReplaysInLinearTime)
{
    // 300,000 short lines: the file is read once per pass, never record by record
    // from the disk, and each record costs the same: a tenth of the file costs about a
    // tenth of the time (a cost per record that grew with the file would make it a
    // hundredth). Processor time of this thread, best of alternating turns, so that a
    // loaded machine neither fails nor hides it.
    const auto file = [](int lines) {
        ByteWriter out;
        out.I32(GDRAW_START);
        for (int i = 0; i < lines; ++i) {
            out.I32(GDRAW_LINE);
            out.I32(i % 2 ? 3 : -3);
            out.I32((i % 7) - 3);
        }
        const std::vector<std::uint8_t> bytes = out.Take();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    };
    const QByteArray longFile = file(300000);
    const QByteArray tenth = file(30000);
    SetSizes(8, 8);
    const auto timedReplay = [&](const QByteArray& bytes) {
        Write(bytes);
        const double start = ThreadMilliseconds();
        Replay(8, 8);
        return ThreadMilliseconds() - start;
    };
    double bestLong = std::numeric_limits<double>::infinity();
    double bestTenth = std::numeric_limits<double>::infinity();
    for (int turn = 0; turn < 3; ++turn) {
        bestTenth = std::min(bestTenth, timedReplay(tenth));
        bestLong = std::min(bestLong, timedReplay(longFile));
    }
    EXPECT_LT(bestLong, 5000.0);
    EXPECT_LT(bestLong, 30 * bestTenth) << "long " << bestLong << " ms, a tenth " << bestTenth << " ms";
    EXPECT_TRUE(Trace().startsWith("GDRAW_START\nGDRAW_LINE     (-3,-3)\nGDRAW_LINE     (3,-2)\n"));
}

TEST_F(PreICONTest, PaintingTheWidgetReplaysTheFile)
{
    SetSizes(60, 60);
    preview.resize(60, 60);
    Write(
        PreviewRecordBytes({GDRAW_START, GDRAW_COLOR, 4, GDRAW_MOVE, -10, 0, GDRAW_LINE, 10, 0, GDRAW_END}));
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    preview.render(&image);
    EXPECT_EQ(PaintedBounds(image, qRgb(255, 255, 255)), QRect(20, 30, 20, 1));
    EXPECT_EQ(PixelAt(image, 25, 30), Rgb(0, 255, 0));
    EXPECT_TRUE(Trace().endsWith("GDRAW_END\n"));
}
