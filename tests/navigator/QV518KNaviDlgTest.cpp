/*
 * Drives the navigator dialog through its real buttons and checks what it shows, starts and
 * returns. NaviFixture supplies a host whose disc answer is set by the test and whose started
 * files land in m_started, while CMessageBoxRecorder catches message boxes so that a click does
 * not wait for an answer. A table runs one scenario for many locales, and single tests cover
 * layout, disc state, the old-version warning, ways of closing and failed starts. Where a real
 * modal loop runs, a timer set up beforehand must act inside it, because the call that opens it
 * returns only after it ends.
 */
#include "NaviTestSupport.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What one system language shows and starts; texts written out from the product's
// string table.
struct LanguageCase
{
    // Given to QLocale and also used as the test name's ending, so it must hold only letters,
    // digits and underscores; For fills it in.
    const char* locale;
    // What SystemLanguage() must report, which for an unsupported language is LANG_ENGLISH and not
    // that language's own code.
    WORD primaryLanguage;
    // This and the texts below are UTF-8 and must be read with QString::fromUtf8, since fromLatin1
    // would garble the Chinese and Japanese ones.
    const char* installProduct;
    const char* installWriter;
    const char* close;
    const char* forceOverwrite;
    const char* showManual;
    const char* oldVersion;
    // Relative to the program folder, as is releaseNotes; the test puts "/media/cdrom/" in front
    // to get the expected path.
    const char* setup;
    const char* releaseNotes;
};

// Shared by the simplified and traditional Chinese locales alike: zh_TW expects the same texts and
// the same setupCHS.exe as zh_CN.
const LanguageCase kChineseTexts{"",
                                 LANG_CHINESE,
                                 "安装 QV-518K",
                                 "安装 TZ-6",
                                 "关闭",
                                 "强制覆盖旧版本的软件",
                                 "显示手册文件",
                                 "已安装旧版本的 QV-518K，请先卸载旧版本。",
                                 "setupCHS.exe",
                                 "Document/CHINESE_ReleaseNote_InstallationGuide.pdf"};
const LanguageCase kJapaneseTexts{"",
                                  LANG_JAPANESE,
                                  "QV-518Kをインストール",
                                  "TZ-6をインストール",
                                  "閉じる",
                                  "古いバージョンを強制的に上書き",
                                  "マニュアルを表示",
                                  "古いバージョンのQV-518Kがすでにインストールされています。 "
                                  "先に古いバージョンをアンインストールしてください。",
                                  "setupJPN.exe",
                                  "Document/JAPANESE_ReleaseNote_InstallationGuide.pdf"};
// Also the fallback, used below for French, Korean and the "C" locale.
const LanguageCase kEnglishTexts{"",
                                 LANG_ENGLISH,
                                 "Install QV-518K",
                                 "Install TZ-6",
                                 "Close",
                                 "Force overwriting the old software",
                                 "Show manual",
                                 "An old version is already installed. To install this product, you must "
                                 "first uninstall the existing version.",
                                 "setupENU.exe",
                                 "Document/ENGLISH_ReleaseNote_InstallationGuide.pdf"};

// Works on a copy, so one set of texts can serve several locales without the shared constant
// changing.
LanguageCase For(const char* locale, const LanguageCase& texts)
{
    LanguageCase c = texts;
    c.locale = locale;
    return c;
}

// 2.10 reads as the number 2.1, below the limit of 2.3, so this entry triggers the warning.
const QByteArray kOldSuiteInstalled = "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QV-518K]\n"
                                      "DisplayName=\"QV-518K\"\n"
                                      "DisplayVersion=\"2.10\"\n";

void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.locale;
}

class NaviLanguageTest : public NaviFixture, public ::testing::WithParamInterface<LanguageCase>
{};

