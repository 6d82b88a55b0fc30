/*
 * Drives the code setting window with simulated mouse and key input, then compares three things:
 * the tree of offered codes and the list of carried ones, the fields of the needle point in the
 * document, and the undo history. The fixture joins a document, a view and the window by hand,
 * while the frame tests let the main frame create the window and pass it changes of the view. A
 * test that changes a point or the selection directly must refresh the window before looking at
 * it. Tests that go on to check undo also take a snapshot first, so that the step back lands on
 * the prepared state.
 */
#include "controls/ToolTipEdit.h"
#include "document/QV518KDoc.h"
#include "frame/CodeSettingWnd.h"
#include "frame/CodeVocabulary.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "model/MachineTable.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace code_setting_test {

// Expected texts are written with a dot and take on the separator the number fields use, so "0.0"
// becomes "0,0" where that is a comma.
QString Localised(const char* text)
{
    QString out = QString::fromLatin1(text);
    out.replace(QChar(u'.'), QChar(CNumericEdit::s_locale.m_chDecimalPoint));
    return out;
}

// A selected machine of the type and model given for the document; the catalogue is put
// back afterwards.
struct MachineScope
{
    // Copied by the member initialiser, which runs before the constructor body replaces the table.
    // Filling it inside the body after the assign would save the wrong contents.
    CMachineArray saved = g_MachineTable;
    MachineScope(CQV518KDoc& doc, int typeCode, const char* model)
    {
        // A default machine takes index 0 so that the one built below lands at index 1, the index
        // passed to SelectMachine.
        g_MachineTable.assign(1, CMachine());
        CMachine m;
        m.m_ModelName = QString::fromLatin1(model);
        m.m_Head.typeCode = typeCode;
        m.m_Head.scaleX = m.m_Head.scaleY = 0.1f;
        m.m_Head.areaLeft = -500;
        m.m_Head.areaTop = -250;
        m.m_Head.areaRight = 500;
        m.m_Head.areaBottom = 250;
        g_MachineTable.push_back(m);
        // Comes after the push_back, since index 1 does not exist before it.
        doc.m_MachineSelecter.SelectMachine(1, doc.m_Scale);
    }
    // Puts back only the table, not the document's choice of machine, so work that needs the
    // machine has to finish while the scope is alive.
    ~MachineScope() { g_MachineTable = saved; }
};

// A stitch line of six needle points, point 2 selected, and the window over its view.
struct CodeSettingFixture : ::testing::Test
{
    // Declaration order matters here: members are destroyed in reverse, so the document outlives
    // the view that was constructed on it.
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KDoc doc;
    std::unique_ptr<CQV518KView> view;
    std::unique_ptr<CCodeSettingDlg> dlg;

    void SetUp() override
    {
        doc.OnNewDocument();
        doc.SetTitle(QStringLiteral("Codes"));
        COutline outline;
        outline.m_DataType = COutline::kDataStitchOnly;
        // The points run along y = 0 from x = -2000 to x = 0 in steps of 400, which puts point 2
        // at -1200. Only the first is a feed; the others are stitches.
        for (int i = 0; i < 6; ++i) {
            CNeedlePoint np;
            np.x = -2000 + 400 * i;
            np.y = 0;
            np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
            outline.m_NeedlePoints.push_back(np);
        }
        outline.UpdateGeometry();
        doc.AddOutline(outline, false);
        // This is the first snapshot, so a test starts with a history of one. The modified flag is
        // cleared after it so that a later IsModified can only come from what the test does.
        doc.PushUndoStock();
        doc.SetModifiedFlag(false);
        view = std::make_unique<CQV518KView>(doc);
        view->resize(400, 300);
        view->OnInitialUpdate();
        SelectPoints({2});
        dlg = std::make_unique<CCodeSettingDlg>();
        dlg->SetView(view.get());
        dlg->Create();
        dlg->activateWindow();
        // Several tests depend on real focus changes, which need an active window. A fatal failure
        // here makes the framework skip the test body, while TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        dlg->UpdateCodeLists();
    }
    void TearDown() override
    {
        // The window was given a raw pointer to the view, so it has to go first.
        dlg.reset();
        view.reset();
    }

    void SelectPoints(const std::vector<UINT>& indices)
    {
        // Replaces the whole selection with one entry and tells the window nothing; a refresh must
        // follow before the lists show it.
        CSelectObject entry(CSelectObject::kNeedlePoints, 0);
        entry.m_pIndices = CUIntArray(indices.begin(), indices.end());
        view->m_Selecter.m_aSelection = {entry};
    }
    const CNeedlePoint& Point(size_t i = 2) const { return doc.m_Outlines[0]->m_NeedlePoints[i]; }
    // The point changed by the test itself, outside any edit.
    CNeedlePoint& EditPoint(size_t i = 2) { return doc.m_Outlines.Edit(0).m_NeedlePoints[i]; }
    void Refresh() { dlg->UpdateCodeLists(); }
    // Codes set on the point by the test become the document's state: a snapshot of
    // it, then the window refreshed.
    void Store()
    {
        // Without this snapshot, stepping back from the next edit would land on the bare points
        // from SetUp instead of the codes the test has just set.
        doc.PushUndoStock();
        Refresh();
    }

