// The editing layers of the view's paint: the outlines with their connections, sewing
// data and point marks, the start and end marks, the design's start point and the
// marks of the drawing template while a picking loop shows it.
#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "model/OutlineDrawing.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "platform/DrawIconMark.h"
#include "platform/GdiObjects.h"
#include "platform/IconIds.h"
#include "view/QV518KView.h"
#include "view/RunningConnection.h"

#include <cstddef>

namespace {

constexpr COLORREF kDesignConnectionColour = 0xFF0000; // blue
constexpr COLORREF kDesignTangentColour = 0x0000FF;    // red
constexpr COLORREF kTemplateMarkColour = 0x000000;
constexpr int kDesignIconSize = 32;
// The template's marks: a square of 5 device pixels centred on the point, inside the
// footprint of the selected mark drawn over it.
constexpr int kTemplateMarkHalf = 2;

CColorArray DesignPalette(const CQV518KDoc& doc)
{
    return CColorArray(doc.m_Palette.begin(), doc.m_Palette.end());
}

void DrawTemplateMark(CDC* dc, CPoint model)
{
    CPoint p = ModelToViewPoint(model);
    dc->LPtoDP(&p);
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    dc->FillSolidRect(p.x - kTemplateMarkHalf, p.y - kTemplateMarkHalf, 2 * kTemplateMarkHalf + 1,
                      2 * kTemplateMarkHalf + 1, kTemplateMarkColour);
    dc->RestoreDC(saved);
}

// Exactly one punch point selected: its outline and index.
bool OneSelectedPunchPoint(const CSelectArray& selection, std::size_t* outline, UINT* index)
{
    if (selection.size() != 1 || selection[0].m_nKind != CSelectObject::kPunchPoints ||
        !selection[0].m_pIndices || selection[0].m_pIndices->size() != 1)
        return false;
    *outline = selection[0].m_nOutline;
    *index = selection[0].m_pIndices->front();
    return true;
}

} // namespace

