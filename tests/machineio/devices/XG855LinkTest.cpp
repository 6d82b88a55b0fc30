// The floppy-disk unit's link against the scripted unit on a pseudo-terminal pair:
// frames, replies, the three file sequences and the unit's faults.
#include "machineio/devices/XG855Link.h"
#include "support/PlatformSandbox.h"
#include "support/ScriptedXg855Unit.h"

#include <QElapsedTimer>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Short waits: a silent unit costs the total read time once.
constexpr SerialTimeouts kLinkTestTimeouts{.readTotal = 700, .readInterval = 100, .writeTotal = 1000};

std::vector<int> FrameBytes(const QJsonObject& frame)
{
    std::vector<int> out;
    for (const QJsonValue& v : frame["bytes"].toArray())
        out.push_back(v.toInt());
    return out;
}

std::vector<int> Payload(const QJsonObject& frame)
{
    std::vector<int> out;
    for (const QJsonValue& v : frame["payload"].toArray())
        out.push_back(v.toInt());
    return out;
}

QByteArray NonZeroBytes(int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes.append(static_cast<char>(1 + (i * 7) % 250));
    return bytes;
}

// A source that claims more bytes than it delivers.
class ShortSource final : public CXG855Source
{
public:
    ShortSource(std::int64_t length, int delivered) : m_length(length), m_left(delivered) {}
    std::int64_t GetLength() override { return m_length; }
    int ReadByte(std::uint8_t& byte) override
    {
        if (m_left == 0)
            return 0;
        --m_left;
        byte = 0x5A;
        return 1;
    }

private:
    std::int64_t m_length;
    int m_left;
};

class XG855LinkTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    std::unique_ptr<ScriptedXg855Unit> unit;
    CSerialPort port;
    CXG855Link link{&port};
    stMachineParamHead head{};
    stFloppyParam floppy{};

    XG855LinkTest()
    {
        head.typeCode = 1;
        head.headValue24 = 32000;
        floppy.mediaCode = 0;
        for (int i = 0; i < kFloppyTableSlots; ++i)
            floppy.table[i] = 0x100 + 65 + i; // only the low byte travels
        const int values[kFloppyValueCount] = {32, 0, 80, 2, 9, 2, 1};
        std::copy(std::begin(values), std::end(values), floppy.values);
        link.SetPauseMs(5);
    }

    void Start(const QStringList& args = {}, SerialTimeouts timeouts = kLinkTestTimeouts)
    {
        unit = std::make_unique<ScriptedXg855Unit>(args, QV_XG855_UNIT_SCRIPT);
        ASSERT_TRUE(unit->Ready()) << "socat and python3-serial are needed (tools/deps.sh)";
        ASSERT_TRUE(port.Open(unit->HostDevice(), timeouts));
    }

    short Write(const QByteArray& bytes, int program = 5)
    {
        CXG855MemorySource source(bytes);
        return link.WriteFile(source, program, head, floppy);
    }
};

} // namespace

TEST_F(XG855LinkTest, WrittenProgramReadsBackAndDeleteRemovesIt)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const QByteArray program = NonZeroBytes(1200);
    ASSERT_EQ(Write(program), 0);

    CXG855MemorySink sink;
    ASSERT_EQ(link.ReadFile(sink, 5, head, floppy), 0);
    // The unit sends whole blocks: the third one holds the last 200 bytes and zeros,
    // which end the read; the sink keeps all of it.
    ASSERT_EQ(sink.Bytes().size(), 1500);
    EXPECT_EQ(sink.Bytes().left(1200), program);
    EXPECT_EQ(sink.Bytes().mid(1200), QByteArray(300, '\0'));

    EXPECT_EQ(link.DeleteFile(5, floppy), 0);
    CXG855MemorySink after;
    EXPECT_EQ(link.ReadFile(after, 5, head, floppy), kXG855CannotRead);
    EXPECT_TRUE(after.Bytes().isEmpty());
    EXPECT_EQ(link.DeleteFile(5, floppy), kXG855CannotWrite);

    // Every frame sent adds up to 0, its complement matches, and it comes from the host.
    const auto frames = unit->Frames();
    ASSERT_FALSE(frames.empty());
    for (const QJsonObject& f : frames) {
        EXPECT_TRUE(f["sum_ok"].toBool()) << QJsonDocument(f).toJson().constData();
        EXPECT_TRUE(f["comp_ok"].toBool());
        EXPECT_TRUE(f["from_host"].toBool());
        EXPECT_FALSE(f.contains("incomplete"));
    }
}

