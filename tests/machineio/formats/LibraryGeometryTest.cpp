// The library's 16-bit geometry beside the editor's, its line members, and its machine
// and machine-list helpers; expected values worked by hand.
#include "machineio/formats/LibraryGeometry.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "model/MachineFiles.h"
#include "model/MachineTable.h"
#include "model/PlaneGeometry.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(LibraryGeometryTest, SquaresTangentsAndViewValues)
{
    // The half side is the distance from the centre to the given x: 100 - 70 = 30, so the square
    // spans 70 to 130 across and 20 to 80 down. An x of 130 lies equally far on the other side and
    // gives the same square.
    EXPECT_EQ(GetSquareAroundPointToX(100, 50, 70), (RECT{70, 20, 130, 80}));
    EXPECT_EQ(GetSquareAroundPointToX(100, 50, 130), (RECT{70, 20, 130, 80}));

    // The result is brought to a length of 20000 whatever the input length. (3, 4) has length 5,
    // so even a turn of 0 degrees scales it by 4000 to (12000, 16000). A zero vector has no
    // direction to scale and stays zero, yet the call still succeeds.
    CPoint v(20000, 0);
    EXPECT_TRUE(RotateTangentDegrees(90, &v));
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 20000);
    EXPECT_TRUE(RotateTangentDegrees(-90, &v));
    EXPECT_EQ(v.x, 20000);
    EXPECT_EQ(v.y, 0);
    CPoint zero(0, 0);
    EXPECT_TRUE(RotateTangentDegrees(37, &zero));
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    CPoint shortVector(3, 4);
    EXPECT_TRUE(RotateTangentDegrees(0, &shortVector));
    EXPECT_EQ(shortVector.x, 12000);
    EXPECT_EQ(shortVector.y, 16000);

    // View values are the model value plus 32768, halved without the remainder: 32767 gives 65535
    // / 2 = 32767, and 0 gives 16384.
    const CPoint view = ModelToViewPoint(-32768, 32767);
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 32767);
    EXPECT_EQ(ModelToViewValue(0), 16384);
    EXPECT_EQ(ModelToViewValue(-32768), 0);
}

TEST(LibraryGeometryTest, ResultsCountOnlyInTheViewRange)
{
    // From (10, 10) by 20 toward 180 degrees: the editor gives (-10, 10), the library
    // refuses and leaves the output.
    const double half = std::numbers::pi;
    CPoint editor(1, 1), library(1, 1);
    EXPECT_TRUE(OffsetPointPolar(CPoint(10, 10), 20, half, &editor));
    EXPECT_EQ(editor, CPoint(-10, 10));
    EXPECT_FALSE(LibraryOffsetPointPolar(CPoint(10, 10), 20, half, &library));
    EXPECT_EQ(library, CPoint(1, 1));
    EXPECT_TRUE(LibraryOffsetPointPolar(CPoint(10, 10), 5, 0, &library));
    EXPECT_EQ(library, CPoint(15, 10));

    // A segment without length has no direction. The editor's function accepts it and the
    // library's refuses it. On the longer segment, 25 is half of the length 50, which gives the
    // midpoint.
    CPoint along(7, 7);
    EXPECT_TRUE(GetPointAlongSegment(CPoint(3, 3), CPoint(3, 3), 5, &along));
    EXPECT_FALSE(LibraryGetPointAlongSegment(CPoint(3, 3), CPoint(3, 3), 5, &along));
    EXPECT_TRUE(LibraryGetPointAlongSegment(CPoint(0, 0), CPoint(30, 40), 25, &along));
    EXPECT_EQ(along, CPoint(15, 20));

    // The zero vector is where the two angle functions part: the library gives NaN, so a caller
    // has to test for it before comparing angles, while the editor gives 0.
    EXPECT_TRUE(std::isnan(LibraryCalcVectorAngle(0, 0)));
    EXPECT_EQ(CalcVectorAngle(0, 0), 0.0);
    EXPECT_EQ(LibraryCalcVectorAngle(0, 5), CalcVectorAngle(0, 5));

    // A false result here does not mean an untouched point, unlike the polar offset above. The
    // turn about (10, 10) below takes the offset (0, -10) to (10, 0), hence (20, 10).
    CPoint p(10, 0);
    EXPECT_FALSE(LibraryRotatePointDegrees(CPoint(0, 0), 180, &p));
    EXPECT_EQ(p, CPoint(-10, 0)); // stored all the same
    p = CPoint(10, 0);
    EXPECT_TRUE(LibraryRotatePointDegrees(CPoint(10, 10), 90, &p));
    EXPECT_EQ(p, CPoint(20, 10));

    CPoint polar;
    LibraryPolarToPoint(&polar, CPoint(100, 100), 10, std::numbers::pi / 4); // 107.07 truncated
    EXPECT_EQ(polar, CPoint(107, 107));
    PolarToPoint(&polar, CPoint(100, 100), 10, std::numbers::pi / 4);
    EXPECT_EQ(polar, CPoint(107, 107));
    // The first angle cannot tell truncation from rounding, since 107.07 gives 107 both ways.
    // 92.93 can: rounding would give 93.
    LibraryPolarToPoint(&polar, CPoint(100, 100), 10, std::numbers::pi * 5 / 4); // 92.93
    EXPECT_EQ(polar, CPoint(92, 92));
}

