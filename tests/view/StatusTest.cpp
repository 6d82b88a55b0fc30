#include "EditorStateSnapshot.h"
#include "ToolViewFixture.h"

#include "document/DocumentStrings.h"
#include "document/EditorStringIds.h"
#include "model/DesignLimits.h"
#include "platform/Resources.h"

#include <QToolBar>

#include <optional>

// The view's status texts and its tool-bar stitch controls. Expected texts and values are
// worked by hand from the rules: millimetres from view (16384, 16384) at the document
// scale, y upwards; pitches as (value + 0.01) x 10 cut, the limits compared in whole
// hundredths ((x + 0.001) x 100 cut).

namespace status_test {

struct StatusTest : ToolViewFixture
{
    void SetUp() override
    {
        ToolViewFixture::SetUp();
        QObject::connect(view.get(), &CQV518KView::StatusTextsChanged,
                         [this](const SStatusTexts& texts) { shown = texts; });
    }
    // The tool bar and the view's controls on it.
    void MakeControls()
    {
        host = bar.addSeparator();
        ASSERT_TRUE(view->CreateStitchControls(&bar, host));
        ASSERT_NE(view->StitchTypeBox(), nullptr);
        ASSERT_NE(view->PitchEdit(), nullptr);
    }
    // A stitch-only outline of needle points (model units), the first a feed.
    static COutline StitchLine(std::vector<CPoint> points)
    {
        COutline o;
        o.m_DataType = COutline::kDataStitchOnly;
        for (std::size_t i = 0; i < points.size(); ++i) {
            CNeedlePoint np;
            np.x = points[i].x;
            np.y = points[i].y;
            np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
            o.m_NeedlePoints.push_back(np);
        }
        o.UpdateGeometry();
        return o;
    }
    // An open path outline of the stitch type and pitches (tenths of a millimetre).
    COutline Path(int y, std::int16_t type, std::int16_t running, std::int16_t zigzag) const
    {
        COutline o = ToolPath({CPoint(-4000, y), CPoint(4000, y)}, false, doc);
        o.m_Property.m_StitchType = type;
        o.m_Property.m_RunningPitch = running;
        o.m_Property.m_ZigzagPitch = zigzag;
        return o;
    }
    void SelectOutlines(std::initializer_list<WORD> indices)
    {
        view->m_Selecter.m_aSelection.clear();
        for (WORD i : indices)
            view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, i);
        view->UpdateStitchControls();
    }
    // Types the text into the pitch field (as the field holds it) and moves the focus away.
    void TypePitch(const QString& text)
    {
        view->PitchEdit()->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(view->PitchEdit(), &out);
    }
    std::vector<COutline> Copies() const
    {
        std::vector<COutline> out;
        for (const auto& o : doc.m_Outlines)
            out.push_back(*o);
        return out;
    }
    static void ExpectSame(const std::vector<COutline>& a, const std::vector<COutline>& b)
    {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_TRUE(a[i].m_Property == b[i].m_Property) << i;
            EXPECT_EQ(a[i].m_NeedlePoints.size(), b[i].m_NeedlePoints.size()) << i;
            for (std::size_t k = 0; k < a[i].m_NeedlePoints.size() && k < b[i].m_NeedlePoints.size(); ++k)
                EXPECT_TRUE(a[i].m_NeedlePoints[k].x == b[i].m_NeedlePoints[k].x &&
                            a[i].m_NeedlePoints[k].y == b[i].m_NeedlePoints[k].y)
                    << i << " " << k;
        }
    }

    SStatusTexts shown;
    QToolBar bar;
    QAction* host = nullptr;
};

} // namespace status_test

using namespace status_test;

