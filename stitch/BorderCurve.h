#pragma once

#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "platform/WinTypes.h"
#include "stitch/GeneratorState.h"
#include "stitch/RunningStitch.h"

#include <cmath>
#include <cstdlib>

class CSewingProperty;

// Border stitches on curved pieces: a running stitch along the centre line at the
// zigzag pitch, one needle point on each side of every centre point, perpendicular
// to the stitch arriving there, and the two sides interleaved. The A side is the
// offset made with side false, the B side the one made with side true.

// Trials of the pitch search that matches a side's point count to the centre line's.
inline constexpr int kBorderPitchTrials = 100;

// The pitch search of a border side. trial(pitch) runs the side's running line at the
// pitch and gives its needle count after dropping repeats, or a negative value when
// the run failed. keep() is called right after each trial that comes nearer the
// centre line's count than every trial before it (so of equally near trials the
// earliest stays). The search stops on a trial with the centre line's count (or with
// none), after kBorderPitchTrials trials, or when the next pitch is below one model
// unit; the next pitch is p + ((n - centreCount) * p / n) / 10, a tenth of the
// proportional step. False when a run failed; *count receives the kept trial's count.
template <class Trial, class Keep>
bool SearchSidePitch(double pitch, int centreCount, Trial trial, Keep keep, int* count)
{
    int nearestDifference = -1;
    for (int k = 0; k < kBorderPitchTrials; ++k) {
        const int n = trial(pitch);
        if (n < 0)
            return false;
        const int difference = std::abs(n - centreCount);
        if (nearestDifference < 0 || difference < nearestDifference) {
            nearestDifference = difference;
            *count = n;
            keep();
        }
        if (n == centreCount || n == 0)
            break;
        const double next = pitch + ((n - centreCount) * pitch / n) / 10.0;
        if (!(next >= kMinRunningPitch) || !std::isfinite(next))
            break;
        pitch = next;
    }
    return true;
}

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
