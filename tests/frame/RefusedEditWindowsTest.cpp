// A refused edit through the main window, with the Sequence and Property windows open: its
// one box stands over the design as it was (a real box runs an event loop, so every window
// paints what is behind it), and after OK every window shows what it showed before the
// command: the view's whole state, the Sequence list and its thumbnails, the Property
// window's controls, the status bars, the title and the commands of the menus and tool
// bars. The designs hold all the needle points one design may beside what the edit works
// on, so sewing it again past its own stitches is refused.
#include "FrameWindowTexts.h"
#include "document/AppServices.h"
#include "document/DocumentStrings.h"
#include "document/EditorStringIds.h"
#include "frame/ChildFrm.h"
#include "frame/MainFrm.h"
#include "frame/PropertyWnd.h"
#include "frame/QV518KApp.h"
#include "frame/SequenceDlg.h"
#include "model/DesignLimits.h"
#include "model/Outline.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace refused_edit_windows {

// A stitch-only outline of `points` needle points in rows from the range's top left corner.
std::unique_ptr<COutline> Filler(std::size_t points)
{
    auto outline = std::make_unique<COutline>();
    outline->m_DataType = COutline::kDataStitchOnly;
    outline->m_Color = 1;
    outline->m_NeedlePoints.resize(points);
    for (std::size_t i = 0; i < points; ++i) {
        CNeedlePoint& p = outline->m_NeedlePoints[i];
        p.x = -32000 + static_cast<int>(i % 16000) * 4;
        p.y = -30000 + static_cast<int>(i / 16000) * 4;
        p.m_Color = 1;
        p.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
    }
    outline->UpdateGeometry();
    return outline;
}

// An open path of straight lines through model points, sewn Running at 2 mm and its
// property at `pitch` tenths: at 1 mm it makes more needle points when sewn again.
COutline Path(std::vector<CPoint> points, std::int16_t pitch, const CQV518KDoc& doc)
{
    COutline outline;
    outline.m_Color = 3;
    outline.m_Property.m_StitchType = CSewingProperty::kStitchTypeRunning;
    for (std::size_t i = 0; i < points.size(); ++i)
        outline.m_PunchPoints.emplace_back(points[i].x, points[i].y, i == 0 ? PP_START : PP_LINE);
    outline.m_EndIndex = static_cast<short>(points.size() - 1);
    outline.UpdateGeometry();
    outline.GenerateStitches(doc.m_MaxPitch, doc.m_MinPitch, doc.m_Scale);
    outline.m_Property.m_RunningPitch = pitch;
    return outline;
}

using frame_windows::Text;

