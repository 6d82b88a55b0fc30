/*
 * Translates between code numbers and what belongs to them: names, images, list rows, machine
 * availability and the fields of a needle point. The number itself drives the work: TriggerOf, the
 * range checks and the per-group bit rules take a code apart by arithmetic, and switches handle
 * the codes that stand alone. ListedCodes reads a point into codes and ApplyListedCodes writes
 * codes back through SetCode, so both must agree on which bit belongs to which code. The
 * availability checks apply no machine limits while no machine is selected. Between calls only the
 * one-time registration of the English names persists, done by LoadCodeText before its first
 * lookup.
 */
#include "frame/CodeVocabulary.h"

#include "model/Machine.h"
#include "model/MachineSelecter.h"
#include "model/NeedlePoint.h"
#include "platform/Resources.h"

#include <cmath>
#include <mutex>

namespace codes {

namespace {

// The names' string ids with their English texts; a language library's table replaces
// them.
const StringResource kCodeNamesEnglish[] = {
    {41660, "Code"},
    {41632, "Change Speed"},
    {41486, "Speed 0"},
    {41511, "Speed 1"},
    {41512, "Speed 2"},
    {41513, "Speed 3"},
    {41514, "Speed 4"},
    {41515, "Speed 5"},
    {41516, "Speed 6"},
    {41517, "Speed 7"},
    {41487, "Cutter On"},
    {41503, "Deceleration"},
    {41518, "Level 1"},
    {41519, "Level 2"},
    {41520, "Level 3"},
    {41521, "Level 4"},
    {41522, "Level 5"},
    {41523, "Level 6"},
    {41524, "Level 7"},
    {41525, "OFF"},
    {41488, "Option 1"},
    {41489, "Option 2"},
    {41490, "Option 3"},
    {41491, "Baste"},
    {41504, "Presser Foot Height"},
    {41526, "Not change"},
    {41493, "Slide Pocket Clamp"},
    {41633, "Split"},
    {41634, "Stop Needle Lower Position"},
    {41635, "Stop Needle Upper Position"},
    {41496, "Tack"},
    {41639, "Thread Release"},
    {41640, "ON"},
    {41641, "OFF"},
    {41499, "Two Step Tension"},
    {41687, "Trigger1"},
    {41688, "Trigger2"},
    {41689, "Trigger3"},
    {41690, "Trigger4"},
    {41691, "Trigger5"},
    {41697, "Trigger1 On"},
    {41698, "Trigger2 On"},
    {41699, "Trigger3 On"},
    {41700, "Trigger4 On"},
    {41701, "Trigger5 On"},
    {41692, "Trigger1 Off"},
    {41693, "Trigger2 Off"},
    {41694, "Trigger3 Off"},
    {41695, "Trigger4 Off"},
    {41696, "Trigger5 Off"},
    {41502, "Trim"},
    {41664, "Thread Tension"},
    {41666, "Level 8"},
    {41667, "Level 9"},
    {130, "Thread Tension (Absolute)"},
    {41665, "Presser Foot Height(UTP)"},
    {41686, "Sewing Speed"},
    {41621, "Can not add cutter_on code."},
};

// The string id of a code's name, 0 for a number that is no code.
UINT NameId(int code)
{
    // Trigger names lie in three runs of five ids, chosen by the last digit: group, On, Off. For
    // 1632 k is 3 and the digit 2, giving 41694, "Trigger3 Off".
    if (const int k = TriggerOf(code); k != 0) {
        switch (code % 10) {
        case 0:
            return UINT(41686 + k);
        case 1:
            return UINT(41696 + k);
        default:
            return UINT(41691 + k);
        }
    }
    // Speed 0 has an id apart from the run of the others. The level in the name is one less than
    // the code's last digit: 108 gives 41517, "Speed 7".
    if (code >= 101 && code <= 108)
        return code == 101 ? 41486u : UINT(41511 + code - 102);
    // The levels 1 to 7 share their names between deceleration, presser foot and tension.
    for (const int group : {kDecelerationGroup, kPresserFootGroup, kTensionGroup}) {
        // The bound stops at member 7 because the eighth differs by group: 308 is "OFF", 808 "Not
        // change" and 1808 "Level 8", all left to the switch below. For 1803 the result is 41520,
        // "Level 3".
        if (code > group && code < group + 8)
            return UINT(41518 + code - group - 1);
    }
    switch (code) {
    case kRoot:
        return 41660;
    case kSpeedGroup:
        return 41632;
    case kCutterOn:
        return 41487;
    case kDecelerationGroup:
        return 41503;
    case 308:
        return 41525;
    case kOption1:
        return 41488;
    case kOption2:
        return 41489;
    case kOption3:
        return 41490;
    case kBaste:
        return 41491;
    case kPresserFootGroup:
        return 41504;
    case 808:
    case kTensionNotChange:
        return 41526;
    case kSlidePocketClamp:
        return 41493;
    case kSplitGroup:
        return 41633;
    case kStopNeedleLower:
        return 41634;
    case kStopNeedleUpper:
        return 41635;
    case kTack:
        return 41496;
    case kThreadReleaseGroup:
        return 41639;
    case 1301:
        return 41640;
    case 1302:
        return 41641;
    case kTwoStepTension:
        return 41499;
    case kTrim:
        return 41502;
    case kTensionGroup:
        return 41664;
    case 1808:
        return 41666;
    case 1809:
        return 41667;
    case kAbsoluteTension:
        return 130;
    case kPresserHeight:
        return 41665;
    case kSewingSpeed:
        return 41686;
    default:
        return 0;
    }
}

bool InRange(int code, int first, int last)
{
    return code >= first && code <= last;
}

bool IsTriggerGroup(int code)
{
    // True for 1630 but not for its members 1631 and 1632, so the machine rules built on it answer
    // for the group code alone.
    return TriggerOf(code) != 0 && code % 10 == 0;
}

// The four models of type 31 that have presser-foot levels but neither the triggers
// nor the lower stop position.
bool IsPresserFootType31Model(const QString& name)
{
    for (const char* model : {"VRT819N", "VRT811N", "VRT825N", "VRT820N"}) {
        // The whole name must match, case included; a name with a suffix counts as an ordinary
        // type 31 model.
        if (name == QLatin1String(model))
            return true;
    }
    return false;
}

bool IsType41SeriesCode(const CMachine& machine, int code)
{
    const bool triggersOrHeight = IsTriggerGroup(code) || code == kPresserHeight;
    // Covers 1800 to 1810 and leaves out the absolute tension, 1811. "Not change" (1810) passes
    // here even for the MN985X series; its refusal there comes from IsTensionNotChangeAvailable,
    // which has to be asked as well.
    const bool tensionLevels = InRange(code, kTensionGroup, kTensionNotChange);
    // The series are tested in this order; a model belongs to one at most.
    if (machine.IsVrt855LSeries())
        return triggersOrHeight || tensionLevels;
    if (machine.IsVrt855WSeries())
        return triggersOrHeight || tensionLevels || (code == kSewingSpeed && machine.IsLcdVrt855WSeries());
    if (machine.IsLargeVrt855WSeries() || machine.IsVrt855QSeries())
        return triggersOrHeight || code == kSewingSpeed || code == kAbsoluteTension;
    if (machine.IsMn985XSeries())
        return tensionLevels;
    if (machine.IsMn985WSeries())
        return code == kAbsoluteTension;
    return false;
}

// The bit of a level member in its word.
WORD LevelBit(int code, int group)
{
    // Speed members count from bit 0, so 101 gives 0x01 and 108 gives 0x80. The other groups keep
    // bit 0 for their special member and count from bit 1: 305 gives 0x20, 1809 gives 0x200.
    if (group == kSpeedGroup)
        return WORD(1u << (code - 101));
    if (code == 308 || code == 808 || code == kTensionNotChange)
        return 1;
    return WORD(1u << (code - group));
}

// Sets (on) or takes off (off) one listed code's field.
void SetCode(CNeedlePoint& point, int code, bool on, const SCodeValues& values)
{
    const auto flag = [&](DWORD bit) {
        point.m_CodeFlags = on ? (point.m_CodeFlags | bit) : (point.m_CodeFlags & ~bit);
    };
    // Turning a level on leaves the word's other bits set, so changing a level means taking the
    // old one off first, as ApplyListedCodes does.
    const auto level = [&](WORD& word, WORD bit) { word = WORD(on ? (word | bit) : (word & ~bit)); };
    if (const int k = TriggerOf(code); k != 0) {
        // Trigger k is stored at index k - 1. Only the digit 1 selects the on flag and anything
        // else the off flag, so callers must pass member codes, not 1610 to 1650.
        CTriggerGroup& trigger = point.m_Triggers[size_t(k - 1)];
        (code % 10 == 1 ? trigger.on : trigger.off) = on ? 1 : 0;
        // On and off share one value. Taking off one flag therefore keeps the value while the
        // other is still set, and the value is cleared with the last of them.
        if (on)
            trigger.value = values.triggers[size_t(k - 1)];
        else if (trigger.on == 0 && trigger.off == 0)
            trigger.value = 0;
        return;
    }
    // The ranges begin at the first member, so a group code such as 300 matches none of them,
    // falls to the default below and changes nothing.
    if (InRange(code, 101, 108))
        return level(point.m_Speed, LevelBit(code, kSpeedGroup));
    if (InRange(code, 301, 308))
        return level(point.m_Deceleration, LevelBit(code, kDecelerationGroup));
    if (InRange(code, 801, 808))
        return level(point.m_PresserFoot, LevelBit(code, kPresserFootGroup));
    if (InRange(code, 1801, kTensionNotChange))
        return level(point.m_Tension, LevelBit(code, kTensionGroup));
    switch (code) {
    case kCutterOn:
        return flag(kCodeCutterOn);
    case kOption1:
        return flag(kCodeOption1);
    case kOption2:
        return flag(kCodeOption2);
    case kOption3:
        return flag(kCodeOption3);
    case kBaste:
        return flag(kCodeBaste);
    case kSlidePocketClamp:
        return flag(kCodeSlidePocketClamp);
    case kStopNeedleLower:
        return flag(kCodeStopLower);
    case kStopNeedleUpper:
        return flag(kCodeStopUpper);
    case kTack:
        return flag(kCodeTack);
    case 1301:
        return flag(kCodeThreadReleaseOn);
    case 1302:
        return flag(kCodeThreadReleaseOff);
    case kTwoStepTension:
        return flag(kCodeTwoStepTension);
    case kTrim:
        return flag(kCodeTrim);
    case kAbsoluteTension:
        // Its value stays when the code is taken off, so setting it again brings it back.
        point.m_AbsTensionSet = on ? 1 : 0;
        if (on)
            point.m_AbsTension = values.absoluteTension;
        return;
    case kPresserHeight:
        // Height and sewing speed return to zero with their flag, so a value that should survive a
        // rewrite has to come in through values.
        point.m_PresserHeightSet = on ? 1 : 0;
        point.m_PresserHeight = on ? values.height : short(0);
        return;
    case kSewingSpeed:
        point.m_SewingSpeedSet = on ? 1 : 0;
        point.m_SewingSpeed = on ? values.sewingSpeed : WORD(0);
        return;
    default:
        return;
    }
}

} // namespace

QString LoadCodeText(UINT id)
{
    static std::once_flag once;
    // Simultaneous first callers wait here until the table is registered, so no lookup through
    // this function can run ahead of it.
    std::call_once(once, [] {
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kCodeNamesEnglish);
    });
    return LoadString(id);
}

