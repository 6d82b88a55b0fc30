/*
 * Makes the needle points of a running line between two points by giving the generator a path of
 * two records. The result reaches the caller on success; when the generator returns a negative
 * value, out keeps what it held.
 */
#include "view/RunningConnection.h"

#include "model/PunchPoint.h"
#include "model/SewingProperty.h"
#include "stitch/GenerateNeedlePoints.h"

#include <cstdint>
#include <utility>

bool GenerateRunningConnection(CPoint from, CPoint to, WORD pitch, WORD colour, double documentScale,
                               CNeedlePointArray& out)
{
    const CPunchPointArray path{CPunchPoint(from.x, from.y, PP_START), CPunchPoint(to.x, to.y, PP_LINE)};
    CSewingProperty property;
    property.m_RunningPitch = static_cast<std::int16_t>(pitch);
    property.m_Division = 0;
    CNeedlePointArray generated;
    double usedPitch = 0.0;
    if (GenerateNeedlePoints(path, 0, 0, 1, colour, property, false, 0, 0.0, 0.0, documentScale * 0.5,
                             generated, &usedPitch) < 0)
        return false;
    out = std::move(generated);
    return true;
}
