#pragma once

#include <QIcon>
#include <QImage>

// An icon showing a list's stitch picture. It shares the picture with the image list and
// draws it at the size asked for only when painted, so a listing of thousands of rows
// holds each picture once rather than a screen copy of it besides.
QIcon PreviewIcon(const QImage& picture);
