/*
 * Pins down the parameter file format and the record made from it: where each value lies, which
 * files are refused, and which texts and positions follow from the values. Most tests take a sound
 * machine from machinefiles::Make, change a field, write it into the fixture's temporary folder
 * and read it back through the table loader or the getters. The layout test instead checks the
 * written bytes at fixed offsets, so that a mistake shared by writer and reader cannot hide. Tests
 * on positions and series names fill the record in memory. Two tests change process-wide state,
 * the machine table and Qt's message handling, and put it back before they end.
 */
#include "MachineFiles.h"
#include "model/Machine.h"
#include "model/MachineSelecter.h"
#include "model/MachineTable.h"
#include "platform/DC.h"

#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// gtest builds a new fixture for each test, so each has its own folder, and file names may be
// reused between tests.
class MachineParamFileTest : public ::testing::Test
{
protected:
    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    // Writes the machine as <name>.PRM and loads it; the loaded record or nothing.
    std::optional<CMachine> Load(const QString& name, const CMachine& m)
    {
        // The file name becomes the model name of the loaded machine, so callers choose it through
        // this argument and not through the record.
        const QString path = PathOf(name + ".PRM");
        EXPECT_TRUE(machinefiles::Write(path, m));
        CMachineArray table;
        if (!LoadMachineParamFile(path, table))
            return std::nullopt;
        // The table starts empty here, and a successful load adds exactly one machine.
        EXPECT_EQ(table.size(), 1u);
        return table.front();
    }

    QTemporaryDir m_dir;
};

// Reads a little-endian 16-bit value: the bytes 34 12 give 0x1234. The casts to unsigned matter
// where char is signed, since a byte such as 0xF9 would otherwise widen to a negative number and
// spoil the high byte.
std::uint16_t U16At(const QByteArray& b, int offset)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[offset]) |
                                      (static_cast<std::uint8_t>(b[offset + 1]) << 8));
}

TEST(MachineRecord, DefaultStandsForNoMachine)
{
    const CMachine m;
    EXPECT_TRUE(m.m_ModelName.isEmpty());
    EXPECT_TRUE(m.m_SewingAreaText.isEmpty());
    EXPECT_TRUE(m.m_MediaText.isEmpty());
    // The default has usable stitch limits although it has no scale, so code that asks for limits
    // with no machine chosen gets working numbers.
    EXPECT_EQ(m.GetMaxStitchCount(), 100000);
    EXPECT_FLOAT_EQ(m.GetMaxStitchLength(), 20.0f);
    EXPECT_FLOAT_EQ(m.GetMinStitchLength(), 0.05f);
    EXPECT_FLOAT_EQ(m.m_Head.headValue44, 1.0f);
    // A file with a scale of 0 is refused, so a loaded machine never looks like this default.
    EXPECT_EQ(m.m_Head.scaleX, 0.0f);
    EXPECT_EQ(m.GetTypeCode(), 0);
    EXPECT_EQ(m.m_Head.name[0], 0);
    EXPECT_FALSE(m.HasSewingArea());
}

// The bytes follow the file layout field by field, independent of the reader.
TEST(MachineParamLayout, HeadAndBlocksAtTheirOffsets)
{
    // The name fills all ten bytes of its field, which leaves no room for a terminator and shows
    // that none is written.
    CMachine floppy = machinefiles::Make("VRTABCDEFG", 12);
    floppy.m_Head.floppyTableCount = 3;
    floppy.m_Floppy.table[1] = 0x41;
    floppy.m_Floppy.table[3] = 0x43;
    floppy.m_Floppy.values[6] = 0x1234;
    floppy.m_Head.homeX = -7;
    const QByteArray f = MakeMachineParamFile(floppy);
    // The head takes 72 bytes, the media code 2, the three table entries 6 and the seven values
    // 14.
    ASSERT_EQ(f.size(), 72 + 2 + 6 + 14);
    EXPECT_EQ(f.left(10), QByteArray("VRTABCDEFG"));
    // The format version, which the reader compares; see the file with 199 in RefusedFiles.
    EXPECT_EQ(U16At(f, 10), 200);
    EXPECT_EQ(U16At(f, 12), 3);
    EXPECT_EQ(U16At(f, 18), 12);
    float scale = 0;
    // Copied out because the bytes may not be aligned for a float, and reading them through a cast
    // pointer would be undefined.
    std::memcpy(&scale, f.constData() + 28, 4);
    EXPECT_EQ(scale, 0.1f);
    // The low byte of -7 in two's complement: 256 - 7 = 249, or 0xF9.
    EXPECT_EQ(static_cast<std::uint8_t>(f[48]), 0xF9); // home x -7
    EXPECT_EQ(U16At(f, 72), 2);                        // media code
    EXPECT_EQ(U16At(f, 74), 0x41);                     // table slot 1 first (base flag 0)
    // Slot 3 is the third entry stored: 74 + 2 * 2 = 78.
    EXPECT_EQ(U16At(f, 78), 0x43);
    EXPECT_EQ(U16At(f, 92), 0x1234);

    // The CF block adds 52 bytes to the head and the ROM block 28, both of fixed size, unlike the
    // floppy block, which grows with its table.
    EXPECT_EQ(MakeMachineParamFile(machinefiles::Make("CF", 31)).size(), 124);
    EXPECT_EQ(MakeMachineParamFile(machinefiles::Make("ROM", 101)).size(), 100);
}

