#pragma once

#include "platform/FileAccess.h"

#include <QString>

// Folders of the suite and path helpers. Every folder returned ends with "/", so a
// file name can be appended directly.

// Folder of the running program; the machine catalogue lies below it.
QString GetProgramFolder();

// The user's documents and pictures folders (defaults of the file dialogs).
void GetMyDocumentsFolder(QString& out);
void GetMyPicturesFolder(QString& out);

// The per-user data folder (machine list, autosaved designs), created when missing and
// readable by its owner only. Empty when the user has no private folder to offer: a
// folder other users can write to is never used instead, and callers fail there.
QString GetDataFolder();

// Whether the path names a regular file that can be opened for reading. A folder,
// FIFO, device or socket is not one, and is never waited on.
bool FileExists(QString path);

// Opens a regular file for reading, never blocking on a FIFO (platform/FileAccess.h).
// Every reader that opens a file by name goes through here.
using platform::OpenRegularFileForReading;

// Splits a path into drive ("C:" for a drive-letter path, else empty), folder (up to and
// including the last separator), file name without extension and extension (from the
// last dot, inclusive). Any output may be null; an absent part is empty. Both "/" and
// "\" separate folders, so paths stored by older designs split as well.
void SplitPath(QString path, QString* drive, QString* folder, QString* name, QString* extension);

// Lets waiting events run once in the middle of a long operation; handlers may re-enter
// the caller.
void PumpWaitingMessage();
