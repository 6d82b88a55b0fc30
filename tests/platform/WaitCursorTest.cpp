// The wait cursor of a long step: shown while the step runs, nested steps and the
// boxes they ask (a pause) balanced, the ordinary cursor back however the step ends, and
// the windows painted before it without running input or timers.
#include "platform/WaitCursor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <stdexcept>

namespace {

// The cursor the application shows over its windows now: null for the ordinary one.
const QCursor* Override()
{
    return QApplication::overrideCursor();
}

bool IsWait()
{
    return Override() != nullptr && Override()->shape() == Qt::WaitCursor;
}

} // namespace

TEST(WaitCursor, ShownWhileTheStepRunsNestedAndPausedAndRestoredAfterAThrow)
{
    ASSERT_EQ(Override(), nullptr);
    {
        const platform::CScopedWaitCursor outer;
        EXPECT_TRUE(IsWait());
        {
            const platform::CScopedWaitCursor inner;
            EXPECT_TRUE(IsWait());
            EXPECT_EQ(platform::CScopedWaitCursor::Depth(), 2);
            {
                // A box asked inside the step shows the ordinary cursor.
                const platform::CScopedWaitPause pause;
                EXPECT_EQ(Override(), nullptr);
                EXPECT_EQ(platform::CScopedWaitCursor::Depth(), 0);
                {
                    // A step inside the box (a dialog's own filling) waits again.
                    const platform::CScopedWaitCursor own;
                    EXPECT_TRUE(IsWait());
                }
                EXPECT_EQ(Override(), nullptr);
            }
            EXPECT_TRUE(IsWait());
        }
        EXPECT_TRUE(IsWait());
    }
    EXPECT_EQ(Override(), nullptr);
    EXPECT_EQ(platform::CScopedWaitCursor::Depth(), 0);

    EXPECT_THROW(
        {
            const platform::CScopedWaitCursor wait;
            EXPECT_TRUE(IsWait());
            throw std::runtime_error("the read failed");
        },
        std::runtime_error);
    EXPECT_EQ(Override(), nullptr);
}

// The windows are painted before the step, but no event is handled for it: neither a
// timer already due nor a posted call runs (what either starts waits for the event loop,
// after the step).
TEST(WaitCursor, PaintsShownWindowsBeforeTheStepButRunsNoTimerAndNoPostedCall)
{
    class CCountingWidget : public QWidget
    {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override { ++paints; }
    };
    CCountingWidget window;
    window.resize(80, 60);
    window.show();
    // Painted straight only once the window system shows it, as the main window is.
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(window.windowHandle()->isExposed());
    bool fired = false, posted = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&fired] { fired = true; });
    timer.start(1);
    QThread::msleep(20);
    QTimer::singleShot(0, &window, [&posted] { posted = true; });
    const int before = window.paints;
    {
        const platform::CScopedWaitCursor wait;
        EXPECT_GT(window.paints, before);
        EXPECT_FALSE(fired);
        EXPECT_FALSE(posted);
    }
    QApplication::processEvents();
    EXPECT_TRUE(posted);
}
