#pragma once

#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "model/SewingProperty.h"
#include "platform/WinTypes.h"

// Start and end tacks: a freshly generated body of needle points is rebuilt with
// some of its needle points sewn twice where the seam begins and ends. Tacks copy
// existing needle points whole; they never compute new positions.

// Tack methods (fields 16 and 18 of the sewing property). Any value other than none,
// N back and V back acts as overlap.
inline constexpr WORD kTackNone = 0;
inline constexpr WORD kTackOverlap = 1;
inline constexpr WORD kTackNBack = 2;
inline constexpr WORD kTackVBack = 3;

// Replaces needles with start tack, body and end tack by the property's tack fields.
void AddTackStitches(const CPunchPointArray& punches, CSewingProperty property, CNeedlePointArray& needles);

// Appends the start tack of body to out; count is the number of needle points to
// repeat, taken as a signed 16-bit value and clamped to the body.
void AddStartTack(WORD method, WORD count, const CPunchPointArray& punches, const CNeedlePointArray& body,
                  CNeedlePointArray& out);

// Appends the end tack of body to out.
void AddEndTack(WORD method, WORD count, const CPunchPointArray& punches, const CNeedlePointArray& body,
                CNeedlePointArray& out);

// When closed: appends the count needle points of body that come before its last one.
void PrependStartOverlap(const CNeedlePointArray& body, short count, bool closed, CNeedlePointArray& out);

// When closed: appends body's needle points 1 to count.
void AppendEndOverlap(const CNeedlePointArray& body, short count, bool closed, CNeedlePointArray& out);

// True when the punch points describe a closed path, a circle or an ellipse.
bool IsClosedOutline(const CPunchPointArray& punches);
