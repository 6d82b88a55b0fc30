#pragma once

#include <QString>

// A ROM image is changed only where it lies: a symbolic link standing for an image
// (".BIN") or for its information file (".ROM", matched in any case) is never written
// through. Each command that would change the pair asks first.

// The link of the pair of the image at imagePath: the image when it is a link, else
// its information file beside it when that is one; empty when neither is.
QString RomImageLinkOf(const QString& imagePath);

// True, after a box naming the link and saying that it is not followed, when the pair
// of the image at imagePath holds one; the caller then changes nothing.
bool RefuseRomImageLink(const QString& imagePath);