TEST_F(MachineParamFileTest, FloppyTableFilledFromSlotOneOrZero)
{
    CMachine m = machinefiles::Make("FLOPPY", 12);
    m.m_Head.floppyTableCount = 3;
    m.m_Floppy.table[1] = 11;
    m.m_Floppy.table[2] = 12;
    m.m_Floppy.table[3] = 13;
    for (int i = 0; i < kFloppyValueCount; ++i)
        m.m_Floppy.values[i] = 100 + i;
    auto loaded = Load("base0", m);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_Floppy.table[0], 0);
    EXPECT_EQ(loaded->m_Floppy.table[1], 11);
    EXPECT_EQ(loaded->m_Floppy.table[3], 13);
    // Slots past the count come back as 0, just like the unused slot 0.
    EXPECT_EQ(loaded->m_Floppy.table[4], 0);
    EXPECT_EQ(loaded->m_Floppy.values[6], 106);
    // Make sets only the head's name, so the name in the block is filled in while reading.
    EXPECT_STREQ(loaded->m_Floppy.name, "FLOPPY");
    EXPECT_EQ(loaded->m_MediaText, "3.5 2HD");

    CMachine base1 = m;
    base1.m_Head.tableBaseFlag = 1;
    // With a base flag of 1 the three entries are slots 0 to 2, so 77 is read into the very slot
    // that the next file, with flag 0, leaves unfilled.
    base1.m_Floppy.table[0] = 77;
    ASSERT_TRUE(Load("base1", base1));
    // A later file never shows an earlier file's entries in its empty slots.
    loaded = Load("base0again", m);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_Floppy.table[0], 0);
}

