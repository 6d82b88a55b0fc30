// The Sewing Data List over the main frame: the digit key of Select opens it for a
// stitch-only outline; positions are typed into the real list, codes emptied, and
// what OK, Cancel and Preview leave in the design is compared with values worked by
// hand from the list's rules (one view unit is two model units; view x = model x / 2
// + 16384 rounded down, X mm = (view x - 16384) * scale).

#include "DialogTestSupport.h"

#include "controls/ListCtrl.h"
#include "document/QV518KDoc.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/dialogs/SewingDataListDlg.h"
#include "model/Outline.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace sewing_data_list_test {

using namespace dialog_test;

// Odd model coordinates throughout: a position written back through view units would
// move by one.
const CPoint kPoints[] = {{1001, -2001}, {3003, 505}, {-4999, 7777}, {123, 45}};

struct SewingDataList : ::testing::Test
{
    void SetUp() override { Open(0.025); }

    void Open(double scale)
    {
        auto owned = std::make_unique<CQV518KDoc>();
        owned->OnNewDocument();
        owned->m_Scale = scale;
        doc = owned.get();
        COutline outline;
        outline.m_DataType = COutline::kDataStitchOnly;
        for (const CPoint& p : kPoints) {
            CNeedlePoint n;
            n.x = p.x;
            n.y = p.y;
            outline.m_NeedlePoints.push_back(n);
        }
        outline.UpdateGeometry();
        doc->AddOutline(std::move(outline), false);
        doc->PushUndoStock();
        frame.show();
        view = frame.AddDocumentWindow(std::move(owned));
        ASSERT_NE(view, nullptr);
        view->m_Selecter.m_aSelection.assign(1, CSelectObject(CSelectObject::kOutline, WORD{0}));
    }
    // Opens the list with the digit key, as the user does, and drives it.
    void RunList(const std::function<void(CDispSewingDataDlg&)>& drive)
    {
        bool opened = false;
        QTimer::singleShot(0, &frame, [&] {
            auto* dialog = dynamic_cast<CDispSewingDataDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = true;
            HideOnExit hide{*dialog};
            drive(*dialog);
        });
        view->setFocus();
        QTest::keyClick(view, Qt::Key_1);
        EXPECT_TRUE(opened);
        EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    }
    std::vector<CPoint> Points() const
    {
        std::vector<CPoint> out;
        for (const CNeedlePoint& p : doc->m_Outlines[0]->m_NeedlePoints)
            out.emplace_back(p.x, p.y);
        return out;
    }
    // The design as a saved file.
    QByteArray Saved()
    {
        const QString path = dir.filePath(QStringLiteral("design.emb"));
        EXPECT_GE(doc->WriteEmbFile(path), 0);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    QTemporaryDir dir;
    CQV518KDoc* doc = nullptr;
    CQV518KView* view = nullptr;
};

// Types text over a cell through its in-place editor and stores it with Enter.
void TypeCell(CDispSewingDataDlg& dialog, int row, int column, const char* text)
{
    gxEditCell* editor = dialog.m_List->EditSubLabel(row, column);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, Localised(text));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

TEST_F(SewingDataList, RelativeEditMovesThatPointAndEveryLaterOne)
{
    RunList([](CDispSewingDataDlg& dialog) {
        EXPECT_EQ(dialog.m_nCoordMode, 1);
        // Row 1's X: 2.00 mm = 80 view units = 160 model units from point 0.
        TypeCell(dialog, 1, 1, "2.00");
        Click(dialog, IDOK);
    });
    const int shift = kPoints[0].x + 160 - kPoints[1].x;
    const std::vector<CPoint> expected = {kPoints[0],
                                          {kPoints[1].x + shift, kPoints[1].y},
                                          {kPoints[2].x + shift, kPoints[2].y},
                                          {kPoints[3].x + shift, kPoints[3].y}};
    EXPECT_EQ(Points(), expected);
    EXPECT_TRUE(doc->m_Outlines[0]->m_StitchesEdited);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->HistorySize(), 2);
    // Undo gives the points back exactly; redo the edit.
    const COutline edited = *doc->m_Outlines[0];
    view->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Points(), std::vector<CPoint>(std::begin(kPoints), std::end(kPoints)));
    view->OnCommand(ID_EDIT_REDO);
    EXPECT_EQ(doc->m_Outlines[0]->m_NeedlePoints, edited.m_NeedlePoints);
}

