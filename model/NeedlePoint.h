#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <array>
#include <type_traits>
#include <vector>

class CDC;

// Values of CNeedlePoint::m_StitchOrFeed: how the machine reaches the point from the
// one before it.
inline constexpr int kNeedleStitch = 0;
inline constexpr int kNeedleFeed = 1;

// On/off function codes in CNeedlePoint::m_CodeFlags (bits 0-12; the others carry no code).
inline constexpr DWORD kCodeTrim = 0x1;
inline constexpr DWORD kCodeBaste = 0x2;
inline constexpr DWORD kCodeOption1 = 0x4;
inline constexpr DWORD kCodeOption2 = 0x8;
inline constexpr DWORD kCodeOption3 = 0x10;
inline constexpr DWORD kCodeStopUpper = 0x20;
inline constexpr DWORD kCodeStopLower = 0x40;
inline constexpr DWORD kCodeThreadReleaseOn = 0x80;
inline constexpr DWORD kCodeThreadReleaseOff = 0x100;
inline constexpr DWORD kCodeTack = 0x200;
inline constexpr DWORD kCodeTwoStepTension = 0x400;
inline constexpr DWORD kCodeSlidePocketClamp = 0x800;
inline constexpr DWORD kCodeCutterOn = 0x1000;
inline constexpr DWORD kCodeFlagsMask = 0x1FFF;

// Level words: deceleration, speed and presser foot use bits 0-7, thread tension bits 0-9;
// each holds at most one level bit.
inline constexpr WORD kLevelMask = 0x00FF;
inline constexpr WORD kTensionLevelMask = 0x03FF;

inline constexpr int kTriggerGroupCount = 5;

// One trigger group: switch on or off (never both) with its value.
struct CTriggerGroup
{
    int on = 0;
    int off = 0;
    WORD value = 0;
    friend bool operator==(const CTriggerGroup&, const CTriggerGroup&) = default;
};

// One point of an outline's sewing data in model units (+x right, +y down): how the needle
// reaches it, its thread colour and the machine function codes that fire at it.
class CNeedlePoint : public CPoint
{
public:
    int m_StitchOrFeed = kNeedleStitch; // kind of the move into this point
    WORD m_Color = 0;                   // index into the document's 16-entry palette
    DWORD m_CodeFlags = 0;
    WORD m_Deceleration = 0;
    WORD m_Speed = 0;
    WORD m_PresserFoot = 0;
    WORD m_Tension = 0;
    int m_PresserHeightSet = 0;
    short m_PresserHeight = 0;
    std::array<CTriggerGroup, kTriggerGroupCount> m_Triggers{};
    int m_SewingSpeedSet = 0;
    WORD m_SewingSpeed = 0;
    int m_AbsTensionSet = 0;
    WORD m_AbsTension = 0; // kept by ClearCodes so re-setting the code brings it back
    int m_Selected = 0;
    // Set only on the feed a basting connection makes in the pattern's needle-point list;
    // the printout draws that feed like a stitch. No file stores it.
    int m_BasteConnection = 0;

    CNeedlePoint();

    // Removes every function code; position, kind, colour, selection and the absolute
    // tension value stay.
    void ClearCodes();

    // Draws the mark icon of every code present, centred on the point, in a fixed order
    // (later marks on top). dc maps view units.
    void DrawCodeMarks(CDC* dc) const;

    friend bool operator==(const CNeedlePoint&, const CNeedlePoint&) = default;
};

// Arrays of points are copied and moved as plain memory.
static_assert(std::is_trivially_copyable_v<CNeedlePoint>);

using CNeedlePointArray = std::vector<CNeedlePoint>;

// Adds the codes of source to *target, keeping the target's exclusive pairs and levels
// consistent (source wins). Sewing speed and absolute tension are not merged.
void MergeFunctionCodes(CNeedlePoint source, CNeedlePoint* target);
