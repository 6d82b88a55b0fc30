#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CMainFrame;
class CQV518KApp;
class QLockFile;

// The editor's start-up, in the order the program runs it: the single-instance lock
// first, before any window; then the application's language, the main frame with its
// tool bars and splash, the designs an earlier run autosaved (or else the command
// line's request), the frame shown maximised and, when designs came back, one note.
namespace startup {

// Texts of the start-up and the application object (registered on first use).
inline constexpr unsigned kIdsReadAutoSaved = 41620;    // "Read auto saved file."
inline constexpr unsigned kIdsSameNameOpen = 41653;     // a design of that name is open
inline constexpr unsigned kIdsSplashNotice = 41706;     // the splash's first notice line
inline constexpr unsigned kIdsSplashNotice2 = 41707;    // empty here: about another platform
inline constexpr unsigned kIdsSplashNotice3 = 41708;    // empty here: about another platform
inline constexpr unsigned kIdsAutosaveSetAside = 41760; // autosaved copies that did not open
inline constexpr unsigned kIdsAboutNotice = 41761;      // the maker's notice of the About box
inline constexpr unsigned kIdsMachineListError = 41762; // the machine list could not be saved
QString LoadStartupString(unsigned id);

// The lock's file: the name of the instance mutex in the user's runtime folder,
// followed by "-" and the session's display (":1" as "_1") when there is one.
inline constexpr char kInstanceName[] = "QV518K-5D3A9E12-7C44-4F0B-9A61-2B8E0C7F3D95";
QString InstanceLockPath();

// The single-instance test. Held for the owner's life (the lock goes with the
// process, also when it dies: a lock whose process is gone is taken over). False when
// another run holds it or the lock file cannot be made: that start ends silently.
class CInstanceLock
{
public:
    CInstanceLock();
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;
    bool TryAcquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};

// What the recovery of autosaved designs did.
struct SRecovery
{
    int found = 0;        // ".ema" files in the data folder
    int reopened = 0;     // opened as designs
    QStringList setAside; // the new names of those that did not open
};

// Reopens every autosaved copy ("*.ema") of the per-user data folder, in the order of
// their names, each as a changed design (CMainFrame::OpenRecoveredCopy), deleted once its
// design has been drawn; one whose drawing fails stays. A copy that does not open is
// renamed aside (its name + ".unreadable", numbered when taken), never deleted, so the
// next start does not stumble on it again; the others are still reopened, and one
// message names every copy set aside.
SRecovery RecoverAutosavedFiles(CMainFrame& frame);

// The start-up after the lock: language, frame, the machine table (a machine list that
// could not be saved, as on a full disk, is said once), recovery or the command line's
// request (arguments without the program's name: each is a design to open, in a window
// of its own, in order; none asks for a new design), the frame shown maximised, then
// "Read auto saved file." once when a copy came back. Null when the frame should not
// run: designs were named and none of them opened (each document has said why).
std::unique_ptr<CMainFrame> InitInstance(CQV518KApp& app, const QStringList& args);

} // namespace startup
