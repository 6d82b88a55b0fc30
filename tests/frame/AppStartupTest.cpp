#include "frame/AppStartup.h"
#include "FrameTestSupport.h"
#include "document/DocumentStrings.h"
#include "document/EditorStringIds.h"
#include "frame/ChildFrm.h"
#include "frame/CodeSettingWnd.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/RecentFiles.h"
#include "frame/Splash.h"
#include "frame/ToolBars.h"
#include "model/MachineTable.h"
#include "platform/DC.h"
#include "platform/DrawingGuard.h"
#include "platform/Folders.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/PlatformSandbox.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWindow>

namespace app_startup_test {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TitlesOf(const CMainFrame& frame)
{
    QStringList titles;
    for (QMdiSubWindow* w : frame.MdiArea()->subWindowList()) {
        if (const auto* child = qobject_cast<CChildFrame*>(w))
            titles << child->GetDocument().GetTitle();
    }
    titles.sort();
    return titles;
}

struct StartupTest : ::testing::Test
{
    void SetUp() override
    {
        CSplashWnd::AllowSplash(false);
        data = *platform::UserDataFolder();
    }
    void TearDown() override { CSplashWnd::AllowSplash(true); }

    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    QTemporaryDir dir;
    QString data;
};

// Each design is drawn as it opens, the one behind the other too; its copy then stays
// as the design's own autosave (the work is never in no file) until the design closes.
// The designs count as changed, so Exit asks for each.
TEST_F(StartupTest, TwoAutosavedDesignsAreReopenedKeptAsTheirAutosavesAndNotedOnce)
{
    const QString a = data + QStringLiteral("Autosaved_alpha.ema");
    const QString b = data + QStringLiteral("Autosaved_beta.ema");
    ASSERT_TRUE(WriteCornerDesign(a));
    ASSERT_TRUE(WriteCornerDesign(b));
    const QString requested = dir.filePath(QStringLiteral("requested.emb"));
    ASSERT_TRUE(WriteCornerDesign(requested));

    const std::unique_ptr<CMainFrame> frame = startup::InitInstance(app, {requested});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(TitlesOf(*frame),
              (QStringList{QStringLiteral("Autosaved_alpha"), QStringLiteral("Autosaved_beta")}));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Read auto saved file."));
    QApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_TRUE(frame->isMaximized());
    for (QMdiSubWindow* w : frame->MdiArea()->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(w);
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->GetDocument().IsModified()) << child->GetDocument().GetTitle().toStdString();
    }

    // Exit asks about the first; Cancel keeps the program and both designs.
    boxes.Clear();
    boxes.Reply(IDCANCEL);
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(boxes.Boxes()[0].text.startsWith(QStringLiteral("Save changes to Autosaved_")));
    EXPECT_EQ(TitlesOf(*frame).size(), 2);
    // No: both are let go without saving, and with them their copies.
    boxes.Clear();
    boxes.Reply(IDNO);
    boxes.Reply(IDNO);
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
}

