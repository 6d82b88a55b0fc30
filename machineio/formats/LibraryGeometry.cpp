/*
 * Computes points, angles and line relations on machine coordinates, plus a machine's area and the
 * list of machine names. Functions that move a point work in doubles, round or truncate, and then
 * either refuse a result outside the view range or wrap it to 16 bits through As16. They differ in
 * whether the output is still written on failure, so check that before relying on a point after a
 * false or nonzero result.
 */
#include "machineio/formats/LibraryGeometry.h"

#include "model/MachineTable.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"

#include <cmath>
#include <numbers>

namespace {

// Not-a-number fails both comparisons and so counts as outside.
bool InViewRange(double v)
{
    return v >= 0.0 && v <= 32767.0;
}

// A computed coordinate stored into a 16-bit field: its low 16 bits, sign-extended.
int As16(double v)
{
    // The clamp keeps the cast within 64 bits; the mask then wraps modulo 65536, so 40000 becomes
    // -25536.
    const auto wide = static_cast<std::int64_t>(std::clamp(v, -9.0e18, 9.0e18));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(wide) & 0xFFFF));
}

} // namespace

RECT GetSquareAroundPointToX(int x, int y, int x2)
{
    const int r = std::abs(x2 - x);
    return RECT{x - r, y - r, x + r, y + r};
}

bool RotateTangentDegrees(double degrees, CPoint* vector)
{
    // A zero vector has no direction: its angle would be not a number and spoil both components.
    if (vector->x == 0 && vector->y == 0)
        return true;
    const double a = std::fmod(LibraryCalcVectorAngle(vector->x, vector->y) + degrees * kPi / 180.0, 2 * kPi);
    const double x = RoundHalfAway(std::cos(a) * 20000.0), y = RoundHalfAway(std::sin(a) * 20000.0);
    vector->x = static_cast<int>(x);
    vector->y = static_cast<int>(y);
    return x >= -32768 && x <= 32767 && y >= -32768 && y <= 32767;
}

CPoint ModelToViewPoint(int x, int y)
{
    // Maps -32768 to 0, 0 to 16384 and 32767 to 32767, so signed 16-bit input always lands in the
    // view range.
    return CPoint(static_cast<std::int16_t>((x + 32768) / 2), static_cast<std::int16_t>((y + 32768) / 2));
}

int ModelToViewValue(std::int16_t v)
{
    return (v + 32768) / 2;
}

double LibraryCalcVectorAngle(double dx, double dy)
{
    if (dx == 0.0 && dy == 0.0)
        return std::nan("");
    return CalcVectorAngle(dx, dy);
}

bool LibraryOffsetPointPolar(CPoint p, double d, double angle, CPoint* out)
{
    // The editor's polar terms and rounding; only the accepted range differs.
    CPoint q;
    // Computed into a local point so that the caller's point stays untouched on refusal.
    OffsetPointPolar(p, d, angle, &q);
    if (!InViewRange(q.x) || !InViewRange(q.y))
        return false;
    *out = q;
    return true;
}

bool LibraryGetPointAlongSegment(CPoint p1, CPoint p2, double d, CPoint* out)
{
    // Equal points would make the distance below zero and the division meaningless.
    if (p1 == p2)
        return false;
    // The fraction is not limited to 0..1: a negative d, or one longer than the segment, gives a
    // point on its extension. From (0, 0) towards (100, 0), d = 25 gives 0.25 and x = 25.
    const double f = d / CalcDistance(p1, p2);
    const double x = RoundHalfAway(p1.x + As16(static_cast<double>(p2.x) - p1.x) * f);
    const double y = RoundHalfAway(p1.y + As16(static_cast<double>(p2.y) - p1.y) * f);
    if (!InViewRange(x) || !InViewRange(y))
        return false;
    *out = CPoint(static_cast<int>(x), static_cast<int>(y));
    return true;
}

// Gives no sign of leaving the range: a coordinate of 40000 is silently stored as -25536.
void LibraryPolarToPoint(CPoint* out, CPoint centre, UINT r, double angle)
{
    *out = CPoint(As16(std::trunc(centre.x + r * std::cos(angle))),
                  As16(std::trunc(centre.y + r * std::sin(angle))));
}

