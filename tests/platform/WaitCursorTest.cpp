// The wait cursor of a long step: shown while the step runs, nested steps and the
// boxes they ask (a pause) balanced, the ordinary cursor back however the step ends, and
// the windows painted before it without running input or timers. The busy cursor of a
// progress window shows over it. A program without widgets shows no cursor at all.
#include "platform/WaitCursor.h"
#include "platform/BusyCursor.h"
#include "support/ChildTestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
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

bool IsBusy()
{
    return Override() != nullptr && Override()->shape() == Qt::BusyCursor;
}

// The variable that makes the test program's main a plain QCoreApplication.
constexpr char kCoreApplication[] = "QV_TEST_CORE_APPLICATION";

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

// A progress window's busy cursor shows over the step's wait cursor; a box it asks
// (a pause) shows the ordinary cursor, and both come back after it, in their order.
TEST(WaitCursor, TheBusyCursorShowsOverAWaitAndAPauseBringsBothBack)
{
    ASSERT_EQ(Override(), nullptr);
    {
        const platform::CScopedWaitCursor wait;
        {
            const platform::CScopedBusyCursor busy;
            EXPECT_TRUE(IsBusy());
            {
                const platform::CScopedWaitPause pause;
                EXPECT_EQ(Override(), nullptr);
                EXPECT_EQ(platform::CScopedWaitCursor::Depth(), 0);
            }
            EXPECT_TRUE(IsBusy());
            EXPECT_EQ(platform::CScopedWaitCursor::Depth(), 1);
        }
        EXPECT_TRUE(IsWait());
    }
    EXPECT_EQ(Override(), nullptr);
}

// Run by CursorsWithoutWidgets in a copy of this program whose application is a plain
// QCoreApplication, as a tool's program is: every cursor and the painting of the
// windows do nothing (the cursors are a widget application's; setting one would end the
// program).
TEST(CursorsWithoutWidgetsChild, DoNothing)
{
    if (!qEnvironmentVariableIsSet(kCoreApplication))
        GTEST_SKIP() << "run by CursorsWithoutWidgets in a child process";
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    ASSERT_EQ(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    {
        const platform::CScopedWaitCursor wait;
        EXPECT_EQ(platform::CScopedWaitCursor::Depth(), 0);
        const platform::CScopedBusyCursor busy;
        const platform::CScopedWaitPause pause;
        platform::PaintWindowsNow();
    }
    EXPECT_EQ(platform::CScopedWaitCursor::Depth(), 0);
    std::printf("the cursors did nothing\n");
}

TEST(CursorsWithoutWidgets, DoNothingInAProgramWithoutWidgets)
{
    QProcess child;
    QProcessEnvironment env = ChildTestEnvironment();
    env.insert(QString::fromLatin1(kCoreApplication), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CursorsWithoutWidgetsChild.*")});
    // Only a guard against a hang.
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished();
    }
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("the cursors did nothing"))) << out.toStdString();
}