TEST(StatusTexts, PositionInMillimetresFromTheModelOrigin)
{
    struct Case
    {
        CPoint point;
        double scale;
        const char* text;
    };
    const Case cases[] = {
        {CPoint(16385, 16383), 0.025, "( +0.025 , +0.025 )"}, // one unit right of and above
        {CPoint(16384, 16384), 0.025, "( 0.000 , 0.000 )"},
        {CPoint(16383, 16385), 0.025, "( -0.025 , -0.025 )"},
        {CPoint(16784, 15984), 0.025, "( +10.000 , +10.000 )"},
        {CPoint(16386, 16384), 0.5, "( +1.000 , 0.000 )"},
        {CPoint(0, 32767), 0.005, "( -81.920 , -81.915 )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQV518KView::PositionText(c.point, c.scale).toStdString(), c.text);
}

// The mouse over the view writes the first bar's first pane: zoom, position, the label of
// the relative measurement (no reference point in Select).
TEST_F(StatusTest, MouseMoveShowsZoomAndPosition)
{
    // Zoom 4 device pixels per view unit; actual size at 0.25 mm a pixel is 0.1, so 4000%.
    view->SetZoomScale(16384, 16384, 4.0, false);
    QPoint at(-1, -1);
    for (int y = 0; y < Port()->height() && at.x() < 0; ++y)
        for (int x = 0; x < Port()->width() && at.x() < 0; ++x)
            if (Units(QPoint(x, y)) == CPoint(16385, 16383))
                at = QPoint(x, y);
    ASSERT_GE(at.x(), 0);
    QTest::mouseMove(Port(), at);
    EXPECT_EQ(shown.data[0].toStdString(),
              "Zoom: 4000%  The current point: ( +0.025 , +0.025 )  Relative coordinate: ");
    EXPECT_EQ(shown.data[1].toStdString(), "Number of data:  0");
    EXPECT_EQ(shown.info[0].toStdString(), "Machine model: ");
    EXPECT_EQ(shown.info[1].toStdString(), "File name: ");
    EXPECT_EQ(shown.info[2].toStdString(), "Image: ");
    EXPECT_EQ(shown.info[3].toStdString(), "");
}

TEST_F(StatusTest, RelativeMeasurementFromTheToolsReferencePoint)
{
    // Flip by reference line after its first click: 40 units right and 40 up is 1 mm each;
    // the direction is measured on the screen, y downwards, so up and right is 315 degrees.
    view->m_ToolState.m_ToolMode = CToolState::kModeFlipByReferenceLine;
    view->m_DataEditor.m_ClickCount = 1;
    view->m_DataEditor.m_ClickPoint1 = CPoint(16384, 16384);
    const SStatusTexts texts = view->BuildStatusTexts(CPoint(16424, 16344));
    EXPECT_TRUE(texts.data[0].endsWith("Relative coordinate: X=1.000,  Y=1.000,  L=1.414,  Angle=315.0"))
        << texts.data[0].toStdString();
    // Before the first click, and after the second, there is none.
    view->m_DataEditor.m_ClickCount = 0;
    EXPECT_TRUE(view->BuildStatusTexts(CPoint(16424, 16344)).data[0].endsWith("Relative coordinate: "));
    // The file's name without folder or extension.
    doc.SetPathName(QStringLiteral("/designs/spring/Corner.emb"), false);
    EXPECT_EQ(view->BuildStatusTexts(CPoint()).info[1].toStdString(), "File name: Corner");
}

// Needle numbers count the outlines with more than one needle point; a Running
// connection adds the inner points of its running stitches.
TEST_F(StatusTest, SelectedNeedlePointNumbers)
{
    doc.AddOutline(StitchLine({{-4000, 0}, {-3000, 0}, {-2000, 0}}), false); // 3 points, ends (-2000, 0)
    doc.AddOutline(StitchLine({{0, 4000}}), false);                          // one point: not counted
    doc.AddOutline(StitchLine({{-400, 0}, {0, 0}, {400, 0}, {800, 0}}), false);
    const auto selectNeedle = [&](WORD outline, UINT index) {
        CSelectObject entry(CSelectObject::kNeedlePoints, outline);
        entry.m_pIndices = CUIntArray{index};
        view->m_Selecter.m_aSelection = {entry};
    };
    int index = 0;
    int count = 0;
    int number = 0;
    int total = 0;
    selectNeedle(2, 1);
    ASSERT_TRUE(view->GetSelectedNeedleNumbers(index, count, number, total));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(number, 3 + 2);
    EXPECT_EQ(total, 3 + 4);
    EXPECT_EQ(view->BuildStatusTexts(CPoint()).info[3].toStdString(), "Outline: 2/4 Total: 5/7");
    // The first needle point of the first outline: 1 in the outline and in the design.
    selectNeedle(0, 0);
    EXPECT_EQ(view->BuildStatusTexts(CPoint()).info[3].toStdString(), "Outline: 1/3 Total: 1/7");

    // Running connection from (-2000, 0) to (-400, 0): 1600 model units at 0.0125 mm a unit
    // is 20 mm, at a 2.0 mm pitch ten stitches: nine points between the ends.
    doc.m_Outlines.Edit(2).m_Connection = COutline::kConnectRunning;
    doc.m_Outlines.Edit(2).m_Property.m_RunningPitch = 20;
    selectNeedle(2, 1);
    ASSERT_TRUE(view->GetSelectedNeedleNumbers(index, count, number, total));
    EXPECT_EQ(number, 3 + 9 + 2);
    EXPECT_EQ(total, 3 + 9 + 4);
    selectNeedle(0, 2);
    ASSERT_TRUE(view->GetSelectedNeedleNumbers(index, count, number, total));
    EXPECT_EQ(number, 3);
    EXPECT_EQ(total, 16);

    // Not exactly one entry of one needle point: nothing.
    CSelectObject two(CSelectObject::kNeedlePoints, 2);
    two.m_pIndices = CUIntArray{0, 1};
    view->m_Selecter.m_aSelection = {two};
    EXPECT_FALSE(view->GetSelectedNeedleNumbers(index, count, number, total));
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    EXPECT_FALSE(view->GetSelectedNeedleNumbers(index, count, number, total));
    EXPECT_EQ(view->BuildStatusTexts(CPoint()).info[3].toStdString(), "");
}

TEST(StatusPitch, TenthsAndLimitsInHundredths)
{
    struct Tenths
    {
        double value;
        int tenths;
    };
    for (const Tenths t : {Tenths{2.4, 24}, Tenths{2.45, 24}, Tenths{2.49, 25}, Tenths{12.7, 127},
                           Tenths{12.705, 127}, Tenths{0.05, 0}, Tenths{0.0, 0}})
        EXPECT_EQ(CQV518KView::PitchTenths(t.value), t.tenths) << t.value;

    struct Limit
    {
        double value;
        bool within;
    };
    // Minimum 0.05, maximum 12.70: 12.705 is 1270 hundredths like the maximum; 655.5 is
    // 65550, which a 16-bit cut would turn into 14.
    for (const Limit l : {Limit{12.705, true}, Limit{12.70, true}, Limit{12.72, false}, Limit{655.5, false},
                          Limit{655.41, false}, Limit{0.05, true}, Limit{0.04, false}, Limit{1e9, false}})
        EXPECT_EQ(CQV518KView::IsPitchWithinLimits(l.value, 0.05, 12.70), l.within) << l.value;
}

TEST_F(StatusTest, PitchFieldRefusesValuesBeyondTheMaximumWithoutStoringThem)
{
    doc.m_MinPitch = 0.05;
    doc.m_MaxPitch = 12.70;
    doc.AddOutline(Path(0, 50, 20, 40), false);
    doc.PushUndoStock();
    MakeControls();
    SelectOutlines({0});
    EXPECT_EQ(view->StitchTypeBox()->currentIndex(), 0);
    EXPECT_EQ(view->PitchEdit()->text().toStdString(), "2.0");
    EXPECT_EQ(view->PitchEdit()->ToolTip().GetText(1).toStdString(), "(0.1 - 12.7)mm");
    const std::size_t snapshots = Snapshots();
    const auto before = Copies();

    for (const char* refused : {"655.5", "12.72", "0.04", ""}) {
        TypePitch(QString::fromLatin1(refused));
        EXPECT_EQ(doc.m_Outlines[0]->m_Property.m_RunningPitch, 20) << refused;
        EXPECT_EQ(view->PitchEdit()->text().toStdString(), "2.0") << refused;
        EXPECT_EQ(Snapshots(), snapshots) << refused;
    }

    // 12.705 is taken: shown with one decimal, stored as 127 tenths, one snapshot.
    TypePitch(QStringLiteral("12.705"));
    EXPECT_EQ(view->PitchEdit()->text().toStdString(), "12.7");
    EXPECT_EQ(doc.m_Outlines[0]->m_Property.m_RunningPitch, 127);
    EXPECT_EQ(view->m_DrawTemplate->m_Property.m_RunningPitch, 127);
    EXPECT_FALSE(doc.m_Outlines[0]->m_NeedlePoints.empty()) << "Generate All regenerates the stitches";
    EXPECT_EQ(Snapshots(), snapshots + 1);
    const auto after = Copies();
    Run(ID_EDIT_UNDO);
    ExpectSame(Copies(), before);
    Run(ID_EDIT_REDO);
    ExpectSame(Copies(), after);
}

TEST_F(StatusTest, TemplatePitchWithNothingSelected)
{
    MakeControls();
    view->m_DrawTemplate.Edit().m_Property.m_StitchType = 50;
    view->m_DrawTemplate.Edit().m_Property.m_RunningPitch = 30;
    view->UpdateStitchControls();
    EXPECT_EQ(view->PitchEdit()->text().toStdString(), "3.0");
    const std::size_t snapshots = Snapshots();
    for (const char* typed : {"2.4", "2.45"}) {
        TypePitch(QString::fromLatin1(typed));
        EXPECT_EQ(view->m_DrawTemplate->m_Property.m_RunningPitch, 24) << typed;
    }
    TypePitch(QStringLiteral("655.5"));
    EXPECT_EQ(view->m_DrawTemplate->m_Property.m_RunningPitch, 24);
    EXPECT_EQ(view->PitchEdit()->text().toStdString(), "2.4");
    EXPECT_EQ(Snapshots(), snapshots) << "a template change takes no snapshot";
    // Border shows the template's zigzag pitch and the border range.
    view->m_DrawTemplate.Edit().m_Property.m_ZigzagPitch = 15;
    view->StitchTypeBox()->setCurrentIndex(1);
    view->OnStitchTypeSelChange();
    EXPECT_EQ(view->m_DrawTemplate->m_Property.m_StitchType, 20);
    EXPECT_EQ(view->m_DrawTemplate->m_Property.m_ZigzagPitch, 15);
    EXPECT_EQ(view->PitchEdit()->text().toStdString(), "1.5");
    view->UpdateStitchControls();
    EXPECT_EQ(view->PitchEdit()->ToolTip().GetText(1).toStdString(), "(0.1 - 40.0)mm");
}

TEST_F(StatusTest, MixedOrStitchOnlySelectionsLeaveTheFieldEmpty)
{
    doc.AddOutline(Path(0, 50, 20, 40), false);
    doc.AddOutline(Path(1000, 20, 20, 40), false);
    doc.AddOutline(StitchLine({{0, 2000}, {400, 2000}}), false);
    MakeControls();
    // Running and Border: no box selection, an empty disabled field, the box enabled.
    SelectOutlines({0, 1});
    EXPECT_EQ(view->StitchTypeBox()->currentIndex(), -1);
    EXPECT_TRUE(view->PitchEdit()->text().isEmpty());
    EXPECT_FALSE(view->PitchEdit()->isEnabled());
    EXPECT_TRUE(view->StitchTypeBox()->isEnabled());
    EXPECT_TRUE(view->PitchEdit()->ToolTip().GetText(1).isEmpty());
    // A stitch-only outline: both disabled and empty.
    SelectOutlines({0, 2});
    EXPECT_EQ(view->StitchTypeBox()->currentIndex(), -1);
    EXPECT_TRUE(view->PitchEdit()->text().isEmpty());
    EXPECT_FALSE(view->PitchEdit()->isEnabled());
    EXPECT_FALSE(view->StitchTypeBox()->isEnabled());
    // Two Border outlines of different zigzag pitches: Border, the field empty.
    doc.m_Outlines.Edit(0).m_Property.m_StitchType = 20;
    doc.m_Outlines.Edit(1).m_Property.m_ZigzagPitch = 41;
    SelectOutlines({0, 1});
    EXPECT_EQ(view->StitchTypeBox()->currentIndex(), 1);
    EXPECT_TRUE(view->PitchEdit()->text().isEmpty());
    EXPECT_TRUE(view->PitchEdit()->isEnabled());
}

TEST_F(StatusTest, ChangingTheStitchTypeAppliesToTheSelectionAndUndoes)
{
    doc.AddOutline(Path(0, 50, 20, 35), false);
    doc.m_Outlines.Edit(0).GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    doc.PushUndoStock();
    MakeControls();
    SelectOutlines({0});
    const auto before = Copies();
    const std::size_t snapshots = Snapshots();
    view->StitchTypeBox()->setCurrentIndex(1);
    view->OnStitchTypeSelChange();
    EXPECT_EQ(doc.m_Outlines[0]->m_Property.m_StitchType, 20);
    EXPECT_EQ(doc.m_Outlines[0]->m_Property.m_ZigzagPitch, 35) << "the selection's own Border pitch";
    EXPECT_EQ(doc.m_Outlines[0]->m_Property.m_RunningPitch, 20);
    EXPECT_EQ(view->PitchEdit()->text().toStdString(), "3.5");
    EXPECT_EQ(Snapshots(), snapshots + 1);
    EXPECT_TRUE(doc.IsModified());
    const auto after = Copies();
    Run(ID_EDIT_UNDO);
    ExpectSame(Copies(), before);
    Run(ID_EDIT_REDO);
    ExpectSame(Copies(), after);
}

// With nothing selected and a complete polyline being drawn, a new stitch type commits
// the polyline with the old settings and drawing goes on from its end.
TEST_F(StatusTest, ChangingTheTypeWhileDrawingCommitsWithTheOldSettings)
{
    MakeControls();
    view->m_DrawTemplate.Edit().m_Property.m_StitchType = 50;
    view->UpdateStitchControls();
    Run(ID_SHAPE_STRAIGHT_LINE);
    Click(QPoint(100, 100));
    Click(QPoint(200, 100));
    Click(QPoint(200, 200));
    ASSERT_EQ(Outlines(), 0u);
    view->StitchTypeBox()->setCurrentIndex(1);
    view->OnStitchTypeSelChange();
    ASSERT_EQ(Outlines(), 1u);
    EXPECT_EQ(doc.m_Outlines[0]->m_Property.m_StitchType, 50);
    EXPECT_EQ(doc.m_Outlines[0]->m_PunchPoints.size(), 3u);
    EXPECT_EQ(view->m_DrawTemplate->m_Property.m_StitchType, 20);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDrawing);
    CPoint last;
    ASSERT_TRUE(view->m_Rubberband.GetLastPoint(last));
    CPoint end;
    doc.m_Outlines[0]->GetSewingEndPoint(&end);
    EXPECT_EQ(last, end);
}

// A stitch command ends by showing the current state in the tool bar's controls: Generate
// All pressed while a line too short to keep is drawn commits nothing, resets the template
// (Running, pitch 2.0) and the controls follow it, though nothing is regenerated.
TEST_F(StatusTest, StitchCommandsShowTheTemplateTheyLeave)
{
    MakeControls();
    view->m_DrawTemplate.Edit().m_Property.m_ZigzagPitch = 35;
    view->StitchTypeBox()->setCurrentIndex(1);
    view->OnStitchTypeSelChange();
    ASSERT_EQ(view->m_DrawTemplate->m_Property.m_StitchType, 20);
    ASSERT_EQ(view->PitchEdit()->text().toStdString(), "3.5");
    Run(ID_SHAPE_STRAIGHT_LINE);
    const QPoint a(100, 100);
    const QPoint b(102, 100);
    ASSERT_LT(Units(b).x - Units(a).x, 50) << "a line too short to keep";
    Click(a);
    Click(b);
    ASSERT_EQ(view->StitchTypeBox()->currentIndex(), 1);
    Run(ID_STITCH_GENERATE_ALL);
    EXPECT_FALSE(view->m_AutoGenerate);
    EXPECT_EQ(Outlines(), 0u);
    EXPECT_EQ(boxes.Beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_EQ(view->m_DrawTemplate->m_Property.m_StitchType, 50);
    EXPECT_EQ(view->StitchTypeBox()->currentIndex(), 0);
    EXPECT_EQ(view->PitchEdit()->text().toStdString(), "2.0");
}

// The field's context menu takes the focus only for a moment: nothing is applied then.
TEST_F(StatusTest, FocusLostToTheFieldsOwnMenuAppliesNothing)
{
    MakeControls();
    view->m_DrawTemplate.Edit().m_Property.m_StitchType = 50;
    view->m_DrawTemplate.Edit().m_Property.m_RunningPitch = 30;
    view->UpdateStitchControls();
    view->PitchEdit()->setText(QStringLiteral("2.5"));
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(view->PitchEdit(), &popup);
    EXPECT_EQ(view->m_DrawTemplate->m_Property.m_RunningPitch, 30);
    EXPECT_EQ(view->PitchEdit()->text().toStdString(), "2.5");
    QFocusEvent away(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(view->PitchEdit(), &away);
    EXPECT_EQ(view->m_DrawTemplate->m_Property.m_RunningPitch, 25);
}

// The number of data is the design's stitches and feeds, counted again whenever the design
// changes, however the change was made.
TEST_F(StatusTest, NumberOfDataFollowsTheDesign)
{
    const auto count = [&] {
        int stitches = 0;
        int feeds = 0;
        doc.GetCodeText(&stitches, &feeds, nullptr, nullptr);
        return QStringLiteral("Number of data: ") + QString::asprintf(" %d", stitches + feeds);
    };
    EXPECT_EQ(view->BuildStatusTexts(CPoint()).data[1].toStdString(), "Number of data:  0");
    doc.AddOutline(StitchLine({{-4000, 0}, {-3000, 0}, {-2000, 0}}), false);
    const QString one = view->BuildStatusTexts(CPoint()).data[1];
    EXPECT_EQ(one, count());
    EXPECT_NE(one.toStdString(), "Number of data:  0");
    // One more stitch, straight into the record.
    CNeedlePoint np = doc.m_Outlines[0]->m_NeedlePoints.back();
    np.x += 1000;
    doc.m_Outlines.Edit(0).m_NeedlePoints.push_back(np);
    const QString two = view->BuildStatusTexts(CPoint()).data[1];
    EXPECT_EQ(two, count());
    EXPECT_NE(two, one);
    // A second outline fed to from far away: its connection adds to the count.
    doc.AddOutline(StitchLine({{4000, 4000}, {4400, 4000}}), false);
    EXPECT_EQ(view->BuildStatusTexts(CPoint()).data[1], count());
    doc.m_Outlines.Edit(1).m_Connection = COutline::kConnectRunning;
    doc.m_Outlines.Edit(1).m_Property.m_RunningPitch = 20;
    EXPECT_EQ(view->BuildStatusTexts(CPoint()).data[1], count());
}

// A point moved inside an outline keeps the number of points and both ends: the number
// of data follows it once the view is redrawn, as every edit redraws it.
TEST_F(StatusTest, NumberOfDataFollowsAPointMovedInPlace)
{
    const auto number = [&] {
        const QString text = view->BuildStatusTexts(CPoint()).data[1];
        return text.section(QLatin1Char(' '), -1).toInt();
    };
    doc.AddOutline(StitchLine({{-4000, 0}, {-3000, 0}, {-2000, 0}, {-1000, 0}}), false);
    view->Invalidate();
    const int before = number();
    ASSERT_GT(before, 0);
    // The third point onto the second: the two merge into one, one stitch less.
    doc.m_Outlines.Edit(0).m_NeedlePoints[2].x = -3000;
    view->Invalidate();
    EXPECT_EQ(number(), before - 1);
    doc.m_Outlines.Edit(0).m_NeedlePoints[2].x = -2000;
    view->Invalidate();
    EXPECT_EQ(number(), before);
}

// A pitch of 1 mm typed for a line sewn at 2 mm, in a design with no room beside the line's
// own stitches: refused with one box, shown over the design as it was (the line's property,
// the drawing template and the field's 2.0), which stays so after it; no snapshot.
TEST_F(StatusTest, APitchWhoseStitchesPassTheDesignsRoomIsRefusedOverTheDesignAsItWas)
{
    RegisterDocumentStrings();
    const COutline line = ToolPath({CPoint(-4000, 0), CPoint(4000, 0)}, true, doc);
    ASSERT_EQ(line.m_Property.m_RunningPitch, 20);
    auto filler = std::make_unique<COutline>(StitchLine({CPoint(-30000, -30000), CPoint(-29000, -30000)}));
    filler->m_NeedlePoints.resize(kMaxDesignNeedlePoints - line.m_NeedlePoints.size(),
                                  filler->m_NeedlePoints[1]);
    doc.m_Outlines.push_back(std::move(filler));
    doc.AddOutline(line, false);
    doc.PushUndoStock();
    doc.SetModifiedFlag(false);
    MakeControls();
    SelectOutlines({1});
    view->m_SetState.Update(ID_TOOL_SELECT);
    ASSERT_EQ(view->PitchEdit()->text().toStdString(), "2.0");
    const editor_state::SEditorState before(*view);
    std::optional<editor_state::SEditorState> atBox;
    QString fieldAtBox;
    boxes.WhenShown([&](const CMessageBoxRecorder::Box&) {
        atBox.emplace(*view);
        fieldAtBox = view->PitchEdit()->text();
    });
    TypePitch(QStringLiteral("1.0"));
    boxes.WhenShown({});
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsCommandDesignTooLarge));
    ASSERT_TRUE(atBox.has_value());
    EXPECT_TRUE(editor_state::SameEditorState(before, *atBox)) << "as the box is shown";
    EXPECT_TRUE(editor_state::SameTemplate(before, *atBox)) << "as the box is shown";
    EXPECT_EQ(fieldAtBox.toStdString(), "2.0") << "as the box is shown";
    const editor_state::SEditorState after(*view);
    EXPECT_TRUE(editor_state::SameEditorState(before, after)) << "after the box";
    EXPECT_TRUE(editor_state::SameTemplate(before, after)) << "after the box";
    EXPECT_EQ(view->PitchEdit()->text().toStdString(), "2.0");
    EXPECT_EQ(doc.m_Outlines[1]->m_Property.m_RunningPitch, 20);
}
