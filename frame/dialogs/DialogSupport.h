#pragma once

#include "platform/DialogUnits.h"
#include "platform/WinTypes.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <type_traits>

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

// Dialog units as pixels of the interface font (platform/DialogUnits.h).
using dialogunits::kButtonPadding;
using dialogunits::kCheckPadding;
using dialogunits::kComboPadding;
using dialogunits::TextUnits;
inline QSize DialogBaseUnits()
{
    return dialogunits::BaseUnits();
}
inline QRect DialogRect(int x, int y, int w, int h)
{
    return dialogunits::ToPixels(x, y, w, h);
}

inline QString ControlName(int id)
{
    return QString::number(id);
}

// Names a new control by its id and places it at a rectangle in dialog units. A combo
// box is one line high whatever height it is given (its list drops below it and
// covers nothing when closed).
template <class Widget> Widget* Place(Widget* widget, int id, int x, int y, int w, int h)
{
    if (id != 0)
        widget->setObjectName(ControlName(id));
    QRect rect = DialogRect(x, y, w, h);
    if constexpr (std::is_base_of_v<QComboBox, Widget>)
        rect.setHeight(std::min(rect.height(), widget->sizeHint().height()));
    // A label of one line keeps a pixel above and below its line for the accents of
    // capitals ("É", "Á"), centred where it was placed.
    if constexpr (std::is_base_of_v<QLabel, Widget>) {
        const int least = QFontMetrics(widget->font()).height() + 2;
        if (rect.height() < least)
            rect.adjust(0, -(least - rect.height()) / 2, 0,
                        least - rect.height() - (least - rect.height()) / 2);
    }
    widget->setGeometry(rect);
    return widget;
}

// The least width of a tool window whose title bar shows title whole
// (platform/DialogUnits.h).
using dialogunits::TitleBarWidth;
// Widens a tool window of fixed size to TitleBarWidth of its title when it is narrower,
// so no language's title is cut; its height stays.
void FitFixedWidthToTitle(QWidget& window);

// A label that names a field: its "&" letter focuses the field, as the label shows it
// underlined instead of as an "&".
QLabel* FieldLabel(const QString& text, QWidget* field, QWidget* parent);

// The whole text of a field selected and the field focused: how a dialog refuses a
// value.
void RefuseField(QLineEdit& edit);

// The number exchange of a double field: the whole text (the locale's decimal point
// and minus sign, spaces around) must be one number. Otherwise the prompt
// kIdsEnterNumber is shown, the field is refused and nothing is returned.
std::optional<double> ExchangeDouble(QLineEdit& edit);

} // namespace dialogs