// Start-up gives the whole program its icon: a window that sets none of its own, a box
// without an owner or a library's dialog, shows the main window's (under a window
// manager it becomes the window's _NET_WM_ICON). The note of recovered work is owned by
// the main window, since no window is active yet when it comes.
TEST_F(StartupTest, EveryWindowCarriesTheProgramsIconAndTheRecoveryNoteHasAnOwner)
{
    QApplication::setWindowIcon(QIcon());
    ASSERT_TRUE(WriteCornerDesign(data + QStringLiteral("Autosaved_alpha.ema")));
    const std::unique_ptr<CMainFrame> frame = startup::InitInstance(app, {});
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Read auto saved file."));
    EXPECT_TRUE(boxes.Boxes()[0].owned);
    EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);

    const auto pictureOf = [](const QIcon& icon) {
        return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage program = pictureOf(ProgramIcon());
    ASSERT_FALSE(program.isNull());
    EXPECT_EQ(pictureOf(frame->windowIcon()), program);
    QMessageBox unowned(QMessageBox::Warning, QStringLiteral("QV518K"), QStringLiteral("text"));
    EXPECT_EQ(pictureOf(unowned.windowIcon()), program);
    unowned.show();
    ASSERT_NE(unowned.windowHandle(), nullptr);
    EXPECT_EQ(pictureOf(unowned.windowHandle()->icon()), program);
    unowned.hide();
    QDialog dialog;
    EXPECT_EQ(pictureOf(dialog.windowIcon()), program);

    boxes.Clear();
    boxes.Reply(IDNO);
    EXPECT_TRUE(frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A copy whose design fails to draw (its drawing throws) stays beside its open, changed
// design, so a start that goes no further loses nothing; once the design draws, the copy
// is the design's own autosave.
TEST_F(StartupTest, AnAutosavedCopyWhoseDesignFailsToDrawStaysUntilItDraws)
{
    const QString a = data + QStringLiteral("Autosaved_alpha.ema");
    ASSERT_TRUE(WriteCornerDesign(a));
    const QByteArray bytes = ReadAll(a);
    std::unique_ptr<CMainFrame> frame;
    {
        const platform::ScopedDrawingFault fault(0);
        frame = startup::InitInstance(app, {});
    }
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(TitlesOf(*frame), QStringList{QStringLiteral("Autosaved_alpha")});
    EXPECT_EQ(ReadAll(a), bytes);
    CQV518KView* view = frame->ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->DrawingFailed());
    EXPECT_TRUE(view->Document().IsModified());
    EXPECT_EQ(view->Document().RecoveredCopy(), a);
    view->Invalidate();
    view->UpdateBackBuffer();
    QApplication::processEvents();
    EXPECT_TRUE(view->Document().RecoveredCopy().isEmpty());
    EXPECT_EQ(view->Document().GetAutosavePath(), a);
    EXPECT_EQ(ReadAll(a), bytes);
    platform::SetInternalErrorReporter({});
}

TEST_F(StartupTest, WithoutAutosavedDesignsTheCommandLineOpensOrAnEmptyDesignStarts)
{
    const QString requested = dir.filePath(QStringLiteral("requested.emb"));
    ASSERT_TRUE(WriteCornerDesign(requested));
    {
        const std::unique_ptr<CMainFrame> frame = startup::InitInstance(app, {requested});
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(TitlesOf(*frame), QStringList{QStringLiteral("requested")});
    }
    {
        const std::unique_ptr<CMainFrame> frame = startup::InitInstance(app, {});
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(TitlesOf(*frame).size(), 1);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    // A file that does not open ends the start (the document said why).
    EXPECT_EQ(startup::InitInstance(app, {dir.filePath(QStringLiteral("missing.emb"))}), nullptr);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// A drawing that would make more than one design may hold, named on the command line,
// is refused with its reason before the start ends; named beside a design that opens,
// it is refused the same and the other design opens.
TEST_F(StartupTest, ADrawingTooLargeForADesignIsRefusedWithItsReasonAtStart)
{
    const QString drawing = dir.filePath(QStringLiteral("circles.dxf"));
    QProcess script;
    script.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QV_TEST_SUPPORT_DIR "/hostile_dxf.py"), QStringLiteral("circles"), drawing});
    ASSERT_TRUE(script.waitForFinished(600000));
    ASSERT_EQ(script.exitCode(), 0);
    const QString requested = dir.filePath(QStringLiteral("requested.emb"));
    ASSERT_TRUE(WriteCornerDesign(requested));
    // The document's own texts, registered here: the case may run before anything else has.
    const QString reason = LoadDocumentString(kIdsDesignTooLarge);
    // The layer choice as OK with layer "0" gives it, for each start.
    app.Services().m_DxfLayers = {QStringLiteral("0")};
    EXPECT_EQ(startup::InitInstance(app, {drawing}), nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, reason);

    boxes.Clear();
    app.Services().m_DxfLayers = {QStringLiteral("0")};
    const std::unique_ptr<CMainFrame> frame = startup::InitInstance(app, {drawing, requested});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(TitlesOf(*frame), QStringList{QStringLiteral("requested")});
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, reason);
}

