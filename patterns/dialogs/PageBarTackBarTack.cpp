/*
 * Copies the bartack's sizes, stitch count, method, shape and rotation between the page and the
 * pattern's parameters, and does nothing for a pattern of another class. The method decides which
 * of two edits is open, and the rotation selects the picture.
 */
#include "patterns/dialogs/PageBarTackBarTack.h"

#include "controls/ToolTipEdit.h"
#include "patterns/PatternBartack.h"
#include "patterns/PatternValueSteps.h"
#include "patterns/dialogs/PatternStrings.h"

#include <QRadioButton>

#include <cmath>

using namespace pattern_text;

CPPageBarTackBarTack::CPPageBarTackBarTack() : CPPatternPage(202, PatternText(kTabBartack))
{
    AddEdit(201, kBarTackLength, 0, 1, &m_a);
    AddEdit(202, kBarTackWidth, 1, 1, &m_b);
    AddEdit(205, kBarRunningLength, 2, 1, &m_c);
    AddEdit(207, kBarRunningPitch, 3, 1, &m_d);
    AddEdit(209, kBarZigzagPitch, 5, 1, &m_e);
    AddEdit(222, kStitchCount, 6, 0, &m_n, PatternText(kTipStitchRange));
    AddRadioGroup(kBarSpecMethod, 4, &m_method, {{213, kBarPitch}, {214, kBarStitches}});
    AddRadioGroup(kEndSecuringShape, 7, &m_shape, {{215, 0}, {216, 0}, {217, 0}});
    AddRadioGroup(kRotation, 8, &m_rotation,
                  {{218, kDegree0}, {219, kDegree90}, {220, kDegree180}, {221, kDegree270}});
    // The shapes are named by their numbers.
    for (UINT id : {215u, 216u, 217u}) {
        // Subtracting 214 labels the buttons 1 to 3: id 216 shows 2.
        Radio(id)->setText(QString::number(id - 214));
    }
    AddPicture();
    AddPreview(5020);
}

void CPPageBarTackBarTack::SetParameters(CPPattern& pattern)
{
    auto* bartack = dynamic_cast<CPPatternBARTACK*>(&pattern);
    if (bartack == nullptr) {
        return;
    }
    const BartackParameters& p = bartack->Parameters();
    m_a = p.a;
    m_b = p.b;
    m_c = p.c;
    m_d = p.d;
    m_e = p.e;
    // The sizes are brought to the 0.1 step of their edits, so 12.34 is held as 12.3.
    for (double* v : {&m_a, &m_b, &m_c, &m_d, &m_e}) {
        RoundPatternValueToStep(*v, 1);
    }
    // The stored method is a floating-point number. Converting a non-finite one to int is
    // undefined, so it becomes 1, which opens the stitch count; a fraction is cut, 0.9 to 0.
    m_method = static_cast<int>(std::isfinite(p.method) ? std::trunc(p.method) : 1.0);
    m_n = p.n;
    m_shape = p.shape;
    m_rotation = p.rotation;
}

void CPPageBarTackBarTack::GetParameters(CPPattern& pattern)
{
    auto* bartack = dynamic_cast<CPPatternBARTACK*>(&pattern);
    if (bartack == nullptr) {
        return;
    }
    // The parameters are taken by reference, so the assignments below change the pattern itself.
    BartackParameters& p = bartack->Parameters();
    p.a = m_a;
    p.b = m_b;
    p.c = m_c;
    p.d = m_d;
    p.e = m_e;
    p.method = m_method;
    p.n = m_n;
    p.shape = static_cast<std::uint16_t>(m_shape);
    p.rotation = static_cast<std::uint16_t>(m_rotation);
}

void CPPageBarTackBarTack::ApplyPageStates()
{
    // Exactly one of the two edits is enabled: method 0 opens the pitch, any other value the
    // stitch count.
    Edit(209)->setEnabled(m_method == 0);
    Edit(222)->setEnabled(m_method != 0);
    // The table is indexed by rotation and is not in numeric order: rotation 1 shows 233. A value
    // outside 0 to 3 falls back to the first entry and cannot read past the array.
    static constexpr int kPictures[] = {230, 233, 231, 232};
    SetPicture(kPictures[m_rotation >= 0 && m_rotation <= 3 ? m_rotation : 0]);
}
