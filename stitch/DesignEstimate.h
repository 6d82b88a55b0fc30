#pragma once

#include "model/DesignLimits.h"
#include "model/OutlineShapes.h"
#include "model/PunchPoint.h"
#include "model/SewingProperty.h"

#include <cstddef>

// The needle points a generation is expected to make, counted from the outline's length
// and pitch before anything is generated: a source that would make a design beyond
// model/DesignLimits.h is refused before its stitches cost memory. The count is what the
// walk makes at the outline's own pitch (one point a pitch of length, one a vertex, the
// tacks); a walk that has to shorten its pitch makes up to twice that.

// For one outline's punch points, with the property and scale the generation takes
// (millimetres per model unit). Saturates at the largest size.
std::size_t EstimateNeedlePoints(const CPunchPointArray& punches, const CSewingProperty& property,
                                 double mmPerUnit);

// The design a converted drawing's shapes would become, grouped into outlines as the
// drawing's open groups them (a shape of attribute 10 alone, a run of 20 or 30 up to its
// terminator; a path longer than an outline holds as several), each outline of the
// default property at the scale (millimetres per view unit). Groups that convert to
// nothing count nothing. One group is made at a time, and the count stops as soon as it
// passes `stopPast` in either count (what one design may hold, unless told otherwise):
// a drawing far beyond the limit costs no more to refuse than one just beyond it.
// The shapes are lent out and put back: the list is as it was on return.
CDesignCount EstimateShapesDesign(CShapeList& shapes, double scale,
                                  CDesignCount stopPast = {kMaxDesignOutlines, kMaxDesignNeedlePoints});
