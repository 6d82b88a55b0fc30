// The Input Outline dialog over the main frame: typed rows become outlines (new mode,
// opened by a digit key while a shape tool is active) or move the points of the
// selected outline (edit mode). Expected positions are worked by hand: at the scale of
// 0.025 mm per view unit, X mm is view x = 16384 + X / 0.025 and model x = 2 * view x -
// 32768, so model x = 80 * X; model y = -80 * Y (+Y up).

#include "DialogTestSupport.h"

#include "controls/ListCtrl.h"
#include "document/DocumentStrings.h"
#include "document/EditorStringIds.h"
#include "document/QV518KDoc.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/dialogs/InputOutlineDlg.h"
#include "model/DesignLimits.h"
#include "model/Outline.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace input_outline_test {

using namespace dialog_test;

struct InputOutline : ::testing::Test
{
    void SetUp() override
    {
        auto owned = std::make_unique<CQV518KDoc>();
        owned->OnNewDocument();
        doc = owned.get();
        frame.show();
        view = frame.AddDocumentWindow(std::move(owned));
        ASSERT_NE(view, nullptr);
    }
    // A closed polygon through five points (model units), selected.
    void AddPolygon()
    {
        COutline outline;
        outline.m_Kind = COutline::kKindClosed;
        outline.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
        const CPoint points[] = {{0, 0}, {800, 0}, {800, 800}, {400, 1200}, {0, 800}};
        for (size_t i = 0; i < std::size(points); ++i)
            outline.m_PunchPoints.emplace_back(points[i].x, points[i].y, i == 0 ? PP_START : PP_LINE);
        outline.m_PunchPoints.emplace_back(0, 0, PP_CLOSING_LINE);
        outline.UpdateGeometry();
        doc->AddOutline(std::move(outline), false);
        doc->PushUndoStock();
        view->m_Selecter.m_aSelection.assign(1, CSelectObject(CSelectObject::kOutline, WORD{0}));
    }
    // Opens the dialog and drives it: new mode through the digit key of the shape tool
    // given, edit mode through the frame's call as the Select mode's digit does.
    void Run(UINT shapeTool, const std::function<void(CInputOutlineDlg&)>& drive)
    {
        bool opened = false;
        QTimer::singleShot(0, &frame, [&] {
            auto* dialog = dynamic_cast<CInputOutlineDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = true;
            HideOnExit hide{*dialog};
            drive(*dialog);
        });
        if (shapeTool != 0) {
            view->OnCommand(int(shapeTool));
            view->setFocus();
            QTest::keyClick(view, Qt::Key_1);
        } else {
            EXPECT_TRUE(frame.RunInputOutline(view, doc->m_Scale, 1, false));
        }
        EXPECT_TRUE(opened);
    }
    std::vector<CPoint> PunchPoints(size_t outline) const
    {
        std::vector<CPoint> out;
        for (const CPunchPoint& p : doc->m_Outlines[outline]->m_PunchPoints)
            out.emplace_back(p.x, p.y);
        return out;
    }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    CQV518KDoc* doc = nullptr;
    CQV518KView* view = nullptr;
};

void TypeCell(CInputOutlineDlg& dialog, int row, int column, const char* text)
{
    gxEditCell* editor = dialog.m_listPoints->EditSubLabel(row, column);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, Localised(text));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

void TypeRows(CInputOutlineDlg& dialog, const std::vector<std::pair<const char*, const char*>>& rows)
{
    for (size_t r = 0; r < rows.size(); ++r) {
        TypeCell(dialog, int(r), 0, rows[r].first);
        TypeCell(dialog, int(r), 1, rows[r].second);
    }
}

