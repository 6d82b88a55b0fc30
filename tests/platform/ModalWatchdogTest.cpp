#include "support/ModalWatchdog.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

// Sets a short interval for one test and puts the old one back.
class FastWatchdog
{
public:
    explicit FastWatchdog(ModalWatchdog& watchdog) : m_watchdog(watchdog), m_interval(watchdog.Interval())
    {
        m_watchdog.SetInterval(100);
    }
    ~FastWatchdog() { m_watchdog.SetInterval(m_interval); }
    FastWatchdog(const FastWatchdog&) = delete;
    FastWatchdog& operator=(const FastWatchdog&) = delete;

private:
    ModalWatchdog& m_watchdog;
    int m_interval;
};

} // namespace

// A box nobody closes is closed by the watchdog within two intervals, whatever
// kind of modal box it is. A fallback timer ends the box should the watchdog fail,
// so this test cannot hang either.
TEST(ModalWatchdog, ClosesModalBoxesLeftOpen)
{
    ModalWatchdog* watchdog = ModalWatchdog::Instance();
    ASSERT_NE(watchdog, nullptr) << "the test main makes the watchdog";
    const FastWatchdog fast(*watchdog);
    const ModalWatchdog::ScopedExpectClose expected(*watchdog);

    struct Case
    {
        const char* kind;
        std::function<std::unique_ptr<QDialog>()> make;
    };
    const Case cases[] = {
        {"QMessageBox",
         [] {
             return std::make_unique<QMessageBox>(QMessageBox::Warning, "Left open", "Nobody answers this",
                                                  QMessageBox::Ok);
         }},
        {"QDialog", [] { return std::make_unique<QDialog>(); }},
        {"QFileDialog",
         [] {
             auto dialog = std::make_unique<QFileDialog>();
             dialog->setOption(QFileDialog::DontUseNativeDialog);
             return dialog;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<QDialog> box = c.make();
        const int before = watchdog->ClosedCount();
        QTimer::singleShot(10000, box.get(), [&box] { box->done(QDialog::Accepted); });
        QElapsedTimer clock;
        clock.start();
        const int result = box->exec();
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(watchdog->ClosedCount(), before + 1);
        EXPECT_TRUE(watchdog->LastClosed().startsWith(QLatin1String(c.kind)))
            << watchdog->LastClosed().toStdString();
    }
    EXPECT_TRUE(watchdog->LastClosed().contains("QFileDialog"));
}

// A box its test closes in time is left alone.
TEST(ModalWatchdog, LeavesBoxesClosedInTimeAlone)
{
    ModalWatchdog* watchdog = ModalWatchdog::Instance();
    ASSERT_NE(watchdog, nullptr);
    const int before = watchdog->ClosedCount();
    QMessageBox box(QMessageBox::Information, "Answered", "Closed by its test", QMessageBox::Ok);
    QTimer::singleShot(0, &box, [&box] { box.done(QMessageBox::Ok); });
    EXPECT_EQ(box.exec(), QMessageBox::Ok);
    EXPECT_EQ(watchdog->ClosedCount(), before);
}

// A box that only the watchdog closed names itself in a test failure.
TEST(ModalWatchdog, ABoxLeftOpenFailsItsTest)
{
    ModalWatchdog* watchdog = ModalWatchdog::Instance();
    ASSERT_NE(watchdog, nullptr);
    const FastWatchdog fast(*watchdog);
    QMessageBox box(QMessageBox::Warning, "Forgotten", "Left by a failing test", QMessageBox::Ok);
    QTimer::singleShot(10000, &box, [&box] { box.done(QMessageBox::Ok); });
    EXPECT_NONFATAL_FAILURE(box.exec(), "closed by the watchdog: QMessageBox 'Forgotten'");
}

// A look that came late, because the test blocked the event loop, is not taken for a
// whole interval: the box it first saw still gets its full interval to be closed by its
// test. (Looks on a fixed schedule would look again at the next scheduled time, 1.4 s
// after the box opened here, and close it before its test does at 1.8 s.)
TEST(ModalWatchdog, ALateLookGivesTheBoxItsWholeInterval)
{
    ModalWatchdog* watchdog = ModalWatchdog::Instance();
    ASSERT_NE(watchdog, nullptr);
    const int interval = watchdog->Interval();
    watchdog->SetInterval(2000);
    // The event loop is held past the watchdog's looks due in the meantime.
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
    const int before = watchdog->ClosedCount();
    QMessageBox box(QMessageBox::Information, "Answered late", "Closed by its test", QMessageBox::Ok);
    QTimer::singleShot(1800, &box, [&box] { box.done(QMessageBox::Ok); });
    const int result = box.exec();
    watchdog->SetInterval(interval);
    EXPECT_EQ(result, QMessageBox::Ok);
    EXPECT_EQ(watchdog->ClosedCount(), before);
}
