/*
 * Edits a half-moon's lengths, pitches, securing stitches and rotation. The constructor binds the
 * controls to members, which SetParameters loads from the pattern and GetParameters stores back.
 * Both skip a pattern of another type, and the picture follows the chosen rotation.
 */
#include "patterns/dialogs/PageHalfMoon.h"

#include "patterns/PatternHalfMoon.h"
#include "patterns/PatternValueSteps.h"
#include "patterns/dialogs/PatternStrings.h"

using namespace pattern_text;

CPPageHalfMoon::CPPageHalfMoon() : CPPatternPage(5004, PatternText(kTabHalfMoon))
{
    AddEdit(201, kMoonLength, 0, 1, &m_a);
    AddEdit(202, kMoonWidth, 1, 1, &m_b);
    AddEdit(205, kMoonRunningLength, 2, 1, &m_c);
    AddEdit(207, kMoonRunningPitch, 3, 1, &m_d);
    AddEdit(209, kMoonZigzagPitch, 4, 1, &m_g);
    AddEdit(213, kMoonPitch, 5, 1, &m_e);
    AddEdit(215, kMoonHeight, 6, 1, &m_f);
    AddEdit(211, kEndSecuring, 8, 0, &m_endStitch, PatternText(kTipStitchRange));
    // This edit only displays a value, hence the index -1 and the read-only flag at the end, while
    // the other fields have indexes from 0 to 8.
    AddEdit(222, kStitchCount, -1, 0, &m_n, QString(), true);
    AddRadioGroup(kRotation, 7, &m_rotation,
                  {{218, kDegree0}, {219, kDegree90}, {220, kDegree180}, {221, kDegree270}});
    AddPicture();
    AddPreview(223);
}

void CPPageHalfMoon::SetParameters(CPPattern& pattern)
{
    auto* moon = dynamic_cast<CPPatternHALFMOON*>(&pattern);
    if (moon == nullptr) {
        return;
    }
    const HalfMoonParameters& p = moon->Parameters();
    m_a = p.a;
    m_b = p.b;
    m_c = p.c;
    m_d = p.d;
    m_g = p.g;
    m_e = p.e;
    m_f = p.f;
    for (double* v : {&m_a, &m_b, &m_c, &m_d, &m_g, &m_e, &m_f}) {
        RoundPatternValueToStep(*v, 1);
    }
    m_endStitch = p.endStitch;
    m_n = p.n;
    m_rotation = p.rotation;
}

void CPPageHalfMoon::GetParameters(CPPattern& pattern)
{
    auto* moon = dynamic_cast<CPPatternHALFMOON*>(&pattern);
    if (moon == nullptr) {
        return;
    }
    HalfMoonParameters& p = moon->Parameters();
    p.a = m_a;
    p.b = m_b;
    p.c = m_c;
    p.d = m_d;
    p.g = m_g;
    p.e = m_e;
    p.f = m_f;
    p.endStitch = m_endStitch;
    p.n = m_n;
    p.rotation = static_cast<std::uint16_t>(m_rotation);
}

// The four pictures have consecutive ids in the order of the radios, so index 3 (270 degrees)
// gives 239. An index outside 0 to 3, such as -1, falls back to 236.
void CPPageHalfMoon::ApplyPageStates()
{
    SetPicture(236 + (m_rotation >= 0 && m_rotation <= 3 ? m_rotation : 0));
}
