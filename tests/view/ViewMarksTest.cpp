#include "ToolViewFixture.h"

#include "model/MachineTable.h"
#include "platform/GdiObjects.h"
#include "platform/Icon.h"
#include "platform/IconIds.h"

#include <QMouseEvent>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

// What the view paints over the design: the connection lines between outlines and the
// stitches of a running connection, the point marks of the point modes with the selected
// ones on top, the design's start point and its drag icon, and the sewing area on paper.
// Every expectation is drawn or placed by the test itself from the rules: a line drawn
// with the drawing context on the picture without connections, an icon's own pixels
// placed by its anchor (centre: top-left at the point less 15 pixels), a stitch's place
// worked by hand.

namespace view_marks_test {

constexpr COLORREF kMarksBlue = 0xFF0000;

// A stitch-only outline: count stitches of equal length from `from` to `to` (model units)
// in a palette colour.
COutline MarksStitchLine(CPoint from, CPoint to, int count, WORD connection, WORD colour = 3)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = colour;
    outline.m_Connection = connection;
    for (int i = 0; i <= count; ++i) {
        CNeedlePoint np;
        np.x = from.x + (to.x - from.x) * i / count;
        np.y = from.y + (to.y - from.y) * i / count;
        np.m_Color = colour;
        np.m_StitchOrFeed = kNeedleStitch;
        outline.m_NeedlePoints.push_back(np);
    }
    outline.UpdateGeometry();
    return outline;
}

// A closed square of punch points from corner (x, y), side s, with its stitches.
COutline MarksSquare(const CQV518KDoc& doc, int x, int y, int s)
{
    COutline outline;
    outline.m_Kind = COutline::kKindClosed;
    outline.m_PunchPoints = {CPunchPoint(x, y, PP_START), CPunchPoint(x + s, y, PP_LINE),
                             CPunchPoint(x + s, y + s, PP_LINE), CPunchPoint(x, y + s, PP_LINE),
                             CPunchPoint(x, y, PP_CLOSING_LINE)};
    outline.m_StartIndex = 0;
    outline.m_EndIndex = 0;
    outline.UpdateGeometry();
    outline.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    return outline;
}

CPoint MarksViewUnits(CPoint model)
{
    ModelToView(&model);
    return model;
}

// Whether the icon's opaque pixels stand in the picture with its top-left corner at
// `topLeft`.
bool IconStandsAt(const QImage& picture, UINT iconId, QPoint topLeft)
{
    const QImage icon = CIcon::Load(iconId).GetImage().convertToFormat(QImage::Format_ARGB32);
    if (icon.isNull())
        return false;
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb p = icon.pixel(x, y);
            if (qAlpha(p) != 255)
                continue;
            ++opaque;
            const QPoint at = topLeft + QPoint(x, y);
            if (!picture.rect().contains(at) || (picture.pixel(at) & 0xFFFFFF) != (p & 0xFFFFFF))
                return false;
        }
    }
    return opaque > 0;
}

// A centred mark: the icon's pixel (15, 15) on the point.
bool MarkAt(const QImage& picture, UINT iconId, QPoint centre)
{
    return IconStandsAt(picture, iconId, centre - QPoint(15, 15));
}

struct ViewMarks : ToolViewFixture
{
    void SetUp() override
    {
        ToolViewFixture::SetUp();
        // The flags of the outlines' ends would stand over the connections' ends.
        view->m_ShowStartEnd = false;
        view->SetZoomScale(16384, 16384, 0.1, true);
    }
    // The device pixel of a model point under the view's mapping.
    QPoint Device(CPoint model) const { return DeviceOfUnits(MarksViewUnits(model)); }
    QPoint DeviceOfUnits(CPoint units) const
    {
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        view->OnPrepareDC(&dc);
        dc.LPtoDP(&units);
        return QPoint(units.x, units.y);
    }
    // What the view shows after a whole repaint.
    QImage Shot()
    {
        view->Invalidate();
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void MoveHeld(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), Port()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Port(), &move);
    }
};

// A line drawn on a picture by the view's mapping, as the connection rule asks.
void DrawExpectedLine(CQV518KView& view, QImage& picture, int style, CPoint fromUnits, CPoint toUnits)
{
    CDC dc(picture);
    view.OnPrepareDC(&dc);
    const CPen pen(style, 0, kMarksBlue);
    const CPen old = dc.SelectObject(pen);
    dc.MoveTo(fromUnits);
    dc.LineTo(toUnits);
    dc.SelectObject(old);
}

