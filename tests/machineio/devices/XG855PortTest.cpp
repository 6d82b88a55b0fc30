// The library's port to the floppy-disk unit: the COM numbers' devices, opening with
// the unit's initialisation, and the sequence byte kept across openings.
#include "machineio/devices/XG855Link.h"
#include "support/PlatformSandbox.h"
#include "support/ScriptedXg855Unit.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr SerialTimeouts kPortTestTimeouts{.readTotal = 600, .readInterval = 100, .writeTotal = 1000};

class XG855PortTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    ScopedXG855Timeouts fast{kPortTestTimeouts, 5};

    ~XG855PortTest() override { XG855ClosePort(); }
};

} // namespace

TEST_F(XG855PortTest, ComNumbersNameTheirDevices)
{
    EXPECT_EQ(SerialPortDevice(1), "/dev/ttyS0");
    EXPECT_EQ(SerialPortDevice(9), "/dev/ttyS8");
    EXPECT_EQ(SerialPortDevice(0), "");
    EXPECT_EQ(SerialPortDevice(10), "");
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM4", "/dev/ttyUSB0"));
    EXPECT_EQ(SerialPortDevice(4), "/dev/ttyUSB0");
    // Numbers outside 1..9 are refused even when the settings name a device for them.
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM10", "/dev/null"));
    EXPECT_FALSE(XG855OpenPort(10, 9600));
    EXPECT_FALSE(XG855OpenPort(0, 9600));
}

TEST_F(XG855PortTest, OpeningInitialisesTheUnitAndTheSequenceByteLives)
{
    ScriptedXg855Unit unit({}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM9", unit.HostDevice()));
    // The baud argument is not used: the unit runs at 9600.
    ASSERT_TRUE(XG855OpenPort(9, 115200));
    XG855ClosePort();
    ASSERT_TRUE(XG855OpenPort(9, 9600));
    stFloppyParam floppy{};
    EXPECT_EQ(XG855DeleteFile(3, floppy), kXG855CannotWrite); // the unit holds no file
    XG855ClosePort();

    const auto frames = unit.Frames();
    const auto inits = ScriptedXg855Unit::Commands(frames, 2, 21);
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[0]["payload"].toArray().toVariantList(), QVariantList({2, 0, 0}));
    // One counter for every frame, through closing and opening.
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i]["seq"].toInt(), (frames[i - 1]["seq"].toInt() + 1) % 256) << i;
}

TEST_F(XG855PortTest, UnitThatRefusesOrIsSilentLeavesThePortClosed)
{
    for (const char* fault : {"refuse:2,21", "silent:2,21", "badseq:2,21"}) {
        SCOPED_TRACE(fault);
        ScriptedXg855Unit unit({"--fault", fault}, QV_XG855_UNIT_SCRIPT);
        ASSERT_TRUE(unit.Ready());
        ASSERT_TRUE(WriteProfileString("Serial Ports", "COM2", unit.HostDevice()));
        EXPECT_FALSE(XG855OpenPort(2, 9600));
        // Closed again: the link sends nothing more.
        stFloppyParam floppy{};
        EXPECT_EQ(XG855DeleteFile(3, floppy), kXG855NotConnected);
        EXPECT_EQ(unit.Frames().size(), 1u);
    }
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM2", sandbox.Root() + "missing"));
    EXPECT_FALSE(XG855OpenPort(2, 9600));
}