TEST(LibraryGeometryTest, LineMembers)
{
    const CStraightLine line = MakeStraightLine16(-1, 2, 3, -4);
    EXPECT_EQ(line.x1, -1);
    EXPECT_EQ(line.y2, -4);
    // The same two ends in the opposite order still make the same line.
    CStraightLine other;
    SetStraightLinePoints16(other, 3, -4, -1, 2);
    EXPECT_TRUE(IsSameLine(line, other));
    EXPECT_TRUE(IsSameLine(CStraightLine(0, 0, 10, 5), CStraightLine(10, 5, 0, 0)));
    EXPECT_FALSE(IsOtherLine(CStraightLine(0, 0, 10, 5), CStraightLine(10, 5, 0, 0)));
    // One shared end is not enough; (10, 5) and (5, 10) differ, so these are other lines.
    EXPECT_TRUE(IsOtherLine(CStraightLine(0, 0, 10, 5), CStraightLine(0, 0, 5, 10)));

    // Across x = 5: (20, 3) would go to (-10, 3), refused; (8, 3) goes to (2, 3).
    const CStraightLine vertical(5, 0, 5, 10);
    CPoint p(20, 3);
    EXPECT_FALSE(LibraryMirrorPoint(vertical, &p));
    EXPECT_EQ(p, CPoint(20, 3));
    p = CPoint(8, 3);
    EXPECT_TRUE(LibraryMirrorPoint(vertical, &p));
    EXPECT_EQ(p, CPoint(2, 3));
    // A line whose ends coincide gives no axis to mirror across, so the call fails.
    EXPECT_FALSE(LibraryMirrorPoint(CStraightLine(4, 4, 4, 4), &p));

    // x = -5 and y = 10 cross at (-5, 10): written, and 2 for leaving the range.
    CPoint cross(1, 1);
    EXPECT_EQ(GetCrossPointDouble(CStraightLine(-5, 0, -5, 20), CStraightLine(0, 10, 10, 10), &cross), 2);
    EXPECT_EQ(cross, CPoint(-5, 10));
    EXPECT_EQ(GetCrossPointDouble(CStraightLine(0, 0, 10, 10), CStraightLine(0, 10, 10, 0), &cross), 0);
    EXPECT_EQ(cross, CPoint(5, 5));
    // Reset first, so that the parallel pair below shows that result 1 leaves the output alone,
    // whereas result 2 above had written it.
    cross = CPoint(1, 1);
    EXPECT_EQ(GetCrossPointDouble(CStraightLine(0, 0, 10, 0), CStraightLine(0, 5, 10, 5), &cross), 1);
    EXPECT_EQ(cross, CPoint(1, 1));
}

TEST(LibraryGeometryTest, MachineAreaAndLists)
{
    // The corner sums are odd and negative to show the rounding: -3 + 0 halves to -1.5 and becomes
    // -1, and -7 + 2 halves to -2.5 and becomes -2. Rounding down would give (-2, -3).
    CMachine machine = machinefiles::Make("AREA", 11);
    machine.m_Head.areaLeft = -3;
    machine.m_Head.areaTop = -7;
    machine.m_Head.areaRight = 0;
    machine.m_Head.areaBottom = 2;
    EXPECT_EQ(GetAreaCenter(machine), CPoint(-1, -2)); // toward zero
    const CRect rect = GetSewingRect(machine, 0.1);
    EXPECT_EQ(rect.TopLeft(), machine.GetUpperLeft(0.1));
    EXPECT_EQ(rect.BottomRight(), machine.GetLowerRight(0.1));

    PlatformSandbox sandbox;
    // The override has to stay alive through the list calls below, since it points the program
    // folder into the sandbox.
    const platform::ScopedFolderOverride program{{.program = sandbox.Root() + "program"}};
    const QString machines = sandbox.Root() + "program/Machine/";
    ASSERT_TRUE(machinefiles::Write(machines + "FLOPPY.PRM", machinefiles::Make("FL", 11)));
    ASSERT_TRUE(machinefiles::Write(machines + "deep/ROMA.PRM", machinefiles::Make("RA", 101)));
    ASSERT_TRUE(machinefiles::Write(machines + "CARD.PRM", machinefiles::Make("CD", 31)));
    ASSERT_TRUE(WriteMachineList({"ROMA", "FLOPPY", "GONE", "CARD", "floppy"}));
    // The old entry must vanish: reading the list replaces the contents, and keeps the written
    // order and names that differ only in case.
    QStringList names{"old"};
    ASSERT_TRUE(GetMachineListArray(names));
    EXPECT_EQ(names, (QStringList{"ROMA", "FLOPPY", "GONE", "CARD", "floppy"}));
    // The names still hold all five models here. FLOPPY and CARD drop out for their type codes 11
    // and 31, found by file name since their heads are called FL and CD. The others keep their
    // order.
    ASSERT_TRUE(CIptEptCommonFun::GetRomModelNames(names));
    // A model without a parameter file stays; case matters.
    EXPECT_EQ(names, (QStringList{"ROMA", "GONE", "floppy"}));
}
