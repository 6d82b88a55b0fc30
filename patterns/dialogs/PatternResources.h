#pragma once

#include <QIcon>
#include <QPixmap>

// The list icons and page pictures (":/patterns/icons/N.png", ":/patterns/pictures/N.png")
// live in this library's resources, which a static library must register itself: each
// user of them calls this first (PatternIcon and PatternPicture do). Registers them once;
// later calls do nothing.
void EnsurePatternResources();

// The pattern list's icon `id`, and the page picture `id`, from the registered resources.
QIcon PatternIcon(int id);
QPixmap PatternPicture(int id);