TEST_F(MachineParamFileTest, BlocksAndTextsByTypeCode)
{
    struct Case
    {
        int type;
        int mediaCode;
        int sizeCode;
        const char* media;
        bool areaText;
    };
    // The type codes stand on both sides of each change in the rules. Types 31 and 40 give "CF"
    // whatever the media code, while 41 and 42 have the same block but take their text from the
    // code. For ROM types each step of 0x100 in the size code doubles the number: 0x0B00 gives 16,
    // and five steps on, 0x1000 gives 512. Types 42 and 120 have no area text although the file
    // holds an area.
    const Case cases[] = {
        {1, 0, 0, "3.5 2DD", true},
        {30, 3, 0, "3.5 2HD", true},
        {12, 4, 0, "", true},
        {31, 2, 0, "CF", true},
        {40, 9, 0, "CF", true},
        {41, 1, 0, "3.5 2DD", true},
        {42, 3, 0, "3.5 2HD", false},
        {101, 0, 0x0B00, "PROM 16KB", true},
        {101, 0, 0x1000, "PROM 512KB", true},
        {120, 0, 0x1100, "PROM 1MB", false},
        {130, 0, 0x1200, "PROM 2MB", true},
        {105, 0, 0, "PROM ALL Type", true},
        {102, 0, 0xFFFF, "Type Unmatch", true},
        {103, 0, 0x0A00, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CMachine m = machinefiles::Make("M", c.type);
        m.m_Floppy.mediaCode = c.mediaCode;
        m.m_Cf.mediaCode = c.mediaCode;
        // In this literal "\\00" is a backslash and two digits, not a zero byte, so the whole path
        // is copied.
        std::strcpy(m.m_Cf.text, "C:\\UTPDATA\\00\\");
        m.m_Prom.sizeCode = c.sizeCode;
        const auto loaded = Load(QString("Type%1").arg(c.type), m);
        ASSERT_TRUE(loaded);
        // The two names differ on purpose, one from the file name and one from the head, so a
        // mix-up between them shows.
        EXPECT_EQ(loaded->m_ModelName, QString("Type%1").arg(c.type));
        EXPECT_EQ(loaded->m_MediaText, QString(c.media));
        EXPECT_EQ(loaded->m_SewingAreaText, c.areaText ? QString("100 x 50") : QString());
        EXPECT_EQ(loaded->GetHeadName(), "M");
        if (c.type >= 31 && c.type <= 42) { // the CF block
            EXPECT_STREQ(loaded->m_Cf.text, "C:\\UTPDATA\\00\\");
            EXPECT_STREQ(loaded->m_Cf.name, "M");
        }
        if (c.type >= 101) {
            EXPECT_STREQ(loaded->m_Prom.name, "M");
        }
    }
}

TEST_F(MachineParamFileTest, PromBlockCarriedAsRead)
{
    CMachine m = machinefiles::Make("V355N", 130);
    m.m_Prom.values[0] = 64;
    m.m_Prom.values[1] = 0x20000;
    m.m_Prom.values[2] = 12;
    m.m_Prom.word1 = 8;
    // Copies the ten characters without a terminator. word2 is set as well, to show that reading a
    // full text does not run into the value after it.
    std::memcpy(m.m_Prom.text, "ABCDEFGHIJ", 10);
    m.m_Prom.word2 = 3;
    const auto loaded = Load("V355N", m);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_Prom.values[1], 0x20000);
    EXPECT_EQ(loaded->m_Prom.word1, 8);
    EXPECT_STREQ(loaded->m_Prom.text, "ABCDEFGHIJ"); // all ten used: terminated by the array
    EXPECT_EQ(loaded->m_Prom.word2, 3);
    // Make gave both other blocks a media code of 2, so a 0 here shows that only the block
    // belonging to the type is written and read.
    EXPECT_EQ(loaded->m_Floppy.mediaCode, 0);
    EXPECT_EQ(loaded->m_Cf.mediaCode, 0);
}

TEST_F(MachineParamFileTest, RefusedFiles)
{
    CMachineArray table;
    // Reading reports why it failed, while loading and the getters only report that it did.
    EXPECT_EQ(ReadMachineParamFile(PathOf("missing.PRM")), kPrmCannotRead);
    EXPECT_FALSE(LoadMachineParamFile(PathOf("missing.PRM"), table));
    EXPECT_EQ(GetMachineParamHead(PathOf("missing.PRM")), nullptr);

    QByteArray wrongVersion = MakeMachineParamFile(machinefiles::Make("OLD", 31));
    // Offset 10 is the low byte of the version, normally 200.
    wrongVersion[10] = static_cast<char>(199);
    ASSERT_TRUE(machinefiles::WriteBytes(PathOf("old.PRM"), wrongVersion));
    EXPECT_EQ(ReadMachineParamFile(PathOf("old.PRM")), kPrmWrongVersion);
    EXPECT_EQ(GetMachineParamHead(PathOf("old.PRM")), nullptr);
    EXPECT_FALSE(LoadMachineParamFile(PathOf("old.PRM"), table));

    // A file without a name is well formed, so reading it succeeds; it is the table that refuses
    // it.
    ASSERT_TRUE(machinefiles::Write(PathOf("nameless.PRM"), machinefiles::Make("", 31)));
    EXPECT_EQ(ReadMachineParamFile(PathOf("nameless.PRM")), kPrmRead);
    EXPECT_FALSE(LoadMachineParamFile(PathOf("nameless.PRM"), table));

    // Type codes 43 to 100 have a CF block in the file but are never loaded.
    for (int type : {43, 50, 100}) {
        ASSERT_TRUE(machinefiles::Write(PathOf("cf.PRM"), machinefiles::Make("CF", type)));
        EXPECT_EQ(ReadMachineParamFile(PathOf("cf.PRM")), kPrmRead);
        EXPECT_NE(GetMachineParamCf(PathOf("cf.PRM")), nullptr);
        EXPECT_FALSE(LoadMachineParamFile(PathOf("cf.PRM"), table)) << type;
    }
    // One table went through all the failed loads, so this shows that a refusal adds nothing to
    // it.
    EXPECT_TRUE(table.empty());
}

