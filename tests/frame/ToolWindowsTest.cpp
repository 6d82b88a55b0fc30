// The main frame's Property, Reference and Snap Setting tool windows and the Gridline
// Setting dialog, driven through their real controls over a design window.

#include "controls/CheckableBmpButton.h"
#include "controls/ColourButton.h"
#include "controls/ColourCombo.h"
#include "controls/NumericEdit.h"
#include "controls/ToolTipEdit.h"
#include "document/AppServices.h"
#include "document/QV518KDoc.h"
#include "frame/GridlineSettingDlg.h"
#include "frame/MainFrm.h"
#include "frame/PropertyWnd.h"
#include "frame/QV518KApp.h"
#include "frame/ReferenceWnd.h"
#include "frame/SnapSettingWnd.h"
#include "model/Hoop.h"
#include "model/Machine.h"
#include "model/MachineTable.h"
#include "model/Outline.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace toolwindows_test {

// Every full stop in the text becomes the decimal point the numeric edits use, read afresh on each
// call: "2.5" turns into "2,5" where that is a comma. It suits bare numbers and expected field
// texts, not sentences, whose full stops would change too.
QString Localised(const char* text)
{
    QString out = QString::fromUtf8(text);
    out.replace(QChar(u'.'), QChar(CNumericEdit::s_locale.m_chDecimalPoint));
    return out;
}

// Types over a field's whole text, then leaves it as the Tab key would.
void TypeInto(QLineEdit* edit, const char* text)
{
    edit->setFocus();
    // The old text has to be selected and deleted first, because typed characters would otherwise
    // be inserted into it. The new text goes in as separate key presses, so the field's own key
    // handling and validation see each character.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, Localised(text));
    // A line edit emits this signal on Enter or on losing the focus. The focus stays here, so it
    // is raised by hand, and whatever the dialog does on leaving the field has run by the time
    // this returns.
    emit edit->editingFinished();
}

// A failed ASSERT leaves only this helper, not the test that called it, so the caller's later
// checks still run after a failed click.
void ClickButton(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    // A disabled button would swallow the click and the test would go on with nothing done, so
    // each click also proves that the button could be used at that moment.
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
}

// An open path of straight lines through model points with Running stitches.
COutline RunningPath(std::vector<CPoint> points, std::int16_t pitch, const CQV518KDoc& doc)
{
    COutline outline;
    outline.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    // The pitch is in tenths of a millimetre: 20 is shown as 2.0 in the Property window and 30 as
    // 3.0.
    outline.m_Property.m_RunningPitch = pitch;
    for (size_t i = 0; i < points.size(); ++i)
        outline.m_PunchPoints.emplace_back(points[i].x, points[i].y, i == 0 ? PP_START : PP_LINE);
    // The path ends at its last point, so the list must not be empty: three points give an end
    // index of 2.
    outline.m_EndIndex = static_cast<short>(points.size() - 1);
    outline.UpdateGeometry();
    // The stitches depend on the document's limits and scale at the time of the call. A test that
    // changes the limits afterwards keeps the stitches made under the old ones.
    outline.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    return outline;
}

// What undo must give back of an outline.
struct OutlineState
{
    WORD dataType;
    short kind;
    WORD colour;
    WORD connection;
    CSewingProperty property;
    CNeedlePointArray needles;
    // A punch point is reduced to its position and attribute, so these two alone decide whether
    // the punch points compare equal.
    std::vector<std::pair<CPoint, int>> punches;
    bool operator==(const OutlineState& o) const
    {
        return dataType == o.dataType && kind == o.kind && colour == o.colour && connection == o.connection &&
               property == o.property && needles == o.needles && punches == o.punches;
    }
};

// The state is a copy by value in document order, so later edits don't reach it. Comparing two
// results therefore also catches an outline that was added, removed or moved to another index.
std::vector<OutlineState> StateOf(const CQV518KDoc& doc)
{
    std::vector<OutlineState> out;
    for (const auto& o : doc.m_Outlines) {
        OutlineState s{o->m_DataType, o->m_Kind,         o->m_Color, o->m_Connection,
                       o->m_Property, o->m_NeedlePoints, {}};
        for (const CPunchPoint& p : o->m_PunchPoints)
            s.punches.emplace_back(CPoint(p.x, p.y), p.attribute);
        out.push_back(std::move(s));
    }
    return out;
}

// Each test gets a fresh editor: one shown frame with one new document in a design window. The
// tests work through the frame's commands and the windows' controls, then look at the document,
// the view's drawing template or the saved settings.
struct ToolWindows : ::testing::Test
{
    void SetUp() override
    {
        auto owned = std::make_unique<CQV518KDoc>();
        owned->OnNewDocument();
        // The plain pointer has to be taken before the document is moved into the frame. From then
        // on the frame's side owns it, and doc and view are only borrowed.
        doc = owned.get();
        frame.show();
        view = frame.AddDocumentWindow(std::move(owned));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // There is no view when the set-up failed or when a test has deleted the design window and
        // cleared the pointer. The commands below can't be asked about then.
        if (view == nullptr)
            return;
        for (int id : {int(ID_VIEW_PROPERTY), int(ID_VIEW_REFERENCE_WINDOW), int(ID_VIEW_SNAP_SETTING)})
            if (view->IsCommandChecked(id))
                frame.OnCommand(id);
    }
    void AddOutline(COutline outline)
    {
        doc->AddOutline(std::move(outline), false);
        // The pushed snapshot makes the added outline part of the undo history, so one undo after
        // a later Apply leads back to the outline as added instead of taking it away.
        doc->PushUndoStock();
    }
    void Select(std::initializer_list<WORD> outlines)
    {
        // The new selection replaces the old one, and each number is the index of an outline in
        // the document. The tests select before they open the Property window, which then fills
        // its fields from the selection.
        view->m_Selecter.m_aSelection.clear();
        for (WORD i : outlines)
            view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, i);
        // The selection was written straight into the selecter, so the view has to be told before
        // its commands match it.
        view->UpdateSelectionCommands();
    }
    CTabPropertyDlg& OpenProperty()
    {
        // The command toggles, so this may be called only while the window is closed: a second
        // call in a row would close it. The returned reference is good until the window closes.
        EXPECT_TRUE(frame.OnCommand(int(ID_VIEW_PROPERTY)));
        CTabPropertyDlg* w = frame.PropertyWindow();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    size_t Snapshots() const { return static_cast<size_t>(doc->HistorySize()); }
    // Runs a modal dialog's opener; drive() acts on the dialog once it is open.
    template <class Dialog, class Result>
    Result RunModal(const std::function<Result()>& open, const std::function<void(Dialog&)>& drive)
    {
        bool opened = false;
        // The timer has to be set before open() is called, since open() doesn't return until the
        // dialog has ended. It fires inside the dialog's own event loop, and drive() must close
        // the dialog there or the test would hang.
        QTimer::singleShot(0, &frame, [&] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            // This ASSERT leaves only the lambda. The flag then stays false and the check after
            // open() fails as well.
            ASSERT_NE(dialog, nullptr);
            opened = true;
            drive(*dialog);
        });
        Result result = open();
        EXPECT_TRUE(opened);
        return result;
    }

    // Members are built from top to bottom and destroyed in reverse. The sandbox therefore exists
    // before the application reads its settings and outlasts the frame, and the frame goes before
    // the application it refers to.
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    CQV518KDoc* doc = nullptr;
    CQV518KView* view = nullptr;
};

} // namespace toolwindows_test

