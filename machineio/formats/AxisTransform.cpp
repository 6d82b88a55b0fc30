/*
 * Converts an in-memory stitch stream between millimetre-based positions and the step counts of
 * two rotary axes, or snaps it to a square grid. The stream functions at the end add up relative
 * moves into absolute positions, convert each position by itself and write the differences of the
 * results, so rounding errors do not build up along the stream. For one point, the angle-based
 * codes solve for the angles and then pick the best of four neighbouring step pairs, while code
 * 250 searches steps directly. Each function reports a short result code, and its output values
 * are meaningful only with kAxisDone.
 */
#include "machineio/formats/AxisTransform.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"

#include <QtEndian>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Arm lengths of the machine, millimetres.
constexpr double kArmA = 90.0;
// The two squares below are typed in, not computed, so a change of kArmA or kReach must be carried
// over to them by hand.
constexpr double kArmB = 90.5;
constexpr double kReach = 210.0;
constexpr double kArmA2 = 8100.0;   // kArmA squared
constexpr double kReach2 = 44100.0; // kReach squared
constexpr double kDegree = 0.017453292519943278;

// Step search of converter 250: degrees per step and the gear factor of each axis.
constexpr double kDegreesPerStepA250 = 0.07135802469135803;
constexpr double kDegreesPerStepB250 = 0.07041666666666667;
constexpr double kFactor250 = 0.9;
// Compared with a squared distance, so it stands for 100 mm.
constexpr double kSearchBound250 = 10000.0;

// The values are positional and must keep the field order of AxisParameters: both steps, then the
// A range, then the B range.
constexpr AxisParameters kParams985{0.0004765911247226343,
                                    0.0011100875237324839,
                                    -0.07434821545673095,
                                    0.08769276694896472,
                                    -0.17650391627346493,
                                    0.1709534786548025,
                                    false};
constexpr AxisParameters kParams989{0.0004765911247226343,
                                    0.0011100875237324839,
                                    -0.28690785708302585,
                                    0.28690785708302585,
                                    -0.37409949549784705,
                                    0.3241455569298853,
                                    true};
// Both steps are 0.4 times those of 989, so the same angle gives 2.5 times as many counts.
constexpr AxisParameters kParams251{0.00019063644988905371,
                                    0.00044403500949299354,
                                    -0.2865265841832477,
                                    0.2865265841832477,
                                    -0.37387747799310056,
                                    0.3232574869108993,
                                    true};

bool InRange(double v, double lo, double hi)
{
    // Both limits are admitted. NaN fails the comparisons, so an arc sine outside its domain
    // counts as out of range.
    return v >= lo && v <= hi;
}

// The frame's rotation back from the arm's end to the point.
void ArmEndToPoint(double p, double q, double gamma, double& x, double& y)
{
    // The solvers undo this rotation with m = -cos * x - sin * y, which gives back p, and n = sin
    // * x - cos * y - kReach, which gives back q - kReach.
    x = q * std::sin(gamma) - p * std::cos(gamma);
    y = -p * std::sin(gamma) - q * std::cos(gamma);
}

// Sum of the two arm-segment lengths for a candidate angle A; the smaller sum is the
// machine's own configuration.
double ArmScore(double g, double h, double m, double n, double a)
{
    // The end of arm A is (sa, -ca) and the end of arm B is (g, h), while (m, n) is the target in
    // the same frame. The sum is shortest when the end of arm A lies on the straight line between
    // the other two. At the frame's origin with both angles zero it is 90 + 120 = 210, exactly
    // kReach.
    const double sa = kArmA * std::sin(a);
    const double ca = kArmA * std::cos(a);
    return std::sqrt((g - sa) * (g - sa) + (h + ca) * (h + ca)) +
           std::sqrt((m - sa) * (m - sa) + (n + ca) * (n + ca));
}

