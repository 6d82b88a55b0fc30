#include "model/PackedNeedlePoints.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

CNeedlePoint Pt(int x, int y, int kind, WORD color, DWORD flags = 0)
{
    CNeedlePoint p;
    p.x = x;
    p.y = y;
    p.m_StitchOrFeed = kind;
    p.m_Color = color;
    p.m_CodeFlags = flags;
    return p;
}

// Plain points between points that each carry one value the packed form keeps whole.
CNeedlePointArray MixedPoints()
{
    CNeedlePointArray a;
    for (int i = 0; i < 24; ++i)
        a.push_back(Pt(i * 7 - 80, -i * 3, i % 3 == 0 ? kNeedleFeed : kNeedleStitch,
                       static_cast<WORD>(i % 16), i % 5 == 0 ? kCodeTrim | kCodeTack : 0));
    a[1].m_Deceleration = 1u << 2;
    a[3].m_Speed = 1u << 5;
    a[4].m_PresserFoot = 1u << 1;
    a[6].m_Tension = 1u << 9;
    a[7].m_PresserHeightSet = 1;
    a[7].m_PresserHeight = -12;
    a[9].m_Triggers[4] = CTriggerGroup{0, 1, 300};
    a[10].m_SewingSpeedSet = 1;
    a[10].m_SewingSpeed = 2500;
    a[12].m_AbsTension = 77; // kept without its flag, as ClearCodes leaves it
    a[13].m_AbsTensionSet = 1;
    a[15].m_Selected = 1;
    a[16].m_BasteConnection = 1;
    a[23].m_StitchOrFeed = 7; // a kind no reader gives still comes back
    a[23].m_Triggers[0] = CTriggerGroup{1, 0, 5};
    return a;
}

} // namespace

TEST(PackedNeedlePoints, UnpackGivesEveryFieldOfEveryPointBack)
{
    const CNeedlePointArray points = MixedPoints();
    const CPackedNeedlePoints packed(points);
    EXPECT_EQ(packed.size(), points.size());
    EXPECT_EQ(packed.Unpack(), points);
    EXPECT_TRUE(CPackedNeedlePoints(CNeedlePointArray{}).Unpack().empty());
}

