#pragma once

#include "controls/NumericEdit.h"

#include <QLineEdit>
#include <QString>
#include <gtest/gtest.h>

#include <clocale>
#include <langinfo.h>
#include <locale.h>

// The program runs under the locale of its environment (ctest runs it once more under
// C.UTF-8 and once under fr_FR.UTF-8). Expected texts are written with "." and "-" and
// turned into the locale's characters; the locale's decimal point is taken from the C
// library's locale data, not from the code under test.
namespace controls_test {
// The decimal point of the environment's locale as the C library defines it, or 0
// when that locale is not installed.
inline char16_t EnvironmentDecimalPoint()
{
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!loc)
        return 0;
    const QString radix = QString::fromUtf8(nl_langinfo_l(RADIXCHAR, loc));
    freelocale(loc);
    return radix.size() == 1 ? radix.at(0).unicode() : 0;
}

inline char16_t Point()
{
    static const char16_t point = EnvironmentDecimalPoint();
    return point;
}

// A text written with "." as the decimal point, in the locale's characters.
inline QString L(const char* text)
{
    QString out = QString::fromUtf8(text);
    out.replace(QChar(u'.'), QChar(Point()));
    return out;
}

// Gives a line edit a text and a selection (start, end), end exclusive; the caret
// alone when they are equal.
inline void SetTextAndSel(QLineEdit& edit, const QString& text, int start, int end)
{
    edit.setText(text);
    if (start == end)
        edit.setCursorPosition(start);
    else
        edit.setSelection(start, end - start);
}
} // namespace controls_test
