/*
 * Checks that the output settings of a model survive the trip through small files in the work
 * folder, and what remains when those files are absent, short or out of range. The type code in
 * the head decides which settings are involved: 42 and 120 read the zigzag lines, 130 reads the
 * V355N text and a binary cutter size, and 41 touches neither. It therefore has to be set before
 * ReadOutputSettings or WriteOutputSettings is called. The tests place raw bytes in a temporary
 * folder, read them through a copy of the shared object and compare the fields.
 */
#include "machineio/formats/OutputSettings.h"
#include "FormatTesting.h"
#include "machineio/formats/IptEptCommonFun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace formattesting;

namespace {

class OutputSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash is needed because file names are appended to the folder as they are.
        m_common.m_strWorkFolder = m_dir.path() + u'/';
    }

    // Opening for writing empties an existing file, so a test can put the same name again. Without
    // text mode the bytes, line ends included, land unchanged.
    void Put(const char* name, const QByteArray& bytes)
    {
        QFile file(m_common.m_strWorkFolder + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing file and an empty one both come back as empty bytes.
    QByteArray Get(const char* name)
    {
        QFile file(m_common.m_strWorkFolder + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Works on a copy, so one read does not colour the next. The copy starts from whatever
    // m_common holds at that moment.
    CIptEptCommonFun Loaded(int type)
    {
        CIptEptCommonFun common = m_common;
        common.m_head.typeCode = type;
        common.ReadOutputSettings();
        return common;
    }

    QTemporaryDir m_dir;
    CIptEptCommonFun m_common;
};

// The bytes of the double in the machine's own order. Copying them also carries NaN and the
// infinities unchanged.
QByteArray DoubleBytes(double v)
{
    QByteArray bytes(8, 0);
    std::memcpy(bytes.data(), &v, 8);
    return bytes;
}

} // namespace

TEST_F(OutputSettingsTest, WithoutFilesTheDefaults)
{
    // Filled with a value that is not the default, so the read has to put the defaults back itself
    // when no file exists.
    m_common.m_zigzagSettings.fill(3);
    m_common.m_head.typeCode = 42;
    m_common.ReadOutputSettings();
    EXPECT_EQ(m_common.m_zigzagSettings, kDefaultZigzagSettings);
    const CIptEptCommonFun v355n = Loaded(130);
    EXPECT_EQ(v355n.m_v355nSettings.needlePlate, 1);
    EXPECT_EQ(v355n.m_v355nSettings.workClamp, 1);
    EXPECT_EQ(v355n.m_v355nSettings.cutterSize, 13.5);
}

TEST_F(OutputSettingsTest, ZigzagLinesInTheirOrder)
{
    // Three lines: sewing mode, start tacks, fixed stitches; the rest keep defaults.
    Put(kZigzagSettingsFileName, "1\r\n3\r\n2\r\n");
    ZigzagSettings expected = kDefaultZigzagSettings;
    expected[kZigzagSewingMode] = 1;
    expected[kZigzagStartTackStitches] = 3;
    expected[kZigzagFixedStitches] = 2;
    EXPECT_EQ(Loaded(120).m_zigzagSettings, expected);

    // All nine, a zigzag width of 300 kept as its low 8 bits, a line that is no number.
    Put(kZigzagSettingsFileName, "0\r\n1\r\n2\r\n3\r\n300\r\n-4\r\nabc\r\n6\r\n  +7x\r\n99\r\n");
    // The lines do not follow the array order: they fill the elements 2, 9, 7, 11, 6, 10, 12, 8
    // and 5. Line five, 300, becomes 300 - 256 = 44, "abc" becomes 0 and "  +7x" becomes 7. The
    // tenth line is ignored, and the elements 0, 1, 3 and 4 keep their defaults 0, 0, 50 and 0.
    expected = {0, 0, 0, 50, 0, 7, 44, 2, 6, 1, -4, 3, 0};
    EXPECT_EQ(Loaded(120).m_zigzagSettings, expected);
}

TEST_F(OutputSettingsTest, ZigzagWrittenAsNineLines)
{
    m_common.m_head.typeCode = 120;
    // The 9s stand in the four elements that have no line in the file, so none of them may show up
    // in the written text.
    m_common.m_zigzagSettings = {9, 9, 1, 9, 9, 12, 80, 3, 4, 2, 60, 5, -70};
    m_common.WriteOutputSettings();
    EXPECT_EQ(Get(kZigzagSettingsFileName), QByteArray("1\r\n2\r\n3\r\n5\r\n80\r\n60\r\n-70\r\n4\r\n12\r\n"));
    // Read back: the reserved settings take their defaults.
    EXPECT_EQ(Loaded(120).m_zigzagSettings, (ZigzagSettings{0, 0, 1, 50, 0, 12, 80, 3, 4, 2, 60, 5, -70}));
}

TEST_F(OutputSettingsTest, V355NCutterFileWins)
{
    Put(kV355NSettingsFileName, "0\r\n5\r\n13.500000\r\n");
    EXPECT_EQ(Loaded(130).m_v355nSettings.cutterSize, 13.5);
    // The binary file is read as well as the text, and its 12.0 takes the place of the 13.5 on the
    // third text line; the other two values still come from the text.
    Put(kV355NCutterFileName, DoubleBytes(12.0));
    const CIptEptCommonFun common = Loaded(130);
    EXPECT_EQ(common.m_v355nSettings.needlePlate, 0);
    EXPECT_EQ(common.m_v355nSettings.workClamp, 5);
    EXPECT_EQ(common.m_v355nSettings.cutterSize, 12.0);
    // A cutter file too short to hold a size changes nothing.
    Put(kV355NCutterFileName, QByteArray(4, 1));
    EXPECT_EQ(Loaded(130).m_v355nSettings.cutterSize, 13.5);
    // Lines that are missing leave the values as they were.
    Put(kV355NSettingsFileName, "0\r\n");
    // Built by hand because this case needs values set before the read. The text has one line and
    // the cutter file is still the short one, so clamp 7 and size 11.0 can come only from the
    // object.
    CIptEptCommonFun partial = m_common;
    partial.m_head.typeCode = 130;
    partial.m_v355nSettings = {1, 7, 11.0};
    partial.ReadOutputSettings();
    EXPECT_EQ(partial.m_v355nSettings.needlePlate, 0);
    EXPECT_EQ(partial.m_v355nSettings.workClamp, 7);
    EXPECT_EQ(partial.m_v355nSettings.cutterSize, 11.0);
}

// The cutter size goes into the program as 16 bits of tenths of a millimetre and draws
// the preview's cutter mark: a size from either file that the field cannot carry (not
// a number, negative, past 6553.5 mm) is not taken, and the size in force stays.
TEST_F(OutputSettingsTest, V355NCutterSizesNoProgramCanCarryAreNotTaken)
{
    // The upper limit is exact: 6553.5 is 65535 tenths, the largest 16-bit value, while 6553.6
    // would need 65536. Zero is still in range.
    const struct
    {
        double stored;
        double taken;
    } binary[] = {{std::nan(""), 13.25}, {HUGE_VAL, 13.25}, {-HUGE_VAL, 13.25}, {-0.1, 13.25},
                  {6553.6, 13.25},       {1e300, 13.25},    {6553.5, 6553.5},   {0.0, 0.0}};
    // 13.25 differs from the default 13.5, so a refused binary size visibly falls back to the text
    // size.
    Put(kV355NSettingsFileName, "1\r\n2\r\n13.25\r\n");
    for (const auto& c : binary) {
        SCOPED_TRACE(c.stored);
        Put(kV355NCutterFileName, DoubleBytes(c.stored));
        EXPECT_EQ(Loaded(130).m_v355nSettings.cutterSize, c.taken);
    }
    // Removed because a valid cutter file overrides the text, and the last one stored was a valid
    // 0.0.
    QFile::remove(m_common.m_strWorkFolder + kV355NCutterFileName);
    const struct
    {
        const char* line;
        // A refused number keeps the 11.0 set before the read. "abc" is not refused: it reads as
        // 0.0, which is in range and is taken.
        double taken;
    } text[] = {{"-2.5", 11.0}, {"6553.6", 11.0}, {"1e308", 11.0}, {"6553.5", 6553.5}, {"abc", 0.0}};
    for (const auto& c : text) {
        SCOPED_TRACE(c.line);
        Put(kV355NSettingsFileName, QByteArray("1\r\n2\r\n") + c.line + "\r\n");
        CIptEptCommonFun common = m_common;
        common.m_head.typeCode = 130;
        common.m_v355nSettings.cutterSize = 11.0;
        common.ReadOutputSettings();
        EXPECT_EQ(common.m_v355nSettings.cutterSize, c.taken);
    }
}

TEST_F(OutputSettingsTest, V355NWrittenAsTextAndDouble)
{
    m_common.m_head.typeCode = 130;
    m_common.m_v355nSettings = {0, 8, 13.25};
    m_common.WriteOutputSettings();
    // The text carries six decimals and the cutter file the exact double, both from the same
    // value.
    EXPECT_EQ(Get(kV355NSettingsFileName), QByteArray("0\r\n8\r\n13.250000\r\n"));
    EXPECT_EQ(Get(kV355NCutterFileName), DoubleBytes(13.25));
    const CIptEptCommonFun back = Loaded(130);
    EXPECT_EQ(back.m_v355nSettings.workClamp, 8);
    EXPECT_EQ(back.m_v355nSettings.cutterSize, 13.25);
}

TEST_F(OutputSettingsTest, OtherModelsAndNoWorkFolderTouchNothing)
{
    Put(kZigzagSettingsFileName, "1\r\n");
    CIptEptCommonFun other = Loaded(41);
    EXPECT_EQ(other.m_zigzagSettings, kDefaultZigzagSettings);
    other.m_zigzagSettings[kZigzagSewingMode] = 0;
    other.WriteOutputSettings();
    EXPECT_EQ(Get(kZigzagSettingsFileName), QByteArray("1\r\n"));
    EXPECT_TRUE(Get(kV355NCutterFileName).isEmpty());

    // A fresh object has no work folder. Reading still puts the defaults over the filled 2s.
    CIptEptCommonFun nowhere;
    nowhere.m_head.typeCode = 120;
    nowhere.m_zigzagSettings.fill(2);
    nowhere.ReadOutputSettings();
    EXPECT_EQ(nowhere.m_zigzagSettings, kDefaultZigzagSettings);
    nowhere.WriteOutputSettings(); // no folder: nothing written anywhere
}

TEST(OutputSettingsText, RunTimeNumberRules)
{
    // Leading spaces and a sign are accepted and reading stops at the first character that is no
    // digit; without digits the result is 0.
    EXPECT_EQ(TextToInt("  -12abc"), -12);
    EXPECT_EQ(TextToInt("+7"), 7);
    EXPECT_EQ(TextToInt("x5"), 0);
    EXPECT_EQ(TextToInt(""), 0);
    // The number is 2 to the power 32 plus 1. Its low 8 bits must survive, giving 1; holding it at
    // the largest int would give 255.
    EXPECT_EQ(TextToInt("4294967297") & 0xFF, 1);
    EXPECT_EQ(TextToDouble(" 13.5\r"), 13.5);
    EXPECT_EQ(TextToDouble("+1e1"), 10.0);
    EXPECT_EQ(TextToDouble("abc"), 0.0);
    // Neither the word nan nor an overflowing number gets through as NaN or infinity; both become
    // 0.0.
    EXPECT_EQ(TextToDouble("nan"), 0.0);
    EXPECT_EQ(TextToDouble("1e999"), 0.0);
}
