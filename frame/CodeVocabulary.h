#pragma once

#include "platform/WinTypes.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class CMachineSelecter;
class CNeedlePoint;

// The function codes a needle point can carry, as the Code Setting window offers them:
// every code number with its name and image, its group, the CNeedlePoint field it sets,
// the codes that carry a value with their ranges, and which codes a machine may use by
// its type code and model series. No widgets: the window and its tests share it.
//
// Codes are plain ints. A group code (a multiple of 100, or 1610 to 1650 for the five
// triggers) stands for a kind of code and is never stored on a point; its members are.
namespace codes {

inline constexpr int kRoot = 0;
inline constexpr int kSpeedGroup = 100;        // members 101..108: speed level bits 0..7
inline constexpr int kCutterOn = 200;          // code flag 0x1000
inline constexpr int kDecelerationGroup = 300; // 301..307 bits 1..7, 308 bit 0 ("OFF")
inline constexpr int kOption1 = 400;
inline constexpr int kOption2 = 500;
inline constexpr int kOption3 = 600;
inline constexpr int kBaste = 700;            // never offered by the window
inline constexpr int kPresserFootGroup = 800; // 801..807 bits 1..7; 808 bit 0, never offered
inline constexpr int kSlidePocketClamp = 1000;
inline constexpr int kSplitGroup = 1100; // 1101 stop needle lower, 1102 upper
inline constexpr int kStopNeedleLower = 1101;
inline constexpr int kStopNeedleUpper = 1102;
inline constexpr int kTack = 1200;
inline constexpr int kThreadReleaseGroup = 1300; // 1301 ON, 1302 OFF
inline constexpr int kTwoStepTension = 1500;
inline constexpr int kTrigger1Group = 1610; // trigger k: group 16k0, On 16k1, Off 16k2
inline constexpr int kTrim = 1700;
inline constexpr int kTensionGroup = 1800; // 1801..1809 bits 1..9, 1810 bit 0
inline constexpr int kTensionNotChange = 1810;
inline constexpr int kAbsoluteTension = 1811;
inline constexpr int kPresserHeight = 1900; // UTP presser-foot height
inline constexpr int kSewingSpeed = 2100;

// The image of a code that has none.
inline constexpr int kNoImage = 100;

// The icon resources of the window's image list, in image order (16 x 16 images).
inline constexpr std::array<UINT, 19> kImageIcons = {8100, 20103, 20106, 8118,  8113, 8114,  8115,
                                                     327,  20107, 8117,  20108, 8119, 20110, 20111,
                                                     8120, 20109, 319,   201,   202};

// The ranges of the value fields.
inline constexpr int kHeightTenthsMin = -100; // presser-foot height, tenths of a millimetre
inline constexpr int kHeightTenthsMax = 100;
inline constexpr WORD kSewingSpeedMin = 2; // hundreds of stitches per minute
inline constexpr WORD kSewingSpeedMax = 28;
inline constexpr WORD kTriggerValueMin = 1;
inline constexpr WORD kTriggerValueMax = 24;
inline constexpr WORD kTriggerValueMaxVrt855 = 20; // VRT855L and VRT855W series

// The code's name from the string table (group codes have names too); empty for a
// number that is no code.
QString GetCodeName(int code);
// The image index of the code in kImageIcons; kNoImage for a number that is no code.
int GetCodeImage(int code);
// A text of the window's string ids (names, messages), in the language in effect.
QString LoadCodeText(UINT id);
// The list row (group or single code) a stored code belongs to: the group of a member,
// the code itself for a single code.
int RowOf(int code);
// The trigger (1 to 5) of a trigger group or member code, 0 for any other code.
int TriggerOf(int code);
// The On (16k1) or Off (16k2) member of a trigger.
bool IsTriggerMember(int code);
bool IsThreadTensionLevelCode(int code);

// Whether the document's machine may use the code: every code without a machine;
// otherwise by its type code and, for type 41, its model series. Works on code numbers:
// the window asks for group codes, single codes and 305, 1101 and 1102.
bool IsCodeAvailable(const CMachineSelecter& machine, int code);
// A deceleration code (300 to 308) the machine may use; levels 5 to 7 are refused by
// the type-41 VRT855L, VRT855W, large VRT855W, VRT855Q, MN985X and MN985W series.
bool IsDecelerationAvailable(const CMachineSelecter& machine, int code);
// Thread tension "Not change" (1810) is offered except on MN985X and MN985W machines.
bool IsTensionNotChangeAvailable(const CMachineSelecter& machine);
// The option number's (trigger value's) range: 1 to 24, or to 20 while the window
// shows the machine's codes of a type-41 VRT855L or VRT855W series machine.
void GetTriggerValueRange(const CMachineSelecter& machine, bool showMachineCodes, WORD* minimum,
                          WORD* maximum);

// A presser-foot height typed in millimetres as the stored tenths: the value times 10,
// truncated toward zero; nothing outside -100..100 (10.05 gives 100, -10.1 is refused).
std::optional<short> PresserHeightTenths(double millimetres);

// The codes the window lists for a point, one per group or single code in the list's
// fixed order: of each group the first member found in its test order. Baste and
// presser-foot "Not change" are never listed, nor a group's further members.
std::vector<int> ListedCodes(const CNeedlePoint& point);

// The values a code list writes into a point (ApplyListedCodes).
struct SCodeValues
{
    short height = 0; // tenths of a millimetre
    WORD sewingSpeed = 0;
    WORD absoluteTension = 0;
    std::array<WORD, 5> triggers{}; // the value of trigger 1 to 5
};
// The point's present values of the value-carrying codes.
SCodeValues PresentValues(const CNeedlePoint& point);
// Makes the listed codes of the point exactly the codes given, each written as its
// field says (a flag or a level bit ORed in, a trigger's on or off flag with its value,
// a value code's flag with its value). Every code the list never shows (Baste,
// presser-foot "Not change", a group's further member) stays as it was; a listed code
// that is taken off loses its value as the point's code clearing does (the absolute
// tension keeps its value).
void ApplyListedCodes(CNeedlePoint& point, const std::vector<int>& codes, const SCodeValues& values);

} // namespace codes
