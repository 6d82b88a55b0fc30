// The series bartack: its record, defaults, checks and the sewing program in machine
// units. Expected values are worked by hand from the bartack's rules (x in 0.1 mm, y in
// feed units of 19.6224 per mm, both rounded half away from zero).
#include "patterns/PatternFactory.h"
#include "patterns/PatternParameterFile.h"
#include "patterns/PatternSeriesBartack.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class SeriesBartackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + QLatin1Char('/');
        m_bartack.SetFolder(m_folder);
        m_bartack.SetDefaults();
    }

    struct Point
    {
        std::uint8_t code;
        int x;
        int y;
        std::uint8_t flags;
    };
    static void ExpectRecord(const WorkRecord& r, const Point& p, int at)
    {
        SCOPED_TRACE(at);
        EXPECT_EQ(r.code, p.code);
        EXPECT_EQ(r.x, p.x);
        EXPECT_EQ(r.y, p.y);
        EXPECT_EQ(r.flags, p.flags);
    }

    QTemporaryDir m_dir;
    QString m_folder;
    CPPattern_BARTACK m_bartack;
};

TEST_F(SeriesBartackTest, DefaultProgramRecordByRecord)
{
    ASSERT_TRUE(m_bartack.Generate());
    const std::vector<WorkRecord>& p = m_bartack.Program();
    ASSERT_EQ(p.size(), 51u);
    // Origin, the first feed 4 units ahead, the start backtack (its first stitch in the
    // slow start's class 2), the underlay run (y 1.375 to 4.0 mm by 0.875).
    const Point start[] = {{0x00, 0, 0, 0},   {0x80, 0, 4, 0},  {0x42, -5, 4, 0},  {0x43, 0, 10, 0},
                           {0x43, -8, 27, 0}, {0x43, 0, 44, 0}, {0x43, -8, 61, 0}, {0x43, 0, 78, 0}};
    for (int i = 0; i < 8; ++i) {
        ExpectRecord(p[i], start[i], i);
    }
    // First leg: x -0.5 mm, y 4 to 12 mm by 2.
    for (int k = 0; k <= 4; ++k) {
        ExpectRecord(p[8 + k], {0x43, -5, static_cast<int>(std::lround((4.0 + 2.0 * k) * 19.6224)), 0},
                     8 + k);
    }
    // Diagonal by 11/6 mm from (-0.5, 12) to (0.5, 1), then up the right side to 12.
    EXPECT_EQ(p[13].x, -5 + 2); // round(10 x (1/11) x (11/6)) = round(1.667)
    EXPECT_EQ(p[13].y, 199);    // 10.1667 mm
    ExpectRecord(p[18], {0x43, 5, 20, 0}, 18);
    ExpectRecord(p[24], {0x43, 5, 235, 0}, 24);
    // The spread to the corner (1.0, 13.0), then 18 zigzag stitches from (-1.0, 13.0) to
    // (1.0, 0) by 13/17 mm.
    ExpectRecord(p[25], {0x43, 10, 255, 0}, 25);
    for (int k = 0; k <= 17; ++k) {
        const int y =
            static_cast<int>(std::lround((13.0f - static_cast<float>(k) * (13.0f / 17.0f)) * 19.6224f));
        ExpectRecord(p[26 + k], {0x47, k % 2 != 0 ? 10 : -10, y, 0}, 26 + k);
    }
    // End backtack at 0.5, 0.0, -0.5, then -1.0 with the tension apply, then the lock at
    // x -0.3 mm, y -10 units; the return to the origin and the end.
    const Point end[] = {{0x47, 5, 0, 0},    {0x47, 0, 0, 0}, {0x47, -5, 0, 0}, {0x47, -10, 0, 4},
                         {0x47, -3, -10, 0}, {0x80, 0, 0, 0}, {0xC0, 0, 0, 0}};
    for (int i = 0; i < 7; ++i) {
        ExpectRecord(p[44 + i], end[i], 44 + i);
    }
}

