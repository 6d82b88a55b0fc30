/*
 * Exercises the conversion between plane points and a machine's two-axis step counts, first on
 * single points and then on whole streams, together with the rounding of a stream to a pitch. The
 * point tests go from angles or steps to a point and back and compare distances. The stream tests
 * build a byte image with AxisStream, run a transform on it, and read the result back through I32,
 * Unit and Positions at fixed byte offsets. Those offsets must agree with what AxisStream writes,
 * so a layout change has to be made in all of them at once.
 */
#include "machineio/formats/AxisTransform.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// One record as AxisStream writes it: kind goes to byte 0, dx to bytes 4 to 7 and dy to bytes 8 to
// 11. The moves are relative, so a record's position depends on all the records before it.
struct Move
{
    std::uint8_t kind; // code byte 0
    std::int32_t dx;
    std::int32_t dy;
};

// An ALL stream: 66-byte header, 12-byte records, an end record last.
QByteArray AxisStream(double unit, int startX, int startY, const std::vector<Move>& moves, int left = -400,
                      int top = -300, int right = 400, int bottom = 300)
{
    QByteArray bytes(66, '\0');
    qToLittleEndian<std::uint16_t>(0xEFEB, bytes.data());
    qToLittleEndian<std::uint16_t>(150, bytes.data() + 2);
    std::uint64_t raw = 0;
    // The double's bits go through an integer because the byte-order helper is used on integers
    // here; memcpy does this without breaking the aliasing rules.
    std::memcpy(&raw, &unit, 8);
    qToLittleEndian<std::uint64_t>(raw, bytes.data() + 4);
    const int fields[] = {startX, startY, 0, 0, left, top, right, bottom};
    // The eight fields fill bytes 12 to 43: start x at 12, start y at 16, then two zeros, and the
    // area at 28, 32, 36 and 40. The rest of the header stays zero.
    for (int i = 0; i < 8; ++i)
        qToLittleEndian<std::int32_t>(fields[i], bytes.data() + 12 + 4 * i);
    for (const Move& m : moves) {
        QByteArray record(12, '\0');
        record[0] = static_cast<char>(m.kind);
        record[1] = 0x05;
        qToLittleEndian<std::int32_t>(m.dx, record.data() + 4);
        qToLittleEndian<std::int32_t>(m.dy, record.data() + 8);
        bytes += record;
    }
    // The top two bits of 0x80 are 2, which is what Positions stops at; 0xC0 gives 3 and 0x00
    // gives 0, so those records are walked.
    bytes += QByteArray("\x80", 1) + QByteArray(11, '\0');
    return bytes;
}

// There is no bounds check: at + 4 must not pass the end, which is why the tests assert a buffer's
// size or a successful status first.
std::int32_t I32(const QByteArray& b, int at)
{
    return qFromLittleEndian<std::int32_t>(b.constData() + at);
}

double Unit(const QByteArray& b)
{
    const auto raw = qFromLittleEndian<std::uint64_t>(b.constData() + 4);
    double v = 0;
    std::memcpy(&v, &raw, 8);
    return v;
}

// Absolute positions of a stream's records, from its start point.
std::vector<std::pair<int, int>> Positions(const QByteArray& b)
{
    std::vector<std::pair<int, int>> out;
    int x = I32(b, 12);
    int y = I32(b, 16);
    // The end record adds no position, and a stream without one ends the loop once fewer than 12
    // bytes are left.
    for (int at = 66; at + 12 <= b.size() && (static_cast<std::uint8_t>(b[at]) >> 6) != 2; at += 12) {
        x += I32(b, at + 4);
        y += I32(b, at + 8);
        out.emplace_back(x, y);
    }
    return out;
}

TEST(AxisGeometry, ZeroAnglesReachTheCentre)
{
    for (const short code : {kAxisConverter985, kAxisConverter989, kAxisConverter251}) {
        // Both start at 1 so that a call which returned kAxisDone without writing its outputs
        // would fail.
        double x = 1, y = 1;
        ASSERT_EQ(AxisAnglesToPoint(code, 0.0, 0.0, x, y), kAxisDone);
        EXPECT_NEAR(x, 0.0, 1e-12) << code;
        EXPECT_NEAR(y, 0.0, 1e-12) << code;
    }
}

// With A = 0 the B arm of the 989 machine moves the point straight along y by
// 90.5 tan B, and the angle solution gives that B back with A = 0.
TEST(AxisGeometry, AxisBAloneMovesAlongY)
{
    // Zero is left out on purpose: solved starts at 0, so b = 0 would pass even if the solver
    // wrote nothing.
    for (const double b : {-0.3, -0.1, 0.05, 0.2}) {
        double x = 1, y = 1;
        ASSERT_EQ(AxisAnglesToPoint(kAxisConverter989, 0.0, b, x, y), kAxisDone);
        EXPECT_NEAR(x, 0.0, 1e-9);
        EXPECT_NEAR(y, 90.5 * std::tan(b), 1e-9);
        double a = 1, solved = 0;
        ASSERT_EQ(PointToAxisAngles(kAxisConverter989, 0.0, 90.5 * std::tan(b), a, solved), kAxisDone);
        EXPECT_NEAR(a, 0.0, 1e-9);
        EXPECT_NEAR(solved, b, 1e-9);
    }
}

