#pragma once

#include <QString>

#include <array>

// The texts of the child frame's two status bars, as the view writes them: the data bar
// (control 115: the zoom, the cursor and the relative measurement; the number of data)
// and the information bar (control 116: machine model, file name, image size, selected
// point index).
struct SStatusTexts
{
    std::array<QString, 2> data;
    std::array<QString, 4> info;
    friend bool operator==(const SStatusTexts&, const SStatusTexts&) = default;
};
