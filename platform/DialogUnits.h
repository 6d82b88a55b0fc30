#pragma once

#include "platform/PlatformExport.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <initializer_list>

// Dialog units, as the dialogs' layouts are drawn in: four horizontal units are the
// average width of the interface font's letters, eight vertical units its line height.
// The 8-point system font the layouts were drawn for gives 6 and 13 pixels; a wider or
// taller face (another desktop's font, the Chinese and Japanese faces) gives more, and
// every dialog grows with it, so its texts keep their room.
namespace dialogunits {

// The base units of the application's font now: (average letter width, line height).
QV_PLATFORM_EXPORT QSize BaseUnits();

// A rectangle in dialog units as pixels; neighbouring rectangles share their edges.
QV_PLATFORM_EXPORT QRect ToPixels(int x, int y, int w, int h);

// The width in dialog units of the widest of texts in the application's font ("&"
// marks left out), plus padding, and never less than least: how a layout gives a column
// the room its language needs.
QV_PLATFORM_EXPORT int TextUnits(std::initializer_list<QString> texts, int least = 0, int padding = 0);

// The least width of a window whose title bar shows title whole: the title in the
// interface face made bold and at least 12 points (as window managers draw titles), room
// on its left for the window's icon and on its right for its close, minimise and
// maximise buttons, each a line high and square.
QV_PLATFORM_EXPORT int TitleBarWidth(const QString& title);

// Paddings of TextUnits: the room around a push button's text, beside a check box's or
// radio button's text for its box, and beside a combo box's text for its arrow.
inline constexpr int kButtonPadding = 10;
inline constexpr int kCheckPadding = 14;
inline constexpr int kComboPadding = 18;

} // namespace dialogunits
