#include "FrameTestSupport.h"
#include "frame/ChildFrm.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/ReferenceWnd.h"
#include "frame/SequenceDlg.h"
#include "platform/DC.h"
#include "platform/DrawingGuard.h"
#include "platform/MessageBox.h"
#include "support/PlatformSandbox.h"
#include "view/CommandGuard.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <stdexcept>

namespace drawing_fault_frame_test {

// The main window with the corner design open and the editor's internal-error box
// recorded.
struct FrameDrawingFault : ::testing::Test
{
    void SetUp() override
    {
        InstallInternalErrorBox();
        const QString design = dir.filePath(QStringLiteral("corner.emb"));
        ASSERT_TRUE(WriteCornerDesign(design));
        frame.resize(900, 700);
        frame.show();
        ASSERT_TRUE(frame.OpenDocumentFile(design));
        view = frame.ActiveView();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        for (int id : {int(ID_VIEW_REFERENCE_WINDOW), int(ID_VIEW_SEQUENCE_WINDOW)})
            if (view != nullptr && view->IsCommandChecked(id))
                frame.OnCommand(id);
        QApplication::processEvents();
        platform::SetInternalErrorReporter({});
    }
    QStringList Boxes()
    {
        QApplication::processEvents();
        QStringList texts;
        for (const auto& box : boxes.Boxes())
            texts << box.text;
        return texts;
    }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    QTemporaryDir dir;
    CQV518KApp app;
    CMainFrame frame{app};
    CQV518KView* view = nullptr;
};

// One fault in the drawing of a design, seen by every window that draws it at once (the
// view, its rulers, the Reference and Sequence windows) is one box; the frame and its
// windows paint through it and draw whole again once the drawing works.
TEST_F(FrameDrawingFault, EveryWindowDrawingTheDesignGoesOnAndTheFaultIsToldOnce)
{
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_REFERENCE_WINDOW)));
    ASSERT_TRUE(frame.OnCommand(int(ID_VIEW_SEQUENCE_WINDOW)));
    CReferenceDlg* reference = frame.ReferenceWindow();
    ASSERT_NE(reference, nullptr);
    QApplication::processEvents();
    {
        const platform::ScopedDrawingFault fault(0);
        view->Invalidate();
        view->ZoomIn();
        view->UpdateFrameAndToolWindows();
        for (int i = 0; i < 2; ++i) {
            frame.grab();
            reference->grab();
        }
    }
    QStringList texts = Boxes();
    ASSERT_EQ(texts.size(), 1) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("A drawing was stopped by an internal error:")));

    // Working again: the design shows in the view and the overview.
    view->Invalidate();
    frame.grab();
    EXPECT_FALSE(view->DrawingFailed());
    const QImage overview = reference->RenderReference(QSize(120, 90));
    int ink = 0;
    for (int y = 0; y < overview.height(); ++y)
        for (int x = 0; x < overview.width(); ++x)
            ink += (overview.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(ink, 50);
    EXPECT_EQ(Boxes().size(), 1);
}

// Printing to a PDF whose page drawing fails writes no file and says it failed.
TEST_F(FrameDrawingFault, APrintoutCutShortIsAFailure)
{
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    {
        const platform::ScopedDrawingFault fault(0);
        EXPECT_FALSE(frame.PrintToPdf(pdf));
    }
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(frame.PrintToPdf(pdf));
}

// The application's last line of defence: an exception leaving any event's handler
// ends that event only, told with the command's box; the widget takes later events.
TEST_F(FrameDrawingFault, AnExceptionLeavingAnyHandlerIsToldAndTheProgramGoesOn)
{
    struct Faulty : QWidget
    {
        int keys = 0;
        void keyPressEvent(QKeyEvent* event) override
        {
            ++keys;
            if (event->key() == Qt::Key_X)
                throw std::length_error("handler fault");
        }
    } widget;
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_FALSE(NotifyGuarded(&widget, &x));
    QKeyEvent y(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y"));
    NotifyGuarded(&widget, &y);
    EXPECT_EQ(widget.keys, 2);
    const QStringList texts = Boxes();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("The command was stopped by an internal error:")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("handler fault")));
}

} // namespace drawing_fault_frame_test
