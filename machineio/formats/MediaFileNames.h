#pragma once

#include <QString>

// File names on machine media are matched whatever their case (a card written by a
// machine or another system may hold "VRT012.SEW" where the program asks for
// "VRT012.sew"); names the program creates keep the case it gives them.

// The path of name in folder (ending in "/"): the first entry that equals it ignoring
// case, else folder + name as given.
QString FindMediaFile(const QString& folder, const QString& name);

// Removes the entries of folder whose names equal name ignoring case but differ from
// it (a link is removed, not its target), so that a file written as name replaces its
// old copies as it would on a medium that ignores case.
void RemoveOtherCaseCopies(const QString& folder, const QString& name);
