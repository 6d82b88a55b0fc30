/*
 * Turns a block of eyelet settings into stitches, and reads, checks and packs that block for the
 * parameter file. Two copies are kept: callers edit m_Parameters, while m_Working holds the values
 * last generated or accepted. Load fills the parameters and generates; Validate carries an edit
 * into the working copy and, for a single field, copies the adjusted block back. Generate first
 * overwrites the working copy with the parameters, then writes the start, ring and end stitches in
 * that order.
 */
#include "patterns/PatternEyelet.h"

#include "patterns/PatternParameterFile.h"
#include "patterns/PatternStitchWriter.h"
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kEyeletRecord = 1;

// The order of the calls is the file layout: three doubles, five 16-bit words and six zero bytes
// make 24 + 10 + 6 = 40 bytes. ReadBlock has to read in the same order.
void WriteBlock(ByteWriter& out, const EyeletParameters& p)
{
    out.Double(p.a);
    out.Double(p.b);
    out.Double(p.h);
    out.U16(p.n);
    out.U16(p.s);
    out.U16(p.t);
    out.U16(p.laps);
    out.U16(p.startFeed);
    out.Bytes(std::vector<std::uint8_t>(6, 0));
}

EyeletParameters ReadBlock(const QByteArray& bytes, const EyeletParameters& defaults)
{
    ByteWriter whole;
    WriteBlock(whole, defaults);
    std::vector<std::uint8_t> data = whole.Take();
    // A short record keeps the defaults of the part it lacks.
    std::copy_n(bytes.constData(), std::min<std::size_t>(bytes.size(), data.size()), data.begin());
    ByteReader in(data);
    EyeletParameters p;
    p.a = in.Double();
    p.b = in.Double();
    p.h = in.Double();
    p.n = in.U16();
    p.s = in.U16();
    p.t = in.U16();
    p.laps = in.U16();
    p.startFeed = in.U16();
    return p;
}

} // namespace

int CPPatternEYELET::SetDefaults()
{
    m_Working = EyeletParameters{};
    m_Parameters = m_Working;
    return 0;
}

bool CPPatternEYELET::IsUsable(const EyeletParameters& p)
{
    // Both comparisons are false for a NaN, so such a value is refused as well.
    const auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    return within(p.a, 1.0, 30.0) && within(p.b, 0.0, p.a) && within(p.h, p.b, p.a) && p.n >= 15 &&
           p.n <= 300 && p.s <= 3 && p.t <= 3 && p.laps >= 1 && p.laps <= 3 && p.startFeed <= 1;
}

bool CPPatternEYELET::Load(const QString& folder)
{
    SetDefaults();
    const std::optional<QByteArray> bytes =
        ReadParameterRecord(folder, kEyeletRecord, EyeletParameters::kBytes);
    if (!bytes)
        return false;
    const EyeletParameters block = ReadBlock(*bytes, m_Parameters);
    // An unusable block is dropped whole and the defaults stay, yet Load still generates and
    // returns true. It returns false only when no record could be read.
    if (IsUsable(block))
        m_Parameters = block;
    Generate();
    return true;
}

bool CPPatternEYELET::Save(const QString& folder)
{
    return WriteParameterRecord(folder, kEyeletRecord);
}

std::vector<std::uint8_t> CPPatternEYELET::RecordBytes() const
{
    ByteWriter out(kPatternRecordBytes);
    WriteBlock(out, m_Parameters);
    std::vector<std::uint8_t> bytes = out.Take();
    bytes.resize(kPatternRecordBytes, 0);
    return bytes;
}