QString GetCodeName(int code)
{
    const UINT id = NameId(code);
    return id == 0 ? QString() : LoadCodeText(id);
}

int RowOf(int code)
{
    // Triggers are ten apart instead of a hundred, so their row is computed: 1622 belongs to
    // trigger 2 and gives 1620.
    if (const int k = TriggerOf(code); k != 0)
        return 1600 + 10 * k;
    if (code == kAbsoluteTension)
        return code;
    for (const int group : {kSpeedGroup, kDecelerationGroup, kPresserFootGroup, kSplitGroup,
                            kThreadReleaseGroup, kTensionGroup}) {
        // The width of 11 comes from the tension group, whose last member is 1810. The number is
        // not checked to be a real code: 109 also gives 100.
        if (code > group && code < group + 11)
            return group;
    }
    return code;
}

int GetCodeImage(int code)
{
    if (TriggerOf(code) != 0)
        return 15;
    // Members share their group's image, and the sewing speed borrows that of the speed levels.
    // Thread release is the exception: 1302 has an image of its own.
    if (InRange(code, 100, 108) || code == kSewingSpeed)
        return 1;
    if (InRange(code, 300, 308))
        return 3;
    if (InRange(code, 800, 808))
        return 8;
    if (InRange(code, 1100, 1102))
        return 10;
    if (InRange(code, 1800, 1811))
        return 17;
    // The results are positions in kImageIcons, so reordering that array means renumbering here.
    switch (code) {
    case kRoot:
        return 0;
    case kCutterOn:
        return 2;
    case kOption1:
        return 4;
    case kOption2:
        return 5;
    case kOption3:
        return 6;
    case kBaste:
        return 7;
    case kSlidePocketClamp:
        return 9;
    case kTack:
        return 11;
    case kThreadReleaseGroup:
    case 1301:
        return 12;
    case 1302:
        return 13;
    case kTwoStepTension:
        return 14;
    case kTrim:
        return 16;
    case kPresserHeight:
        return 18;
    default:
        // This value lies beyond the 19 images, so it must be tested for before it is used as an
        // index.
        return kNoImage;
    }
}

