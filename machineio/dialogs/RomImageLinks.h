#pragma once

#include "machineio/formats/RomImage.h"

#include <QString>

// A ROM image is changed only where it lies: a symbolic link standing for an image
// (".BIN") or for its information file (".ROM", matched in any case) is never written
// through. Each command that would change the pair asks first (RomImageLinkOf names the
// link).

// True, after a box naming the link and saying that it is not followed, when the pair
// of the image at imagePath holds one; the caller then changes nothing.
bool RefuseRomImageLink(const QString& imagePath);
