// The library's port to the floppy-disk unit: the COM numbers' devices, opening with
// the unit's initialisation, and the sequence byte kept across openings.
#include "machineio/devices/XG855Link.h"
#include "support/PlatformSandbox.h"
#include "support/ScriptedXg855Unit.h"

#include <gtest/gtest.h>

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