    // Null while the tree is empty, as it is when the window is idle. The helpers below accept
    // that null.
    QTreeWidgetItem* Root() const { return dlg->m_treeCodes->topLevelItem(0); }
    QStringList TreeTexts(const QTreeWidgetItem* parent) const
    {
        // Collects direct children only, so for the root this gives groups and single codes but
        // not the members inside groups. A null parent gives an empty list.
        QStringList texts;
        for (int i = 0; parent != nullptr && i < parent->childCount(); ++i)
            texts << parent->child(i)->text(0);
        return texts;
    }
    QTreeWidgetItem* TreeItem(const QString& text, const QString& member = QString()) const
    {
        // Looks for the group or single code among the root's children, then for the member inside
        // it if one is named. A null result is how the tests see that a code is not on offer, for
        // example because the point already carries it.
        QTreeWidgetItem* root = Root();
        for (int i = 0; root != nullptr && i < root->childCount(); ++i) {
            QTreeWidgetItem* item = root->child(i);
            if (item->text(0) != text)
                continue;
            if (member.isEmpty())
                return item;
            for (int j = 0; j < item->childCount(); ++j) {
                if (item->child(j)->text(0) == member)
                    return item->child(j);
            }
        }
        return nullptr;
    }
    QStringList ListTexts() const
    {
        QStringList texts;
        for (int i = 0; i < dlg->m_listCodes->count(); ++i)
            texts << dlg->m_listCodes->item(i)->text();
        return texts;
    }
    // The window's controls have their numeric id in decimal as object name, which is what makes
    // this lookup work. An id without a button gives null.
    QPushButton* Button(int id) const { return dlg->findChild<QPushButton*>(QString::number(id)); }
    // Chooses a tree item and presses ">>".
    void Add(const QString& text, const QString& member = QString())
    {
        QTreeWidgetItem* item = TreeItem(text, member);
        // A fatal assertion in a helper leaves only the helper, so the calling test carries on and
        // its later expectations fail as well.
        ASSERT_NE(item, nullptr) << text.toStdString() << " " << member.toStdString();
        dlg->m_treeCodes->setCurrentItem(item);
        QTest::mouseClick(Button(CCodeSettingDlg::IDC_ADD), Qt::LeftButton);
    }
    // Clicks a list row.
    void ClickRow(int row)
    {
        QListWidget* list = dlg->m_listCodes;
        // The item's rectangle is in viewport coordinates, so the click has to go to the viewport
        // and not to the list widget itself.
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        ASSERT_EQ(list->currentRow(), row);
    }
    void Remove(int row)
    {
        // The remove button is pressed only after the click has made the row current, as that is
        // the row meant to go.
        ClickRow(row);
        QTest::mouseClick(Button(CCodeSettingDlg::IDC_REMOVE), Qt::LeftButton);
    }
    void Type(QLineEdit* edit, const char* text)
    {
        // Sends real key events after taking the focus, so the field reacts to each keystroke and
        // can later lose the focus as it would for a user. Selecting all and deleting first makes
        // the text replace the old value.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    size_t Snapshots() const { return static_cast<size_t>(doc.HistorySize()); }
    // Undo and redo of the last step give the states before and after it exactly.
    void ExpectUndoRedo(const CNeedlePointArray& before, bool editedBefore)
    {
        // The result of the edit is copied before stepping back, because restoring replaces the
        // document's points. After an edit that made the second snapshot, the index goes from 2 to
        // 1 for the state before it and back to 2 for the state after it. The document therefore
        // ends where it began, but the window is not refreshed here.
        const CNeedlePointArray after = doc.m_Outlines[0]->m_NeedlePoints;
        const bool editedAfter = doc.m_Outlines[0]->m_StitchesEdited;
        --doc.m_UndoIndex;
        doc.RestoreUndoStock(doc.m_UndoIndex);
        EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints, before);
        EXPECT_EQ(doc.m_Outlines[0]->m_StitchesEdited, editedBefore);
        ++doc.m_UndoIndex;
        doc.RestoreUndoStock(doc.m_UndoIndex);
        EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints, after);
        EXPECT_EQ(doc.m_Outlines[0]->m_StitchesEdited, editedAfter);
    }
};

