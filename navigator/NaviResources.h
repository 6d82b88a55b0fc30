#pragma once

#include "platform/WinTypes.h"

class QString;

// The navigator's resources: its string table (all three languages in one table,
// each text chosen by its id) and its pictures.

inline constexpr const char* kModuleNavigator = "QV518KNavi";

// Dialog template, icon and bitmap.
inline constexpr UINT IDD_QV518KNAVI_DIALOG = 102;
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDB_DISC_ARTWORK = 130;

// Japanese texts. The ..._CANNOT_START texts take the file's path as insert %1.
inline constexpr UINT IDS_JPN_INSTALL_PRODUCT = 131;
inline constexpr UINT IDS_JPN_INSTALL_WRITER = 132;
inline constexpr UINT IDS_JPN_CLOSE = 133;
inline constexpr UINT IDS_JPN_OLD_VERSION = 136;
inline constexpr UINT IDS_JPN_FORCE_OVERWRITE = 137;
inline constexpr UINT IDS_JPN_SHOW_MANUAL = 138;
inline constexpr UINT IDS_JPN_CANNOT_START = 139;
// English texts.
inline constexpr UINT IDS_ENU_INSTALL_PRODUCT = 231;
inline constexpr UINT IDS_ENU_INSTALL_WRITER = 232;
inline constexpr UINT IDS_ENU_CLOSE = 233;
inline constexpr UINT IDS_ENU_OLD_VERSION = 236;
inline constexpr UINT IDS_ENU_FORCE_OVERWRITE = 237;
inline constexpr UINT IDS_ENU_SHOW_MANUAL = 238;
inline constexpr UINT IDS_ENU_CANNOT_START = 239;
// Chinese texts.
inline constexpr UINT IDS_CHS_INSTALL_PRODUCT = 331;
inline constexpr UINT IDS_CHS_INSTALL_WRITER = 332;
inline constexpr UINT IDS_CHS_CLOSE = 333;
inline constexpr UINT IDS_CHS_OLD_VERSION = 336;
inline constexpr UINT IDS_CHS_FORCE_OVERWRITE = 337;
inline constexpr UINT IDS_CHS_SHOW_MANUAL = 338;
inline constexpr UINT IDS_CHS_CANNOT_START = 339;

// Registers the string table and the compiled pictures; safe to call more than once.
void InitNaviResources();

// A text of the navigator's string table; empty for an unknown id.
QString LoadNaviString(UINT id);