TEST_F(XG855LinkTest, WriteSequenceSendsItsCommandsInOrderWithBlocksOf500)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(Write(NonZeroBytes(1200), 2), 0);
    const auto frames = unit->Frames();
    std::vector<std::pair<int, int>> order;
    for (const QJsonObject& f : frames)
        order.emplace_back(f["kind"].toInt(),
                           f["kind"].toInt() == 1 ? f["group"].toInt() * 100 + f["code"].toInt() : 0);
    const std::vector<std::pair<int, int>> expected = {{8, 0},   {1, 117}, {1, 317}, {1, 318}, {1, 319},
                                                       {1, 418}, {1, 219}, {3, 0},   {3, 0},   {3, 0},
                                                       {1, 419}, {1, 321}, {1, 117}};
    EXPECT_EQ(order, expected);

    // Blocks of 500, 500 and 200 bytes at 0, 500 and 1000; a data frame is n + 14 bytes.
    const auto data = ScriptedXg855Unit::OfKind(frames, 3);
    ASSERT_EQ(data.size(), 3u);
    const int offsets[] = {0, 500, 1000};
    const int counts[] = {500, 500, 200};
    for (int i = 0; i < 3; ++i) {
        const std::vector<int> p = Payload(data[i]);
        ASSERT_GE(p.size(), 5u);
        EXPECT_EQ(p[0], 4);
        EXPECT_EQ(p[1] | (p[2] << 8), offsets[i]);
        EXPECT_EQ(p[3] | (p[4] << 8), counts[i]);
        EXPECT_EQ(data[i]["length"].toInt(), counts[i] + 14);
    }
    // Payloads: drive byte 4 for media code 0; unit values 2 to 6; size 0 and the
    // limit 32000 (0x7D00) with flag 0; the length; the limit again; close with the
    // low byte of table entry 2 and unit values 0 and 1.
    EXPECT_EQ(Payload(ScriptedXg855Unit::Commands(frames, 3, 17)[0]), (std::vector<int>{1, 4}));
    EXPECT_EQ(Payload(ScriptedXg855Unit::Commands(frames, 3, 18)[0]), (std::vector<int>{0}));
    EXPECT_EQ(Payload(ScriptedXg855Unit::Commands(frames, 3, 19)[0]), (std::vector<int>{5, 80, 2, 9, 2, 1}));
    EXPECT_EQ(Payload(ScriptedXg855Unit::Commands(frames, 4, 18)[0]),
              (std::vector<int>{5, 0, 0, 0x00, 0x7D, 0}));
    EXPECT_EQ(Payload(ScriptedXg855Unit::Commands(frames, 2, 19)[0]), (std::vector<int>{2, 0xB0, 0x04}));
    EXPECT_EQ(Payload(ScriptedXg855Unit::Commands(frames, 4, 19)[0]), (std::vector<int>{2, 0x00, 0x7D}));
    EXPECT_EQ(Payload(ScriptedXg855Unit::Commands(frames, 3, 21)[0]), (std::vector<int>{3, 67, 32, 0}));
}

