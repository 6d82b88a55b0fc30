#pragma once

#include "platform/WinTypes.h"

#include <QLocale>
#include <QString>

#include <functional>

// What the navigator asks of the system it runs on, gathered so that tests can put
// their own answers in place of the machine's.

// Primary language identifiers (the low 10 bits of a language id); the navigator
// tells only these three apart.
inline constexpr WORD LANG_CHINESE = 0x04;
inline constexpr WORD LANG_ENGLISH = 0x09;
inline constexpr WORD LANG_JAPANESE = 0x11;

// The primary language of a locale: Chinese in any region or script, Japanese, and
// English for every other language.
WORD PrimaryLanguageOf(const QLocale& locale);

// True when the folder lies on an optical disc's file system (ISO 9660 or UDF).
bool IsOnOpticalDisc(const QString& folder);

// Starts a file as the desktop would open it: an executable regular file is run as
// a program of its own, with no arguments, in the current folder; anything else
// goes to the desktop's handler for its type. False when the file does not exist,
// the program could not be run (the loader refused it) or no handler took the file;
// what a started program or handler does afterwards is not examined.
bool StartFileAsDesktop(const QString& path);

struct NaviHost
{
    QLocale locale;
    // The folder of the running program, ending with "/".
    QString programFolder;
    std::function<bool(const QString& folder)> isOnOpticalDisc;
    // False when the file could not be started.
    std::function<bool(const QString& path)> startFile;

    // The running system: the system locale (LANG and LC_ALL choose it), the
    // executable's folder, the optical-disc test and the desktop's opener above.
    static NaviHost System();
};