bool LibraryRotatePointDegrees(CPoint centre, double degrees, CPoint* p)
{
    double a = degrees / 180.0 * kPi;
    // One added turn makes -90 degrees into 270; below -360 the angle stays negative, which sine
    // and cosine accept equally.
    if (a < 0.0)
        a += 2 * kPi;
    a = std::fmod(a, 2 * kPi);
    const double dx = static_cast<double>(p->x) - centre.x;
    const double dy = static_cast<double>(p->y) - centre.y;
    const double c = std::cos(a), s = std::sin(a);
    // Turning (110, 100) about (100, 100) by 90 degrees has dx = 10, dy = 0 and gives (100, 110).
    // The range test uses these values before wrapping, and p is overwritten even when the result
    // is false.
    const double x = RoundHalfAway(centre.x + dx * c - dy * s), y = RoundHalfAway(centre.y + dx * s + dy * c);
    *p = CPoint(As16(x), As16(y));
    return InViewRange(x) && InViewRange(y);
}

CStraightLine MakeStraightLine16(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
{
    return CStraightLine(x1, y1, x2, y2);
}

void SetStraightLinePoints16(CStraightLine& line, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                             std::int16_t y2)
{
    line.Set(x1, y1, x2, y2);
}

bool IsSameLine(const CStraightLine& a, const CStraightLine& b)
{
    // Direction is ignored, so a line equals its own reverse.
    return (a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2) ||
           (a.x1 == b.x2 && a.y1 == b.y2 && a.x2 == b.x1 && a.y2 == b.y1);
}

bool LibraryMirrorPoint(const CStraightLine& line, CPoint* p)
{
    if (line.x1 == line.x2 && line.y1 == line.y2)
        return false;
    CPoint q = *p;
    if (!line.MirrorPoint(&q) || q.x < 0 || q.x > 32767 || q.y < 0 || q.y > 32767)
        return false;
    *p = q;
    return true;
}

int GetCrossPointDouble(const CStraightLine& line, CStraightLine other, CPoint* out)
{
    // Products and their differences are cut to 32 bits; end points within signed 16 bits never
    // reach that limit.
    const auto product = [](std::int64_t a, std::int64_t b) { return static_cast<std::int32_t>(a * b); };
    const std::int64_t x1 = line.x1, y1 = line.y1, x2 = line.x2, y2 = line.y2;
    const std::int64_t p1 = other.x1, q1 = other.y1, p2 = other.x2, q2 = other.y2;
    const double c1 = static_cast<std::int32_t>(product(x2, y1) - static_cast<std::int64_t>(product(x1, y2)));
    const double c2 = static_cast<std::int32_t>(product(p2, q1) - static_cast<std::int64_t>(product(p1, q2)));
    const double d = static_cast<double>(p1 - p2) * static_cast<double>(y2 - y1) -
                     static_cast<double>(q2 - q1) * static_cast<double>(x1 - x2);
    // Also catches a line whose two ends coincide. The later divisor dy is -d, so this one test
    // guards both divisions. For (0, 0)-(10, 10) and (0, 10)-(10, 0), c1 = 0, c2 = 100 and d =
    // -200, which gives (5, 5).
    if (d == 0.0)
        return 1;
    const double x =
        RoundHalfAway(-(static_cast<double>(p1 - p2) * c1 - c2 * static_cast<double>(x1 - x2)) / d);
    const double dy = static_cast<double>(q2 - q1) * static_cast<double>(x1 - x2) -
                      static_cast<double>(p1 - p2) * static_cast<double>(y2 - y1);
    const double y =
        RoundHalfAway(-(static_cast<double>(q2 - q1) * c1 - c2 * static_cast<double>(y2 - y1)) / dy);
    *out = CPoint(TruncToInt(x), TruncToInt(y));
    return InViewRange(x) && InViewRange(y) ? 0 : 2;
}

CPoint GetAreaCenter(const CMachine& machine)
{
    return CPoint((machine.m_Head.areaLeft + machine.m_Head.areaRight) / 2,
                  (machine.m_Head.areaTop + machine.m_Head.areaBottom) / 2);
}

CRect GetSewingRect(const CMachine& machine, double unit)
{
    const CPoint upperLeft = machine.GetUpperLeft(unit), lowerRight = machine.GetLowerRight(unit);
    return CRect(upperLeft.x, upperLeft.y, lowerRight.x, lowerRight.y);
}

bool GetMachineListArray(QStringList& names)
{
    // Read into a local list, so a failed read cannot leave names half filled.
    QStringList list;
    if (!ReadMachineList(list))
        return false;
    names = list;
    return true;
}