bool CPPatternEYELET::Generate()
{
    m_Result.clear();
    m_Working = m_Parameters;
    const EyeletParameters& p = m_Working;
    PatternStitchWriter writer(m_Limit, &m_Result);
    int count = 0;
    double posA = 0.0;
    double posB = 0.0;
    // Axis B runs against the records' y.
    const auto stitch = [&](double a, double b) {
        writer.Write(a, -b);
        posA = a;
        posB = b;
        ++count;
    };

    const int m = static_cast<std::int16_t>(p.n - p.s - p.t);
    const int laps = p.laps;
    // The defaults give m = 40 - 2 - 2 = 36 and q = 34 / 2 = 17, so 34 stitches of pi / 17 make
    // one turn. At n = 15, with s and t at 3 and three laps, q is still 7 / 6 = 1.
    const int q = (m - 2) / (2 * laps);
    const double ro = p.a / 2.0;
    const double ri = p.b / 2.0;
    const double rh = p.h / 2.0;
    // Only a usable block reaches here (Load and Validate keep the ranges): q >= 1.
    const double dTheta = q > 0 ? std::numbers::pi / q : 0.0;

    // Start: an optional feed from the centre, then the securing stitches outward.
    double radius = ro;
    const double w = (ro - rh) / 2.0;
    // Securing stitches start midway between the hole and the outside circle: the defaults begin
    // at radius 3.25 and step to 4.125 and 5 mm.
    if (p.s >= 1)
        radius = rh + w;
    if (p.startFeed == 0) {
        writer.Write(0.0, -radius, true);
    } else {
        writer.SetPosition(0.0, -radius);
    }
    posB = radius;
    for (int i = 0; i < p.s; ++i) {
        radius += w / p.s;
        stitch(0.0, radius);
    }

    // Ring: 2q stitches a lap, alternating inside and outside.
    double theta = dTheta;
    for (int i = 0; i <= m - 2 && q > 0; ++i) {
        const double r = i % 2 == 0 ? ri : ro;
        stitch(r * std::sin(theta), r * std::cos(theta));
        const int perLap = 2 * q;
        // With several laps the angle is held for one stitch after the first lap, then each
        // further lap restarts slightly offset so that its stitches fall between earlier ones. For
        // two laps and q = 8, stitch 16 stays at the full turn and stitch 17 goes to pi / 8. The
        // test i + 2 > perLap keeps i = 0 out.
        if (i + 1 == perLap) {
            if (laps == 1)
                theta += dTheta;
        } else if (i + 2 > perLap && i % perLap == 0 && i / perLap != laps) {
            theta = (2.0 * dTheta / laps) * (i / perLap);
        } else {
            theta += dTheta;
        }
    }

    // End: securing stitches from the last ring stitch toward the opposite circle.
    if (p.t >= 1) {
        const bool even = m % 2 == 0;
        const double r0 = even ? ro : ri;
        // An even m ends the ring on the inside circle, so the offset first skips to the hole's
        // edge. The defaults then sew at 1.375 / 4 and 2.25 / 4 of the way outward.
        double o = even ? rh - ri : 0.0;
        const double startA = posA;
        const double startB = posB;
        const double dA = r0 * std::sin(theta) - startA;
        const double dB = r0 * std::cos(theta) - startB;
        const double span = ro - ri == 0.0 ? 1.0 : ro - ri;
        for (int i = 0; i < p.t; ++i) {
            o += (ro - rh) / (2.0 * p.t);
            stitch(startA + (o / span) * dA, startB + (o / span) * dB);
        }
    }
    FinishGeneration(30 * count, kStandardPatternUnit);
    return true;
}

// A refused value returns false and stays in m_Parameters, while m_Working is unchanged. For
// indices 0 to 5, success also discards unaccepted edits to other fields. Setting a to 2.5 with b
// = 2 and h = 3 pulls h down to 2.5. Stitches change only at the next Generate.
bool CPPatternEYELET::Validate(int index)
{
    EyeletParameters& p = m_Parameters;
    EyeletParameters& w = m_Working;
    switch (index) {
    case 0:
        if (!(p.a >= 1.0 && p.a <= 30.0))
            return false;
        w.a = p.a;
        w.b = std::min(w.b, w.a);
        w.h = std::min(std::max(w.h, w.b), w.a);
        break;
    case 1:
        if (!(p.b >= 0.0 && p.b <= w.a))
            return false;
        w.b = p.b;
        w.h = std::max(w.h, w.b);
        break;
    case 2:
        if (!(p.h >= w.b && p.h <= w.a))
            return false;
        w.h = p.h;
        break;
    case 3:
        if (p.n < 15 || p.n > 300)
            return false;
        w.n = p.n;
        break;
    case 4:
        if (p.s > 3)
            return false;
        w.s = p.s;
        break;
    case 5:
        if (p.t > 3)
            return false;
        w.t = p.t;
        break;
    case 6:
    case 7:
        w = p;
        return true;
    default:
        return true;
    }
    p = w;
    return true;
}

// The limits of b and h follow the working block, so they move when a or b is accepted. On false
// neither output is written.
bool CPPatternEYELET::GetRange(int index, double& maximum, double& minimum)
{
    switch (index) {
    case 0:
        minimum = 1.0;
        maximum = 30.0;
        return true;
    case 1:
        minimum = 0.0;
        maximum = m_Working.a;
        return true;
    case 2:
        minimum = m_Working.b;
        maximum = m_Working.a;
        return true;
    case 3:
        minimum = 15.0;
        maximum = 300.0;
        return true;
    case 4:
    case 5:
        minimum = 0.0;
        maximum = 3.0;
        return true;
    default:
        return false;
    }
}
