#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QAction>

// The frame's side of the Trace tool: the view takes the application's Trace Set
// values, and the Shape menu's Trace entry runs the tool and shows its check.

namespace trace_frame_test {

TEST(TraceFrame, TheViewTracesWithTheApplicationsPitchAndMarginFromTheShapeMenu)
{
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    app.m_TracePitch = 1.6;
    app.m_TraceMargin = 1.0;
    CMainFrame frame{app};
    frame.show();
    ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->m_TracePitch, 1.6);
    EXPECT_DOUBLE_EQ(view->m_TraceMargin, 1.0);

    QAction* trace = frame.CommandAction(static_cast<int>(ID_TOOL_TRACE));
    ASSERT_NE(trace, nullptr);
    frame.UpdateCommandUI();
    EXPECT_TRUE(trace->isEnabled());
    EXPECT_FALSE(trace->isChecked());
    trace->trigger();
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeTrace);
    frame.UpdateCommandUI();
    EXPECT_TRUE(trace->isChecked());
    trace->trigger();
    EXPECT_EQ(view->m_ToolState.m_ToolMode, CToolState::kModeSelect);
    frame.UpdateCommandUI();
    EXPECT_FALSE(trace->isChecked());
}

} // namespace trace_frame_test
