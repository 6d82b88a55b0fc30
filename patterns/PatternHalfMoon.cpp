/*
 * Turns a block of lengths, a rotation and an end-stitch flag into the needle positions of a
 * half-moon, and carries that block between the parameter file and the page that edits it. Callers
 * write m_Parameters; m_Working holds the last accepted values, and Run sews from it. Validate
 * either refuses an edit or moves it into m_Working, adjusts what depends on it and copies the
 * whole block back. Generate goes the other way, replacing m_Working by m_Parameters before it
 * fills m_Result.
 */
#include "patterns/PatternHalfMoon.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "patterns/PatternParameterFile.h"
#include "patterns/PatternStitchWriter.h"
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHalfMoonRecord = 2;
// Relative slack for the height's upper bound, which the recalculation computes.
constexpr double kHalfMoonSlack = 1e-9;

// The order of writing is the file layout, with g ahead of e and f, and ReadBlock has to read in
// the same order.
void WriteBlock(ByteWriter& out, const HalfMoonParameters& p)
{
    out.Double(p.a);
    out.Double(p.b);
    out.Double(p.c);
    out.Double(p.d);
    out.Double(p.g);
    out.Double(p.e);
    out.Double(p.f);
    out.U16(p.rotation);
    out.U16(p.endStitch);
    out.U16(p.n);
    out.U16(0);
}

HalfMoonParameters ReadBlock(const QByteArray& bytes, const HalfMoonParameters& defaults)
{
    ByteWriter whole;
    WriteBlock(whole, defaults);
    std::vector<std::uint8_t> data = whole.Take();
    // A short record keeps the defaults of the part it lacks.
    std::copy_n(bytes.constData(), std::min<std::size_t>(bytes.size(), data.size()), data.begin());
    ByteReader in(data);
    HalfMoonParameters p;
    p.a = in.Double();
    p.b = in.Double();
    p.c = in.Double();
    p.d = in.Double();
    p.g = in.Double();
    p.e = in.Double();
    p.f = in.Double();
    p.rotation = in.U16();
    p.endStitch = in.U16();
    p.n = in.U16();
    return p;
}

// f and b in record tenths: heights that give the same whole number cannot be told apart.
double InTenthUnits(double mm)
{
    return RoundHalfAway(mm * 10.0 / kStandardPatternUnit);
}

// Perpendicular bisector of segment AB as y = slope x + k, or a vertical line x = k.
struct Bisector
{
    bool vertical = false;
    bool horizontal = false;
    double slope = 0.0;
    double k = 0.0;
};

// The line has the negative reciprocal slope and passes through the midpoint: (0, 0) to (2, 1)
// gives slope -2 and k = 0.5 + 2 = 2.5.
Bisector BisectorOf(double xa, double ya, double xb, double yb)
{
    const double mx = (xa + xb) / 2.0;
    const double my = (ya + yb) / 2.0;
    Bisector line;
    if (ya == yb) {
        line.vertical = true;
        line.k = mx;
    } else if (xa == xb) {
        line.horizontal = true;
        line.k = my;
    } else {
        line.slope = (xa - xb) / (yb - ya);
        line.k = my - line.slope * mx;
    }
    return line;
}

// The two lines must not be parallel. Run's bisectors would both be vertical if the arc's top were
// level with the tack's edge, which is one reason IsUsable and Validate keep f apart from b.
void Crossing(const Bisector& l1, const Bisector& l2, double& x, double& y)
{
    if (l1.vertical || l2.vertical) {
        const Bisector& v = l1.vertical ? l1 : l2;
        const Bisector& o = l1.vertical ? l2 : l1;
        x = v.k;
        y = o.horizontal ? o.k : o.slope * x + o.k;
        return;
    }
    if (l1.horizontal || l2.horizontal) {
        const Bisector& hz = l1.horizontal ? l1 : l2;
        const Bisector& o = l1.horizontal ? l2 : l1;
        y = hz.k;
        x = o.slope != 0.0 ? (y - o.k) / o.slope : 0.0;
        return;
    }
    x = (l1.k - l2.k) / (l2.slope - l1.slope);
    y = (l2.slope * l1.k - l1.slope * l2.k) / (l2.slope - l1.slope);
}

} // namespace

int CPPatternHALFMOON::SetDefaults()
{
    m_Working = HalfMoonParameters{};
    m_Parameters = m_Working;
    return 0;
}

bool CPPatternHALFMOON::IsUsable(const HalfMoonParameters& p)
{
    // Written so that a NaN fails, as are the tests of f below. The pitch limit that Validate
    // applies to d is not part of this check.
    const auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    if (!within(p.a, 3.0, 30.0) || !within(p.b, 0.5, 10.0) || !within(p.c, 1.0, p.a) ||
        !within(p.d, 0.1, p.c) || !within(p.g, 0.1, p.a) || !within(p.e, 0.1, p.a))
        return false;
    // The arc needs its top above the tack's edge, told apart at record resolution, and
    // no higher than half the tack over it. A width edited after the height can leave f
    // below b + 1.0, which the page accepts, so that is not required.
    if (!(p.f > p.b) || InTenthUnits(p.f) == InTenthUnits(p.b) ||
        !(p.f - p.b <= p.a / 2.0 * (1.0 + kHalfMoonSlack)))
        return false;
    return p.rotation <= 3 && p.endStitch <= 1;
}