using namespace toolwindows_test;

// --- Property window ---

TEST_F(ToolWindows, DifferentPitchesShowBlankAndApplyOfAnotherValueKeepsBoth)
{
    AddOutline(RunningPath({{-4000, 0}, {4000, 0}}, 20, *doc));
    AddOutline(RunningPath({{-4000, 2000}, {4000, 2000}}, 30, *doc));
    // With both outlines selected, a field shows a value only where they agree: the pitches 20 and
    // 30 leave it blank, the equal vertex angles are shown.
    Select({0, 1});
    CTabPropertyDlg& w = OpenProperty();
    EXPECT_TRUE(w.Running()->m_editPitch->text().isEmpty()) << "2.0 and 3.0 differ";
    EXPECT_EQ(w.Running()->m_editVertexAngle->text(), QStringLiteral("160")) << "equal: shown";
    EXPECT_FALSE(w.ApplyButton()->isEnabled());

    // The state and the snapshot count are taken after the window is open, so that the checks
    // below measure Apply alone.
    const std::vector<OutlineState> before = StateOf(*doc);
    const size_t snapshots = Snapshots();
    w.Tabs()->setCurrentIndex(1);
    TypeInto(w.Running()->m_editVertexAngle, "120");
    EXPECT_TRUE(w.IsChanged());
    ClickButton(w.ApplyButton());
    // The pitch field was still blank when Apply ran. A blank field stands for differing values
    // and is not written, so each outline keeps its own pitch while both take the new angle.
    EXPECT_EQ(doc->m_Outlines[0]->m_Property.m_RunningPitch, 20);
    EXPECT_EQ(doc->m_Outlines[1]->m_Property.m_RunningPitch, 30);
    EXPECT_EQ(doc->m_Outlines[0]->m_Property.m_VertexAngle, 120);
    EXPECT_EQ(doc->m_Outlines[1]->m_Property.m_VertexAngle, 120);
    EXPECT_EQ(Snapshots(), snapshots + 1) << "one snapshot";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(w.ApplyButton()->isEnabled());
    EXPECT_EQ(view->m_DrawTemplate->m_Property.m_VertexAngle, 120) << "new outlines take it too";

    const std::vector<OutlineState> after = StateOf(*doc);
    // One undo must take back the change to both outlines together, needle points included, and
    // one redo must bring the same result back.
    view->OnEditUndo();
    EXPECT_TRUE(StateOf(*doc) == before);
    view->OnEditRedo();
    EXPECT_TRUE(StateOf(*doc) == after);
}

TEST_F(ToolWindows, SideWidthsSummingToFortyPassAndATenthMoreFailsOnLeftWidth)
{
    COutline border = RunningPath({{-4000, 0}, {4000, 0}}, 20, *doc);
    border.m_Property.m_StitchType = CSewingProperty::kStitchTypeBorder;
    // The value 2 shows as an unchecked Balanced box, which leaves the two sides to be typed
    // separately. Without it the Width field would be the one in use.
    border.m_Property.m_BalancedWidth = 2;
    AddOutline(std::move(border));
    Select({0});
    CTabPropertyDlg& w = OpenProperty();
    CPageBorderAttribute& b = *w.Border();
    w.Tabs()->setCurrentIndex(2);
    ASSERT_TRUE(b.m_editLeftWidth->isEnabled());
    EXPECT_FALSE(b.m_editWidth->isEnabled()) << "unchecked: the two sides only";

    // 15.9 + 24.1 = 40.0: each lies within 0.0..(40.0 - the other).
    TypeInto(b.m_editRightWidth, "24.1");
    TypeInto(b.m_editLeftWidth, "15.9");
    ClickButton(w.ApplyButton());
    // Widths are stored in tenths of a millimetre: 15.9 becomes 159 and 24.1 becomes 241.
    EXPECT_EQ(doc->m_Outlines[0]->m_Property.m_LeftWidth, 159);
    EXPECT_EQ(doc->m_Outlines[0]->m_Property.m_RightWidth, 241);

    const size_t snapshots = Snapshots();
    // Another page is brought to the front first, so that finding the Border page there afterwards
    // proves that the refusal switched to it.
    w.Tabs()->setCurrentIndex(0);
    // 16.0 + 24.1 = 40.1, while the left side may be at most 40.0 - 24.1 = 15.9. The right side
    // now breaks its own limit of 24.0 too, so naming Left Width also shows that it is checked
    // first.
    TypeInto(b.m_editLeftWidth, "16.0");
    ClickButton(w.ApplyButton());
    EXPECT_EQ(doc->m_Outlines[0]->m_Property.m_LeftWidth, 159) << "refused: nothing written";
    EXPECT_EQ(Snapshots(), snapshots);
    EXPECT_EQ(w.Tabs()->currentIndex(), 2) << "the Border page is shown";
    // The selected text equals the whole text, so the user's next key press replaces the refused
    // value.
    EXPECT_EQ(b.m_editLeftWidth->selectedText(), Localised("16.0")) << "Left Width is refused";
    EXPECT_FALSE(w.ApplyButton()->isEnabled()) << "until the next change";
    EXPECT_TRUE(boxes.Boxes().empty()) << "no message: the tip tells the range";
}

