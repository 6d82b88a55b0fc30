/*
 * Edits an eyelet's sizes, stitch numbers, start feed and laps. SetParameters loads the pattern's
 * parameters into the members bound by the constructor, and GetParameters stores them. Both do
 * nothing for a pattern of another type.
 */
#include "patterns/dialogs/PageEyelet.h"

#include "patterns/PatternEyelet.h"
#include "patterns/PatternValueSteps.h"
#include "patterns/dialogs/PatternStrings.h"

#include <QRadioButton>

using namespace pattern_text;

CPPageEyelet::CPPageEyelet() : CPPatternPage(5003, PatternText(kTabEyelet))
{
    const QString stitches = PatternText(kTipStitchRange);
    AddEdit(201, kEyeOutside, 0, 1, &m_a);
    AddEdit(202, kEyeInside, 1, 1, &m_b);
    AddEdit(205, kEyeHole, 2, 1, &m_h);
    AddEdit(222, kStitchCount, 3, 0, &m_n, stitches);
    AddEdit(211, kStartSecuring, 4, 0, &m_s, stitches);
    AddEdit(207, kEndSecuring, 5, 0, &m_t, stitches);
    AddRadioGroup(kStartFeed, 7, &m_startFeed, {{215, kOn}, {216, kOff}});
    // The labels are plain numbers, so the entries carry text id 0 and the loop below writes them:
    // 218 becomes 1 and 220 becomes 3.
    AddRadioGroup(kLaps, 6, &m_laps, {{218, 0}, {219, 0}, {220, 0}});
    for (UINT id : {218u, 219u, 220u}) {
        Radio(id)->setText(QString::number(id - 217));
    }
    AddPicture();
    AddPreview(214);
}

void CPPageEyelet::SetParameters(CPPattern& pattern)
{
    auto* eyelet = dynamic_cast<CPPatternEYELET*>(&pattern);
    if (eyelet == nullptr) {
        return;
    }
    const EyeletParameters& p = eyelet->Parameters();
    m_a = p.a;
    m_b = p.b;
    m_h = p.h;
    for (double* v : {&m_a, &m_b, &m_h}) {
        RoundPatternValueToStep(*v, 1);
    }
    m_n = p.n;
    m_s = p.s;
    m_t = p.t;
    m_startFeed = p.startFeed;
    // Radio indexes start at 0 and laps at 1: 3 laps select index 2, and GetParameters adds the 1
    // again.
    m_laps = p.laps - 1;
}

void CPPageEyelet::GetParameters(CPPattern& pattern)
{
    auto* eyelet = dynamic_cast<CPPatternEYELET*>(&pattern);
    if (eyelet == nullptr) {
        return;
    }
    EyeletParameters& p = eyelet->Parameters();
    p.a = m_a;
    p.b = m_b;
    p.h = m_h;
    p.n = m_n;
    p.s = m_s;
    p.t = m_t;
    p.startFeed = static_cast<std::uint16_t>(m_startFeed);
    p.laps = static_cast<std::uint16_t>(m_laps + 1);
}

// Index 0 is On, the first entry of the group, so a stored 0 means that the feed is on.
void CPPageEyelet::ApplyPageStates()
{
    SetPicture(m_startFeed == 0 ? 234 : 235);
}
