#pragma once

#include "document/formats/DxfNumbers.h"
#include "platform/FileAccess.h"

#include <QString>

#include <cstring>
#include <string_view>
#include <vector>

// The yardstick of reading a DXF drawing: the least any reader does with it, done well.
// The file is read as the reader reads it (platform::ReadRegularFileBytes), every line
// is walked as group-code and value pairs (each line found with memchr and trimmed),
// each group code is taken as a number and every coordinate value (group codes 10 to 59)
// is converted to a double and kept, with the reader's own conversions (DxfNumbers.h),
// into room reserved once for as many values as the text could hold. Nothing else: no
// entity, layer or shape. What the reader does beyond it is what its check holds.
struct PlainPairs
{
    std::size_t pairs = 0;
    std::vector<double> values;
};

inline bool ReadPlainPairs(const QString& path, PlainPairs& out)
{
    const std::optional<platform::FileBytes> bytes = platform::ReadRegularFileBytes(path, qint64{1} << 30);
    if (!bytes)
        return false;
    const std::string_view text = bytes->View();
    // A pair takes four bytes at least ("1\n2\n"): room for every value there could be,
    // so the list never grows (pages never written are never given).
    out.values.clear();
    out.values.reserve(text.size() / 4 + 1);
    out.pairs = 0;
    std::size_t at = 0;
    auto nextLine = [&](std::string_view& line) {
        if (at >= text.size())
            return false;
        const void* found = std::memchr(text.data() + at, '\n', text.size() - at);
        const std::size_t end =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
        line = dxfnumbers::Trim(text.substr(at, end - at));
        at = end + 1;
        return true;
    };
    std::string_view codeLine;
    std::string_view valueLine;
    while (nextLine(codeLine) && nextLine(valueLine)) {
        const int code = dxfnumbers::ToInt(codeLine);
        ++out.pairs;
        if (code >= 10 && code <= 59)
            out.values.push_back(dxfnumbers::ToDouble(valueLine));
    }
    return out.pairs > 0;
}