int TriggerOf(int code)
{
    if (code < 1610 || code > 1652)
        return 0;
    // For 1632 this is 163 - 160 = 3. The last digit must be 0, 1 or 2, so 1615 yields 0 although
    // it lies within the range.
    const int k = code / 10 - 160;
    return k >= 1 && k <= 5 && code % 10 <= 2 ? k : 0;
}

bool IsTriggerMember(int code)
{
    return TriggerOf(code) != 0 && code % 10 != 0;
}

bool IsThreadTensionLevelCode(int code)
{
    return InRange(code, kTensionGroup, kTensionNotChange);
}

bool IsDecelerationAvailable(const CMachineSelecter& machine, int code)
{
    // Comes before the machine test so that a code of another kind is refused even when no machine
    // is selected.
    if (!InRange(code, 300, 308))
        return false;
    // Only levels 5 to 7 depend on the machine; the group, levels 1 to 4 and "OFF" pass for any.
    // This answer alone is not enough to offer a code: 301 passes here for a type 130 machine,
    // while IsCodeAvailable refuses it.
    if (!InRange(code, 305, 307) || !machine.IsMachineSelected())
        return true;
    const CMachine m = machine.GetMachine();
    if (m.GetTypeCode() != 41)
        return true;
    return !(m.IsVrt855LSeries() || m.IsVrt855WSeries() || m.IsLargeVrt855WSeries() || m.IsVrt855QSeries() ||
             m.IsMn985XSeries() || m.IsMn985WSeries());
}

