/*
 * Checks which code marks a needle point draws, where they land and in what order, by comparing
 * whole images. A test sets fields on a point, DrawMarks paints it through the real drawing code,
 * and Expected paints the icons the test names straight onto an equal white canvas. Since both
 * images start out the same, one differing pixel fails the comparison, so a missing, extra,
 * shifted or wrongly stacked mark shows up wherever it changes a pixel.
 */
#include "model/NeedlePoint.h"
#include "platform/DC.h"
#include "platform/Icon.h"
#include "platform/IconIds.h"
#include "support/PaintedPixels.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);

// Model (0, 0) is view (16384, 16384); the window origin puts it on device pixel (60, 60).
QImage DrawMarks(const CNeedlePoint& point)
{
    QImage image = WhiteImage(120, 120);
    CDC dc(image);
    // The origin is subtracted from view coordinates: 16384 - (16384 - 60) = 60, the middle of the
    // canvas, which leaves room for a whole icon on each side.
    dc.SetWindowOrg(16384 - 60, 16384 - 60);
    point.DrawCodeMarks(&dc);
    return image;
}

// What the icons give when drawn in this order centred on device pixel (cx, cy).
QImage Expected(const std::vector<UINT>& icons, int cx = 60, int cy = 60)
{
    // The icon's own pixel (15, 15) is its centre, so the default centre of 60 puts its top left
    // corner at 45. An empty list gives the blank canvas, which is how a case says that nothing
    // may be drawn.
    QImage image = WhiteImage(120, 120);
    QPainter painter(&image);
    for (UINT id : icons)
        painter.drawImage(cx - 15, cy - 15, CIcon::Load(id).GetImage());
    return image;
}

CNeedlePoint Coded(DWORD flags)
{
    CNeedlePoint p;
    p.m_CodeFlags = flags;
    return p;
}

} // namespace

TEST(CNeedlePointDrawCodeMarks, DefaultPointDrawsNothing)
{
    CNeedlePoint p;
    p.m_AbsTension = 80; // a value without its flag is no code
    p.m_Triggers[2].value = 3;
    EXPECT_EQ(PaintedCount(DrawMarks(p), kWhite), 0);
}

TEST(CNeedlePointDrawCodeMarks, TrimMarkIsCentredOnThePoint)
{
    const QImage image = DrawMarks(Coded(kCodeTrim));
    // Two blank images would also compare equal, so this first makes sure that something was
    // painted.
    EXPECT_GT(PaintedCount(image, kWhite), 0);
    // 60 - 15 = 45, and a 32 pixel icon from there covers pixels 45 to 76 both ways.
    EXPECT_TRUE(QRect(45, 45, 32, 32).contains(PaintedBounds(image, kWhite)));
    EXPECT_EQ(image, Expected({IDI_MARK_TRIM}));

    // Model to view halves and truncates: x 21 is view 16394, y -20 is view 16374.
    CNeedlePoint moved = Coded(kCodeTrim);
    moved.x = 21;
    moved.y = -20;
    EXPECT_EQ(DrawMarks(moved), Expected({IDI_MARK_TRIM}, 70, 50));
}

