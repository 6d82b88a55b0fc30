/*
 * Checks how a design follows a change of scale: stored coordinates are multiplied by old scale
 * over new, and a result that would leave the coordinate range is refused with nothing altered.
 * Model units hold the outlines, while start point, image rectangle and hoop use view units, where
 * view = 16384 + model / 2. The first tests rescale bare outline arrays; the later ones go through
 * a whole document, with its clipboard, picture and hoop. Tests that need application services or
 * a machine table install them first and put the global state back afterwards.
 */
#include "DocumentTestSupport.h"

#include "document/AppServices.h"
#include "model/MachineFiles.h"
#include "model/MachineTable.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// An open curve with its tangent records and generated stitches, model units.
COutline MakeCurve(int x, int y)
{
    // Callers vary x and y to place the curve, but the tangent records are fixed, so a test can
    // tell a scaled position from an untouched tangent.
    COutline outline;
    outline.m_DataType = COutline::kDataOutline;
    outline.m_Kind = COutline::kKindOpen;
    outline.m_PunchPoints = {{x, y, PP_START},
                             {20000, 0, PP_TANGENT},
                             {x + 1000, y + 500, PP_CURVE},
                             {0, 20000, PP_TANGENT},
                             {x + 1500, y + 1500, PP_LINE}};
    // Start and end index take in all five punch records, tangents included.
    outline.m_StartIndex = 0;
    outline.m_EndIndex = 4;
    outline.UpdateGeometry();
    // EXPECT is used because ASSERT works only in functions returning void. A negative result
    // means generation failed, and at least two needle points are needed for the rescale checks to
    // have something to compare.
    EXPECT_GE(outline.GenerateStitches(12.7, 0.05, 0.025), 0);
    EXPECT_GE(outline.m_NeedlePoints.size(), 2u);
    return outline;
}

// Stores a copy, so the caller's outline stays as the reference to compare with after the array is
// rescaled in place.
COutlineArray OneOutline(const COutline& outline)
{
    COutlineArray array;
    array.push_back(std::make_unique<COutline>(outline));
    return array;
}
} // namespace

TEST(Rescale, SameScaleChangesNothing)
{
    const COutline curve = MakeCurve(-700, 300);
    COutlineArray outlines = OneOutline(curve);
    EXPECT_EQ(CQV518KDoc::RescaleOutlines(0.025, 0.025, outlines), 0);
    EXPECT_TRUE(SameOutline(*outlines[0], curve));
}

// Positions scale by from / to, rounded half away from zero; tangent records keep
// their values.
TEST(Rescale, PositionsScaleAndTangentsStay)
{
    // Odd coordinates of both signs halve to values ending in .5, the only ones that show which
    // way rounding goes.
    const COutline curve = MakeCurve(-701, 301);
    COutlineArray outlines = OneOutline(curve);
    ASSERT_EQ(CQV518KDoc::RescaleOutlines(0.025, 0.05, outlines), 0);
    const COutline& r = *outlines[0];
    ASSERT_EQ(r.m_PunchPoints.size(), curve.m_PunchPoints.size());
    EXPECT_EQ(r.m_PunchPoints[0].x, -351); // -350.5 away from zero
    EXPECT_EQ(r.m_PunchPoints[0].y, 151);  // 150.5
    EXPECT_EQ(r.m_PunchPoints[1].x, 20000);
    EXPECT_EQ(r.m_PunchPoints[1].y, 0);
    EXPECT_EQ(r.m_PunchPoints[3].y, 20000);
    EXPECT_EQ(r.m_PunchPoints[4].x, 400); // 799 / 2 = 399.5
    // Needle points are scaled one by one like positions, not generated again, so their number
    // must stay. The loop indexes both arrays and relies on this check.
    ASSERT_EQ(r.m_NeedlePoints.size(), curve.m_NeedlePoints.size());
    for (std::size_t i = 0; i < r.m_NeedlePoints.size(); ++i) {
        EXPECT_EQ(r.m_NeedlePoints[i].x, static_cast<int>(RoundHalfAway(curve.m_NeedlePoints[i].x / 2.0)));
        EXPECT_EQ(r.m_NeedlePoints[i].y, static_cast<int>(RoundHalfAway(curve.m_NeedlePoints[i].y / 2.0)));
    }
}

// Rescaling that would leave the range is refused and nothing is stored, wrapped
// or otherwise.
TEST(Rescale, OutOfRangeIsRefusedAndLeavesTheOutlines)
{
    const COutline curve = MakeCurve(20000, 20000);
    COutlineArray outlines = OneOutline(curve);
    // The factor is 0.05 / 0.025 = 2, which would take 20000 to 40000.
    EXPECT_EQ(CQV518KDoc::RescaleOutlines(0.05, 0.025, outlines), CQV518KDoc::kRescaleOutOfRange);
    EXPECT_TRUE(SameOutline(*outlines[0], curve));
    // A new scale of zero gives no usable factor and is refused with the same code.
    EXPECT_EQ(CQV518KDoc::RescaleOutlines(0.025, 0.0, outlines), CQV518KDoc::kRescaleOutOfRange);
    EXPECT_TRUE(SameOutline(*outlines[0], curve));
}