TEST_F(MachineParamFileTest, FilesCutShortAreRefused)
{
    CMachine floppy = machinefiles::Make("FLOPPY", 12);
    floppy.m_Head.floppyTableCount = 3;
    const QByteArray files[] = {MakeMachineParamFile(floppy),
                                MakeMachineParamFile(machinefiles::Make("CF", 31)),
                                MakeMachineParamFile(machinefiles::Make("ROM", 101))};
    CMachineArray table;
    for (const QByteArray& whole : files) {
        // The cuts fall before the name, inside it, inside the version, inside the head, right
        // after the head, inside the block's first value and one byte before the end.
        for (qsizetype length : {qsizetype(0), qsizetype(5), qsizetype(11), qsizetype(40), qsizetype(72),
                                 qsizetype(73), whole.size() - 1}) {
            SCOPED_TRACE(length);
            ASSERT_TRUE(machinefiles::WriteBytes(PathOf("short.PRM"), whole.left(length)));
            EXPECT_EQ(ReadMachineParamFile(PathOf("short.PRM")), kPrmCannotRead);
            EXPECT_EQ(GetMachineParamHead(PathOf("short.PRM")), nullptr);
            EXPECT_FALSE(LoadMachineParamFile(PathOf("short.PRM"), table));
        }
        // Bytes after the layout are not looked at.
        ASSERT_TRUE(machinefiles::WriteBytes(PathOf("long.PRM"), whole + QByteArray(500, 'x')));
        EXPECT_TRUE(LoadMachineParamFile(PathOf("long.PRM"), table));
    }
    // One machine for each of the three overlong files and none for the short ones.
    EXPECT_EQ(table.size(), 3u);
}

TEST_F(MachineParamFileTest, FloppyCountBeyondTheTableIsRefused)
{
    struct Case
    {
        int baseFlag;
        int count;
        bool loads;
    };
    // The table has 64 slots. Flag 0 starts at slot 1 and leaves room for 63 entries, flag 1
    // starts at slot 0 and has room for 64. 65535 is the largest count the 16-bit field can hold.
    for (const Case c : {Case{0, 63, true}, Case{0, 64, false}, Case{1, 64, true}, Case{1, 65, false},
                         Case{0, 65535, false}}) {
        SCOPED_TRACE(c.count);
        CMachine m = machinefiles::Make("FLOPPY", 1);
        m.m_Head.tableBaseFlag = c.baseFlag;
        m.m_Head.floppyTableCount = c.count;
        // Room for every entry the count claims, so only the count itself is wrong.
        QByteArray bytes = MakeMachineParamFile(m);
        // Two bytes for each entry and 14 for the seven values that follow the table.
        bytes.append(QByteArray(2 * c.count + 14, '\0'));
        ASSERT_TRUE(machinefiles::WriteBytes(PathOf("count.PRM"), bytes));
        EXPECT_EQ(ReadMachineParamFile(PathOf("count.PRM")), c.loads ? kPrmRead : kPrmCannotRead);
        CMachineArray table;
        EXPECT_EQ(LoadMachineParamFile(PathOf("count.PRM"), table), c.loads);
    }
}

// A getter asked for a block that the file's type does not have returns null, even though the file
// itself is sound.
TEST_F(MachineParamFileTest, GettersFindOnlyTheirBlock)
{
    ASSERT_TRUE(machinefiles::Write(PathOf("f.PRM"), machinefiles::Make("F", 14)));
    ASSERT_TRUE(machinefiles::Write(PathOf("c.PRM"), machinefiles::Make("C", 33)));
    ASSERT_TRUE(machinefiles::Write(PathOf("p.PRM"), machinefiles::Make("P", 101)));
    EXPECT_NE(GetMachineParamFloppy(PathOf("f.PRM")), nullptr);
    EXPECT_EQ(GetMachineParamCf(PathOf("f.PRM")), nullptr);
    EXPECT_EQ(GetMachineParamProm(PathOf("f.PRM")), nullptr);
    EXPECT_EQ(GetMachineParamFloppy(PathOf("c.PRM")), nullptr);
    EXPECT_NE(GetMachineParamCf(PathOf("c.PRM")), nullptr);
    EXPECT_EQ(GetMachineParamProm(PathOf("c.PRM")), nullptr);
    EXPECT_EQ(GetMachineParamCf(PathOf("p.PRM")), nullptr);
    const stPromParam* prom = GetMachineParamProm(PathOf("p.PRM"));
    ASSERT_NE(prom, nullptr);
    // As with the floppy block, the name was copied from the head.
    EXPECT_STREQ(prom->name, "P");
    EXPECT_EQ(prom->sizeCode, 0x1000);
}