TEST_F(ToolWindows, ASelectedPunchPointDisablesEverything)
{
    AddOutline(RunningPath({{-4000, 0}, {4000, 0}}, 20, *doc));
    Select({0});
    CTabPropertyDlg& w = OpenProperty();
    // The colour box must show an entry at first. Otherwise finding it empty below would prove
    // nothing about the change of selection.
    ASSERT_EQ(w.Attribute()->m_cbColour->currentIndex(), 8);
    CSelectObject point(CSelectObject::kPunchPoints, WORD{0});
    // The selection names the first punch point of outline 0 instead of the outline as a whole.
    // Properties belong to whole outlines, so nothing is left to edit.
    point.m_pIndices = CUIntArray{0};
    view->m_Selecter.m_aSelection.assign(1, point);
    // The view hands the change to its frame's tool windows.
    view->UpdateFrameAndToolWindows();
    const QList<QWidget*> pages = {w.Attribute(), w.Running(), w.Border()};
    // The controls are found by their type and not by name, so one added to a page later is
    // covered too. QAbstractButton takes in the radio buttons and check boxes.
    for (QWidget* page : pages) {
        for (QComboBox* c : page->findChildren<QComboBox*>()) {
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
            EXPECT_EQ(c->currentIndex(), -1) << c->objectName().toStdString();
        }
        for (QLineEdit* e : page->findChildren<QLineEdit*>()) {
            EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
            EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
        }
        for (QAbstractButton* r : page->findChildren<QAbstractButton*>())
            EXPECT_FALSE(r->isEnabled()) << r->objectName().toStdString();
    }
    EXPECT_FALSE(w.DefaultButton()->isEnabled());
    EXPECT_FALSE(w.Tabs()->isEnabled());
    EXPECT_FALSE(w.ApplyButton()->isEnabled());
}

TEST_F(ToolWindows, DefaultOnAStitchOnlyOutlineResetsOnlyColourAndConnection)
{
    COutline stitches = RunningPath({{-4000, 0}, {4000, 0}}, 20, *doc);
    // With its punch points cleared, the outline consists of the generated needle points alone.
    // There is no path left from which stitches could be made again with other sewing properties.
    stitches.m_DataType = COutline::kDataStitchOnly;
    stitches.m_PunchPoints.clear();
    stitches.m_Color = 3;
    stitches.m_Connection = COutline::kConnectStitch;
    // Needle points carry their own colour and their own stitch or feed mark, so these are set to
    // agree with the outline before Default is tried.
    for (CNeedlePoint& p : stitches.m_NeedlePoints) {
        p.m_Color = 3;
        p.m_StitchOrFeed = kNeedleStitch;
    }
    // The pitch, tack method and angle get values of their own, so that a reset reaching too far
    // would show in the comparison of the whole property below.
    stitches.m_Property.m_RunningPitch = 35;
    stitches.m_Property.m_StartTackMethod = 2;
    stitches.m_Property.m_VertexAngle = 90;
    stitches.UpdateGeometry();
    // At least two points are needed here, because Apply leaves the colour and mark of a single
    // needle point alone.
    ASSERT_GE(stitches.m_NeedlePoints.size(), 2u);
    // A copy goes into the document. The local outline stays as the reference for the property
    // check after Apply.
    AddOutline(stitches);
    Select({0});
    CTabPropertyDlg& w = OpenProperty();
    EXPECT_TRUE(w.IsStitchOnly());
    EXPECT_TRUE(w.Attribute()->m_cbColour->isEnabled());
    EXPECT_TRUE(w.Attribute()->m_cbConnection->isEnabled());
    EXPECT_FALSE(w.Attribute()->m_rbRunning->isEnabled());
    EXPECT_FALSE(w.Attribute()->m_cbStartMethod->isEnabled());

    const std::vector<OutlineState> before = StateOf(*doc);
    // Default only fills the fields; the document changes with Apply. That Apply can be clicked at
    // all shows that Default counts as a change.
    ClickButton(w.DefaultButton());
    ClickButton(w.ApplyButton());
    const COutline& o = *doc->m_Outlines[0];
    EXPECT_EQ(o.m_Color, 8);
    EXPECT_EQ(o.m_Connection, COutline::kConnectFeed);
    EXPECT_TRUE(o.m_Property == stitches.m_Property) << "the sewing property stays";
    EXPECT_EQ(o.m_NeedlePoints.front().m_StitchOrFeed, kNeedleFeed) << "Feed: the first point is a feed";
    for (const CNeedlePoint& p : o.m_NeedlePoints)
        EXPECT_EQ(p.m_Color, 8);
    const std::vector<OutlineState> after = StateOf(*doc);
    view->OnEditUndo();
    EXPECT_TRUE(StateOf(*doc) == before);
    view->OnEditRedo();
    EXPECT_TRUE(StateOf(*doc) == after);
}

TEST_F(ToolWindows, ApplyWhileAPolygonIsHalfDrawnCommitsThePartDrawn)
{
    ASSERT_TRUE(view->OnCommand(int(ID_SHAPE_POLYGON)));
    QWidget* port = view->viewport();
    // Three separate clicks place three corners. Nothing closes the polygon, so it is still held
    // by the rubber band and the document is empty.
    for (QPoint at : {QPoint(60, 60), QPoint(160, 60), QPoint(160, 140)}) {
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at);
    }
    ASSERT_EQ(view->m_Rubberband.GetClickCount(), 3);
    ASSERT_TRUE(doc->m_Outlines.empty());
    // The pitch is noted before Apply changes the template. It is the value the half-drawn polygon
    // must still get.
    const std::int16_t oldPitch = view->m_DrawTemplate->m_Property.m_RunningPitch;
    ASSERT_EQ(oldPitch, 20);

    CTabPropertyDlg& w = OpenProperty();
    EXPECT_TRUE(w.IsNoSelection());
    EXPECT_EQ(w.Running()->m_editPitch->text(), Localised("2.0")) << "the drawing template";
    w.Tabs()->setCurrentIndex(1);
    TypeInto(w.Running()->m_editPitch, "3.0");
    // Typing has not touched the history yet. The single snapshot counted from here comes from
    // committing the polygon; setting the template adds none.
    const size_t snapshots = Snapshots();
    ClickButton(w.ApplyButton());

    ASSERT_EQ(doc->m_Outlines.size(), 1u) << "the polygon drawn so far";
    const COutline& drawn = *doc->m_Outlines[0];
    // The three corners are committed as a closed outline although the drawing was never finished
    // by hand.
    EXPECT_EQ(drawn.m_Kind, COutline::kKindClosed);
    EXPECT_EQ(drawn.m_Property.m_RunningPitch, oldPitch) << "with the properties it was drawn with";
    EXPECT_EQ(view->m_DrawTemplate->m_Property.m_RunningPitch, 30) << "the next outline takes the new pitch";
    EXPECT_EQ(Snapshots(), snapshots + 1) << "the commit's own snapshot, none of Apply's";
    // Drawing goes on from the new outline's end.
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeDrawing);
    EXPECT_EQ(view->m_Rubberband.GetTool(), CRubberband::kPolygon);
    CPoint end;
    drawn.GetSewingEndPoint(&end);
    CPoint last;
    ASSERT_TRUE(view->m_Rubberband.GetLastPoint(last));
    EXPECT_EQ(last, end);
    // One click remains in the rubber band, the end of the committed outline, and it serves as the
    // first point of the next polygon.
    EXPECT_EQ(view->m_Rubberband.GetClickCount(), 1);
}