// Finds the frame rotation phi first, since it fixes angle B, and then derives angle A from both.
// Each stage is a quadratic in a sine with two candidates: the range of B decides the first,
// ArmScore the second. b may already be written when a later step fails.
short Solve985(double x, double y, double& a, double& b)
{
    const AxisParameters& p = kParams985;
    const double u = y - kReach;
    const double ca = kArmB * u - kReach * x;
    const double cb = kReach * u + kArmB * x;
    const double s = u * u + x * x + kReach2;
    // Equals (kArmB² + kReach²) * (u² + x²), so it is zero only at the point (0, 210), where the
    // divisions below would fail.
    const double q = ca * ca + cb * cb;
    const double pp = ca * s;
    const double c = s * s - 4.0 * cb * cb;
    const double delta = pp * pp - c * q;
    if (delta < 0.0 || q == 0.0)
        return kAxisNoSolution;
    const double root = std::sqrt(delta);
    // The two roots of the quadratic in sin(phi). For the point (0, 0), c is 0 and the sines are
    // about 0.727 and 0. They lead to psi1 of about 0.81, beyond maxB, and psi2 = 0, so the second
    // root is taken.
    const double phi1 = std::asin((root - pp) / (2.0 * q));
    const double phi2 = std::asin((-pp - root) / (2.0 * q));
    const double psi1 = std::asin((std::cos(phi1) * u + kReach - std::sin(phi1) * x) / kArmB);
    const double psi2 = std::asin((std::cos(phi2) * u + kReach - std::sin(phi2) * x) / kArmB);
    double phi = 0.0;
    if (InRange(psi1, p.minB, p.maxB)) {
        // Exactly one candidate may be admissible. With two, nothing here could tell which one the
        // machine would take, so the point is refused.
        if (InRange(psi2, p.minB, p.maxB))
            return kAxisAmbiguous;
        phi = phi1;
        b = psi1;
    } else if (InRange(psi2, p.minB, p.maxB)) {
        phi = phi2;
        b = psi2;
    } else {
        return kAxisOutOfRange;
    }

    const double cphi = std::cos(phi);
    const double sphi = std::sin(phi);
    // Both arm ends must have the same offset across the rotated frame, which gives kArmA * sin(a
    // + phi) = -e. Squaring this to remove cos(a) gives the quadratic in sin(a) solved below, and
    // also adds a root that does not satisfy the unsquared equation.
    const double e = kArmB * (std::cos(b + phi) - cphi);
    const double delta2 =
        (kArmA * cphi) * (kArmA * cphi) * e * e - (e * e - (kArmA * sphi) * (kArmA * sphi)) * kArmA2;
    if (delta2 < 0.0)
        return kAxisNoSolution;
    const double root2 = std::sqrt(delta2);
    const double a1 = std::asin((root2 - kArmA * cphi * e) / kArmA2);
    const double a2 = std::asin((-kArmA * cphi * e - root2) / kArmA2);
    const double g = kArmB * (1.0 - std::cos(b));
    const double h = -kArmB * std::sin(b);
    const double m = -cphi * x - sphi * y;
    const double n = sphi * x - cphi * y - kReach;
    // Drops the root added by squaring. On equal scores, and when a score is NaN, the comparison
    // is false and a1 is kept.
    a = ArmScore(g, h, m, n, a2) < ArmScore(g, h, m, n, a1) ? a2 : a1;
    // An arc sine beyond its domain means the point lies out of the arms' reach.
    if (!std::isfinite(a) || !std::isfinite(b))
        return kAxisOutOfRange;
    return kAxisDone;
}

// Serves codes 989 and 251, which differ only in their parameters. Here the end of arm B slides
// along a straight line, its height being kArmB * tan(b), so phi follows directly from the point
// and needs no quadratic. Only angle A has two candidates.
short Solve989(const AxisParameters& p, double x, double y, double& a, double& b)
{
    // Guards the division in the next step. Such a point is level with the pivot of the rotation
    // at y = 210.
    if (kReach - y == 0.0)
        return kAxisDegenerate;
    const double phi = std::atan(x / (kReach - y));
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const double r = c * (y - kReach) - s * x + kReach;
    b = std::atan(r / kArmB);
    if (!InRange(b, p.minB, p.maxB))
        return kAxisOutOfRange;
    // The quadratic is in kArmA * sin(a), hence the division by kArmA rather than by kArmA2 as in
    // Solve985. For the point (0, 0), phi, r, k and delta are all 0, so both angles come out as 0.
    const double k = s * c * r;
    const double delta = k * k - (r * r - kArmA2) * s * s;
    if (delta < 0.0)
        return kAxisNoSolution;
    const double root = std::sqrt(delta);
    const double a1 = std::asin((root + k) / kArmA);
    const double a2 = std::asin((k - root) / kArmA);
    const double h = -kArmB * std::tan(b);
    const double m = -c * x - s * y;
    const double n = s * x - c * y - kReach;
    a = ArmScore(0.0, h, m, n, a2) < ArmScore(0.0, h, m, n, a1) ? a2 : a1;
    // Also turns away a NaN angle, so no separate finiteness test is needed here.
    if (!InRange(a, p.minA, p.maxA))
        return kAxisOutOfRange;
    return kAxisDone;
}

