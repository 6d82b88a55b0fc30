/*
 * Turns one block of parameters into the positions of a bartack: a running line sewn forward, back
 * and forward again, then a zigzag over it and a short ending. The block exists twice:
 * m_Parameters holds what was loaded or edited and is what gets saved, while m_Working is what Run
 * sews from and adjusts. Generate copies the first to the second and runs with the result list as
 * target; Validate applies one edit to the second, runs without a list and copies the adjusted
 * block back. Load accepts a record from the file only if IsUsable finds that its values could
 * have come from such a run.
 */
#include "patterns/PatternBartack.h"

#include "model/SafeConvert.h"
#include "patterns/PatternParameterFile.h"
#include "patterns/PatternStitchWriter.h"
#include "platform/ByteBuffer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBartackRecord = 0;
// Validate and GetRange spell out the same 300 for n, so the three must change together.
constexpr int kBartackLargestN = 300;
// Relative slack for comparing with bounds that the adjustments compute.
constexpr double kBartackSlack = 1e-9;

// Lays the defaults out in the record's own byte order, copies the file's bytes over their start
// and reads the mixture back. An empty record thus yields the defaults. The field order must match
// RecordBytes.
BartackParameters ReadBlock(const QByteArray& bytes, const BartackParameters& defaults)
{
    ByteWriter whole;
    whole.Double(defaults.a);
    whole.Double(defaults.b);
    whole.Double(defaults.c);
    whole.Double(defaults.d);
    whole.Double(defaults.method);
    whole.Double(defaults.e);
    whole.U16(defaults.n);
    whole.U16(defaults.shape);
    whole.U16(defaults.rotation);
    whole.U16(0);
    std::vector<std::uint8_t> data = whole.Take();
    // A short record keeps the defaults of the part it lacks.
    std::copy_n(bytes.constData(), std::min<std::size_t>(bytes.size(), data.size()), data.begin());
    ByteReader in(data);
    BartackParameters block;
    block.a = in.Double();
    block.b = in.Double();
    block.c = in.Double();
    block.d = in.Double();
    block.method = in.Double();
    block.e = in.Double();
    block.n = in.U16();
    block.shape = in.U16();
    block.rotation = in.U16();
    return block;
}

// The number of positions the running part writes, plus one: the count that the running
// part may raise n to.
int RunningCount(double c, double d)
{
    // Repeats the arithmetic at the start of Run and must change with it. For c = 8, d = 2: m = 4,
    // the first step is 2 and k = 3, so the result is 1 + 3 + 8 + 1 = 13 for 12 positions.
    const double ratio = c / d;
    int m = TruncToInt(ratio + 0.005);
    double pitch = d;
    if (HasFraction(ratio)) {
        ++m;
        pitch = c / m;
    }
    const double first = std::max(pitch, 1.0);
    const double rest = (c - first) / pitch;
    const int k = TruncToInt(rest) + (HasFraction(rest) ? 1 : 0);
    return 1 + std::max(k, 0) + 2 * std::max(m, 1) + 1;
}

} // namespace

CPPatternBARTACK::CPPatternBARTACK() = default;

int CPPatternBARTACK::SetDefaults()
{
    m_Working = BartackParameters{};
    m_Parameters = m_Working;
    return 0;
}

bool CPPatternBARTACK::IsUsable(const BartackParameters& p)
{
    // Written so that a NaN from the file fails the test. The checks build on each other: a bounds
    // c, c bounds d, and RunningCount divides by d only after d has passed.
    const auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    if (!within(p.a, 3.0, 40.0) || !within(p.b, 0.5, 10.0) || !within(p.c, 1.0, p.a))
        return false;
    // The running part stores the pitch it used, c / m, which can fall just below 0.1.
    if (!within(p.d, 0.1 * p.c / (p.c + 0.1) * (1.0 - kBartackSlack), p.c))
        return false;
    if (p.method != 0.0 && p.method != 1.0)
        return false;
    // The zigzag stores its pitch 2a / (k + 1), k at most 300 stitches by number or
    // 20 a half-steps by pitch.
    const double densest = 2.0 * p.a / (std::max<double>(kBartackLargestN, 20.0 * p.a) + 1.0);
    if (!within(p.e, densest * (1.0 - kBartackSlack), p.a))
        return false;
    // n is raised to the running part's count when that is longer.
    if (p.n < 10 || p.n > std::max(kBartackLargestN, RunningCount(p.c, p.d)))
        return false;
    return p.shape <= 2 && p.rotation <= 3;
}

bool CPPatternBARTACK::Load(const QString& folder)
{
    // Comes first because ReadBlock fills gaps from m_Parameters and a refused record leaves them
    // in force. If the file cannot be opened, the defaults stay, but the lists are not rebuilt
    // until Generate is called.
    SetDefaults();
    const std::optional<QByteArray> bytes =
        ReadParameterRecord(folder, kBartackRecord, BartackParameters::kBytes);
    if (!bytes)
        return false;
    BartackParameters block = ReadBlock(*bytes, m_Parameters);
    // The rotation is kept in the file, yet the wizard always opens at 0 degrees.
    block.rotation = 0;
    if (IsUsable(block))
        m_Parameters = block;
    Generate();
    return true;
}