bool IsCodeAvailable(const CMachineSelecter& machine, int code)
{
    if (!machine.IsMachineSelected())
        return true;
    const CMachine m = machine.GetMachine();
    // Already false for levels 5 to 7 on the restricted type 41 series, so the cases below need no
    // series test for them.
    const bool deceleration = IsDecelerationAvailable(machine, code);
    const auto oneOf = [code](std::initializer_list<int> list) {
        for (const int c : list) {
            if (c == code)
                return true;
        }
        return false;
    };
    const bool options = oneOf({kOption1, kOption2, kOption3});
    switch (m.GetTypeCode()) {
    case 1:
        // Of the two stop positions this type has just the upper. The group code 1100 is named in
        // no case, so whether to offer Split must be worked out from 1101 and 1102.
        return code == kTrim || deceleration || code == kStopNeedleUpper;
    case 11:
    case 21:
    case 101:
    case 102:
    case 105:
        return code == kTrim || deceleration || code == kStopNeedleUpper || options;
    case 12:
        return code == kTrim || deceleration || code == kStopNeedleUpper || options ||
               InRange(code, 800, 808);
    case 13:
        return code == kTrim || deceleration || oneOf({kTwoStepTension, kSlidePocketClamp});
    case 14:
        return code == kTrim || deceleration || oneOf({kTack, kTwoStepTension, kSlidePocketClamp});
    case 31: {
        if (code == kTrim || deceleration || code == kStopNeedleUpper || options)
            return true;
        // These models get the presser-foot levels in place of the lower stop position and the
        // triggers; the two sets exclude each other within type 31.
        if (IsPresserFootType31Model(m.m_ModelName))
            return InRange(code, 800, 808);
        return code == kStopNeedleLower || IsTriggerGroup(code);
    }
    case 32:
        return code == kTrim || deceleration || oneOf({kTack, kOption1, kTwoStepTension, kSlidePocketClamp});
    case 41:
        // These codes hold for type 41 whatever the series, apart from the deceleration levels
        // already filtered; the series test can only add to them.
        return code == kTrim || deceleration || code == kStopNeedleLower || code == kStopNeedleUpper ||
               options || IsType41SeriesCode(m, code);
    case 130:
        // Neither trim nor deceleration is allowed here. Thread release is matched by its group
        // code, so asking for 1301 or 1302 gives false.
        return InRange(code, 100, 109) || code == kCutterOn || code == kThreadReleaseGroup;
    case 2:
    case 33:
    case 34:
    case 42:
    case 103:
    case 110:
    case 120:
        // These types are known and get no codes, whereas a type without a case falls to the
        // default and gets them all. A new type therefore needs its own case to be restricted.
        return false;
    default:
        return true;
    }
}