TEST(Rescale, CheckFitsMachineRescalesDesignStartPointAndClipboard)
{
    CAppServices app;
    // The clipboard belongs to the application services, so they must be registered before the
    // document can rescale it.
    SetAppServices(&app);
    app.m_Clipboard.Set(OneOutline(MakeCurve(100, 100)));
    CQV518KDoc doc;
    doc.AddOutline(MakeCurve(-1000, -1000), false);
    doc.m_StartPoint = CPoint(16384 + 101, 16384 - 51); // model (202, -102)
    doc.m_ImageOutlines.Append(OneOutline(MakeCurve(2000, 0)));
    ASSERT_TRUE(doc.CheckFitsMachine(0.05, true));
    EXPECT_EQ(doc.m_Scale, 0.05);
    EXPECT_EQ(doc.m_Outlines[0]->m_PunchPoints[0].x, -500);
    // The truncation applies to the whole view value, not to the offset: 16384 - 25.5 = 16358.5
    // becomes 16358, which is 16384 - 26, while 16384 + 50.5 becomes 16434.
    EXPECT_EQ(doc.m_StartPoint, CPoint(16384 + 50, 16384 - 26)); // model (101, -51), view truncates
    EXPECT_EQ(app.m_Clipboard[0].m_PunchPoints[0].x, 50);
    EXPECT_EQ(doc.m_ImageOutlines[0]->m_PunchPoints[0].x, 1000);
    // With image outlines and no picture loaded, the image rectangle must match the bounds of the
    // rescaled outlines.
    CRect image;
    doc.GetImageOutlinesRect(image, true);
    EXPECT_EQ(doc.m_ImageRect.x, image.left);
    EXPECT_EQ(doc.m_ImageRect.width, image.right - image.left);

    // Without rescaling only the scale changes.
    ASSERT_TRUE(doc.CheckFitsMachine(0.025, false));
    EXPECT_EQ(doc.m_Scale, 0.025);
    EXPECT_EQ(doc.m_Outlines[0]->m_PunchPoints[0].x, -500);
    // The services object is local to this test, so the global pointer must not outlive it.
    SetAppServices(nullptr);
}

TEST(Rescale, CheckFitsMachineRefusesWholeWhenTheDesignWouldLeaveTheRange)
{
    CQV518KDoc doc;
    doc.AddOutline(MakeCurve(20000, 20000), false);
    const COutline before = *doc.m_Outlines[0];
    const CPoint start = doc.m_StartPoint;
    // Halving the scale doubles 20000 to 40000, so the call fails as a whole: scale, start point
    // and outline all stay.
    EXPECT_FALSE(doc.CheckFitsMachine(0.0125, true));
    EXPECT_EQ(doc.m_Scale, 0.025);
    EXPECT_EQ(doc.m_StartPoint, start);
    EXPECT_TRUE(SameOutline(*doc.m_Outlines[0], before));
    // A scale of zero or below is refused whether or not rescaling is asked for.
    EXPECT_FALSE(doc.CheckFitsMachine(0.0, true));
    EXPECT_FALSE(doc.CheckFitsMachine(-1.0, false));
}

TEST(Rescale, PictureRectangleScalesThroughModelUnits)
{
    QTemporaryDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(image.save(path));
    CQV518KDoc doc;
    ASSERT_TRUE(doc.m_Picture.LoadFromFile(path));
    doc.m_ImageRect = {16384 - 100, 16384 + 200, 400, 300};
    ASSERT_TRUE(doc.CheckFitsMachine(0.05, true));
    // Corners (-200, 400) and (600, 1000) model units halve to (-100, 200) and (300, 500).
    EXPECT_EQ(doc.m_ImageRect.x, 16384 - 50);
    EXPECT_EQ(doc.m_ImageRect.y, 16384 + 100);
    EXPECT_EQ(doc.m_ImageRect.width, 200);
    EXPECT_EQ(doc.m_ImageRect.height, 150);
}

