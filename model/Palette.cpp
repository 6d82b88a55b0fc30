/*
 * Finds the palette entry closest to a colour in two independent linear scans, one summing
 * absolute channel differences over a capped count, the other squared differences over the whole
 * span. They can disagree: for entries off by (10, 0, 0) and (4, 4, 4) the first takes the former,
 * 10 against 12, the second the latter, 48 against 100.
 */
#include "model/Palette.h"

#include <algorithm>
#include <cstdlib>

short ClosestPaletteIndex(std::span<const DWORD> palette, COLORREF colour)
{
    const int r = static_cast<int>(colour & 0xFF);
    const int g = static_cast<int>((colour >> 8) & 0xFF);
    const int b = static_cast<int>((colour >> 16) & 0xFF);
    // Above the largest possible sum, 3 * 255 = 765, so the first entry is taken whatever the
    // colour.
    int best = 1000;
    short index = 0;
    const std::size_t count = std::min(palette.size(), kDesignPaletteSize);
    for (std::size_t i = 0; i < count; ++i) {
        const DWORD entry = palette[i];
        const int d = std::abs(r - static_cast<int>(entry & 0xFF)) +
                      std::abs(g - static_cast<int>((entry >> 8) & 0xFF)) +
                      std::abs(b - static_cast<int>((entry >> 16) & 0xFF));
        if (d < best) {
            best = d;
            index = static_cast<short>(i);
        }
    }
    return index;
}

int NearestPaletteIndex(std::span<const DWORD> palette, COLORREF colour)
{
    const int r = static_cast<int>(colour & 0xFF);
    const int g = static_cast<int>((colour >> 8) & 0xFF);
    const int b = static_cast<int>((colour >> 16) & 0xFF);
    int best = 2147483647;
    int index = 0;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const DWORD entry = palette[i];
        const int dr = r - static_cast<int>(entry & 0xFF);
        const int dg = g - static_cast<int>((entry >> 8) & 0xFF);
        const int db = b - static_cast<int>((entry >> 16) & 0xFF);
        const int d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            index = static_cast<int>(i);
        }
    }
    return index;
}
