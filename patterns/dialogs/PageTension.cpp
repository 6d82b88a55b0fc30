/*
 * Edits a buttonhole's stitch types and tension timings. The pattern keeps the whip or purl choice
 * of four rows as one code, which the page splits into four radio groups on loading and joins
 * again on storing, both through the same table. The timings are signed stitch numbers copied
 * directly.
 */
#include "patterns/dialogs/PageTension.h"

#include "patterns/dialogs/PatternStrings.h"

using namespace pattern_text;

namespace {

// Rows of each code: front, rear, left, right; 0 whip, 1 purl.
constexpr int kStitchTypes[16][4] = {
    {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 1, 0},
    {0, 0, 0, 1}, {1, 0, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 0}, {0, 1, 1, 0},
    {0, 1, 0, 1}, {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 0, 1},
};

} // namespace

CPPageTension::CPPageTension() : CPPatternPage(141, PatternText(kTabTension))
{
    const std::tuple<UINT, int*, UINT, UINT> rows[] = {{kBhRowFront, &m_front, 5025, 5026},
                                                       {kBhRowRear, &m_rear, 5027, 5028},
                                                       {kBhRowLeft, &m_left, 5029, 5030},
                                                       {kBhRowRight, &m_right, 5031, 5032}};
    AddHeading(kBhStitchType);
    // The four groups share index 110 because together they form the single parameter 11.
    for (const auto& [label, member, whip, purl] : rows) {
        AddRadioGroup(label, 110, member, {{whip, kBhWhip}, {purl, kBhPurl}});
    }
    const std::tuple<UINT, UINT, int, short*> timings[] = {{282, kBhTiming63, 630, &m_63},
                                                           {284, kBhTiming64, 640, &m_64},
                                                           {286, kBhTiming65, 650, &m_65},
                                                           {288, kBhTiming66, 660, &m_66},
                                                           {290, kBhTiming67, 670, &m_67}};
    for (const auto& [id, label, index, member] : timings) {
        AddEdit(id, label, index, 0, member, StitchRangeFormat());
        SetUnit(id, 0, PatternText(kUnitStitch));
        AllowMinus(id);
    }
    AddPicture();
    SetPicture(204);
    AddPreview(209);
}

// Code 8, for example, gives purl for front and left and whip for rear and right. A code outside 0
// to 15 leaves all four arguments as they were, so the caller must have set them before.
void CPPageTension::DecodeStitchType(int code, int& front, int& rear, int& left, int& right)
{
    if (code < 0 || code > 15) {
        return;
    }
    front = kStitchTypes[code][0];
    rear = kStitchTypes[code][1];
    left = kStitchTypes[code][2];
    right = kStitchTypes[code][3];
}

// The table holds each of the 16 combinations once, so a match is unique: 1, 0, 1, 0 gives 8. The
// result is -1 only when an argument is neither 0 nor 1, as with a group that has no choice.
int CPPageTension::EncodeStitchType(int front, int rear, int left, int right)
{
    for (int code = 0; code < 16; ++code) {
        const int* row = kStitchTypes[code];
        if (row[0] == front && row[1] == rear && row[2] == left && row[3] == right) {
            return code;
        }
    }
    return -1;
}

void CPPageTension::SetParameters(CPPattern& pattern)
{
    const stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    m_code = block->p11;
    DecodeStitchType(m_code, m_front, m_rear, m_left, m_right);
    m_63 = block->p63;
    m_64 = block->p64;
    m_65 = block->p65;
    m_66 = block->p66;
    m_67 = block->p67;
}

void CPPageTension::GetParameters(CPPattern& pattern)
{
    stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    m_code = EncodeStitchType(m_front, m_rear, m_left, m_right);
    // A code of -1 is stored as -1, which DecodeStitchType ignores on the next load.
    block->p11 = static_cast<std::int8_t>(m_code & 0xFF);
    // Timings keep their sign through mask and cast as long as they fit a signed byte, -128 to
    // 127: -5 becomes 251 and is stored as -5.
    block->p63 = static_cast<std::int8_t>(m_63 & 0xFF);
    block->p64 = static_cast<std::int8_t>(m_64 & 0xFF);
    block->p65 = static_cast<std::int8_t>(m_65 & 0xFF);
    block->p66 = static_cast<std::int8_t>(m_66 & 0xFF);
    block->p67 = static_cast<std::int8_t>(m_67 & 0xFF);
}