struct RefusedEditWindows : ::testing::Test
{
    void SetUp() override
    {
        RegisterDocumentStrings();
        auto owned = std::make_unique<CQV518KDoc>();
        owned->OnNewDocument();
        doc = owned.get();
        frame.show();
        view = frame.AddDocumentWindow(std::move(owned));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_PROPERTY)));
        ASSERT_NE(frame.PropertyWindow(), nullptr);
        ASSERT_TRUE(frame.ToggleSequenceWindow(view));
        ASSERT_NE(frame.SequenceWindow(), nullptr);
        GetAppServices().m_Clipboard.clear();
    }
    void TearDown() override
    {
        boxes.WhenShown({});
        if (frame.SequenceWindow() != nullptr)
            frame.ToggleSequenceWindow(view);
        if (frame.PropertyWindow() != nullptr)
            frame.OnCommand(int(ID_VIEW_PROPERTY));
        GetAppServices().m_Clipboard.clear();
        QApplication::processEvents();
    }

    // The design: a filler that leaves the targets room for their own needle points
    // only, then the targets; its history begun and unchanged.
    void Design(const std::vector<COutline>& targets)
    {
        view->m_Selecter.ClearSelection(false);
        std::size_t own = 0;
        for (const COutline& target : targets)
            own += target.m_NeedlePoints.size();
        doc->m_Outlines.clear();
        doc->m_Outlines.push_back(Filler(kMaxDesignNeedlePoints - own));
        for (const COutline& target : targets)
            doc->m_Outlines.push_back(std::make_unique<COutline>(target));
        doc->DeleteUndoStocks();
        doc->PushUndoStock();
        doc->SetModifiedFlag(false);
        view->m_ToolState.m_ToolMode = CToolState::kModeSelect;
        view->m_SetState.Update(ID_TOOL_SELECT);
        view->UpdateFrameAndToolWindows();
    }
    // Outlines selected as a click in Select mode selects them, the windows told.
    void SelectOutlines(std::initializer_list<WORD> outlines)
    {
        view->m_Selecter.m_aSelection.clear();
        for (const WORD i : outlines)
            view->m_Selecter.m_aSelection.emplace_back(CSelectObject::kOutline, i);
        view->m_SetState.Update(ID_TOOL_SELECT);
        view->UpdateFrameAndToolWindows();
    }
    // A punch point selected as a click in Select Punch Point selects it, the windows told.
    void SelectPunchPoint(WORD outline, UINT index)
    {
        view->m_ToolState.m_ToolMode = CToolState::kModeSelectPunchPoint;
        doc->m_Outlines.SelectionFlags(outline).m_PunchPoints[index].selected = 1;
        CSelectObject entry(CSelectObject::kPunchPoints, outline);
        entry.m_pIndices = CUIntArray{index};
        view->m_Selecter.m_aSelection = {entry};
        view->m_SetState.Update(ID_TOOL_SELECT_PUNCH_POINT);
        view->UpdateFrameAndToolWindows();
    }

    // What the frame's windows show (FrameWindowTexts.h), once the events waiting are
    // handled, as a box's own event loop handles them.
    editor_state::SWindowTexts Windows()
    {
        QApplication::processEvents();
        return frame_windows::Read(frame);
    }
    editor_state::SEditorState State()
    {
        return editor_state::SEditorState(*view, [this] { return Windows(); });
    }

    // Runs the command and expects it refused with one box, shown over the state `before`,
    // which every window shows again after the box.
    void ExpectRefused(const editor_state::SEditorState& before, const std::function<void()>& command)
    {
        boxes.Clear();
        std::optional<editor_state::SEditorState> atBox;
        boxes.WhenShown([&](const CMessageBoxRecorder::Box&) {
            if (!atBox)
                atBox.emplace(State());
        });
        command();
        boxes.WhenShown({});
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsCommandDesignTooLarge));
        ASSERT_TRUE(atBox.has_value());
        EXPECT_TRUE(editor_state::SameEditorState(before, *atBox)) << "as the box is shown";
        EXPECT_TRUE(editor_state::SameTemplate(before, *atBox)) << "as the box is shown";
        const editor_state::SEditorState after = State();
        EXPECT_TRUE(editor_state::SameEditorState(before, after)) << "after the box";
        EXPECT_TRUE(editor_state::SameTemplate(before, after)) << "after the box";
        boxes.Clear();
    }
    void Command(UINT id) { EXPECT_TRUE(frame.OnCommand(int(id))); }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    CQV518KDoc* doc = nullptr;
    CQV518KView* view = nullptr;
};

} // namespace refused_edit_windows

using namespace refused_edit_windows;

