#include "document/QV518KDoc.h"
#include "document/formats/EmbDesign.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"

namespace {

CColorArray PaletteOf(const std::vector<DWORD>& palette)
{
    return CColorArray(palette.begin(), palette.end());
}

} // namespace

void CQV518KDoc::DrawImageOutlines(CDC* dc) const
{
    if (dc == nullptr)
        return;
    const CColorArray palette = PaletteOf(m_Palette);
    for (const auto& outline : m_ImageOutlines)
        outline->DrawOutline(dc, palette);
}

// The 64 x 64 thumbnail: the editor's one picture of a design, which the Open dialog
// also shows of a design file that stores none.
void CQV518KDoc::DrawThumbnail(CDC* dc) const
{
    if (dc != nullptr)
        DrawEmbDesignThumbnail(*dc, m_Outlines, PaletteOf(m_Palette));
}
