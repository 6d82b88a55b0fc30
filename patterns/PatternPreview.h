#pragma once

#include "patterns/PatternRecords.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <vector>

class CDC;

// The wizard's stitch preview. A pattern's preview list (its records in 0.1 mm) becomes a
// drawing stream: for each run of consecutive stitch (or feed) records an 11-byte head
// block (0x0E ...) and a polyline block (0x08, N, style, N - 1 points of x and y, all
// little-endian), N being the run's records + 2. Stitch runs are solid (0xFFFF), feed
// runs dashed (0x6666). Other records are skipped.
std::vector<std::uint8_t> BuildPreviewStream(const std::vector<EMBDATA>& preview);

// The box of every polyline point of the stream: starts at left = top = 32400 and
// right = bottom = -32400 (so an empty stream keeps those); the walk stops at a byte
// that opens no block.
CRect CalcPreviewExtent(const std::vector<std::uint8_t>& stream);

// A stream point's place in the drawing rectangle (already shrunk by both margins), the
// extent's centre on the rectangle's centre: truncate((x - (left + right) / 2) * scale +
// (rectLeft + rectRight) / 2), the halvings whole-number divisions, the result kept to
// 16 bits. The scale is the smaller of the width and height ratios; an extent without
// width or height takes the other ratio, and one without either (a single point) is
// drawn at scale 1, so that point lands in the middle.
CPoint MapPreviewPoint(int x, int y, CRect rect, CRect extent);

// Draws the stream into the rectangle: the rectangle shrunk by 5 pixels is filled with
// RGB(212, 208, 200); the stitches are scaled into it shrunk by another 5, centred, with
// one-pixel black pens by style (solid, 2 on 2 off, 14 on 2 off, 8 on 8 off). A stream
// without extent (a single point) is drawn at scale 1 in the middle, as a dot. 0 when drawn (or
// empty), -1 when a polyline has a style of none of those (the drawing ends there).
int DrawPreviewStream(CDC& dc, CRect rect, const std::vector<std::uint8_t>& stream);
