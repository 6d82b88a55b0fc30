// Whole results of four shapes at their defaults, kept as files (header, then the 30-byte
// records). Each was checked against values worked by hand from the rules before it was
// recorded; the checks stay here, so a changed file cannot hide a wrong record. Set
// QV_RECORD_BUTTONHOLES=1 to write the files anew after a deliberate change.
#include "patterns/PatternButtonholeShapes.h"
#include "platform/ByteBuffer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QByteArray ResultBytes(const CPPattern& pattern)
{
    ByteWriter out;
    WriteHeader(out, pattern.Header());
    for (const EMBDATA& record : pattern.Records())
        WriteEmbData(out, record);
    return out.ToQByteArray();
}

void ExpectPoint(const WorkRecord& r, int code, int x, int y)
{
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
}

struct GoldenShape
{
    int kind;
    const char* file;
    // Hand-worked records of the program: index, code, x (0.1 mm), y (feed units).
    struct Point
    {
        int index, code, x, y;
    } points[4];
};

// RECTANG: see ButtonholeGenerationTest.DefaultRectangleProgram. RADIAL: the first feed to
// the mirrored rim point of spoke 3 of 7 (62 degrees: dx = 0.5075, dy = 0.9543 on the
// ellipse a = 1.7, b = 1.0), then E stitches. ROUND: the front tack on the circle of
// R = (1.5 + 1.5 + 0.4) / 2 = 1.7 starts at its widest, (1.7, Lf); its end backtack, with
// A = (1.3, 7), B = (-1.3, 7), C = (0.3, 0): k1 = 16 / 5 = 3, k2 = 26 / 5 = 5 lowered to
// 4 - 3 = 1, so one stitch 0.5 mm right of B, B again, then C - 16 j / 4 for j = 3, 2, 1.
// EYE_TPR: the taper front (Lf = 3.0, T = 1.5) starts at the full side width (1.7, 3.0) and
// ends at zR / 2 + Kr = 0.95 on the front line.
const GoldenShape kShapes[] = {
    {4,
     "buttonhole_rectang.bin",
     {{1, 0x80, -2, 4}, {4, 0x47, -15, 15}, {113, 0x45, 17, 0}, {119, 0x45, -7, -10}}},
    {7, "buttonhole_radial.bin", {{1, 0x80, -5, 1}, {3, 0x45, -5, 1}, {2, 0x42, -3, 9}, {0, 0x00, 0, 0}}},
    {5,
     "buttonhole_round.bin",
     {{106, 0x45, 17, 20}, {111, 0x45, -8, 7}, {113, 0x45, -9, 5}, {118, 0x45, -3, -10}}},
    {22,
     "buttonhole_eye_tpr.bin",
     {{111, 0x45, 17, 59}, {112, 0x45, -17, 59}, {131, 0x45, 10, 0}, {1, 0x80, -2, 4}}},
};

} // namespace

TEST(ButtonholeGoldenTest, FourShapesMatchTheirRecordedResults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = QStringLiteral(QV_TEST_DATA_DIR "/patterns/");
    const bool record = std::getenv("QV_RECORD_BUTTONHOLES") != nullptr;
    for (const GoldenShape& shape : kShapes) {
        SCOPED_TRACE(shape.file);
        std::unique_ptr<CPPattern> pattern = CreateButtonholePattern(shape.kind);
        auto* hole = static_cast<CPPatternANA*>(pattern.get());
        hole->SetFolder(dir.path() + QLatin1Char('/'));
        hole->SetDefaults();
        ASSERT_TRUE(hole->Generate());
        for (const GoldenShape::Point& p : shape.points) {
            ASSERT_LT(static_cast<std::size_t>(p.index), hole->Program().size());
            ExpectPoint(hole->Program()[static_cast<std::size_t>(p.index)], p.code, p.x, p.y);
        }
        const QByteArray bytes = ResultBytes(*hole);
        QFile file(data + QLatin1String(shape.file));
        if (record) {
            QDir().mkpath(data);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
}
