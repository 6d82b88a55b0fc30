/*
 * Moves, draws and hit-tests hoops, each a rectangle with a home position in view units, and then
 * checks how a machine selection builds one and hands it out. The selection tests go through
 * CMachineSelecter, which keeps an index into the process-wide g_MachineTable, where entry 0
 * stands for no machine. Its m_NoHoop flag decides whether the stored m_Hoop is shown, so m_Hoop
 * can hold real coordinates while GetHoop and GetSewingRect answer as if there were none. As the
 * table is shared, the tests that replace it keep a copy and put it back at the end.
 */
#include "model/Hoop.h"
#include "MachineFiles.h"
#include "model/CheckedIndex.h"
#include "model/MachineSelecter.h"
#include "model/MachineTable.h"
#include "platform/DC.h"
#include "platform/Folders.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Takes the edges as left, top, right, bottom, then the home position, and stores them unchecked,
// so tests can also build hoops outside the view range.
CHoop MakeHoop(int l, int t, int r, int b, int hx, int hy)
{
    CHoop h;
    h.m_Left = l;
    h.m_Top = t;
    h.m_Right = r;
    h.m_Bottom = b;
    h.m_HomeX = hx;
    h.m_HomeY = hy;
    return h;
}

// The canvas is 200 x 160 pixels, and the coordinates in the drawing tests are picked to fit that
// size.
QImage Canvas(QRgb colour)
{
    QImage image(200, 160, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// QRgb keeps red in the higher byte and COLORREF in the lowest, so the channels are repacked
// before a pixel can be compared with an RGB() value.
COLORREF Pixel(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

constexpr COLORREF kHoopWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(Hoop, NewHoopIsZeroAndCopiesByValue)
{
    const CHoop zero;
    EXPECT_EQ(zero, MakeHoop(0, 0, 0, 0, 0, 0));
    CHoop a;
    const CHoop b = MakeHoop(1, 2, 3, 4, 5, 6);
    const CHoop returned = (a = b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(returned, b);
    EXPECT_EQ(b.GetRect(), CRect(1, 2, 3, 4));
}

TEST(Hoop, OffsetWrapsAndReportsTheRange)
{
    CHoop h = MakeHoop(100, 100, 32700, 200, 150, 160);
    // The result tells whether the moved hoop fits the view range, not whether it moved: the
    // offset is stored either way. Here the right edge 32700 + 100 = 32800 does not fit sixteen
    // bits and comes back as -32736.
    EXPECT_FALSE(h.Offset(100, 0));
    EXPECT_EQ(h, MakeHoop(200, 100, 32800 - 65536, 200, 250, 160));

    h = MakeHoop(100, 100, 200, 200, 150, 150);
    // Both limits are still inside the range: left 100 - 100 = 0 and bottom 200 + 32567 = 32767.
    EXPECT_TRUE(h.Offset(-100, 32567));
    EXPECT_EQ(h, MakeHoop(0, 32667, 100, 32767, 50, 32717));
    EXPECT_FALSE(h.Offset(0, 1)); // 32768 leaves the view range
}

TEST(Hoop, MoveToReferencePoints)
{
    struct Case
    {
        int reference;
        CHoop moved;
    };
    // Each reference picks the point of the hoop that lands on (100, 100), and all six values
    // shift by the same amount. For the lower right corner (3, 5) that is (97, 95), so home (1, 1)
    // goes to (98, 96). The unknown reference 7 shifts nothing, yet succeeds because the hoop lies
    // in range.
    const Case cases[] = {
        {kHoopRefUpperLeft, MakeHoop(100, 100, 103, 105, 101, 101)},
        {kHoopRefLowerRight, MakeHoop(97, 95, 100, 100, 98, 96)},
        {kHoopRefHome, MakeHoop(99, 99, 102, 104, 100, 100)},
        // Centre (1.5, 2.5) rounds half away from zero to (2, 3): a move by (98, 97).
        {kHoopRefCentre, MakeHoop(98, 97, 101, 102, 99, 98)},
        {7, MakeHoop(0, 0, 3, 5, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // A fresh hoop for each case, since MoveTo changes it in place.
        CHoop h = MakeHoop(0, 0, 3, 5, 1, 1);
        EXPECT_TRUE(h.MoveTo(100, 100, c.reference));
        EXPECT_EQ(h, c.moved);
    }
    CHoop outside = MakeHoop(-5, 0, 3, 5, 1, 1);
    // Reference 0 moves nothing, so left stays at -5, and a hoop with a negative edge is reported
    // as out of range.
    EXPECT_FALSE(outside.MoveTo(100, 100, 0));
    EXPECT_EQ(outside.m_Left, -5);
}

TEST(Hoop, DrawAreaFillsInsideAWhiteBorder)
{
    QImage image = Canvas(qRgb(0, 0, 0));
    CDC dc(image);
    // Two view units to a pixel, shifted: the hoop is drawn where its corners map.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2, 2);
    dc.SetViewportExt(1, 1);
    dc.SetWindowOrg(1000, 1000);
    // The mapping subtracts the origin and halves: (1040 - 1000) / 2 = 20 and (1180 - 1000) / 2 =
    // 90.
    const CHoop hoop = MakeHoop(1040, 1060, 1240, 1180, 1140, 1120); // pixels (20, 30)-(120, 90)
    hoop.DrawArea(&dc, RGB(0, 0, 255));
    EXPECT_EQ(Pixel(image, 70, 60), RGB(0, 0, 255));
    // One pixel in from the left edge is already fill, so the white border covers column 20 but
    // not column 21.
    EXPECT_EQ(Pixel(image, 21, 60), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(image, 20, 60), kHoopWhite);
    EXPECT_EQ(Pixel(image, 70, 30), kHoopWhite);
    EXPECT_EQ(Pixel(image, 10, 60), kBlack);
    EXPECT_EQ(Pixel(image, 130, 60), kBlack);
    EXPECT_EQ(Pixel(image, 70, 100), kBlack);
    // The context's mapping and objects are as they were.
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(1000, 1000));
    EXPECT_FALSE(dc.GetCurrentPen().GetWidth() == 2);
}

TEST(Hoop, DrawMarksFrameInXorLinesAndCross)
{
    // Two backgrounds are needed to tell inverting from painting: the frame must come out white on
    // black and black on white, while the centre lines and the cross keep their own colours on
    // both.
    for (const QRgb background : {qRgb(0, 0, 0), qRgb(255, 255, 255)}) {
        QImage image = Canvas(background);
        CDC dc(image);
        const CHoop hoop = MakeHoop(20, 30, 120, 90, 40, 50);
        hoop.DrawMarks(&dc, RGB(0, 255, 0), RGB(255, 0, 0));
        const COLORREF back = Pixel(Canvas(background), 0, 0);
        // The frame inverts what lies under it (exclusive-or with white).
        EXPECT_EQ(Pixel(image, 20, 75), back ^ 0xFFFFFF);
        EXPECT_EQ(Pixel(image, 100, 30), back ^ 0xFFFFFF);
        // The dotted centre lines through (70, 60).
        int green = 0;
        // The samples stay clear of the frame at 20 and 120, and row 60 lies below the cross,
        // which ends at row 54. Of the 80 pixels some but not all must be green, which proves a
        // broken line without fixing its dot pattern.
        for (int x = 30; x < 110; ++x)
            green += Pixel(image, x, 60) == RGB(0, 255, 0);
        EXPECT_GT(green, 20);
        EXPECT_LT(green, 80);
        green = 0;
        for (int y = 35; y < 85; ++y)
            green += Pixel(image, 70, y) == RGB(0, 255, 0);
        EXPECT_GT(green, 10);
        // The cross at the home position, 5 pixels each way.
        for (const auto& [x, y] : {std::pair{35, 50}, {44, 50}, {40, 45}, {40, 54}, {40, 50}})
            EXPECT_EQ(Pixel(image, x, y), RGB(255, 0, 0)) << x << "," << y;
        // Left of the cross, whose arm about x = 40 starts at 35, and still inside the frame.
        EXPECT_EQ(Pixel(image, 33, 50), back);
        EXPECT_EQ(Pixel(image, 150, 140), back);
    }
}

TEST(Hoop, HitTestEdgeWithinTenPixels)
{
    QImage image = Canvas(qRgb(0, 0, 0));
    CDC dc(image);
    const CHoop hoop = MakeHoop(20, 30, 120, 90, 70, 60);
    struct Case
    {
        CPoint point;
        bool hit;
    };
    // The limit is strict and counts on both sides of an edge: with the left edge at 20, x = 29
    // and x = 11 are 9 away and hit, while x = 30 is 10 away and misses. The middle is no hit, as
    // only the edges count.
    const Case cases[] = {
        {{29, 60}, true}, {{30, 60}, false}, {{11, 60}, true},  {{70, 35}, true},
        {{70, 85}, true}, {{115, 60}, true}, {{70, 60}, false}, {{200, 200}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hoop.HitTestEdge(&dc, c.point), c.hit) << c.point.x << "," << c.point.y;
}

// Selections over a table made here; the process-wide table is put back afterwards.
class MachineSelecterTest : public ::testing::Test
{
protected:
    // The copy is taken in the initialiser list, before the body overwrites the table.
    MachineSelecterTest() : m_saved(g_MachineTable)
    {
        // Entry 0 has to be there first, so the three machines added next get the indexes 1, 2 and
        // 3 that the tests use.
        g_MachineTable.assign(1, CMachine());
        Add("VRT811N", 31);
        Add("V301N", 120);
        Add("VRT301Z", 42);
    }
    ~MachineSelecterTest() override { g_MachineTable = m_saved; }

    static void Add(const char* name, int type)
    {
        CMachine m = machinefiles::Make(name, type);
        m.m_ModelName = name;
        m.m_SewingAreaText = "100 x 50";
        // Home is given in tenths of a millimetre: -500 is -50 mm, which at 0.025 mm per unit
        // becomes -2000 view units.
        m.m_Head.homeX = -500;
        m.m_Head.homeY = 250;
        g_MachineTable.push_back(m);
    }

    CMachineArray m_saved;
};

TEST_F(MachineSelecterTest, NoMachine)
{
    CMachineSelecter s;
    EXPECT_TRUE(s.m_NoHoop);
    EXPECT_FALSE(s.IsMachineSelected());
    EXPECT_EQ(s.GetModelName(), "");
    // Without a hoop the answer is a hoop shrunk to the single point (16384, 16384), the middle of
    // the view range, whereas the sewing rectangle is all zero.
    EXPECT_EQ(s.GetHoop(), MakeHoop(16384, 16384, 16384, 16384, 16384, 16384));
    EXPECT_EQ(s.GetSewingRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(s.GetMaxStitchCount(), 100000);
    // Choosing entry 0 is allowed and leaves the selection without a hoop.
    s.SelectMachine(0, 0.025);
    EXPECT_TRUE(s.m_NoHoop);
}

TEST_F(MachineSelecterTest, SelectingBuildsTheHoopAroundTheCentre)
{
    CMachineSelecter s;
    // The width is 100 / 0.025 = 4000 units and the height 50 / 0.025 = 2000, laid half to each
    // side of (0, 0).
    s.SelectMachine(1, 0.025);
    EXPECT_FALSE(s.m_NoHoop);
    EXPECT_EQ(s.GetMachineIndex(), 1);
    EXPECT_EQ(s.GetModelName(), "VRT811N");
    EXPECT_EQ(s.GetSewingAreaText(), "100 x 50");
    // 100 x 50 mm at 0.025 mm per view unit, home at the lower-left corner.
    EXPECT_EQ(s.GetHoop(), MakeHoop(-2000, -1000, 2000, 1000, -2000, 1000));
    EXPECT_EQ(s.GetSewingRect(), CRect(-2000, -1000, 2000, 1000));
    EXPECT_FLOAT_EQ(s.GetMaxStitchLength(), 12.7f);
    EXPECT_FLOAT_EQ(s.GetMinStitchLength(), 0.1f);
    EXPECT_EQ(s.GetMaxStitchCount(), 20000);
    double w = 0, h = 0;
    s.GetSewingAreaSize(&w, &h);
    EXPECT_NEAR(w, 100.0, 1e-4);
    EXPECT_NEAR(h, 50.0, 1e-4);
    EXPECT_EQ(s.GetMachine().GetTypeCode(), 31);

    EXPECT_TRUE(s.MoveHoopTo(16384, 16384, kHoopRefCentre));
    EXPECT_EQ(s.GetHoop(), MakeHoop(14384, 15384, 18384, 17384, 14384, 17384));
    // Left becomes 14384 - 15000 = -616, outside the view range, so the move reports failure but
    // is kept.
    EXPECT_FALSE(s.MoveHoop(-15000, 0));
    s.Reset();
    EXPECT_TRUE(s.m_NoHoop);
    // Reset drops the selection and leaves the coordinates of the last move in m_Hoop.
    EXPECT_EQ(s.m_Hoop.m_Left, 14384 - 15000);
}

TEST_F(MachineSelecterTest, MachinesWithoutAnAreaShowNone)
{
    for (int index : {2, 3}) {
        CMachineSelecter s;
        s.SelectMachine(index, 0.025);
        EXPECT_TRUE(s.m_NoHoop);
        EXPECT_EQ(s.m_Hoop.GetRect(), CRect(-2000, -1000, 2000, 1000)); // set all the same
        EXPECT_EQ(s.GetHoop(), MakeHoop(16384, 16384, 16384, 16384, 16384, 16384));
        EXPECT_EQ(s.GetSewingRect(), CRect(0, 0, 0, 0));
        // This brings the hoop's upper left corner onto the canvas, so the untouched image below
        // shows that drawing was held back, not that the hoop lay elsewhere.
        EXPECT_TRUE(s.MoveHoopTo(100, 100, kHoopRefUpperLeft)); // a machine is selected
        QImage image = Canvas(qRgb(0, 0, 0));
        CDC dc(image);
        s.DrawSewingArea(&dc, RGB(0, 0, 255));
        s.DrawHoopMarks(&dc, RGB(0, 255, 0), RGB(255, 0, 0));
        EXPECT_EQ(image, Canvas(qRgb(0, 0, 0)));
    }
}

TEST_F(MachineSelecterTest, DrawsOnlyWithAHoop)
{
    CMachineSelecter s;
    s.SelectMachine(1, 1.0); // 1 mm per unit: the area is 100 x 50 pixels
    s.MoveHoopTo(20, 30, kHoopRefUpperLeft);
    QImage image = Canvas(qRgb(0, 0, 0));
    CDC dc(image);
    s.DrawSewingArea(&dc, RGB(0, 0, 255));
    EXPECT_EQ(Pixel(image, 70, 55), RGB(0, 0, 255));
    // The point is 2 pixels from the left edge at 20. After the reset the same point must miss,
    // although m_Hoop keeps its place.
    EXPECT_TRUE(s.HitTestHoop(&dc, CPoint(22, 50)));
    s.Reset();
    EXPECT_FALSE(s.HitTestHoop(&dc, CPoint(22, 50)));
    EXPECT_FALSE(s.MoveHoop(1, 1));
    EXPECT_FALSE(s.MoveHoopTo(1, 1, kHoopRefHome));
    QImage untouched = Canvas(qRgb(0, 0, 0));
    CDC dc2(untouched);
    s.DrawSewingArea(&dc2, RGB(0, 0, 255));
    EXPECT_EQ(untouched, Canvas(qRgb(0, 0, 0)));
}

TEST_F(MachineSelecterTest, SelectByHeadNameIgnoringCase)
{
    CMachineSelecter s;
    EXPECT_TRUE(s.SelectMachineByName("vrt811n", 0.025));
    EXPECT_EQ(s.GetMachineIndex(), 1);
    EXPECT_FALSE(s.m_NoHoop);
    // Moves the hoop away from where selecting puts it, so the comparison after the failed lookup
    // can tell a kept hoop from a rebuilt one.
    s.MoveHoopTo(16384, 16384, kHoopRefHome);
    const CHoop placed = s.m_Hoop;

    // An unknown name does not keep the old machine: the index falls back to 0, and only the
    // hoop's coordinates survive.
    EXPECT_FALSE(s.SelectMachineByName("VRT999", 0.025));
    EXPECT_EQ(s.GetMachineIndex(), 0);
    EXPECT_TRUE(s.m_NoHoop);
    EXPECT_EQ(s.m_Hoop, placed);
    EXPECT_FALSE(s.SelectMachineByName("", 0.025));
    EXPECT_EQ(s.GetMachineIndex(), 0);

    // The result says that the name was found, not that there is a hoop to show.
    EXPECT_TRUE(s.SelectMachineByName("V301n", 0.025));
    EXPECT_EQ(s.GetMachineIndex(), 2);
    EXPECT_TRUE(s.m_NoHoop);
}

TEST_F(MachineSelecterTest, CopiesAndIndexOutsideTheTable)
{
    CMachineSelecter a;
    a.SelectMachine(1, 0.025);
    const CMachineSelecter b(a);
    EXPECT_EQ(b.GetMachineIndex(), 1);
    EXPECT_EQ(b.m_Hoop, a.m_Hoop);
    CMachineSelecter c;
    const CMachineSelecter returned = (c = a);
    EXPECT_EQ(c.GetMachineIndex(), 1);
    EXPECT_EQ(returned.m_NoHoop, FALSE);
    // The table has four entries, so 4 is the first index past its end. Selecting it throws,
    // unlike reading through a stale index.
    EXPECT_THROW(c.SelectMachine(4, 0.025), CInvalidArgumentException);
    // Past the end stands for no machine (a reload dropped files); negative is a fault.
    c.m_MachineIndex = 99;
    EXPECT_FALSE(c.IsMachineSelected());
    EXPECT_EQ(c.GetModelName(), QString());
    c.m_MachineIndex = -1;
    EXPECT_THROW(c.GetModelName(), CInvalidArgumentException);
}

TEST(MachineSelecterLoad, FirstSelectionLoadsAnEmptyTableOnce)
{
    const CMachineArray saved = g_MachineTable;
    // Declared before the override, so the override is destroyed first, while both folders still
    // exist.
    QTemporaryDir program, data;
    platform::ScopedFolderOverride scope({.program = program.path(), .userData = data.path() + "/user"});
    ASSERT_TRUE(machinefiles::Write(program.filePath("Machine/ONE.PRM"), machinefiles::Make("ONE", 31)));
    // Only an empty table makes the constructor load, so entries left from elsewhere must go
    // first.
    g_MachineTable.clear();
    const CMachineSelecter first;
    // The entry for no machine plus the one file.
    EXPECT_EQ(g_MachineTable.size(), 2u);
    ASSERT_TRUE(machinefiles::Write(program.filePath("Machine/TWO.PRM"), machinefiles::Make("TWO", 31)));
    const CMachineSelecter second;
    // The table was no longer empty, so the second file is not picked up.
    EXPECT_EQ(g_MachineTable.size(), 2u);
    g_MachineTable = saved;
}

TEST(MachineSelecterLoad, NoMachineAnswersWhenTheTableCannotLoad)
{
    const CMachineArray saved = g_MachineTable;
    QTemporaryDir program, data;
    // A file where the per-user folder should be: the machine list has no home.
    QFile blocker(data.filePath("user"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::ScopedFolderOverride scope({.program = program.path(), .userData = data.filePath("user")});
    g_MachineTable.clear();
    CMachineSelecter s;
    // Not even entry 0 exists here, so the answers below cannot come from the table.
    EXPECT_TRUE(g_MachineTable.empty());
    EXPECT_FALSE(s.IsMachineSelected());
    EXPECT_EQ(s.GetModelName(), "");
    EXPECT_EQ(s.GetSewingRect(), CRect(0, 0, 0, 0));
    EXPECT_FALSE(s.SelectMachineByName("VRT811N", 0.025));
    EXPECT_TRUE(s.m_NoHoop);
    g_MachineTable = saved;
}

} // namespace
