#include "patterns/PatternBartack.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct BartackRow
{
    double a, b, c, d, method, e;
    int n, shape, rotation;
    double limit;
    long long records, length, finalN, feeds, digest;
};

// Worked again from the bartack's rules by bartack_expected.py (a ctest): parameters and
// limit, then the record count, header length, n after the checks, feeds, and the digest
// sum of i * (31 x + 17 y) over the records' second points, i from 1.
// bartack:table begin
const BartackRow kRows[] = {
    {16, 2, 14, 3.6, 1, 1.2, 41, 0, 0, 12.7, 40, 1200, 41, 0, 54598616},
    {16, 2, 14, 3.6, 1, 1.2, 41, 0, 1, 12.7, 40, 1200, 41, 0, -30683112},
    {16, 2, 14, 3.6, 1, 1.2, 41, 1, 2, 12.7, 40, 1200, 41, 0, -51650648},
    {16, 2, 14, 3.6, 1, 1.2, 41, 2, 3, 3.0, 40, 1200, 41, 12, 29120536},
    {16, 2, 14, 3.5, 0, 1.2, 41, 0, 0, 12.7, 43, 1290, 44, 0, 62343993},
    {10, 3, 8, 0.7, 0, 0.5, 10, 2, 0, 12.7, 81, 2430, 82, 0, 136066365},
    {40, 10, 40, 0.1, 0, 0.1, 300, 1, 1, 2.0, 1996, 59880, 1997, 804, -259676716480},
    {3, 0.5, 1, 1, 1, 0.1, 10, 0, 0, 12.7, 3, 90, 4, 0, 49600},
    {25.3, 4.4, 17.9, 2.3, 1, 0.7, 120, 2, 2, 1.5, 119, 3570, 120, 117, -523567100},
    {7, 1.5, 5, 1.1, 0, 3.3, 50, 1, 3, 0.5, 25, 750, 26, 24, 4367080},
};
// bartack:table end

} // namespace

TEST(BartackReferenceTest, RecordsMatchTheReference)
{
    for (const BartackRow& row : kRows) {
        SCOPED_TRACE(row.digest);
        CPPatternBARTACK bartack;
        bartack.SetDefaults();
        bartack.SetLimit(row.limit);
        BartackParameters& p = bartack.Parameters();
        p = {row.a,
             row.b,
             row.c,
             row.d,
             row.method,
             row.e,
             static_cast<std::uint16_t>(row.n),
             static_cast<std::uint16_t>(row.shape),
             static_cast<std::uint16_t>(row.rotation)};
        ASSERT_TRUE(bartack.Generate());
        const std::vector<EMBDATA>& records = bartack.Records();
        EXPECT_EQ(static_cast<long long>(records.size()), row.records);
        EXPECT_EQ(bartack.Header().length, row.length);
        long long feeds = 0;
        long long digest = 0;
        for (std::size_t i = 0; i < records.size(); ++i) {
            feeds += records[i].flagA;
            digest += static_cast<long long>(i + 1) * (31LL * records[i].x2 + 17LL * records[i].y2);
        }
        EXPECT_EQ(feeds, row.feeds);
        EXPECT_EQ(digest, row.digest);
        // The checks' dry run leaves the count in n.
        ASSERT_TRUE(bartack.Validate(4));
        ASSERT_TRUE(bartack.Validate(7));
        EXPECT_EQ(bartack.Parameters().n, row.finalN);
    }
}
