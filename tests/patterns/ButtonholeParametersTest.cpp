// The machine-unit helpers, the buttonhole parameter record with its validation and
// ranges, and the feasibility check. Expected values are worked from the rules by hand.
#include "patterns/PatternButtonholeShapes.h"
#include "patterns/PatternFactory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies the bytes because a record offset need not suit a double's alignment. The caller keeps
// offset + 8 within the record.
double DoubleAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    double v = 0.0;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

} // namespace

// 13 / 0.8 = 16.25 gives 16 steps, and 13 / 16 = 0.8125 is exact in binary, so the step can be
// compared with EXPECT_EQ.
TEST(MachineUnitHelpersTest, DividePitchRaisesTheCountPastTheLongestStitch)
{
    const PitchDivision a = DividePitch(13.0f, 0.8f);
    EXPECT_EQ(a.count, 16);
    EXPECT_EQ(a.step, 0.8125f);
    // 20 / 10 gives 2 steps of 10 mm, longer than 6.001: raised to 4 of 5.
    const PitchDivision b = DividePitch(20.0f, 10.0f);
    // Three steps would still be 6.67 mm long, so the count has to rise twice.
    EXPECT_EQ(b.count, 4);
    EXPECT_EQ(b.step, 5.0f);
    // A zero pitch: the count 1, then the longest-stitch rule (13 mm in 3 steps).
    EXPECT_EQ(DividePitch(5.0f, 0.0f).count, 1);
    EXPECT_EQ(DividePitch(5.0f, 0.0f).step, 5.0f);
    EXPECT_EQ(DividePitch(13.0f, 0.0f).count, 3);
    // A zero length still counts as one step, so the count stays usable as a divisor.
    EXPECT_EQ(DividePitch(0.0f, 0.35f).count, 1);
}

TEST(MachineUnitHelpersTest, SquareRootByBisectionStopsWithinATenth)
{
    // The expected values are the points where the halving stops, not the true roots: 3.1640625 is
    // 405 / 128, and its square is about 10.011. Another starting interval or stopping rule would
    // give other values.
    EXPECT_EQ(SquareRootByBisection(0.0), 0.0);
    EXPECT_EQ(SquareRootByBisection(4.0), 2.0001220703125);
    EXPECT_EQ(SquareRootByBisection(10.0), 3.1640625);
    EXPECT_EQ(SquareRootByBisection(1.0), 0.999755859375);
    // A negative argument ends (it would scale for ever).
    EXPECT_EQ(SquareRootByBisection(-1.0), 0.0);
}

TEST(MachineUnitHelpersTest, TablesAndRounding)
{
    // The half-turn values fit an angle of (k - 1) x 180 / n. For n = 11, k = 4 gives 49.1 degrees
    // and k = 9 gives 130.9, which have the same sine.
    EXPECT_EQ(HalfTurnSin(11, 4), 0.7558f);
    EXPECT_EQ(HalfTurnSin(11, 9), 0.7558f);
    EXPECT_EQ(HalfTurnCos(6, 1), 1.0f);
    EXPECT_EQ(HalfTurnSin(6, 4), 1.0f);    // 90 degrees
    EXPECT_EQ(InnerArcSin(5, 1), 0.1045f); // 6 degrees
    EXPECT_EQ(InnerArcCos(5, 3), 0.0f);    // 90 degrees
    EXPECT_EQ(HalfTurnSin(4, 1), 0.0f);
    EXPECT_EQ(InnerArcCos(12, 1), 1.0f);
    // Halves round away from zero on both sides, so mirrored points stay mirrored.
    EXPECT_EQ(RoundToMachineUnit(2.5f), 3);
    EXPECT_EQ(RoundToMachineUnit(-2.5f), -3);
    EXPECT_EQ(RoundToMachineUnit(13.0f * kFeedUnitsPerMm), 255);
}