// An autosaved copy that does not open is kept under a new name, named in one message,
// and the others still come back; the next start finds nothing to stumble on.
TEST_F(StartupTest, AnUnreadableAutosavedCopyIsSetAsideAndStartUpGoesOn)
{
    const QString cut = data + QStringLiteral("Autosaved_cut.ema");
    const QString good = data + QStringLiteral("Autosaved_good.ema");
    ASSERT_TRUE(WriteCornerDesign(cut));
    ASSERT_TRUE(WriteCornerDesign(good));
    QByteArray bytes = ReadAll(cut);
    bytes.truncate(60);
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A name taken already: the copy is numbered, nothing is overwritten.
    {
        QFile taken(cut + QStringLiteral(".unreadable"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("older");
    }

    const std::unique_ptr<CMainFrame> frame = startup::InitInstance(app, {});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(TitlesOf(*frame), QStringList{QStringLiteral("Autosaved_good")});
    EXPECT_FALSE(QFileInfo::exists(cut));
    const QString aside = data + QStringLiteral("Autosaved_cut.ema (2).unreadable");
    EXPECT_EQ(ReadAll(aside), bytes);
    EXPECT_EQ(ReadAll(cut + QStringLiteral(".unreadable")), QByteArray("older"));

    // The document's own error, then the one note of what was set aside, then the note
    // of the design that came back.
    QStringList texts;
    for (const auto& box : boxes.Boxes())
        texts << box.text;
    ASSERT_EQ(texts.size(), 3) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(texts[1].contains(QDir::toNativeSeparators(aside)));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("These auto saved files could not be read.")));
    EXPECT_EQ(texts[2], QStringLiteral("Read auto saved file."));

    // The good design's copy is its autosave until Exit lets it go.
    QApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(good));
    boxes.Clear();
    boxes.Reply(IDNO);
    EXPECT_TRUE(frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFileInfo::exists(good));
    boxes.Clear();
    CMainFrame next(app);
    const startup::SRecovery again = startup::RecoverAutosavedFiles(next);
    EXPECT_EQ(again.found, 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(StartupTest, ALanguageOutsideTheFiveOrWithoutItsLibraryLeavesEnglishSilently)
{
    QTemporaryDir programFolder;
    platform::ScopedFolderOverride noLibraries({.program = programFolder.path() + QStringLiteral("/")});
    for (int language : {7, -1, 0, 2, 3, 4, 1}) {
        app.m_Language = language;
        app.LoadLanguageResources();
        EXPECT_EQ(AfxGetResourceHandle().language, kLanguageEnglish) << language;
        EXPECT_EQ(startup::LoadStartupString(startup::kIdsReadAutoSaved),
                  QStringLiteral("Read auto saved file."));
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    SetLanguageIndex(kLanguageEnglish);
}

// A machine list that cannot be saved at start-up (here past a file-size limit, as on a
// full disk): the start says so once, in its language, naming the list; a design opened
// afterwards tries again without a word; the old list stays byte for byte.
TEST_F(StartupTest, AMachineListThatCannotBeSavedIsSaidOnceAndKeptWhole)
{
    const QString list = data + QStringLiteral("MachineList.ml");
    const QByteArray old("GONE MODEL\r\n");
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    // The list brought in step names every model of the program folder: far longer than
    // the limit, which the settings file and the old list stay within.
    constexpr long kLimit = 64;
    const QStringList models =
        QDir(platform::ProgramFolder() + QStringLiteral("Machine")).entryList({QStringLiteral("*.PRM")});
    ASSERT_GE(models.size(), 10);
    const QString shownPath = QDir::toNativeSeparators(list);
    const struct
    {
        int language;
        QString text; // empty: the language's own, not the English one
    } runs[] = {
        {kLanguageEnglish,
         QStringLiteral("The machine list could not be saved (the disk may be full, or a limit "
                        "on file sizes reached):\n") +
             shownPath +
             QStringLiteral("\nThe old list was kept as it was. No machine model can be "
                            "chosen until the list can be saved.")},
        {kLanguageChinese, {}},
        {kLanguageJapanese, {}},
        {kLanguageFrench, {}},
        {kLanguageSpanish, {}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.language);
        ASSERT_TRUE(WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Language"), run.language));
        const bool said = RunUnderFileSizeLimit(kLimit, [&] {
            g_MachineTable.clear();
            const std::unique_ptr<CMainFrame> frame = startup::InitInstance(app, {});
            if (frame == nullptr)
                return false;
            frame->OnCommand(CMainFrame::ID_FILE_NEW);
            const auto text = [&](int language) {
                return FormatMessageText(
                    LoadString({QString::fromLatin1(kModuleEditor), language}, startup::kIdsMachineListError),
                    {shownPath});
            };
            const auto& shown = boxes.Boxes();
            if (shown.size() != 1 || !g_MachineTable.empty())
                return false;
            return run.text.isEmpty()
                       ? shown[0].text == text(run.language) && shown[0].text != text(kLanguageEnglish) &&
                             shown[0].text.contains(shownPath)
                       : shown[0].text == run.text;
        });
        EXPECT_TRUE(said);
        EXPECT_EQ(ReadAll(list), old);
        EXPECT_EQ(QDir(data).entryList({QStringLiteral("MachineList*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("MachineList.ml")});
    }
    AfxSetResourceHandle({});
    SetLanguageIndex(kLanguageEnglish);
}

TEST_F(StartupTest, TheVersionIsTwoPointFiftySeven)
{
    EXPECT_EQ(CQV518KApp::GetVersionText(), QStringLiteral("2.57"));
}

// The recent-file list and its commands.
struct RecentFileTest : StartupTest
{
    void SetUp() override
    {
        StartupTest::SetUp();
        frame = std::make_unique<CMainFrame>(app);
        app.m_RecentFiles.Load();
        InstallRecentFileMenu(*frame, app.m_RecentFiles);
        path = dir.filePath(QStringLiteral("design.emb"));
        ASSERT_TRUE(WriteCornerDesign(path));
    }
    std::unique_ptr<CMainFrame> frame;
    QString path;
};

TEST_F(RecentFileTest, AnEntryWhoseTitleIsOpenShowsTheSameNameMessageAndStays)
{
    ASSERT_TRUE(frame->OpenDocumentFile(path));
    ASSERT_EQ(app.m_RecentFiles.Entries(), QStringList{path});
    // The same name in another folder, listed later.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("other")));
    const QString other = dir.filePath(QStringLiteral("other/design.emb"));
    ASSERT_TRUE(WriteCornerDesign(other));
    app.m_RecentFiles.Add(other);
    ASSERT_EQ(app.m_RecentFiles.Entries(), (QStringList{other, path}));

    EXPECT_TRUE(OnOpenRecentFile(*frame, app.m_RecentFiles, CRecentFileList::ID_FILE_MRU_FIRST));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              QStringLiteral(
                  "File with a same name as \"design\" is already opened.\nEven if these files stored in "
                  "different folders, the files with the same file name can not be opened at a "
                  "time.\nTo open the second file, close the first one or change either of the file "
                  "name."));
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(app.m_RecentFiles.Entries(), (QStringList{other, path}));
    // Through the File menu's entry as well.
    boxes.Clear();
    QAction* entry = frame->findChild<QAction*>(QStringLiteral("57616"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("&1 ") + QDir::toNativeSeparators(other));
    entry->trigger();
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(app.m_RecentFiles.Entries().size(), 2);
}

TEST_F(RecentFileTest, AnEntryThatDoesNotOpenLeavesTheListAndTheListIsStored)
{
    const QString gone = dir.filePath(QStringLiteral("gone.emb"));
    app.m_RecentFiles.Add(gone);
    app.m_RecentFiles.Add(path);
    EXPECT_EQ(GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1")), path);
    EXPECT_EQ(GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File2")), gone);

    EXPECT_TRUE(OnOpenRecentFile(*frame, app.m_RecentFiles, CRecentFileList::ID_FILE_MRU_FIRST + 1));
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "the document says why";
    EXPECT_EQ(app.m_RecentFiles.Entries(), QStringList{path});
    EXPECT_EQ(GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File2")), QString());

    // The opened design enters at the front once; sixteen at most.
    for (int i = 0; i < 20; ++i)
        app.m_RecentFiles.Add(dir.filePath(QStringLiteral("d%1.emb").arg(i)));
    app.m_RecentFiles.Add(path);
    EXPECT_EQ(app.m_RecentFiles.Entries().size(), 16);
    EXPECT_EQ(app.m_RecentFiles.Entries().front(), path);
    EXPECT_EQ(app.m_RecentFiles.Entries().count(path), 1);
    CRecentFileList stored;
    stored.Load();
    EXPECT_EQ(stored.Entries(), app.m_RecentFiles.Entries());
    // An entry past the list is handled and does nothing.
    boxes.Clear();
    EXPECT_TRUE(OnOpenRecentFile(*frame, stored, CRecentFileList::ID_FILE_MRU_LAST + 1));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(StartupInstance, ASecondLockOfTheSameNameIsRefused)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("DISPLAY", ":7.0");
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(startup::InstanceLockPath(),
              runtime.path() + QStringLiteral("/QV518K-5D3A9E12-7C44-4F0B-9A61-2B8E0C7F3D95-_7.0"));
    {
        startup::CInstanceLock first;
        ASSERT_TRUE(first.TryAcquire());
        // Another process holding it: a lock file of a live process (this one, as a
        // second QLockFile sees it).
        startup::CInstanceLock second;
        EXPECT_FALSE(second.TryAcquire());
    }
    startup::CInstanceLock after;
    EXPECT_TRUE(after.TryAcquire());
    // Another session has a lock of its own.
    qputenv("DISPLAY", ":8");
    startup::CInstanceLock otherSession;
    EXPECT_TRUE(otherSession.TryAcquire());
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("DISPLAY", display);
    if (!wayland.isEmpty())
        qputenv("WAYLAND_DISPLAY", wayland);
    if (display.isEmpty())
        qunsetenv("DISPLAY");
}

TEST(StartupInstance, ALockThatCannotBeMadeEndsTheStart)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A folder where the lock file would be: no file can be made there, whatever the rights.
    ASSERT_TRUE(QDir().mkpath(startup::InstanceLockPath()));
    startup::CInstanceLock lock;
    EXPECT_FALSE(lock.TryAcquire());
    EXPECT_TRUE(QFileInfo(startup::InstanceLockPath()).isDir());
    qunsetenv("XDG_RUNTIME_DIR");
}

// The splash closes at the first click or key anywhere and keeps it from its target.
TEST(StartupSplash, AClickOrKeyDuringTheSplashClosesItAndIsNotDelivered)
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("press"), &window);
    auto* edit = new QLineEdit(&window);
    edit->move(0, 40);
    window.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    CSplashWnd::AllowSplash(true);
    CSplashWnd::ShowSplash(&window);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(CSplashWnd::Current()->size(), QSize(456, 342));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "only the first press is taken";

    CSplashWnd::ShowSplash(&window);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(edit->text(), QString());
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(edit->text(), QStringLiteral("b"));

    // Not allowed: nothing shows.
    CSplashWnd::AllowSplash(false);
    CSplashWnd::ShowSplash(&window);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    CSplashWnd::AllowSplash(true);
}

// A window that opened over the splash (here a modal dialog, as the layer choice of a
// drawing named on the command line) takes the user's first click and key: the splash
// closes and the press goes on, so the click ticks the dialog's check box. A press on the
// main window, or on the splash, still only closes it. Every press goes in through the
// windows, as the window system's do.
TEST(StartupSplash, APressOnAWindowOverTheSplashClosesItAndReachesItsTarget)
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("press"), &window);
    window.resize(600, 400);
    window.show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    const QPoint onButton = button->geometry().center();
    CSplashWnd::AllowSplash(true);
    CSplashWnd::ShowSplash(&window);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    {
        QDialog dialog(&window);
        auto* box = new QCheckBox(QStringLiteral("Outlines are connected automatically."), &dialog);
        box->move(20, 20);
        box->adjustSize();
        auto* edit = new QLineEdit(&dialog);
        edit->move(20, 60);
        dialog.resize(300, 120);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        ASSERT_NE(dialog.windowHandle(), nullptr);
        // On the check box's square.
        QStyleOptionButton option;
        option.initFrom(box);
        const QPoint onBox = box->mapTo(
            &dialog, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, onBox);
        EXPECT_EQ(CSplashWnd::Current(), nullptr);
        EXPECT_TRUE(box->isChecked()) << "the first click on the dialog ticks its box";

        // A key typed into the dialog reaches it too.
        CSplashWnd::ShowSplash(&window);
        ASSERT_NE(CSplashWnd::Current(), nullptr);
        dialog.raise();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QTest::keyClick(dialog.windowHandle(), Qt::Key_A);
        EXPECT_EQ(CSplashWnd::Current(), nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("a"));
    }

    // With no dialog over it, a click on the main window only closes the splash, and so
    // does one on the splash itself.
    CSplashWnd::ShowSplash(&window);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onButton);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(clicks, 0);
    CSplashWnd::ShowSplash(&window);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    const QPointer<CSplashWnd> splash = CSplashWnd::Current();
    QTest::mouseClick(splash->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onButton);
    EXPECT_EQ(clicks, 1) << "the splash took only the first press";
    CSplashWnd::CloseSplash();
}

TEST(StartupSplash, ThePictureCarriesTheVersionInBlackOnWhite)
{
    const QImage picture = CSplashWnd::Picture().toImage();
    ASSERT_EQ(picture.size(), QSize(456, 342));
    // The version's white ground starts at (240, 115); black glyph pixels lie in it.
    EXPECT_EQ(picture.pixel(240, 115), qRgb(255, 255, 255));
    bool black = false;
    for (int y = 115; y < 135 && !black; ++y)
        for (int x = 240; x < 340 && !black; ++x)
            black = qGray(picture.pixel(x, y)) < 60;
    EXPECT_TRUE(black);
}

// White stitches lie on the thread's curve (20,230) (140,120) (300,320) (436,170): at its
// ends and at its middle, (20+3*140+3*300+436)/8 = 222, (230+3*120+3*320+170)/8 = 215.
TEST(StartupSplash, ThePictureHasStitchesOnTheCurve)
{
    const QImage picture = CSplashWnd::Picture().toImage();
    for (const QPoint at : {QPoint(20, 230), QPoint(222, 215), QPoint(436, 170)})
        EXPECT_EQ(picture.pixel(at), qRgb(255, 255, 255)) << at.x() << "," << at.y();
}

// The splash paints no background under its picture (its first paint is synchronous,
// before the main window): what the window shows must still be the picture, every pixel.
TEST(StartupSplash, TheWindowShowsExactlyThePicture)
{
    QWidget window;
    CSplashWnd::AllowSplash(true);
    CSplashWnd::ShowSplash(&window);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    // Grabbing an opaque window starts from an unfilled pixmap: any pixel the paint left
    // out would differ from the picture. Grabbed from a ground of another colour too.
    CSplashWnd::Current()->setPalette(QPalette(Qt::magenta));
    const QImage shown = CSplashWnd::Current()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    CSplashWnd::CloseSplash();
    EXPECT_EQ(shown, CSplashWnd::Picture().toImage().convertToFormat(QImage::Format_RGB32));
}

} // namespace app_startup_test

namespace app_startup_test {

QStringList ButtonIds(const QToolBar& bar)
{
    QStringList ids;
    for (QAction* a : bar.actions())
        ids << (a->isSeparator() && a->objectName().isEmpty() ? QStringLiteral("|") : a->objectName());
    return ids;
}

TEST_F(StartupTest, TheThreeToolBarsCarryTheirButtonsInOrder)
{
    CMainFrame frame(app);
    CreateToolBars(frame);
    QToolBar* first = FindToolBar(frame, 128);
    QToolBar* second = FindToolBar(frame, 138);
    QToolBar* third = FindToolBar(frame, 148);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(ButtonIds(*first).join(QLatin1Char(' ')),
              QStringLiteral(
                  "57600 57601 57603 | 32771 | 32772 32773 32774 32775 | 32776 57607 | 32786 32792 32787 "
                  "32846 32851 | 32791 32854 32855 | 32852 | 32856 | 32845 32781 32783 32784 32785 | "
                  "32875"));
    EXPECT_EQ(
        ButtonIds(*second).join(QLatin1Char(' ')),
        QStringLiteral("32848 32850 32877 | 32793 32794 32795 | 32796 32797 | 32861 32860 32867 | 32799 "
                       "32800 | 32801 32802 32803 32804 32805 32806 32807 32808 | 32809 32810 32811"));
    EXPECT_EQ(
        ButtonIds(*third).join(QLatin1Char(' ')),
        QStringLiteral("57635 57634 57637 32777 | 32779 | 57643 57644 | 32814 32815 32816 32817 | 32829 "
                       "32826 | 32830 32828 32831 32837 | 32833 32838 32812 32818 32834 | 32835 32836 "
                       "32844 32874 | 32876"));
    // Rows from the top: 128, 148, 138.
    frame.show();
    QApplication::processEvents();
    EXPECT_LT(first->geometry().top(), third->geometry().top());
    EXPECT_LT(third->geometry().top(), second->geometry().top());
    // Each button has its three images; a button follows its menu command.
    QAction* zoomIn = first->findChild<QAction*>(QStringLiteral("32845"));
    ASSERT_NE(zoomIn, nullptr);
    EXPECT_FALSE(zoomIn->icon().isNull());
    EXPECT_FALSE(zoomIn->isEnabled()) << "no design is open";
    const QString design = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(design));
    ASSERT_TRUE(frame.OpenDocumentFile(design));
    EXPECT_TRUE(zoomIn->isEnabled());
    // The design's stitch controls stand between the buttons and the host.
    const QList<QAction*> actions = third->actions();
    EXPECT_EQ(actions.last()->objectName(), QStringLiteral("32876"));
    EXPECT_GT(actions.size(), ButtonIds(*third).size() - 1);
    const qsizetype alignOrigin = ButtonIds(*third).indexOf(QStringLiteral("32874"));
    EXPECT_LT(alignOrigin, actions.size() - 3);
}

// A child run of this program under a 1280 x 1024 screen places the Code Setting window.
TEST(StartupToolWindowChild, ASavedPlaceIsKeptOnTheScreen)
{
    if (!qEnvironmentVariableIsSet("QV_STARTUP_SCREEN_CHILD"))
        GTEST_SKIP() << "run by StartupToolWindow in a child process";
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame(app);
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(design));
    ASSERT_TRUE(frame.OpenDocumentFile(design));
    CQV518KView* view = frame.ActiveView();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 1024));

    const QString settings = QStringLiteral("Settings");
    app.m_CodeWindowX = 1900;
    app.m_CodeWindowY = 1000;
    ASSERT_TRUE(frame.ToggleCodeSettingWindow(view));
    CCodeSettingDlg* window = frame.CodeSettingWindow();
    ASSERT_NE(window, nullptr);
    const QRect placed = window->frameGeometry();
    EXPECT_EQ(placed.right(), 1279);
    EXPECT_EQ(placed.bottom(), 1023);
    // Opening wrote nothing; closing writes where it stood, once.
    EXPECT_EQ(GetProfileInt(settings, QStringLiteral("Code Window X"), -9999), -9999);
    EXPECT_FALSE(frame.ToggleCodeSettingWindow(view));
    EXPECT_EQ(GetProfileInt(settings, QStringLiteral("Code Window X"), -9999), placed.left());
    EXPECT_EQ(GetProfileInt(settings, QStringLiteral("Code Window Y"), -9999), placed.top());

    app.m_CodeWindowX = -40;
    app.m_CodeWindowY = -300;
    ASSERT_TRUE(frame.ToggleCodeSettingWindow(view));
    EXPECT_EQ(frame.CodeSettingWindow()->pos(), QPoint(0, 0));
    EXPECT_FALSE(frame.ToggleCodeSettingWindow(view));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(StartupToolWindow, ASavedPlaceIsKeptOnA1280By1024Screen)
{
    RunChildTestOn1280By1024("QV_STARTUP_SCREEN_CHILD", QStringLiteral("StartupToolWindowChild.*"), 600000);
}

} // namespace app_startup_test

