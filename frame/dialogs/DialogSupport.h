#pragma once

#include "platform/WinTypes.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;

// What the command dialogs share: their layout in dialog units, their controls named by
// id, their own messages and the number exchange of a text field.
namespace dialogs {

// Our own prompt for a field whose text is no number: its five languages' texts are
// registered with the editor's string table. The other texts are registered in English,
// which a language library's table replaces.
inline constexpr UINT kIdsEnterNumber = 41850;
// The scale dialog's question before every outline is resized, and its refusal.
inline constexpr UINT kIdsResizeAllQuestion = 41538;
inline constexpr UINT kIdsScaleRefused = 41539;

// A text of the dialogs' string ids, in the language in effect.
QString LoadDialogString(UINT id);

// Dialog units of the 8-point system font: four horizontal units are six pixels,
// eight vertical units thirteen.
inline QRect DialogRect(int x, int y, int w, int h)
{
    return {x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8};
}

inline QString ControlName(int id)
{
    return QString::number(id);
}

// Names a new control by its id and places it at a rectangle in dialog units.
template <class Widget> Widget* Place(Widget* widget, int id, int x, int y, int w, int h)
{
    if (id != 0)
        widget->setObjectName(ControlName(id));
    widget->setGeometry(DialogRect(x, y, w, h));
    return widget;
}

// The whole text of a field selected and the field focused: how a dialog refuses a
// value.
void RefuseField(QLineEdit& edit);

// The number exchange of a double field: the whole text (the locale's decimal point
// and minus sign, spaces around) must be one number. Otherwise the prompt
// kIdsEnterNumber is shown, the field is refused and nothing is returned.
std::optional<double> ExchangeDouble(QLineEdit& edit);

} // namespace dialogs
