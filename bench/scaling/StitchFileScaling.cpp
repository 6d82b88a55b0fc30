// Linear cost of the stitch-file and NC-program readers: a DST design of realistic size, an
// IF2 program of the usual lines, and an IF2 program of one long line of move and pitch
// words, each read at 1x and 10x.
#include "ScalingCheck.h"

#include "document/formats/Dst.h"
#include "document/formats/If2Reader.h"
#include "platform/FileAccess.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> g_input;

std::span<const std::uint8_t> Input()
{
    return g_input;
}

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// A DST design of 60,000 records (600,000 at 10x): rows of 1.2 mm stitches, each row
// ending in a run of three jumps to the next, and every 10,000th record a colour change.
void MakeDst(int scale)
{
    const std::size_t records = std::size_t{60000} * static_cast<std::size_t>(scale);
    g_input.assign(kDstHeaderBytes, 0x20);
    std::memcpy(g_input.data(), "LA:", 3);
    g_input.reserve(kDstHeaderBytes + 3 * records);
    auto put = [](std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
        g_input.push_back(b0);
        g_input.push_back(b1);
        g_input.push_back(b2);
    };
    bool right = true;
    for (std::size_t i = 0; i < records; ++i) {
        if (i % 10000 == 9999) {
            put(0x00, 0x00, 0xC3);
        } else if (i % 200 >= 197) {
            put(0x00, 0x80, 0x83); // a jump of 0.3 mm up
            if (i % 200 == 199)
                right = !right;
        } else if (right) {
            put(0x04, 0x01, 0x03); // x +9 +3
        } else {
            put(0x08, 0x02, 0x03); // x -9 -3
        }
    }
}

void ReadDst()
{
    CDst dst;
    if (dst.ReadData(Input(), EStitchFileKind::Dst, 3, 0.0125) != kDstReadOk || dst.GetNeedlePoints().empty())
        Fail("the DST design was not read");
}

// An IF2 program of 20,000 lines (200,000 at 10x): rapid moves, straight moves divided by
// the pitch, single stitches, pitch and code words, and a short curve now and then.
void MakeIf2(int scale)
{
    std::string text = "O1000 sample\n%\nG0 X0 Y0\nG91 G99 X25\n";
    const int blocks = 2000 * scale;
    for (int i = 0; i < blocks; ++i) {
        text += "G0 X120 Y-35\nM20\nG1 X400 Y0\nG48 X25 Y25\nG48 X-25 Y25\nL67\nG1 X-400 Y0\n";
        text += i % 10 == 0 ? "G7\nX40 Y40\nX40 Y-40\nG7\n" : "G99 X25 L71\n";
    }
    text += "M30\n";
    g_input.assign(text.begin(), text.end());
}

// One line of 100,000 move and pitch words without coordinates (a million at 10x).
void MakeIf2LongLine(int scale)
{
    std::string text = "%\nG0 X0 Y0\n";
    const int words = 25000 * scale;
    text.reserve(text.size() + 14 * static_cast<std::size_t>(words) + 16);
    for (int i = 0; i < words; ++i)
        text += "G0 G1 G48 G99 ";
    text += "\nG48 X10\n";
    g_input.assign(text.begin(), text.end());
}

void ReadIf2()
{
    CSatra reader;
    if (reader.ReadData(Input(), 0.0125) != kIf2ReadOk || reader.GetNeedlePoints().empty())
        Fail("the IF2 program was not read");
}

} // namespace

int main()
{
    platform::IgnoreFileSizeSignal();
    return RunScalingChecks({
        {"DST design, 60,000 records", MakeDst, ReadDst},
        {"IF2 program, 20,000 lines", MakeIf2, ReadIf2},
        {"IF2 one line of 100,000 G words", MakeIf2LongLine, ReadIf2},
    });
}