bool CPPatternHALFMOON::Load(const QString& folder)
{
    // These defaults stay when no record can be read (false, nothing generated) and when the
    // record is not usable (true, the defaults are generated).
    SetDefaults();
    const std::optional<QByteArray> bytes =
        ReadParameterRecord(folder, kHalfMoonRecord, HalfMoonParameters::kBytes);
    if (!bytes)
        return false;
    HalfMoonParameters block = ReadBlock(*bytes, m_Parameters);
    // The rotation is kept in the file, yet the wizard always opens at 0 degrees.
    block.rotation = 0;
    if (IsUsable(block))
        m_Parameters = block;
    Generate();
    return true;
}

bool CPPatternHALFMOON::Save(const QString& folder)
{
    return WriteParameterRecord(folder, kHalfMoonRecord);
}

std::vector<std::uint8_t> CPPatternHALFMOON::RecordBytes() const
{
    ByteWriter out(kPatternRecordBytes);
    WriteBlock(out, m_Parameters);
    std::vector<std::uint8_t> bytes = out.Take();
    bytes.resize(kPatternRecordBytes, 0);
    return bytes;
}

int CPPatternHALFMOON::Run(PatternStitchWriter& writer)
{
    HalfMoonParameters& p = m_Working;
    int count = 0;
    const int rotation = p.rotation;
    const auto put = [&](double along, double across) {
        double x = 0.0;
        double y = 0.0;
        RotatePatternPosition(rotation, along, across, x, y);
        writer.Write(x, y);
        ++count;
    };

    // Running part: two short steps back from the start, then forward and back.
    const double ratio = p.c / p.d;
    // A fraction adds one stitch and shortens them all to fill c exactly: c = 8 and d = 3 give a
    // ratio of 2.67, so m = 3 and pitch = 2.67.
    int m = TruncToInt(ratio + 0.005);
    double pitch = p.d;
    if (HasFraction(ratio)) {
        ++m;
        pitch = p.c / m;
    }
    const double s = std::max(pitch / 3.0, 0.1);
    put(-s, 0.0);
    put(-2.0 * s, 0.0);
    // The arc and tack are shifted by the same offset, so they stay centred on the running line.
    // With the defaults the line spans -1.33 to 6.67 and the tack -2.33 to 7.67.
    const double offset = 2.0 * s;
    double along = -offset;
    for (int i = 0; i < m; ++i) {
        along += pitch;
        put(along, 0.0);
    }
    for (int i = 0; i < m; ++i) {
        along -= pitch;
        put(along, 0.0);
    }
    // This makes the count one more than the positions put, and Generate subtracts it again.
    // Validate later overwrites n with the full count.
    ++count;
    if (count > p.n - 7)
        p.n = static_cast<std::uint16_t>(count);

    // Arc: the mirror image, across the running line, of the circle through both ends of
    // the tack's +across edge and the top f above the tack's far edge.
    const double hb = p.b / 2.0;
    // f is measured across the tack: b = 2 and f = 5 put its edges at 1 and -1 and the top at 4,
    // sewn as -4.
    const double top = p.f - hb;
    const double x1 = -(p.a - p.c) / 2.0 - offset;
    const double x3 = x1 + p.a;
    const double xm = (x1 + x3) / 2.0;
    double cx = 0.0;
    double cy = 0.0;
    Crossing(BisectorOf(x1, hb, xm, top), BisectorOf(x3, hb, xm, top), cx, cy);
    const double radius = std::sqrt((cx - xm) * (cx - xm) + (cy - top) * (cy - top));
    // The sweep runs from the left end's larger angle down to the right end's. This needs a rise f
    // - b of at most a / 2; beyond that the centre passes the edge and atan2 turns both angles
    // negative. The defaults give radius 5.67, a sweep of 2.16 and 8.17 steps, so n = 9.
    const double theta1 = x1 == cx && hb == cy ? 0.0 : std::atan2(hb - cy, x1 - cx);
    const double theta3 = x3 == cx && hb == cy ? 0.0 : std::atan2(hb - cy, x3 - cx);
    const double steps = (theta1 - theta3) * radius / p.e;
    const int n = TruncToInt(steps + 0.005) + (HasFraction(steps) ? 1 : 0);
    put(x1, hb);
    put(x1, -hb);
    if (n > 0) {
        const double delta = (theta1 - theta3) / n;
        for (int i = 1; i < n; ++i) {
            const double t = i * delta;
            put(cx + radius * std::cos(theta1 - t), -(cy + radius * std::sin(theta1 - t)));
        }
    }
    put(x3, -hb);

    // Tack: zigzag from the far end back along the base; left out when it cannot be made.
    if (p.g < 0.1)
        return count;
    const double x = p.a / (p.g / 2.0);
    // k counts the zigzag points strictly between the tack's ends, so a whole x gives one fewer: a
    // = 10 and g = 0.5 give x = 40, k = 39 and a pitch of 20 / 40 = 0.5.
    int k = static_cast<std::int16_t>(TruncToInt(x + 0.005) - (HasFraction(x) ? 0 : 1));
    const double zigzagPitch = 2.0 * p.a / (k + 1);
    // The starting side follows k's parity so that the closing stitch at xe always runs from -hb
    // to hb. An odd k takes one single half step first, leaving pairs for the loop.
    double h = k % 2 == 0 ? hb : -hb;
    double xs = (p.a + p.c) / 2.0 - offset;
    put(xs, -h);
    if (k % 2 != 0) {
        xs -= zigzagPitch / 2.0;
        put(xs, h);
        --k;
        h = -h;
    }
    for (int i = 0; i < k / 2; ++i) {
        xs -= zigzagPitch / 2.0;
        put(xs, h);
        xs -= zigzagPitch / 2.0;
        put(xs, -h);
    }
    const double xe = -(p.a - p.c) / 2.0 - offset;
    put(xe, h);
    put(xe, -h);
    put(xe + 0.1, -0.3 * h);
    if (p.endStitch == 1)
        put(xe + 0.1, 0.0);
    return count;
}