bool CPPatternBARTACK::Save(const QString& folder)
{
    return WriteParameterRecord(folder, kBartackRecord);
}

std::vector<std::uint8_t> CPPatternBARTACK::RecordBytes() const
{
    ByteWriter out(kPatternRecordBytes);
    out.Double(m_Parameters.a);
    out.Double(m_Parameters.b);
    out.Double(m_Parameters.c);
    out.Double(m_Parameters.d);
    out.Double(m_Parameters.method);
    out.Double(m_Parameters.e);
    out.U16(m_Parameters.n);
    out.U16(m_Parameters.shape);
    out.U16(m_Parameters.rotation);
    std::vector<std::uint8_t> bytes = out.Take();
    // The full size is needed: WriteParameterRecord copies kPatternRecordBytes from this block
    // whatever its length.
    bytes.resize(kPatternRecordBytes, 0);
    return bytes;
}

// Besides writing positions, stores the pitches and count it really used in m_Working's d, e and
// n. Returns one more than the number of positions put. The path is planned without rotation, and
// put turns each position.
int CPPatternBARTACK::Run(PatternStitchWriter& writer)
{
    BartackParameters& p = m_Working;
    const int rotation = p.rotation;
    const auto put = [&](double along, double across) {
        double x = 0.0;
        double y = 0.0;
        RotatePatternPosition(rotation, along, across, x, y);
        writer.Write(x, y);
    };

    // Running part: forward in a first long step and even steps, back, forward again.
    int count = 0;
    const double ratio = p.c / p.d;
    // The small addition lets a quotient that rounding left just short, such as 2.9999, truncate
    // to 3.
    int m = TruncToInt(ratio + 0.005);
    double pitch = p.d;
    if (HasFraction(ratio)) {
        ++m;
        pitch = p.c / m;
    }
    // The first step is at least 1 however fine the pitch is. As c is at least 1, it does not pass
    // the far end.
    const double first = std::max(pitch, 1.0);
    double along = first;
    put(along, 0.0);
    ++count;
    const double rest = p.c - first;
    const int k = TruncToInt(rest / pitch) + (HasFraction(rest / pitch) ? 1 : 0);
    // When the first step already reaches the end, as with c = 1 and d = 1, k is 0 and the
    // division must be skipped.
    if (k != 0) {
        // Spreads the rest evenly: c = 4.2 and d = 0.5 give m = 9 and pitch 0.467, then rest 3.2
        // in k = 7 steps of 0.457.
        const double step = rest / k;
        for (int i = 0; i < k; ++i) {
            along += step;
            put(along, 0.0);
            ++count;
        }
    }
    if (m >= 1) {
        for (int i = 0; i < m; ++i) {
            along -= pitch;
            put(along, 0.0);
            ++count;
        }
    } else {
        m = 1;
    }
    for (int i = 0; i < m; ++i) {
        along += p.c / m;
        put(along, 0.0);
        ++count;
    }
    ++count;
    // Rounding m up can take the pitch below the 0.1 that Validate demands: c = 1.05 with d = 0.1
    // gives m = 11 and 0.0955. IsUsable's lower bound for d allows for this.
    p.d = pitch;
    // A tack needs at least one zigzag position and up to six more. With shape 1 and a count of
    // 13, n = 20 leaves one zigzag position; n = 19 becomes 13, and by number the tack is then
    // left out.
    if (count > p.n - 7)
        p.n = static_cast<std::uint16_t>(count);

    // Zigzag tack from the far end back over the running line.
    const int shapeRecords = p.shape == 0 ? 5 : 6;
    int zigzag = 0;
    double zigzagPitch = 0.0;
    // Method 0 takes the pitch e and works out n; otherwise n is given and e is worked out.
    if (p.method == 0.0) {
        if (p.e < 0.1) {
            p.e = 1.0;
            p.n = static_cast<std::uint16_t>(count);
            return count;
        }
        const double x = p.a / (p.e / 2.0);
        zigzag = TruncToInt(x + 0.005) - 1;
        zigzagPitch = p.e;
        // Rounds up to whole half-steps that fill a exactly: a = 10 and e = 3 give x = 6.67, so
        // zigzag = 6 and the pitch is 20 / 7 = 2.857, seven half-steps of 1.43.
        if (HasFraction(x)) {
            zigzag = TruncToInt(x + 0.005);
            zigzagPitch = 2.0 * p.a / (zigzag + 1);
        }
        count += zigzag + shapeRecords;
    } else {
        zigzag = p.n - count - shapeRecords;
        if (zigzag < 1) {
            p.e = 1.0;
            p.n = static_cast<std::uint16_t>(count);
            return count;
        }
        count = p.n;
        zigzagPitch = 2.0 * p.a / (zigzag + 1);
    }
    p.e = zigzagPitch;
    p.n = static_cast<std::uint16_t>(count);

    // The starting side is chosen by parity so that h is +b/2 after the loop either way. The
    // endings below rely on this, as they start from the negative side.
    double h = zigzag % 2 == 0 ? p.b / 2.0 : -p.b / 2.0;
    // The tack is centred on the running line: with a = 10 and c = 8 it runs from 9 down to -1.
    double x = (p.a + p.c) / 2.0;
    put(x, h);
    put(x, -h);
    if (zigzag % 2 != 0) {
        // An odd count puts one position here and flips h, so the pairs in the loop keep
        // alternating sides.
        x -= zigzagPitch / 2.0;
        put(x, h);
        --zigzag;
        h = -h;
    }
    for (int i = 0; i < zigzag / 2; ++i) {
        x -= zigzagPitch / 2.0;
        put(x, h);
        x -= zigzagPitch / 2.0;
        put(x, -h);
    }
    const double xe = -(p.a - p.c) / 2.0;
    put(xe, h);
    put(xe, -h);
    switch (p.shape) {
    case 0:
        // Half way from the last corner to the origin: a = 10, b = 4, c = 8 goes from (-1, -2) to
        // (-0.5, -1).
        put(-(p.a - p.c) / 4.0, -h / 2.0);
        break;
    case 1:
        put(xe + 0.1, -0.3 * h);
        put(xe + 0.1, 0.0);
        break;
    default: {
        // Stays at most 0.9 from the centre line: b = 4 gives -0.9, b = 1 gives -0.5.
        const double v = h > 0.9 ? -0.9 : -h;
        put(xe + 0.3, v);
        put(xe + 0.3, 0.0);
        break;
    }
    }
    return count;
}

