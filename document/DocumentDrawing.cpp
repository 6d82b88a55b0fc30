#include "document/QV518KDoc.h"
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

// The 64 x 64 thumbnail: white, framed with the context's pen and brush, and the
// pattern fitted into the square inside the frame. The design rectangle is measured in
// view units; the outlines' scaled drawing maps model units, so the rectangle is taken
// back to model units for it (the mapping is the same affine one on both sides).
void CQV518KDoc::DrawThumbnail(CDC* dc) const
{
    if (dc == nullptr)
        return;
    dc->FillSolidRect(0, 0, 64, 64, RGB(255, 255, 255));
    dc->Rectangle(0, 0, 64, 64);
    CRect source;
    GetOutlinesRect(source);
    RECT modelSource = source;
    ViewToModelRect(&modelSource);
    const RECT target{1, 1, 63, 63};
    const CColorArray palette = PaletteOf(m_Palette);
    for (const auto& outline : m_Outlines) {
        outline->DrawOutlineScaled(dc, palette, modelSource, target);
        outline->DrawNeedlePointsScaled(dc, palette, modelSource, target, false);
    }
}