// Without exactly one selected needle point the window offers nothing.
TEST_F(CodeSettingFixture, IdleUnlessOneNeedlePointIsSelected)
{
    // SetUp selects point 2 alone, so the window starts out active. This is the contrast to the
    // idle cases below.
    EXPECT_TRUE(dlg->m_treeCodes->isEnabled());
    EXPECT_EQ(TreeTexts(Root()).size(), 22) << "every group and single code without a machine";
    // Refreshes by itself, so a case only has to change the selection before calling it.
    const auto expectIdle = [&](const char* what) {
        Refresh();
        EXPECT_EQ(dlg->m_treeCodes->topLevelItemCount(), 0) << what;
        EXPECT_EQ(dlg->m_listCodes->count(), 0) << what;
        EXPECT_FALSE(dlg->m_treeCodes->isEnabled()) << what;
        EXPECT_FALSE(dlg->m_listCodes->isEnabled()) << what;
        for (int id : {CCodeSettingDlg::IDC_ADD, CCodeSettingDlg::IDC_REMOVE})
            EXPECT_FALSE(Button(id)->isEnabled()) << what;
        for (int id : {CCodeSettingDlg::IDC_SHOW_ALL, CCodeSettingDlg::IDC_SHOW_MACHINE})
            EXPECT_FALSE(dlg->findChild<QRadioButton*>(QString::number(id))->isEnabled()) << what;
        // The fields are cast to their common base because a braced list in a range loop needs a
        // single element type.
        for (QLineEdit* e :
             {static_cast<QLineEdit*>(dlg->m_editHeight), static_cast<QLineEdit*>(dlg->m_editOptionNo),
              static_cast<QLineEdit*>(dlg->m_editSpeed), static_cast<QLineEdit*>(dlg->m_editTension)}) {
            EXPECT_FALSE(e->isEnabled()) << what;
            EXPECT_TRUE(e->text().isEmpty()) << what;
        }
        // Closing must stay possible while everything else is disabled.
        EXPECT_TRUE(Button(IDCANCEL)->isEnabled()) << what;
    };
    SelectPoints({2, 3});
    expectIdle("two needle points");
    CSelectObject punch(CSelectObject::kPunchPoints, 0);
    punch.m_pIndices = CUIntArray{0};
    view->m_Selecter.m_aSelection = {punch};
    expectIdle("a punch point");
    view->m_Selecter.m_aSelection = {CSelectObject(CSelectObject::kOutline, 0)};
    expectIdle("a whole outline");
    view->m_Selecter.m_aSelection.clear();
    expectIdle("nothing");
    // Going back to a single needle point shows that the idle state is left again on the next
    // refresh.
    SelectPoints({2});
    Refresh();
    EXPECT_TRUE(dlg->m_treeCodes->isEnabled());
}

TEST_F(CodeSettingFixture, ListsOneRowPerGroupInTheFixedOrder)
{
    // Bit n stands for Speed n, so this value of 36 carries speeds 2 and 5. The group still gets
    // one row, for the lowest level, and leaves the tree, which takes the 22 entries down to 21.
    EditPoint().m_Speed = (1 << 2) | (1 << 5);
    Refresh();
    EXPECT_EQ(ListTexts(), QStringList{"Change Speed->Speed 2"});
    EXPECT_EQ(TreeItem("Change Speed"), nullptr);
    EXPECT_EQ(TreeTexts(Root()).size(), 21);

    // Whatever order the codes came in, the list keeps the table's.
    EditPoint().m_CodeFlags = kCodeTrim | kCodeCutterOn | kCodeBaste;
    EditPoint().m_PresserFoot = 1; // "Not change" is never shown
    EditPoint().m_PresserHeightSet = 1;
    // Triggers are counted from zero here but from one in the texts, so index 3 is Trigger4.
    EditPoint().m_Triggers[3].on = 1;
    Refresh();
    EXPECT_EQ(ListTexts(), (QStringList{"Cutter On", "Change Speed->Speed 2", "Trigger4->Trigger4 On", "Trim",
                                        "Presser Foot Height(UTP)"}));
    // The order is not numeric: 200 for Cutter On stands before 103 for Speed 2. Sorting rows by
    // code number would break it.
    EXPECT_EQ(dlg->m_arrRowCodes, (std::vector<int>{200, 103, 1641, 1700, 1900}));
    // A carried Baste appears on neither side: it has no row in the list and is not offered in the
    // tree.
    EXPECT_EQ(TreeItem("Baste"), nullptr);
    EXPECT_NE(TreeItem("Presser Foot Height"), nullptr) << "offered while no level 1 to 7 is carried";
}

