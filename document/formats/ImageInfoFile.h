#pragma once

#include <QString>

// The background picture of a design lives in the picture folder; the design file holds
// only its name. Beside the picture an information file (its path with ".txt" in place
// of the last four characters) says that the picture belongs to a design: five lines,
// the path the picture was saved from, then x, y, width and height of its placement.

struct ImagePlacement
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The information file's path for a picture path.
QString ImageInfoFilePath(const QString& picturePath);

// The information file's text.
QByteArray BuildImageInfoText(const QString& sourcePath, const ImagePlacement& placement);

// Saving a design: the picture's name relative to the picture folder (empty when
// imagePath is empty). A picture outside the folder is copied in under a free
// eight-digit name and imagePath becomes the copy; the information file is written
// beside the picture. A failed write or copy is not reported.
QString StoreImageForDesign(const QString& pictureFolder, QString& imagePath,
                            const ImagePlacement& placement);

// A name read from a design file may only name a file in the picture folder: no path
// separator, no "..", not empty.
bool IsPlainImageName(const QString& name);

// Reading a design: the picture's path when the name is plain and its information file
// exists, else an empty string.
QString FindImageForDesign(const QString& pictureFolder, const QString& name);
