#pragma once

#include <QString>

// Names on machine media as the machines and their Windows tools treat them: the case
// of a name does not matter. Media written elsewhere hold "VRT001.SEW" as well as
// "vrt001.sew", so a file is looked up whatever its case; names this system writes
// keep their own case.

// folder + the name of the entry of the folder that equals name whatever the case (the
// exact name first); folder + name itself when there is none. The folder ends in "/".
QString FindFileAnyCase(const QString& folder, const QString& name);

// Removes the entries of the folder whose names equal name whatever the case but
// differ from it (a link is removed, not its target), so that a file written as name
// replaces its old copies as it would on a medium that ignores case.
void RemoveOtherCaseCopies(const QString& folder, const QString& name);