// Points to steps and back land within one step of where they started, and the step
// chosen by the angle-based converters is at least as near as its neighbours.
TEST(AxisGeometry, StepsComeBackWithinOneStep)
{
    struct Case
    {
        short code;
        double reach;
    };
    for (const Case c : {Case{kAxisConverter985, 6.0}, Case{kAxisConverter989, 25.0},
                         Case{kAxisConverter251, 25.0}, Case{kAxisConverter250, 60.0}}) {
        // A quarter of each reach (1.5, 6.25 or 15) is exact in binary, so the loop does arrive at
        // +reach and each converter gets 9 x 9 = 81 points, the centre and corners included.
        for (double x = -c.reach; x <= c.reach; x += c.reach / 4) {
            for (double y = -c.reach; y <= c.reach; y += c.reach / 4) {
                std::int16_t a = 0, b = 0;
                ASSERT_EQ(PointToAxisSteps(c.code, x, y, a, b), kAxisDone) << c.code << " " << x << "," << y;
                double bx = 0, by = 0;
                ASSERT_EQ(AxisStepsToPoint(c.code, a, b, bx, by), kAxisDone);
                const double d = std::hypot(bx - x, by - y);
                EXPECT_LT(d, 0.15) << c.code << " at " << x << "," << y;
                // Converter 250 searches only upward from its truncated estimate.
                if (c.code == kAxisConverter250)
                    continue;
                for (const auto& [da, db] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    double nx = 0, ny = 0;
                    ASSERT_EQ(AxisStepsToPoint(c.code, a + da, b + db, nx, ny), kAxisDone);
                    // The 1e-9 lets a neighbour that is equally near count as a tie despite
                    // rounding.
                    EXPECT_GE(std::hypot(nx - x, ny - y) + 1e-9, d) << c.code << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(AxisGeometry, PointsOutOfReachAreRefusedNeverConverted)
{
    // The value 7 is a sentinel: the checks at the end of the test require that no refused call
    // wrote to its outputs.
    std::int16_t a = 7, b = 7;
    EXPECT_EQ(PointToAxisSteps(kAxisConverter989, 0.0, 210.0, a, b), kAxisDegenerate);
    EXPECT_EQ(PointToAxisSteps(kAxisConverter251, 5.0, 210.0, a, b), kAxisDegenerate);
    EXPECT_EQ(PointToAxisSteps(kAxisConverter989, 0.0, 300.0, a, b), kAxisOutOfRange);
    // This converter's x and y follow sines with amplitudes 90 and 90.5, as the next test spells
    // out, so 95 and -91 have no angle at all.
    EXPECT_EQ(PointToAxisSteps(kAxisConverter250, 95.0, 0.0, a, b), kAxisOutOfRange);
    EXPECT_EQ(PointToAxisSteps(kAxisConverter250, 0.0, -91.0, a, b), kAxisOutOfRange);
    // Every ordered comparison with NaN is false, so a range test that only asks whether a value
    // is too large would let it through. Just the sign is checked here because converters may
    // refuse for different reasons; refusals are negative.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const short code : {kAxisConverter985, kAxisConverter989, kAxisConverter251, kAxisConverter250}) {
        EXPECT_LT(PointToAxisSteps(code, 500.0, -700.0, a, b), 0) << code;
        EXPECT_LT(PointToAxisSteps(code, nan, 0.0, a, b), 0) << code;
        EXPECT_LT(PointToAxisSteps(code, 0.0, std::numeric_limits<double>::infinity(), a, b), 0) << code;
    }
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 7);
}

TEST(AxisGeometry, Converter250WithinReachFindsAStep)
{
    // 5 steps of A and -7 of B, placed exactly.
    const double ra = 0.07135802469135803 * 0.017453292519943278;
    // Both constants are degrees per step times pi/180. For A, 5 steps scaled by 0.9 are about
    // 0.3211 degrees, so x is about -0.5044; for B, -7 steps are about -0.4436 degrees, so y is
    // about -0.7007.
    const double rb = 0.07041666666666667 * 0.017453292519943278;
    std::int16_t a = 0, b = 0;
    ASSERT_EQ(PointToAxisSteps(kAxisConverter250, -90.0 * std::sin(5 * ra * 0.9),
                               90.5 * std::sin(-7 * rb * 0.9), a, b),
              kAxisDone);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, -7);
    // Just inside the amplitudes 90 and 90.5 a step must still be found; which one it is does not
    // matter here.
    ASSERT_EQ(PointToAxisSteps(kAxisConverter250, 89.9, -90.4, a, b), kAxisDone);
}

TEST(AxisStreams, ToStepsAndBackKeepsEveryPositionWithinAStep)
{
    // From the start (100, 50) the positions are (140, -10), (165, 0), (135, 45), (135, 45) again,
    // and (-65, 145). The zero move checks that a record which goes nowhere is kept.
    const std::vector<Move> moves{
        {0x00, 40, -60}, {0xC0, 25, 10}, {0xC0, -30, 45}, {0xC0, 0, 0}, {0x00, -200, 100}};
    const QByteArray all = AxisStream(0.05, 100, 50, moves);
    for (const short code : {kAxisConverter989, kAxisConverter251, kAxisConverter250}) {
        QByteArray steps, back;
        ASSERT_EQ(TransformAllToMachineAxes(code, all, steps), kAxisDone) << code;
        ASSERT_EQ(steps.size(), all.size());
        ASSERT_EQ(TransformMachineAxesToAll(code, steps, back), kAxisDone) << code;
        ASSERT_EQ(back.size(), all.size());
        // Three units of 0.05 are 0.15, the same bound the single-point round trip uses.
        EXPECT_NEAR(I32(back, 12), 100, 3) << code;
        EXPECT_NEAR(I32(back, 16), 50, 3) << code;
        const auto before = Positions(all);
        const auto after = Positions(back);
        ASSERT_EQ(after.size(), before.size());
        // Absolute positions are compared, not moves, so a rounding error that added up from
        // record to record would show in the later ones.
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_NEAR(after[i].first, before[i].first, 3) << code << " record " << i;
            EXPECT_NEAR(after[i].second, before[i].second, 3) << code << " record " << i;
        }
        // This loop also covers the end record, which Positions leaves out.
        for (int at = 66; at < all.size(); at += 12) {
            EXPECT_EQ(back[at], all[at]) << "code bytes stay";
            EXPECT_EQ(back[at + 1], all[at + 1]);
        }
        EXPECT_EQ(Unit(back), 0.05);
    }
}

TEST(AxisStreams, PointsOutOfReachStopTheTransform)
{
    // The move is 5000 x 0.05 = 250 from the centre, beyond both converters' reach.
    const QByteArray far = AxisStream(0.05, 0, 0, {{0xC0, 0, -5000}});
    QByteArray out;
    EXPECT_EQ(TransformAllToMachineAxes(kAxisConverter989, far, out), kAxisOutOfRange);
    EXPECT_EQ(TransformAllToMachineAxes(kAxisConverter250, far, out), kAxisOutOfRange);
    // Thirty bytes end inside the 66-byte header.
    EXPECT_EQ(TransformAllToMachineAxes(kAxisConverter989, far.left(30), out), kAxisStreamDamaged);
    // A unit of 0 gives the coordinates no scale, so the stream is refused even though it holds no
    // moves.
    QByteArray zeroUnit = AxisStream(0.0, 0, 0, {});
    EXPECT_EQ(TransformMachineAxesToAll(kAxisConverter989, zeroUnit, out), kAxisDegenerate);
}

// With one unit to each grid line there is nothing to round, so header, area, records and end must
// come back byte for byte.
TEST(PitchRounding, PitchEqualToTheUnitOnlyReexpressesTheStream)
{
    const QByteArray all = AxisStream(0.1, 13, -7, {{0xC0, 3, 4}, {0x00, -9, 2}});
    QByteArray out;
    ASSERT_EQ(RoundAllToMachinePitch(all, out, 0.1), kAxisDone);
    EXPECT_EQ(out, all);
}

// Unit 0.01 mm, pitch 0.1 mm: x = 5 lies half-way between grid lines 0 and 1.
TEST(PitchRounding, HalfWayTakesTheCornerOrdersChoice)
{
    // Ten units make one grid line. Moves must be differences of rounded positions: the second
    // move of 23 would round to 2 by itself, but it ends at 28, which rounds to 3, and the point
    // before it rounded to 0, so the result is 3.
    const QByteArray all = AxisStream(0.01, 5, -8, {{0xC0, 0, 8}, {0xC0, 23, -1}}, -1000, -500, 1000, 500);
    QByteArray out;
    ASSERT_EQ(RoundAllToMachinePitch(all, out, 0.1), kAxisDone);
    // The header's unit becomes the pitch, so one unit of the output is one grid line.
    EXPECT_EQ(Unit(out), 0.1);
    // Start: y 0.08 up is nearer the high row, so x takes the high line too.
    EXPECT_EQ(I32(out, 12), 1);
    EXPECT_EQ(I32(out, 16), -1);
    // Area (-1000, -500) .. (1000, 500) lies on the grid: (-100, -50) .. (100, 50).
    EXPECT_EQ(I32(out, 28), -100);
    EXPECT_EQ(I32(out, 32), -50);
    EXPECT_EQ(I32(out, 36), 100);
    EXPECT_EQ(I32(out, 40), 50);
    // First record at (5, 0): y on a row, so x takes the low line: move (-1, +1).
    EXPECT_EQ(I32(out, 66 + 4), -1);
    EXPECT_EQ(I32(out, 66 + 8), 1);
    // Second at (28, -1): nearest (3, 0) in the stream's axes.
    EXPECT_EQ(I32(out, 78 + 4), 3);
    EXPECT_EQ(I32(out, 78 + 8), 0);
    // Two 12-byte records after the 66-byte header put the end record at 66 + 24 = 90.
    EXPECT_EQ(static_cast<std::uint8_t>(out[90]), 0x80);
}

} // namespace