// A step that would leave the hard limits returns false and keeps the value. Number 4 moves by 25,
// from 125 to its lower limit 100.
TEST(MachineUnitHelpersTest, StepsKeepTheHardLimits)
{
    std::int16_t v = 100;
    EXPECT_FALSE(CPPatternV355N::StepParameterDown(4, v));
    EXPECT_EQ(v, 100);
    v = 125;
    EXPECT_TRUE(CPPatternV355N::StepParameterDown(4, v));
    EXPECT_EQ(v, 100);
    v = 0;
    EXPECT_FALSE(CPPatternV355N::StepParameterUp(67, v));
    v = 7;
    // Number 3 reports success but keeps its value, so a true result alone does not prove a
    // change. Measuring a step size this way would give 0.
    EXPECT_TRUE(CPPatternV355N::StepParameterUp(3, v));
    EXPECT_EQ(v, 7);
    v = 11;
    EXPECT_FALSE(CPPatternV355N::StepParameterUp(24, v));
}

TEST(ButtonholeRecordTest, DefaultsLayOutAsTheRecord)
{
    CPPattern_RECTANG hole;
    hole.SetDefaults();
    const std::vector<std::uint8_t> bytes = hole.RecordBytes();
    // The size of one record in the parameter file, where 24 of them make 7296 bytes.
    ASSERT_EQ(bytes.size(), 304u);
    EXPECT_EQ(DoubleAt(bytes, 0), 13.0);
    EXPECT_EQ(DoubleAt(bytes, 8), 15.0);
    EXPECT_EQ(DoubleAt(bytes, 16), 0.35);
    EXPECT_EQ(DoubleAt(bytes, 64), 0.5);
    EXPECT_EQ(bytes[72], 1);
    // Four two-byte words, low byte first: 0, 1, 1, 1. The second one, at offset 76, is the stitch
    // type.
    const std::uint8_t words[] = {0, 0, 1, 0, 1, 0, 1, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + 74, words, 8), 0);
    EXPECT_EQ(DoubleAt(bytes, 88), 1.0);
    EXPECT_EQ(bytes[112], 7);
    EXPECT_EQ(bytes[184], 1);
    EXPECT_EQ(bytes[185], 4);
    EXPECT_EQ(bytes[187], 2);
    EXPECT_EQ(bytes[208], 4);
    EXPECT_EQ(bytes[251], 2);
    EXPECT_EQ(DoubleAt(bytes, 256), 0.3);
    EXPECT_EQ(bytes[272], 1);
    // Padding and the unused tail are zeros.
    for (std::size_t offset : {73u, 82u, 87u, 113u, 119u, 161u, 188u, 213u, 252u, 278u, 279u})
        EXPECT_EQ(bytes[offset], 0) << offset;
    for (std::size_t offset = 288; offset < 304; ++offset)
        EXPECT_EQ(bytes[offset], 0) << offset;
    // The round trip keeps every field.
    EXPECT_EQ(stButtonholeParam::FromBytes(bytes, stButtonholeParam{}), hole.Parameters());
}

TEST(ButtonholeRecordTest, MachineRecordFromTheBlock)
{
    CPPattern_RECTANG hole;
    hole.SetDefaults();
    // The machine record holds whole numbers whose unit depends on the parameter: 13.0 becomes 130
    // in tenths, 0.35 becomes 350 in thousandths, and 1.0 becomes 100 in hundredths.
    EXPECT_EQ(hole.Param(2), 130);
    // The block holds 15.0 here, yet the record gets 0 while own03 is off. With own03 set, as
    // below, 17.5 is passed on as 175.
    EXPECT_EQ(hole.Param(3), 0);
    EXPECT_EQ(hole.Param(4), 350);
    EXPECT_EQ(hole.Param(7), 100);
    EXPECT_EQ(hole.Param(10), 50);
    EXPECT_EQ(hole.Param(22), 30);
    EXPECT_EQ(hole.Param(51), 40);
    EXPECT_EQ(hole.Param(57), 3);
    stButtonholeParam own = hole.Working();
    own.own03 = 1;
    own.p03 = 17.5;
    hole.SetWorking(own);
    hole.BlockToRecord();
    EXPECT_EQ(hole.Param(3), 175);
}

