#include "NaviTestSupport.h"

#include "navigator/QV518KNaviApp.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>

namespace {

// Runs the application with act applied to its dialog once that is up. A guard
// closes whatever modal window is left after a minute (a loaded machine can take
// seconds to build and show the dialog), so a failing test never hangs; it reports
// whether it had to.
bool RunApp(CQV518KNaviApp& app, const std::function<void(CQV518KNaviDlg&)>& act, bool* guardFired)
{
    *guardFired = false;
    bool acted = false;
    QTimer finder;
    QObject::connect(&finder, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<CQV518KNaviDlg*>(QApplication::activeModalWidget()); dlg && !acted) {
            acted = true;
            act(*dlg);
        }
    });
    finder.start(10);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [guardFired] {
        *guardFired = true;
        while (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(300000);
    return app.InitInstance();
}

} // namespace

// The program ends when its dialog closes, whichever way it is closed.
TEST_F(NaviFixture, ProgramEndsWhenTheDialogCloses)
{
    const std::vector<std::pair<const char*, std::function<void(CQV518KNaviDlg&)>>> ways{
        {"Close button",
         [](CQV518KNaviDlg& d) { QTest::mouseClick(Button(d, IDC_CLOSE_BUTTON), Qt::LeftButton); }},
        {"Escape", [](CQV518KNaviDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](CQV518KNaviDlg& d) { d.close(); }},
        {"termination request", [](CQV518KNaviDlg&) { std::raise(SIGTERM); }},
    };
    for (const auto& [name, act] : ways) {
        CQV518KNaviApp app(Host(QLocale(QLocale::Chinese, QLocale::Taiwan)));
        bool guardFired = false;
        EXPECT_FALSE(RunApp(app, act, &guardFired)) << name;
        EXPECT_FALSE(guardFired) << name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << name;
    }
}

// A request to end kept from the start of the program (before the dialog exists) closes
// the dialog as soon as it runs.
TEST_F(NaviFixture, AnEndRequestBeforeTheDialogClosesItOnceItRuns)
{
    ASSERT_TRUE(CQV518KNaviApp::CatchEndSignals());
    std::raise(SIGTERM);
    CQV518KNaviApp app(Host(QLocale(QLocale::English, QLocale::UnitedStates)));
    bool guardFired = false;
    EXPECT_FALSE(RunApp(
        app, [](CQV518KNaviDlg&) {}, &guardFired));
    EXPECT_FALSE(guardFired);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// While the dialog runs the buttons work as often as the user likes.
TEST_F(NaviFixture, ProgramStartsFilesUntilClosed)
{
    CQV518KNaviApp app(Host(QLocale(QLocale::Japanese, QLocale::Japan)));
    bool guardFired = false;
    RunApp(
        app,
        [](CQV518KNaviDlg& d) {
            QTest::mouseClick(Button(d, IDC_INSTALL_PRODUCT), Qt::LeftButton);
            QTest::mouseClick(Button(d, IDC_INSTALL_PRODUCT), Qt::LeftButton);
            QTest::mouseClick(Button(d, IDC_INSTALL_WRITER), Qt::LeftButton);
            QTest::keyClick(&d, Qt::Key_Escape);
        },
        &guardFired);
    EXPECT_FALSE(guardFired);
    EXPECT_EQ(m_started, (QStringList{"/media/cdrom/setupJPN.exe", "/media/cdrom/setupJPN.exe",
                                      "/media/cdrom/TZ6WinUS.EXE"}));
}

// A request to end while a box is open over the dialog (a file that could not be
// started) ends the box, unanswered, and the dialog, in each language.
TEST_F(NaviFixture, AnEndRequestEndsTheBoxOpenOverTheDialog)
{
    m_startsFiles = false;
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Japanese, QLocale::Japan),
          QLocale(QLocale::Chinese, QLocale::China)}) {
        CQV518KNaviApp app(Host(locale));
        bool boxSeen = false;
        QTimer asker;
        QObject::connect(&asker, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (boxSeen || modal == nullptr || qobject_cast<CQV518KNaviDlg*>(modal) != nullptr)
                return;
            boxSeen = true;
            std::raise(SIGTERM);
        });
        asker.start(10);
        bool guardFired = false;
        EXPECT_FALSE(RunApp(
            app, [](CQV518KNaviDlg& d) { QTest::mouseClick(Button(d, IDC_INSTALL_PRODUCT), Qt::LeftButton); },
            &guardFired));
        EXPECT_TRUE(boxSeen) << locale.name().toStdString();
        EXPECT_FALSE(guardFired) << locale.name().toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << locale.name().toStdString();
    }
    EXPECT_EQ(m_started.size(), 3);
}
