#pragma once

#include "platform/PlatformExport.h"

// The one entry of the probe library, a thin hidden-visibility shared library made the
// way the language variants of the libraries are made. Within the machine import/export
// module in the language the program set, it shows the message box of string
// kProbeStringId and returns that language index.
extern "C" QV_LIBRARY_ENTRY int QvPlatformProbeEntry();

inline constexpr unsigned kProbeStringId = 61001;