TEST_F(XG855PortTest, ClosingThePortRightAfterASequenceStillDeliversItsLastFrame)
{
    // Each sequence ends with the transfer-mode command, and the port is closed at once
    // after it: the frame must reach the unit, not be dropped as unsent.
    ScriptedXg855Unit unit({}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM5", unit.HostDevice()));
    stMachineParamHead head{};
    head.headValue24 = 32000;
    stFloppyParam floppy{};
    constexpr std::size_t kRuns = 6;
    for (std::size_t i = 0; i < kRuns; ++i) {
        ASSERT_TRUE(XG855OpenPort(5, 9600)) << i;
        CXG855MemorySource source(QByteArray(40, '\x5A'));
        ASSERT_EQ(XG855WriteFile(source, 3, head, floppy), 0) << i;
        XG855ClosePort();
    }
    const auto frames = unit.Frames();
    // Two transfer-mode frames per sequence, the opening and the closing one, all whole.
    EXPECT_EQ(ScriptedXg855Unit::Commands(frames, 1, 17).size(), 2 * kRuns);
    for (const QJsonObject& f : frames)
        EXPECT_FALSE(f.contains("incomplete") || f.contains("bad_start"));
}

TEST_F(XG855PortTest, AUnitDrippingABlockIsCutAtTheReplyTimeInRealTime)
{
    // The unit sends a block's data one byte every 1.5 s, each in time for a read of
    // its own. The reply time (2 s here through the seam, 20 s in use) ends the read
    // 2 s after it was asked for, in real time.
    ScopedXG855Timeouts twoSeconds{{.readTotal = 2000, .readInterval = 100, .writeTotal = 1000}, 5};
    ScriptedXg855Unit unit({"--fault", "drip=1.5:2,20"}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM6", unit.HostDevice()));
    stMachineParamHead head{};
    head.headValue24 = 32000;
    stFloppyParam floppy{};
    ASSERT_TRUE(XG855OpenPort(6, 9600));
    CXG855MemorySource source(QByteArray(40, '\x5A'));
    ASSERT_EQ(XG855WriteFile(source, 3, head, floppy), 0);
    XG855ClosePort();

    // A block of four bytes: 6 s of dripping.
    head.headValue24 = 4;
    ASSERT_TRUE(XG855OpenPort(6, 9600));
    CXG855MemorySink sink;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(XG855ReadFile(sink, 3, head, floppy), kXG855ReceivingFailure);
    const qint64 elapsed = clock.elapsed();
    XG855ClosePort();
    EXPECT_GE(elapsed, 1900);
    EXPECT_LT(elapsed, 3400);
    EXPECT_EQ(sink.Bytes(), QByteArray(1, '\x5A')); // the one byte that came in time
}

namespace {

// Runs a session on a thread of its own and asks it to stop once the given time has
// passed, as the transfer window's Cancel does; keeps when it asked and when the
// session ended.
class StoppingWaiter final : public CXG855Waiter
{
public:
    explicit StoppingWaiter(int stopAfterMs) : m_stopAfterMs(stopAfterMs) {}
    void Run(const std::function<void(std::stop_token)>& work) override
    {
        std::stop_source stop;
        std::unique_ptr<QThread> worker(QThread::create([&] { work(stop.get_token()); }));
        worker->start();
        if (!worker->wait(m_stopAfterMs)) {
            stop.request_stop();
            stopped.start();
            worker->wait();
            stopToEndMs = stopped.elapsed();
        }
    }
    QElapsedTimer stopped;
    qint64 stopToEndMs = -1;

private:
    int m_stopAfterMs;
};

} // namespace

TEST_F(XG855PortTest, AStoppedSessionLeavesTheUnitOutOfTransferModeAndThePortClosed)
{
    // The unit keeps the drive command's reply for 2 s (1 s between its parts) while
    // the reply time is 5 s: the stop ends the wait at once, the closing transfer-mode
    // command follows, and the port is free for the next session.
    ScopedXG855Timeouts slow{{.readTotal = 5000, .readInterval = 100, .writeTotal = 1000}, 5};
    ScriptedXg855Unit unit({"--fault", "stall=1.0:3,17"}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM7", unit.HostDevice()));
    stFloppyParam floppy{};
    StoppingWaiter stopping(400);
    {
        const ScopedXG855Waiter waiter(stopping);
        const XG855Session session =
            XG855RunSession(7, [&](CXG855Link& link) { return link.DeleteFile(3, floppy); });
        EXPECT_EQ(session.end, XG855SessionEnd::Cancelled);
        EXPECT_EQ(session.status, kXG855Cancelled);
    }
    ASSERT_GE(stopping.stopToEndMs, 0);
    EXPECT_LT(stopping.stopToEndMs, 1000);
    // The unit reads the closing frame once its stall is over.
    const auto frames =
        unit.FramesWhen([](const auto& f) { return ScriptedXg855Unit::Commands(f, 1, 17).size() >= 2; });
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(ScriptedXg855Unit::Commands(frames, 1, 17).size(), 2u);
    EXPECT_EQ(frames.back()["kind"].toInt(), kXG855KindCommand);
    EXPECT_EQ(frames.back()["group"].toInt() * 100 + frames.back()["code"].toInt(), 117);
    // Nothing after the drive command but the closing transfer mode.
    EXPECT_TRUE(ScriptedXg855Unit::Commands(frames, 3, 18).empty());

    // The port was closed: the next session opens it, and runs on the calling thread.
    const XG855Session next =
        XG855RunSession(7, [&](CXG855Link& link) { return link.DeleteFile(3, floppy); });
    EXPECT_EQ(next.end, XG855SessionEnd::Finished);
    EXPECT_EQ(next.status, kXG855CannotWrite); // the unit holds no program 3
}

TEST_F(XG855PortTest, AStopBeforeTransferModeSendsNoTransferMode)
{
    // The unit never answers the link test: a stop then ends the session with no
    // transfer-mode command at all, as none was sent to open one.
    ScopedXG855Timeouts slow{{.readTotal = 5000, .readInterval = 100, .writeTotal = 1000}, 5};
    ScriptedXg855Unit unit({"--fault", "silent:link"}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM7", unit.HostDevice()));
    stFloppyParam floppy{};
    StoppingWaiter stopping(300);
    const ScopedXG855Waiter waiter(stopping);
    const XG855Session session =
        XG855RunSession(7, [&](CXG855Link& link) { return link.DeleteFile(3, floppy); });
    EXPECT_EQ(session.end, XG855SessionEnd::Cancelled);
    EXPECT_LT(stopping.stopToEndMs, 1000);
    const auto frames = unit.Frames();
    EXPECT_TRUE(ScriptedXg855Unit::Commands(frames, 1, 17).empty());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back()["kind"].toInt(), kXG855KindLinkTest);
}

TEST_F(XG855PortTest, OneSessionHoldsThePortAtATime)
{
    ScriptedXg855Unit unit({}, QV_XG855_UNIT_SCRIPT);
    ASSERT_TRUE(unit.Ready());
    ASSERT_TRUE(WriteProfileString("Serial Ports", "COM7", unit.HostDevice()));
    stFloppyParam floppy{};
    // A session asked for while one runs (from a timer of the waiting window, say)
    // finds the port unusable and touches nothing.
    XG855Session inner;
    const XG855Session outer = XG855RunSession(7, [&](CXG855Link& link) {
        inner = XG855RunSession(7, [&](CXG855Link&) { return short(0); });
        return link.DeleteFile(3, floppy);
    });
    EXPECT_EQ(inner.end, XG855SessionEnd::PortUnusable);
    EXPECT_EQ(outer.end, XG855SessionEnd::Finished);
    EXPECT_EQ(outer.status, kXG855CannotWrite);
    EXPECT_EQ(ScriptedXg855Unit::Commands(unit.Frames(), 2, 21).size(), 1u);
    // A port number outside 1..9 is unusable.
    EXPECT_EQ(XG855RunSession(10, [](CXG855Link&) { return short(0); }).end, XG855SessionEnd::PortUnusable);
}