TEST_F(XG855LinkTest, TransferModeFrameIsExactAndSequenceByteWraps)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    link.SetSequence(254);
    ASSERT_EQ(link.SetTransferMode(), 0); // carries 255
    ASSERT_EQ(link.SetTransferMode(), 0); // carries 0
    ASSERT_EQ(link.TestLink(), 0);        // carries 1
    const auto frames = unit->Frames();
    ASSERT_EQ(frames.size(), 3u);
    const std::vector<int> first = {
        0x01, 255,  0,
        0x07, 0x00, 0x02,
        0x01, 0x01, 0x11,
        0x01, 0x05, (0x100 - (0x01 + 255 + 0x07 + 0x02 + 0x01 + 0x01 + 0x11 + 0x01 + 0x05) % 0x100) % 0x100};
    EXPECT_EQ(FrameBytes(frames[0]), first);
    const std::vector<int> second = {
        0x01, 0,    255,
        0x07, 0x00, 0x02,
        0x01, 0x01, 0x11,
        0x01, 0x05, (0x100 - (0x01 + 255 + 0x07 + 0x02 + 0x01 + 0x01 + 0x11 + 0x01 + 0x05) % 0x100) % 0x100};
    EXPECT_EQ(FrameBytes(frames[1]), second);
    // The link test: 12 bytes, sub-kind 1, payload 02 and the two test bytes.
    EXPECT_EQ(FrameBytes(frames[2]), (std::vector<int>{0x01, 1, 254, 0x07, 0x00, 0x02, 0x08, 0x01, 0x02,
                                                       kXG855TestByte1, kXG855TestByte2,
                                                       (0x100 - (0x01 + 1 + 254 + 0x07 + 0x02 + 0x08 + 0x01 +
                                                                 0x02 + kXG855TestByte1 + kXG855TestByte2) %
                                                                    0x100) %
                                                           0x100}));
}

TEST_F(XG855LinkTest, DriveByteFollowsTheMediaCode)
{
    ASSERT_NO_FATAL_FAILURE(Start({"--fault", "result=2:3,17@2"}));
    // Result 2 from the unit counts as success for the drive command.
    for (int media : {0, 1, 2, 3})
        EXPECT_EQ(link.SetDrive(media), 0) << media;
    const auto drives = ScriptedXg855Unit::Commands(unit->Frames(), 3, 17);
    ASSERT_EQ(drives.size(), 4u);
    const int expected[] = {4, 1, 1, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Payload(drives[i]), (std::vector<int>{1, expected[i]}));
}

TEST_F(XG855LinkTest, DiskStatusBitsAreTestedInOrder)
{
    struct Case
    {
        int status;
        short expected;
    };
    const Case cases[] = {
        {0x03, 0},           {0x07, 1}, {0x06, kXG855NotReady}, {0x00, kXG855NotReady}, {0x01, kXG855NoDisk},
        {0x05, kXG855NoDisk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        port.Close();
        ASSERT_NO_FATAL_FAILURE(Start({"--status", QString::number(c.status)}));
        EXPECT_EQ(link.GetDiskStatus(), c.expected);
    }
}

TEST_F(XG855LinkTest, WriteProtectedDiskIsReadButNotWrittenOrDeleted)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(Write(NonZeroBytes(40)), 0);
    port.Close();
    ASSERT_NO_FATAL_FAILURE(Start({"--status", "7"}));
    EXPECT_EQ(Write(NonZeroBytes(40)), kXG855WriteProtected);
    EXPECT_EQ(link.DeleteFile(5, floppy), kXG855WriteProtected);
    // Reading gets as far as the open (this unit holds no file): the status passed.
    CXG855MemorySink sink;
    EXPECT_EQ(link.ReadFile(sink, 5, head, floppy), kXG855CannotRead);
    EXPECT_TRUE(ScriptedXg855Unit::OfKind(unit->Frames(), 3).empty());
}

