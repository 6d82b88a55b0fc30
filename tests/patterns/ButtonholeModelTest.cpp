// The feasibility check and the range search agree with a model written apart from this
// code (buttonhole_feasibility_expected.py, a ctest, works the same table from the rules)
// on 1,000 random parameter sets.
#include "patterns/PatternButtonholeShapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

namespace {

// Sums over the 50 parameter sets drawn for one kind; twenty such rows make up the 1,000 sets.
struct ModelRow
{
    int kind;
    int passed;
    // Successful searches out of 200, four for each set. In each row this is four times passed,
    // for example 47 and 188 for kind 4.
    int found;
    long long digest;
};

// buttonhole:table begin
const ModelRow kModelRows[] = {
    {4, 47, 188, 42812677},  {5, 46, 184, 42898986},  {6, 43, 172, 42576118},  {7, 47, 188, 43487620},
    {8, 46, 184, 43241115},  {9, 50, 200, 42830500},  {10, 38, 152, 42681742}, {11, 50, 200, 41924389},
    {12, 44, 176, 43835028}, {13, 44, 176, 43840769}, {14, 42, 168, 43204845}, {15, 47, 188, 43861048},
    {16, 48, 192, 42905823}, {17, 48, 192, 42747813}, {18, 48, 192, 43474189}, {19, 48, 192, 42895810},
    {20, 45, 180, 42673386}, {21, 44, 176, 42736293}, {22, 38, 152, 41665534}, {23, 45, 180, 43003803},
};
// buttonhole:table end

const int kModelChanged[] = {2,  4,  5,  6,  7,  8,  9,  10, 21, 22, 23, 24, 25, 26, 31, 32,
                             33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49,
                             50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 63, 64, 65, 66, 67, 68};
// The numbers of kModelChanged without 8, 9, 37, 44 and 55. A draw picks by position, so
// reordering either array changes the digests.
const int kModelRanged[] = {2,  4,  5,  6,  7,  10, 21, 22, 23, 25, 26, 31, 32, 33, 35,
                            36, 41, 42, 49, 50, 51, 52, 57, 58, 68, 24, 34, 38, 39, 40,
                            43, 45, 46, 47, 53, 54, 56, 59, 63, 64, 65, 66, 67};

// A generator with fixed constants, so a model in another language can draw the same sequence from
// the same seed. The standard library's distributions would not promise that.
class ModelLcg
{
public:
    explicit ModelLcg(std::uint64_t seed) : m_State(seed) {}
    std::uint64_t Draw()
    {
        // Unsigned arithmetic wraps modulo 2^64, which is the modulus the generator relies on.
        m_State = m_State * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the upper 31 bits, because the low bits of such a generator repeat after short
        // periods.
        return m_State >> 33;
    }

private:
    std::uint64_t m_State;
};

ModelRow RunModelKind(int kind)
{
    ModelLcg rng(static_cast<std::uint64_t>(kind));
    ModelRow row{kind, 0, 0, 0};
    // Counts from 1, since i weights the digest and a weight of 0 would drop the first set.
    for (int i = 1; i <= 50; ++i) {
        std::unique_ptr<CPPattern> made = CreateButtonholePattern(kind);
        auto* hole = static_cast<CPPatternANA*>(made.get());
        hole->SetDefaults();
        // The lengths that decide the stitch budget and the rear gap, drawn first.
        hole->SetParameter(2, static_cast<std::int16_t>(40 + rng.Draw() % 281));
        hole->SetParameter(4, static_cast<std::int16_t>(100 + 25 * (rng.Draw() % 13)));
        hole->SetParameter(21, static_cast<std::int16_t>(5 + rng.Draw() % 16));
        hole->SetParameter(44, static_cast<std::int16_t>(rng.Draw() % 4));
        const int changes = 1 + static_cast<int>(rng.Draw() % 8);
        for (int c = 0; c < changes; ++c) {
            const int number = kModelChanged[rng.Draw() % std::size(kModelChanged)];
            int minimum = 0;
            int maximum = 0;
            std::int16_t step = 0;
            EXPECT_TRUE(CPPatternV355N::HardLimits(number, minimum, maximum));
            // The step is measured by stepping up once from the minimum. It must not be 0, because
            // the next lines divide by it.
            std::int16_t probe = static_cast<std::int16_t>(minimum);
            CPPatternV355N::StepParameterUp(number, probe);
            step = static_cast<std::int16_t>(probe - minimum);
            // Both ends count: a range of 5 to 11 in steps of 2 has (11 - 5) / 2 + 1 = 4 values.
            const int values = (maximum - minimum) / step + 1;
            hole->SetParameter(
                number, static_cast<std::int16_t>(minimum + static_cast<int>(rng.Draw() % values) * step));
        }
        // The check may write to the machine record, so the record is put back before the searches
        // start from it.
        const CPPatternV355N::MachineRecord before = hole->Machine();
        const int ok = hole->CheckFeasible();
        hole->SetMachine(before);
        row.passed += ok;
        for (int search = 0; search < 4; ++search) {
            // Drawn even when the set failed the check, so a wrong answer cannot shift the sets
            // that follow.
            const int number = kModelRanged[rng.Draw() % std::size(kModelRanged)];
            std::int16_t low = 0;
            std::int16_t high = 0;
            const int found = hole->SearchParameterRange(number, low, high);
            // A failed search counts as 0 and 0, whatever it left behind. For set 1, failing both
            // check and search, the term is 1 x (3000 + 5000) = 8000.
            if (!found) {
                low = 0;
                high = 0;
            }
            row.found += found;
            row.digest += static_cast<long long>(i) * (ok + 2 * found + 3 * (low + 1000) + 5 * (high + 1000));
        }
    }
    return row;
}

} // namespace

TEST(ButtonholeModelTest, CheckAndRangesAgreeWithTheRules)
{
    for (const ModelRow& expected : kModelRows) {
        const ModelRow got = RunModelKind(expected.kind);
        EXPECT_EQ(got.passed, expected.passed) << expected.kind;
        EXPECT_EQ(got.found, expected.found) << expected.kind;
        EXPECT_EQ(got.digest, expected.digest) << expected.kind;
    }
}
