// The least any reader of a DXF drawing does with it, as a whole process of the same kind
// as qv_dxf_read_to_shapes (the same libraries loaded, the file read the same way): every
// line walked as group-code and value pairs, each group code taken as a number and every
// coordinate value (group codes 10 to 59) converted to a double and kept. bench/dxf_vs_ezdxf.py
// holds our reader against it: what the reader does beyond it (entities stored, shapes made,
// fitted to the model range and centred) is held to a limit that a machine's speed, its memory
// and its load move on both sides alike.
//
//     qv_dxf_tokenize_plain drawing.dxf
//
// Prints the number of pairs and the sum of the values kept, so that nothing is left undone.
#include "platform/FileAccess.h"

#include <QString>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '+'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s drawing.dxf\n", argv[0]);
        return 2;
    }
    const std::optional<platform::FileBytes> bytes =
        platform::ReadRegularFileBytes(QString::fromLocal8Bit(argv[1]), qint64{1} << 30);
    if (!bytes) {
        std::fprintf(stderr, "the drawing cannot be read\n");
        return 1;
    }
    const std::string_view text = bytes->View();
    std::vector<double> values;
    std::size_t pairs = 0;
    std::size_t at = 0;
    auto nextLine = [&](std::string_view& line) {
        if (at >= text.size())
            return false;
        const void* found = std::memchr(text.data() + at, '\n', text.size() - at);
        const std::size_t end =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
        line = Trimmed(text.substr(at, end - at));
        at = end + 1;
        return true;
    };
    std::string_view codeLine;
    std::string_view valueLine;
    while (nextLine(codeLine) && nextLine(valueLine)) {
        int code = -1;
        std::from_chars(codeLine.data(), codeLine.data() + codeLine.size(), code);
        ++pairs;
        if (code >= 10 && code <= 59) {
            double value = 0;
            std::from_chars(valueLine.data(), valueLine.data() + valueLine.size(), value);
            values.push_back(value);
        }
    }
    double sum = 0;
    for (const double v : values)
        sum += v;
    std::printf("%zu pairs, %zu values, sum %.3f\n", pairs, values.size(), sum);
    return pairs > 0 ? 0 : 1;
}