TEST_F(MachineParamFileTest, SewingAreaText)
{
    struct Case
    {
        int width;
        float scaleX;
        int height;
        float scaleY;
        const char* text;
    };
    // Sizes are rounded to one decimal, and a zero decimal is left out. 37 * 0.25 and 1 * 0.25 are
    // exact in binary, so 9.25 and 0.25 are true ties, and the expected 9.3 and 0.3 show that a
    // tie goes up.
    const Case cases[] = {
        {13096, 0.01f, 37, 0.25f, "131 x 9.3"}, // 130.96 mm by 9.25 mm
        {996, 0.01f, 20, 0.25f, "10 x 5"},      // 9.96 mm rounds to 10; 5.0 mm is whole
        {4, 0.01f, 1200, 0.1f, "0 x 120"},      // 0.04 mm
        {38, 0.25f, 1, 0.25f, "9.5 x 0.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMachine m = machinefiles::Make("AREA", 31);
        m.m_Head.areaLeft = -c.width / 2;
        // Taken from the left edge, so the width stays exact even if halving it dropped a unit.
        m.m_Head.areaRight = m.m_Head.areaLeft + c.width;
        m.m_Head.areaTop = 0;
        m.m_Head.areaBottom = c.height;
        m.m_Head.scaleX = c.scaleX;
        m.m_Head.scaleY = c.scaleY;
        const auto loaded = Load("AREA", m);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->m_SewingAreaText, QString(c.text));
    }
}