TEST_F(ToolWindows, NothingSelectedApplySetsOnlyTheTemplateWithoutSnapshot)
{
    AddOutline(RunningPath({{-4000, 0}, {4000, 0}}, 20, *doc));
    const std::vector<OutlineState> before = StateOf(*doc);
    const size_t snapshots = Snapshots();
    CTabPropertyDlg& w = OpenProperty();
    // The Down key moves the box from the default entry 8 to 9 as a user would, so the change goes
    // through the box's own signals.
    QTest::keyClick(w.Attribute()->m_cbColour, Qt::Key_Down);
    EXPECT_EQ(w.Attribute()->m_cbColour->currentIndex(), 9);
    EXPECT_TRUE(w.ApplyButton()->isEnabled());
    // Apply is enabled while IsChanged() is false: the two are separate, and IsChanged() doesn't
    // report every edit.
    EXPECT_FALSE(w.IsChanged()) << "a colour needs no new stitches";
    ClickButton(w.ApplyButton());
    EXPECT_EQ(view->m_DrawTemplate->m_Color, 9);
    // The outline in the document is not selected, so it keeps its colour, and with no change to
    // the document there is nothing to snapshot.
    EXPECT_TRUE(StateOf(*doc) == before);
    EXPECT_EQ(Snapshots(), snapshots);
}

// --- placing and toggling ---

TEST_F(ToolWindows, AWindowSavedOffTheScreenReopensOnIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    app.m_ReferenceWindowX = screen.right() + 900;
    app.m_ReferenceWindowY = screen.bottom() + 700;
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_REFERENCE_WINDOW)));
    CReferenceDlg* w = frame.ReferenceWindow();
    ASSERT_NE(w, nullptr);
    // The size has to include the title bar and borders, so the frame's rectangle is used and then
    // put at the window's position. QRect's right() and bottom() are the last pixels inside, which
    // makes them comparable with those of the screen.
    QRect r = w->frameGeometry();
    r.moveTo(w->pos());
    EXPECT_EQ(r.right(), screen.right()) << "moved left to meet the right edge";
    EXPECT_EQ(r.bottom(), screen.bottom()) << "moved up to meet the bottom edge";
    // This closes the window, so that the next command opens it afresh and reads the place set
    // below.
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_REFERENCE_WINDOW)));

    app.m_ReferenceWindowX = -40;
    app.m_ReferenceWindowY = -25;
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_REFERENCE_WINDOW)));
    ASSERT_NE(frame.ReferenceWindow(), nullptr);
    // Both coordinates lie before the screen's edges, -40 and -25, so both are moved up to its top
    // left corner.
    EXPECT_EQ(frame.ReferenceWindow()->pos(), screen.topLeft());
}

TEST_F(ToolWindows, TogglingTwiceWritesThePlaceOnceOnClosing)
{
    const QString settings = QStringLiteral("Settings");
    app.m_PropertyWindowX = 37;
    app.m_PropertyWindowY = 41;
    EXPECT_FALSE(view->IsCommandChecked(int(ID_VIEW_PROPERTY)));
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_PROPERTY)));
    EXPECT_TRUE(frame.IsPropertyWindowShown());
    EXPECT_TRUE(view->IsCommandChecked(int(ID_VIEW_PROPERTY)));
    // The fallback -999 comes back only while the entry doesn't exist, which tells "not written"
    // apart from any real coordinate.
    EXPECT_EQ(GetProfileInt(settings, QStringLiteral("Property Window X"), -999), -999)
        << "opening writes nothing";
    const QPoint at = frame.PropertyWindow()->pos();
    EXPECT_EQ(at, QPoint(37, 41));
    // The window is moved before it is closed, so the saved 55 and 66 must come from the window
    // itself and not from the 37 and 41 it was opened with.
    frame.PropertyWindow()->move(55, 66);
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_PROPERTY)));
    EXPECT_FALSE(frame.IsPropertyWindowShown());
    EXPECT_EQ(frame.PropertyWindow(), nullptr);
    EXPECT_EQ(GetProfileInt(settings, QStringLiteral("Property Window X"), -999), 55);
    EXPECT_EQ(GetProfileInt(settings, QStringLiteral("Property Window Y"), -999), 66);

    // Its own Close goes through the view: the frame hides it and keeps its place.
    CTabPropertyDlg& w = OpenProperty();
    w.move(70, 80);
    // The controls are named after their numeric ids, so the Close button is found as "2".
    QPushButton* close = w.findChild<QPushButton*>(QStringLiteral("2"));
    ClickButton(close);
    EXPECT_FALSE(frame.IsPropertyWindowShown());
    EXPECT_EQ(GetProfileInt(settings, QStringLiteral("Property Window X"), -999), 70);
    // A window can't be destroyed while its own button is still handling a click. Any deletion
    // posted for later is carried out here, as the test has no running event loop to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ToolWindows, ThePropertyTabSurvivesClosing)
{
    CTabPropertyDlg& w = OpenProperty();
    w.Tabs()->setCurrentIndex(2);
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_PROPERTY)));
    // The first window is gone after the toggle, so w must not be used any more. The second call
    // returns the new window, which has to come up with the page chosen in the old one.
    EXPECT_EQ(OpenProperty().Tabs()->currentIndex(), 2);
}

// --- Snap Setting ---

TEST_F(ToolWindows, SnapWindowShowsTheStoredStatesAndAClickSavesGroupThreeAtOnce)
{
    app.m_SnapPoint = true;
    app.m_GridHorizontal = 2.5; // not saved yet: the click saves the whole group
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_SNAP_SETTING)));
    CSnapSetExDlg* w = frame.SnapSettingWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Button(CSnapSetExDlg::IDC_POINT)->GetCheck());
    EXPECT_TRUE(view->m_SnapPoint) << "the view follows the settings";
    EXPECT_FALSE(view->m_SnapGrid);
    const QString snap = QStringLiteral("Snap Set");
    // The fallback text comes back, so opening the window has shown the switches without saving
    // them.
    EXPECT_EQ(GetProfileString(snap, QStringLiteral("Gridline"), QStringLiteral("absent")),
              QStringLiteral("absent"));

    // One click has to reach three places at once: the open view, the application's settings and
    // the stored profile.
    ClickButton(w->Button(CSnapSetExDlg::IDC_GRID));
    EXPECT_TRUE(view->m_SnapGrid);
    EXPECT_TRUE(app.m_SnapGridline);
    EXPECT_EQ(GetProfileString(snap, QStringLiteral("Gridline")), QStringLiteral("TRUE"));
    EXPECT_EQ(GetProfileString(snap, QStringLiteral("Point")), QStringLiteral("TRUE"));
    // The switches that were not clicked are written as well, including those that are off.
    EXPECT_EQ(GetProfileString(snap, QStringLiteral("X2")), QStringLiteral("FALSE"));
    // The spacing is stored as a whole number of hundredths: 2.5 becomes 250.
    EXPECT_EQ(GetProfileInt(snap, QStringLiteral("Horizontal"), 0), 250);
    EXPECT_EQ(GetProfileString(snap, QStringLiteral("Show Grid")), QStringLiteral("TRUE"));

    ClickButton(w->Button(CSnapSetExDlg::IDC_GRID));
    EXPECT_FALSE(view->m_SnapGrid);
    EXPECT_EQ(GetProfileString(snap, QStringLiteral("Gridline")), QStringLiteral("FALSE"));
}

