#pragma once

#include "document/EditorStringIds.h"
#include "model/NeedlePoint.h"
#include "platform/WinTypes.h"

#include <QString>

#include <array>
#include <utility>

// The editor view's own messages, by string id. The English texts are registered once
// with the editor's string table; a language library's table takes their place.
inline constexpr UINT kIdsRegenerateEdited = 41446;
inline constexpr UINT kIdsGenerateFailed = 41619;
inline constexpr UINT kIdsAngleLabel = 41597;
inline constexpr UINT kIdsConcatenateMixed = 41704;
// The machine commands' refusals: no machine to write for, and the thread tension
// check's two.
inline constexpr UINT kIdsSelectOutputMachine = 47400;
inline constexpr UINT kIdsTooManyTensionCodes = 47401;
inline constexpr UINT kIdsTensionAtHead = 47402;
// A command ended by an internal error (view/CommandGuard.h); %1 names the error.
inline constexpr UINT kIdsCommandFailed = 47403;
// A command ended by an internal error after it had made a step of its own (a drawn
// shape, an Apply): that step is kept, the rest put back; %1 names the error.
inline constexpr UINT kIdsCommandFailedStepKept = 47407;
// A drawing stopped by an internal error (platform/DrawingGuard.h); %1 names the error.
inline constexpr UINT kIdsDrawingFailed = 47405;
// Search's count of the needle points found (%1).
inline constexpr UINT kIdsSearchResult = 47404;
// A resize part of the selection could not take: it would leave the coordinates a
// design has, or keep less than it needs to be seen.
inline constexpr UINT kIdsResizeRefused = 47406;
// The measure popup's two items.
inline constexpr UINT kIdsMeasureResize = 41536;
inline constexpr UINT kIdsMeasureCancel = 41537;

QString LoadViewString(UINT id);
// The face of the tool-bar stitch controls' font by the interface language: the free
// stand-ins of the Chinese (0) and Japanese (2) faces, a sans serif otherwise; the
// start-up gives Chinese and Japanese texts the same face.
QString ControlFontFace(int language);

// The English tables of the picking loops' and the hover list's texts.
void RegisterPickingTexts();
void RegisterHoverTexts();
// The English table of the view's context menu (module kModuleEditorPopup).
void RegisterContextMenuTexts();

// The single-flag function codes of a needle point in the order the code lists show
// them, each with the string id of its name.
inline constexpr std::array<std::pair<DWORD, UINT>, 11> kCodeFlagNameIds = {{
    {kCodeCutterOn, 41487},
    {kCodeOption1, 41488},
    {kCodeOption2, 41489},
    {kCodeOption3, 41490},
    {kCodeSlidePocketClamp, 41493},
    {kCodeStopLower, 41494},
    {kCodeStopUpper, 41495},
    {kCodeTack, 41496},
    {kCodeThreadReleaseOff, 41497},
    {kCodeThreadReleaseOn, 41498},
    {kCodeTwoStepTension, 41499},
}};
