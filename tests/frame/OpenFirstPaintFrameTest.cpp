// A design read behind the progress window is drawn before that window closes: the
// paint of the place it uncovers only copies the new design window's picture, so no part
// of the screen waits unpainted while a large design is drawn.
#include "FrameTestSupport.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "platform/MessageBox.h"
#include "platform/ProgressWindow.h"
#include "support/PlatformSandbox.h"
#include "support/StitchFiles.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>

namespace {

// What the frame's design window was when the progress window went.
struct AtClose
{
    bool seen = false;
    bool viewThere = false;
    bool pictureCurrent = false;
    std::uint64_t invalidations = 0;
};

// Watches the progress windows of the open (it is installed on those alone) for the
// moment each is hidden.
class CCloseWatch : public QObject
{
public:
    CCloseWatch(CMainFrame& frame, AtClose& at) : m_Frame(frame), m_At(at) {}

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            m_At.seen = true;
            const CQV518KView* view = m_Frame.ActiveView();
            m_At.viewThere = view != nullptr;
            m_At.pictureCurrent = view != nullptr && view->IsPictureCurrent();
            m_At.invalidations = view != nullptr ? view->InvalidateCount() : 0;
        }
        return false;
    }

private:
    CMainFrame& m_Frame;
    AtClose& m_At;
};

} // namespace

// The open's progress window closes only once the design window is there with its
// picture drawn at its final size; the paints after it draw nothing again.
TEST(OpenFirstPaint, TheProgressWindowClosesAfterTheNewDesignIsDrawn)
{
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
    frame.resize(1000, 700);
    frame.show();
    QApplication::processEvents();
    QTemporaryDir dir;
    const QString path = WriteBackAndForthDst(dir, 300'000);
    ASSERT_FALSE(path.isEmpty());

    AtClose at;
    CCloseWatch watch(frame, at);
    QPointer<QDialog> watched;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QDialog* window = platform::ShownProgressWindow();
        if (window != nullptr && window != watched) {
            window->installEventFilter(&watch);
            watched = window;
        }
    });
    look.start(0);
    {
        const platform::CScopedProgressWindowAtOnce atOnce;
        ASSERT_TRUE(frame.OpenDocumentFile(path));
    }
    look.stop();
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_TRUE(at.seen) << "the read showed its progress window";
    EXPECT_EQ(platform::ShownProgressWindow(), nullptr);
    EXPECT_TRUE(at.viewThere) << "the design window came before the progress window went";
    EXPECT_TRUE(at.pictureCurrent) << "its picture was drawn before the progress window went";

    // What the closing uncovered and the new window are painted from that picture.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QApplication::processEvents();
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->InvalidateCount(), at.invalidations);
    EXPECT_TRUE(view->IsPictureCurrent());
}
