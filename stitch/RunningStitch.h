#pragma once

#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "model/SewingProperty.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "stitch/GeneratorState.h"

#include <cstddef>
#include <vector>

// Running stitches: needle points a pitch apart along an outline, in model units.
// Every needle point made here is a default needle point (a stitch without codes)
// that carries only its position and the colour index it is given. The walks throw
// CWalkOutOfModelRange (stitch/StitchSink.h) as soon as a needle point, or an arc's
// chord point far enough out that a needle point would follow, leaves the model
// range; GenerateNeedlePoints turns it into kGenerateOutOfRange.

// Walk modes of the generator and of the point-list runs.
inline constexpr int kWalkNormal = 0;     // pitch searches and retries
inline constexpr int kWalkSinglePass = 1; // one pass at the given pitch (border centre lines)

// Shortest running pitch, in model units, that the generator accepts. Anything
// shorter (zero, negative, not a number) would make the walks endless or unbounded.
inline constexpr double kMinRunningPitch = 1.0;

// Results of GenerateRunningStitches.
inline constexpr short kRunningOk = 0;
inline constexpr short kRunningBadPitch = -1;    // pitch below kMinRunningPitch
inline constexpr short kRunningNoPoints = -4;    // fewer than two punch points
inline constexpr short kRunningShapeFailed = -5; // an ellipse or circle cannot be divided

// Appends the running stitches of W to out. W's second point tells circles (11, 12)
// and ellipses (13) from paths; (sx, sy) is the start punch point of circles and
// ellipses. (ex, ey) and mmPerUnit are not read. *usedPitch receives the pitch
// finally used (the nominal one for paths). The state gives the reverse flag of
// circles and ellipses.
short GenerateRunningStitches(const CGeneratorState& state, int walkMode, const CPunchPointArray& W, int sx,
                              int sy, int ex, int ey, WORD colour, CSewingProperty property, double pitch,
                              double mmPerUnit, CNeedlePointArray& out, double* usedPitch);

// Appends the dense point list of one smooth run: straight vertices kept, arcs and
// curves sampled at step.
void SplitOutlineIntoPoints(const CPunchPointArray& run, double step, std::vector<CPoint>& out);

// Appends the arc's points at the given chord length, from its own start to its end.
void SplitArcAtChord(CPoint start, CPoint middle, CPoint end, double chord, std::vector<CPoint>& out);

// Appends the arc's points at equal chords of about the given length, from its own
// start to its end; *usedChord receives that equal chord.
void SplitArcEqualChords(CPoint start, CPoint middle, CPoint end, double chord, std::vector<CPoint>& out,
                         double* usedChord);

// Running stitches along a point list with equal division.
void RunPointsEqual(int walkMode, const std::vector<CPoint>& pts, WORD colour, double pitch,
                    CNeedlePointArray& out, double* usedPitch);

// Whether equal division at the nominal pitch `pitch` skips its trial walk at pitch t as
// one that must make more than `count` needle points: what it tells from the list's
// geometry, for tests to hold against the walks themselves.
bool EqualDivisionSkipsTrial(const std::vector<CPoint>& pts, double pitch, double t, std::size_t count);

// Running stitches along a point list at the pitch, ending on the list's last point.
void RunPointsByPitch(int walkMode, const std::vector<CPoint>& pts, WORD colour, double pitch,
                      CSewingProperty property, CNeedlePointArray& out);

// Appends needle points along the list, each a chord of the pitch from the one
// before; returns the distance from the last needle point to the list's last point.
// A list of fewer than two points places nothing and returns 0.
double WalkPolylineAtPitch(const std::vector<CPoint>& pts, double pitch, WORD colour, CNeedlePointArray& out);

class CStitchSink;

// The walk of WalkPolylineAtPitch into any sink (a trial that counts and may give up);
// 0 when the sink gave up.
double WalkPolylineInto(const std::vector<CPoint>& pts, double pitch, CStitchSink& sink);

// Appends a, a + pitch, a + 2 pitch, ... while at least a pitch of the segment
// remains; *last receives the last point placed (or a).
void WalkSegmentAtPitch(CPoint a, CPoint b, double pitch, WORD colour, CNeedlePointArray& out, CPoint* last);

// True with *hit where the circle about c of radius r crosses the line p1-p2 heading
// toward p2.
bool IntersectCircleWithSegment(CPoint c, CPoint p1, CPoint p2, double r, CPoint* hit);

// Appends the n division points of a segment, a included.
void SplitSegmentEqually(CPoint a, CPoint b, int n, WORD colour, CNeedlePointArray& out);

// True when two consecutive needle points lie more than limit apart.
bool HasStitchLongerThan(const CNeedlePointArray& needles, double limit);

// Removes every needle point whose position equals that of the one after it, in one
// forward pass that goes on after a removal with the next pair (so of three equal
// points in a row two stay).
void DropRepeatedNeedlePoints(CNeedlePointArray& needles);

// The number of needle points DropRepeatedNeedlePoints would leave, without changing
// the array (pitch searches only need the count of each trial).
std::size_t CountAfterDroppingRepeats(const CNeedlePointArray& needles);
