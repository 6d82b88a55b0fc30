#pragma once

#include "model/DesignLimits.h"
#include "model/NeedlePoint.h"
#include "model/Outline.h"
#include "patterns/PatternRecords.h"

#include <QString>

#include <vector>

// The conversions behind the document's imports of stitches: generated standard patterns,
// stitch files and NC programs become stitch-only outlines in the design's units. The
// document's members (AddGeneratedPattern, AddStitchOutline, AddStitchOutlines, the DST and
// IF2 imports) add its scale, outline list and start point around them.

// Status of an import whose design does not fit the model range.
inline constexpr short kImportOutOfRange = -9;
// Status of an open or import whose design would hold more than one design may
// (model/DesignLimits.h): the document's kDesignTooLarge.
inline constexpr short kImportTooLarge = -15;

// One generated record as a needle point at the design's scale (millimetres per view
// unit): model value = RoundHalfAway(v x unit / (designScale x 0.5)); a stitch for code
// 0x20, otherwise a feed, with no codes. False (point untouched) when a coordinate leaves
// the signed 16-bit range, so a pattern too large for the design is refused, not wrapped.
bool MakeGeneratedNeedlePoint(const header& head, const EMBDATA& record, double designScale,
                              CNeedlePoint* point);

// A generated pattern as one stitch-only outline: data type 4, colour 8, feed connection,
// needle points made record by record with the codes the trim, speed, function and
// movement records carry. False (outline untouched) when any position leaves the 16-bit
// range.
bool MakeGeneratedPatternOutline(const header& head, const std::vector<EMBDATA>& records, double designScale,
                                 COutline& outline);
// The needle points that outline would hold, counted by the same steps without storing
// them; false when MakeGeneratedPatternOutline would refuse the pattern.
bool CountGeneratedPatternPoints(const header& head, const std::vector<EMBDATA>& records, double designScale,
                                 std::size_t* count);

// One stitch-only outline of the colour from needle points (taken over, not copied, when
// moved in): stitch connection, the first point made a stitch, geometry updated.
COutline MakeStitchOnlyOutline(CNeedlePointArray points, WORD colour);

// Stitch outlines, one per run of one colour, after duplicates are merged; neighbouring
// runs share their boundary point and each takes the colour of its second point. The
// points moved in are the only full copy: a design of one run becomes its outline as it
// is, and a design of several is held packed while its runs are made.
std::vector<COutline> MakeStitchOnlyOutlines(CNeedlePointArray points);

// The outlines and needle points MakeStitchOnlyOutlines makes of the points, counted by its
// own steps before any outline is made: the duplicates are merged here, in place, as it
// merges them, and its runs counted.
CDesignCount CountStitchOnlyOutlines(CNeedlePointArray& points);

// Whether a read design of this extent, centred on the origin, lies in the model range:
// the rectangle (0, 0, width, height) moved by (-(width / 2), -(height / 2)).
bool IsImportExtentInModelRange(int width, int height);

// Whether every point lies in the model range, so that storing them cannot wrap.
bool AreNeedlePointsInModelRange(const CNeedlePointArray& points);

// Whether the points, moved as CenterNeedlePoints moves them (the centre of their bounds,
// halved toward zero, to the origin; fewer than two points are not moved), lie in the model
// range.
bool AreCentredNeedlePointsInModelRange(const CNeedlePointArray& points);

// Stitch files (DST, DSB, DSZ; jumps-for-trim count 3) and IF2 programs read for the
// document. documentScale is millimetres per view unit; the readers work at half of it.

// Opening as a new design: read at half the document scale, let ChooseDesignScale pick the
// scale that suits the design's size in millimetres, read again at half of that and centre
// the points on the origin. The file is read from disk once; its bytes are decoded at each
// scale in turn (a stitch file's first decoding only measures, storing no point; an IF2
// program's is dropped before the second is made). The reader's negative status, or
// kImportOutOfRange when the centred points still leave the model range (nothing is stored then, so nothing
// wraps); otherwise 0 with *newScale and *points set. A stitch file that gives fewer than two points (only
// its start feed) opens with 0 and no points. A stitch file whose points alone pass roomForPoints is
// refused with kImportTooLarge by the measuring decoding, before a point is stored: its outlines would
// hold at least as many (merging duplicates takes off at most the start point, which splitting into
// runs of one colour gives back).
short OpenDstDesign(const QString& path, double documentScale, double* newScale, CNeedlePointArray* points,
                    std::size_t roomForPoints = kMaxDesignNeedlePoints);
short OpenIf2Design(const QString& path, double documentScale, double* newScale, CNeedlePointArray* points);

// Importing into the design: read at half the document scale; kImportOutOfRange unless the
// design, centred, fits the model range: the reader's extent and the points' bounds, tested
// as opening centres them. The points come as read (0 at the design's corner), so they may
// lie beyond the range until placing moves them into it. A stitch file that gives fewer than
// two points (only its start feed) imports with 0 and no points. A stitch file is refused with
// kImportTooLarge before its points are stored as the open refuses it.
short ImportDstDesign(const QString& path, double documentScale, CNeedlePointArray* points,
                      std::size_t roomForPoints = kMaxDesignNeedlePoints);
short ImportIf2Design(const QString& path, double documentScale, CNeedlePointArray* points);
