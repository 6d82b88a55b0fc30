#pragma once

#include "platform/WinTypes.h"

#include <QString>

// The texts of the File and Tools dialogs (Design Information, Print Setup, Slow Draw,
// Option Setting, Machine Model Setting) under their string ids, registered in English
// with the editor's string table the first time one is asked for.
namespace dialogs {

// The Design Information dialog's time format (strftime's fields).
inline constexpr UINT kIdsLastVersionFormat = 41658;
// The Slow Draw step's range tip.
inline constexpr UINT kIdsStepRange = 41659;

QString LoadFileDialogString(UINT id);

} // namespace dialogs
