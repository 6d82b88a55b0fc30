#pragma once

#include "platform/Resources.h"
#include "platform/WinTypes.h"

#include <span>

// String ids of the pattern library (module kModuleStitchPatterns). The English table is
// the library's own; each language variant registers its translations over it.
namespace pattern_text {

inline constexpr UINT kSelectCaption = 5190; // "Pattern Select"
inline constexpr UINT kWizardCaption = 5001; // "Pattern Parameters Setting"
inline constexpr UINT kOk = 5191;
// 5003 to 5026: the list texts, kind = id - 5003.
inline constexpr UINT kFirstPatternName = 5003;
inline constexpr UINT kCancel = 5192;
inline constexpr UINT kStep1 = 5035;    // "1 Step"
inline constexpr UINT kStep2 = 5036;    // "2 Step"
inline constexpr UINT kStep01 = 5037;   // "0.1 Step"
inline constexpr UINT kStep005 = 5038;  // "0.05 Step"
inline constexpr UINT kStep0025 = 5039; // "0.025 Step"
inline constexpr UINT kStep001 = 5040;  // "0.01 Step"

// Labels of the standard patterns' pages.
inline constexpr UINT kBarTackLength = 5101;
inline constexpr UINT kBarTackWidth = 5102;
inline constexpr UINT kBarRunningLength = 5103;
inline constexpr UINT kBarRunningPitch = 5104;
inline constexpr UINT kBarSpecMethod = 5105;
inline constexpr UINT kBarPitch = 5106;
inline constexpr UINT kBarStitches = 5107;
inline constexpr UINT kBarZigzagPitch = 5108;
inline constexpr UINT kStitchCount = 5109; // "No. of  stitches"
inline constexpr UINT kEndSecuringShape = 5110;
inline constexpr UINT kRotation = 5111;
inline constexpr UINT kDegree0 = 5112;
inline constexpr UINT kDegree90 = 5113;
inline constexpr UINT kDegree180 = 5114;
inline constexpr UINT kDegree270 = 5115;
inline constexpr UINT kEyeOutside = 5120;
inline constexpr UINT kEyeInside = 5121;
inline constexpr UINT kEyeHole = 5122;
inline constexpr UINT kStartSecuring = 5123;
inline constexpr UINT kEndSecuring = 5124; // "End securing stitches"
inline constexpr UINT kLaps = 5125;        // "#Rotation"
inline constexpr UINT kStartFeed = 5126;
inline constexpr UINT kOn = 5127;
inline constexpr UINT kOff = 5128;
inline constexpr UINT kMoonLength = 5130;
inline constexpr UINT kMoonWidth = 5131;
inline constexpr UINT kMoonRunningLength = 5132;
inline constexpr UINT kMoonRunningPitch = 5133;
inline constexpr UINT kMoonZigzagPitch = 5134;
inline constexpr UINT kMoonPitch = 5135;
inline constexpr UINT kMoonHeight = 5136;

} // namespace pattern_text

// Registers the English table (once) and the given language's table over it.
void RegisterPatternTexts(int language, std::span<const StringResource> texts);

// A text of the pattern library in the current resource module's language.
QString PatternText(UINT id);
