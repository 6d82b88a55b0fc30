#pragma once

#include "model/Machine.h"
#include "platform/FileAccess.h"

#include <QString>
#include <QStringList>

// The process-wide machine table: entry 0 is a default CMachine standing for "no
// machine", then one entry per loadable parameter file in folder-scan order. Machine
// selections refer to machines by their index here.
extern CMachineArray g_MachineTable;

// Name of the machine list file in the per-user data folder: one model name per line
// (CR LF), most recently chosen first.
inline constexpr const char* kMachineListFileName = "MachineList.ml";

// Reads the list file into list (replacing its content); creates the file from the scan
// first when it is missing, and rebuilds it the same way when it is damaged (a control
// byte, or over 1 MiB). False when it cannot be opened, created or read; the list is
// untouched then. A link, FIFO or anything but a regular file in the list's place is
// refused, as a linked data folder is: never read, and never written through.
bool ReadMachineList(QStringList& list);
// Replaces the list file with the names, each followed by CR LF: atomically through a
// temporary file beside it, or, when the data folder allows no new file (read-only)
// but the list itself is writable, in place. False for a list that is not a regular
// file.
bool WriteMachineList(const QStringList& list);

// Test seam: while one of these lives, the atomic save (of the list, as of every
// file) cannot make its temporary file, as in a read-only data folder (permissions do
// not stop root, under whom CI runs the tests).
class CMachineListTempFileFailure
{
public:
    CMachineListTempFileFailure() : m_failure(platform::SaveFailure::NoTemporaryFile) {}

private:
    platform::ScopedSaveFailure m_failure;
};
// Writes the sorted model names of every parameter file under the program folder.
bool CreateMachineList();
// Drops listed names whose parameter file is gone, appends new ones, writes the list.
bool SyncMachineList();
// Puts the name first in the list (adding it when missing) and writes the list.
bool MoveMachineToListHead(QString modelName);

// sorted receives the names of source in ascending CompareNameNoCase order.
void SortStringList(const QStringList& source, QStringList& sorted);
// Whole-name comparison, character by character, ignoring letter case.
int CompareNameNoCase(const QString& a, const QString& b);

// Appends one CMachine per loadable parameter file (a regular file, or a link to one,
// whose name ends in "PRM", any case) in the folder of pattern (a folder followed by "*.*") and every folder
// below it. Each folder is visited once, so links that form a loop end the scan. Always true.
bool ScanMachineFolder(QString pattern, CMachineArray& table);

// How bringing the machine list in step with the parameter files ended.
enum class MachineListSync
{
    InStep,
    NotRead, // the list could not be read (or is not a regular file): nothing written
    NotSaved // the list (new or synchronised) could not be written: the old one is kept whole
};

// Rebuilds g_MachineTable from the program folder; keeps it as it was when the machine
// list cannot be brought in step, and says why.
MachineListSync LoadMachineTable();
