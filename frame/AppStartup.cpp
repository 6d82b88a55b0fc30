// The editor's start-up: single instance, language, recovery of autosaved designs,
// files dropped on the main window.

#include "frame/AppStartup.h"

#include "frame/AboutDlg.h"
#include "frame/EditorTexts.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/RecentFiles.h"
#include "frame/Splash.h"
#include "frame/ToolBars.h"
#include "model/MachineTable.h"
#include "model/ProgramFolders.h"
#include "platform/Folders.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "view/CommandGuard.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLockFile>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

#include <mutex>

namespace startup {

namespace {

const StringResource kStartupEnglish[] = {
    {kIdsReadAutoSaved, "Read auto saved file."},
    {kIdsSameNameOpen,
     "File with a same name as \"%1!s!\" is already opened.\nEven if these files stored in different "
     "folders, the files with the same file name can not be opened at a time.\nTo open the second file, "
     "close the first one or change either of the file name."},
    {kIdsSplashNotice, "QV-518K sewing data editor. All rights reserved."},
    {kIdsSplashNotice2, ""},
    {kIdsSplashNotice3, ""},
    {kIdsAutosaveSetAside,
     "These auto saved files could not be read. They were kept under a new name and will not be "
     "read again:\n%1!s!"},
    {kIdsAboutNotice, "Sewing data editor for programmable industrial sewing machines."},
    {kIdsMachineListError, "The machine list could not be saved (the disk may be full, or a limit on file "
                           "sizes reached):\n%1!s!\nThe old list was kept as it was. No machine model can "
                           "be chosen until the list can be saved."},
};
const StringResource kStartupChinese[] = {
    {kIdsReadAutoSaved, "已读取自动保存的文件。"},
    {kIdsSameNameOpen, "与\"%1!s!\"同名的文件已经打开。\n即使这些文件保存在不同的文件夹中，也不能同时打开"
                       "同名的文件。\n要打开第二个文件，请关闭第一个文件或更改其中一个文件的名称。"},
    {kIdsSplashNotice, "QV-518K 缝制数据编辑器。保留所有权利。"},
    {kIdsAutosaveSetAside, "无法读取以下自动保存的文件。它们已以新名称保留，不会再次读取：\n%1!s!"},
    {kIdsAboutNotice, "用于可编程工业缝纫机的缝制数据编辑器。"},
    {kIdsMachineListError, "无法保存机型列表（磁盘可能已满，或已达到文件大小限制）：\n%1!s!"
                           "\n旧列表保持原样。在能够保存该列表之前，无法选择任何机型。"},
};
const StringResource kStartupJapanese[] = {
    {kIdsReadAutoSaved, "自動保存されたファイルを読み込みました。"},
    {kIdsSameNameOpen,
     "\"%1!s!\" と同じ名前のファイルが既に開かれています。\n別々のフォルダに保存されていても、"
     "同じファイル名のファイルを同時に開くことはできません。\n2つ目のファイルを開くには、"
     "1つ目を閉じるか、どちらかのファイル名を変更してください。"},
    {kIdsSplashNotice, "QV-518K 縫製データエディタ。無断転載を禁じます。"},
    {kIdsAutosaveSetAside,
     "次の自動保存ファイルを読み込めませんでした。新しい名前で保管し、今後は読み込みません：\n%1!s!"},
    {kIdsAboutNotice, "プログラム式工業用ミシンのための縫製データエディタ。"},
    {kIdsMachineListError,
     "機種リストを保存できませんでした（ディスクがいっぱいか、ファイルサイズの上限に達しています）：\n%1!s!"
     "\n以前のリストはそのまま残しました。リストを保存できるまで、機種を選択できません。"},
};
const StringResource kStartupFrench[] = {
    {kIdsReadAutoSaved, "Fichier enregistré automatiquement lu."},
    {kIdsSameNameOpen,
     "Un fichier du même nom que \"%1!s!\" est déjà ouvert.\nMême s'ils sont enregistrés dans des dossiers "
     "différents, des fichiers de même nom ne peuvent pas être ouverts en même temps.\nPour ouvrir le second "
     "fichier, fermez le premier ou renommez l'un des deux."},
    {kIdsSplashNotice, "QV-518K, éditeur de données de couture. Tous droits réservés."},
    {kIdsAutosaveSetAside, "Ces fichiers enregistrés automatiquement n'ont pas pu être lus. Ils ont été "
                           "conservés sous un nouveau nom et ne seront plus lus :\n%1!s!"},
    {kIdsAboutNotice, "Éditeur de données de couture pour machines à coudre industrielles programmables."},
    {kIdsMachineListError,
     "La liste des machines n’a pas pu être enregistrée (le disque est peut-être plein, ou une limite de "
     "taille de fichier atteinte) :\n%1!s!\nL’ancienne liste a été conservée telle quelle. Aucun modèle de "
     "machine ne peut être choisi tant que la liste ne peut pas être enregistrée."},
};
const StringResource kStartupSpanish[] = {
    {kIdsReadAutoSaved, "Se ha leído el archivo guardado automáticamente."},
    {kIdsSameNameOpen,
     "Ya hay abierto un archivo con el mismo nombre que \"%1!s!\".\nAunque estén guardados en carpetas "
     "distintas, no se pueden abrir a la vez archivos con el mismo nombre.\nPara abrir el segundo archivo, "
     "cierre el primero o cambie el nombre de uno de ellos."},
    {kIdsSplashNotice, "QV-518K, editor de datos de costura. Todos los derechos reservados."},
    {kIdsAutosaveSetAside, "No se pudieron leer estos archivos guardados automáticamente. Se conservan con "
                           "un nombre nuevo y no se volverán a leer:\n%1!s!"},
    {kIdsAboutNotice, "Editor de datos de costura para máquinas de coser industriales programables."},
    {kIdsMachineListError,
     "No se pudo guardar la lista de máquinas (puede que el disco esté lleno o que se haya alcanzado un "
     "límite de tamaño de archivo):\n%1!s!\nLa lista anterior se ha conservado tal como estaba. No se puede "
     "elegir ningún modelo de máquina hasta que la lista se pueda guardar."},
};

// Accepts local files dragged over the main window and opens each dropped one as File
// Open would (the same-name rule included).
class CFileDropFilter : public QObject
{
public:
    explicit CFileDropFilter(CMainFrame& frame) : QObject(&frame), m_frame(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_frame)
            return false;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!LocalFiles(drag->mimeData()).isEmpty())
                drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = LocalFiles(drop->mimeData());
            drop->acceptProposedAction();
            for (const QString& file : files)
                m_frame.OpenDocumentFile(file);
            return true;
        }
        return false;
    }

