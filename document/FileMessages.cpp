/*
 * Turns file statuses and warning bits into message boxes. Error statuses are matched as whole
 * values, DXF and design-read warnings bit by bit through ShowBits, and all end in ShowText, which
 * has the document's texts registered before one is loaded. Nothing is returned, so a caller keeps
 * its own status to act on.
 */
#include "document/FileMessages.h"

#include "document/DocumentStrings.h"
#include "document/EditorStringIds.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <array>
#include <utility>

namespace {
struct BitText
{
    unsigned bit;
    UINT stringId;
};

void ShowText(UINT stringId)
{
    RegisterDocumentStrings();
    // Id 0, left by a status that matches no table entry, still opens a box, with empty text.
    AfxMessageBox(stringId == 0 ? QString() : LoadString(stringId), MB_OK);
}

template <std::size_t N> void ShowBits(unsigned warnings, const std::array<BitText, N>& table)
{
    for (const BitText& entry : table) {
        // Table order is box order: DXF warnings 0x5 show 41457, then 41459. A bit without an
        // entry, such as 0x400 there, shows nothing.
        if (warnings & entry.bit)
            ShowText(entry.stringId);
    }
}
} // namespace

void ShowFileErrorMessage(short status)
{
    static constexpr std::array<std::pair<short, UINT>, 14> kErrors = {{
        {-1, 41617},
        {-2, 41475},
        {-3, 41476},
        {-4, 41477},
        {-5, 41478},
        {-6, 41480},
        {-7, 41481},
        {-8, 41479},
        {-9, 41482},
        {-10, 41483},
        {-13, 41484},
        {-14, 41467},
        {-15, kIdsDesignTooLarge},
        {-16, kIdsProgramTooLarge},
    }};
    UINT id = 0;
    for (const auto& [code, stringId] : kErrors) {
        if (code == status)
            id = stringId;
    }
    ShowText(id);
}

void ShowDxfImportWarnings(int warnings)
{
    static constexpr std::array<BitText, 11> kDxf = {{
        {0x1, 41457},
        {0x2, 41458},
        {0x4, 41459},
        {0x8, 41460},
        {0x10, 41461},
        {0x20, 41462},
        {0x40, 41463},
        {0x80, 41464},
        {0x100, 41465},
        {0x200, 41466},
        {0x800, 41510},
    }};
    ShowBits(static_cast<unsigned>(warnings), kDxf);
}

void ShowEmbReadWarnings(WORD warnings)
{
    static constexpr std::array<BitText, 7> kEmb = {{
        {0x1, 41469},
        {0x2, 41470},
        {0x4, 41471},
        {0x8, 41472},
        {0x10, 41473},
        {0x40, 41616},
        {0x80, 41615},
    }};
    // Bits above the low eight are dropped first: 0x140 becomes 0x40 and shows only 41616.
    ShowBits(warnings & 0xFFu, kEmb);
}

void ShowSmallOutlineWarning(WORD indicator)
{
    if (indicator == 1)
        ShowText(41618);
}

void ShowPatternWarning(WORD result)
{
    if (result == 2)
        ShowText(41468);
}