TEST(ButtonholeRecordTest, AfterSetDefaultsShapesDifferOnlyInTheirFlags)
{
    // The reference record and block are taken by value, so they do not depend on the pattern that
    // this factory holds.
    CPPatternFactory factory;
    ASSERT_NE(factory.Create(4), nullptr);
    auto* first = static_cast<CPPatternANA*>(factory.Pattern());
    first->SetDefaults();
    const CPPatternV355N::MachineRecord reference = first->Machine();
    const stButtonholeParam block = first->Parameters();
    // One row for each kind from 4 to 23, holding the expected numbers 1, 20 and 30. Kind 5, for
    // example, is {3, 2, 2}.
    const int flags[20][3] = {{1, 0, 0}, {3, 2, 2}, {0, 0, 3}, {2, 1, 1}, {0, 2, 0}, {0, 0, 2}, {0, 2, 3},
                              {0, 2, 1}, {0, 3, 0}, {0, 3, 2}, {0, 3, 3}, {0, 3, 1}, {0, 1, 0}, {0, 1, 2},
                              {0, 1, 3}, {0, 0, 1}, {0, 4, 0}, {0, 4, 2}, {0, 4, 3}, {0, 4, 1}};
    CPPatternFactory other;
    for (int kind = 4; kind <= 23; ++kind) {
        SCOPED_TRACE(kind);
        auto* hole = static_cast<CPPatternANA*>(other.Create(kind));
        ASSERT_NE(hole, nullptr);
        hole->SetDefaults();
        EXPECT_EQ(hole->Parameters(), block);
        EXPECT_EQ(hole->Param(1), flags[kind - 4][0]);
        EXPECT_EQ(hole->Param(20), flags[kind - 4][1]);
        EXPECT_EQ(hole->Param(30), flags[kind - 4][2]);
        CPPatternV355N::MachineRecord record = hole->Machine();
        // Gives the copy kind 4's three flags, so the comparison below fails on a difference in
        // anything else.
        record.words[1] = reference.words[1];
        record.bytes[20] = reference.bytes[20];
        record.bytes[30] = reference.bytes[30];
        EXPECT_EQ(record, reference);
    }
}

TEST(ButtonholeValidationTest, OffGridValuesKeepThePreviousOne)
{
    CPPattern_RECTANG hole;
    hole.SetDefaults();
    hole.Parameters().p04 = 0.36;
    EXPECT_EQ(hole.ValidateParameterCore(40, hole.Parameters()), 0);
    EXPECT_EQ(hole.Parameters().p04, 0.35);
    hole.Parameters().p04 = 0.375;
    EXPECT_EQ(hole.ValidateParameterCore(40, hole.Parameters()), 0);
    EXPECT_EQ(hole.Parameters().p04, 0.375);

    hole.Parameters().p24 = 8;
    EXPECT_EQ(hole.ValidateParameterCore(240, hole.Parameters()), 0);
    // The count takes odd values only, so 8 falls back to 7 and 9 is accepted.
    EXPECT_EQ(hole.Parameters().p24, 7);
    hole.Parameters().p24 = 9;
    EXPECT_TRUE(hole.Validate(240));
    EXPECT_EQ(hole.Parameters().p24, 9);
    EXPECT_EQ(hole.Working().p24, 9);
}