// Values no machine has, each alone in an otherwise sound file (a 100 x 50 mm area at 0.1
// mm per unit): the file is refused, by the library's getters as by the table, so none of
// them reaches the hoop, the design's stitch limits or the user's settings. Each would
// otherwise: a scale of 0 or no number divides the library's conversions and makes an
// area no text can show; a stitch length of no number or of 0 is stored as the design's
// limits and written into the settings as 0; a count beyond an int turns negative; a
// corner or home position thousands of kilometres out overflows the hoop's arithmetic.
TEST_F(MachineParamFileTest, AbsurdHeadValuesAreRefusedTheirLimitsLoad)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float largest = std::numeric_limits<float>::max();
    // The very next float above the limit. The limit itself loads further down, so the two
    // together fix the comparison to a single step.
    const float beyond = std::nextafter(kMachineLimitMm, inf);
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*set)(stMachineParamHead&, float);
        float value;
    };
    const auto scaleX = [](stMachineParamHead& h, float v) { h.scaleX = v; };
    const auto scaleY = [](stMachineParamHead& h, float v) { h.scaleY = v; };
    const auto longest = [](stMachineParamHead& h, float v) { h.maxStitchLength = v; };
    const auto shortest = [](stMachineParamHead& h, float v) { h.minStitchLength = v; };
    // The integer fields are set through a float, so the values must be ones a float holds exactly
    // and an int can take. -2147483648 is a power of two and meets both.
    const auto count = [](stMachineParamHead& h, float v) { h.maxStitchCount = static_cast<int>(v); };
    const auto size24 = [](stMachineParamHead& h, float v) { h.headValue24 = static_cast<int>(v); };
    const auto left = [](stMachineParamHead& h, float v) { h.areaLeft = static_cast<int>(v); };
    const auto bottom = [](stMachineParamHead& h, float v) { h.areaBottom = static_cast<int>(v); };
    const auto homeX = [](stMachineParamHead& h, float v) { h.homeX = static_cast<int>(v); };
    const auto homeY = [](stMachineParamHead& h, float v) { h.homeY = static_cast<int>(v); };
    // The bottom edge works like the left one: 32520 with a top of -250 puts the centre at 16135,
    // so the edge is 16385 units or 1638.5 mm away. The home cases leave the area alone, so its
    // centre stays at 0 and 16385 is the distance itself.
    const Case cases[] = {
        {"X scale 0", scaleX, 0.0f},
        {"X scale negative", scaleX, -0.1f},
        {"X scale no number", scaleX, nan},
        {"X scale infinite", scaleX, inf},
        {"X scale the largest float", scaleX, largest}, // the area then lies beyond the limit
        {"Y scale 0", scaleY, 0.0f},
        {"Y scale no number", scaleY, nan},
        {"Y scale negative infinity", scaleY, -inf},
        {"maximum stitch length 0", longest, 0.0f},
        {"maximum stitch length negative", longest, -12.7f},
        {"maximum stitch length no number", longest, nan},
        {"maximum stitch length infinite", longest, inf},
        {"maximum stitch length just beyond the limit", longest, beyond},
        {"minimum stitch length negative", shortest, -0.1f},
        {"minimum stitch length no number", shortest, nan},
        {"minimum stitch length infinite", shortest, inf},
        {"minimum stitch length above the maximum", shortest, 12.8f},
        // The file's unsigned 0x80000000 and 0xFFFFFFFF, which an int holds as negative.
        {"maximum stitch count 2^31", count, -2147483648.0f},
        {"maximum stitch count 2^32 - 1", count, -1.0f},
        {"head value 24 2^31", size24, -2147483648.0f},
        {"head value 24 2^32 - 1", size24, -1.0f},
        // One unit past 1638.4 mm from the area's centre, which moves with the edge: from
        // (-500, -250, 500, 250) at 0.1 mm per unit, left -32270 puts the centre at -15885.
        {"area left one unit too far", left, -32270.0f},
        {"area left the int's least", left, -2147483648.0f},
        {"area bottom one unit too far", bottom, 32520.0f},
        {"home x one unit too far", homeX, 16385.0f},
        {"home y the int's least", homeY, -2147483648.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int type : {12, 31, 101}) { // a floppy, a CF and a ROM block after the head
            CMachine m = machinefiles::Make("ABSURD", type);
            c.set(m.m_Head, c.value);
            const QString path = PathOf("absurd.PRM");
            ASSERT_TRUE(machinefiles::Write(path, m));
            // The refusal must be the same for each kind of block, since the fault lies in the
            // head they share.
            EXPECT_EQ(ReadMachineParamFile(path), kPrmCannotRead) << type;
            EXPECT_EQ(GetMachineParamHead(path), nullptr) << type;
            CMachineArray table;
            EXPECT_FALSE(LoadMachineParamFile(path, table)) << type;
            // The same fault is found in the record in memory, without a file.
            EXPECT_NE(MachineHeadFault(m.m_Head), nullptr);
        }
    }

    // The ends of what a file may hold load as they stand, and the hoop made of them is
    // drawn, hit and refused a place at the finest design scale without leaving the integers.
    CMachine m = machinefiles::Make("LIMITS", 31);
    m.m_Head.maxStitchLength = kMachineLimitMm;
    // The minimum may equal the maximum; only a larger one is refused.
    m.m_Head.minStitchLength = kMachineLimitMm;
    m.m_Head.maxStitchCount = 2147483647;
    m.m_Head.headValue24 = 2147483647;
    // 1638.4 mm each way from the centre at 0.1 mm per unit; the home in a corner.
    m.m_Head.areaLeft = -16384;
    m.m_Head.areaTop = -16384;
    m.m_Head.areaRight = 16384;
    m.m_Head.areaBottom = 16384;
    m.m_Head.homeX = 16384;
    m.m_Head.homeY = -16384;
    const auto loaded = Load("LIMITS", m);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_SewingAreaText, "3276 x 3276"); // 3276.8 mm written whole
    EXPECT_EQ(loaded->GetMaxStitchCount(), 2147483647);
    EXPECT_FLOAT_EQ(loaded->GetMaxStitchLength(), 1638.4f);

    // Tiny scales are numbers too: the area shrinks to nothing.
    CMachine tiny = machinefiles::Make("TINY", 31);
    // The smallest positive float still counts as a positive scale. 1000 units of it are far below
    // 0.1 mm, so the width is written as 0.
    tiny.m_Head.scaleX = std::numeric_limits<float>::denorm_min();
    // A minimum stitch length of 0 is allowed, unlike a maximum of 0.
    tiny.m_Head.minStitchLength = 0.0f;
    const auto small = Load("TINY", tiny);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->m_SewingAreaText, "0 x 50");

    // At 0.005 mm per view unit the area spans 655360 view units: drawn, hit and refused
    // a place, all in range.
    EXPECT_EQ(loaded->GetUpperLeft(0.005), CPoint(-327680, -327680));
    EXPECT_EQ(loaded->GetLowerRight(0.005), CPoint(327680, 327680));
    EXPECT_EQ(loaded->GetOriginalPosition(0.005), CPoint(327680, -327680));
    // The selection works on the global table, so its contents are set aside here and put back at
    // the end. Nothing in between may leave the test early, which is why only EXPECT is used.
    const CMachineArray saved = g_MachineTable;
    // Slot 0 gets the default record that stands for no machine, so the machine under test is
    // number 1.
    g_MachineTable.assign(1, CMachine());
    g_MachineTable.push_back(*loaded);
    CMachineSelecter selection;
    selection.SelectMachine(1, 0.005);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        CDC dc(image);
        selection.DrawSewingArea(&dc, RGB(0, 0, 255));
        selection.DrawHoopMarks(&dc, RGB(255, 0, 0), RGB(0, 255, 0));
        // The point lies well inside the area, 16384 of 327680 view units from the centre, and far
        // from the home corner.
        EXPECT_FALSE(selection.HitTestHoop(&dc, CPoint(16384, 16384)));
    }
    EXPECT_EQ(image.pixel(32, 32), qRgb(0, 0, 255));                  // the area covers the whole picture
    EXPECT_FALSE(selection.MoveHoopTo(16384, 16384, kHoopRefCentre)); // wider than the view range
    g_MachineTable = saved;
}

