#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CMainFrame;

// The recent-file list: up to 16 design paths, the latest first, kept in the settings
// section "Recent File List" as "File1" to "File16" and written whenever it changes.
// A path already listed moves to the front (paths compare exactly, as the file system
// names them).
class CRecentFileList
{
public:
    static constexpr int kSize = 16;
    // Commands of the entries: the first is 57616, the sixteenth 57631.
    static constexpr int ID_FILE_MRU_FIRST = 57616;
    static constexpr int ID_FILE_MRU_LAST = ID_FILE_MRU_FIRST + kSize - 1;

    CRecentFileList() = default;
    // Stops taking the documents' paths when this list was taking them.
    ~CRecentFileList();
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;

    void Load();
    void Add(const QString& path);
    void Remove(int index);
    const QStringList& Entries() const { return m_entries; }
    // Makes this list the one each opened or saved design's path is added to.
    void TakeDocumentPaths();
    // Called after each change (the File menu's entries follow the list).
    void SetChangedHandler(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    void Save() const;
    void Changed();
    QStringList m_entries;
    std::function<void()> m_changed;
    bool m_takesPaths = false;
};

// Puts the list's entries in the File menu, before Exit, as "&1 path" ... "1&6 path",
// each running OnOpenRecentFile; unused ones are hidden. The list must outlive the
// frame's menu.
void InstallRecentFileMenu(CMainFrame& frame, CRecentFileList& list);

// A recent-file command (57616 to 57631). The entry's file name (without folder and
// extension) is compared with the title of every open design: each one of that title
// shows the same-name message, and then nothing opens and the entry stays. Otherwise
// the design opens (the frame tests the rule again); an entry that does not open
// leaves the list. Always true: the command is handled.
bool OnOpenRecentFile(CMainFrame& frame, CRecentFileList& list, int id);