// The core check has three results: -1 for a value outside its limits, 0 for a checked value, and
// 1 for an index without a rule. A refused value must not reach the working block.
TEST(ButtonholeValidationTest, OutOfRangeValuesAreRefused)
{
    CPPattern_RECTANG hole;
    hole.SetDefaults();
    const stButtonholeParam before = hole.Working();
    hole.Parameters().p02 = 32.1;
    EXPECT_EQ(hole.ValidateParameterCore(20, hole.Parameters()), -1);
    EXPECT_FALSE(hole.Validate(20));
    EXPECT_EQ(hole.Working(), before);
    // The refused value stays in Parameters, so the test puts 13.0 back before it tries the next
    // one.
    hole.Parameters().p02 = 13.0;
    hole.Parameters().p24 = 13;
    EXPECT_EQ(hole.ValidateParameterCore(240, hole.Parameters()), -1);
    hole.Parameters().p24 = 7;
    // Index 110 checks the word at offset 76.
    hole.Parameters().stitchType = 16;
    EXPECT_EQ(hole.ValidateParameterCore(110, hole.Parameters()), -1);
    hole.Parameters().stitchType = 15;
    EXPECT_EQ(hole.ValidateParameterCore(110, hole.Parameters()), 0);
    // The core check alone has already carried the accepted value on, to p11 in the working block
    // and to number 11 in the machine record.
    EXPECT_EQ(hole.Working().p11, 15);
    EXPECT_EQ(hole.Param(11), 15);
    // An index without a rule is accepted and changes nothing.
    EXPECT_EQ(hole.ValidateParameterCore(30, hole.Parameters()), 1);
    EXPECT_EQ(hole.ValidateParameterCore(21, hole.Parameters()), 1);
}

// The sewing length follows as p02 + 2 x p07: 14.0 + 2 x 1.0 = 16.0, then 14.0 + 2 x 1.5 = 17.0.
// Number 3 stays 0 in the machine record, since own03 is off.
TEST(ButtonholeValidationTest, CutterSizeAndKnifeYSpaceSetTheSewingLength)
{
    CPPattern_RECTANG hole;
    hole.SetDefaults();
    hole.Parameters().p02 = 14.0;
    EXPECT_TRUE(hole.Validate(20));
    EXPECT_EQ(hole.Parameters().p03, 16.0);
    EXPECT_EQ(hole.Param(3), 0);
    hole.Parameters().p07 = 1.5;
    EXPECT_TRUE(hole.Validate(70));
    EXPECT_EQ(hole.Parameters().p03, 17.0);
}

TEST(ButtonholeRangeTest, RangesShrinkWithTheOtherParameters)
{
    CPPattern_RECTANG hole;
    hole.SetDefaults();
    double maximum = 0.0;
    double minimum = 0.0;
    // GetRange takes the maximum first and the minimum second, the reverse of GetLengthRange;
    // swapped arguments would still compile.
    ASSERT_TRUE(hole.GetRange(20, maximum, minimum));
    EXPECT_NEAR(minimum, 4.0, 1e-5);
    EXPECT_NEAR(maximum, 32.0, 1e-5);
    // Underlay start 10 mm needs Lz + Lf + Lr / 2 >= 10: C + 2 + 1 + 0.5 >= 10.
    hole.Parameters().p51 = 10.0;
    ASSERT_TRUE(hole.Validate(510));
    ASSERT_TRUE(hole.GetRange(20, maximum, minimum));
    EXPECT_NEAR(minimum, 6.3 - 0.000001, 1e-9);
    // Length ranges come back widened by 0.000001 at each end, so callers must not expect the bare
    // limit.
    EXPECT_NEAR(maximum, 32.0 + 0.000001, 1e-9);
    // A parameter at its hard limit gets that limit as its range's end, never beyond.
    hole.Parameters().p05 = 3.0;
    ASSERT_TRUE(hole.Validate(50));
    ASSERT_TRUE(hole.GetRange(50, maximum, minimum));
    EXPECT_NEAR(maximum, 3.0, 1e-5);
    EXPECT_NEAR(minimum, 1.0, 1e-5);
    // Counts: the front tack count steps by 2.
    ASSERT_TRUE(hole.GetRange(240, maximum, minimum));
    // Counts come back exact, without the widening that lengths get.
    EXPECT_EQ(minimum, 5.0);
    EXPECT_EQ(maximum, 11.0);
    // Indexes 30 and 550 have no range to offer, and the query says so by returning false.
    EXPECT_FALSE(hole.GetRange(30, maximum, minimum));
    EXPECT_FALSE(hole.GetRange(550, maximum, minimum));
    // The range query leaves the machine record as it found it.
    const CPPatternV355N::MachineRecord before = hole.Machine();
    hole.GetRange(40, maximum, minimum);
    EXPECT_EQ(hole.Machine(), before);
}

