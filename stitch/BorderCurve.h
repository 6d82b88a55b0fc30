#pragma once

#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "platform/WinTypes.h"
#include "stitch/GeneratorState.h"

class CSewingProperty;

// Border stitches on curved pieces: a running stitch along the centre line at the
// zigzag pitch, one needle point on each side of every centre point, perpendicular
// to the stitch arriving there, and the two sides interleaved. The A side is the
// offset made with side false, the B side the one made with side true.

// Trials of the pitch search that matches a side's point count to the centre line's.
inline constexpr int kBorderPitchTrials = 100;

// Appends the zigzag of the piece p (start and end index into p); 0, or -2 when an
// offset outline or a running line fails, the zigzag pitch is below one model unit,
// the border has no width, or the piece is too short for its indices. The state
// gives the closed-border flag, the anchors and the reverse flag.
int GenerateBorderAlongCurve(const CGeneratorState& state, bool firstPiece, bool lastPiece,
                             CPunchPointArray& p, WORD start, WORD end, WORD colour, CSewingProperty property,
                             double mmPerUnit, CNeedlePointArray& out, int* sideWord);

// Side points for circles and ellipses: A to the right of travel on the screen
// (inside a circle run with growing angle), B to the left. Only as many points are
// placed as the side lists hold; entry 0 of each keeps its position.
void PlaceCircleBorderPoints(CNeedlePointArray& centre, double left, double right, CNeedlePointArray& a,
                             CNeedlePointArray& b);

// Side points for arcs and curves: A to the left of travel on the screen, B to the right.
void PlaceCurveBorderPoints(CNeedlePointArray& centre, double left, double right, CNeedlePointArray& a,
                            CNeedlePointArray& b);
