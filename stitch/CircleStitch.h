#pragma once

#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "model/SewingProperty.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "stitch/GeneratorState.h"

#include <vector>

// Running stitches on centre circles and ellipses. The stitches start at the start
// punch point (sx, sy), circles also close there, and the reverse flag of the
// generation's state sets their direction. The needle point on the start point itself is made by
// GenerateNeedlePoints; these functions append what follows it.
//
// The circle functions lower the pitch in small steps until rounding the rim points
// to whole units makes no stitch longer than the pitch. They return 0; -1
// (kRunningBadPitch) for a pitch below kMinRunningPitch; or -5 (kRunningShapeFailed)
// when no such pitch is found before the pitch has halved or the circle would need
// more than 32767 points.

// Equal division: the inscribed regular polygon whose side is not longer than the
// pitch; *usedPitch receives that side (2r for a circle smaller than one stitch).
short GenerateCircleEqual(const CGeneratorState& state, int walkMode, CPoint c, CPoint rim,
                          CSewingProperty property, int sx, int sy, WORD colour, double pitch,
                          CNeedlePointArray& out, double* usedPitch);

// Pitch division: chords of the pitch, the last stitch back to the start point
// taking the rest of the circle.
short GenerateCircleByPitch(const CGeneratorState& state, int walkMode, CPoint c, CPoint rim,
                            CSewingProperty property, int sx, int sy, WORD colour, double pitch,
                            CNeedlePointArray& out);

// The ellipse W (five punch points) as a closed point list from the start point at
// the given step; false when it cannot be divided.
bool SplitEllipseOutline(const CPunchPointArray& W, int sx, int sy, double step, std::vector<CPoint>& out);

void ReversePointArray(std::vector<CPoint>& points);
