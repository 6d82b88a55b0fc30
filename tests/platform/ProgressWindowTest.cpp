// Long work run apart from the interface thread: the event loop turns and the windows
// paint while it runs, a progress window shows how far it is, Cancel stops it and waits
// for its end, the boxes it asks come through the interface thread in order, what it
// throws comes back, and with no window shown it runs at once.
#include "platform/ProgressWindow.h"

#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "platform/WorkProgress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// A window that counts its paints.
class CPaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A shown window, as the editor's main window is while it reads.
struct ShownWindow
{
    CPaintCounter window;
    ShownWindow()
    {
        window.resize(200, 100);
        window.show();
    }
};

// Waits (sleeping) until the work's stop is set or a minute has passed: a bound on a hang
// only.
bool WaitForStop()
{
    const std::atomic<bool>* stop = platform::CurrentWorkStop();
    if (stop == nullptr)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (!stop->load()) {
        if (clock.elapsed() > 60000)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// What the interface thread saw of the progress window while the work ran.
struct SeenWindow
{
    bool shown = false;
    bool modal = false;
    bool busyBar = false;
    int mostPermille = -1;
};

} // namespace

TEST(ProgressWindow, WithNoWindowShownTheWorkRunsAtOnceOnTheCallingThread)
{
    std::thread::id ranOn;
    bool hadStop = true;
    const bool done = platform::RunWithProgress(QStringLiteral("a.dxf"), [&] {
        ranOn = std::this_thread::get_id();
        hadStop = platform::CurrentWorkStop() != nullptr;
        platform::ReportWorkProgress(1, 2);
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(hadStop);
    EXPECT_EQ(platform::ShownProgressWindow(), nullptr);
}

// Work of seconds: timers fire and the shown window paints all along, the progress
// window comes up modal with a busy bar, then the share the work reports, and goes.
TEST(ProgressWindow, TheEventLoopTurnsTheWindowsPaintAndTheProgressShowsDuringTheWork)
{
    ShownWindow shown;
    QApplication::processEvents();
    int ticks = 0;
    int paintsDuring = 0;
    SeenWindow seen;
    std::atomic<bool> working{false};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!working.load())
            return;
        ++ticks;
        shown.window.update();
        paintsDuring = shown.window.paints;
        if (QDialog* window = platform::ShownProgressWindow()) {
            seen.shown = seen.shown || window->isVisible();
            seen.modal = seen.modal || (QApplication::activeModalWidget() == window);
            auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
            if (bar != nullptr && bar->maximum() == 0)
                seen.busyBar = true;
            else if (bar != nullptr && bar->maximum() == 1000)
                seen.mostPermille = std::max(seen.mostPermille, bar->value());
        }
    });
    timer.start(10);
    const int paintsBefore = shown.window.paints;
    std::thread::id ranOn;
    const bool done = platform::RunWithProgress(QStringLiteral("a.dxf"), [&] {
        ranOn = std::this_thread::get_id();
        working = true;
        // A second with no measure, then a second and a half reporting its share.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        for (int i = 1; i <= 300; ++i) {
            platform::ReportWorkProgress(static_cast<std::uint64_t>(i), 300);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        working = false;
    });
    EXPECT_TRUE(done);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    // Every 10 ms for 2.5 s: far fewer would still show the loop turning.
    EXPECT_GT(ticks, 20);
    EXPECT_GT(paintsDuring - paintsBefore, 5);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.busyBar);
    EXPECT_GT(seen.mostPermille, 500);
    EXPECT_EQ(platform::ShownProgressWindow(), nullptr);
}

// Cancel sets the stop, and the window stays (Cancel disabled) until the work has ended:
// nothing of it runs after the call returns. Escape does the same as Cancel.
TEST(ProgressWindow, CancelStopsTheWorkAndTheCallWaitsForItsEnd)
{
    ShownWindow shown;
    for (const bool escape : {false, true}) {
        std::atomic<bool> ended{false};
        bool disabledWhileEnding = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QDialog* window = platform::ShownProgressWindow();
            if (window == nullptr || !window->isVisible())
                return;
            QPushButton* cancel = window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
            if (!cancel->isEnabled()) {
                disabledWhileEnding = true;
                return;
            }
            if (escape)
                window->reject();
            else
                cancel->click();
        });
        timer.start(10);
        bool stopped = false;
        const bool done = platform::RunWithProgress(QStringLiteral("a.dxf"), [&] {
            stopped = WaitForStop();
            // The work takes a moment to end after its stop.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ended = true;
        });
        EXPECT_FALSE(done) << escape;
        EXPECT_TRUE(stopped) << escape;
        EXPECT_TRUE(ended.load()) << escape;
        EXPECT_TRUE(disabledWhileEnding) << escape;
        EXPECT_EQ(platform::ShownProgressWindow(), nullptr);
    }
}