// Concatenate of two lines, a punch point's Divide, Delete of a corner by the menu and by
// the key: each sews an outline again past the room the design has (Cut of a point, which
// the menus do not offer, is the view's tests'). The Sequence window
// lists the three outlines throughout (never the two a join would leave); the Property
// window stays greyed for a selected point (never enabled for the drawing template by the
// selection the edit cleared).
TEST_F(RefusedEditWindows, EditsOfTheSelectionAreRefusedOverTheDesignAsItWas)
{
    const COutline line = Path({CPoint(-8000, 0), CPoint(-7200, 0)}, 20, *doc);
    const COutline other = Path({CPoint(-8000, 2000), CPoint(-7200, 2000)}, 20, *doc);
    const COutline vee = Path({CPoint(-8000, 4000), CPoint(-7200, 4800), CPoint(-6400, 4000)}, 10, *doc);
    const COutline path =
        Path({CPoint(-20000, 0), CPoint(-10000, 0), CPoint(0, 0), CPoint(10000, 0)}, 10, *doc);
    const struct
    {
        const char* name;
        std::vector<COutline> targets;
        std::function<void()> select;
        std::function<void()> edit;
    } cases[] = {
        {"two lines concatenated",
         {line, other},
         [this] {
             SelectOutlines({1, 2});
         },
         [this] { Command(ID_MODIFY_CONCATENATE); }},
        {"a path divided at a punch point",
         {path},
         [this] { SelectPunchPoint(1, 1); },
         [this] { Command(ID_MODIFY_DIVIDE); }},
        {"a corner deleted", {vee}, [this] { SelectPunchPoint(1, 1); }, [this] { Command(ID_EDIT_DELETE); }},
        {"a corner deleted by the Delete key",
         {vee},
         [this] { SelectPunchPoint(1, 1); },
         [this] { QTest::keyClick(view, Qt::Key_Delete); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Design(c.targets);
        c.select();
        const editor_state::SEditorState before = State();
        ExpectRefused(before, c.edit);
        GetAppServices().m_Clipboard.clear();
    }
}

// Generate All switched on in a design whose outlines, sewn again at their 1 mm pitch,
// would pass the room: refused, the switch stays off and unchecked, and nothing else moves.
TEST_F(RefusedEditWindows, GenerateAllRefusedStaysOff)
{
    Design({Path({CPoint(-8000, 4000), CPoint(-7200, 4800), CPoint(-6400, 4000)}, 10, *doc)});
    Command(ID_STITCH_GENERATE_ALL);
    ASSERT_FALSE(view->m_AutoGenerate);
    ASSERT_TRUE(boxes.Boxes().empty());
    view->UpdateFrameAndToolWindows();
    const editor_state::SEditorState before = State();
    ExpectRefused(before, [this] { Command(ID_STITCH_GENERATE_ALL); });
    EXPECT_FALSE(view->m_AutoGenerate);
    EXPECT_FALSE(frame.CommandAction(int(ID_STITCH_GENERATE_ALL))->isChecked());
}

// A pitch of 1 mm applied in the Property window to a line sewn at 2 mm, in a design with
// no room beside the line's own stitches: refused; the line, its property, the drawing
// template and the window show what they showed before the value was typed.
TEST_F(RefusedEditWindows, PropertyApplyRefusedLeavesTheOutlineAndTheTemplate)
{
    Design({Path({CPoint(-8000, 0), CPoint(-7200, 0)}, 20, *doc)});
    SelectOutlines({1});
    CTabPropertyDlg& property = *frame.PropertyWindow();
    property.Tabs()->setCurrentIndex(1);
    ASSERT_TRUE(property.Running()->m_editPitch->isEnabled());
    const editor_state::SEditorState before = State();
    QLineEdit* pitch = property.Running()->m_editPitch;
    pitch->setFocus();
    pitch->selectAll();
    QTest::keyClick(pitch, Qt::Key_Delete);
    QTest::keyClicks(pitch, QStringLiteral("1"));
    emit pitch->editingFinished();
    ASSERT_TRUE(property.ApplyButton()->isEnabled());
    ExpectRefused(before, [&] {
        QTest::mouseClick(property.ApplyButton(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    });
    EXPECT_EQ(doc->m_Outlines[1]->m_Property.m_RunningPitch, 20);
}

// A line drawn in a design that holds all the needle points it may is refused as it is
// finished: the data bar no longer measures it from its last point (it showed "X=...,
// Y=..." while it was drawn) as the box is shown and after, as a line taken leaves it.
TEST_F(RefusedEditWindows, ARefusedLineLeavesNoMeasurementInTheStatusBar)
{
    Design({});
    ASSERT_TRUE(view->m_AutoGenerate);
    Command(ID_SHAPE_STRAIGHT_LINE);
    auto* child = qobject_cast<CChildFrame*>(frame.MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    QWidget* port = view->viewport();
    const QPoint first(60, 80);
    const QPoint second(first.x() + 120, first.y());
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, first);
    QTest::mouseMove(port, second);
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, second);
    QTest::mouseMove(port, second);
    ASSERT_TRUE(child->DataPane(0)->text().contains(QStringLiteral("X="))) << "the line is measured as drawn";
    std::optional<QString> atBox;
    boxes.Clear();
    boxes.WhenShown([&](const CMessageBoxRecorder::Box&) {
        if (!atBox)
            atBox = child->DataPane(0)->text();
    });
    QTest::mouseClick(port, Qt::RightButton, Qt::NoModifier, second);
    boxes.WhenShown({});
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, LoadString(kIdsCommandDesignTooLarge));
    ASSERT_TRUE(atBox.has_value());
    EXPECT_FALSE(atBox->contains(QStringLiteral("X="))) << atBox->toStdString();
    QApplication::processEvents();
    EXPECT_FALSE(child->DataPane(0)->text().contains(QStringLiteral("X=")))
        << Text(child->DataPane(0)->text());
    EXPECT_EQ(doc->m_Outlines.size(), 1u) << "nothing of the line kept";
}