TEST(MachineRecord, PositionsRelativeToTheAreaCentre)
{
    CMachine m;
    // The edges add up to odd numbers, so the integer centre drops a half: (0 + 4001) / 2 = 2000.
    // At 0.05 mm per unit and 0.025 mm per view unit each unit counts double, so the left edge is
    // at -4000 but the right one at 4002. The y values follow the same way from a centre of 100.
    m.m_Head.areaLeft = 0;
    m.m_Head.areaRight = 4001;
    m.m_Head.areaTop = -100;
    m.m_Head.areaBottom = 301; // cy = 100
    m.m_Head.homeX = 2000;
    m.m_Head.homeY = -101;
    m.m_Head.scaleX = 0.05f;
    m.m_Head.scaleY = 0.05f;
    EXPECT_EQ(m.GetUpperLeft(0.025), CPoint(-4000, -400));
    EXPECT_EQ(m.GetLowerRight(0.025), CPoint(4002, 402));
    EXPECT_EQ(m.GetOriginalPosition(0.025), CPoint(0, -402));
    // Half-unit results round away from zero.
    m.m_Head.scaleX = 0.5f;
    m.m_Head.homeX = 2001;
    // One unit right of the centre is 0.5 view units and becomes 1; one unit left becomes -1.
    // Truncation would give 0 for both.
    EXPECT_EQ(m.GetOriginalPosition(1.0).x, 1);
    m.m_Head.homeX = 1999;
    EXPECT_EQ(m.GetOriginalPosition(1.0).x, -1);

    double w = 0, h = 0;
    m.GetSewingAreaSize(&w, &h);
    EXPECT_DOUBLE_EQ(w, 2000.5);
    // The expected size is multiplied as float and widened afterwards. A product taken in double
    // would differ by more than this comparison allows, so the method has to keep that order.
    EXPECT_DOUBLE_EQ(h, static_cast<double>(401 * 0.05f));
}

// Global because Qt's message handler is a plain function pointer and cannot carry a pointer to
// the test's own data.
QStringList g_DebugLines;

void CollectDebug(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_DebugLines.append(message);
}