// When the set as a whole is infeasible, the search returns 0 and leaves its outputs alone, which
// the -1 values show. GetLengthRange then falls back to the hard limits, 0.5 to 5.0 for number 21.
TEST(ButtonholeRangeTest, InfeasibleParametersGiveTheHardLimits)
{
    CPPattern_RECTANG hole;
    hole.SetDefaults();
    stButtonholeParam bad = hole.Parameters();
    bad.p40 = 6;
    bad.p42 = 0.8;
    // Goes to the working block and the record directly, without Validate, so that an infeasible
    // set can reach the check.
    hole.SetWorking(bad);
    hole.BlockToRecord();
    ASSERT_EQ(hole.CheckFeasible(), 0);
    std::int16_t low = -1;
    std::int16_t high = -1;
    EXPECT_EQ(hole.SearchParameterRange(21, low, high), 0);
    EXPECT_EQ(low, -1);
    double minimum = 0.0;
    double maximum = 0.0;
    // Takes the plain parameter number, not the number times ten that GetRange uses.
    hole.GetLengthRange(21, minimum, maximum);
    EXPECT_NEAR(minimum, 0.5, 1e-5);
    EXPECT_NEAR(maximum, 5.0, 1e-5);
}

namespace {

// The record of a rectangle hole with one change, checked.
int Feasible(void (*change)(stButtonholeParam&), int kind = 4)
{
    // The factory owns the pattern, so it has to live until the check has returned. The change
    // comes in as a plain function pointer, so the lambdas passed here cannot capture anything.
    CPPatternFactory factory;
    auto* hole = static_cast<CPPatternANA*>(factory.Create(kind));
    hole->SetDefaults();
    stButtonholeParam block = hole->Parameters();
    change(block);
    hole->SetWorking(block);
    // CheckFeasible works on the machine record, so the changed block must be converted first.
    hole->BlockToRecord();
    return hole->CheckFeasible();
}

} // namespace

TEST(ButtonholeFeasibilityTest, DefaultsOfEveryShapePass)
{
    for (int kind = 4; kind <= 23; ++kind)
        EXPECT_EQ(Feasible([](stButtonholeParam&) {}, kind), 1) << kind;
}

TEST(ButtonholeFeasibilityTest, TheStitchBudgetIs680)
{
    // Front and rear 4 x trunc(1.0 / 0.3 + 0.5) = 12 each; the rear gap widens to
    // 2.2 - Lf = 1.2, so Lz = 30.4 + 1.2 + 1.0 and the sides take 2 x trunc(326 + 0.5) = 652;
    // start backtack 2: 678 + the end backtack.
    EXPECT_EQ(Feasible([](stButtonholeParam& b) {
                  b.p02 = 30.4;
                  b.p04 = 0.1;
                  b.p43 = 2;
              }),
              1);
    EXPECT_EQ(Feasible([](stButtonholeParam& b) {
                  b.p02 = 30.4;
                  b.p04 = 0.1;
                  b.p43 = 3;
              }),
              0);
    CPPattern_RECTANG hole;
    hole.SetDefaults();
    stButtonholeParam block = hole.Parameters();
    block.p02 = 30.4;
    block.p04 = 0.1;
    block.p43 = 3;
    hole.SetWorking(block);
    hole.BlockToRecord();
    // 24 for front and rear, 652 for the sides, 2 and 3 for the backtacks: 681, one too many. The
    // case with p43 = 2 shows that 680 itself passes.
    EXPECT_EQ(hole.StitchBudget(), 681);
}