bool IsTensionNotChangeAvailable(const CMachineSelecter& machine)
{
    if (!machine.IsMachineSelected())
        return true;
    const CMachine m = machine.GetMachine();
    return !(m.IsMn985XSeries() || m.IsMn985WSeries());
}

void GetTriggerValueRange(const CMachineSelecter& machine, bool showMachineCodes, WORD* minimum,
                          WORD* maximum)
{
    *minimum = kTriggerValueMin;
    *maximum = kTriggerValueMax;
    if (!machine.IsMachineSelected() || !showMachineCodes)
        return;
    const CMachine m = machine.GetMachine();
    // The large VRT855W and VRT855Q series also have triggers but keep the limit of 24.
    if (m.GetTypeCode() == 41 && (m.IsVrt855LSeries() || m.IsVrt855WSeries()))
        *maximum = kTriggerValueMaxVrt855;
}

std::optional<short> PresserHeightTenths(double millimetres)
{
    const double tenths = std::trunc(millimetres * 10.0);
    // Written as a negated test so that NaN, which fails both comparisons, is refused too.
    // Checking before the cast keeps the number within a short. Truncation comes first, so -10.05
    // becomes -100 and is accepted.
    if (!(tenths >= kHeightTenthsMin && tenths <= kHeightTenthsMax))
        return std::nullopt;
    return static_cast<short>(tenths);
}