TEST(PackedNeedlePoints, RangesAppendTheirSliceAfterWhatIsThere)
{
    const CNeedlePointArray points = MixedPoints();
    const CPackedNeedlePoints packed(points);
    struct Case
    {
        std::size_t first;
        std::size_t last;
        std::size_t expectedFirst;
        std::size_t expectedLast;
    };
    const Case cases[] = {
        {0, 24, 0, 24}, {5, 11, 5, 11},   {9, 10, 9, 10}, {20, 99, 20, 24},
        {8, 8, 8, 8},   {30, 40, 24, 24}, {12, 4, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        CNeedlePointArray out = {Pt(1, 2, kNeedleFeed, 3, kCodeBaste)};
        packed.AppendTo(c.first, c.last, out);
        CNeedlePointArray expected = {Pt(1, 2, kNeedleFeed, 3, kCodeBaste)};
        expected.insert(expected.end(), points.begin() + static_cast<std::ptrdiff_t>(c.expectedFirst),
                        points.begin() + static_cast<std::ptrdiff_t>(c.expectedLast));
        EXPECT_EQ(out, expected);
    }
    // A slice of the array packs as the same slice.
    const CPackedNeedlePoints middle(points, 6, 17, false);
    EXPECT_EQ(middle.Unpack(), CNeedlePointArray(points.begin() + 6, points.begin() + 17));
}

TEST(PackedNeedlePoints, UnselectClearsOnlyTheSelectionMark)
{
    CNeedlePointArray points = MixedPoints();
    points[2].m_Selected = 1;
    points[9].m_Selected = 1; // a whole point selected as well
    const CNeedlePointArray unpacked = CPackedNeedlePoints(points, true).Unpack();
    for (CNeedlePoint& p : points)
        p.m_Selected = 0;
    EXPECT_EQ(unpacked, points);
}

// Points whose padding bytes hold something else (a byte-wise copy of any memory) still
// pack by their members: each comes back equal, plain or whole.
TEST(PackedNeedlePoints, PaddingBytesDoNotChangeWhatComesBack)
{
    CNeedlePointArray points = MixedPoints();
    for (CNeedlePoint& p : points) {
        const CNeedlePoint members = p;
        std::memset(static_cast<void*>(&p), 0xAB, sizeof p);
        // Every member written back; only the padding keeps 0xAB.
        p.x = members.x;
        p.y = members.y;
        p.m_StitchOrFeed = members.m_StitchOrFeed;
        p.m_Color = members.m_Color;
        p.m_CodeFlags = members.m_CodeFlags;
        p.m_Deceleration = members.m_Deceleration;
        p.m_Speed = members.m_Speed;
        p.m_PresserFoot = members.m_PresserFoot;
        p.m_Tension = members.m_Tension;
        p.m_PresserHeightSet = members.m_PresserHeightSet;
        p.m_PresserHeight = members.m_PresserHeight;
        p.m_Triggers = members.m_Triggers;
        p.m_SewingSpeedSet = members.m_SewingSpeedSet;
        p.m_SewingSpeed = members.m_SewingSpeed;
        p.m_AbsTensionSet = members.m_AbsTensionSet;
        p.m_AbsTension = members.m_AbsTension;
        p.m_Selected = members.m_Selected;
        p.m_BasteConnection = members.m_BasteConnection;
        ASSERT_EQ(p, members);
    }
    EXPECT_EQ(CPackedNeedlePoints(points).Unpack(), MixedPoints());
    CNeedlePointArray unselected = MixedPoints();
    for (CNeedlePoint& p : unselected)
        p.m_Selected = 0;
    EXPECT_EQ(CPackedNeedlePoints(points, true).Unpack(), unselected);
}

// A packed copy holds an array exactly when packing the array now would give back the
// same points: any member of any point that differs, the number of points, or (only
// without unselect) a selection mark tells them apart.
TEST(PackedNeedlePoints, HoldsOnlyWhatPackingNowWouldGiveBack)
{
    const CNeedlePointArray points = MixedPoints();
    struct Case
    {
        const char* change;
        void (*apply)(CNeedlePointArray&);
        bool heldUnselected; // packed with unselect
        bool held;           // packed as they are
    };
    const Case cases[] = {
        {"nothing", [](CNeedlePointArray&) {}, true, true},
        {"a plain point moved", [](CNeedlePointArray& a) { a[2].y += 1; }, false, false},
        {"a kind", [](CNeedlePointArray& a) { a[5].m_StitchOrFeed = kNeedleFeed; }, false, false},
        {"a colour", [](CNeedlePointArray& a) { a[8].m_Color = 15; }, false, false},
        {"a code flag", [](CNeedlePointArray& a) { a[11].m_CodeFlags |= kCodeCutterOn; }, false, false},
        {"a plain point took a speed", [](CNeedlePointArray& a) { a[2].m_Speed = 1u << 3; }, false, false},
        {"a plain point took a baste connection", [](CNeedlePointArray& a) { a[2].m_BasteConnection = 1; },
         false, false},
        {"a whole point lost its trigger", [](CNeedlePointArray& a) { a[9].m_Triggers[4] = CTriggerGroup{}; },
         false, false},
        {"a whole point's height", [](CNeedlePointArray& a) { a[7].m_PresserHeight = -11; }, false, false},
        {"a whole point moved", [](CNeedlePointArray& a) { a[10].x += 1; }, false, false},
        {"a plain point selected", [](CNeedlePointArray& a) { a[2].m_Selected = 1; }, true, false},
        {"a whole point selected", [](CNeedlePointArray& a) { a[9].m_Selected = 1; }, true, false},
        {"the selected point unselected", [](CNeedlePointArray& a) { a[15].m_Selected = 0; }, true, false},
        {"a point more", [](CNeedlePointArray& a) { a.push_back(a.back()); }, false, false},
        {"a point less", [](CNeedlePointArray& a) { a.pop_back(); }, false, false},
        {"no points", [](CNeedlePointArray& a) { a.clear(); }, false, false},
    };
    const CPackedNeedlePoints unselected(points, true);
    const CPackedNeedlePoints asTheyAre(points, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        CNeedlePointArray changed = points;
        c.apply(changed);
        EXPECT_EQ(unselected.Holds(changed, true), c.heldUnselected);
        EXPECT_EQ(asTheyAre.Holds(changed, false), c.held);
        // Checked in runs, the runs agree with the whole, and a run away from the change
        // still holds.
        if (changed.size() == points.size()) {
            const bool runs = unselected.Holds(changed, 0, 7, true) &&
                              unselected.Holds(changed, 7, 16, true) &&
                              unselected.Holds(changed, 16, 99, true);
            EXPECT_EQ(runs, c.heldUnselected);
        }
    }
    CNeedlePointArray moved = points;
    moved[20].x += 1;
    EXPECT_TRUE(unselected.Holds(moved, 0, 20, true));
    EXPECT_FALSE(unselected.Holds(moved, 20, 21, true));
    EXPECT_TRUE(unselected.Holds(moved, 21, 24, true));
    EXPECT_TRUE(unselected.Holds(moved, 10, 4, true)); // an empty run
    EXPECT_FALSE(unselected.Holds(CNeedlePointArray(points.begin(), points.begin() + 10), 5, 15, true));
    EXPECT_TRUE(CPackedNeedlePoints().Holds(CNeedlePointArray{}, true));
    EXPECT_FALSE(CPackedNeedlePoints().Holds(points, true));
}

// Records of a megabyte and more live in a mapping of their own: a large array with
// whole points scattered through it packs, unpacks and compares as a small one does.
TEST(PackedNeedlePoints, LargeArraysComeBackExactly)
{
    const CNeedlePointArray mixed = MixedPoints();
    CNeedlePointArray points;
    for (int i = 0; i < 60000; ++i) {
        CNeedlePoint p = mixed[static_cast<std::size_t>(i) % mixed.size()];
        p.x = i;
        p.y = -i;
        points.push_back(p);
    }
    points.back().m_Speed = 1u << 7;
    CPackedNeedlePoints packed(points);
    EXPECT_EQ(packed.size(), points.size());
    EXPECT_EQ(packed.Unpack(), points);
    EXPECT_TRUE(packed.Holds(points, false));
    CNeedlePointArray tail;
    packed.AppendTo(59990, 60000, tail);
    EXPECT_EQ(tail, CNeedlePointArray(points.end() - 10, points.end()));
    points[59999].m_Speed = 0;
    EXPECT_FALSE(packed.Holds(points, false));
    // Moved, the records go with it and the source is left empty.
    points[59999].m_Speed = 1u << 7;
    CPackedNeedlePoints moved = std::move(packed);
    EXPECT_TRUE(moved.Holds(points, false));
    EXPECT_EQ(packed.size(), 0u);
    EXPECT_TRUE(packed.Unpack().empty());
    packed = std::move(moved);
    EXPECT_EQ(packed.Unpack(), points);
    EXPECT_EQ(moved.size(), 0u);
}

namespace {

// Resident memory of this process in bytes, from /proc/self/statm.
std::size_t ResidentBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return read == 2 ? static_cast<std::size_t>(resident) * 4096 : 0;
}

CNeedlePointArray NumberedPoints(std::size_t count, int salt)
{
    const CNeedlePointArray mixed = MixedPoints();
    CNeedlePointArray points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        CNeedlePoint p = mixed[(i + static_cast<std::size_t>(salt)) % mixed.size()];
        p.x = static_cast<int>(i) * 3 + salt;
        p.y = salt - static_cast<int>(i);
        points.push_back(p);
    }
    return points;
}

} // namespace