void CQV518KView::DrawConnectionLine(CDC* dc, COLORREF colour, int connection, int x1, int y1, int x2, int y2,
                                     double scale, bool dotted) const
{
    if (x1 == x2 && y1 == y2)
        return;
    int style = PS_DOT;
    if (!dotted) {
        switch (connection) {
        case COutline::kConnectStitch:
            // A stitch the machine can sew is drawn as one; a longer one dotted.
            style = scale > 0 && CalcDistance(x1, y1, x2, y2) <= m_Document.m_MaxLength / scale ? PS_SOLID
                                                                                                : PS_DOT;
            break;
        case COutline::kConnectRunning:
            style = PS_DASHDOT;
            break;
        case COutline::kConnectBaste:
            style = PS_SOLID;
            break;
        default:
            break;
        }
    }
    const CPen pen(style, 0, colour);
    const CPen old = dc->SelectObject(pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
}

void CQV518KView::DrawRunningConnectionMarks(CDC* dc, int x1, int y1, int x2, int y2, WORD pitch) const
{
    if (m_ToolState.m_ToolMode != CToolState::kModeSelectPoint || !m_ShowConnections ||
        (x1 == x2 && y1 == y2))
        return;
    // The stitches are generated where the machine sews them, in model units.
    CNeedlePointArray stitches;
    if (!GenerateRunningConnection(ViewToModelPoint(CPoint(x1, y1)), ViewToModelPoint(CPoint(x2, y2)), pitch,
                                   0, m_Document.m_Scale, stitches))
        return;
    for (std::size_t i = 1; i + 1 < stitches.size(); ++i)
        DrawIconMark(dc, ModelToViewPoint(stitches[i]), IDI_RUNNING_CONNECTION, kDesignIconSize,
                     kDesignIconSize, kIconAnchorCenter);
}

void CQV518KView::DrawDesign(CDC* dc) const
{
    const CColorArray palette = DesignPalette(m_Document);
    const int mode = m_ToolState.m_ToolMode;
    // First pass: hidden layers still show, neutral, beneath everything.
    for (const auto& outline : m_Document.m_Outlines) {
        if (!m_ShowOutlines)
            outline->DrawOutlineEx(dc, RGB(0xAA, 0xAA, 0xAA), R2_COPYPEN);
        if (!m_ShowStitches || !m_ShowFeeds)
            outline->DrawStitchesAndFeeds(dc, m_ShowStitches, m_ShowFeeds);
    }
    // Second pass: outlines, the connection from where the sewing was before, and the
    // sewing data in palette colours (limits in model units, half the view unit), then
    // the point marks of the point modes. The first connection starts at the design's
    // start point and is dotted, whatever its kind.
    const double half = m_Document.m_Scale / 2;
    const bool punchMarks = m_ShowOutlines && (mode == CToolState::kModeSelectPunchPoint ||
                                               mode == CToolState::kModeConnectPunchPoint ||
                                               mode == CToolState::kModeDragTangent);
    const bool needleMarks = mode == CToolState::kModeSelectPoint || mode == CToolState::kModePivot ||
                             mode == CToolState::kModeConnectPoint || mode == CToolState::kModePickAddPoint;
    std::size_t handleOutline = 0;
    UINT handleIndex = 0;
    const bool handle =
        punchMarks && OneSelectedPunchPoint(m_Selecter.m_aSelection, &handleOutline, &handleIndex);
    CPoint previous = m_Document.m_StartPoint;
    bool first = true;
    for (std::size_t n = 0; n < m_Document.m_Outlines.size(); ++n) {
        const COutline& outline = *m_Document.m_Outlines[n];
        if (m_ShowOutlines)
            outline.DrawOutline(dc, palette);
        if (m_ShowConnections && outline.m_NeedlePoints.size() > 1) {
            const CPoint start = ModelToViewPoint(outline.m_NeedlePoints.front());
            DrawConnectionLine(dc, kDesignConnectionColour, outline.m_Connection, previous.x, previous.y,
                               start.x, start.y, m_Document.m_Scale, first);
            if (!first && outline.m_Connection == COutline::kConnectRunning)
                DrawRunningConnectionMarks(dc, previous.x, previous.y, start.x, start.y,
                                           static_cast<WORD>(outline.m_Property.m_RunningPitch));
            previous = ModelToViewPoint(outline.m_NeedlePoints.back());
            first = false;
        }
        outline.DrawSewingData(dc, palette, m_Document.m_MaxPitch / half, m_Document.m_MinPitch / half,
                               m_ShowStitches, m_ShowFeeds, m_ShowCodes);
        if (punchMarks) {
            for (std::size_t i = 0; i < outline.m_PunchPoints.size() && i <= 0xFFFF; ++i) {
                if (outline.m_PunchPoints[i].selected == 0)
                    outline.DrawPunchPointIcon(dc, static_cast<WORD>(i), false);
            }
            if (handle && handleOutline == n)
                outline.DrawTangentHandle(dc, kDesignTangentColour, static_cast<int>(handleIndex));
        }
        if (needleMarks) {
            for (std::size_t i = 0; i < outline.m_NeedlePoints.size() && i <= 0xFFFF; ++i) {
                if (outline.m_NeedlePoints[i].m_Selected == 0)
                    outline.DrawNeedlePointIcon(dc, static_cast<WORD>(i), m_ShowStitches, m_ShowFeeds, false);
            }
        }
    }
    // Third pass: the selected marks on top of every outline (Add Point shows none).
    const bool selectedNeedles = mode == CToolState::kModeSelectPoint || mode == CToolState::kModePivot ||
                                 mode == CToolState::kModeConnectPoint;
    for (const auto& outline : m_Document.m_Outlines) {
        if (punchMarks) {
            for (std::size_t i = 0; i < outline->m_PunchPoints.size() && i <= 0xFFFF; ++i) {
                if (outline->m_PunchPoints[i].selected != 0)
                    outline->DrawPunchPointIcon(dc, static_cast<WORD>(i), true);
            }
        }
        if (selectedNeedles) {
            for (std::size_t i = 0; i < outline->m_NeedlePoints.size() && i <= 0xFFFF; ++i) {
                if (outline->m_NeedlePoints[i].m_Selected != 0)
                    outline->DrawNeedlePointIcon(dc, static_cast<WORD>(i), m_ShowStitches, m_ShowFeeds, true);
            }
        }
    }
}

void CQV518KView::DrawStartMarks(CDC* dc) const
{
    if (m_ShowStartEnd) {
        for (const auto& outline : m_Document.m_Outlines) {
            if (m_ShowOutlines)
                outline->DrawStartEndPunchMarks(dc);
            if (m_ShowStitches || m_ShowFeeds)
                outline->DrawStartEndNeedleMarks(dc);
        }
    }
    if (m_Document.HasOutlines())
        DrawIconMark(dc, m_Document.m_StartPoint, IDI_START_POINT, kDesignIconSize, kDesignIconSize,
                     kIconAnchorCenter);
}

void CQV518KView::DrawTemplateMarks(CDC* dc) const
{
    // Set Start/End Point offers the template's stitches, Generate By Stitch Number its
    // punch points, the picks made so far selected over them.
    const COutline& t = *m_DrawTemplate;
    if (m_ToolState.m_ToolMode == CToolState::kModePickStartEnd) {
        for (const CNeedlePoint& p : t.m_NeedlePoints)
            DrawTemplateMark(dc, p);
    } else if (m_ToolState.m_ToolMode == CToolState::kModePickStitchNumber) {
        for (std::size_t i = 0; i < t.m_PunchPoints.size() && i <= 0xFFFF; ++i) {
            if (IsPunchPointMarked(t.m_PunchPoints, static_cast<WORD>(i)))
                DrawTemplateMark(dc, t.m_PunchPoints[i]);
        }
        for (std::size_t i = 0; i < t.m_PunchPoints.size() && i <= 0xFFFF; ++i) {
            if (t.m_PunchPoints[i].selected != 0)
                t.DrawPunchPointIcon(dc, static_cast<WORD>(i), true);
        }
    }
}
