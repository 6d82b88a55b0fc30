#pragma once

#include "model/NeedlePoint.h"
#include "model/Outline.h"
#include "model/PunchPoint.h"
#include "model/SewingProperty.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <limits>

// The one entry through which an outline's punch points become needle points.
// Start and end tacks are not added here: callers apply AddTackStitches to a
// successful result.

// Results of GenerateNeedlePoints. Callers treat every negative value as failure
// ("Failed to generate stitches.") and keep their previous needle points. Each
// failure has its own value.
inline constexpr short kGenerateOk = 0;
// The stitch type is neither running nor border, the scale is unusable, or the
// running pitch of a running outline without count mode is below one model unit
// (count mode does not use it). The output is empty.
inline constexpr short kGenerateBadProperty = -1;
// Border: a piece of a path outline, or the offsets of a closed border, could not be
// made (an offset outline failed, the zigzag pitch is below one model unit or the
// border has no width). The output holds what was made before.
inline constexpr short kGenerateBorderFailed = -2;
// Count mode: the outline's length cannot be computed (the output holds the start
// needle point), or the wanted count cannot be reached by a pitch of at least one
// model unit (the output is empty).
inline constexpr short kGenerateBadCount = -3;
// The punch points give nothing to sew: the clean-up left nothing, fewer than two
// points remain, or the start or end index lies outside them. The output is empty.
inline constexpr short kGenerateNothingLeft = -4;
// A circle or ellipse of a running outline cannot be divided. The output holds the
// start needle point.
inline constexpr short kGenerateShapeFailed = -5;
// Border: the border of a whole circle or ellipse failed. The output is empty.
inline constexpr short kGenerateBorderShapeFailed = -6;
// Border: the zigzag point count is above 4, more than the property window accepts
// (counts of 4 and below keep their meaning: 3 and 4 split every stitch, others do
// not). The output is empty.
inline constexpr short kGenerateBadZigzagPoint = -7;
// Border: the outline has no length, so the border has no needle points. The output
// is empty.
inline constexpr short kGenerateNoLength = -8;
// The generated needle points reach outside the model range -32768..32767, where no
// stitch file can hold them. The walks stop at the first point outside the range
// (CWalkOutOfModelRange, stitch/StitchSink.h), so a path that runs far out ends at
// once. The output and *usedPitch are left as the caller had them.
inline constexpr short kGenerateOutOfRange = -9;

// The generation would make more needle points than the budget it was given. The walks
// stop as soon as that is certain (CWalkPastBudget, stitch/StitchSink.h), so an outline
// of millions of stitches costs no more to refuse than its budget. The output and
// *usedPitch are left as the caller had them.
inline constexpr short kGenerateTooMany = -10;

// No budget: as many needle points as the walks make.
inline constexpr std::size_t kNoNeedleBudget = std::numeric_limits<std::size_t>::max();

// Fills out with the needle points of the punch points. reverse is the circles' and
// ellipses' reverse flag (held in the generation's own state for the length of the call);
// startIndex and endIndex are taken as signed 16-bit values. With byCount set the
// running pitch is searched so that the result holds wantedCount needle points.
// maxStitch and minStitch are not read. mmPerUnit is millimetres per model unit
// (half the document scale). *usedPitch receives the running pitch finally used in
// model units, 0.0 for border stitches. A result of more than mostNeedlePoints needle
// points is kGenerateTooMany. The result is one of the values above.
short GenerateNeedlePoints(const CPunchPointArray& punches, int reverse, WORD startIndex, WORD endIndex,
                           WORD colour, CSewingProperty property, bool byCount, int wantedCount,
                           double maxStitch, double minStitch, double mmPerUnit, CNeedlePointArray& out,
                           double* usedPitch, std::size_t mostNeedlePoints = kNoNeedleBudget);

// An outline's needle points as its GenerateStitches makes them, the generation's and
// the tacks', into out (emptied first; on a negative result it holds nothing to keep),
// within the budget (kGenerateTooMany past it); the outline itself is not changed, so
// what is only counted costs no bounds or hit lines. scale is millimetres per view unit.
short GenerateOutlineNeedlePoints(const COutline& outline, bool byCount, int count, double maxStitch,
                                  double minStitch, double scale, std::size_t budget, CNeedlePointArray& out);

// The outline's length in whole model units (what count mode divides); false when
// it cannot be computed (an ellipse that cannot be measured, or too few points for
// the outline's kind).
bool CalcOutlineLength(const CPunchPointArray& punches, DWORD* length);