TEST_F(SewingDataList, AbsoluteEditMovesOnlyThatPoint)
{
    RunList([](CDispSewingDataDlg& dialog) {
        QTest::mouseClick(Control<QRadioButton>(dialog, CDispSewingDataDlg::IDC_ABSOLUTE), Qt::LeftButton);
        EXPECT_EQ(dialog.m_nCoordMode, 0);
        EXPECT_TRUE(Control<QLineEdit>(dialog, CDispSewingDataDlg::IDC_REF_X)->text().isEmpty());
        // Point 2: view x = (-4999 + 32768) / 2 = 13884, X = -2500 * 0.025.
        EXPECT_EQ(dialog.m_List->GetItemText(2, 1), Localised("-62.50"));
        // Y -1.50 mm: view y = 16384 + 60, model 2 * 16444 - 32768 = 120.
        TypeCell(dialog, 2, 2, "-1.50");
        Click(dialog, IDOK);
    });
    const std::vector<CPoint> expected = {kPoints[0], kPoints[1], {kPoints[2].x, 120}, kPoints[3]};
    EXPECT_EQ(Points(), expected);
}

TEST_F(SewingDataList, CancelAndOkWithoutEditsLeaveTheDesignAsItWas)
{
    for (const double scale : {0.025, 0.005}) {
        SCOPED_TRACE(scale);
        Open(scale);
        const QByteArray before = Saved();
        const COutline outline = *doc->m_Outlines[0];
        for (const int button : {IDCANCEL, IDOK}) {
            RunList([button](CDispSewingDataDlg& dialog) {
                // A click marks rows in the view; the marks go again.
                QTest::mouseClick(dialog.m_List->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  dialog.m_List->visualItemRect(dialog.m_List->item(1, 1)).center());
                Click(dialog, IDCANCEL == button ? IDCANCEL : IDOK);
            });
            EXPECT_EQ(Saved(), before);
            EXPECT_EQ(doc->m_Outlines[0]->m_NeedlePoints, outline.m_NeedlePoints);
            EXPECT_FALSE(doc->m_Outlines[0]->m_StitchesEdited);
            EXPECT_FALSE(doc->IsModified());
            EXPECT_EQ(doc->HistorySize(), 1);
            EXPECT_FALSE(view->m_PreviewOnly);
        }
    }
}