TEST_F(InputOutline, RelativeRowsStartAtTheTypedReference)
{
    Run(ID_SHAPE_STRAIGHT_LINE, [](CInputOutlineDlg& dialog) {
        EXPECT_EQ(dialog.m_nOutlineType, CInputOutlineDlg::kTypeStraightLine);
        Click(dialog, CInputOutlineDlg::IDC_RELATIVE);
        EXPECT_EQ(dialog.m_listPoints->columnCount(), 4);
        Type(dialog.m_editRefX, "5");
        Type(dialog.m_editRefY, "5");
        TypeRows(dialog, {{"0", "0"}, {"10", "0"}, {"0", "10"}});
        Click(dialog, IDOK);
    });
    ASSERT_EQ(doc->m_Outlines.size(), 1u);
    // (5, 5), (15, 5), (15, 15) mm; an open path.
    EXPECT_EQ(PunchPoints(0), (std::vector<CPoint>{{400, -400}, {1200, -400}, {1200, -1200}}));
    EXPECT_EQ(doc->m_Outlines[0]->m_Kind, COutline::kKindOpen);
    EXPECT_EQ(doc->HistorySize(), 2);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(view->m_PreviewOnly);
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
}

TEST_F(InputOutline, ARelativeRowWhoseAngleDisagreesTakesTheAxisAlone)
{
    Run(ID_SHAPE_STRAIGHT_LINE, [](CInputOutlineDlg& dialog) {
        Click(dialog, CInputOutlineDlg::IDC_RELATIVE);
        Type(dialog.m_editRefX, "0");
        Type(dialog.m_editRefY, "0");
        TypeRows(dialog, {{"0", "0"}});
        // X 10 with 180 degrees points left of a rightward distance: 10 mm right only.
        TypeCell(dialog, 1, 0, "10");
        TypeCell(dialog, 1, 2, "180");
        Click(dialog, IDOK);
    });
    ASSERT_EQ(doc->m_Outlines.size(), 1u);
    EXPECT_EQ(PunchPoints(0), (std::vector<CPoint>{{0, 0}, {800, 0}}));
}

TEST_F(InputOutline, ShapesWithTheWrongNumberOfRowsBuildNothing)
{
    struct Case
    {
        UINT tool;
        int rows;
        size_t added;
    };
    // A rectangle needs exactly two rows, a circle exactly three.
    const Case cases[] = {{ID_SHAPE_RECTANGLE, 3, 0}, {ID_SHAPE_RECTANGLE, 2, 1}, {ID_SHAPE_CIRCLE, 2, 0}};
    const std::vector<std::pair<const char*, const char*>> rows = {{"0", "0"}, {"10", "10"}, {"20", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        SCOPED_TRACE(c.rows);
        const size_t outlines = doc->m_Outlines.size();
        const size_t snapshots = static_cast<size_t>(doc->HistorySize());
        Run(c.tool, [&](CInputOutlineDlg& dialog) {
            while (dialog.m_listPoints->rowCount() < c.rows)
                dialog.m_listPoints->InsertEmptyRow(dialog.m_listPoints->rowCount() - 1);
            TypeRows(dialog, {rows.begin(), rows.begin() + c.rows});
            Click(dialog, IDOK);
        });
        EXPECT_EQ(doc->m_Outlines.size(), outlines + c.added);
        EXPECT_EQ(static_cast<size_t>(doc->HistorySize()), snapshots + c.added);
    }
}

TEST_F(InputOutline, ConfirmWithOnePointAddsNothingAndClearsTheList)
{
    Run(ID_SHAPE_STRAIGHT_LINE, [this](CInputOutlineDlg& dialog) {
        TypeRows(dialog, {{"1", "1"}});
        Click(dialog, CInputOutlineDlg::IDC_CONFIRM);
        EXPECT_TRUE(doc->m_Outlines.empty());
        EXPECT_EQ(dialog.m_listPoints->rowCount(), 100);
        EXPECT_TRUE(dialog.m_listPoints->GetItemText(0, 0).isEmpty());
        // Two points then make an outline, and the dialog stays for the next.
        TypeRows(dialog, {{"0", "0"}, {"10", "0"}});
        Click(dialog, CInputOutlineDlg::IDC_CONFIRM);
        EXPECT_EQ(doc->m_Outlines.size(), 1u);
        EXPECT_TRUE(dialog.isVisible());
        Click(dialog, IDCANCEL);
    });
    ASSERT_EQ(doc->m_Outlines.size(), 1u);
    EXPECT_EQ(PunchPoints(0), (std::vector<CPoint>{{0, 0}, {800, 0}}));
    EXPECT_EQ(doc->HistorySize(), 2);
}

TEST_F(InputOutline, EditModeShowsSignedThreeDecimalsAndMovesTheEditedPointOnly)
{
    AddPolygon();
    const COutline before = *doc->m_Outlines[0];
    const COutline templateBefore = *view->m_DrawTemplate;
    const size_t snapshots = static_cast<size_t>(doc->HistorySize());
    Run(0, [](CInputOutlineDlg& dialog) {
        const char* expected[][2] = {{"0.000", "0.000"},
                                     {"+10.000", "0.000"},
                                     {"+10.000", "-10.000"},
                                     {"+5.000", "-15.000"},
                                     {"0.000", "-10.000"}};
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(dialog.m_listPoints->GetItemText(r, 0), Localised(expected[r][0])) << r;
            EXPECT_EQ(dialog.m_listPoints->GetItemText(r, 1), Localised(expected[r][1])) << r;
        }
        EXPECT_TRUE(dialog.m_listPoints->GetItemText(5, 0).isEmpty());
        EXPECT_FALSE(dialog.Button(CInputOutlineDlg::IDC_CONFIRM)->isEnabled());
        // (6, -16) mm: model (480, 1280).
        TypeCell(dialog, 3, 0, "6");
        TypeCell(dialog, 3, 1, "-16");
        Click(dialog, IDOK);
    });
    std::vector<CPoint> expected = {{0, 0}, {800, 0}, {800, 800}, {480, 1280}, {0, 800}, {0, 0}};
    EXPECT_EQ(PunchPoints(0), expected);
    EXPECT_EQ(static_cast<size_t>(doc->HistorySize()), snapshots + 1);
    EXPECT_FALSE(doc->m_Outlines[0]->m_NeedlePoints.empty()) << "stitches generated again";
    EXPECT_EQ(view->m_DrawTemplate->m_PunchPoints, templateBefore.m_PunchPoints);
    // Undo gives the polygon back exactly, redo the edit.
    view->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(doc->m_Outlines[0]->m_PunchPoints, before.m_PunchPoints);
    view->OnCommand(ID_EDIT_REDO);
    EXPECT_EQ(PunchPoints(0), expected);
}

