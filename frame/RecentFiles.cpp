/*
 * Keeps the recently used design paths in step with the settings and with entries in the File
 * menu. Add and Remove change the list in memory, then Changed saves it and runs the handler,
 * which InstallRecentFileMenu sets to its menu refresh. A chosen entry comes back through
 * OnOpenRecentFile, which turns the command id into an index and drops the path if the design does
 * not open.
 */
#include "frame/RecentFiles.h"

#include "document/QV518KDoc.h"
#include "frame/AppStartup.h"
#include "frame/ChildFrm.h"
#include "frame/MainFrm.h"
#include "platform/Document.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Settings.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString EntryName(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

} // namespace

CRecentFileList::~CRecentFileList()
{
    // The handler set by TakeDocumentPaths captures this list, so it must go before the list does.
    // A list that never took paths leaves the handler of another one alone.
    if (m_takesPaths)
        CDocument::SetRecentFileHandler({});
    m_changed = {};
}

void CRecentFileList::Load()
{
    m_entries.clear();
    for (int i = 0; i < kSize; ++i) {
        const QString path = GetProfileString(kSection, EntryName(i));
        // Empty and repeated values are skipped and the gap closes: "File1" = a, "File2" empty,
        // "File3" = b gives the entries a, b. The settings keep the gap until the next Save.
        if (!path.isEmpty() && !m_entries.contains(path))
            m_entries << path;
    }
}

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    // Taking the path out first makes this a move: a full list stays at 16 when the path was
    // listed, and only a new path pushes the last one out.
    m_entries.removeAll(path);
    m_entries.prepend(path);
    while (m_entries.size() > kSize)
        m_entries.removeLast();
    Changed();
}

void CRecentFileList::Remove(int index)
{
    // An index of -1, as indexOf gives for a missing path, ends here without a save or a refresh.
    if (index < 0 || index >= m_entries.size())
        return;
    m_entries.removeAt(index);
    Changed();
}

void CRecentFileList::Changed()
{
    Save();
    if (m_changed)
        m_changed();
}

void CRecentFileList::TakeDocumentPaths()
{
    m_takesPaths = true;
    CDocument::SetRecentFileHandler([this](const QString& path) { Add(path); });
}

void CRecentFileList::Save() const
{
    // Walks all 16 names, not just the used ones, so a list that became shorter leaves no old
    // values: with 3 entries, "File4" to "File16" are deleted.
    for (int i = 0; i < kSize; ++i) {
        if (i < m_entries.size())
            WriteProfileString(kSection, EntryName(i), m_entries[i]);
        else
            DeleteProfileEntry(kSection, EntryName(i));
    }
}

void InstallRecentFileMenu(CMainFrame& frame, CRecentFileList& list)
{
    list.TakeDocumentPaths();
    QAction* exit = frame.CommandAction(CMainFrame::ID_APP_EXIT);
    // The File menu is found as the parent of the Exit action. Without it there are no entries,
    // but the list already takes the documents' paths.
    auto* file = exit ? qobject_cast<QMenu*>(exit->parent()) : nullptr;
    if (file == nullptr)
        return;
    QList<QAction*> entries;
    for (int i = 0; i < CRecentFileList::kSize; ++i) {
        const int id = CRecentFileList::ID_FILE_MRU_FIRST + i;
        auto* action = new QAction(file);
        action->setObjectName(QString::number(id));
        action->setVisible(false);
        QObject::connect(action, &QAction::triggered, &frame,
                         [&frame, &list, id] { OnOpenRecentFile(frame, list, id); });
        file->insertAction(exit, action);
        entries << action;
    }
    QAction* separator = file->insertSeparator(exit);
    // The action pointers are captured by value because the lambda is kept by the connection and
    // by the list after this function returns.
    const auto refresh = [&list, entries, separator] {
        const QStringList& paths = list.Entries();
        for (int i = 0; i < entries.size(); ++i) {
            const bool used = i < paths.size();
            entries[i]->setVisible(used);
            if (used) {
                // "&1" to "&9", then "1&0" to "1&6": the last digit is the key.
                const QString number = QString::number(i + 1);
                const QString key = number.left(number.size() - 1) + QLatin1Char('&') + number.right(1);
                QString shown = QDir::toNativeSeparators(paths[i]);
                // A single ampersand would be taken as a key mark, so "R&D" becomes "R&&D" and
                // shows as "R&D".
                shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
                entries[i]->setText(key + QLatin1Char(' ') + shown);
            }
        }
        separator->setVisible(!paths.isEmpty());
    };
    QObject::connect(file, &QMenu::aboutToShow, file, refresh);
    // The menu's entries go with the menu; the list forgets them then.
    list.SetChangedHandler(refresh);
    QObject::connect(file, &QObject::destroyed, [&list] { list.SetChangedHandler({}); });
    // Load does not run the changed handler, so paths read before this point are shown by this
    // call.
    refresh();
}

bool OnOpenRecentFile(CMainFrame& frame, CRecentFileList& list, int id)
{
    const int index = id - CRecentFileList::ID_FILE_MRU_FIRST;
    if (index < 0 || index >= list.Entries().size())
        return true;
    // A copy, because the list can change while the design opens and a reference into it might not
    // survive.
    const QString path = list.Entries()[index];
    const QString name = platform::TitleOf(path);
    bool matched = false;
    const auto windows = frame.MdiArea()->subWindowList();
    for (QMdiSubWindow* w : windows) {
        const auto* child = qobject_cast<CChildFrame*>(w);
        if (child == nullptr || child->GetDocument().GetTitle() != name)
            continue;
        matched = true;
        AfxMessageBox(FormatMessageText(startup::LoadStartupString(startup::kIdsSameNameOpen),
                                        {child->GetDocument().GetTitle()}),
                      MB_OK);
    }
    if (matched)
        return true;
    if (!frame.OpenDocumentFile(path)) {
        // The list may have moved while the design was tried; the entry goes by name.
        const int at = list.Entries().indexOf(path);
        list.Remove(at);
    }
    return true;
}