// The switches saved by the Snap Setting window are every new view's: a design window
// opened after the window closed, and one of a restarted editor, snap a drawn line's
// points to the grid without the window being opened again.
TEST_F(ToolWindows, SavedSnapSwitchesReachNewWindowsAndARestartedEditor)
{
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_SNAP_SETTING)));
    ClickButton(frame.SnapSettingWindow()->Button(CSnapSetExDlg::IDC_GRID));
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_SNAP_SETTING)));
    ASSERT_FALSE(frame.IsSnapSettingWindowShown());

    // A line drawn with two clicks off the grid: at 10 mm spacing and 0.025 mm per view
    // unit, the lines lie every 400 view units from 16384, every 800 model units from 0.
    const auto drawLine = [](CMainFrame& f) -> std::vector<CPoint> {
        CQV518KView* v = f.ActiveView();
        EXPECT_NE(v, nullptr);
        if (v == nullptr)
            return {};
        v->viewport()->repaint(); // the grid snaps to the lattice it last drew
        EXPECT_TRUE(f.OnCommand(int(ID_SHAPE_STRAIGHT_LINE)));
        QWidget* port = v->viewport();
        for (QPoint at : {QPoint(103, 97), QPoint(251, 163)}) {
            QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, at);
        }
        EXPECT_TRUE(f.OnCommand(int(ID_TOOL_SELECT)));
        std::vector<CPoint> points;
        const CQV518KDoc& d = v->Document();
        // Anything other than exactly one outline gives an empty list, which onGrid rejects, so a
        // line that was never drawn can't pass as snapped.
        if (d.m_Outlines.size() == 1)
            for (const CPunchPoint& p : d.m_Outlines[0]->m_PunchPoints)
                points.emplace_back(p.x, p.y);
        return points;
    };
    const auto onGrid = [](const std::vector<CPoint>& points) {
        // The two ends must also differ. Both clicks caught by the same grid point would satisfy
        // the division test without there being a line.
        bool all = points.size() == 2 && points[0] != points[1];
        for (const CPoint& p : points)
            all = all && p.x % 800 == 0 && p.y % 800 == 0;
        return all;
    };

    ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
    CQV518KView* second = frame.ActiveView();
    ASSERT_NE(second, view);
    EXPECT_TRUE(second->m_SnapGrid);
    const std::vector<CPoint> drawn = drawLine(frame);
    EXPECT_TRUE(onGrid(drawn)) << drawn.size();

    {
        // The second application reads its settings from the same sandbox, as a restarted editor
        // would. The inner block ends its frame and then the application before the first one's
        // services are put back.
        CQV518KApp restarted;
        ASSERT_TRUE(restarted.m_SnapGridline) << "saved";
        CMainFrame again(restarted);
        again.show();
        ASSERT_TRUE(again.OnCommand(CMainFrame::ID_FILE_NEW));
        ASSERT_NE(again.ActiveView(), nullptr);
        EXPECT_TRUE(again.ActiveView()->m_SnapGrid);
        // Only Grid was switched on before, so the other switch must come back as off and not
        // simply follow Grid.
        EXPECT_FALSE(again.ActiveView()->m_SnapPoint);
        const std::vector<CPoint> redrawn = drawLine(again);
        EXPECT_TRUE(onGrid(redrawn)) << redrawn.size();
    }
    // The first application's services are the process's again.
    SetAppServices(&app.Services());
}

// --- Gridline Setting ---

TEST_F(ToolWindows, MaintainAspectRatioCopiesTheTypedSpacing)
{
    const CFrameServices::SGridline grid{RGB(10, 20, 30), 4.0, 6.0, false};
    const auto result = RunModal<CGridlineSetting, std::optional<CFrameServices::SGridline>>(
        [&] { return frame.AskGridlineSetting(view, grid); },
        [](CGridlineSetting& d) {
            EXPECT_EQ(d.m_editHorizontal->text(), QStringLiteral("4"))
                << "written as the class library writes";
            EXPECT_EQ(d.m_btnColour->FaceColour(), RGB(10, 20, 30));
            // The click is aimed at the box itself, near the left end. In a wide check box the
            // middle can lie beyond the area that reacts.
            QTest::mouseClick(d.findChild<QCheckBox*>(QStringLiteral("267")), Qt::LeftButton, Qt::NoModifier,
                              QPoint(4, 4));
            EXPECT_FALSE(d.m_editVertical->isEnabled());
            // Ticking the box copies the horizontal 4 over the vertical 6 at once, before anything
            // is typed.
            EXPECT_EQ(d.m_editVertical->text(), QStringLiteral("4"));
            TypeInto(d.m_editHorizontal, "2.5");
            EXPECT_EQ(d.m_editVertical->text(), Localised("2.5"));
            // The number behind the disabled field follows too, not just its text. 2.5 has an
            // exact binary form, so it can be compared for equality.
            EXPECT_EQ(d.m_dVertical, 2.5);
            ClickButton(d.Button(IDOK));
        });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->horizontal, 2.5);
    EXPECT_EQ(result->vertical, 2.5);
    EXPECT_TRUE(result->maintain);
    EXPECT_EQ(GetProfileString(QStringLiteral("Snap Set"), QStringLiteral("Maintain")),
              QStringLiteral("TRUE"));
}