TEST_F(CodeSettingFixture, TypeOneMachineOffersItsCodesUntilShowAll)
{
    MachineScope machine(doc, 1, "ZZ1");
    Refresh();
    auto* showMachine = dlg->findChild<QRadioButton*>(QString::number(CCodeSettingDlg::IDC_SHOW_MACHINE));
    auto* showAll = dlg->findChild<QRadioButton*>(QString::number(CCodeSettingDlg::IDC_SHOW_ALL));
    EXPECT_TRUE(showMachine->isEnabled());
    EXPECT_TRUE(showMachine->isChecked());
    // Only one member of Split is offered for this machine, so it is folded into a single
    // "Split->..." entry instead of a group with one child. Deceleration has eight members and
    // stays a group.
    EXPECT_EQ(TreeTexts(Root()), (QStringList{"Deceleration", "Split->Stop Needle Upper Position", "Trim"}));
    EXPECT_EQ(TreeTexts(TreeItem("Deceleration")), (QStringList{"Level 1", "Level 2", "Level 3", "Level 4",
                                                                "Level 5", "Level 6", "Level 7", "OFF"}));
    // The folded entry holds the member's own code, so choosing it adds that member directly.
    EXPECT_EQ(TreeItem("Split->Stop Needle Upper Position")->data(0, CCodeSettingDlg::kCodeRole).toInt(),
              1102);
    EXPECT_TRUE(Root()->isExpanded());
    EXPECT_FALSE(TreeItem("Deceleration")->isExpanded());

    QTest::mouseClick(showAll, Qt::LeftButton);
    EXPECT_EQ(dlg->m_nShowCodes, 0);
    EXPECT_EQ(TreeTexts(Root()).size(), 22);
    // With all codes shown, Split has two members again and becomes a normal group.
    EXPECT_EQ(TreeTexts(TreeItem("Split")),
              (QStringList{"Stop Needle Lower Position", "Stop Needle Upper Position"}));
    Refresh();
    EXPECT_EQ(TreeTexts(Root()).size(), 3) << "a refresh shows the machine's codes again";
}

TEST_F(CodeSettingFixture, EnterDoesNothing)
{
    QTreeWidgetItem* trim = TreeItem("Trim");
    // Trim is made current so that an Enter wrongly taken as ">>" would show up as a set flag, a
    // second snapshot and a modified document.
    dlg->m_treeCodes->setCurrentItem(trim);
    dlg->activateWindow();
    QTest::keyClick(dlg->m_treeCodes, Qt::Key_Return);
    QTest::keyClick(dlg.get(), Qt::Key_Enter);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(Point().m_CodeFlags, 0u);
    EXPECT_EQ(Snapshots(), 1u);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CodeSettingFixture, AddingAGroupMemberTakesTheGroupAndRemovingBringsItBack)
{
    const CNeedlePointArray before = doc.m_Outlines[0]->m_NeedlePoints;
    Add("Deceleration", "Level 3");
    EXPECT_EQ(ListTexts(), QStringList{"Deceleration->Level 3"});
    EXPECT_EQ(TreeItem("Deceleration"), nullptr);
    // Like the speeds, the levels are bits: Level 3 is 1 << 3, or 8.
    EXPECT_EQ(Point().m_Deceleration, 1 << 3);
    EXPECT_TRUE(doc.m_Outlines[0]->m_StitchesEdited);
    EXPECT_TRUE(doc.IsModified());
    // One snapshot from SetUp and one for the add.
    EXPECT_EQ(Snapshots(), 2u);
    EXPECT_EQ(dlg->m_treeCodes->currentItem(), nullptr);
    ExpectUndoRedo(before, false);

    // ExpectUndoRedo has just redone the add, so this copy is the state with Level 3 on the point.
    const CNeedlePointArray added = doc.m_Outlines[0]->m_NeedlePoints;
    // The undo and redo went past the window, so its lists are rebuilt before a row is clicked.
    Refresh();
    Remove(0);
    EXPECT_TRUE(ListTexts().isEmpty());
    EXPECT_EQ(TreeTexts(TreeItem("Deceleration")), (QStringList{"Level 1", "Level 2", "Level 3", "Level 4",
                                                                "Level 5", "Level 6", "Level 7", "OFF"}));
    // Compares the whole point, so a removal that left any field changed would fail here.
    EXPECT_EQ(Point(), before[2]);
    EXPECT_TRUE(doc.m_Outlines[0]->m_StitchesEdited) << "removing the last code leaves the flag";
    EXPECT_EQ(Snapshots(), 3u);
    ExpectUndoRedo(added, true);
}

