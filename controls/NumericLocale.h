#pragma once

#include <QString>

// The two characters of the user's locale that numeric fields are written with, and
// the conversions between a field's text and its value that use them.

// The decimal point and minus sign the numeric controls compare against. Built once
// at start-up and never changed, so a change of the user's locale while the program
// runs has no effect on the fields.
struct NumericLocaleChars
{
    // Reads both characters from the user's locale (LC_ALL, LC_NUMERIC or LANG, through
    // QLocale::system()). A locale whose character is not one UTF-16 unit keeps the
    // default.
    NumericLocaleChars();
    constexpr NumericLocaleChars(char16_t decimalPoint, char16_t minusSign)
        : m_chDecimalPoint(decimalPoint), m_chMinusSign(minusSign)
    {}

    char16_t m_chDecimalPoint = u'.';
    char16_t m_chMinusSign = u'-';
};

// A field's text as the C runtime's _wtoi reads it: leading white space, an optional
// sign (the locale's minus or "+" / "-"), then digits up to the first other
// character; no digit gives 0. Unlike _wtoi's 32-bit result the value saturates at the
// int range instead of wrapping.
int NumericTextToInt(const QString& text, const NumericLocaleChars& chars);

// A field's text as _wtof reads it, with the locale's decimal point and minus sign:
// leading white space, an optional sign, digits with one decimal point (the locale's,
// or a period written by code), an optional exponent; text that is no number gives 0.
double NumericTextToDouble(const QString& text, const NumericLocaleChars& chars);

// The ASCII number text of printf ("-12.5") written with the locale's characters.
QString LocalizeNumberText(const QString& cText, const NumericLocaleChars& chars);