// The work's boxes are shown (here recorded) by the interface thread in the order asked,
// and their answers reach the work; a throw in the work comes back to the caller; the
// cursor the caller set is back after.
TEST(ProgressWindow, TheWorksBoxesComeThroughTheInterfaceThreadAndItsThrowComesBack)
{
    ShownWindow shown;
    CMessageBoxRecorder boxes;
    boxes.Reply(IDNO);
    int answer = 0;
    std::thread::id boxedOn;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EXPECT_THROW(platform::RunWithProgress(QStringLiteral("a.emb"),
                                           [&] {
                                               // Past the moment the window shows.
                                               std::this_thread::sleep_for(std::chrono::milliseconds(600));
                                               answer = AfxMessageBox(QStringLiteral("first?"), MB_YESNO);
                                               platform::CallOnInterfaceThread([&] {
                                                   boxedOn = std::this_thread::get_id();
                                                   return 0;
                                               });
                                               AfxMessageBox(QStringLiteral("second"), MB_OK);
                                               throw std::runtime_error("a fault in the work");
                                           }),
                 std::runtime_error);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(boxedOn, std::this_thread::get_id());
    ASSERT_EQ(boxes.Boxes().size(), 2U);
    EXPECT_EQ(boxes.Boxes()[0].text, "first?");
    EXPECT_EQ(boxes.Boxes()[1].text, "second");
}

// Under a hold, a window whose work ran to its end stays up, finished (a full bar, Cancel
// off, Escape doing nothing), over the caller's next step: the hold's drawing runs while
// it is still shown, and it closes as the last hold ends. A box asked meanwhile closes it
// before it shows; a cancelled work's window closes at once and its drawing is not run.
TEST(ProgressWindow, AHoldKeepsTheFinishedWindowUpUntilItEnds)
{
    ShownWindow shown;
    const platform::CScopedProgressWindowAtOnce atOnce;
    const auto work = [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };
    {
        bool shownWhileDrawing = false;
        int drawings = 0;
        {
            const platform::CScopedProgressWindowHold hold([&] {
                ++drawings;
                const QDialog* window = platform::ShownProgressWindow();
                shownWhileDrawing = window != nullptr && window->isVisible();
            });
            {
                const platform::CScopedProgressWindowHold inner;
                EXPECT_TRUE(platform::RunWithProgress(QStringLiteral("a.dxf"), work));
            }
            QDialog* window = platform::ShownProgressWindow();
            ASSERT_NE(window, nullptr) << "an inner hold's end leaves it to the outer one";
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), window);
            auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->maximum(), 1000);
            EXPECT_EQ(bar->value(), 1000);
            EXPECT_FALSE(
                window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->isEnabled());
            window->reject();
            QApplication::processEvents();
            EXPECT_EQ(platform::ShownProgressWindow(), window) << "Escape does not close it";
            EXPECT_EQ(drawings, 0);
        }
        EXPECT_EQ(drawings, 1);
        EXPECT_TRUE(shownWhileDrawing);
        EXPECT_EQ(platform::ShownProgressWindow(), nullptr);
    }
    {
        CMessageBoxRecorder boxes;
        bool windowWhenAsked = true;
        boxes.WhenShown([&](const CMessageBoxRecorder::Box&) {
            windowWhenAsked = platform::ShownProgressWindow() != nullptr;
        });
        const platform::CScopedProgressWindowHold hold;
        EXPECT_TRUE(platform::RunWithProgress(QStringLiteral("a.dxf"), work));
        EXPECT_NE(platform::ShownProgressWindow(), nullptr);
        AfxMessageBox(QStringLiteral("a warning"), MB_OK);
        EXPECT_FALSE(windowWhenAsked);
        EXPECT_EQ(platform::ShownProgressWindow(), nullptr);
    }
    int drawings = 0;
    {
        const platform::CScopedProgressWindowHold hold([&] { ++drawings; });
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [] {
            if (QDialog* window = platform::ShownProgressWindow())
                window->reject();
        });
        cancel.start(10);
        EXPECT_FALSE(platform::RunWithProgress(QStringLiteral("a.dxf"), [] { WaitForStop(); }));
        EXPECT_EQ(platform::ShownProgressWindow(), nullptr);
    }
    EXPECT_EQ(drawings, 0);
}