// Radians per step of converter 250's axes, gear factor included.
double Radians250A()
{
    // Callers multiply by kFactor250 as well, so one step of axis A turns 0.07135802 * 0.9 =
    // 0.0642222 degrees.
    return kDegreesPerStepA250 * kDegree;
}
double Radians250B()
{
    return kDegreesPerStepB250 * kDegree;
}

// The axes are independent for this code: x depends on A alone and y on B alone. For x = -45 and y
// = 0 the arc sine is 30 degrees, or 467.13 steps; 467 and 468 are tried, 467 is nearer, and the
// result is 467 and 0.
short Search250(double x, double y, std::int16_t& stepsA, std::int16_t& stepsB)
{
    // Beyond an arm's radius no step reaches the point.
    if (!(std::fabs(x) <= kArmA) || !(std::fabs(y) <= kArmB))
        return kAxisOutOfRange;
    const double ra = Radians250A();
    const double rb = Radians250B();
    const int a0 = TruncTo16(std::asin(-x / kArmA) * (1.0 / ra) / kFactor250);
    const int b0 = TruncTo16(std::asin(-y / kArmB) * (1.0 / rb) / kFactor250);
    double best = kSearchBound250;
    int bestI = -1;
    int bestJ = -1;
    for (int i = 0; i <= 1; ++i) {
        for (int j = 0; j <= 1; ++j) {
            const double dx = x + kArmA * std::sin((a0 + i) * ra * kFactor250);
            const double dy = y + kArmB * std::sin((b0 + j) * rb * kFactor250);
            const double d = dx * dx + dy * dy;
            // The strict comparison keeps the earlier candidate on a tie, so the smaller offset is
            // preferred.
            if (d < best) {
                best = d;
                bestI = i;
                bestJ = j;
            }
        }
    }
    if (bestI < 0)
        return kAxisOutOfRange;
    stepsA = static_cast<std::int16_t>(a0 + bestI);
    // B is searched with the sign of -y but stored negated. AxisStepsToPoint relies on this, as
    // its x has a minus sign and its y has none.
    stepsB = static_cast<std::int16_t>(-(b0 + bestJ));
    return kAxisDone;
}

bool IsAxisConverter(short code)
{
    // Code 250 has no AxisParameters and must be named separately. Code 9857 is not accepted here,
    // because its grid rounding does not go through the axes.
    return code == kAxisConverter250 || AxisParametersOf(code) != nullptr;
}

// An ALL stream in memory: the 66-byte header and the 12-byte records up to and with
// the end record; a record cut short ends it.
constexpr int kHeaderSize = 66;
// A record's move is held in bytes 4 to 11. The transforms copy the first four bytes unchanged.
constexpr int kRecordSize = 12;
// The unit length is an eight-byte double in bytes 4 to 11, directly before the start position.
constexpr int kUnitOffset = 4;
constexpr int kStartXOffset = 12;
constexpr int kStartYOffset = 16;
constexpr int kOriginXOffset = 20;
constexpr int kOriginYOffset = 24;
constexpr int kAreaLeftOffset = 28;
constexpr int kAreaTopOffset = 32;
constexpr int kAreaRightOffset = 36;
constexpr int kAreaBottomOffset = 40;
constexpr int kMoveXOffset = 4;
constexpr int kMoveYOffset = 8;

std::int32_t GetI32(const QByteArray& bytes, qsizetype at)
{
    // No bounds check is made: the caller must have established that four bytes exist at this
    // offset. The stream functions do so with the header size test and RecordOffsets.
    return qFromLittleEndian<std::int32_t>(bytes.constData() + at);
}

void SetI32(QByteArray& bytes, qsizetype at, std::int64_t value)
{
    // Takes 64 bits so that callers can pass differences without casting; only the low 32 bits are
    // stored.
    qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(value), bytes.data() + at);
}

double GetDouble(const QByteArray& bytes, qsizetype at)
{
    const auto raw = qFromLittleEndian<std::uint64_t>(bytes.constData() + at);
    double v = 0.0;
    // Copying the bits avoids reading the buffer through a double pointer, which could break
    // alignment and aliasing rules.
    std::memcpy(&v, &raw, sizeof v);
    return v;
}