TEST(MachineRecord, SeriesTests)
{
    struct Case
    {
        const char* name;
        bool l, w, q, largeW, lcdW, x, mnW;
    };
    // In the names ending in W the fifth character decides: 6, 7 and 9 belong to the ordinary
    // series, 7 and 9 also to the LCD one, 1 and 2 to the large one, and 5 to none. AB98CX shows
    // that the X series ignores the first two characters.
    const Case cases[] = {
        {"VRT855L", true, false, false, false, false, false, false},
        {"VRT866W", false, true, false, false, false, false, false},
        {"VRT877W", false, true, false, false, true, false, false},
        {"VRT899W", false, true, false, false, true, false, false},
        {"VRT811W", false, false, false, true, false, false, false},
        {"VRT822W", false, false, false, true, false, false, false},
        {"VRT866Q", false, false, true, false, false, false, false},
        {"VRT855W", false, false, false, false, false, false, false}, // 5th character 5
        {"VRT86W", false, false, false, false, false, false, false},  // six characters
        {"vrt866w", false, false, false, false, false, false, false}, // exact case
        {"MN985X", false, false, false, false, false, true, false},
        {"AB98CX", false, false, false, false, false, true, false},
        {"MN985W", false, false, false, false, false, false, true},
        {"MN985", false, false, false, false, false, false, false},
        {"", false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMachine m;
        // The series tests go by the model name alone, so no file or type code is needed.
        m.m_ModelName = c.name;
        EXPECT_EQ(m.IsVrt855LSeries(), c.l);
        EXPECT_EQ(m.IsVrt855WSeries(), c.w);
        EXPECT_EQ(m.IsVrt855QSeries(), c.q);
        EXPECT_EQ(m.IsLargeVrt855WSeries(), c.largeW);
        EXPECT_EQ(m.IsLcdVrt855WSeries(), c.lcdW);
        EXPECT_EQ(m.IsMn985XSeries(), c.x);
        EXPECT_EQ(m.IsMn985WSeries(), c.mnW);
        // The ordinary and the large series exclude each other; this guards the table of cases
        // itself.
        EXPECT_FALSE(c.w && c.largeW);
    }
}

TEST(MachineRecord, SeriesTestsReportTheirResult)
{
    // The series tests' debug output, switched on as a debugger would read it.
    QLoggingCategory::setFilterRules(QStringLiteral("qv518k.machine.series.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(CollectDebug);
    CMachine m;
    // The LCD test first asks the W test, which reports its own line. VRT866W gives true and then
    // a false from the LCD test, VRT877W gives only the first true, and VRT855L ends with the W
    // test's false.
    for (const char* name : {"VRT866W", "VRT877W", "VRT855L"}) {
        m.m_ModelName = name;
        m.IsLcdVrt855WSeries();
    }
    m.IsMn985XSeries();
    // The old handler and the filter rules are put back before the comparison, so a failing check
    // cannot leave them changed for later tests.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(g_DebugLines, QStringList({"IsVrt855WSeries(): true", "IsLcdVrt855WSeries(): false",
                                         "IsVrt855WSeries(): true", "IsVrt855WSeries(): false",
                                         "IsMn985XSeries(): false"}));
}

} // namespace

TEST_F(MachineParamFileTest, DamagedBytesAreRefusedOrReadSafely)
{
    // Bytes of a parameter file changed at random: the reader refuses the file or
    // makes a machine whose texts, positions and series tests all come out.
    CMachine floppy = machinefiles::Make("FLOPPY", 12);
    floppy.m_Head.floppyTableCount = 3;
    const QByteArray files[] = {MakeMachineParamFile(floppy),
                                MakeMachineParamFile(machinefiles::Make("VRT811N", 31)),
                                MakeMachineParamFile(machinefiles::Make("ROM", 101)),
                                MakeMachineParamFile(machinefiles::Make("CHIP", 130))};
    // A fixed seed makes the same damage on each run, so a failing round can be repeated.
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after a few steps, so they are shifted out
        // before the remainder is taken. The multiplication above may overflow, which for unsigned
        // numbers simply wraps.
        return (state >> 8) % bound;
    };
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = files[round % 4];
        // Changes one to six bytes. Two changes may hit the same byte, or a byte may get its old
        // value, so some files stay sound.
        for (std::uint32_t k = 1 + next(6); k > 0; --k)
            bytes[static_cast<qsizetype>(next(static_cast<std::uint32_t>(bytes.size())))] =
                static_cast<char>(next(256));
        ASSERT_TRUE(machinefiles::WriteBytes(PathOf("damaged.PRM"), bytes));
        CMachineArray table;
        if (!LoadMachineParamFile(PathOf("damaged.PRM"), table))
            continue;
        ++loaded;
        ASSERT_EQ(table.size(), 1u);
        const CMachine& m = table.front();
        double w = 0.0, h = 0.0;
        // Most results below are thrown away: what counts is that each call returns for any head
        // the reader lets through.
        m.GetSewingAreaSize(&w, &h);
        (void)m.GetHeadName();
        (void)m.GetUpperLeft(0.1);
        (void)m.GetLowerRight(0.05);
        (void)m.GetOriginalPosition(0.1);
        (void)(m.IsVrt855LSeries() || m.IsVrt855WSeries() || m.IsVrt855QSeries() ||
               m.IsLargeVrt855WSeries() || m.IsLcdVrt855WSeries() || m.IsMn985XSeries() ||
               m.IsMn985WSeries());
        // Ties the head limits to the text: a size no limit held back could print dozens of
        // digits.
        EXPECT_LE(m.m_SewingAreaText.size(), 64) << round;
    }
    // Each of the four files has 100 rounds, so more than 100 loads means that at least two kinds
    // got past the reader and the calls above were really exercised.
    EXPECT_GT(loaded, 100);
}
