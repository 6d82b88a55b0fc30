#pragma once

#include "platform/WinTypes.h"

#include <QImage>
#include <QRect>
#include <set>
#include <string>
#include <utility>

// Helpers for drawing tests that look at the pixels of an image a CDC drew into.

// A 32-bit image filled with one colour.
QImage MakeImage(int width, int height, COLORREF fill = RGB(255, 255, 255));

// The colour of one pixel.
COLORREF PixelAt(const QImage& image, int x, int y);

// Positions (x, y) of every pixel of the colour.
std::set<std::pair<int, int>> PixelsOf(const QImage& image, COLORREF color);

// Positions of every pixel that differs from the colour.
std::set<std::pair<int, int>> PixelsNot(const QImage& image, COLORREF color);

// Whether the background region about (x, y), pixels of the background colour joined
// by their sides, is closed in: it touches no edge of the image. False when (x, y) is
// not of the background colour.
bool IsEnclosed(const QImage& image, COLORREF background, int x, int y);

// The area as text, '.' for the background colour and '#' for anything else, one line
// per row: readable in a failure message.
std::string Picture(const QImage& image, COLORREF background, QRect area = QRect());