TEST_F(XG855LinkTest, UnitFaultsGiveTheirCodes)
{
    struct Case
    {
        const char* fault;
        short expected;
    };
    const Case cases[] = {
        {"badsum:3,19", kXG855ReceivingFailure},   {"badseq:3,19", kXG855ReceivingFailure},
        {"refuse:3,19", kXG855ControlError},       {"result=3:3,19", kXG855ReceivingFailure},
        {"refuse:data@2", kXG855ControlError},     {"refuse:2,19", kXG855ControlError},
        {"refuse:4,18", kXG855ControlError},       {"refuse:4,19", kXG855ControlError},
        {"refuse:3,21", kXG855CannotWrite},        {"badsum:data", kXG855ReceivingFailure},
        {"oversize:3,17", kXG855ReceivingFailure}, {"silent:3,18", kXG855ReceivingFailure},
        {"swapped:link", kXG855NotConnected},      {"badsum:link", kXG855NotConnected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        port.Close();
        ASSERT_NO_FATAL_FAILURE(Start({"--fault", c.fault}));
        EXPECT_EQ(Write(NonZeroBytes(700)), c.expected);
    }
}

TEST_F(XG855LinkTest, SilentUnitFailsTheLinkTest)
{
    ASSERT_NO_FATAL_FAILURE(Start({"--silent"}));
    EXPECT_EQ(Write(NonZeroBytes(10)), kXG855NotConnected);
    CXG855MemorySink sink;
    EXPECT_EQ(link.ReadFile(sink, 5, head, floppy), kXG855NotConnected);
    EXPECT_EQ(link.DeleteFile(5, floppy), kXG855NotConnected);
    // Nothing follows a failed link test.
    for (const QJsonObject& f : unit->Frames())
        EXPECT_EQ(f["kind"].toInt(), kXG855KindLinkTest);
}

TEST_F(XG855LinkTest, MoreThanSixteenZerosInARowEndTheRead)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Program 1 holds 16 zeros in its first block and a run split 10 + 10 across the
    // first two blocks; program 2 holds 17 zeros in its second block.
    QByteArray sixteen = NonZeroBytes(1200);
    sixteen.replace(100, 16, QByteArray(16, '\0'));
    sixteen.replace(490, 20, QByteArray(20, '\0'));
    QByteArray seventeen = NonZeroBytes(1200);
    seventeen.replace(700, 17, QByteArray(17, '\0'));
    ASSERT_EQ(Write(sixteen, 1), 0);
    ASSERT_EQ(Write(seventeen, 2), 0);

    CXG855MemorySink first;
    ASSERT_EQ(link.ReadFile(first, 1, head, floppy), 0);
    EXPECT_EQ(first.Bytes().size(), 1500); // three blocks: the zeros after the data end it
    EXPECT_EQ(first.Bytes().left(1200), sixteen);
    CXG855MemorySink second;
    ASSERT_EQ(link.ReadFile(second, 2, head, floppy), 0);
    EXPECT_EQ(second.Bytes(), seventeen.left(1000)); // the second block, written whole, ends it
    const auto reads = ScriptedXg855Unit::Commands(unit->Frames(), 2, 20);
    ASSERT_EQ(reads.size(), 5u);
    EXPECT_EQ(Payload(reads[3]), (std::vector<int>{4, 0, 0, 0xF4, 0x01}));
    EXPECT_EQ(Payload(reads[4]), (std::vector<int>{4, 0xF4, 0x01, 0xF4, 0x01}));
}

TEST_F(XG855LinkTest, ProgramOfTheByteLimitIsRefusedBeforeItsData)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    head.headValue24 = 600;
    EXPECT_EQ(Write(NonZeroBytes(600)), kXG855StitchNumberExceeded);
    EXPECT_TRUE(ScriptedXg855Unit::OfKind(unit->Frames(), 3).empty());
    EXPECT_TRUE(ScriptedXg855Unit::Commands(unit->Frames(), 2, 19).empty());
    EXPECT_EQ(Write(NonZeroBytes(599)), 0);
    EXPECT_EQ(ScriptedXg855Unit::OfKind(unit->Frames(), 3).size(), 2u);
    // An empty program goes as one data frame without data.
    EXPECT_EQ(Write(QByteArray()), 0);
    const auto data = ScriptedXg855Unit::OfKind(unit->Frames(), 3);
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[2]["length"].toInt(), 14);
}

TEST_F(XG855LinkTest, NumbersTheLinkCannotCarryAreRefusedBeforeSending)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CXG855MemorySink sink;
    for (int program : {-1, 64, 99}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(Write(NonZeroBytes(10), program), kXG855InternalError);
        EXPECT_EQ(link.ReadFile(sink, program, head, floppy), kXG855InternalError);
        EXPECT_EQ(link.DeleteFile(program, floppy), kXG855InternalError);
    }
    for (int limit : {65536, 100000, -1}) {
        SCOPED_TRACE(limit);
        head.headValue24 = limit;
        EXPECT_EQ(Write(NonZeroBytes(10)), kXG855InternalError);
        EXPECT_EQ(link.ReadFile(sink, 5, head, floppy), kXG855InternalError);
    }
    EXPECT_TRUE(unit->Frames().empty());
    EXPECT_EQ(link.Sequence(), 0);
    // 65535 itself travels.
    head.headValue24 = 65535;
    EXPECT_EQ(Write(NonZeroBytes(10)), 0);
}

