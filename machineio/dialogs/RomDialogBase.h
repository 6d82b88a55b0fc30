#pragma once

#include "machineio/formats/RomBookkeeping.h"

#include <QDialog>
#include <QString>

#include <optional>

class QPushButton;

// What the ROM dialogs share: the dialog shape they run in, the shell's folder browser
// and file-open box behind one test seam, and the check of the ROM file names they take.

// A ROM dialog in the class library's shape: OnInitDialog runs once, at the first
// DoModal; DoModal answers the code the dialog ended with (IDOK, IDCANCEL, or its own
// codes). Escape and the close box end it with IDCANCEL. Controls carry their ids as
// object names, so tests and callers find them by id.
class CRomDialogBase : public QDialog
{
public:
    explicit CRomDialogBase(QWidget* parent = nullptr);
    ~CRomDialogBase() override;

    int DoModal();
    // Runs OnInitDialog once, without showing the dialog (DoModal calls it).
    void InitialiseOnce();
    // The push button of an id, or null.
    QPushButton* Button(int id) const;

    void reject() override;

protected:
    virtual void OnInitDialog() {}
    // The default button; by default the dialog ends with IDOK.
    virtual void OnOK() { done(1); }
    QPushButton* AddButton(int id, const QString& text);

private:
    bool m_initialised = false;
};

// The shell's choices the ROM dialogs ask for. The library asks the system's boxes;
// tests put scripted answers in their place (ScopedRomShell).
class CRomShell
{
public:
    virtual ~CRomShell() = default;
    // The folder browser, starting at start; nothing when cancelled.
    virtual std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title,
                                                   const QString& start);
    // The file-open box with a filter ("text|patterns|..."); nothing when cancelled.
    virtual std::optional<QString> OpenFile(QWidget* owner, const QString& filter, const QString& start);
};

// The shell the ROM dialogs use.
CRomShell& RomShell();

// Test seam: while it lives the ROM dialogs ask the given shell.
class ScopedRomShell
{
public:
    explicit ScopedRomShell(CRomShell& shell);
    ~ScopedRomShell();
    ScopedRomShell(const ScopedRomShell&) = delete;
    ScopedRomShell& operator=(const ScopedRomShell&) = delete;

private:
    CRomShell* m_previous;
};

// True when the ROM writer can be given path in a line of its command file; otherwise
// shows why, naming the path, and answers false. The dialogs ask before starting the
// writer at all.
bool CanGiveWriterPath(const QString& path);

// The image folder + title + ".BIN", or its ".bin" of another letter case when only that
// one is there (the file system tells them apart).
QString RomImagePathOf(const QString& folder, const QString& title);

// A folder as the ROM dialogs keep it: a trailing "/" added when it has none.
QString RomFolderWithSlash(const QString& folder);