// Runs the dialog modally until act has closed it, or fails after a few seconds; the
// guard closes it then, so a failing test never leaves it open.
int RunModal(CQV518KNaviDlg& dlg, const std::function<void()>& act, bool* guardFired)
{
    *guardFired = false;
    // A zero timer fires only when an event loop turns, so act runs inside exec() below, with the
    // dialog already modal. Called directly, it would close a dialog that is not yet running, and
    // exec() would then wait for the guard.
    QTimer::singleShot(0, &dlg, act);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dlg, [&dlg, guardFired] {
        *guardFired = true;
        // -1 differs from the 0 that a normal close returns, so a forced end also shows up in the
        // result.
        dlg.done(-1);
    });
    guard.start(120000);
    // Returns the value given to done(). The guard is a local object, so it is destroyed on return
    // and cannot fire later on a dialog that has already ended.
    return dlg.exec();
}

} // namespace

// One dialog is used throughout and the steps build on each other: the warning has to come before
// the box is checked, since a forced install skips the version test.
TEST_P(NaviLanguageTest, TextsAndFilesFollowTheSystemLanguage)
{
    const LanguageCase& c = GetParam();
    WriteMachineSettings(kOldSuiteInstalled);
    auto dlg = MakeDialog(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(dlg->SystemLanguage(), c.primaryLanguage);
    EXPECT_EQ(Button(*dlg, IDC_INSTALL_PRODUCT)->text(), QString::fromUtf8(c.installProduct));
    EXPECT_EQ(Button(*dlg, IDC_INSTALL_WRITER)->text(), QString::fromUtf8(c.installWriter));
    EXPECT_EQ(Button(*dlg, IDC_CLOSE_BUTTON)->text(), QString::fromUtf8(c.close));
    EXPECT_EQ(CheckBox(*dlg)->text(), QString::fromUtf8(c.forceOverwrite));
    EXPECT_EQ(Button(*dlg, IDC_SHOW_MANUAL)->text(), QString::fromUtf8(c.showManual));

    // The old-version warning in the same language, and no setup started.
    CMessageBoxRecorder boxes;
    // The recorder must exist before this click; otherwise a real modal box would open and
    // mouseClick would not return until someone closed it.
    QTest::mouseClick(Button(*dlg, IDC_INSTALL_PRODUCT), Qt::LeftButton);
    // ASSERT and not EXPECT, because the next line indexes the first box.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QString::fromUtf8(c.oldVersion));
    EXPECT_TRUE(m_started.isEmpty());

    // Forced: the setup of the language, then the writer's setup and the release notes.
    QTest::mouseClick(CheckBox(*dlg), Qt::LeftButton);
    QTest::mouseClick(Button(*dlg, IDC_INSTALL_PRODUCT), Qt::LeftButton);
    QTest::mouseClick(Button(*dlg, IDC_INSTALL_WRITER), Qt::LeftButton);
    QTest::mouseClick(Button(*dlg, IDC_SHOW_MANUAL), Qt::LeftButton);
    // Paths in click order. The list starts with the forced setup, which shows that the earlier,
    // refused click left nothing behind.
    EXPECT_EQ(m_started, (QStringList{QString("/media/cdrom/") + c.setup, "/media/cdrom/TZ6WinUS.EXE",
                                      QString("/media/cdrom/") + c.releaseNotes}));
    // Still the one warning from before: neither the forced install nor the other two buttons
    // added a box.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// Script and region make no difference for Chinese, and locales outside Chinese and Japanese get
// the English set.
INSTANTIATE_TEST_SUITE_P(Locales, NaviLanguageTest,
                         ::testing::Values(For("zh_CN", kChineseTexts), For("zh_TW", kChineseTexts),
                                           For("zh_HK", kChineseTexts), For("zh_Hant_TW", kChineseTexts),
                                           For("ja_JP", kJapaneseTexts), For("en_US", kEnglishTexts),
                                           For("en_GB", kEnglishTexts), For("fr_FR", kEnglishTexts),
                                           For("ko_KR", kEnglishTexts), For("C", kEnglishTexts)),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                             return std::string(info.param.locale);
                         });

// Uses the default English locale and needs no settings file, since no button is pressed.
TEST_F(NaviFixture, DialogShowsTheArtworkCaptionAndIcon)
{
    auto dlg = MakeDialog();
    EXPECT_EQ(dlg->windowTitle(), "QV-518K Navigator");
    EXPECT_FALSE(dlg->windowIcon().isNull());
    const auto* picture = dlg->findChild<QLabel*>(ControlName(IDC_DISC_ARTWORK));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().size(), QSize(220, 293));
    // Missing controls stop the test here, because the layout checks below dereference these
    // pointers.
    for (const UINT id : {IDC_INSTALL_PRODUCT, IDC_INSTALL_WRITER, IDC_CLOSE_BUTTON, IDC_SHOW_MANUAL})
        ASSERT_NE(Button(*dlg, id), nullptr) << id;
    ASSERT_NE(CheckBox(*dlg), nullptr);
    EXPECT_FALSE(CheckBox(*dlg)->isChecked());

    // Every control lies inside the dialog beside the picture, none over another.
    dlg->show();
    // Geometry is dependable only once the window has been shown and laid out, so the rectangles
    // are read after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QList<QRect> placed;
    for (QWidget* w : std::initializer_list<QWidget*>{
             Button(*dlg, IDC_INSTALL_PRODUCT), CheckBox(*dlg), Button(*dlg, IDC_INSTALL_WRITER),
             Button(*dlg, IDC_SHOW_MANUAL), Button(*dlg, IDC_CLOSE_BUTTON)}) {
        // mapTo gives the position in dialog coordinates, so the comparison also holds for a
        // control nested in another widget.
        const QRect r(w->mapTo(dlg.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(dlg->rect().contains(r)) << w->objectName().toStdString();
        EXPECT_GE(r.left(), picture->geometry().right()) << w->objectName().toStdString();
        // Comparing each control with those placed before it covers each pair once: five controls
        // give 0+1+2+3+4 = 10 comparisons.
        for (const QRect& other : placed)
            EXPECT_FALSE(r.intersects(other)) << w->objectName().toStdString();
        placed.append(r);
    }
    dlg->close();
}

// Off a disc only the suite's setup can be started; the disc test asks about the
// program's own folder.
TEST_F(NaviFixture, OffADiscOnlyTheSuiteSetupWorks)
{
    // Must be set before MakeDialog, because the dialog asks about the disc while it is being
    // built; a later change would not reach the buttons.
    m_onDisc = false;
    auto dlg = MakeDialog();
    // The whole list is compared, so this also proves that the question is asked exactly once and
    // before any click.
    EXPECT_EQ(m_discQueries, QStringList{"/media/cdrom/"});
    EXPECT_TRUE(Button(*dlg, IDC_INSTALL_PRODUCT)->isEnabled());
    EXPECT_FALSE(Button(*dlg, IDC_INSTALL_WRITER)->isEnabled());
    EXPECT_FALSE(Button(*dlg, IDC_SHOW_MANUAL)->isEnabled());
    EXPECT_TRUE(Button(*dlg, IDC_CLOSE_BUTTON)->isEnabled());
    EXPECT_TRUE(CheckBox(*dlg)->isEnabled());

    // Qt does not deliver mouse clicks to a disabled button, so these must leave m_started empty.
    QTest::mouseClick(Button(*dlg, IDC_INSTALL_WRITER), Qt::LeftButton);
    QTest::mouseClick(Button(*dlg, IDC_SHOW_MANUAL), Qt::LeftButton);
    EXPECT_TRUE(m_started.isEmpty());
    QTest::mouseClick(Button(*dlg, IDC_INSTALL_PRODUCT), Qt::LeftButton);
    EXPECT_EQ(m_started, QStringList{"/media/cdrom/setupENU.exe"});
}

// The second round shows that starting a file neither disables a button nor closes the dialog.
TEST_F(NaviFixture, OnADiscEveryButtonIsEnabledAndWorksRepeatedly)
{
    auto dlg = MakeDialog();
    for (const UINT id : {IDC_INSTALL_PRODUCT, IDC_INSTALL_WRITER, IDC_SHOW_MANUAL, IDC_CLOSE_BUTTON})
        EXPECT_TRUE(Button(*dlg, id)->isEnabled()) << id;
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(Button(*dlg, IDC_INSTALL_PRODUCT), Qt::LeftButton);
        QTest::mouseClick(Button(*dlg, IDC_INSTALL_WRITER), Qt::LeftButton);
        QTest::mouseClick(Button(*dlg, IDC_SHOW_MANUAL), Qt::LeftButton);
    }
    const QStringList once{"/media/cdrom/setupENU.exe", "/media/cdrom/TZ6WinUS.EXE",
                           "/media/cdrom/Document/ENGLISH_ReleaseNote_InstallationGuide.pdf"};
    // Six entries, the same three paths twice in click order.
    EXPECT_EQ(m_started, once + once);
}

// The program folder gets its "/" when the system gives it without one.
TEST_F(NaviFixture, FilesLieBelowTheProgramFolder)
{
    // Only the folder is replaced; the callbacks from Host still record into this fixture, so
    // m_started can be checked as usual.
    NaviHost host = Host(QLocale(QLocale::Japanese));
    host.programFolder = "/run/media/user/QV518K_DISC";
    CQV518KNaviDlg dlg(host);
    EXPECT_EQ(dlg.GetModuleFolder(), "/run/media/user/QV518K_DISC/");
    QTest::mouseClick(Button(dlg, IDC_SHOW_MANUAL), Qt::LeftButton);
    EXPECT_EQ(m_started,
              QStringList{"/run/media/user/QV518K_DISC/Document/JAPANESE_ReleaseNote_InstallationGuide.pdf"});
}

// Walks one dialog through unchecked, checked and unchecked again. The recorder and m_started keep
// adding up across the steps, so each expected count includes what came before.
TEST_F(NaviFixture, OldVersionWarnsUnlessTheOverwriteIsForced)
{
    WriteMachineSettings(kOldSuiteInstalled);
    auto dlg = MakeDialog();
    CMessageBoxRecorder boxes;
    QTest::mouseClick(Button(*dlg, IDC_INSTALL_PRODUCT), Qt::LeftButton);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "QV-518K");
    // The whole flag value is compared, so an extra button or another icon would fail as well.
    EXPECT_EQ(boxes.Boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
    // An owned box is tied to the navigator window and does not stand on its own.
    EXPECT_TRUE(boxes.Boxes()[0].owned);
    EXPECT_TRUE(m_started.isEmpty());
    EXPECT_TRUE(dlg->isEnabled()) << "the navigator stays open";

    // The writer's setup has no version test.
    QTest::mouseClick(Button(*dlg, IDC_INSTALL_WRITER), Qt::LeftButton);
    EXPECT_EQ(m_started, QStringList{"/media/cdrom/TZ6WinUS.EXE"});

    // The click must land on the check box itself to toggle it, which the ASSERT confirms before
    // the install result is judged.
    QTest::mouseClick(CheckBox(*dlg), Qt::LeftButton);
    ASSERT_TRUE(CheckBox(*dlg)->isChecked());
    QTest::mouseClick(Button(*dlg, IDC_INSTALL_PRODUCT), Qt::LeftButton);
    // last() is used because the writer's setup from the step above is already in the list.
    EXPECT_EQ(m_started.last(), "/media/cdrom/setupENU.exe");
    EXPECT_EQ(boxes.Boxes().size(), 1u);

    // Unchecked again, the warning is back.
    QTest::mouseClick(CheckBox(*dlg), Qt::LeftButton);
    QTest::mouseClick(Button(*dlg, IDC_INSTALL_PRODUCT), Qt::LeftButton);
    // Two warnings, from the first and the third install click, against two started files: the
    // writer's setup and the forced one. The box's state is therefore read at each click.
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_started.size(), 2);
}