// The connection lines follow their kind; the first connection, from the design's start
// point, is dotted whatever its kind. The expected picture is the view's picture with
// Connections hidden and both lines drawn on it; the pixels near the lines' ends, where
// stitches and the start-point mark are drawn over them, are left out.
TEST_F(ViewMarks, ConnectionLinesAreDrawnByTheirKind)
{
    struct SCase
    {
        const char* name;
        WORD connection;
        CPoint next; // the second outline's first needle point
        int style;
    };
    // The document's maximum stitch length, 12.7 mm, is 508 view units (1016 model
    // units) at 0.025 mm per view unit: 800 model units is a stitch, 3842 is not.
    const SCase cases[] = {
        {"a short Stitch is solid", COutline::kConnectStitch, {-520, 640}, PS_SOLID},
        {"a long Stitch is dotted", COutline::kConnectStitch, {2000, 2400}, PS_DOT},
        {"Running is dash-dot", COutline::kConnectRunning, {-520, 640}, PS_DASHDOT},
        {"Baste is solid", COutline::kConnectBaste, {2000, 2400}, PS_SOLID},
        {"Feed is dotted", COutline::kConnectFeed, {-520, 640}, PS_DOT},
    };
    const CPoint start(-3000, -2400);
    const CPoint firstBegin(-3000, 0);
    const CPoint firstEnd(-1000, 0);
    for (const SCase& c : cases) {
        doc.m_Outlines.clear();
        // Baste would be solid: as the first connection it is dotted.
        doc.AddOutline(MarksStitchLine(firstBegin, firstEnd, 5, COutline::kConnectBaste), false);
        doc.AddOutline(MarksStitchLine(c.next, c.next + CPoint(1000, 0), 4, c.connection), false);
        doc.m_StartPoint = MarksViewUnits(start);
        view->m_ShowConnections = false;
        const QImage without = Shot();
        view->m_ShowConnections = true;
        const QImage shown = Shot();
        QImage expected = without.copy();
        DrawExpectedLine(*view, expected, PS_DOT, MarksViewUnits(start), MarksViewUnits(firstBegin));
        DrawExpectedLine(*view, expected, c.style, MarksViewUnits(firstEnd), MarksViewUnits(c.next));
        const struct
        {
            QPoint at;
            int radius;
        } ends[] = {{Device(start), 13}, {Device(firstBegin), 6}, {Device(firstEnd), 6}, {Device(c.next), 6}};
        int compared = 0, wrong = 0, drawn = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                bool nearEnd = false;
                for (const auto& e : ends)
                    nearEnd =
                        nearEnd || (std::abs(x - e.at.x()) <= e.radius && std::abs(y - e.at.y()) <= e.radius);
                if (nearEnd)
                    continue;
                ++compared;
                drawn += expected.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
                wrong += shown.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(drawn, 40) << c.name << ": the lines are long enough to tell their pens";
        EXPECT_EQ(wrong, 0) << c.name << " (" << compared << " pixels compared)";
    }
}

// In Select Point a Running connection shows the stitches it sews: 1200 model units at
// a pitch of 3.0 mm (240 model units at 0.0125 mm each) are five stitches, so four marks
// between the ends, every 144 model units right and 192 down. Other modes show none.
TEST_F(ViewMarks, RunningConnectionStitchesAreMarkedInSelectPoint)
{
    doc.AddOutline(MarksStitchLine({-3000, 0}, {-1000, 0}, 5, COutline::kConnectFeed), false);
    COutline running = MarksStitchLine({-280, 960}, {720, 960}, 4, COutline::kConnectRunning);
    running.m_Property.m_RunningPitch = 30;
    doc.AddOutline(running, false);
    doc.m_StartPoint = MarksViewUnits({-3000, -2400});
    std::vector<QPoint> stitches;
    for (int k = 1; k <= 4; ++k)
        stitches.push_back(Device({-1000 + 144 * k, 192 * k}));

    QImage select = Shot();
    for (const QPoint& at : stitches)
        EXPECT_FALSE(MarkAt(select, IDI_RUNNING_CONNECTION, at)) << "Select shows no stitch marks";
    Run(ID_TOOL_SELECT_POINT);
    const QImage points = Shot();
    for (size_t k = 0; k < stitches.size(); ++k)
        EXPECT_TRUE(MarkAt(points, IDI_RUNNING_CONNECTION, stitches[k])) << "stitch " << k + 1;
    // Not at the ends, which are the outlines' own needle points.
    EXPECT_FALSE(MarkAt(points, IDI_RUNNING_CONNECTION, Device({-1000, 0})));
    EXPECT_FALSE(MarkAt(points, IDI_RUNNING_CONNECTION, Device({-280, 960})));
    view->m_ShowConnections = false;
    const QImage hidden = Shot();
    EXPECT_FALSE(MarkAt(hidden, IDI_RUNNING_CONNECTION, stitches[0])) << "no marks without Connections";
}