TEST(Geometry, RectanglesStartPointAndImageMoves)
{
    CQV518KDoc doc;
    CRect r;
    doc.GetOutlinesRect(r);
    EXPECT_EQ(r, CRect(0, 0, 0, 0));
    // Starts away from zero to show that an empty design writes (0, 0) instead of leaving the
    // argument alone.
    CPoint start(1, 1);
    doc.GetSewingStartPoint(start);
    EXPECT_EQ(start, CPoint(0, 0));

    // A single-point outline counts neither for the start point nor for the needle rectangle: both
    // results below come from the second outline alone.
    doc.AddOutline(MakeStitchOutline({{9000, 9000}}), false);
    doc.AddOutline(MakeStitchOutline({{-200, -400}, {200, 400}}), false);
    doc.GetSewingStartPoint(start);
    EXPECT_EQ(start, CPoint(16384 - 100, 16384 - 200));
    doc.GetNeedlePointsRect(r);
    EXPECT_EQ(r, CRect(16384 - 100, 16384 - 200, 16384 + 100, 16384 + 200));

    doc.m_ImageOutlines.Append(OneOutline(MakeCurve(0, 0)));
    CRect before;
    doc.GetImageOutlinesRect(before, false);
    // The offsets are in the same units as the rectangle read with false, so its edges shift by
    // exactly 10 and -20.
    EXPECT_TRUE(doc.MoveImageOutlines(10, -20));
    CRect after;
    doc.GetImageOutlinesRect(after, false);
    EXPECT_EQ(after.left, before.left + 10);
    EXPECT_EQ(after.top, before.top - 20);
    // A corner pushed to 32768 moves nothing.
    EXPECT_FALSE(doc.MoveImageOutlines(32768 - after.right, 0));
    doc.GetImageOutlinesRect(before, false);
    EXPECT_EQ(before, after);
}

TEST(Geometry, AbsoluteTensionLimitsWithoutAMachine)
{
    CQV518KDoc doc;
    EXPECT_EQ(doc.GetMaxAbsoluteTension(), 500);
    EXPECT_EQ(doc.GetDefaultAbsoluteTension(), 160);
}

namespace {
// Machines of a table made here; the process-wide table is put back afterwards.
class DocumentMachines : public ::testing::Test
{
protected:
    // The table is copied before it is replaced, since the destructor restores it from this copy.
    // Entry 0 is a default machine, so the named ones are selected as 1 and 2.
    DocumentMachines() : m_saved(g_MachineTable)
    {
        g_MachineTable.assign(1, CMachine());
        for (const char* name : {"VRT811N", "MN985W"}) {
            CMachine m = machinefiles::Make(name, 31);
            m.m_ModelName = name;
            // The hoop size comes from this text: 100 x 50 mm at 0.025 mm a unit is 4000 x 2000
            // units.
            m.m_SewingAreaText = "100 x 50";
            g_MachineTable.push_back(m);
        }
    }
    ~DocumentMachines() override { g_MachineTable = m_saved; }

    CMachineArray m_saved;
};
} // namespace

// The hoop's centre scales through model units and the machine is placed there again
// at the new scale; a hoop that no longer fits leaves no machine.
TEST_F(DocumentMachines, CheckFitsMachineMovesTheHoop)
{
    CQV518KDoc doc;
    doc.m_MachineSelecter.SelectMachine(1, 0.025);
    ASSERT_TRUE(doc.m_MachineSelecter.MoveHoopTo(16384 + 1000, 16384, kHoopRefCentre));
    ASSERT_EQ(doc.m_MachineSelecter.GetSewingRect(), CRect(15384, 15384, 19384, 17384));
    ASSERT_TRUE(doc.CheckFitsMachine(0.05, false));
    // Centre model (2000, 0) halves to (1000, 0); 100 x 50 mm is 2000 x 1000 units at 0.05.
    EXPECT_EQ(doc.m_MachineSelecter.GetMachineIndex(), 1);
    EXPECT_EQ(doc.m_MachineSelecter.GetSewingRect(), CRect(15884, 15884, 17884, 16884));

    // At 0.0025 the hoop would be 100 / 0.0025 = 40000 units wide. The call still succeeds and
    // stores the scale, but the machine is deselected.
    ASSERT_TRUE(doc.CheckFitsMachine(0.0025, false));
    EXPECT_FALSE(doc.m_MachineSelecter.IsMachineSelected());
    EXPECT_EQ(doc.m_Scale, 0.0025);
}

TEST_F(DocumentMachines, AbsoluteTensionLimitsFollowTheMachineSeries)
{
    CQV518KDoc doc;
    doc.m_MachineSelecter.SelectMachine(1, 0.025);
    EXPECT_EQ(doc.GetMaxAbsoluteTension(), 500);
    EXPECT_EQ(doc.GetDefaultAbsoluteTension(), 160);
    // The second machine has its own limits; the first shares those used when no machine is
    // selected.
    doc.m_MachineSelecter.SelectMachine(2, 0.025);
    EXPECT_EQ(doc.GetMaxAbsoluteTension(), 300);
    EXPECT_EQ(doc.GetDefaultAbsoluteTension(), 75);
}

TEST(Geometry, StartPointMarkIsHitWithinThePixels)
{
    QImage image(64, 64, QImage::Format_RGB32);
    CDC dc(image);
    CQV518KDoc doc;
    // The tested point lies (3, 4) away, a distance of exactly 5, so rounding cannot blur the
    // limit.
    doc.m_StartPoint = CPoint(10, 10);
    EXPECT_FALSE(doc.IsWithinPixels(&dc, CPoint(13, 14), 5)); // distance 5 is not less than 5
    EXPECT_TRUE(doc.IsWithinPixels(&dc, CPoint(13, 14), 6));
}
