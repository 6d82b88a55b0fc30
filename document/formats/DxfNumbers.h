#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

// The values of a DXF drawing's lines as numbers, as the reader takes them: group codes
// and integers as the C runtime's integer conversion, coordinates as its decimal
// conversion in the "C" locale.
namespace dxfnumbers {

// Space, tab, line feed, vertical tab, form feed, carriage return: the C runtime's
// white space in the "C" locale.
inline bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The C runtime's integer conversion: an optional sign and the leading digits, 0
// when there are none, saturated on overflow.
inline int ToInt(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::int64_t value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > std::int64_t{std::numeric_limits<int>::max()} + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// A plain decimal, an optional minus and digits with at most one point and nothing
// else, whose digits make an integer m of at most 2^53 with f of them after the point,
// f <= 22: m and 10^f are exact doubles, so m / 10^f is the one correctly rounded
// result, which every exact conversion gives. Anything else is not taken.
inline std::optional<double> PlainDecimal(std::string_view s)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = s.data();
    const char* end = p + s.size();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t m = 0;
    int digits = 0;   // counted from the first that is not a leading zero
    int fraction = 0; // digits after the point
    bool any = false, point = false;
    for (; p != end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            any = true;
            if (m != 0 || c != '0')
                ++digits;
            if (digits > 19)
                return std::nullopt;
            m = m * 10 + static_cast<std::uint64_t>(c - '0');
            fraction += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!any || m > (std::uint64_t{1} << 53) || fraction > 22)
        return std::nullopt;
    const double value = static_cast<double>(m) / kPowers[fraction];
    return negative ? -value : value;
}

// The C runtime's decimal conversion in the "C" locale whatever the user's: the
// leading number, 0 when there is none. A value that is not finite reads as 0, so
// no infinity reaches the geometry. Most values are plain decimals of a few digits,
// taken directly.
inline double ToDouble(std::string_view s)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (const std::optional<double> plain = PlainDecimal(s))
        return *plain;
    double value = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    (void)end;
    if (error != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

} // namespace dxfnumbers