TEST_F(ToolWindows, GridlineDefaultThenOkGivesGreyAndTenByTen)
{
    // One custom colour is set apart from the others so that its stored entry can be recognised.
    // Index 3 is saved as "color 04", since the entries count from 1.
    app.m_CustomColors[3] = RGB(1, 2, 3);
    // This stored setting decides how the dialog opens, although the grid passed in says false:
    // Vertical is disabled and shows the horizontal 4 in place of 6.
    app.m_SnapMaintain = true;
    const CFrameServices::SGridline grid{RGB(10, 20, 30), 4.0, 6.0, false};
    const auto result = RunModal<CGridlineSetting, std::optional<CFrameServices::SGridline>>(
        [&] { return frame.AskGridlineSetting(view, grid); },
        [](CGridlineSetting& d) {
            EXPECT_FALSE(d.m_editVertical->isEnabled()) << "the stored Maintain Aspect Ratio";
            EXPECT_EQ(d.m_editVertical->text(), QStringLiteral("4"));
            ClickButton(d.findChild<QPushButton*>(QStringLiteral("1020")));
            EXPECT_EQ(d.m_btnColour->FaceColour(), RGB(170, 170, 170)) << "the swatch follows";
            // Default also clears the aspect ratio box, which frees the Vertical field again.
            EXPECT_TRUE(d.m_editVertical->isEnabled());
            ClickButton(d.Button(IDOK));
        });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->colour, RGB(170, 170, 170));
    EXPECT_EQ(result->horizontal, 10.0);
    EXPECT_EQ(result->vertical, 10.0);
    EXPECT_FALSE(result->maintain);
    // Snap Set, Color Set and Color Dialog are saved.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Color Set"), QStringLiteral("Gridline"), 0),
              static_cast<int>(RGB(170, 170, 170)));
    // Hundredths again: the spacing of 10.0 is stored as 1000.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Snap Set"), QStringLiteral("Horizontal"), 0), 1000);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Snap Set"), QStringLiteral("Vertical"), 0), 1000);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Color Dialog"), QStringLiteral("color 04"), 0),
              static_cast<int>(RGB(1, 2, 3)));
}

TEST_F(ToolWindows, GridlineSpacingOutsideTheRangeKeepsTheDialogOpen)
{
    const CFrameServices::SGridline grid{RGB(10, 20, 30), 4.0, 6.0, false};
    // One value lies above the upper limit of 50 and one below the lower limit of 0.5. Both must
    // be refused with the same message.
    for (const char* typed : {"50.5", "0.4"}) {
        // The boxes are cleared on each pass, so that the count of exactly one below belongs to
        // this value alone.
        boxes.Clear();
        const auto result = RunModal<CGridlineSetting, std::optional<CFrameServices::SGridline>>(
            [&] { return frame.AskGridlineSetting(view, grid); },
            [&](CGridlineSetting& d) {
                TypeInto(d.m_editVertical, typed);
                ClickButton(d.Button(IDOK));
                // OK has been refused, so the dialog is still open with the bad number selected.
                // It must then be cancelled, or the modal call would never return.
                EXPECT_TRUE(d.isVisible()) << typed;
                EXPECT_EQ(d.m_editVertical->selectedText(), Localised(typed));
                ClickButton(d.Button(IDCANCEL));
            });
        EXPECT_FALSE(result.has_value()) << typed;
        ASSERT_EQ(boxes.Boxes().size(), 1u) << typed;
        EXPECT_EQ(boxes.Boxes()[0].text,
                  QStringLiteral("Enter a number between %1 and 50.").arg(Localised("0.5")));
    }
    // The fallback -1 shows that neither of the two passes has written the spacing.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Snap Set"), QStringLiteral("Vertical"), -1), -1)
        << "Cancel saves nothing";
}

// --- Reference ---

TEST_F(ToolWindows, ReferenceDrawsTheDesignAndAnEmptyDesignWhite)
{
    // The mask drops the alpha byte, so any pixel whose colour is not pure white counts as drawn.
    const auto countNonWhite = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return n;
    };
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_REFERENCE_WINDOW)));
    CReferenceDlg* w = frame.ReferenceWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->FitSewingArea()->isChecked());
    EXPECT_EQ(countNonWhite(w->RenderReference(QSize(200, 150))), 0) << "no outlines: white";

    AddOutline(RunningPath({{-4000, 0}, {4000, 0}}, 20, *doc));
    // The outline went straight into the document, so the tool windows have to be told before the
    // picture is made.
    view->UpdateFrameAndToolWindows();
    const QImage image = w->RenderReference(QSize(200, 150));
    EXPECT_GT(countNonWhite(image), 100) << "the line from end to end of the target";
    // The line runs across the target: (2 x 1.02, 198 x 0.98) cut, 2 and 194.
    const CRect target = CReferenceDlg::TargetRect(QSize(200, 150));
    // The bottom follows the same rule as the right side: 148 x 0.98 = 145.04, cut to 145.
    EXPECT_EQ(target, CRect(2, 2, 194, 145));
    // Counting columns that contain ink measures how far the line reaches, whatever its thickness.
    // The target is 192 pixels wide, so 190 allows for a little loss at the ends.
    int columns = 0;
    for (int x = 0; x < 200; ++x) {
        bool ink = false;
        for (int y = 0; y < 150; ++y)
            ink = ink || (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        columns += ink;
    }
    EXPECT_GE(columns, 190) << "the design fills the target's width";
}

TEST_F(ToolWindows, ClosingTheLastDesignClosesTheToolWindowsAndKeepsTheirPlaces)
{
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_PROPERTY)));
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_SNAP_SETTING)));
    // The two windows get different places, so that a mix-up of their settings entries would show.
    frame.PropertyWindow()->move(21, 22);
    frame.SnapSettingWindow()->move(31, 32);
    // A second design: closing it leaves the windows to the first.
    auto second = std::make_unique<CQV518KDoc>();
    second->OnNewDocument();
    second->SetTitle(QStringLiteral("Second"));
    frame.AddDocumentWindow(std::move(second));
    ASSERT_EQ(frame.MdiArea()->subWindowList().size(), 2);
    // The window added last is the active one, so this deletes the second design and leaves the
    // first, for which the tool windows stay open.
    delete frame.MdiArea()->activeSubWindow();
    EXPECT_TRUE(frame.IsPropertyWindowShown());
    EXPECT_TRUE(frame.IsSnapSettingWindowShown());

    delete frame.MdiArea()->subWindowList().front();
    // The view has gone with its design window, so the pointer is cleared to keep TearDown from
    // using it. The doc pointer is no longer valid either.
    view = nullptr;
    EXPECT_FALSE(frame.IsPropertyWindowShown());
    EXPECT_FALSE(frame.IsSnapSettingWindowShown());
    const QString settings = QStringLiteral("Settings");
    // Closing by way of the last design saves the places just as toggling a window off does.
    EXPECT_EQ(GetProfileInt(settings, QStringLiteral("Property Window X"), -1), 21);
    EXPECT_EQ(GetProfileInt(settings, QStringLiteral("SnapSet Window Y"), -1), 32);
}