// The warning is a real modal box over the navigator; its OK closes it and nothing
// is started.
TEST_F(NaviFixture, OldVersionWarningIsAModalBox)
{
    // No recorder is created in this test, so the click below opens a real QMessageBox.
    WriteMachineSettings(kOldSuiteInstalled);
    auto dlg = MakeDialog();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QString shownText;
    QString shownCaption;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    bool closedByTest = false;
    // Finds the box once it is up, reads it and presses its OK; a timer keeps looking
    // so that a box is always closed, even when the test fails.
    QTimer finder;
    // The box runs its own event loop inside mouseClick, so only a timer can reach it. The cast to
    // QMessageBox gives null for other windows and for no window, and the timer then simply tries
    // again 20 ms later.
    QObject::connect(&finder, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownText = box->text();
            shownCaption = box->windowTitle();
            shownIcon = box->icon();
            closedByTest = true;
            // Pressing the button takes the same path as a user's click; reject() is only the way
            // out if the box has no OK, so that the test cannot hang.
            box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
        }
    });
    // Has to run before the click, since nothing after mouseClick executes while the box is open.
    finder.start(20);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(Button(*dlg, IDC_INSTALL_PRODUCT), Qt::LeftButton);
    // Reached only after the box has closed, so the values read by the timer are complete here.
    finder.stop();
    EXPECT_TRUE(closedByTest);
    EXPECT_LT(clock.elapsed(), 120000);
    EXPECT_EQ(shownText, "An old version is already installed. To install this product, you must first "
                         "uninstall the existing version.");
    EXPECT_EQ(shownCaption, "QV-518K");
    EXPECT_EQ(shownIcon, QMessageBox::Warning);
    EXPECT_TRUE(m_started.isEmpty());
    dlg->close();
}

