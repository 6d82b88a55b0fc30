#pragma once

#include "model/NeedlePoint.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

// The stitches that a Running connection sews from where one outline ends to where the
// next begins: the needle points of a straight two-point path from `from` to `to`
// (model units), generated with the connection's running pitch (tenths of a millimetre)
// divided equally, at the document's scale (millimetres per view unit). Both ends are
// points of the result. False, out untouched, when the generation fails.
bool GenerateRunningConnection(CPoint from, CPoint to, WORD pitch, WORD colour, double documentScale,
                               CNeedlePointArray& out);