bool CPPatternHALFMOON::Generate()
{
    m_Result.clear();
    m_Working = m_Parameters;
    PatternStitchWriter writer(m_Limit, &m_Result);
    const int count = Run(writer);
    FinishGeneration(30 * (count - 1), kStandardPatternUnit);
    return true;
}

// Tests one value of m_Parameters against the accepted values in m_Working. A refusal leaves
// m_Working unchanged and the refused value in m_Parameters; on acceptance the closing copy also
// discards other edits that were not validated.
bool CPPatternHALFMOON::Validate(int index)
{
    HalfMoonParameters& p = m_Parameters;
    HalfMoonParameters& w = m_Working;
    const auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    switch (index) {
    case 0:
        if (!within(p.a, 3.0, 30.0))
            return false;
        w.a = p.a;
        // c is set before d because it bounds d: a = 3 gives c = 1, which lowers a d of 2 to 1.
        w.c = std::max(1.0, p.a - 2.0);
        w.d = std::min(w.d, w.c);
        w.g = std::min(w.g, w.a);
        break;
    case 1:
        if (!within(p.b, 0.5, 10.0))
            return false;
        w.b = p.b;
        break;
    case 2:
        if (!within(p.c, 1.0, w.a))
            return false;
        w.c = p.c;
        w.d = std::min(w.d, w.c);
        break;
    case 3:
        if (!within(p.d, 0.1, std::min(m_Limit, w.c)))
            return false;
        w.d = p.d;
        break;
    case 4:
        if (!within(p.g, 0.1, w.a))
            return false;
        w.g = p.g;
        break;
    case 5:
        if (!within(p.e, 0.1, w.a))
            return false;
        w.e = p.e;
        break;
    case 6:
        if (!within(p.f, w.b + 1.0, w.a / 2.0 + w.b))
            return false;
        w.f = p.f;
        break;
    case 7:
        w = p;
        return true;
    case 8:
        if (p.endStitch > 1)
            return false;
        w.endStitch = p.endStitch;
        break;
    default:
        return true;
    }
    // Recalculation: keep the top above the tack and below half its length over it.
    const bool sameHeight = InTenthUnits(w.f) == InTenthUnits(w.b);
    // With a = 10, raising b from 2 to 6 over f = 5 lifts f to 7. Shortening a to 4 with b = 2 and
    // f = 5 lowers f to 4. Equal b and f pass both comparisons, hence the separate flag.
    if (w.f - w.b > w.a / 2.0)
        w.f = w.a / 2.0 + w.b;
    if (w.b > w.f)
        w.f = w.b + 1.0;
    if (sameHeight)
        w.f = w.b + 1.0;
    // Runs the same stitch code without m_Result, so n is counted while the last generated list
    // stays as it is.
    PatternStitchWriter dryRun(m_Limit, nullptr);
    w.n = static_cast<std::uint16_t>(Run(dryRun));
    p = w;
    return true;
}

// The bounds follow accepted edits because they come from m_Working; the defaults give f a range
// of 3 to 7. When the result is false, both outputs are left untouched.
bool CPPatternHALFMOON::GetRange(int index, double& maximum, double& minimum)
{
    switch (index) {
    case 0:
        minimum = 3.0;
        maximum = 30.0;
        return true;
    case 1:
        minimum = 0.5;
        maximum = 10.0;
        return true;
    case 2:
        minimum = 1.0;
        maximum = m_Working.a;
        return true;
    case 3:
        minimum = 0.1;
        maximum = std::min(m_Limit, m_Working.c);
        return true;
    case 4:
    case 5:
        minimum = 0.1;
        maximum = m_Working.a;
        return true;
    case 6:
        minimum = m_Working.b + 1.0;
        maximum = m_Working.a * 0.5 + m_Working.b;
        return true;
    case 8:
        minimum = 0.0;
        maximum = 1.0;
        return true;
    default:
        return false;
    }
}