private:
    static QStringList LocalFiles(const QMimeData* data)
    {
        QStringList files;
        if (data == nullptr)
            return files;
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile())
                files << url.toLocalFile();
        }
        return files;
    }

    CMainFrame& m_frame;
};

// A free name beside path: path + ".unreadable", then " (2)", " (3)", ... before it.
QString SetAsideName(const QString& path)
{
    const QString base = path + QStringLiteral(".unreadable");
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = path + QStringLiteral(" (%1).unreadable").arg(n);
    return name;
}

} // namespace

QString LoadStartupString(unsigned id)
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QString module = QString::fromLatin1(kModuleEditor);
        RegisterStringTable(module, kLanguageEnglish, kStartupEnglish);
        RegisterStringTable(module, kLanguageChinese, kStartupChinese);
        RegisterStringTable(module, kLanguageJapanese, kStartupJapanese);
        RegisterStringTable(module, kLanguageFrench, kStartupFrench);
        RegisterStringTable(module, kLanguageSpanish, kStartupSpanish);
    });
    return LoadString(id);
}

QString InstanceLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // One instance per session, as a named mutex lives in its login session: runs on
    // other displays (another desktop, a virtual X server) do not meet this one.
    QString name = QString::fromLatin1(kInstanceName);
    QString session = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (session.isEmpty())
        session = qEnvironmentVariable("DISPLAY");
    for (QChar& c : session) {
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-')
            c = u'_';
    }
    if (!session.isEmpty())
        name += QLatin1Char('-') + session;
    return platform::JoinPath(folder, name);
}

CInstanceLock::CInstanceLock() = default;
CInstanceLock::~CInstanceLock() = default;

