// The floppy-disk unit's transfer window: a session waits behind it on a worker thread
// while the program's windows keep painting; Cancel and Escape stop it; a session that
// ends by itself takes the window with it.
#include "machineio/dialogs/XG855TransferWindow.h"
#include "machineio/formats/ImportExportStrings.h"
#include "platform/Settings.h"
#include "support/PlatformSandbox.h"
#include "support/ScriptedXg855Unit.h"
#include "support/XG855WindowWatcher.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <new>

namespace {

class XG855TransferWindowTest : public ::testing::Test
{
protected:
    PlatformSandbox sandbox;
    // A reply may take 5 s: only Cancel ends the unit's stalls below early.
    ScopedXG855Timeouts slow{{.readTotal = 5000, .readInterval = 100, .writeTotal = 1000}, 5};
    CXG855TransferWindow window;
    ScopedXG855Waiter waiter{window};
    stFloppyParam floppy{};
    std::unique_ptr<ScriptedXg855Unit> unit;

    void Start(const QStringList& args)
    {
        unit = std::make_unique<ScriptedXg855Unit>(args, QV_XG855_UNIT_SCRIPT);
        ASSERT_TRUE(unit->Ready()) << "socat and python3-serial are needed (tools/deps.sh)";
        ASSERT_TRUE(WriteProfileString("Serial Ports", "COM4", unit->HostDevice()));
    }

    XG855Session Delete(QThread** thread = nullptr)
    {
        return XG855RunSession(4, [&](CXG855Link& link) {
            if (thread)
                *thread = QThread::currentThread();
            return link.DeleteFile(3, floppy);
        });
    }
};

} // namespace

TEST_F(XG855TransferWindowTest, ASessionThatEndsByItselfTakesTheWindowWithIt)
{
    ASSERT_NO_FATAL_FAILURE(Start({}));
    XG855WindowWatcher watcher;
    QThread* thread = nullptr;
    const XG855Session session = Delete(&thread);
    EXPECT_EQ(session.end, XG855SessionEnd::Finished);
    EXPECT_EQ(session.status, kXG855CannotWrite); // the unit holds no program 3
    // The sequence ran on a thread of its own; the window went with it.
    EXPECT_NE(thread, nullptr);
    EXPECT_NE(thread, QThread::currentThread());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_LE(watcher.shown, 1);
}

TEST_F(XG855TransferWindowTest, CancelStopsTheSessionWhileTheWindowsKeepPainting)
{
    // The unit keeps the drive command's reply for 2 s.
    ASSERT_NO_FATAL_FAILURE(Start({"--fault", "stall=1.0:3,17"}));
    XG855WindowWatcher watcher(300);
    const XG855Session session = Delete();
    EXPECT_EQ(session.end, XG855SessionEnd::Cancelled);
    EXPECT_EQ(watcher.shown, 1);
    EXPECT_EQ(watcher.title, LoadImportExportString(kStrXG855TransferTitle));
    EXPECT_EQ(watcher.text, LoadImportExportString(kStrXG855Transferring));
    EXPECT_TRUE(watcher.cancelEnabled);
    EXPECT_TRUE(watcher.cancelFits);
    EXPECT_TRUE(watcher.textFits);
    // The probe asked for a paint every 20 ms and got them while the unit was waited for.
    EXPECT_GE(watcher.probePaintsWhileShown, XG855WindowWatcher::kPaintsBeforeCancel);
    ASSERT_EQ(watcher.cancelled, 1);
    EXPECT_EQ(watcher.stoppingText, LoadImportExportString(kStrXG855Stopping));
    EXPECT_FALSE(watcher.cancelEnabledAfterPress);
    EXPECT_LT(watcher.sinceCancel.elapsed(), 1000);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const auto frames =
        unit->FramesWhen([](const auto& f) { return ScriptedXg855Unit::Commands(f, 1, 17).size() >= 2; });
    EXPECT_EQ(ScriptedXg855Unit::Commands(frames, 1, 17).size(), 2u);
}

TEST_F(XG855TransferWindowTest, EscapeAsksTheSessionToStopAndTheWindowWaitsForIt)
{
    ASSERT_NO_FATAL_FAILURE(Start({"--fault", "stall=1.0:3,17"}));
    QString textAfterEscape;
    bool openAfterEscape = false;
    QTimer::singleShot(300, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        QTest::keyClick(modal, Qt::Key_Escape);
        // The window stays until the session has ended.
        openAfterEscape = modal->isVisible();
        if (auto* label = modal->findChild<QLabel*>(QString::number(kIdcTransferText)))
            textAfterEscape = label->text();
    });
    QElapsedTimer clock;
    clock.start();
    const XG855Session session = Delete();
    EXPECT_EQ(session.end, XG855SessionEnd::Cancelled);
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(textAfterEscape, LoadImportExportString(kStrXG855Stopping));
}

// A session that fails with an exception (here what an array whose size overflows throws,
// a std::bad_alloc) does not end the program from its thread: the window goes, and the
// failure is thrown again on the thread that asked for the session, where the command's
// guard tells it.
TEST_F(XG855TransferWindowTest, AFailureOfTheSessionComesBackToTheCallingThread)
{
    QThread* ranOn = nullptr;
    const auto fail = [&](std::stop_token) {
        ranOn = QThread::currentThread();
        throw std::bad_array_new_length();
    };
    EXPECT_THROW(window.Run(fail), std::bad_alloc);
    EXPECT_NE(ranOn, nullptr);
    EXPECT_NE(ranOn, QThread::currentThread());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