// A corner picked in Select Punch Point keeps its selected mark through a scroll and a
// repaint, over the marks of the other corners.
TEST_F(ViewMarks, PunchPointMarksSurviveAScroll)
{
    doc.AddOutline(MarksSquare(doc, -2000, -2000, 4000), false);
    // The design's start point, whose mark is drawn over the point marks, stands apart.
    doc.m_StartPoint = MarksViewUnits({0, 0});
    Run(ID_TOOL_SELECT_PUNCH_POINT);
    Click(Device({2000, 2000}));
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    ASSERT_EQ(doc.m_Outlines[0]->m_PunchPoints[2].selected, 1);
    QScrollBar* bar = view->horizontalScrollBar();
    ASSERT_LT(bar->value() + 25, bar->maximum());
    bar->setValue(bar->value() + 25);
    const QImage shot = Shot();
    EXPECT_TRUE(MarkAt(shot, IDI_POINT_SELECTED, Device({2000, 2000})));
    EXPECT_TRUE(MarkAt(shot, IDI_PUNCH_POINT, Device({-2000, -2000})));
    EXPECT_TRUE(MarkAt(shot, IDI_PUNCH_POINT, Device({2000, -2000})));
    EXPECT_TRUE(MarkAt(shot, IDI_PUNCH_POINT, Device({-2000, 2000})));
    // Back in Select the marks go.
    Run(ID_TOOL_SELECT);
    const QImage select = Shot();
    EXPECT_FALSE(MarkAt(select, IDI_PUNCH_POINT, Device({-2000, -2000})));
}

// One selected curve point shows its tangent handle: a red line 60 pixels along the
// tangent ending in an 8 x 8 square, drawn not-XOR (red on the white sewing field).
TEST_F(ViewMarks, OneSelectedCurvePointShowsItsTangentHandle)
{
    COutline curve;
    // From (-2000, 0) leaving straight up, to (2000, 0) arriving straight down.
    curve.m_PunchPoints = {CPunchPoint(-2000, 0, PP_START), CPunchPoint(0, -20000, PP_TANGENT),
                           CPunchPoint(2000, 0, PP_CURVE), CPunchPoint(0, 20000, PP_TANGENT)};
    curve.m_EndIndex = 2;
    curve.UpdateGeometry();
    doc.AddOutline(curve, false);
    // The design's start point, whose mark is drawn over the point marks, stands apart.
    doc.m_StartPoint = MarksViewUnits({0, 2000});
    view->m_CommandStates[ID_VIEW_GRIDLINES].check = 0;
    Run(ID_TOOL_SELECT_PUNCH_POINT);
    const QPoint p = Device({-2000, 0});
    QImage shot = Shot();
    EXPECT_NE(shot.pixel(p.x(), p.y() - 60 - 4), qRgb(255, 0, 0)) << "no handle without a selection";
    Click(p);
    ASSERT_EQ(view->m_Selecter.m_aSelection.size(), 1u);
    shot = Shot();
    EXPECT_TRUE(MarkAt(shot, IDI_POINT_SELECTED, p));
    // The line, and the square (x - 4, y - 4) to (x + 4, y + 4) around its end (x, y) =
    // (p.x, p.y - 60), right and bottom edges outside as rectangles are drawn.
    for (int d = 20; d <= 50; ++d)
        EXPECT_EQ(shot.pixel(p.x(), p.y() - d), qRgb(255, 0, 0)) << "line " << d;
    for (int d = -4; d <= 3; ++d) {
        EXPECT_EQ(shot.pixel(p.x() + d, p.y() - 64), qRgb(255, 0, 0)) << "top edge " << d;
        // Where the line crosses the bottom edge, drawing it twice not-XOR leaves white.
        EXPECT_EQ(shot.pixel(p.x() + d, p.y() - 57), d == 0 ? qRgb(255, 255, 255) : qRgb(255, 0, 0))
            << "bottom edge " << d;
        EXPECT_EQ(shot.pixel(p.x() - 4, p.y() - 60 + d), qRgb(255, 0, 0)) << "left edge " << d;
        EXPECT_EQ(shot.pixel(p.x() + 3, p.y() - 60 + d), qRgb(255, 0, 0)) << "right edge " << d;
    }
    EXPECT_EQ(shot.pixel(p.x() - 1, p.y() - 61), qRgb(255, 255, 255)) << "the square is hollow on white";
}

