#pragma once

#include "platform/WinTypes.h"

#include <array>
#include <cstddef>
#include <span>

// A design's palette: the colours its outlines' colour indices name, and how a colour
// from elsewhere (a drawing's, another design's) is given an index of it.

// The palette of a new design.
inline constexpr std::size_t kDesignPaletteSize = 16;
inline constexpr std::array<DWORD, kDesignPaletteSize> kDefaultDesignPalette = {
    0x646464, 0xFF0000, 0x0000FF, 0xFF00FF, 0x00FF00, 0xC8C800, 0x00C8C8, 0xC8C8C8,
    0x000000, 0xAA0000, 0x0000AA, 0xAA00AA, 0x00AA00, 0xAAAA00, 0x00AAAA, 0x464646,
};

// The index of the entry nearest the colour by the sum of the components' differences,
// among the first kDesignPaletteSize entries (the first of equals; 0 for none): how an
// imported drawing's or design's colours are taken.
short ClosestPaletteIndex(std::span<const DWORD> palette, COLORREF colour);

// The index of the entry nearest the colour by the sum of the components' squared
// differences, over the whole palette (the first of equals; 0 for none): how an opened
// drawing's colours are taken.
int NearestPaletteIndex(std::span<const DWORD> palette, COLORREF colour);