void SetDouble(QByteArray& bytes, qsizetype at, double value)
{
    std::uint64_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    qToLittleEndian<std::uint64_t>(raw, bytes.data() + at);
}

bool IsEndRecord(const QByteArray& bytes, qsizetype at)
{
    // Only the top two bits of the first byte count, so 0x80 to 0xBF mark the end. The cast to
    // unsigned matters: a negative char would shift to a negative number and never equal 2.
    return (static_cast<std::uint8_t>(bytes[at]) >> 6) == 2;
}

// Offsets of the records of a stream, the end record last when there is one.
std::vector<qsizetype> RecordOffsets(const QByteArray& all)
{
    std::vector<qsizetype> offsets;
    // The condition admits whole records only. A stream of 83 bytes has one, at offset 66, and the
    // 5 bytes left over do not reach the output; neither does anything after an end record.
    for (qsizetype at = kHeaderSize; at + kRecordSize <= all.size(); at += kRecordSize) {
        offsets.push_back(at);
        if (IsEndRecord(all, at))
            break;
    }
    return offsets;
}

// The stream as written so far: header, then every record appended in order.
QByteArray StreamHead(const QByteArray& all, const std::vector<qsizetype>& records)
{
    // Copies the header alone; the callers overwrite some of its fields and append the records.
    // The reserve spares them reallocation while appending.
    QByteArray out = all.left(kHeaderSize);
    out.reserve(kHeaderSize + static_cast<qsizetype>(records.size()) * kRecordSize);
    return out;
}

std::int64_t AreaCentreX(const QByteArray& all)
{
    // One operand is widened first, so the sum of two large 32-bit edges cannot overflow. The
    // halving truncates toward zero: edges -5 and 2 give -1.
    return (std::int64_t{GetI32(all, kAreaLeftOffset)} + GetI32(all, kAreaRightOffset)) / 2;
}

std::int64_t AreaCentreY(const QByteArray& all)
{
    return (std::int64_t{GetI32(all, kAreaTopOffset)} + GetI32(all, kAreaBottomOffset)) / 2;
}

} // namespace

const AxisParameters* AxisParametersOf(short code)
{
    switch (code) {
    case kAxisConverter985:
        return &kParams985;
    case kAxisConverter989:
        return &kParams989;
    case kAxisConverter251:
        return &kParams251;
    // Callers use this null to recognise codes without angles, including 250, so that code has to
    // be handled before the lookup.
    default:
        return nullptr;
    }
}

std::int16_t TruncTo16(double v)
{
    // Going through unsigned types makes the cut a plain modulo 65536: 40000.7 becomes 40000 and
    // then -25536.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(TruncToInt(v))));
}

short AxisAnglesToPoint(short code, double a, double b, double& x, double& y)
{
    if (code == kAxisConverter985) {
        // The end of arm B moves on a circle and is at (0, 0) for b = 0. The vector (u, v) runs
        // from it to the end of arm A, and the point lies on that line, kReach away from the end
        // of arm B.
        const double g = kArmB * (1.0 - std::cos(b));
        const double h = -kArmB * std::sin(b);
        const double u = kArmA * std::sin(a) - g;
        const double v = -kArmA * std::cos(a) - h;
        const double l = std::sqrt(u * u + v * v);
        if (l == 0.0)
            return kAxisDegenerate;
        const double p = kReach * u / l + g;
        // The last kReach shifts the origin so that zero angles give the point (0, 0): v / l is
        // then -1, and -210 + 0 + 210 = 0.
        const double q = kReach * v / l + h + kReach;
        const double w = h + kArmA * std::cos(a);
        const double gamma = w == 0.0 ? -a : std::atan((g - kArmA * std::sin(a)) / w);
        ArmEndToPoint(p, q, gamma, x, y);
        return kAxisDone;
    }
    if (code == kAxisConverter989 || code == kAxisConverter251) {
        // As for 985, but the end of arm B stays on the line p = 0, so there is no g. The height
        // must match the one used in Solve989, or the two directions would no longer be inverse.
        const double h = -kArmB * std::tan(b);
        const double u = kArmA * std::sin(a);
        const double v = -kArmA * std::cos(a) - h;
        const double l = std::sqrt(u * u + v * v);
        if (l == 0.0)
            return kAxisDegenerate;
        const double p = kReach * u / l;
        const double q = kReach * v / l + h + kReach;
        const double w = h + kArmA * std::cos(a);
        if (w == 0.0)
            return kAxisDegenerate;
        ArmEndToPoint(p, q, std::atan(-kArmA * std::sin(a) / w), x, y);
        return kAxisDone;
    }
    return kAxisDegenerate;
}