// Needle marks by mode: every needle point's mark in Select Point, Pivot, Connect from a
// needle point and Add Point; the selected point's on top, except in Add Point, which
// draws none for it; none in the other modes.
TEST_F(ViewMarks, NeedlePointMarksFollowTheMode)
{
    doc.AddOutline(MarksStitchLine({-2000, 0}, {2000, 0}, 4, COutline::kConnectFeed), false);
    doc.m_Outlines.Edit(0).m_NeedlePoints[2].m_Selected = 1;
    // The design's start point, whose mark is drawn over the point marks, stands apart.
    doc.m_StartPoint = MarksViewUnits({0, 2000});
    const struct
    {
        BYTE mode;
        bool marks;
        bool selectedOnTop;
    } cases[] = {
        {CToolState::kModeSelect, false, false},     {CToolState::kModeSelectPunchPoint, false, false},
        {CToolState::kModeSelectPoint, true, true},  {CToolState::kModePivot, true, true},
        {CToolState::kModeConnectPoint, true, true}, {CToolState::kModePickAddPoint, true, false},
        {CToolState::kModeDrawing, false, false},
    };
    for (const auto& c : cases) {
        view->m_ToolState.m_ToolMode = c.mode;
        const QImage shot = Shot();
        for (int i : {0, 1, 3, 4})
            EXPECT_EQ(MarkAt(shot, IDI_NEEDLE_POINT, Device({-2000 + 1000 * i, 0})), c.marks)
                << "mode " << int(c.mode) << " point " << i;
        EXPECT_EQ(MarkAt(shot, IDI_POINT_SELECTED, Device({0, 0})), c.selectedOnTop)
            << "mode " << int(c.mode);
        EXPECT_FALSE(MarkAt(shot, IDI_NEEDLE_POINT, Device({0, 0}))) << "mode " << int(c.mode);
    }
}

// The design's start point carries its mark; pressed in Select, it follows the mouse as
// the drag icon (centred: its pixel (16, 16) on the point) and lands where released.
TEST_F(ViewMarks, TheStartPointIsMarkedAndItsDragShowsTheIcon)
{
    doc.AddOutline(MarksStitchLine({-2000, 1000}, {2000, 1000}, 4, COutline::kConnectFeed), false);
    doc.m_StartPoint = MarksViewUnits({-2000, -1000});
    const QPoint start = Device({-2000, -1000});
    EXPECT_TRUE(MarkAt(Shot(), IDI_START_POINT, start));

    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, start);
    const QPoint to = start + QPoint(70, 45);
    MoveHeld(start + QPoint(30, 20));
    MoveHeld(to);
    ASSERT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDragStartMarker);
    const QPoint dragged = DeviceOfUnits(Units(to));
    const QImage during = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(IconStandsAt(during, IDI_START_POINT, dragged - QPoint(16, 16))) << "the drag icon";
    EXPECT_FALSE(IconStandsAt(during, IDI_START_POINT, start + QPoint(30, 20) - QPoint(16, 16)))
        << "no trace of the move before";
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(doc.m_StartPoint, Units(to));
    const QImage after = Shot();
    EXPECT_TRUE(MarkAt(after, IDI_START_POINT, dragged));
    EXPECT_FALSE(MarkAt(after, IDI_START_POINT, start));
}