TEST(CNeedlePointDrawCodeMarks, EachCodeDrawsItsMark)
{
    // Starts from a default point, so the field set by the lambda is the only one that can cause a
    // mark.
    const auto with = [](auto set) {
        CNeedlePoint p;
        set(p);
        return p;
    };
    struct Case
    {
        const char* name;
        CNeedlePoint point;
        std::vector<UINT> icons;
    };
    // Both stop flags share one icon, and release off suppresses release on. The set fields differ
    // in what they accept: 2 for the presser height and 3 for the absolute tension still draw,
    // while a sewing speed set to 2 does not.
    const Case cases[] = {
        {"cutter", Coded(kCodeCutterOn), {IDI_MARK_CUTTER_ON}},
        {"baste", Coded(kCodeBaste), {IDI_MARK_BASTE}},
        {"options", Coded(kCodeOption1 | kCodeOption3), {IDI_MARK_OPTION1, IDI_MARK_OPTION3}},
        {"stop upper", Coded(kCodeStopUpper), {IDI_MARK_STOP_NEEDLE}},
        {"stop lower", Coded(kCodeStopLower), {IDI_MARK_STOP_NEEDLE}},
        {"release off wins",
         Coded(kCodeThreadReleaseOn | kCodeThreadReleaseOff),
         {IDI_MARK_THREAD_RELEASE_OFF}},
        {"release on", Coded(kCodeThreadReleaseOn), {IDI_MARK_THREAD_RELEASE_ON}},
        {"tack and two step",
         Coded(kCodeTack | kCodeTwoStepTension),
         {IDI_MARK_TACK, IDI_MARK_TWO_STEP_TENSION}},
        {"slide pocket clamp", Coded(kCodeSlidePocketClamp), {IDI_MARK_SLIDE_POCKET_CLAMP}},
        {"speed level", with([](CNeedlePoint& p) { p.m_Speed = 0x10; }), {IDI_MARK_SPEED}},
        {"speed high byte is no code", with([](CNeedlePoint& p) { p.m_Speed = 0x100; }), {}},
        {"deceleration", with([](CNeedlePoint& p) { p.m_Deceleration = 0x1; }), {IDI_MARK_DECELERATION}},
        {"presser foot", with([](CNeedlePoint& p) { p.m_PresserFoot = 0x2; }), {IDI_MARK_PRESSER_FOOT}},
        {"tension bit 9", with([](CNeedlePoint& p) { p.m_Tension = 0x200; }), {IDI_MARK_TENSION}},
        {"trigger off", with([](CNeedlePoint& p) { p.m_Triggers[4].off = 1; }), {IDI_MARK_TRIGGER}},
        {"presser height",
         with([](CNeedlePoint& p) { p.m_PresserHeightSet = 2; }),
         {IDI_MARK_PRESSER_HEIGHT}},
        {"sewing speed set to 1", with([](CNeedlePoint& p) { p.m_SewingSpeedSet = 1; }), {IDI_MARK_SPEED}},
        {"sewing speed set to 2 is not drawn", with([](CNeedlePoint& p) { p.m_SewingSpeedSet = 2; }), {}},
        {"absolute tension", with([](CNeedlePoint& p) { p.m_AbsTensionSet = 3; }), {IDI_MARK_TENSION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawMarks(c.point), Expected(c.icons));
    }
}

TEST(CNeedlePointDrawCodeMarks, LaterMarksAreDrawnOnTop)
{
    // Cutter on is drawn first and trim late: all marks in the order of the record.
    CNeedlePoint p = Coded(0x1FFF & ~(kCodeThreadReleaseOn | kCodeStopUpper));
    // Speed and tension each have two sources, m_Speed with m_SewingSpeedSet and m_Tension with
    // m_AbsTensionSet, so their icons appear twice in the expected order, the second time near or
    // at the end.
    p.m_Speed = 0x1;
    p.m_Deceleration = 0x1;
    p.m_PresserFoot = 0x1;
    p.m_Tension = 0x1;
    p.m_Triggers[0].on = 1;
    p.m_PresserHeightSet = 1;
    p.m_SewingSpeedSet = 1;
    p.m_AbsTensionSet = 1;
    EXPECT_EQ(
        DrawMarks(p),
        Expected({IDI_MARK_CUTTER_ON, IDI_MARK_SPEED, IDI_MARK_DECELERATION, IDI_MARK_OPTION1,
                  IDI_MARK_OPTION2, IDI_MARK_OPTION3, IDI_MARK_BASTE, IDI_MARK_PRESSER_FOOT,
                  IDI_MARK_SLIDE_POCKET_CLAMP, IDI_MARK_STOP_NEEDLE, IDI_MARK_TACK,
                  IDI_MARK_THREAD_RELEASE_OFF, IDI_MARK_TWO_STEP_TENSION, IDI_MARK_TRIGGER, IDI_MARK_TRIM,
                  IDI_MARK_TENSION, IDI_MARK_PRESSER_HEIGHT, IDI_MARK_SPEED, IDI_MARK_TENSION}));
    // Trim covers the cutter mark that shares its place.
    EXPECT_EQ(DrawMarks(Coded(kCodeCutterOn | kCodeTrim)), Expected({IDI_MARK_TRIM}));
    // Shows that the two icons really differ; otherwise the equality above would hold whichever
    // mark was on top.
    EXPECT_NE(DrawMarks(Coded(kCodeCutterOn | kCodeTrim)), Expected({IDI_MARK_CUTTER_ON}));
}