// Apply's checks, in the order they are made: the first failure selects its page and
// field, and nothing is written.
TEST_F(ToolWindows, ApplyRefusesTheFirstValueOutOfRange)
{
    COutline running = RunningPath({{-4000, 0}, {4000, 0}}, 20, *doc);
    COutline border = RunningPath({{-4000, 2000}, {4000, 2000}}, 20, *doc);
    border.m_Property.m_StitchType = CSewingProperty::kStitchTypeBorder;
    AddOutline(running);
    AddOutline(border);
    // The limits are fixed here so that the rows below can rely on them: 12.7 is the longest pitch
    // allowed and 12.8 is one tenth too long.
    doc->m_MaxPitch = 12.7;
    doc->m_MinPitch = 0.05;
    struct Row
    {
        // This index also picks the page: outline 0 has Running stitches and uses page 1, outline
        // 1 is a Border and uses page 2.
        WORD outline;
        std::vector<std::pair<int, const char*>> typed; // field id, text
        int failing;                                    // field id, 0 none
    };
    // The rows work on the same two outlines one after another, so an accepted value stays in the
    // document for the rows after it. An accepted row must also differ from what is stored, since
    // it is recognised by the change it makes.
    const Row rows[] = {
        {0, {{1064, "12.7"}}, 0},    // the maximum stitch length itself
        {0, {{1064, "12.8"}}, 1064}, // 0.1 above it
        {0, {{1066, "180"}}, 0},
        {0, {{1066, "181"}}, 1066},
        {1, {{1040, "40.0"}}, 0},
        {1, {{1040, "40.1"}}, 1040},
        {1, {{1048, "5"}, {1049, "95"}}, 1048}, // the first failure wins
        {1, {{1048, "4"}, {1049, "95"}}, 1049},
        {1, {{1056, "0.0"}}, 1056},
    };
    for (const Row& row : rows) {
        Select({row.outline});
        CTabPropertyDlg& w = OpenProperty();
        const int page = row.outline == 0 ? 1 : 2;
        w.Tabs()->setCurrentIndex(page);
        QWidget* pageWidget = w.Tabs()->widget(page);
        for (const auto& [id, text] : row.typed)
            TypeInto(pageWidget->findChild<CToolTipEdit*>(QString::number(id)), text);
        // Apply is clicked from the first page, so the page found afterwards was brought up by the
        // refusal itself.
        w.Tabs()->setCurrentIndex(0);
        const std::vector<OutlineState> before = StateOf(*doc);
        ClickButton(w.ApplyButton());
        if (row.failing == 0) {
            EXPECT_FALSE(StateOf(*doc) == before) << row.typed.front().second;
        } else {
            EXPECT_TRUE(StateOf(*doc) == before) << row.typed.front().second;
            EXPECT_EQ(w.Tabs()->currentIndex(), page) << row.typed.front().second;
            auto* failed = pageWidget->findChild<CToolTipEdit*>(QString::number(row.failing));
            // An empty field would make the selected text and the whole text equal as well, so the
            // selection must first be shown not to be empty.
            EXPECT_FALSE(failed->selectedText().isEmpty()) << row.failing;
            EXPECT_EQ(failed->selectedText(), failed->text()) << row.failing;
        }
        // Closing the window drops the refused text, and the next row's OpenProperty() needs a
        // closed window to toggle.
        ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_PROPERTY)));
    }
}

TEST_F(ToolWindows, BalancedWidthOfATenthGivesLeftATenthAndRightNothing)
{
    COutline border = RunningPath({{-4000, 0}, {4000, 0}}, 20, *doc);
    border.m_Property.m_StitchType = CSewingProperty::kStitchTypeBorder;
    AddOutline(border);
    Select({0});
    CTabPropertyDlg& w = OpenProperty();
    w.Tabs()->setCurrentIndex(2);
    TypeInto(w.Border()->m_editWidth, "0.1");
    // The sides are worked out as soon as the Width field is left, before Apply. One tenth can't
    // be halved in whole tenths, so the left side takes it and the right gets 0.
    EXPECT_EQ(w.Border()->m_dLeftWidth, 0.1);
    EXPECT_EQ(w.Border()->m_dRightWidth, 0.0);
    ClickButton(w.ApplyButton());
    EXPECT_EQ(doc->m_Outlines[0]->m_Property.m_Width, 1);
    EXPECT_EQ(doc->m_Outlines[0]->m_Property.m_LeftWidth, 1);
    EXPECT_EQ(doc->m_Outlines[0]->m_Property.m_RightWidth, 0);

    TypeInto(w.Border()->m_editWidth, "3.0");
    ClickButton(w.ApplyButton());
    // An even width splits equally: 3.0 is 30 tenths, 15 for each side.
    EXPECT_EQ(doc->m_Outlines[0]->m_Property.m_LeftWidth, 15);
    EXPECT_EQ(doc->m_Outlines[0]->m_Property.m_RightWidth, 15);
}

TEST_F(ToolWindows, EqualLeftWidthsUnderDifferentWidthsStayBlank)
{
    // Both outlines have a left width of 10, but the widths are 20 and 30 and the right sides 30
    // and 40. The equal left value must not be shown while the widths differ.
    for (std::int16_t width : {20, 30}) {
        COutline border = RunningPath({{-4000, width * 100}, {4000, width * 100}}, 20, *doc);
        border.m_Property.m_StitchType = CSewingProperty::kStitchTypeBorder;
        border.m_Property.m_BalancedWidth = 2;
        border.m_Property.m_Width = width;
        border.m_Property.m_LeftWidth = 10;
        border.m_Property.m_RightWidth = static_cast<std::int16_t>(10 + width);
        AddOutline(border);
    }
    Select({0, 1});
    CTabPropertyDlg& w = OpenProperty();
    // A blank number field holds -1.0, which can't be mistaken for a width, as widths start at 0.
    EXPECT_EQ(w.Border()->m_dLeftWidth, -1.0);
    EXPECT_TRUE(w.Border()->m_editLeftWidth->text().isEmpty());
    EXPECT_EQ(w.Border()->m_checkBalanced->checkState(), Qt::Unchecked) << "common: unchecked";
}