// What the screen holds while the start point is dragged: the design's start mark where
// it was (centred: top-left 15 pixels up and left) and the drag icon once, where the mouse
// is (top-left 16 pixels up and left), after every move is painted; no copy of the icon
// stays where the move before left it.
TEST_F(ViewMarks, OnlyOneDragIconFollowsTheMouse)
{
    doc.AddOutline(MarksStitchLine({-2000, 1000}, {2000, 1000}, 4, COutline::kConnectFeed), false);
    doc.m_StartPoint = MarksViewUnits({-2000, -1000});
    const QPoint start = Device({-2000, -1000});
    Shot();
    using Places = std::set<std::pair<int, int>>;
    const auto place = [](QPoint p) { return std::pair<int, int>(p.x(), p.y()); };
    // Every place of the icon on what the screen shows of the view.
    const auto iconsOnScreen = [&] {
        QCoreApplication::processEvents();
        const QPoint origin = Port()->mapTo(Port()->window(), QPoint(0, 0));
        const QImage picture = Port()
                                   ->screen()
                                   ->grabWindow(Port()->window()->winId(), origin.x(), origin.y(),
                                                Port()->width(), Port()->height())
                                   .toImage()
                                   .convertToFormat(QImage::Format_RGB32);
        // The icon's opaque pixels, matched at every place it fits.
        const QImage icon = CIcon::Load(IDI_START_POINT).GetImage().convertToFormat(QImage::Format_ARGB32);
        std::vector<std::pair<QPoint, QRgb>> opaque;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (qAlpha(icon.pixel(x, y)) == 255)
                    opaque.emplace_back(QPoint(x, y), icon.pixel(x, y) & 0xFFFFFF);
        Places found;
        for (int y = 0; y + icon.height() <= picture.height(); ++y)
            for (int x = 0; x + icon.width() <= picture.width(); ++x)
                if (!opaque.empty() && std::all_of(opaque.begin(), opaque.end(), [&](const auto& p) {
                        return (picture.pixel(QPoint(x, y) + p.first) & 0xFFFFFF) == p.second;
                    }))
                    found.insert({x, y});
        return found;
    };
    const auto mark = place(start - QPoint(15, 15));
    ASSERT_EQ(iconsOnScreen(), Places{mark});

    QTest::mousePress(Port(), Qt::LeftButton, Qt::NoModifier, start);
    ASSERT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDragStartMarker);
    const QPoint first = start + QPoint(60, 40);
    const QPoint second = first + QPoint(80, 30);
    MoveHeld(first);
    EXPECT_EQ(iconsOnScreen(), (Places{mark, place(DeviceOfUnits(Units(first)) - QPoint(16, 16))}))
        << "after the first move";
    MoveHeld(second);
    EXPECT_EQ(iconsOnScreen(), (Places{mark, place(DeviceOfUnits(Units(second)) - QPoint(16, 16))}))
        << "after the second move";
    QTest::mouseRelease(Port(), Qt::LeftButton, Qt::NoModifier, second);
}

// A shape committed after another outline shows its connection at once, before any
// repaint: from the last needle point of the outline before it to its first, dotted for
// the template's Feed connection, as the next repaint draws it too.
TEST_F(ViewMarks, ANewOutlineIsDrawnWithItsConnection)
{
    COutline first = MarksStitchLine({-3000, 0}, {-1000, 0}, 5, COutline::kConnectFeed);
    doc.AddOutline(first, false);
    doc.m_StartPoint = MarksViewUnits({-3000, 0});
    Shot();
    Run(ID_SHAPE_RECTANGLE);
    Click(Device({0, 1000}));
    Click(Device({2000, 2000}));
    ASSERT_EQ(Outlines(), 2u);
    const COutline& added = *doc.m_Outlines[1];
    ASSERT_GE(added.m_NeedlePoints.size(), 2u) << "Generate All is on";
    ASSERT_EQ(added.m_Connection, COutline::kConnectFeed);
    const CPoint from = MarksViewUnits({-1000, 0});
    const CPoint to = MarksViewUnits(added.m_NeedlePoints.front());
    QImage line(Port()->size(), QImage::Format_RGB32);
    line.fill(Qt::white);
    DrawExpectedLine(*view, line, PS_DOT, from, to);
    const QPoint a = DeviceOfUnits(from);
    const QPoint b = DeviceOfUnits(to);
    const auto blueWhereTheLineIs = [&](const QImage& picture) {
        int checked = 0, blue = 0;
        for (int y = 0; y < line.height(); ++y) {
            for (int x = 0; x < line.width(); ++x) {
                if (line.pixel(x, y) == qRgb(255, 255, 255) ||
                    (std::abs(x - a.x()) <= 6 && std::abs(y - a.y()) <= 6) ||
                    (std::abs(x - b.x()) <= 6 && std::abs(y - b.y()) <= 6))
                    continue;
                ++checked;
                blue += picture.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
            }
        }
        return std::make_pair(checked, blue);
    };
    const auto [checked, drawnAtOnce] = blueWhereTheLineIs(view->BackBuffer());
    EXPECT_GT(checked, 10);
    EXPECT_EQ(drawnAtOnce, checked) << "drawn with the new outline";
    const auto [again, repainted] = blueWhereTheLineIs(Shot());
    EXPECT_EQ(repainted, again) << "and by the repaint";
}