// With p40 = 6 and p42 = 0.8 the set fails at the default p21. It first passes between 2.5 and
// 2.6, so the two cases pin that limit to one step of 0.1.
TEST(ButtonholeFeasibilityTest, StartBacktackNeedsItsFrontTack)
{
    const auto backtack = [](stButtonholeParam& b) {
        b.p40 = 6;
        b.p42 = 0.8;
    };
    EXPECT_EQ(Feasible(backtack), 0);
    EXPECT_EQ(Feasible([](stButtonholeParam& b) {
                  b.p40 = 6;
                  b.p42 = 0.8;
                  b.p21 = 2.6;
              }),
              1);
    EXPECT_EQ(Feasible([](stButtonholeParam& b) {
                  b.p40 = 6;
                  b.p42 = 0.8;
                  b.p21 = 2.5;
              }),
              0);
}

// A shift of -0.5 passes and -0.6 fails. Either p68 = 0.1, which makes up the missing 0.1, or the
// radial front of kind 16 lets -0.6 through.
TEST(ButtonholeFeasibilityTest, LengthwiseShiftOfTheCut)
{
    EXPECT_EQ(Feasible([](stButtonholeParam& b) { b.p09 = -0.6; }), 0);
    EXPECT_EQ(Feasible([](stButtonholeParam& b) {
                  b.p09 = -0.6;
                  b.p68 = 0.1;
              }),
              1);
    EXPECT_EQ(Feasible([](stButtonholeParam& b) { b.p09 = -0.6; }, 16), 1); // radial front
    EXPECT_EQ(Feasible([](stButtonholeParam& b) { b.p09 = -0.5; }), 1);
}

TEST(ButtonholeFeasibilityTest, ShortFrontTackLengthensTheSides)
{
    CPPattern_RECTANG hole;
    hole.SetDefaults();
    stButtonholeParam block = hole.Parameters();
    block.p21 = 0.5;
    hole.SetWorking(block);
    hole.BlockToRecord();
    // Geometry() is read only after this call, which has to be repeated whenever the record
    // changes.
    hole.ComputeGeometry();
    // With Lf = 0.5 the rear gap becomes 2.2 - 0.5 = 1.7, which lengthens Lz to 13.0 + 1.0 + 1.7 =
    // 15.7.
    EXPECT_FLOAT_EQ(hole.Geometry().gR + hole.Geometry().Lf, 2.2f);
    EXPECT_FLOAT_EQ(hole.Geometry().Lz, 13.0f + 1.0f + 1.7f);
    // Cutter operation After keeps the gap.
    block.p44 = 1;
    hole.SetWorking(block);
    hole.BlockToRecord();
    hole.ComputeGeometry();
    EXPECT_FLOAT_EQ(hole.Geometry().gR, 1.0f);
}

TEST(ButtonholeFeasibilityTest, EyeAndTaperShapes)
{
    // Eye (kind 6): Lr - Kl >= W; radius 1.6 - 0.2 < 1.5 fails.
    EXPECT_EQ(Feasible([](stButtonholeParam& b) { b.p35 = 1.6; }, 6), 0);
    // The limit itself passes: 1.7 - 0.2 is exactly the required 1.5. The taper case below treats
    // 1.7 in the same way.
    EXPECT_EQ(Feasible([](stButtonholeParam& b) { b.p35 = 1.7; }, 6), 1);
    // Taper (kind 20): Lf >= zL + Kl - 2 cf = 1.7.
    EXPECT_EQ(Feasible([](stButtonholeParam& b) { b.p25 = 1.6; }, 20), 0);
    EXPECT_EQ(Feasible([](stButtonholeParam& b) { b.p25 = 1.7; }, 20), 1);
    // 2-cycle offset beyond the front tack length.
    EXPECT_EQ(Feasible([](stButtonholeParam& b) {
                  b.p55 = 1;
                  b.p57 = 0.8;
                  b.p21 = 0.7;
              }),
              0);
}
