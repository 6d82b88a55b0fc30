#include "model/PunchPoint.h"

CPunchPoint CPunchPoint::operator=(CPunchPoint other)
{
    x = other.x;
    y = other.y;
    attribute = other.attribute;
    selected = other.selected;
    return *this;
}

void CPunchPoint::Set(int px, int py, int attr)
{
    x = px;
    y = py;
    attribute = attr;
}
