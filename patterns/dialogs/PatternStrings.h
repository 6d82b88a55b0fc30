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

// The wizard's tab captions, one per page kind.
inline constexpr UINT kTabBartack = 5310;  // "BARTACK"
inline constexpr UINT kTabEyelet = 5311;   // "EYELET"
inline constexpr UINT kTabHalfMoon = 5312; // "HALFMOON"
inline constexpr UINT kTabZigzag = 5313;   // "ZIGZAG"
inline constexpr UINT kTabBacktack = 5314; // "BACKTACK"
inline constexpr UINT kTabUnderlay = 5315; // "UNDERLAY"
inline constexpr UINT kTabTension = 5316;  // "TENSION"
inline constexpr UINT kTabExtra = 5317;    // "EXTRA"

// The range tips' formats of whole-number fields that name their unit.
inline constexpr UINT kTipStitchRange = 5320; // "(%d - %d)stitch"
inline constexpr UINT kTipCountRange = 5321;  // "(%d - %d)count"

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

// Labels, choices and units of the buttonhole pages and the series bartack's pages.
inline constexpr UINT kBhCutterSize = 5200;           // "02: Cutter size"
inline constexpr UINT kBhZigzagPitch = 5201;          // "04: Zigzag pitch"
inline constexpr UINT kBhZigzagWidth = 5202;          // "05: Zigzag width"
inline constexpr UINT kBhKnifeXSpace = 5203;          // "06: Knife X space"
inline constexpr UINT kBhKnifeYSpace = 5204;          // "07: Knife Y space"
inline constexpr UINT kBhWidthRatio = 5205;           // "10: Zigzag width ratio (Left side)"
inline constexpr UINT kBhFrontLength = 5210;          // "21: Front tack length"
inline constexpr UINT kBhFrontPitch = 5211;           // "22: Front tack pitch"
inline constexpr UINT kBhFrontWidthCorrection = 5212; // "23: Front tack width correction"
inline constexpr UINT kBhFrontStitches = 5213;        // "24: No. of front tack stitch"
inline constexpr UINT kBhTaperLength = 5214;          // "25: Taper tack length"
inline constexpr UINT kBhFrontSideways = 5215;        // "26: Front tack sideways correction"
inline constexpr UINT kBhRearLength = 5216;           // "31: Rear tack length"
inline constexpr UINT kBhRearPitch = 5217;            // "32: Rear tack pitch"
inline constexpr UINT kBhRearWidthCorrection = 5218;  // "33: Rear tack width correction"
inline constexpr UINT kBhRearStitches = 5219;         // "34: No. of rear tack stitch"
inline constexpr UINT kBhEyeletRadius = 5220;         // "35: Eyelet buttonhole radius"
inline constexpr UINT kBhRearSideways = 5221;         // "36: Rear tack sideways correction"
inline constexpr UINT kBhRearShape = 5222;            // "37: Rear tack vector shape"
inline constexpr UINT kBhTriangle = 5223;             // "Triangle"
inline constexpr UINT kBhRectangle = 5224;            // "Rectangle"
inline constexpr UINT kBhSewShape = 5225;             // "Sew-shape"
inline constexpr UINT kBhRearXStitches = 5226;        // "38: Rear tack X direction stitch number"
inline constexpr UINT kBhRearYStitches = 5227;        // "39: Rear tack Y direction stitch number"
inline constexpr UINT kBhStartBacktack = 5230;        // "40: Start backtack"
inline constexpr UINT kBhStartBacktackWidth = 5231;   // "41: Start backtack width"
inline constexpr UINT kBhStartBacktackPitch = 5232;   // "42: Start backtack pitch"
inline constexpr UINT kBhEndBacktack = 5233;          // "43: End backtack"
inline constexpr UINT kBhRearTackWidth = 5234;        // "68: Rear tack width"
inline constexpr UINT kBhUlCloseShapes = 5240;        // "45: UL close shape no."
inline constexpr UINT kBhUlRectangleShapes = 5241;    // "47: UL rectangle shape no."
inline constexpr UINT kBhUlFeedPitch = 5242;          // "49: UL feed pitch"
inline constexpr UINT kBhUlOffset = 5243;             // "50: UL offset"
inline constexpr UINT kBhUlStartLength = 5244;        // "51: UL sewing start length"
inline constexpr UINT kBhUlStartPitch = 5245;         // "52: UL sewing start pitch"
inline constexpr UINT kBhUlXStitches = 5246;          // "53: UL bartack X stitch no."
inline constexpr UINT kBhUlYStitches = 5247;          // "54: UL bartack Y stitch no."
inline constexpr UINT kBhUlZigzagWidth = 5248;        // "58: UL Zigzag Stitch Width"
inline constexpr UINT kBhSawUnderlays = 5249;         // "46: Saw-shaped underlays"
inline constexpr UINT kBhSawNone = 5250;              // "0: No saw-shaped underlays"
inline constexpr UINT kBhSawFrontRear = 5251;         // "1: Front and rear tack"
inline constexpr UINT kBhSawRear = 5252;              // "2: Rear tack only"
inline constexpr UINT kBhSawFront = 5253;             // "3: Front tack only"
inline constexpr UINT kBhStitchType = 5260;           // "11: Stitch type"
inline constexpr UINT kBhWhip = 5261;                 // "Whip"
inline constexpr UINT kBhPurl = 5262;                 // "Purl"
inline constexpr UINT kBhRowFront = 5263;             // "Front tack:"
inline constexpr UINT kBhRowRear = 5264;              // "Rear tack:"
inline constexpr UINT kBhRowLeft = 5265;              // "Left zigzag stitch:"
inline constexpr UINT kBhRowRight = 5266;             // "Right zigzag stitch:"
inline constexpr UINT kBhTiming63 = 5267;             // "63: S-Str tension apply timing"
inline constexpr UINT kBhTiming64 = 5268;             // "64: R-BT tension release timing"
inline constexpr UINT kBhTiming65 = 5269;             // "65: R-BT tension apply timing"
inline constexpr UINT kBhTiming66 = 5270;             // "66: F-BT tension release timing"
inline constexpr UINT kBhTiming67 = 5271;             // "67: S-End tension apply timing"
inline constexpr UINT kBhCutterOperation = 5275;      // "44: Cutter operation"
inline constexpr UINT kBhCutCenter = 5276;            // "0: Center"
inline constexpr UINT kBhCutAfter = 5277;             // "1: After"
inline constexpr UINT kBhCutBefore = 5278;            // "2: Before"
inline constexpr UINT kBhCutBeforeCenter = 5279;      // "3: Before + Center"
inline constexpr UINT kBhTwoCycle = 5280;             // "55: 2cycle sewing"
inline constexpr UINT kBhNoDouble = 5281;             // "0: No double stitch"
inline constexpr UINT kBhDouble = 5282;               // "1: Double stitch"
inline constexpr UINT kBhCrossedDouble = 5283;        // "2: Crossed double stitch"
inline constexpr UINT kBhTwoCycleTacks = 5284;        // "56: No. of  bartacks sewn for 2cycle sewing"
inline constexpr UINT kBhTwoCycleOffset = 5285;       // "57: First offset 2cycle sewing"
inline constexpr UINT kBhSlowStart = 5286;            // "59: Slow start stitches"
inline constexpr UINT kUnitMm = 5290;                 // "mm"
inline constexpr UINT kUnitStitch = 5291;             // "Stitch"
inline constexpr UINT kUnitCount = 5292;              // "Count"
inline constexpr UINT kSbLength = 5300;               // "13: Straight bartack length"
inline constexpr UINT kSbPitch = 5301;                // "14: Straight bartack pitch"
inline constexpr UINT kSbWidth = 5302;                // "15: Straight bartack width"
inline constexpr UINT kSbRunningLength = 5303;        // "17: Running length"
inline constexpr UINT kSbRunningPitch = 5304;         // "18: Running pitch"
inline constexpr UINT kSbRunningWidth = 5305;         // "19: Running width"

} // namespace pattern_text

// Registers the English table (once) and the given language's table over it.
void RegisterPatternTexts(int language, std::span<const StringResource> texts);

// A text of the pattern library in the current resource module's language.
QString PatternText(UINT id);
