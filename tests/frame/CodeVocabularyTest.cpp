/*
 * Pins down the code rules of the codes functions: which codes a selected machine offers, the
 * trigger value range, the names and images of codes, presser height conversion, and the listing
 * of a needle point's codes with its reverse. The availability tests run through the global
 * g_MachineTable: a machine is put into it, a selecter picks it by index, and the answers are
 * compared with a literal expectation. That table is shared state, so each test that replaces it
 * puts the former contents back. The remaining tests work on plain numbers or on a local
 * CNeedlePoint and need no machine.
 */
#include "frame/CodeVocabulary.h"
#include "model/MachineSelecter.h"
#include "model/MachineTable.h"
#include "model/NeedlePoint.h"

#include <gtest/gtest.h>

#include <set>

namespace code_vocabulary_test {

// A catalogue of one machine of the type and model given, selected; the catalogue is
// put back afterwards.
struct ScopedMachine
{
    // Members are initialised before the constructor body runs, so this copy is taken while the
    // table still has its former contents.
    CMachineArray saved = g_MachineTable;
    CMachineSelecter selecter;
    ScopedMachine(int typeCode, const char* model)
    {
        // A default entry fills index 0, so the machine pushed below lands at index 1, the index
        // SelectMachine is given.
        g_MachineTable.assign(1, CMachine());
        CMachine m;
        m.m_ModelName = QString::fromLatin1(model);
        m.m_Head.typeCode = typeCode;
        // Scale and sewing area are the same for each case, 1000 x 500 units of 0.1 mm or 100 x 50
        // mm, so differing answers come from type code and model name alone.
        m.m_Head.scaleX = m.m_Head.scaleY = 0.1f;
        m.m_Head.areaLeft = -500;
        m.m_Head.areaTop = -250;
        m.m_Head.areaRight = 500;
        m.m_Head.areaBottom = 250;
        g_MachineTable.push_back(m);
        selecter.SelectMachine(1, 0.025);
    }
    ~ScopedMachine() { g_MachineTable = saved; }
};

// Every code the window asks about: the group and single codes of its tree, and
// deceleration level 5 and the two Split members.
const int kAsked[] = {200,  100,  300,  400,  500,  600,  800,  1000, 1100, 1200, 1300, 1500, 1610,
                      1620, 1630, 1640, 1650, 2100, 1811, 1700, 1800, 1900, 305,  1101, 1102};

// Only codes in kAsked can appear in the result. An expected set naming another code would fail
// whatever the machine offers, so a new code has to be added to kAsked first.
std::set<int> Offered(const CMachineSelecter& machine)
{
    std::set<int> offered;
    for (const int code : kAsked) {
        if (codes::IsCodeAvailable(machine, code))
            offered.insert(code);
    }
    return offered;
}

TEST(CodeVocabulary, WithoutAMachineEverythingIsOffered)
{
    const CMachineArray saved = g_MachineTable;
    g_MachineTable.assign(1, CMachine());
    const CMachineSelecter none;
    EXPECT_EQ(Offered(none), std::set<int>(std::begin(kAsked), std::end(kAsked)));
    EXPECT_TRUE(codes::IsTensionNotChangeAvailable(none));
    // Both start at 0, outside the expected 1 to 24, so the checks pass only if the call really
    // writes them.
    WORD lo = 0;
    WORD hi = 0;
    codes::GetTriggerValueRange(none, true, &lo, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 24);
    g_MachineTable = saved;
}

// The availability tables by type code and model series.
TEST(CodeVocabulary, AvailabilityByTypeAndSeries)
{
    const std::set<int> base = {1700, 300, 305, 1102, 400, 500, 600};
    const std::set<int> triggers = {1610, 1620, 1630, 1640, 1650};
    // The first set is taken by value, so base and triggers stay unchanged and can be reused from
    // row to row.
    const auto join = [](std::set<int> a, const std::set<int>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    struct Case
    {
        int type;
        const char* model;
        std::set<int> offered;
    };
    // A row lists the complete answer, so an extra code fails as surely as a lacking one. Type 12,
    // for example, expects 300, 305, 400, 500, 600, 800, 1102 and 1700. Types 2 and 120 offer
    // nothing, while 77 and 131 offer all that is asked. OTHER41 belongs to none of the named
    // series and gets the base set, 305 included, plus 1101.
    const Case cases[] = {
        {130, "ZZ130", {100, 200, 1300}},
        {1, "ZZ1", {1700, 300, 305, 1102}},
        {12, "ZZ12", join(base, {800})},
        {13, "ZZ13", {1700, 300, 305, 1500, 1000}},
        {14, "ZZ14", {1700, 1200, 300, 305, 1500, 1000}},
        {32, "ZZ32", {1700, 1200, 300, 305, 400, 1500, 1000}},
        // The four presser-foot models of type 31 and the others.
        {31, "VRT811N", join(base, {800})},
        {31, "VRT820N", join(base, {800})},
        {31, "VRT866N", join(join(base, {1101}), triggers)},
        // Type 41 by series: no deceleration 5 to 7 on any of them.
        {41, "VRT866Q", join(join({1700, 300, 1101, 1102, 400, 500, 600, 1900, 2100, 1811}, {}), triggers)},
        {41, "VRT866W", join({1700, 300, 1101, 1102, 400, 500, 600, 1900, 1800}, triggers)},
        {41, "VRT877W", join({1700, 300, 1101, 1102, 400, 500, 600, 1900, 1800, 2100}, triggers)},
        {41, "VRT811W", join({1700, 300, 1101, 1102, 400, 500, 600, 1900, 2100, 1811}, triggers)},
        {41, "VRT855L", join({1700, 300, 1101, 1102, 400, 500, 600, 1900, 1800}, triggers)},
        {41, "MN985X", {1700, 300, 1101, 1102, 400, 500, 600, 1800}},
        {41, "MN985W", {1700, 300, 1101, 1102, 400, 500, 600, 1811}},
        {41, "OTHER41", join(base, {1101})},
        {2, "ZZ2", {}},
        {120, "ZZ120", {}},
        {77, "ZZ77", std::set<int>(std::begin(kAsked), std::end(kAsked))},
        {131, "ZZ131", std::set<int>(std::begin(kAsked), std::end(kAsked))},
    };
    for (const Case& c : cases) {
        // Built and destroyed in each pass, so the table is restored before the next case is
        // installed.
        ScopedMachine machine(c.type, c.model);
        EXPECT_EQ(Offered(machine.selecter), c.offered) << c.type << " " << c.model;
    }
}

TEST(CodeVocabulary, TensionNotChangeTriggerRangeAndLevels)
{
    {
        ScopedMachine mn(41, "MN985W");
        EXPECT_FALSE(codes::IsTensionNotChangeAvailable(mn.selecter));
    }
    {
        ScopedMachine mn(130, "MN985X");
        EXPECT_FALSE(codes::IsTensionNotChangeAvailable(mn.selecter)) << "whatever the type";
    }
    {
        ScopedMachine q(41, "VRT866Q");
        EXPECT_TRUE(codes::IsTensionNotChangeAvailable(q.selecter));
        EXPECT_TRUE(codes::IsDecelerationAvailable(q.selecter, 304));
        EXPECT_TRUE(codes::IsDecelerationAvailable(q.selecter, 308));
        for (const int level : {305, 306, 307})
            EXPECT_FALSE(codes::IsDecelerationAvailable(q.selecter, level)) << level;
        // 308, OFF, is the last deceleration code; 309 lies just past it.
        EXPECT_FALSE(codes::IsDecelerationAvailable(q.selecter, 309));
        WORD lo = 0;
        WORD hi = 0;
        codes::GetTriggerValueRange(q.selecter, true, &lo, &hi);
        EXPECT_EQ(hi, 24) << "only the L and W series stop at 20";
    }
    for (const char* model : {"VRT855L", "VRT866W"}) {
        ScopedMachine m(41, model);
        WORD lo = 0;
        WORD hi = 0;
        codes::GetTriggerValueRange(m.selecter, true, &lo, &hi);
        EXPECT_EQ(hi, 20) << model;
        // hi still holds 20 from the call before, so 24 shows that false as the second argument
        // lifts the series limit.
        codes::GetTriggerValueRange(m.selecter, false, &lo, &hi);
        EXPECT_EQ(hi, 24) << model << ": showing all codes";
    }
    {
        ScopedMachine other(31, "VRT855L");
        WORD lo = 0;
        WORD hi = 0;
        codes::GetTriggerValueRange(other.selecter, true, &lo, &hi);
        EXPECT_EQ(hi, 24) << "type 41 only";
    }
}

TEST(CodeVocabulary, NamesAndImages)
{
    EXPECT_EQ(codes::GetCodeName(1811), "Thread Tension (Absolute)");
    EXPECT_EQ(codes::GetCodeName(808), "Not change");
    EXPECT_EQ(codes::GetCodeName(1810), "Not change");
    EXPECT_EQ(codes::GetCodeName(0), "Code");
    // Speed codes count from 101, so 101 is Speed 0 and 108 is Speed 7; 100 is the group itself.
    EXPECT_EQ(codes::GetCodeName(101), "Speed 0");
    EXPECT_EQ(codes::GetCodeName(108), "Speed 7");
    EXPECT_EQ(codes::GetCodeName(308), "OFF");
    EXPECT_EQ(codes::GetCodeName(1302), "OFF");
    EXPECT_EQ(codes::GetCodeName(805), "Level 5");
    EXPECT_EQ(codes::GetCodeName(1809), "Level 9");
    // The tens digit picks the trigger and the last digit its state: 1630 is trigger 3 as a group,
    // 1631 its On, and 1652 is trigger 5 Off.
    EXPECT_EQ(codes::GetCodeName(1630), "Trigger3");
    EXPECT_EQ(codes::GetCodeName(1631), "Trigger3 On");
    EXPECT_EQ(codes::GetCodeName(1652), "Trigger5 Off");
    EXPECT_EQ(codes::GetCodeName(1102), "Stop Needle Upper Position");
    // Mostly the numbers just beyond a group's last code. Qt treats null and empty strings as
    // equal, so either passes.
    for (const int none : {99, 109, 309, 809, 1103, 1613, 1660, 1812, 2000, 2101, -1})
        EXPECT_EQ(codes::GetCodeName(none), QString()) << none;

    // Codes of a group generally share one image, but 1302 has 13 where 1300 and 1301 have 12, and
    // 2100 shares image 1 with the speeds. An unknown code gives 100, not 0, which belongs to code
    // 0.
    const std::pair<int, int> images[] = {
        {0, 0},     {100, 1},   {108, 1},   {2100, 1},  {200, 2},   {300, 3},    {308, 3},   {400, 4},
        {500, 5},   {600, 6},   {700, 7},   {800, 8},   {808, 8},   {1000, 9},   {1100, 10}, {1102, 10},
        {1200, 11}, {1300, 12}, {1301, 12}, {1302, 13}, {1500, 14}, {1610, 15},  {1652, 15}, {1700, 16},
        {1800, 17}, {1811, 17}, {1900, 18}, {99, 100},  {109, 100}, {1613, 100}, {1812, 100}};
    for (const auto& [code, image] : images)
        EXPECT_EQ(codes::GetCodeImage(code), image) << code;
}

TEST(CodeVocabulary, PresserHeightIsTruncatedTenths)
{
    // Truncation goes towards zero: -2.57 gives -25, where rounding down would give -26. The limit
    // of 100 tenths holds for the truncated value, so 10.09 passes as 100 and 10.1 gives no value.
    const std::pair<double, std::optional<short>> cases[] = {
        {10.05, short(100)},   {10.09, short(100)},  {10.0, short(100)}, {-10.0, short(-100)},
        {-10.1, std::nullopt}, {10.1, std::nullopt}, {0.0, short(0)},    {-0.05, short(0)},
        {2.57, short(25)},     {-2.57, short(-25)}};
    for (const auto& [mm, tenths] : cases)
        EXPECT_EQ(codes::PresserHeightTenths(mm), tenths) << mm;
}

// The list shows one code per group, the first of its test order; writing a list back
// changes the listed codes only.
TEST(CodeVocabulary, ListedCodesAndWritingThemBack)
{
    CNeedlePoint p;
    p.m_CodeFlags = kCodeBaste | kCodeStopUpper | kCodeStopLower | kCodeThreadReleaseOn;
    // Bit n stands for Speed n, code 101 + n. Bits 2 and 5 are set, and only the lower is listed,
    // as 103.
    p.m_Speed = (1 << 2) | (1 << 5);
    p.m_PresserFoot = 1;                    // "Not change": never listed
    p.m_Deceleration = (1 << 0) | (1 << 4); // OFF first
    p.m_Tension = (1 << 0) | (1 << 9);      // a level before "Not change"
    // Index 1 is the second trigger, hence 1621 in the list.
    p.m_Triggers[1] = {1, 0, 7};
    p.m_AbsTensionSet = 1;
    p.m_AbsTension = 160;
    EXPECT_EQ(codes::ListedCodes(p), (std::vector<int>{103, 308, 1101, 1301, 1621, 1811, 1809}));

    // Trim added, everything else listed stays: the hidden codes too.
    CNeedlePoint q = p;
    // The list passed in is the whole wanted state, not a change to it: 1700 is new and sets
    // kCodeTrim, and a listed code left out would be cleared.
    codes::ApplyListedCodes(q, {103, 308, 1101, 1301, 1621, 1811, 1809, 1700}, codes::PresentValues(q));
    CNeedlePoint expected = p;
    expected.m_CodeFlags |= kCodeTrim;
    EXPECT_EQ(q, expected);

    // Every listed code taken off: what the list never showed stays.
    codes::ApplyListedCodes(q, {}, codes::PresentValues(q));
    // Built from p, which never had the trim flag, so the comparison also proves that 1700 went
    // away again. The presser foot's hidden bit is carried over unchanged.
    CNeedlePoint bare = p;
    bare.m_CodeFlags = kCodeBaste | kCodeStopUpper;
    // Only the listed bit 2 is cleared; bit 5, hidden behind it, survives and would be the next
    // one listed.
    bare.m_Speed = 1 << 5;
    bare.m_Deceleration = 1 << 4;
    bare.m_Tension = 1 << 0;
    bare.m_Triggers[1] = {};
    bare.m_AbsTensionSet = 0; // its value stays
    EXPECT_EQ(q, bare);
}

} // namespace code_vocabulary_test