// The records of a dropped snapshot are taken again by the next of about its size: what
// comes back is the new points, never a byte of the old, whole points included.
TEST(PackedNeedlePoints, RecordsTakenAgainHoldOnlyTheNewPoints)
{
    const CNeedlePointArray first = NumberedPoints(100001, 1);
    const CNeedlePointArray second = NumberedPoints(100000, 7);
    const CNeedlePointArray shorter = NumberedPoints(60000, 11);
    for (int round = 0; round < 3; ++round) {
        {
            const CPackedNeedlePoints dropped(first);
        }
        const CPackedNeedlePoints again(second);
        EXPECT_EQ(again.Unpack(), second);
        EXPECT_TRUE(again.Holds(second, false));
        EXPECT_FALSE(again.Holds(first, false));
        const CPackedNeedlePoints smaller(shorter, true);
        CNeedlePointArray unselected = shorter;
        for (CNeedlePoint& p : unselected)
            p.m_Selected = 0;
        EXPECT_EQ(smaller.Unpack(), unselected);
    }
}

// Only a few dropped records are kept: dropping many large snapshots of other sizes
// gives their memory back to the system, but for a bounded store.
TEST(PackedNeedlePoints, DroppedRecordsKeptAreBounded)
{
    // Plain points only: the records are all a snapshot holds, no whole points on the
    // heap (which the address sanitizer would keep a while after they are freed).
    CNeedlePointArray points;
    for (int i = 0; i < 200000; ++i) // records of 4 MB
        points.push_back(Pt(i, -i, kNeedleStitch, static_cast<WORD>(i % 16)));
    std::vector<CPackedNeedlePoints> held;
    const std::size_t before = ResidentBytes();
    ASSERT_GT(before, 0u);
    for (std::size_t n = 0; n < 40; ++n)
        held.emplace_back(points, 0, 200000 - n * 3000, false); // 40 sizes, 160 MB in all
    const std::size_t holding = ResidentBytes();
    EXPECT_GT(holding, before + (std::size_t{100} << 20));
    held.clear();
    const std::size_t after = ResidentBytes();
    EXPECT_LT(after, before + (std::size_t{48} << 20)) << "kept after dropping: " << (after - before);
}
