/*
 * Edits the front and rear tack values of a buttonhole on two dialog pages, the second of which
 * serves kinds 7 and 18. Each constructor ties edit ids to members and hides the fields, and
 * ShowControlsForKind then reveals those the kind uses. SetParameters copies the pattern's block
 * into the members and GetParameters copies them back; both leave a pattern without such a block
 * alone. m_kind has to be set before fields or picture are chosen, because both are looked up by
 * it.
 */
#include "patterns/dialogs/PageBarTackButtonhole.h"

#include "controls/ToolTipEdit.h"
#include "patterns/PatternValueSteps.h"
#include "patterns/dialogs/PatternStrings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <initializer_list>

using namespace pattern_text;

namespace {

bool KindIn(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

CPPageBarTackRct::CPPageBarTackRct() : CPPatternPage(104, PatternText(kTabBartack))
{
    // The 1 or 2 in front of each length member matches the precision SetParameters rounds it to.
    // The pitches 22 and 32 need 2, or a value such as 0.35 on the 0.05 grid would lose its second
    // decimal.
    AddEdit(228, kBhFrontLength, 210, 1, &m_21);
    AddEdit(230, kBhFrontPitch, 220, 2, &m_22);
    AddEdit(232, kBhFrontWidthCorrection, 230, 1, &m_23);
    AddEdit(249, kBhFrontStitches, 240, 0, &m_24, StitchRangeFormat());
    AddEdit(238, kBhTaperLength, 250, 1, &m_25);
    AddEdit(233, kBhFrontSideways, 260, 1, &m_26);
    AddEdit(245, kBhRearLength, 310, 1, &m_31);
    AddEdit(247, kBhRearPitch, 320, 2, &m_32);
    AddEdit(248, kBhRearWidthCorrection, 330, 1, &m_33);
    AddEdit(244, kBhRearStitches, 340, 0, &m_34, StitchRangeFormat());
    AddEdit(246, kBhEyeletRadius, 350, 1, &m_35);
    AddEdit(234, kBhRearSideways, 360, 1, &m_36);
    m_shapeGroup = AddRadioGroup(kBhRearShape, 0, &m_37,
                                 {{5026, kBhTriangle}, {5027, kBhRectangle}, {5028, kBhSewShape}});
    // The box around the radios has no member of its own, so it is reached as the parent of the
    // first button, here and wherever it is hidden or shown.
    m_shapeGroup->buttons().front()->parentWidget()->setObjectName(QStringLiteral("5029"));
    AddEdit(236, kBhRearXStitches, 380, 0, &m_38, StitchRangeFormat());
    AddEdit(237, kBhRearYStitches, 390, 0, &m_39, StitchRangeFormat());
    const UINT mmUnits[][2] = {{228, 313},  {230, 315}, {232, 317}, {238, 323}, {233, 318},
                               {245, 5008}, {247, 332}, {248, 333}, {246, 331}, {234, 319}};
    for (const auto& [edit, unit] : mmUnits) {
        SetUnit(edit, unit, PatternText(kUnitMm));
    }
    const UINT stitchUnits[][2] = {{249, 5010}, {244, 5007}, {236, 321}, {237, 322}};
    for (const auto& [edit, unit] : stitchUnits) {
        SetUnit(edit, unit, PatternText(kUnitStitch));
    }
    // These three show a step of 2 because CheckStepRules tests their parity. The Y stitches in
    // 237 get no step text, as 39 has no parity rule.
    for (UINT id : {249u, 244u, 236u}) {
        SetStepText(id, kStep2);
    }
    for (UINT id : {232u, 233u, 248u, 234u}) {
        AllowMinus(id);
    }
    // Every field waits hidden for the kind.
    for (UINT id : {228u, 230u, 232u, 249u, 238u, 233u, 245u, 247u, 248u, 244u, 246u, 234u, 236u, 237u}) {
        SetFieldVisible(id, false);
    }
    m_shapeGroup->buttons().front()->parentWidget()->setVisible(false);
    AddPicture();
    AddPreview(209);
}

// The table is indexed by kind - 4, so kind 4 gives 224 and kind 23 the last entry, 218. The zeros
// stand at kinds 7 and 18, which CPPageBarTackRad handles, and the range test keeps other numbers
// from reading outside the table.
int CPPageBarTackRct::PictureOfKind(int kind)
{
    static constexpr int kPictures[] = {224, 229, 212, 0,   221, 226, 213, 216, 222, 227,
                                        208, 217, 220, 225, 0,   215, 223, 228, 214, 218};
    return kind >= 4 && kind <= 23 ? kPictures[kind - 4] : 0;
}

void CPPageBarTackRct::ShowControlsForKind()
{
    const int k = m_kind;
    // Several fields stand in for each other. Each kind from 4 to 23 except 7 and 18 gets either
    // the rear pitch 247 or the rear stitches 244, and either the rear length 245 or the eyelet
    // radius 246. Kinds 20 to 23 take the taper length 238 instead of the front length 228, and 16
    // and 17 the front stitches 249 instead of the front pitch 230. Kind 17 thus shows 228, 249,
    // 245, 247 and 248.
    const bool front22 = KindIn(k, {4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 19, 20, 21, 22, 23});
    const bool rear32 = KindIn(k, {4, 5, 8, 9, 12, 13, 16, 17, 20, 21});
    const bool sewShape = KindIn(k, {4, 8, 12, 16, 20});
    const std::pair<UINT, bool> shown[] = {
        {228, KindIn(k, {4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19})},
        {230, front22},
        {232, front22},
        {249, KindIn(k, {16, 17})},
        {238, KindIn(k, {20, 21, 22, 23})},
        {233, KindIn(k, {4, 6, 9, 19})},
        {245, KindIn(k, {4, 5, 8, 9, 11, 12, 13, 15, 16, 17, 19, 20, 21, 23})},
        {247, rear32},
        {248, rear32},
        {244, KindIn(k, {6, 10, 11, 14, 15, 19, 22, 23})},
        {246, KindIn(k, {6, 10, 14, 22})},
        {234, sewShape},
        {236, sewShape},
        {237, sewShape},
    };
    // A false entry does nothing here; the field is hidden only because the constructor hid it.
    for (const auto& [id, show] : shown) {
        if (show) {
            SetFieldVisible(id, true);
        }
    }
    if (sewShape) {
        m_shapeGroup->buttons().front()->parentWidget()->setVisible(true);
    }
}

void CPPageBarTackRct::SetParameters(CPPattern& pattern)
{
    const stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    // The tuples hold pointers to the members, so the loop can write through them although the
    // table is const. Each row carries its own precision.
    const std::tuple<double*, double, int> lengths[] = {
        {&m_21, block->p21, 1}, {&m_22, block->p22, 2}, {&m_23, block->p23, 1}, {&m_25, block->p25, 1},
        {&m_26, block->p26, 1}, {&m_31, block->p31, 1}, {&m_32, block->p32, 2}, {&m_33, block->p33, 1},
        {&m_35, block->p35, 1}, {&m_36, block->p36, 1}};
    for (const auto& [member, value, precision] : lengths) {
        *member = value;
        RoundPatternValueToStep(*member, precision);
    }
    // The cast to BYTE drops the sign of the stored byte: a count of 200 is kept as -56 and reads
    // back as 200.
    m_24 = static_cast<BYTE>(block->p24);
    m_34 = static_cast<BYTE>(block->p34);
    // A shape code other than 1 to 3 leaves the choice as the page held it.
    if (block->p37 >= 1 && block->p37 <= 3) {
        m_37 = block->p37 - 1;
    }
    m_38 = static_cast<BYTE>(block->p38);
    m_39 = static_cast<BYTE>(block->p39);
}

// Hidden fields are written too. They return the values SetParameters loaded, with the lengths
// rounded, so load the page before storing from it.
void CPPageBarTackRct::GetParameters(CPPattern& pattern)
{
    stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    block->p21 = m_21;
    block->p22 = m_22;
    block->p23 = m_23;
    block->p24 = static_cast<std::int8_t>(m_24);
    block->p25 = m_25;
    block->p26 = m_26;
    block->p31 = m_31;
    block->p32 = m_32;
    block->p33 = m_33;
    block->p34 = static_cast<std::int8_t>(m_34);
    block->p35 = m_35;
    block->p36 = m_36;
    // No button checked keeps the stored shape.
    if (m_37 >= 0 && m_37 <= 2) {
        block->p37 = static_cast<std::int8_t>(m_37 + 1);
    }
    // These members are WORD but the block takes one byte, so 0 to 255 survive the round trip: 180
    // is stored as -76 and loaded as 180 again.
    block->p38 = static_cast<std::int8_t>(m_38 & 0xFF);
    block->p39 = static_cast<std::int8_t>(m_39 & 0xFF);
}

// Zero counts as even, so it fails for 24 and 34 but passes for 38. For example 24 = 7, 34 = 5 and
// 38 = 4 pass if both pitches are on the grid.
bool CPPageBarTackRct::CheckStepRules()
{
    return PatternValueIsMultipleOf005(m_22) && PatternValueIsMultipleOf005(m_32) && m_24 % 2 == 1 &&
           m_34 % 2 == 1 && m_38 % 2 == 0;
}

void CPPageBarTackRct::ApplyPageStates()
{
    const bool sewShape = m_37 == 2;
    Edit(236)->setEnabled(sewShape);
    Edit(237)->setEnabled(sewShape);
    // The picture is replaced only when its id differs from the bitmapId property. A missing
    // property reads as 0, so the first real picture is still set, while a kind without a picture
    // leaves the current one.
    if (const int picture = PictureOfKind(m_kind);
        picture != 0 && Picture()->property("bitmapId").toInt() != picture) {
        SetPicture(picture);
    }
}

// Ids and indexes are the same as on CPPageBarTackRct for the shared parameters, for example 228
// with index 210 for parameter 21.
CPPageBarTackRad::CPPageBarTackRad() : CPPatternPage(5001, PatternText(kTabBartack))
{
    AddEdit(228, kBhFrontLength, 210, 1, &m_21);
    AddEdit(249, kBhFrontStitches, 240, 0, &m_24, StitchRangeFormat());
    AddEdit(245, kBhRearLength, 310, 1, &m_31);
    AddEdit(244, kBhRearStitches, 340, 0, &m_34, StitchRangeFormat());
    AddEdit(246, kBhEyeletRadius, 350, 1, &m_35);
    SetUnit(228, 313, PatternText(kUnitMm));
    SetUnit(249, 5010, PatternText(kUnitStitch));
    SetUnit(245, 5008, PatternText(kUnitMm));
    SetUnit(244, 5007, PatternText(kUnitStitch));
    SetUnit(246, 331, PatternText(kUnitMm));
    SetStepText(249, kStep2);
    SetStepText(244, kStep2);
    for (UINT id : {228u, 249u, 245u, 244u, 246u}) {
        SetFieldVisible(id, false);
    }
    AddPicture();
    AddPreview(209);
}

void CPPageBarTackRad::ShowControlsForKind()
{
    const bool radial = m_kind == 7;
    const bool eye = m_kind == 18;
    const std::pair<UINT, bool> shown[] = {
        {228, radial || eye}, {249, radial || eye}, {245, radial}, {244, radial || eye}, {246, eye}};
    for (const auto& [id, show] : shown) {
        if (show) {
            SetFieldVisible(id, true);
        }
    }
}

void CPPageBarTackRad::SetParameters(CPPattern& pattern)
{
    const stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    m_21 = block->p21;
    m_31 = block->p31;
    m_35 = block->p35;
    for (double* v : {&m_21, &m_31, &m_35}) {
        RoundPatternValueToStep(*v, 1);
    }
    m_24 = static_cast<BYTE>(block->p24);
    m_34 = static_cast<BYTE>(block->p34);
}

// Only these five parameters change; the others in the block, such as the pitches 22 and 32, keep
// their values.
void CPPageBarTackRad::GetParameters(CPPattern& pattern)
{
    stButtonholeParam* block = ButtonholeBlock(pattern);
    if (block == nullptr) {
        return;
    }
    block->p21 = m_21;
    block->p24 = static_cast<std::int8_t>(m_24);
    block->p31 = m_31;
    block->p34 = static_cast<std::int8_t>(m_34);
    block->p35 = m_35;
}

bool CPPageBarTackRad::CheckStepRules()
{
    return m_24 % 2 == 1 && m_34 % 2 == 1;
}

// Covers the two kinds for which PictureOfKind returns 0; any other kind keeps the present
// picture.
void CPPageBarTackRad::ApplyPageStates()
{
    const int picture = m_kind == 7 ? 219 : (m_kind == 18 ? 211 : 0);
    if (picture != 0 && Picture()->property("bitmapId").toInt() != picture) {
        SetPicture(picture);
    }
}
