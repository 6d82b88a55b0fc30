/*
 * Turns a typed distance and angle into a whole-number offset in view units. Each function reduces
 * the angle to one turn, divides the distance by the scale, and takes the other part from the
 * acute angle to the X axis, with the sign chosen by quadrant. Rounding goes through helpers that
 * stop at the int range.
 */
#include "frame/dialogs/RelativeOffset.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"

#include <cmath>
#include <numbers>

namespace {

// Rounded half away from zero, saturated at the int range.
int R(double v)
{
    return TruncToInt(RoundHalfAway(v));
}

// -R(v) and s * R(v) without overflow at the range's ends: worked in double, then
// saturated.
int NegR(double v)
{
    return TruncToInt(-RoundHalfAway(v));
}

int SignedR(int sign, double v)
{
    return TruncToInt(sign * RoundHalfAway(v));
}

// The angle in 0 <= a < 360.
double Reduce(double degrees)
{
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0)
        a += 360.0;
    // A tiny negative remainder plus 360 rounds to 360 itself.
    return a >= 360.0 ? 0.0 : a;
}

// The acute angle between the direction and the X axis, in radians; only called off
// the axes.
double Acute(double a)
{
    // Folds each quadrant onto the first: 150 and 210 both give 30, and 300 gives 60.
    double b = a;
    if (a > 90.0 && a < 180.0)
        b = 180.0 - a;
    else if (a > 180.0 && a < 270.0)
        b = a - 180.0;
    else if (a > 270.0)
        b = 360.0 - a;
    return b * std::numbers::pi / 180.0;
}

} // namespace

RelativeOffset OffsetFromXAndAngle(double xMm, double degrees, double scale)
{
    const double a = Reduce(degrees);
    // The tangent is applied to the rounded distance: 10 mm at scale 0.1 and 30 degrees gives v
    // 100 and dy 57.7, rounded to 58.
    const int v = R(xMm / scale);
    RelativeOffset r{v, 0, false};
    if (v > 0) {
        if (a == 0.0) {
            r.valid = true;
        } else if (a < 90.0) {
            r.dy = R(v * std::tan(Acute(a)));
            r.valid = true;
        } else if (a > 270.0) {
            r.dy = NegR(v * std::tan(Acute(a)));
            r.valid = true;
        }
    } else if (v < 0) {
        // Negated as a double, because the lowest int has no positive counterpart.
        const double w = -static_cast<double>(v);
        if (a == 180.0) {
            r.valid = true;
        } else if (a > 90.0 && a < 180.0) {
            r.dy = R(w * std::tan(Acute(a)));
            r.valid = true;
        } else if (a > 180.0 && a < 270.0) {
            r.dy = NegR(w * std::tan(Acute(a)));
            r.valid = true;
        }
    } else {
        // Also reached by a small distance that rounds to 0, such as 0.4 units.
        r.valid = a == 90.0 || a == 270.0;
    }
    return r;
}

RelativeOffset OffsetFromYAndAngle(double yMm, double degrees, double scale)
{
    const double a = Reduce(degrees);
    const int v = R(yMm / scale);
    // A positive Y points up, where dy is negative.
    RelativeOffset r{0, NegR(v), false};
    if (v > 0) {
        if (a == 270.0) {
            r.valid = true;
        } else if (a > 270.0) {
            r.dx = R(v / std::tan(Acute(a)));
            r.valid = true;
        } else if (a > 180.0) {
            r.dx = NegR(v / std::tan(Acute(a)));
            r.valid = true;
        }
    } else if (v < 0) {
        const double w = -static_cast<double>(v);
        if (a == 90.0) {
            r.valid = true;
        } else if (a > 0.0 && a < 90.0) {
            r.dx = R(w / std::tan(Acute(a)));
            r.valid = true;
        } else if (a > 90.0 && a < 180.0) {
            r.dx = NegR(w / std::tan(Acute(a)));
            r.valid = true;
        }
    } else {
        r.valid = a == 0.0 || a == 180.0;
    }
    return r;
}

RelativeOffset OffsetFromLengthAndAngle(double lengthMm, double degrees, double scale)
{
    const double a = Reduce(degrees);
    const double length = lengthMm / scale;
    // The axes are answered exactly, since Acute does not serve them and the computed cosine of 90
    // degrees is not quite 0.
    if (a == 0.0)
        return {R(length), 0, true};
    if (a == 90.0)
        return {0, R(length), true};
    if (a == 180.0)
        return {NegR(length), 0, true};
    if (a == 270.0)
        return {0, NegR(length), true};
    const double b = Acute(a);
    // Length 100 at 150 degrees has b 30 and signs -1 and 1, giving (-87, 50); length -100 gives
    // (87, -50).
    const int sx = (a < 90.0 || a > 270.0) ? 1 : -1;
    const int sy = a < 180.0 ? 1 : -1;
    return {SignedR(sx, length * std::cos(b)), SignedR(sy, length * std::sin(b)), true};
}