TEST_F(CodeSettingFixture, TriggerRowsKeepTheirOrder)
{
    // No trigger listed: after the other rows.
    EditPoint().m_CodeFlags = kCodeTrim;
    Store();
    // The item is chosen before typing, because choosing it fills the option field with its
    // default and would overwrite the 5.
    dlg->m_treeCodes->setCurrentItem(TreeItem("Trigger3", "Trigger3 On"));
    Type(dlg->m_editOptionNo, "5");
    QTest::mouseClick(Button(CCodeSettingDlg::IDC_ADD), Qt::LeftButton);
    EXPECT_EQ(ListTexts(), (QStringList{"Trim", "Trigger3->Trigger3 On"}));
    EXPECT_EQ(Point().m_Triggers[2], (CTriggerGroup{1, 0, 5}));

    // Between Trigger1 Off and Trigger4 On.
    EditPoint().ClearCodes();
    // The three values are on, off and option number, so this is Trigger1 Off with option 3 and
    // the next line is Trigger4 On with option 4.
    EditPoint().m_Triggers[0] = {0, 1, 3};
    EditPoint().m_Triggers[3] = {1, 0, 4};
    Store();
    EXPECT_EQ(ListTexts(), (QStringList{"Trigger1->Trigger1 Off", "Trigger4->Trigger4 On"}));
    const CNeedlePointArray before = doc.m_Outlines[0]->m_NeedlePoints;
    dlg->m_treeCodes->setCurrentItem(TreeItem("Trigger3", "Trigger3 On"));
    // The default 1 is back: neither the 5 typed earlier nor the options of the other triggers
    // carry over.
    EXPECT_EQ(dlg->m_editOptionNo->text(), "1");
    QTest::mouseClick(Button(CCodeSettingDlg::IDC_ADD), Qt::LeftButton);
    EXPECT_EQ(ListTexts(),
              (QStringList{"Trigger1->Trigger1 Off", "Trigger3->Trigger3 On", "Trigger4->Trigger4 On"}));
    // The codes are built as 1600 plus ten times the trigger number, plus 1 for on or 2 for off:
    // 1612 is Trigger1 Off and 1631 is Trigger3 On.
    EXPECT_EQ(dlg->m_arrRowCodes, (std::vector<int>{1612, 1631, 1641}));
    EXPECT_EQ(Point().m_Triggers[2], (CTriggerGroup{1, 0, 1}));
    EXPECT_EQ(Point().m_Triggers[0], (CTriggerGroup{0, 1, 3}));
    // The edited flag is already true in the earlier state, since the first add in this test set
    // it before Store took the snapshot.
    ExpectUndoRedo(before, true);
}

TEST_F(CodeSettingFixture, OutOfRangeValuesAreRefusedWhenAdding)
{
    const size_t snapshots = Snapshots();
    const CNeedlePoint bare = Point();
    dlg->m_treeCodes->setCurrentItem(TreeItem("Trigger2", "Trigger2 On"));
    for (const char* option : {"0", "25"}) {
        Type(dlg->m_editOptionNo, option);
        // Calling click() presses the button without moving the focus, which a simulated mouse
        // click could do.
        Button(CCodeSettingDlg::IDC_ADD)->click();
        EXPECT_TRUE(ListTexts().isEmpty()) << option;
        // The refused text is left in the field and selected, so the next typing replaces it.
        EXPECT_EQ(dlg->m_editOptionNo->selectedText(), option);
    }
    dlg->m_treeCodes->setCurrentItem(TreeItem("Thread Tension (Absolute)"));
    EXPECT_EQ(dlg->m_editTension->text(), "160");
    // One above the limit of 500 that applies without a machine.
    Type(dlg->m_editTension, "501");
    Button(CCodeSettingDlg::IDC_ADD)->click();
    EXPECT_TRUE(ListTexts().isEmpty());
    EXPECT_EQ(dlg->m_editTension->selectedText(), "501");
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_EQ(Point(), bare) << "nothing stored";

    dlg->m_treeCodes->setCurrentItem(TreeItem("Presser Foot Height(UTP)"));
    Type(dlg->m_editHeight, "-10.0");
    Button(CCodeSettingDlg::IDC_ADD)->click();
    EXPECT_EQ(Point().m_PresserHeightSet, 1);
    // The height is stored in tenths of a millimetre, so -10.0 becomes -100. Negative heights are
    // accepted.
    EXPECT_EQ(Point().m_PresserHeight, -100);
}