std::vector<int> ListedCodes(const CNeedlePoint& point)
{
    std::vector<int> listed;
    const auto flag = [&](DWORD bit, int code) {
        if (point.m_CodeFlags & bit)
            listed.push_back(code);
    };
    // The first bit found of a level word, in the order of the codes given.
    const auto level = [&](WORD word, std::initializer_list<std::pair<int, int>> bitsAndCodes) {
        for (const auto& [bit, code] : bitsAndCodes) {
            // Further bits stay unreported until the first is gone: a deceleration word with bits
            // 1 and 3 lists 301, and once that is taken off it lists 303.
            if (word & (1u << bit)) {
                listed.push_back(code);
                return;
            }
        }
    };
    flag(kCodeCutterOn, kCutterOn);
    level(point.m_Speed, {{0, 101}, {1, 102}, {2, 103}, {3, 104}, {4, 105}, {5, 106}, {6, 107}, {7, 108}});
    // Bit 0 is tested first, so "OFF" wins over any level set beside it.
    level(point.m_Deceleration,
          {{0, 308}, {1, 301}, {2, 302}, {3, 303}, {4, 304}, {5, 305}, {6, 306}, {7, 307}});
    flag(kCodeOption1, kOption1);
    flag(kCodeOption2, kOption2);
    flag(kCodeOption3, kOption3);
    level(point.m_PresserFoot, {{1, 801}, {2, 802}, {3, 803}, {4, 804}, {5, 805}, {6, 806}, {7, 807}});
    flag(kCodeSlidePocketClamp, kSlidePocketClamp);
    // A point with both stop flags lists the lower position alone, keeping one row for Split.
    // Thread release does the same below, with off winning over on.
    if (point.m_CodeFlags & kCodeStopLower)
        listed.push_back(kStopNeedleLower);
    else
        flag(kCodeStopUpper, kStopNeedleUpper);
    flag(kCodeTack, kTack);
    if (point.m_CodeFlags & kCodeThreadReleaseOff)
        listed.push_back(1302);
    else
        flag(kCodeThreadReleaseOn, 1301);
    flag(kCodeTwoStepTension, kTwoStepTension);
    for (int k = 1; k <= kTriggerGroupCount; ++k) {
        const CTriggerGroup& trigger = point.m_Triggers[size_t(k - 1)];
        // Off wins over on when both are set. A flag counts only when it is exactly 1.
        if (trigger.off == 1)
            listed.push_back(1600 + 10 * k + 2);
        else if (trigger.on == 1)
            listed.push_back(1600 + 10 * k + 1);
    }
    if (point.m_SewingSpeedSet == 1)
        listed.push_back(kSewingSpeed);
    if (point.m_AbsTensionSet == 1)
        listed.push_back(kAbsoluteTension);
    flag(kCodeTrim, kTrim);
    // Here bit 0 comes last, the reverse of deceleration: "Not change" is listed only when none of
    // the levels 1 to 9 is set.
    level(point.m_Tension, {{1, 1801},
                            {2, 1802},
                            {3, 1803},
                            {4, 1804},
                            {5, 1805},
                            {6, 1806},
                            {7, 1807},
                            {8, 1808},
                            {9, 1809},
                            {0, kTensionNotChange}});
    // Any nonzero flag counts here, while sewing speed and absolute tension need exactly 1.
    if (point.m_PresserHeightSet != 0)
        listed.push_back(kPresserHeight);
    return listed;
}

SCodeValues PresentValues(const CNeedlePoint& point)
{
    // Values are copied whether or not their codes are set. ApplyListedCodes resets most of these
    // fields while taking codes off, so take this copy before calling it and overwrite in it just
    // what should change.
    SCodeValues values;
    values.height = point.m_PresserHeight;
    values.sewingSpeed = point.m_SewingSpeed;
    values.absoluteTension = point.m_AbsTension;
    for (size_t k = 0; k < values.triggers.size(); ++k)
        values.triggers[k] = point.m_Triggers[k].value;
    return values;
}

void ApplyListedCodes(CNeedlePoint& point, const std::vector<int>& codes, const SCodeValues& values)
{
    // The list is complete before the first change, so bits that surface during the loop are not
    // taken off. Without this pass, going from speed 102 to 104 would leave bits 1 and 3 both set,
    // and 102 would still be the one listed.
    for (const int code : ListedCodes(point))
        SetCode(point, code, false, values);
    // A code that was listed before and is given again gets its value back from values, since the
    // first pass may have zeroed it. A repeated code does no harm, and an empty list leaves just
    // the removal.
    for (const int code : codes)
        SetCode(point, code, true, values);
}

} // namespace codes
