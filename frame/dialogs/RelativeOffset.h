#pragma once

// The offset of a point typed relative to the previous one, in view units: by an X or a
// Y distance with a direction angle, or by a length with a direction angle. The Input
// Point and Input Outline dialogs use exactly these rules.
//
// Distances are millimetres, +Y upward; scale is the document's millimetres per view
// unit. The angle is in degrees from +X, clockwise on the screen (90 points down, 270
// or -90 up); it is reduced modulo 360 first. Results are rounded half away from zero.
struct RelativeOffset
{
    int dx = 0;         // positive to the right
    int dy = 0;         // positive downward on the screen
    bool valid = false; // the direction agrees with the distance's sign
};

// The X distance fixes dx; dy follows from the angle's tangent. A direction that does
// not point to the side of the X distance (or an X of 0 with a direction off the
// vertical) is not valid and keeps dy 0.
RelativeOffset OffsetFromXAndAngle(double xMm, double degrees, double scale);
// The Y distance fixes dy (up for a positive Y); dx follows from the angle. A direction
// that does not point to the side of the Y distance is not valid and keeps dx 0.
RelativeOffset OffsetFromYAndAngle(double yMm, double degrees, double scale);
// Both parts from the length, always valid; a negative length points the other way.
RelativeOffset OffsetFromLengthAndAngle(double lengthMm, double degrees, double scale);