bool CPPatternBARTACK::Generate()
{
    m_Result.clear();
    // Run adjusts its block, so it gets a fresh copy and m_Parameters keeps the values as entered.
    m_Working = m_Parameters;
    PatternStitchWriter writer(m_Limit, &m_Result);
    const int count = Run(writer);
    FinishGeneration(30 * (count - 1), kStandardPatternUnit);
    return true;
}

// The index follows the record's field order, from 0 for a to 8 for rotation. A refused value
// leaves both blocks as they are, so the caller still finds it in m_Parameters.
bool CPPatternBARTACK::Validate(int index)
{
    BartackParameters& p = m_Parameters;
    BartackParameters& w = m_Working;
    switch (index) {
    case 0:
        if (!(p.a >= 3.0 && p.a <= 40.0))
            return false;
        w.a = p.a;
        // A new length resets c to 2 less, but not below 1, and then caps d and e: a = 5 gives c =
        // 3, and a d of 4 becomes 3.
        w.c = std::max(1.0, p.a - 2.0);
        w.d = std::min(w.d, w.c);
        w.e = std::min(w.e, w.a);
        break;
    case 1:
        if (!(p.b >= 0.5 && p.b <= 10.0))
            return false;
        w.b = p.b;
        break;
    case 2:
        if (!(p.c >= 1.0 && p.c <= w.a))
            return false;
        w.c = p.c;
        w.d = std::min(w.d, w.c);
        break;
    case 3:
        if (!(p.d >= 0.1 && p.d <= std::min(m_Limit, w.c)))
            return false;
        w.d = p.d;
        break;
    case 5:
        if (!(p.e >= 0.1 && p.e <= w.a))
            return false;
        w.e = p.e;
        break;
    case 6:
        if (static_cast<std::int16_t>(p.n) < 10 || static_cast<std::int16_t>(p.n) > 300)
            return false;
        w.n = p.n;
        break;
    case 7:
        w.shape = p.shape;
        break;
    case 4:
    case 8:
        // Method and rotation are taken over with the whole block and without a run, so d, e and n
        // are not refitted here.
        w = p;
        return true;
    default:
        return true;
    }
    PatternStitchWriter dryRun(m_Limit, nullptr);
    // Without a list the run only refits d, e and n. The copy back also overwrites the other
    // fields of m_Parameters, so each edit has to be validated before the next is made.
    Run(dryRun);
    p = w;
    return true;
}

bool CPPatternBARTACK::GetRange(int index, double& maximum, double& minimum)
{
    switch (index) {
    case 0:
        minimum = 3.0;
        maximum = 40.0;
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
        // Follows the working block, as Validate does, so it must be asked again after a or c
        // changes. SetLimit has to come first: with the initial limit of 0, no d is accepted.
        maximum = std::min(m_Limit, m_Working.c);
        return true;
    case 5:
        minimum = 0.1;
        maximum = m_Working.a;
        return true;
    case 6:
        minimum = 10.0;
        maximum = 300.0;
        return true;
    default:
        return false;
    }
}