short PointToAxisAngles(short code, double x, double y, double& a, double& b)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return kAxisOutOfRange;
    // Must come before the lookup: 985 has parameters too and would otherwise be solved with the
    // geometry of 989.
    if (code == kAxisConverter985)
        return Solve985(x, y, a, b);
    if (const AxisParameters* p = AxisParametersOf(code))
        return Solve989(*p, x, y, a, b);
    return kAxisDegenerate;
}

short QuantiseAxisSteps(short code, double x, double y, double a, double b, std::int16_t& stepsA,
                        std::int16_t& stepsB)
{
    const AxisParameters* p = AxisParametersOf(code);
    if (!p)
        return kAxisDegenerate;
    // The low corner is cut toward zero and the high one lies a step further from zero. For code
    // 989, a = 0.0012 is 2.52 steps and gives 2 and 3, while -0.0012 gives -2 and -3.
    const double loA = TruncTo16(a / p->stepA) * p->stepA;
    const double hiA = a >= 0.0 ? loA + p->stepA : loA - p->stepA;
    const double loB = TruncTo16(b / p->stepB) * p->stepB;
    const double hiB = b >= 0.0 ? loB + p->stepB : loB - p->stepB;
    const std::array<std::array<double, 2>, 4> corners{{{loA, loB}, {hiA, loB}, {loA, hiB}, {hiA, hiB}}};
    int best = 0;
    double bestDistance = 0.0;
    for (int i = 0; i < 4; ++i) {
        double cx = 0.0;
        double cy = 0.0;
        // Corners are judged by where they put the point, not by angle error, since the same angle
        // error can move the point by different distances. One failing corner fails the whole
        // call.
        if (const short r = AxisAnglesToPoint(code, corners[i][0], corners[i][1], cx, cy); r != kAxisDone)
            return r;
        const double d = (cx - x) * (cx - x) + (cy - y) * (cy - y);
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // The rounding direction follows the sign of the solved angle, not the corner's.
    const double ra = corners[best][0] / p->stepA;
    const double rb = corners[best][1] / p->stepB;
    // Multiplying and dividing by the step may leave a whole count slightly short, such as
    // 2.9999999. Half a step outward before truncation restores the 3.
    stepsA = TruncTo16(a >= 0.0 ? ra + 0.5 : ra - 0.5);
    stepsB = TruncTo16(b >= 0.0 ? rb + 0.5 : rb - 0.5);
    return kAxisDone;
}

short PointToAxisSteps(short code, double x, double y, std::int16_t& stepsA, std::int16_t& stepsB)
{
    if (code == kAxisConverter250)
        return Search250(x, y, stepsA, stepsB);
    double a = 0.0;
    double b = 0.0;
    if (const short r = PointToAxisAngles(code, x, y, a, b); r != kAxisDone)
        return r;
    return QuantiseAxisSteps(code, x, y, a, b, stepsA, stepsB);
}

short AxisStepsToPoint(short code, int stepsA, int stepsB, double& x, double& y)
{
    if (code == kAxisConverter250) {
        // The signs mirror Search250: 467 steps of A give x of about -44.99.
        x = -kArmA * std::sin(stepsA * Radians250A() * kFactor250);
        y = kArmB * std::sin(stepsB * Radians250B() * kFactor250);
        return kAxisDone;
    }
    const AxisParameters* p = AxisParametersOf(code);
    if (!p)
        return kAxisDegenerate;
    return AxisAnglesToPoint(code, stepsA * p->stepA, stepsB * p->stepB, x, y);
}

short TransformAllToMachineAxes(short code, const QByteArray& all, QByteArray& out)
{
    // The input and output must be different objects, because clearing the output first would
    // otherwise empty the input.
    out.clear();
    if (all.size() < kHeaderSize)
        return kAxisStreamDamaged;
    if (!IsAxisConverter(code))
        return kAxisDegenerate;
    const double unit = GetDouble(all, kUnitOffset);
    const std::int64_t cx = AreaCentreX(all);
    const std::int64_t cy = AreaCentreY(all);
    // Moves the origin to the area centre and turns y upward. The sums stay in whole stream units,
    // so they remain exact however many moves follow.
    std::int64_t px = GetI32(all, kStartXOffset) - cx;
    std::int64_t py = cy - GetI32(all, kStartYOffset);

    std::int16_t a0 = 0;
    std::int16_t b0 = 0;
    // Solved before the output is built, so a start out of reach leaves it empty.
    if (const short r =
            PointToAxisSteps(code, static_cast<double>(px) * unit, static_cast<double>(py) * unit, a0, b0);
        r != kAxisDone)
        return r;
    const std::vector<qsizetype> records = RecordOffsets(all);
    out = StreamHead(all, records);
    // The stream carries negated step counts. With a start of 100 and a next count of 103, the
    // start field is -100 and the move -3; they add up to -103, which TransformMachineAxesToAll
    // negates again.
    SetI32(out, kStartXOffset, -a0);
    SetI32(out, kStartYOffset, -b0);

    int prevA = a0;
    int prevB = b0;
    for (const qsizetype at : records) {
        QByteArray record = all.mid(at, kRecordSize);
        if (!IsEndRecord(all, at)) {
            // Moves are relative, so each one must be added even where its step counts turn out
            // unchanged. The end record carries no move and is copied as it is.
            px += GetI32(all, at + kMoveXOffset);
            py -= GetI32(all, at + kMoveYOffset);
            std::int16_t a = 0;
            std::int16_t b = 0;
            if (const short r = PointToAxisSteps(code, static_cast<double>(px) * unit,
                                                 static_cast<double>(py) * unit, a, b);
                r != kAxisDone)
                return r;
            SetI32(record, kMoveXOffset, prevA - a);
            SetI32(record, kMoveYOffset, prevB - b);
            prevA = a;
            prevB = b;
        }
        out += record;
    }
    return kAxisDone;
}

short TransformMachineAxesToAll(short code, const QByteArray& in, QByteArray& out)
{
    out.clear();
    if (in.size() < kHeaderSize)
        return kAxisStreamDamaged;
    if (!IsAxisConverter(code))
        return kAxisDegenerate;
    const double unit = GetDouble(in, kUnitOffset);
    // The unit is a divisor here, unlike in the opposite direction, so zero has to be refused.
    if (unit == 0.0 || !std::isfinite(unit))
        return kAxisDegenerate;
    // Running sums of the negated step counts, hence the minus signs wherever they are passed on.
    std::int64_t mx = GetI32(in, kStartXOffset);
    std::int64_t my = GetI32(in, kStartYOffset);

    double x = 0.0;
    double y = 0.0;
    if (const short r = AxisStepsToPoint(code, TruncToInt(static_cast<double>(-mx)),
                                         TruncToInt(static_cast<double>(-my)), x, y);
        r != kAxisDone)
        return r;
    const std::vector<qsizetype> records = RecordOffsets(in);
    out = StreamHead(in, records);
    // Positions are written relative to the origin of the transform frame; the area centre is not
    // added back.
    const int startX = TruncTo16(RoundHalfAway(x / unit));
    const int startY = TruncTo16(RoundHalfAway(-(y / unit)));
    SetI32(out, kStartXOffset, startX);
    SetI32(out, kStartYOffset, startY);

    std::int64_t prevX = startX;
    // The start field holds y downward, while the loop works with y upward. A startY of -20
    // becomes 20 here, and a next py of 25 gives a move of -5.
    std::int64_t prevY = -startY;
    for (const qsizetype at : records) {
        QByteArray record = in.mid(at, kRecordSize);
        if (!IsEndRecord(in, at)) {
            mx += GetI32(in, at + kMoveXOffset);
            my += GetI32(in, at + kMoveYOffset);
            if (const short r = AxisStepsToPoint(code, TruncToInt(static_cast<double>(-mx)),
                                                 TruncToInt(static_cast<double>(-my)), x, y);
                r != kAxisDone)
                return r;
            const int px = TruncTo16(RoundHalfAway(x / unit));
            const int py = TruncTo16(RoundHalfAway(y / unit));
            SetI32(record, kMoveXOffset, px - prevX);
            SetI32(record, kMoveYOffset, -(py - prevY));
            prevX = px;
            prevY = py;
        }
        out += record;
    }
    return kAxisDone;
}

namespace {

// A position counted in grid steps, with y upward.
struct GridPoint
{
    std::int64_t x;
    std::int64_t y;
};

// The grid corner nearest the point, in grid steps; corners are tried low-low,
// high-low, high-high, low-high, and the first of equal distance wins.
GridPoint SnapToPitch(std::int64_t x, std::int64_t y, double unit, double pitch)
{
    // The coordinates already count grid steps, and returning them untouched avoids any change
    // through floating-point arithmetic.
    if (unit == pitch)
        return {x, y};
    const auto bounds = [&](double v, double& low, double& high) {
        // Truncation goes toward zero, so for a negative value it yields the upper neighbour and
        // the pair has to be shifted down. With x = -5, unit 0.05 and pitch 0.2, the value -0.25
        // truncates to -0.2; the neighbours are -0.4 and -0.2, and the result is grid step -1.
        low = std::trunc(v / pitch) * pitch;
        if (low <= v) {
            high = low + pitch;
        } else {
            high = low;
            low -= pitch;
        }
    };
    const double vx = static_cast<double>(x) * unit;
    const double vy = static_cast<double>(y) * unit;
    double lx = 0.0, hx = 0.0, ly = 0.0, hy = 0.0;
    bounds(vx, lx, hx);
    bounds(vy, ly, hy);
    const std::array<std::array<double, 2>, 4> corners{{{lx, ly}, {hx, ly}, {hx, hy}, {lx, hy}}};
    int best = 0;
    double bestDistance = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double d =
            (corners[i][0] - vx) * (corners[i][0] - vx) + (corners[i][1] - vy) * (corners[i][1] - vy);
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // A corner divided by the pitch may miss its whole number by a tiny amount, so it is rounded
    // rather than truncated.
    return {TruncToInt(RoundHalfAway(corners[best][0] / pitch)),
            TruncToInt(RoundHalfAway(corners[best][1] / pitch))};
}

} // namespace

short RoundAllToMachinePitch(const QByteArray& all, QByteArray& out, double pitch)
{
    out.clear();
    if (all.size() < kHeaderSize)
        return kAxisStreamDamaged;
    const double unit = GetDouble(all, kUnitOffset);
    // The negated comparison refuses a NaN pitch along with zero and negative ones.
    if (!(pitch > 0.0) || !std::isfinite(pitch) || !std::isfinite(unit))
        return kAxisDegenerate;
    const std::vector<qsizetype> records = RecordOffsets(all);
    out = StreamHead(all, records);
    // The coordinates written from here on count steps of the pitch, so the header's unit has to
    // change with them.
    SetDouble(out, kUnitOffset, pitch);
    // y is snapped negated, so the grid's rows are counted upward as the machine's are.
    const auto snapField = [&](int xAt, int yAt) {
        // Reads from the input and writes to the output, so the order of the fields does not
        // matter.
        const GridPoint p = SnapToPitch(GetI32(all, xAt), -std::int64_t{GetI32(all, yAt)}, unit, pitch);
        SetI32(out, xAt, p.x);
        SetI32(out, yAt, -p.y);
        return p;
    };
    const GridPoint start = snapField(kStartXOffset, kStartYOffset);
    snapField(kOriginXOffset, kOriginYOffset);
    snapField(kAreaLeftOffset, kAreaTopOffset);
    snapField(kAreaRightOffset, kAreaBottomOffset);

    // Summed from the unsnapped input. With unit 0.1, pitch 0.3 and three moves of 4 from zero,
    // the positions 0.4, 0.8 and 1.2 snap to 1, 3 and 4, giving moves of 1, 2 and 1. Snapping each
    // move by itself would end at 3.
    std::int64_t x = GetI32(all, kStartXOffset);
    std::int64_t y = -std::int64_t{GetI32(all, kStartYOffset)};
    GridPoint prev = start;
    for (const qsizetype at : records) {
        QByteArray record = all.mid(at, kRecordSize);
        if (!IsEndRecord(all, at)) {
            x += GetI32(all, at + kMoveXOffset);
            y -= GetI32(all, at + kMoveYOffset);
            const GridPoint p = SnapToPitch(x, y, unit, pitch);
            SetI32(record, kMoveXOffset, p.x - prev.x);
            SetI32(record, kMoveYOffset, -(p.y - prev.y));
            prev = p;
        }
        out += record;
    }
    return kAxisDone;
}
