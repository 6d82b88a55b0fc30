#pragma once

#include "model/PunchPoint.h"

class CSewingProperty;

// Parallel outlines at a distance on one side. side true moves every line and arc
// to the left of its direction angle (angle + 90 degrees, which is the right of
// travel on the screen, y running down) and makes circles and ellipses larger;
// false moves them the other way and makes circles and ellipses smaller. Lengths
// are model units.

// Circles and ellipses within this clearance of the distance cannot be offset.
inline constexpr int kOffsetClearance = 25;

// Makes the offset outline of source into result. scale is millimetres per unit for
// the outline clean-up. 1 done; 0 refused (a circle or ellipse too small for the
// distance, a failed general offset, or an outline too short to have a shape);
// -1 the clean-up left nothing. The source is not changed. An arc whose chord walk
// leaves the model range throws CWalkOutOfModelRange (stitch/StitchSink.h).
int CalcOffsetPunchPoints(const CPunchPointArray& source, double scale, bool side, double distance,
                          CSewingProperty property, CPunchPointArray& result);

// Gives the closing point of a closed path (stored as (0, 0)) the position of point
// 0, so that geometry can be computed from it. Arrays of fewer than two points stay
// as they are.
void SetClosingPointPosition(CPunchPointArray& points);