TEST_F(ToolWindows, ASingleNeedlePointKeepsItsColourAndKind)
{
    COutline one = RunningPath({{-4000, 0}, {4000, 0}}, 20, *doc);
    one.m_NeedlePoints.resize(1);
    // The point's colour 5 differs from the outline's own colour, so it is plain afterwards which
    // of the two was changed.
    one.m_NeedlePoints[0].m_Color = 5;
    one.m_NeedlePoints[0].m_StitchOrFeed = kNeedleStitch;
    AddOutline(one);
    // Automatic generation is off so that Apply doesn't replace the single point with newly made
    // stitches.
    view->m_AutoGenerate = false;
    Select({0});
    CTabPropertyDlg& w = OpenProperty();
    QTest::keyClick(w.Attribute()->m_cbColour, Qt::Key_Down);    // 9
    QTest::keyClick(w.Attribute()->m_cbConnection, Qt::Key_End); // Baste
    ClickButton(w.ApplyButton());
    const COutline& o = *doc->m_Outlines[0];
    EXPECT_EQ(o.m_Color, 9);
    EXPECT_EQ(o.m_Connection, COutline::kConnectBaste);
    ASSERT_EQ(o.m_NeedlePoints.size(), 1u);
    // The outline takes the new colour and connection while its only needle point keeps both of
    // its old values, unlike an outline with two or more points.
    EXPECT_EQ(o.m_NeedlePoints[0].m_Color, 5);
    EXPECT_EQ(o.m_NeedlePoints[0].m_StitchOrFeed, kNeedleStitch);
}

TEST_F(ToolWindows, TheColourDialogChangesColourAndCustomColoursOnlyOnOk)
{
    // The chooser is set for the whole class and would outlast this test. A destructor clears it
    // even when a failed ASSERT leaves the test early.
    struct Restore
    {
        ~Restore() { CGridlineSetting::SetColourChooser(nullptr); }
    } restore;
    app.m_CustomColors.fill(RGB(255, 255, 255));
    const CFrameServices::SGridline grid{RGB(10, 20, 30), 4.0, 6.0, false};
    // Cancelled: both stay.
    CGridlineSetting::SetColourChooser(
        [](COLORREF, std::array<COLORREF, 16>& custom) -> std::optional<COLORREF> {
            // The array is changed although the choice is then cancelled. This proves that the
            // dialog doesn't let such a change through to the application.
            custom[0] = RGB(9, 9, 9);
            return std::nullopt;
        });
    auto result = RunModal<CGridlineSetting, std::optional<CFrameServices::SGridline>>(
        [&] { return frame.AskGridlineSetting(view, grid); },
        [](CGridlineSetting& d) {
            ClickButton(d.m_btnColour);
            EXPECT_EQ(d.m_btnColour->FaceColour(), RGB(10, 20, 30));
            // The dialog itself is confirmed with OK, so only the cancelled colour choice can
            // account for the unchanged colours.
            ClickButton(d.Button(IDOK));
        });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->colour, RGB(10, 20, 30));
    EXPECT_EQ(app.m_CustomColors[0], RGB(255, 255, 255));
    // Chosen: the colour and the custom colours come back and are saved.
    CGridlineSetting::SetColourChooser(
        [](COLORREF, std::array<COLORREF, 16>& custom) -> std::optional<COLORREF> {
            custom[0] = RGB(9, 9, 9);
            return RGB(200, 0, 0);
        });
    result = RunModal<CGridlineSetting, std::optional<CFrameServices::SGridline>>(
        [&] { return frame.AskGridlineSetting(view, grid); },
        [](CGridlineSetting& d) {
            ClickButton(d.m_btnColour);
            EXPECT_EQ(d.m_btnColour->FaceColour(), RGB(200, 0, 0)) << "the swatch follows";
            ClickButton(d.Button(IDOK));
        });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->colour, RGB(200, 0, 0));
    // This time the chooser returned a colour, so the same change to the array reaches the
    // application and is saved, index 0 as "color 01".
    EXPECT_EQ(app.m_CustomColors[0], RGB(9, 9, 9));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Color Dialog"), QStringLiteral("color 01"), 0),
              static_cast<int>(RGB(9, 9, 9)));
}

TEST_F(ToolWindows, FitSewingAreaFitsTheAreaAndOffClipsIt)
{
    AddOutline(RunningPath({{-4000, -3000}, {4000, 3000}}, 20, *doc));
    // A machine's 100 x 50 mm area (4000 x 2000 view units) to the right of the design.
    struct RestoreTable
    {
        // The machine table is shared by the whole process. The destructor puts it back however
        // the test ends, so later tests don't see this machine.
        CMachineArray saved = g_MachineTable;
        ~RestoreTable() { g_MachineTable = saved; }
    } restore;
    CMachine machine;
    std::memcpy(machine.m_Head.name, "VRT811N", 7);
    machine.m_Head.typeCode = 31;
    machine.m_Head.scaleX = 0.1f;
    machine.m_Head.scaleY = 0.1f;
    machine.m_Head.maxStitchCount = 20000;
    machine.m_Head.maxStitchLength = 12.7f;
    machine.m_Head.minStitchLength = 0.1f;
    // The area is given in steps of 0.1 mm: -500 to 500 is 1000 steps or 100 mm, and -250 to 250
    // is 50 mm.
    machine.m_Head.areaLeft = -500;
    machine.m_Head.areaTop = -250;
    machine.m_Head.areaRight = 500;
    machine.m_Head.areaBottom = 250;
    machine.m_Head.homeX = -500;
    machine.m_Head.homeY = 250;
    machine.m_ModelName = "VRT811N";
    // An empty machine takes index 0, so the one built above gets index 1, the number selected
    // below.
    g_MachineTable.assign(1, CMachine());
    g_MachineTable.push_back(machine);
    doc->m_MachineSelecter.SelectMachine(1, doc->m_Scale);
    ASSERT_TRUE(doc->m_MachineSelecter.MoveHoopTo(22384, 16384, kHoopRefUpperLeft));
    // The upper left corner was moved to (22384, 16384), and 4000 by 2000 units from there reach
    // (26384, 18384). The design ends at 18384 across, so a clear gap lies between the two.
    ASSERT_EQ(doc->m_MachineSelecter.GetSewingRect(), CRect(22384, 16384, 26384, 18384));
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_REFERENCE_WINDOW)));
    CReferenceDlg* w = frame.ReferenceWindow();
    ASSERT_NE(w, nullptr);
    // Only pixels of exactly this grey are counted, so the design's line and the white ground
    // don't add to the number.
    const auto areaPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == 0xC8C8C8u;
        return n;
    };
    // View units are (model + 32768) / 2: the design spans (14384, 14884)..(18384, 17884).
    EXPECT_EQ(w->SourceRect(), CRect(14384, 14884, 26384, 18384)) << "the design and the area";
    EXPECT_GT(areaPixels(w->RenderReference(QSize(200, 150))), 100);

    QTest::mouseClick(w->FitSewingArea(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_FALSE(w->FitSewingArea()->isChecked());
    EXPECT_EQ(w->SourceRect(), CRect(14384, 14884, 18384, 17884)) << "the design alone";
    EXPECT_EQ(areaPixels(w->RenderReference(QSize(200, 150))), 0) << "the area lies beyond the frame";
}
