#include "controls/NumericLocale.h"

#include <QLocale>

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace {
// A one-character locale string, or the default when the locale gives more or none,
// as a two-character buffer (character and terminator) would refuse it.
char16_t SingleCharOr(const QString& text, char16_t fallback)
{
    return text.size() == 1 ? text.at(0).unicode() : fallback;
}

// The text after its leading white space, with the locale's characters turned into
// the C runtime's; characters outside Latin-1 end the number.
std::string CNumberText(const QString& text, const NumericLocaleChars& chars)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size() - i));
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == chars.m_chDecimalPoint)
            out.push_back('.');
        else if (c == chars.m_chMinusSign)
            out.push_back('-');
        else if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else
            break;
    }
    return out;
}
} // namespace

NumericLocaleChars::NumericLocaleChars()
{
    const QLocale locale = QLocale::system();
    m_chDecimalPoint = SingleCharOr(locale.decimalPoint(), m_chDecimalPoint);
    m_chMinusSign = SingleCharOr(locale.negativeSign(), m_chMinusSign);
}

int NumericTextToInt(const QString& text, const NumericLocaleChars& chars)
{
    const std::string s = CNumberText(text, chars);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    // Accumulated as a negative number, whose range includes INT_MIN.
    long long value = 0;
    constexpr long long limit = -static_cast<long long>(std::numeric_limits<int>::min());
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > limit)
            value = limit + 1;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

double NumericTextToDouble(const QString& text, const NumericLocaleChars& chars)
{
    const std::string s = CNumberText(text, chars);
    const char* first = s.data();
    const char* last = s.data() + s.size();
    bool negative = false;
    if (first != last && (*first == '-' || *first == '+')) {
        negative = *first == '-';
        ++first;
        // from_chars takes a minus itself; a second sign is no number.
        if (first != last && (*first == '-' || *first == '+'))
            return 0.0;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (end == first)
        return 0.0;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: infinity, or 0 for a negative exponent.
        const std::string_view number(first, static_cast<std::size_t>(end - first));
        const std::size_t e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

QString LocalizeNumberText(const QString& cText, const NumericLocaleChars& chars)
{
    QString out = cText;
    for (QChar& c : out) {
        if (c == u'.')
            c = QChar(chars.m_chDecimalPoint);
        else if (c == u'-')
            c = QChar(chars.m_chMinusSign);
    }
    return out;
}