bool CInstanceLock::TryAcquire()
{
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(InstanceLockPath());
    // Never waited on: a run that holds it means this start is the second one.
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

SRecovery RecoverAutosavedFiles(CMainFrame& frame)
{
    SRecovery result;
    const std::optional<QString> folder = platform::UserDataFolder();
    if (!folder)
        return result;
    const QFileInfoList copies =
        QDir(*folder).entryInfoList({QStringLiteral("*.ema")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& copy : copies) {
        ++result.found;
        const QString path = copy.filePath();
        // The copy goes only once its design has been drawn: one whose drawing fails is
        // not lost with it.
        if (frame.OpenRecoveredCopy(path)) {
            ++result.reopened;
            continue;
        }
        // Kept for the user (it may hold the only copy of the work), but out of the
        // way of the next start.
        const QString aside = SetAsideName(path);
        result.setAside << (QFile::rename(path, aside) ? aside : path);
    }
    if (!result.setAside.isEmpty()) {
        QStringList names;
        for (const QString& p : std::as_const(result.setAside))
            names << QDir::toNativeSeparators(p);
        MessageBox(
            &frame,
            FormatMessageText(LoadStartupString(kIdsAutosaveSetAside), {names.join(QLatin1Char('\n'))}),
            QString(), MB_OK | MB_ICONEXCLAMATION);
    }
    return result;
}

std::unique_ptr<CMainFrame> InitInstance(CQV518KApp& app, const QStringList& args)
{
    // One icon for the whole program: every window without one of its own (each box and
    // dialog of the editor and of both libraries, owned or not) shows it.
    QApplication::setWindowIcon(ProgramIcon());
    app.LoadSettings();
    app.LoadLanguageResources();
    // From here on, a fault in any drawing or event is told in the language in effect.
    InstallInternalErrorBox();

    auto frame = std::make_unique<CMainFrame>(app);
    CreateToolBars(*frame);
    CSplashWnd::ShowSplash(frame.get());
    app.m_RecentFiles.Load();
    InstallRecentFileMenu(*frame, app.m_RecentFiles);
    InstallAboutCommand(*frame);
    frame->setAcceptDrops(true);
    frame->installEventFilter(new CFileDropFilter(*frame));

    // Shown before any design opens, so that each design is fitted to the window it
    // appears in; the splash stays in front.
    frame->showMaximized();
    if (CSplashWnd* splash = CSplashWnd::Current())
        splash->raise();

    // The machine list is brought in step here, before any design asks for the table. A
    // list that cannot be saved keeps its old content and leaves the table empty; the
    // designs would try again, in silence, so it is said once, now.
    if (g_MachineTable.empty() && LoadMachineTable() == MachineListSync::NotSaved)
        MessageBox(frame.get(),
                   FormatMessageText(
                       LoadStartupString(kIdsMachineListError),
                       {QDir::toNativeSeparators(GetDataFolder() + QLatin1String(kMachineListFileName))}),
                   QString(), MB_OK | MB_ICONEXCLAMATION);

    const SRecovery recovery = RecoverAutosavedFiles(*frame);
    // A run that autosaved wins over this start's own request.
    if (recovery.found == 0) {
        if (args.isEmpty()) {
            frame->OnCommand(CMainFrame::ID_FILE_NEW);
        } else {
            // Each design named opens in a window of its own; one that does not open has
            // said why, and the others still open. The run ends only when none opened.
            int opened = 0;
            for (const QString& path : args)
                opened += frame->OpenDocumentFile(path) ? 1 : 0;
            if (opened == 0)
                return nullptr;
        }
    }
    // Over the main window, whose designs it speaks of (at start-up no window is active yet).
    if (recovery.reopened > 0)
        MessageBox(frame.get(), LoadStartupString(kIdsReadAutoSaved), QString(), MB_OK | MB_ICONEXCLAMATION);
    return frame;
}

} // namespace startup

void CQV518KApp::LoadLanguageResources()
{
    // English first, so that the library's tables, registered as it loads, are the ones
    // that stay.
    RegisterEditorEnglishTexts();
    SetLanguageIndex(m_Language);
    AfxSetResourceHandle({QString::fromLatin1(kModuleEditor), kLanguageEnglish});
    static constexpr const char* kLibraries[] = {"QV518Kchs", nullptr, "QV518Kjpn", "QV518Kfra", "QV518Kesp"};
    if (m_Language < 0 || m_Language > 4 || kLibraries[m_Language] == nullptr)
        return;
    // Stays loaded for the run: it registers the texts of its language when loaded.
    QLibrary library(platform::ProgramFolder() + QString::fromLatin1(kLibraries[m_Language]));
    if (!library.load())
        return;
    AfxSetResourceHandle({QString::fromLatin1(kModuleEditor), m_Language});
    // Chinese and Japanese texts show in their own face.
    if (m_Language == kLanguageChinese || m_Language == kLanguageJapanese)
        QApplication::setFont(InterfaceFont(m_Language));
}

QString CQV518KApp::GetVersionText()
{
    return QString::asprintf("%.2f", 2.57);
}