TEST_F(CodeSettingFixture, ASecondCutterOnIsRefused)
{
    // The flag sits on point 4, which is not selected, so the refusal must come from looking
    // beyond the selected point.
    EditPoint(4).m_CodeFlags = kCodeCutterOn;
    Store();
    const CNeedlePointArray before = doc.m_Outlines[0]->m_NeedlePoints;
    Add("Cutter On");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Can not add cutter_on code.");
    // The same text SetUp gave the document as its title.
    EXPECT_EQ(boxes.Boxes()[0].caption, "Codes");
    EXPECT_TRUE(boxes.Boxes()[0].owned) << "owned by the view";
    EXPECT_EQ(boxes.Boxes()[0].type, UINT(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_NE(TreeItem("Cutter On"), nullptr);
    EXPECT_TRUE(ListTexts().isEmpty());
    EXPECT_EQ(doc.m_Outlines[0]->m_NeedlePoints, before);
    // The snapshots from SetUp and Store; the refused add makes none.
    EXPECT_EQ(Snapshots(), 2u);
}

// A typed value is stored at once, limited to its range, and taken into one snapshot
// with the modified mark when the field loses the focus.
TEST_F(CodeSettingFixture, TypedValueIsStoredAndCommittedOnFocusLoss)
{
    EditPoint().m_AbsTensionSet = 1;
    EditPoint().m_AbsTension = 160;
    Store();
    ClickRow(0);
    EXPECT_TRUE(dlg->m_editTension->isEnabled());
    EXPECT_EQ(dlg->m_editTension->text(), "160");
    const CNeedlePointArray before = doc.m_Outlines[0]->m_NeedlePoints;
    Type(dlg->m_editTension, "600");
    // Storing follows the keystrokes, 6, then 60, then 600, and the last is limited to 500 on the
    // point while the field is left alone so that typing is not disturbed.
    EXPECT_EQ(Point().m_AbsTension, 500);
    EXPECT_EQ(dlg->m_editTension->text(), "600") << "the field keeps what was typed";
    EXPECT_EQ(Snapshots(), 2u);
    EXPECT_FALSE(doc.IsModified());
    // Moving the focus away is what commits the typed value.
    dlg->m_listCodes->setFocus();
    EXPECT_EQ(Snapshots(), 3u);
    EXPECT_TRUE(doc.IsModified());
    ExpectUndoRedo(before, false);
    // Focus going back and forth without typing takes no further snapshot.
    dlg->m_editTension->setFocus();
    dlg->m_listCodes->setFocus();
    EXPECT_EQ(Snapshots(), 3u);
    // A value still in its field when the window goes is committed too.
    Type(dlg->m_editTension, "400");
    EXPECT_EQ(Point().m_AbsTension, 400);
    EXPECT_EQ(Snapshots(), 3u);
    // The field still has the focus here, so closing the window has to commit the 400 itself,
    // which makes the fourth snapshot.
    dlg->reject();
    EXPECT_EQ(Snapshots(), 4u);
    // After the commit the undo position stands at the newest snapshot.
    EXPECT_EQ(doc.HistorySize(), doc.m_UndoIndex);
}

// The codes the list never shows stay on the point through adding and removing.
TEST_F(CodeSettingFixture, HiddenCodesSurviveAddingAndRemoving)
{
    EditPoint().m_CodeFlags = kCodeBaste;
    EditPoint().m_PresserFoot = 1;
    EditPoint().m_Speed = (1 << 2) | (1 << 5);
    Refresh();
    Add("Trim");
    EXPECT_EQ(Point().m_CodeFlags, kCodeBaste | kCodeTrim);
    EXPECT_EQ(Point().m_PresserFoot, 1);
    EXPECT_EQ(Point().m_Speed, (1 << 2) | (1 << 5));
    // Trim was added last, but the speed row comes first in the table's order, so row 0 is the
    // speed.
    Remove(0); // Change Speed->Speed 2
    // Only the bit of the shown level is cleared: 36 becomes 32.
    EXPECT_EQ(Point().m_Speed, 1 << 5) << "the second level stays";
    EXPECT_EQ(Point().m_CodeFlags, kCodeBaste | kCodeTrim);
    EXPECT_EQ(Point().m_PresserFoot, 1);
}

TEST_F(CodeSettingFixture, ValueFieldsFollowTheCurrentItem)
{
    // A fresh tree item offers its default; every other field is emptied and disabled.
    dlg->m_treeCodes->setCurrentItem(TreeItem("Sewing Speed"));
    EXPECT_EQ(dlg->m_editSpeed->text(), "28");
    EXPECT_TRUE(dlg->m_editSpeed->isEnabled());
    EXPECT_FALSE(dlg->m_editTension->isEnabled());
    dlg->m_treeCodes->setCurrentItem(TreeItem("Presser Foot Height(UTP)"));
    EXPECT_EQ(dlg->m_editHeight->text(), Localised("0.0"));
    EXPECT_TRUE(dlg->m_editSpeed->text().isEmpty());
    EXPECT_FALSE(dlg->m_editSpeed->isEnabled());
    dlg->m_treeCodes->setCurrentItem(TreeItem("Trim"));
    for (QLineEdit* e :
         {static_cast<QLineEdit*>(dlg->m_editHeight), static_cast<QLineEdit*>(dlg->m_editOptionNo),
          static_cast<QLineEdit*>(dlg->m_editSpeed), static_cast<QLineEdit*>(dlg->m_editTension)})
        EXPECT_FALSE(e->isEnabled());

    // A speed of 1 is refused without moving the focus; 29 takes the focus.
    dlg->m_treeCodes->setCurrentItem(TreeItem("Sewing Speed"));
    Type(dlg->m_editSpeed, "1");
    // The focus is put on the tree first; otherwise the field would still have it from the typing
    // and the check below would prove nothing. The same holds for the 29.
    dlg->m_treeCodes->setFocus();
    Button(CCodeSettingDlg::IDC_ADD)->click();
    EXPECT_TRUE(ListTexts().isEmpty());
    EXPECT_TRUE(dlg->m_treeCodes->hasFocus());
    Type(dlg->m_editSpeed, "29");
    dlg->m_treeCodes->setFocus();
    Button(CCodeSettingDlg::IDC_ADD)->click();
    EXPECT_TRUE(ListTexts().isEmpty());
    EXPECT_TRUE(dlg->m_editSpeed->hasFocus());
    Type(dlg->m_editSpeed, "12");
    Button(CCodeSettingDlg::IDC_ADD)->click();
    EXPECT_EQ(ListTexts(), QStringList{"Sewing Speed"});
    EXPECT_EQ(Point().m_SewingSpeedSet, 1);
    EXPECT_EQ(Point().m_SewingSpeed, 12);

    // The list row shows the point's value; the height in millimetres.
    dlg->m_treeCodes->setCurrentItem(TreeItem("Presser Foot Height(UTP)"));
    Type(dlg->m_editHeight, "10.09");
    Button(CCodeSettingDlg::IDC_ADD)->click();
    // Digits beyond a tenth are dropped, not rounded: 10.09 gives 100, where rounding would give
    // 101.
    EXPECT_EQ(Point().m_PresserHeight, 100);
    // Row 1 is the height, as the sewing speed added before it is row 0.
    ClickRow(1);
    EXPECT_EQ(dlg->m_editHeight->text(), Localised("10.0"));
    EXPECT_FALSE(dlg->m_editSpeed->isEnabled());
    ClickRow(0);
    EXPECT_EQ(dlg->m_editSpeed->text(), "12");
    EXPECT_FALSE(dlg->m_editHeight->isEnabled());
}

TEST_F(CodeSettingFixture, MachineLimitsTheValues)
{
    MachineScope machine(doc, 41, "MN985W");
    Refresh();
    EXPECT_EQ(TreeTexts(Root()).size(), 7) << TreeTexts(Root()).join(", ").toStdString();
    dlg->m_treeCodes->setCurrentItem(TreeItem("Thread Tension (Absolute)"));
    // This machine brings its own default and limit: 75 instead of 160, and at most 300 instead of
    // 500. The tooltip checked at the end states the same range.
    EXPECT_EQ(dlg->m_editTension->text(), "75");
    Type(dlg->m_editTension, "301");
    Button(CCodeSettingDlg::IDC_ADD)->click();
    EXPECT_TRUE(ListTexts().isEmpty());
    Type(dlg->m_editTension, "300");
    Button(CCodeSettingDlg::IDC_ADD)->click();
    EXPECT_EQ(ListTexts(), QStringList{"Thread Tension (Absolute)"});
    EXPECT_EQ(Point().m_AbsTension, 300);
    EXPECT_EQ(dlg->m_editTension->ToolTip().GetText(CToolTipEdit::kToolId), "(0 - 300)");
}

TEST_F(CodeSettingFixture, ImagesOfTheRows)
{
    EditPoint().m_CodeFlags = kCodeThreadReleaseOff;
    Store();
    ASSERT_EQ(ListTexts(), QStringList{"Thread Release->OFF"});
    // Images of different pixel formats do not compare equal, so the comparisons below convert the
    // icon's pixels to the format of the loaded file.
    const auto pixels = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QImage off(QStringLiteral(":/icons/16/20111.png"));
    const QImage on(QStringLiteral(":/icons/16/20110.png"));
    // An image that failed to load has size 0 by 0, so this stops the test before it compares
    // against nothing.
    ASSERT_EQ(off.size(), QSize(16, 16));
    EXPECT_EQ(pixels(dlg->m_listCodes->item(0)->icon()).convertToFormat(off.format()), off);
    Remove(0);
    QTreeWidgetItem* group = TreeItem("Thread Release");
    ASSERT_NE(group, nullptr);
    // The group itself has the picture of its ON member.
    EXPECT_EQ(pixels(group->icon(0)).convertToFormat(on.format()), on);
    EXPECT_EQ(pixels(TreeItem("Thread Release", "ON")->icon(0)).convertToFormat(on.format()), on);
    EXPECT_EQ(pixels(TreeItem("Thread Release", "OFF")->icon(0)).convertToFormat(off.format()), off);
    // Checks that the ids in the table are backed by a 16 by 16 picture and can also be loaded as
    // icons.
    for (const UINT id : codes::kImageIcons) {
        const QImage image(QStringLiteral(":/icons/16/%1.png").arg(id));
        EXPECT_EQ(image.size(), QSize(16, 16)) << id;
        EXPECT_FALSE(CIcon::Load(id).IsNull()) << id;
    }
}

// The view's changes reach the window through the frame: a selected needle point is
// shown, and a machine chosen for the design lists the machine's codes.
TEST(CodeSettingFrame, FollowsTheActiveViewsSelection)
{
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    auto doc = std::make_unique<CQV518KDoc>();
    doc->OnNewDocument();
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    for (int i = 0; i < 3; ++i) {
        CNeedlePoint np;
        np.x = 400 * i;
        np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(np);
    }
    outline.m_NeedlePoints[1].m_CodeFlags = kCodeTrim;
    outline.UpdateGeometry();
    doc->AddOutline(outline, false);
    // The document's ownership moves into the frame, so from here on it is reached through the
    // view.
    CQV518KView* view = frame.AddDocumentWindow(std::move(doc));
    ASSERT_TRUE(frame.ToggleCodeSettingWindow(view));
    CCodeSettingDlg* dlg = frame.CodeSettingWindow();
    EXPECT_FALSE(dlg->m_listCodes->isEnabled());
    CSelectObject entry(CSelectObject::kNeedlePoints, 0);
    entry.m_pIndices = CUIntArray{1};
    view->m_Selecter.m_aSelection = {entry};
    // The window is not called directly: the view has to notify the frame, and the frame has to
    // update the window.
    view->UpdateFrameAndToolWindows();
    ASSERT_EQ(dlg->m_listCodes->count(), 1);
    EXPECT_EQ(dlg->m_listCodes->item(0)->text(), "Trim");

    MachineScope machine(view->Document(), 130, "ZZ130");
    frame.UpdateCodeLists(view);
    // With a machine selected, the refresh switches to showing the machine's codes, the value
    // opposite to the 0 that "show all" sets.
    EXPECT_EQ(dlg->m_nShowCodes, 1);
    QStringList offered;
    for (int i = 0; i < dlg->m_treeCodes->topLevelItem(0)->childCount(); ++i)
        offered << dlg->m_treeCodes->topLevelItem(0)->child(i)->text(0);
    EXPECT_EQ(offered, (QStringList{"Change Speed", "Cutter On", "Thread Release"}));
    // The window is closed while the machine scope still holds its table.
    frame.ToggleCodeSettingWindow(view);
}

// The Shape menu's Code toggle shows the window over the active view, checks, and
// closes it again; the window's Close goes the same way.
TEST(CodeSettingFrame, ToggleShowsAndClosesTheWindow)
{
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    auto doc = std::make_unique<CQV518KDoc>();
    doc->OnNewDocument();
    CQV518KView* view = frame.AddDocumentWindow(std::move(doc));
    QAction* code = frame.CommandAction(int(ID_VIEW_CODE));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->text(), "Co&de");
    // The state of the menu action is brought up to date before it is read.
    frame.UpdateCommandUI();
    EXPECT_TRUE(code->isEnabled());
    EXPECT_FALSE(code->isChecked());
    EXPECT_TRUE(frame.OnCommand(int(ID_VIEW_CODE)));
    ASSERT_TRUE(frame.IsCodeSettingWindowShown());
    CCodeSettingDlg* dlg = frame.CodeSettingWindow();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->GetView(), view);
    EXPECT_TRUE(code->isChecked());
    EXPECT_FALSE(dlg->m_treeCodes->isEnabled()) << "nothing selected";
    // A position unlike the default makes it visible that closing stores it.
    dlg->move(40, 50);
    EXPECT_TRUE(frame.OnCommand(int(ID_VIEW_CODE)));
    EXPECT_FALSE(frame.IsCodeSettingWindowShown());
    EXPECT_FALSE(code->isChecked());
    EXPECT_EQ(app.m_CodeWindowX, 40);
    EXPECT_EQ(app.m_CodeWindowY, 50);
    // A newly constructed application object reads the position back, so it was written to the
    // settings and not just kept in the running one.
    EXPECT_EQ(CQV518KApp().m_CodeWindowX, 40) << "saved";

    EXPECT_TRUE(frame.ToggleCodeSettingWindow(view));
    // This pointer turns null when the window is destroyed, which a raw pointer could not show.
    QPointer<CCodeSettingDlg> again = frame.CodeSettingWindow();
    EXPECT_EQ(again->pos(), QPoint(40, 50));
    QTest::mouseClick(again->findChild<QPushButton*>(QString::number(IDCANCEL)), Qt::LeftButton);
    EXPECT_FALSE(frame.IsCodeSettingWindowShown());
    // Deferred deletion waits for the event loop, which is not running in the test, so the pending
    // delete events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(again.isNull());
}

} // namespace code_setting_test