TEST_F(InputOutline, EditModeRefusesARowBeyondTheEditablePointsBeforeApplyingAny)
{
    AddPolygon();
    const COutline before = *doc->m_Outlines[0];
    const size_t snapshots = static_cast<size_t>(doc->HistorySize());
    Run(0, [this, &before](CInputOutlineDlg& dialog) {
        TypeCell(dialog, 1, 0, "20");
        TypeCell(dialog, 5, 0, "1");
        TypeCell(dialog, 5, 1, "1");
        Click(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(boxes.Boxes()[0].text.contains(QStringLiteral("Row 6")))
            << boxes.Boxes()[0].text.toStdString();
        // Row 1 was not applied to the preview either.
        EXPECT_EQ(view->m_DrawTemplate->m_PunchPoints, before.m_PunchPoints);
        Click(dialog, CInputOutlineDlg::IDC_PREVIEW);
        EXPECT_EQ(boxes.Boxes().size(), 2u);
        EXPECT_EQ(view->m_DrawTemplate->m_PunchPoints, before.m_PunchPoints);
        // Emptied, the row is skipped and row 1 applies.
        dialog.m_listPoints->SetItemText(5, 0, QString());
        dialog.m_listPoints->SetItemText(5, 1, QString());
        Click(dialog, IDOK);
    });
    EXPECT_EQ(PunchPoints(0)[1], CPoint(1600, 0));
    EXPECT_EQ(static_cast<size_t>(doc->HistorySize()), snapshots + 1);
}

TEST_F(InputOutline, ReferenceAndModeChangesAskFirst)
{
    Run(ID_SHAPE_STRAIGHT_LINE, [this](CInputOutlineDlg& dialog) {
        Click(dialog, CInputOutlineDlg::IDC_RELATIVE);
        EXPECT_TRUE(boxes.Boxes().empty()) << "an empty list asks nothing";
        EXPECT_TRUE(dialog.m_cmbReference->isEnabled());
        // No machine: the sewing area's centre cannot be had.
        dialog.m_cmbReference->setCurrentIndex(1);
        emit dialog.m_cmbReference->activated(1);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Can not set the point which you selected."));
        EXPECT_EQ(dialog.m_cmbReference->currentIndex(), 0);
        EXPECT_TRUE(dialog.m_editRefX->isEnabled());
        EXPECT_TRUE(dialog.m_editRefX->text().isEmpty());
        // Without outlines the start point is the origin.
        dialog.m_cmbReference->setCurrentIndex(2);
        emit dialog.m_cmbReference->activated(2);
        EXPECT_EQ(dialog.m_editRefX->text(), Localised("+0.00"));
        EXPECT_FALSE(dialog.m_editRefX->isEnabled());
        // With a row typed, leaving relative input asks; Cancel keeps everything.
        TypeRows(dialog, {{"1", "2"}});
        boxes.Reply(IDCANCEL);
        Click(dialog, CInputOutlineDlg::IDC_ABSOLUTE);
        EXPECT_EQ(dialog.m_nCoordinateMode, 1);
        EXPECT_TRUE(Control<QRadioButton>(dialog, CInputOutlineDlg::IDC_RELATIVE)->isChecked());
        EXPECT_EQ(dialog.m_listPoints->GetItemText(0, 0), QStringLiteral("1"));
        boxes.Reply(IDOK);
        Click(dialog, CInputOutlineDlg::IDC_ABSOLUTE);
        EXPECT_EQ(boxes.Boxes().size(), 3u);
        EXPECT_EQ(dialog.m_nCoordinateMode, 0);
        EXPECT_EQ(dialog.m_listPoints->columnCount(), 2);
        EXPECT_EQ(dialog.m_listPoints->rowCount(), 100);
        EXPECT_TRUE(dialog.m_listPoints->GetItemText(0, 0).isEmpty());
        EXPECT_FALSE(dialog.m_cmbReference->isEnabled());
        Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(doc->m_Outlines.empty());
}

TEST_F(InputOutline, CenterCircleFromOneRow)
{
    Run(ID_SHAPE_CENTER_CIRCLE, [](CInputOutlineDlg& dialog) {
        EXPECT_EQ(dialog.m_nOutlineType, CInputOutlineDlg::kTypeCenterCircle);
        EXPECT_FALSE(Control<QRadioButton>(dialog, CInputOutlineDlg::IDC_RELATIVE)->isEnabled());
        ASSERT_EQ(dialog.m_listPoints->columnCount(), 3);
        EXPECT_EQ(dialog.m_listPoints->rowCount(), 1);
        // An empty radius builds nothing.
        TypeRows(dialog, {{"10", "-5"}});
        Click(dialog, CInputOutlineDlg::IDC_CONFIRM);
        EXPECT_EQ(dialog.m_pView->Document().m_Outlines.size(), 0u);
        TypeRows(dialog, {{"10", "-5"}});
        TypeCell(dialog, 0, 2, "5");
        Click(dialog, IDOK);
    });
    ASSERT_EQ(doc->m_Outlines.size(), 1u);
    EXPECT_EQ(doc->m_Outlines[0]->m_Kind, COutline::kKindCircle);
    // Centre (10, -5) mm: model (800, 400).
    EXPECT_EQ(PunchPoints(0).front(), CPoint(800, 400));
}

} // namespace input_outline_test

namespace input_outline_test {

// A stitch-only outline of `points` needle points 4 model units apart, far from where
// the tests type their outlines.
std::unique_ptr<COutline> Filler(size_t points)
{
    auto outline = std::make_unique<COutline>();
    outline->m_DataType = COutline::kDataStitchOnly;
    outline->m_NeedlePoints.resize(points);
    for (size_t i = 0; i < points; ++i) {
        outline->m_NeedlePoints[i].x = -32000 + int(i % 16000) * 4;
        outline->m_NeedlePoints[i].y = -30000 + int(i / 16000) * 4;
    }
    outline->UpdateGeometry();
    return outline;
}

// Typed outlines have their stitches made within the needle points the design has left:
// a line of 10 mm (six needle points at the 2 mm pitch) is refused by OK with one box
// when five are left, the rows staying for another try, and added when six are; an
// outline edited to a length whose stitches pass the room is refused too, the outline and
// the history as they were (already as its box is shown) and the dialog open.
TEST_F(InputOutline, TypedOutlinesPastTheDesignsRoomAreRefusedWithOneBox)
{
    RegisterDocumentStrings();
    doc->m_Outlines.push_back(Filler(kMaxDesignNeedlePoints - 5));
    doc->PushUndoStock();
    const size_t snapshots = static_cast<size_t>(doc->HistorySize());
    Run(ID_SHAPE_STRAIGHT_LINE, [this, snapshots](CInputOutlineDlg& dialog) {
        TypeRows(dialog, {{"0", "0"}, {"10", "0"}});
        Click(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsCommandDesignTooLarge));
        EXPECT_EQ(doc->m_Outlines.size(), 1u);
        EXPECT_EQ(static_cast<size_t>(doc->HistorySize()), snapshots);
        EXPECT_EQ(dialog.m_listPoints->GetItemText(1, 0), Localised("10"));
        // One needle point more room, and the same rows are taken.
        doc->m_Outlines.Edit(0).m_NeedlePoints.pop_back();
        Click(dialog, IDOK);
    });
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    ASSERT_EQ(doc->m_Outlines.size(), 2u);
    EXPECT_EQ(doc->m_Outlines[1]->m_NeedlePoints.size(), 6u);
    EXPECT_EQ(CQV518KDoc::CountOutlines(doc->m_Outlines).needlePoints, kMaxDesignNeedlePoints);
    EXPECT_EQ(static_cast<size_t>(doc->HistorySize()), snapshots + 1);

    // The design at the limit: the polygon's point moved 20 mm out sews more.
    boxes.Clear();
    doc->m_Outlines.Erase(doc->m_Outlines.size() - 1);
    AddPolygon();
    view->m_Selecter.m_aSelection.assign(1, CSelectObject(CSelectObject::kOutline, WORD{1}));
    COutline& polygon = doc->m_Outlines.Edit(1);
    polygon.GenerateStitches(doc->m_MaxPitch, doc->m_MinPitch, doc->m_Scale);
    doc->m_Outlines.Edit(0).m_NeedlePoints.resize(kMaxDesignNeedlePoints - polygon.m_NeedlePoints.size());
    const COutline before = polygon;
    const size_t editSnapshots = static_cast<size_t>(doc->HistorySize());
    Run(0, [this, &before, editSnapshots](CInputOutlineDlg& dialog) {
        TypeCell(dialog, 1, 0, "30");
        // The box stands over the outline as it was.
        int looks = 0;
        boxes.WhenShown([&](const CMessageBoxRecorder::Box&) {
            ++looks;
            EXPECT_TRUE(doc->m_Outlines[1]->m_PunchPoints == before.m_PunchPoints) << "as the box is shown";
            EXPECT_TRUE(doc->m_Outlines[1]->m_NeedlePoints == before.m_NeedlePoints) << "as the box is shown";
        });
        Click(dialog, IDOK);
        boxes.WhenShown({});
        EXPECT_EQ(looks, 1);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsCommandDesignTooLarge));
        EXPECT_TRUE(doc->m_Outlines[1]->m_PunchPoints == before.m_PunchPoints);
        EXPECT_TRUE(doc->m_Outlines[1]->m_NeedlePoints == before.m_NeedlePoints);
        EXPECT_EQ(static_cast<size_t>(doc->HistorySize()), editSnapshots);
        Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(doc->m_Outlines[1]->m_PunchPoints == before.m_PunchPoints);
    EXPECT_EQ(CQV518KDoc::CountOutlines(doc->m_Outlines).needlePoints, kMaxDesignNeedlePoints);
}

} // namespace input_outline_test
