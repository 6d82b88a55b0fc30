/*
 * Overwrites a point's position and record kind in place, checking neither.
 */
#include "model/PunchPoint.h"

void CPunchPoint::Set(int px, int py, int attr)
{
    x = px;
    y = py;
    attribute = attr;
}