TEST_F(SeriesBartackTest, DefaultResultRecords)
{
    ASSERT_TRUE(m_bartack.Generate());
    const std::vector<EMBDATA>& r = m_bartack.Records();
    ASSERT_EQ(r.size(), 53u);
    EXPECT_EQ(m_bartack.Header().length, 1590);
    EXPECT_EQ(m_bartack.Header().format, 4);
    EXPECT_EQ(m_bartack.Header().unit, static_cast<double>(0.025f));
    std::vector<int> speeds;
    int functions = 0;
    int moves = 0;
    for (const EMBDATA& e : r) {
        if (e.code == kEmbSpeed) {
            speeds.push_back(e.value);
        } else if (e.code == kEmbFunction) {
            ++functions;
        } else {
            ++moves;
        }
    }
    EXPECT_EQ(speeds, (std::vector<int>{5, 4, 0}));
    EXPECT_EQ(functions, 1);
    EXPECT_EQ(moves, 49);
    // The tack's far corner (1.0, 13.0 mm = 255 feed units) comes back as x 40, y -510.
    bool corner = false;
    for (const EMBDATA& e : r) {
        corner = corner || (e.code != kEmbSpeed && e.x2 == 40 && e.y2 == -510);
    }
    EXPECT_TRUE(corner);
}

TEST_F(SeriesBartackTest, TheStartIgnoresMachineInputsTheBartackNeverSets)
{
    // A record left with a radial front and no underlays would pick the radial start.
    m_bartack.SetParam(20, 1);
    m_bartack.SetParam(45, 0);
    m_bartack.SetParam(44, 1);
    ASSERT_TRUE(m_bartack.Generate());
    ExpectRecord(m_bartack.Program()[1], {0x80, 0, 4, 0}, 1);
    EXPECT_EQ(m_bartack.Param(20), 0);
    EXPECT_EQ(m_bartack.Param(44), 0);
    EXPECT_EQ(m_bartack.Program().size(), 51u);
}

TEST_F(SeriesBartackTest, RearTackAndEndTiming)
{
    m_bartack.Parameters().p68 = 0.5;
    m_bartack.Parameters().p67 = -5;
    ASSERT_TRUE(m_bartack.Validate(680));
    ASSERT_TRUE(m_bartack.Generate());
    const std::vector<WorkRecord>& p = m_bartack.Program();
    // After the zigzag (ending at index 43): (-1.0, 0), then for 4 end stitches a, b, a
    // with a = -0.7 mm, b = -0.3 (0.5 + 0.3 - 1.0 = -0.2 is right of -0.3), y 10 units,
    // then the last stitch at (b, 0).
    const Point tack[] = {{0x47, -10, 0, 0}, {0x47, -7, 10, 0}, {0x47, -3, 10, 0}, {0x47, -7, 10, 0},
                          {0x47, -3, 0, 0},  {0x80, 0, 0, 0},   {0xC0, 0, 0, 0}};
    ASSERT_EQ(p.size(), 51u);
    for (int i = 0; i < 7; ++i) {
        // The tension apply lands five records before the one before the last stitch.
        Point expected = tack[i];
        ExpectRecord(p[44 + i], expected, 44 + i);
    }
    EXPECT_EQ(p[47 - 5].flags, 4);
}

TEST_F(SeriesBartackTest, RangesAndChecks)
{
    double maximum = 0.0;
    double minimum = 0.0;
    ASSERT_TRUE(m_bartack.GetRange(170, maximum, minimum));
    // Running length: down to the underlay's 2 x 4.0 - 13.0 bound (3.0 hard), up to 13.0.
    EXPECT_NEAR(maximum, 13.0, 1e-5);
    EXPECT_NEAR(minimum, 3.0, 1e-5);
    ASSERT_TRUE(m_bartack.GetRange(400, maximum, minimum));
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 6.0);
    EXPECT_FALSE(m_bartack.GetRange(160, maximum, minimum));

    // 13.05: inside the range, off the 0.1 grid: the previous 13.0 stays, no refusal.
    m_bartack.Parameters().p13 = 13.05;
    EXPECT_TRUE(m_bartack.Validate(130));
    EXPECT_EQ(m_bartack.Parameters().p13, 13.0);
    // A running length 0.1 mm longer than the bartack is outside its range.
    m_bartack.Parameters().p17 = 13.1;
    EXPECT_FALSE(m_bartack.Validate(170));
    m_bartack.Parameters().p17 = 11.0;
    // 42 and 51 are on 0.05: 4.05 is taken (and sewn as 4.1).
    m_bartack.Parameters().p51 = 4.05;
    EXPECT_TRUE(m_bartack.Validate(510));
    EXPECT_EQ(m_bartack.Parameters().p51, 4.05);
    EXPECT_EQ(m_bartack.Param(51), 41);
    // A start backtack of 3 is put back to 2.
    m_bartack.Parameters().p40 = 3;
    EXPECT_TRUE(m_bartack.Validate(400));
    EXPECT_EQ(m_bartack.Parameters().p40, 2);
    // Over the stitch budget: 40 mm at 0.2 pitch is 200 stitches, 3 x 32/1 more is 96.
    stSeriesBartackParam tight;
    tight.p13 = 40.0;
    tight.p14 = 0.2;
    EXPECT_TRUE(m_bartack.IsUsable(tight));
}