// A caller of exec() cannot tell the three ways apart: each gives 0, which is QDialog::Rejected,
// and none starts a file.
TEST_F(NaviFixture, CloseButtonEscapeAndCloseBoxEndTheDialogWithResultZero)
{
    const std::vector<std::pair<const char*, std::function<void(CQV518KNaviDlg&)>>> ways{
        {"Close button",
         [](CQV518KNaviDlg& d) { QTest::mouseClick(Button(d, IDC_CLOSE_BUTTON), Qt::LeftButton); }},
        {"Escape", [](CQV518KNaviDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](CQV518KNaviDlg& d) { d.close(); }},
    };
    for (const auto& [name, act] : ways) {
        // A new dialog for each way, so none inherits the closed state or result of the one
        // before.
        auto dlg = MakeDialog();
        bool guardFired = false;
        CQV518KNaviDlg* raw = dlg.get();
        // act is copied into the lambda and the dialog is passed as a plain pointer; dlg still
        // owns it and outlives the RunModal call.
        const int result = RunModal(
            *dlg, [raw, act = act] { act(*raw); }, &guardFired);
        EXPECT_FALSE(guardFired) << name;
        EXPECT_EQ(result, 0) << name;
        EXPECT_FALSE(dlg->isVisible()) << name;
        EXPECT_TRUE(m_started.isEmpty()) << name;
    }
}