#include "frame/AboutDlg.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace app_startup_test {

TEST_F(StartupTest, AboutShowsTheVersionAndClosesWithOk)
{
    const std::unique_ptr<CMainFrame> frame = startup::InitInstance(app, {});
    ASSERT_NE(frame, nullptr);
    QAction* about = frame->findChild<QAction*>(QStringLiteral("57664"));
    ASSERT_NE(about, nullptr);
    QString caption;
    QString version;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        caption = dialog->windowTitle();
        if (auto* field = dialog->findChild<QLabel*>(QStringLiteral("1049")))
            version = field->text();
        if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("1")))
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    about->trigger();
    EXPECT_EQ(caption, QStringLiteral("About QV-518K"));
    EXPECT_EQ(version, QStringLiteral("2.57"));
}

TEST_F(StartupTest, FilesDroppedOnTheMainWindowOpen)
{
    const std::unique_ptr<CMainFrame> frame = startup::InitInstance(app, {});
    ASSERT_NE(frame, nullptr);
    const QString one = dir.filePath(QStringLiteral("one.emb"));
    const QString two = dir.filePath(QStringLiteral("two.emb"));
    ASSERT_TRUE(WriteCornerDesign(one));
    ASSERT_TRUE(WriteCornerDesign(two));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)});
    EXPECT_TRUE(frame->acceptDrops());
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &drop);
    QStringList titles = TitlesOf(*frame);
    titles.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("QV518K")); });
    EXPECT_EQ(titles, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // Text without files is not taken.
    QMimeData text;
    text.setText(QStringLiteral("words"));
    QDragEnterEvent words(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    words.setAccepted(false);
    QApplication::sendEvent(frame.get(), &words);
    EXPECT_FALSE(words.isAccepted());
}

} // namespace app_startup_test

namespace app_startup_test {

// A library of the language's name in the program folder becomes the source of texts.
TEST_F(StartupTest, TheLanguagesLibraryInTheProgramFolderGivesItsTexts)
{
    platform::ScopedFolderOverride probe({.program = QStringLiteral(QV_LANGUAGE_PROBE_FOLDER)});
    app.m_Language = kLanguageFrench;
    app.LoadLanguageResources();
    EXPECT_EQ(AfxGetResourceHandle().language, kLanguageFrench);
    EXPECT_EQ(LoadString(59999), QStringLiteral("sonde de langue"));
    EXPECT_EQ(startup::LoadStartupString(startup::kIdsReadAutoSaved),
              QStringLiteral("Fichier enregistré automatiquement lu."));
    // Qt's own texts follow the language: the message boxes' buttons read in French.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Oui"));
    // Spanish has no library there: English.
    app.m_Language = kLanguageSpanish;
    app.LoadLanguageResources();
    EXPECT_EQ(AfxGetResourceHandle().language, kLanguageEnglish);
    EXPECT_TRUE(boxes.Boxes().empty());
    AfxSetResourceHandle({});
    SetLanguageIndex(kLanguageEnglish);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

} // namespace app_startup_test