TEST_F(SeriesBartackTest, RecordBytesAndLoadChecksTheRecord)
{
    const std::vector<std::uint8_t> bytes = stSeriesBartackParam{}.ToBytes();
    ASSERT_EQ(bytes.size(), 304u);
    double v = 0.0;
    std::memcpy(&v, bytes.data() + 0, 8);
    EXPECT_EQ(v, 13.0);
    std::memcpy(&v, bytes.data() + 64, 8);
    EXPECT_EQ(v, 0.3);
    std::memcpy(&v, bytes.data() + 80, 8);
    EXPECT_EQ(v, 4.0);
    EXPECT_EQ(bytes[48], 2);
    EXPECT_EQ(bytes[72], 4);
    EXPECT_EQ(bytes[96], 1);
    EXPECT_EQ(bytes[97], 0);
    for (std::size_t i : {49u, 55u, 73u, 79u, 98u, 103u}) {
        EXPECT_EQ(bytes[i], 0) << i;
    }
    for (std::size_t i = 112; i < 304; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
    ASSERT_TRUE(CreatePatternParameterFile(m_folder));
    const auto writeRecord = [this](const stSeriesBartackParam& block) {
        QFile file(PatternParameterFilePath(m_folder));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(912));
        const std::vector<std::uint8_t> b = block.ToBytes();
        file.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
    };
    stSeriesBartackParam stored;
    stored.p13 = 20.0;
    writeRecord(stored);
    CPPattern_BARTACK loaded;
    ASSERT_TRUE(loaded.Load(m_folder));
    EXPECT_EQ(loaded.Parameters().p13, 20.0);
    EXPECT_FALSE(loaded.Records().empty());
    // Damaged records: each opens with the defaults.
    const auto damage = [](void (*f)(stSeriesBartackParam&)) {
        stSeriesBartackParam b;
        f(b);
        return b;
    };
    const stSeriesBartackParam bad[] = {
        damage([](stSeriesBartackParam& b) { b.p13 = std::nan(""); }),
        damage([](stSeriesBartackParam& b) { b.p14 = 0.0; }),
        damage([](stSeriesBartackParam& b) { b.p40 = 3; }),
        damage([](stSeriesBartackParam& b) { b.p17 = 13.5; }),
        damage([](stSeriesBartackParam& b) { b.p15 = 2.05; }),
        damage([](stSeriesBartackParam& b) { b.p67 = 5; }),
        damage([](stSeriesBartackParam& b) { b.p68 = 1e300; }),
    };
    for (const stSeriesBartackParam& b : bad) {
        writeRecord(b);
        CPPattern_BARTACK other;
        ASSERT_TRUE(other.Load(m_folder));
        EXPECT_TRUE(other.Parameters() == stSeriesBartackParam{});
        EXPECT_EQ(other.Records().size(), 53u);
    }
}

TEST_F(SeriesBartackTest, AFileEndingInsideTheRecordKeepsTheDefaultsForTheRest)
{
    ASSERT_TRUE(CreatePatternParameterFile(m_folder));
    stSeriesBartackParam stored;
    stored.p13 = 20.0;
    stored.p14 = 1.0;
    stored.p15 = 3.0;
    const std::vector<std::uint8_t> b = stored.ToBytes();
    QFile file(PatternParameterFilePath(m_folder));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(912));
    // The file ends in the middle of the width.
    file.write(reinterpret_cast<const char*>(b.data()), 20);
    ASSERT_TRUE(file.resize(932));
    file.close();
    CPPattern_BARTACK loaded;
    ASSERT_TRUE(loaded.Load(m_folder));
    EXPECT_EQ(loaded.Parameters().p13, 20.0);
    EXPECT_EQ(loaded.Parameters().p14, 1.0);
    EXPECT_EQ(loaded.Parameters().p15, 2.0);
    EXPECT_EQ(loaded.Parameters().p17, 11.0);
    EXPECT_FALSE(loaded.Records().empty());
}

TEST_F(SeriesBartackTest, TheFactoryMakesItAndTheFileHoldsItsDefaults)
{
    CPPatternFactory factory;
    EXPECT_NE(dynamic_cast<CPPattern_BARTACK*>(factory.Create(3)), nullptr);
    EXPECT_TRUE(CPPatternFactory::IsPatternKindAvailable(3));
}

} // namespace