namespace {

// Expected box text for a setup file that does not start. The place of %1 depends on the language:
// last in Chinese, first in Japanese and English.
struct CannotStartCase
{
    const char* locale;
    const char* setup;
    const char* text; // before the path is put in
};

} // namespace

// A setup missing from the disc, or one the system cannot run, is named in a box in
// the system's language instead of the button doing nothing visible; the navigator
// stays open and the same button can be used again.
TEST_F(NaviFixture, ASetupThatCannotBeStartedIsNamedInABox)
{
    const CannotStartCase cases[] = {
        {"zh_CN", "setupCHS.exe", "无法启动 %1。"},
        {"ja_JP", "setupJPN.exe", "%1 を起動できませんでした。"},
        {"en_US", "setupENU.exe", "%1 could not be started."},
    };
    for (const CannotStartCase& c : cases) {
        QTemporaryDir disc;
        // The real host is the base, so files go through the system's own opener and its failure
        // is genuine; m_started stays unused here.
        NaviHost host = NaviHost::System();
        host.locale = QLocale(QString::fromLatin1(c.locale));
        host.programFolder = disc.path() + "/";
        // The temporary folder is on no optical disc, so without this answer the writer and manual
        // buttons would be disabled and their clicks lost.
        host.isOnOpticalDisc = [](const QString&) { return true; };
        CQV518KNaviDlg dlg(host);
        CMessageBoxRecorder boxes;

        // Nothing of that name on the disc.
        const QString setup = disc.path() + "/" + c.setup;
        // No uninstall entry was written, so the version test passes and the box seen is about the
        // failed start, not an old version.
        QTest::mouseClick(Button(dlg, IDC_INSTALL_PRODUCT), Qt::LeftButton);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.locale;
        // The full path is expected in the text, not just the file name.
        EXPECT_EQ(boxes.Boxes()[0].text, QString::fromUtf8(c.text).replace("%1", setup)) << c.locale;
        EXPECT_EQ(boxes.Boxes()[0].caption, "QV-518K");
        EXPECT_EQ(boxes.Boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_TRUE(boxes.Boxes()[0].owned);

        // The writer's setup: executable, but no program the loader can run.
        const QString writer = disc.path() + "/TZ6WinUS.EXE";
        {
            // The inner scope closes the file before the click. Linux refuses to run a file that
            // is still open for writing, which would make the start fail for a different reason
            // than its contents.
            QFile file(writer);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // 64 times 'M' is no header the system can run, while the execute bit set below rules
            // out a refusal for lack of permission.
            file.write(QByteArray(64, 'M'));
            ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        QTest::mouseClick(Button(dlg, IDC_INSTALL_WRITER), Qt::LeftButton);
        ASSERT_EQ(boxes.Boxes().size(), 2u) << c.locale;
        EXPECT_EQ(boxes.Boxes()[1].text, QString::fromUtf8(c.text).replace("%1", writer)) << c.locale;

        // Missing release notes are named the same way.
        QTest::mouseClick(Button(dlg, IDC_SHOW_MANUAL), Qt::LeftButton);
        ASSERT_EQ(boxes.Boxes().size(), 3u) << c.locale;
        // Only the folder is checked, because the name of the release notes differs by language
        // and the language test already covers it.
        EXPECT_TRUE(boxes.Boxes()[2].text.contains("/Document/")) << c.locale;

        // The same button is used a second time with the file still missing: a fourth box shows
        // that an earlier failure is not remembered.
        QTest::mouseClick(Button(dlg, IDC_INSTALL_PRODUCT), Qt::LeftButton);
        EXPECT_EQ(boxes.Boxes().size(), 4u) << c.locale;
        EXPECT_TRUE(Button(dlg, IDC_INSTALL_PRODUCT)->isEnabled());
    }
}

// A file that starts shows no box.
TEST_F(NaviFixture, AStartedSetupShowsNoBox)
{
    // m_startsFiles keeps its default of true, so the recording host reports each file as started.
    auto dlg = MakeDialog();
    CMessageBoxRecorder boxes;
    QTest::mouseClick(Button(*dlg, IDC_INSTALL_PRODUCT), Qt::LeftButton);
    QTest::mouseClick(Button(*dlg, IDC_INSTALL_WRITER), Qt::LeftButton);
    // Confirms that both clicks arrived; without it, an empty box list could just mean that
    // nothing had been pressed.
    EXPECT_EQ(m_started.size(), 2);
    EXPECT_TRUE(boxes.Boxes().empty());
}