TEST_F(XG855LinkTest, SourceThatRunsDryEndsTheFrameAndTheSequence)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ShortSource source(1200, 700);
    EXPECT_EQ(link.WriteFile(source, 5, head, floppy), kXG855ReceivingFailure);
    // The unit logs the frame cut short once its own wait (0.5 s) has passed.
    QThread::msleep(800);
    const auto frames = unit->Frames();
    ASSERT_FALSE(frames.empty());
    // The second data frame stopped after its 200 bytes: head 13 bytes, no stand-in
    // zero and no checksum; nothing followed.
    const QJsonObject& last = frames.back();
    EXPECT_TRUE(last["incomplete"].toBool());
    const std::vector<int> bytes = FrameBytes(last);
    ASSERT_EQ(bytes.size(), 13u + 200u);
    EXPECT_EQ(bytes[6], 3);
    EXPECT_EQ(bytes.back(), 0x5A);
    EXPECT_EQ(ScriptedXg855Unit::Commands(frames, 4, 19).size(), 0u);
}

TEST_F(XG855LinkTest, UnknownCommandHasNoLength)
{
    EXPECT_EQ(XG855FrameLength(kXG855KindCommand, 5, 17), 0);
    EXPECT_EQ(XG855FrameLength(kXG855KindCommand, 3, 23), 0);
    EXPECT_EQ(XG855FrameLength(kXG855KindCommand, 1, 17), 12);
    EXPECT_EQ(XG855FrameLength(kXG855KindCommand, 3, 19), 16);
    EXPECT_EQ(XG855FrameLength(kXG855KindData, 0, 0, 500), 514);
    EXPECT_EQ(XG855FrameLength(kXG855KindLinkTest, 0, 0), 12);
}

TEST_F(XG855LinkTest, AReplyHasTheReadTimeInTotalHoweverItsBytesAreSpread)
{
    // The port's read time (1 s here, 20 s in use) holds for a whole reply. A unit
    // that sends each byte in time for a read of its own (data bytes 150 ms apart,
    // slower than the 100 ms between two bytes of one read; or an ordinary reply's
    // three parts with pauses between them) cannot stretch it; a reply that comes
    // whole within the time passes.
    struct Case
    {
        const char* fault;
        int readLimit; // bytes the read asks for: the dripped data's count
        short expected;
    };
    const Case cases[] = {
        {"drip=0.15:2,20", 30, kXG855ReceivingFailure},   // 30 bytes would take 4.5 s
        {"drip=0.15:2,20", 4, 0},                         // 0.6 s
        {"stall=0.6:3,17@2", 30, kXG855ReceivingFailure}, // 1.2 s
        {"stall=0.25:3,17@2", 30, 0},                     // 0.5 s
    };
    constexpr SerialTimeouts kOneSecond{.readTotal = 1000, .readInterval = 100, .writeTotal = 1000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        port.Close();
        ASSERT_NO_FATAL_FAILURE(Start({"--fault", c.fault}, kOneSecond));
        const QByteArray program = NonZeroBytes(20);
        ASSERT_EQ(Write(program), 0);
        head.headValue24 = c.readLimit;
        CXG855MemorySink sink;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(link.ReadFile(sink, 5, head, floppy), c.expected);
        // The failing reads end at the reply's time, not when the unit has sent all.
        EXPECT_LT(clock.elapsed(), 3000);
        if (c.expected == 0) {
            // The unit fills the block with zeros after the program.
            EXPECT_EQ(sink.Bytes(), (program + QByteArray(c.readLimit, '\0')).left(c.readLimit));
        }
        head.headValue24 = 32000;
    }
}