TEST_F(SewingDataList, PositionsOutsideTheModelRangeAreRefused)
{
    RunList([](CDispSewingDataDlg& dialog) {
        QTest::mouseClick(Control<QRadioButton>(dialog, CDispSewingDataDlg::IDC_ABSOLUTE), Qt::LeftButton);
        // A number far past any int is refused.
        TypeCell(dialog, 3, 1, "123456789012345678901234567890");
        Click(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible());
        // 409.60 mm = 16384 view units: model 2 * 32768 - 32768 = 32768, one past the
        // range; 409.57 (16383 units) gives 32766.
        TypeCell(dialog, 3, 1, "409.60");
        Click(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible());
        const gxEditCell* editor = dialog.m_List->GetEditCell();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(std::pair(editor->m_nItem, editor->m_nSubItem), std::pair(3, 1));
        Click(dialog, CDispSewingDataDlg::IDC_PREVIEW);
        EXPECT_FALSE(dialog.m_pView->m_PreviewOnly);
        TypeCell(dialog, 3, 1, "409.57");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(Points()[3], CPoint(32766, kPoints[3].y));

    // Relative: a typed step that keeps its own point inside the range but carries a
    // later, untouched point out of it.
    const std::vector<CPoint> before = Points();
    RunList([](CDispSewingDataDlg& dialog) {
        // Row 2's step X shows -4001 view units ((27769 / 2 - 35771 / 2) * 0.025); typed
        // as -100.00 mm (-4000 units) point 2 goes to 3003 - 8000 = -4997, and point 3,
        // keeping its step of 32766 + 4999 model units, to 32768: one past the range.
        TypeCell(dialog, 2, 1, "-100.00");
        Click(dialog, IDOK);
        EXPECT_TRUE(dialog.isVisible());
        const gxEditCell* editor = dialog.m_List->GetEditCell();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(std::pair(editor->m_nItem, editor->m_nSubItem), std::pair(3, 1));
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(Points(), before);
}

TEST_F(SewingDataList, SixCodesShowFourColumnsAndAJoinedLast)
{
    CNeedlePoint& p = doc->m_Outlines.Edit(0).m_NeedlePoints[1];
    p.m_Speed = 0x24; // bits 2 and 5: the lowest shows
    p.m_CodeFlags = kCodeCutterOn | kCodeOption1 | kCodeTack | kCodeTrim | kCodeBaste;
    p.m_Deceleration = 0x09; // bit 3 before bit 0
    QString c[5];
    CDispSewingDataDlg::FormatCodeColumns(p, &c[0], &c[1], &c[2], &c[3], &c[4]);
    EXPECT_EQ(c[0], QStringLiteral("Speed 2"));
    EXPECT_EQ(c[1], QStringLiteral("Cutter On"));
    EXPECT_EQ(c[2], QStringLiteral("Option 1"));
    EXPECT_EQ(c[3], QStringLiteral("Tack"));
    EXPECT_EQ(c[4], QStringLiteral("Trim | Deceleration Level 3"));
    RunList([](CDispSewingDataDlg& dialog) {
        EXPECT_EQ(dialog.m_List->GetItemText(1, 7), QStringLiteral("Trim | Deceleration Level 3"));
        // Codes cannot be typed, only emptied: column 7 and the speed.
        TypeCell(dialog, 1, 4, "5");
        EXPECT_EQ(dialog.m_List->GetItemText(1, 4), QStringLiteral("Cutter On"));
        TypeCell(dialog, 1, 7, "");
        TypeCell(dialog, 1, 3, "");
        Click(dialog, IDOK);
    });
    const CNeedlePoint& after = doc->m_Outlines[0]->m_NeedlePoints[1];
    EXPECT_EQ(after.m_Speed, 0x20);
    EXPECT_EQ(after.m_CodeFlags, kCodeCutterOn | kCodeOption1 | kCodeTack | kCodeBaste);
    EXPECT_EQ(after.m_Deceleration, 0x01);
    EXPECT_EQ(Points(), std::vector<CPoint>(std::begin(kPoints), std::end(kPoints)));
    EXPECT_TRUE(doc->m_Outlines[0]->m_StitchesEdited);
}

// The view's pixels as a repaint draws them, in a fixed frame (the scroll bars may
// come and go with the dialog).
QImage ViewPixels(CQV518KView& view)
{
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    view.Invalidate();
    view.viewport()->render(&image);
    return image.copy(0, 0, 560, 360);
}

TEST_F(SewingDataList, PreviewShowsTheTypedPositionsInTheTemplateOnly)
{
    const COutline before = *view->m_DrawTemplate;
    view->resize(600, 400);
    view->OnCommand(int(CQV518KView::ID_VIEW_FITWINDOW));
    QApplication::processEvents();
    const QImage design = ViewPixels(*view);
    RunList([this, &design](CDispSewingDataDlg& dialog) {
        EXPECT_FALSE(dialog.Button(CDispSewingDataDlg::IDC_PREVIEW)->isEnabled());
        TypeCell(dialog, 0, 2, "1.00"); // relative row 0: 40 units up from point 0
        ASSERT_TRUE(dialog.Button(CDispSewingDataDlg::IDC_PREVIEW)->isEnabled());
        Click(dialog, CDispSewingDataDlg::IDC_PREVIEW);
        EXPECT_TRUE(view->m_PreviewOnly);
        ASSERT_EQ(view->m_DrawTemplate->m_NeedlePoints.size(), 4u);
        EXPECT_EQ(view->m_DrawTemplate->m_NeedlePoints[0].y, kPoints[0].y - 80);
        EXPECT_EQ(view->m_DrawTemplate->m_NeedlePoints[3].y, kPoints[3].y - 80);
        EXPECT_EQ(Points(), std::vector<CPoint>(std::begin(kPoints), std::end(kPoints)));
        // The view draws the moved stitches over the design.
        EXPECT_NE(ViewPixels(*view), design);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(ViewPixels(*view), design);
    EXPECT_EQ(Points(), std::vector<CPoint>(std::begin(kPoints), std::end(kPoints)));
    EXPECT_FALSE(view->m_PreviewOnly);
    EXPECT_EQ(view->m_DrawTemplate->m_NeedlePoints, before.m_NeedlePoints);
    EXPECT_EQ(view->m_DrawTemplate->m_Color, before.m_Color);
}

TEST_F(SewingDataList, AClickedRowIsMarkedInTheViewUntilTheListCloses)
{
    view->resize(600, 400);
    view->OnCommand(int(CQV518KView::ID_VIEW_FITWINDOW));
    QApplication::processEvents();
    RunList([this](CDispSewingDataDlg& dialog) {
        // Every point shows its mark while the list is open; the clicked row's is the
        // selected one.
        const QImage unmarked = ViewPixels(*view);
        QTest::mouseClick(dialog.m_List->viewport(), Qt::LeftButton, Qt::NoModifier,
                          dialog.m_List->visualItemRect(dialog.m_List->item(1, 0)).center());
        EXPECT_EQ(doc->m_Outlines[0]->m_NeedlePoints[1].m_Selected, 1);
        EXPECT_NE(ViewPixels(*view), unmarked);
        QTest::mouseClick(dialog.m_List->viewport(), Qt::LeftButton, Qt::NoModifier,
                          dialog.m_List->visualItemRect(dialog.m_List->item(3, 0)).center());
        EXPECT_EQ(doc->m_Outlines[0]->m_NeedlePoints[1].m_Selected, 0);
        EXPECT_EQ(doc->m_Outlines[0]->m_NeedlePoints[3].m_Selected, 1);
        Click(dialog, IDCANCEL);
    });
    for (const CNeedlePoint& p : doc->m_Outlines[0]->m_NeedlePoints)
        EXPECT_EQ(p.m_Selected, 0);
}

// A large outline: 20,000 rows open, and OK without edits leaves every point as it was,
// in time linear in the rows (well inside the test's limit under the sanitizers).
TEST_F(SewingDataList, TwentyThousandRowsOpenAndOkChangesNothing)
{
    COutline& outline = doc->m_Outlines.Edit(0);
    outline.m_NeedlePoints.clear();
    for (int i = 0; i < 20000; ++i) {
        CNeedlePoint p;
        p.x = (i % 200) * 37 - 3701;
        p.y = (i / 200) * 41 - 2001;
        p.m_CodeFlags = i % 10 == 0 ? kCodeTrim : 0;
        outline.m_NeedlePoints.push_back(p);
    }
    outline.UpdateGeometry();
    const COutline before = outline;
    RunList([](CDispSewingDataDlg& dialog) {
        EXPECT_EQ(dialog.m_List->rowCount(), 20000);
        EXPECT_EQ(dialog.m_List->GetItemText(19999, 0), QStringLiteral("20000"));
        EXPECT_EQ(dialog.m_List->GetItemText(19990, 3), QStringLiteral("Trim"));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(doc->m_Outlines[0]->m_NeedlePoints, before.m_NeedlePoints);
    EXPECT_FALSE(doc->m_Outlines[0]->m_StitchesEdited);
    EXPECT_EQ(doc->HistorySize(), 1);
}

} // namespace sewing_data_list_test