// On paper the sewing area is drawn as a rectangle around the design, in the shape of
// the machine's area: 1000 x 500 machine units at 0.1 mm, 100 x 50 mm. The page is read
// back through pdftoppm. The design, a diagonal stitch line from the area's centre to
// half way to its lower right corner, lies where the same mapping puts it.
TEST_F(ViewMarks, PrintingDrawsTheSewingArea)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "poppler-utils not installed";
    g_MachineTable.assign(1, CMachine());
    CMachine machine;
    machine.m_Head.scaleX = 0.1f;
    machine.m_Head.scaleY = 0.1f;
    machine.m_Head.areaLeft = -500;
    machine.m_Head.areaTop = -250;
    machine.m_Head.areaRight = 500;
    machine.m_Head.areaBottom = 250;
    machine.m_ModelName = QStringLiteral("AREA-1");
    g_MachineTable.push_back(machine);
    doc.m_MachineSelecter.SelectMachine(1, doc.m_Scale);
    ASSERT_TRUE(doc.m_MachineSelecter.MoveHoopTo(16384, 16384, kHoopRefCentre));
    const CRect area = doc.m_MachineSelecter.GetSewingRect();
    ASSERT_EQ(area.Width(), 4000) << "100 mm at 0.025 mm per view unit";
    ASSERT_EQ(area.Height(), 2000);
    const CPoint centre((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    CPoint from = centre, to(centre.x + area.Width() / 4, centre.y + area.Height() / 4);
    ViewToModel(&from);
    ViewToModel(&to);
    // Palette colour 8 is black.
    doc.AddOutline(MarksStitchLine(from, to, 10, COutline::kConnectFeed, 8), false);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("area.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        view->PrintPage(writer);
    }
    QProcess render;
    render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(600000));
    const QImage page =
        QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 128; };
    // The frame's edges: the outermost rows and columns with a dark run of 60 pixels.
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < page.height(); ++y) {
        int run = 0;
        for (int x = 0; x < page.width(); ++x) {
            run = dark(x, y) ? run + 1 : 0;
            if (run == 60) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    }
    for (int x = 0; x < page.width(); ++x) {
        int run = 0;
        for (int y = 0; y < page.height(); ++y) {
            run = dark(x, y) ? run + 1 : 0;
            if (run == 60) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
    }
    ASSERT_GE(top, 0) << "no frame on the page";
    ASSERT_GE(left, 0) << "no frame on the page";
    const double w = right - left, h = bottom - top;
    std::cout << "sewing area on the page: " << w << " x " << h << " pixels at 72 dpi\n";
    EXPECT_NEAR(w / h, 2.0, 0.03) << "the area's proportions";
    // The stitch line, a hairline the rendering greys: every pixel drawn inside the frame
    // lies on the segment from the frame's centre to half way to its lower right corner.
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    int inside = 0, off = 0;
    for (int y = top + 3; y <= bottom - 3; ++y) {
        for (int x = left + 3; x <= right - 3; ++x) {
            if (qGray(page.pixel(x, y)) > 220)
                continue;
            ++inside;
            const double t = ((x - cx) * w / 4 + (y - cy) * h / 4) / (w * w / 16 + h * h / 16);
            const double px = cx + t * w / 4, py = cy + t * h / 4;
            off += (t < -0.05 || t > 1.05 || std::hypot(x - px, y - py) > 2.0) ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 10) << "the design is inside the area";
    EXPECT_EQ(off, 0) << "the design lies where the area's mapping puts it";
}

} // namespace view_marks_test
