// The view's Pattern... command: the pattern library of the language in effect makes a
// standard pattern, which waits to be placed by the next click (mode 20).

#include "document/AppServices.h"
#include "document/FileMessages.h"
#include "document/QV518KDoc.h"
#include "model/PlaneGeometry.h"
#include "platform/Resources.h"
#include "view/CommandIds.h"
#include "view/LibraryVariants.h"
#include "view/QV518KView.h"

#include <QCursor>

namespace {

// The machine family whose patterns are placed by their first needle point.
constexpr int kTypePatternByFirstPoint = 130;

} // namespace

void CQV518KView::OnShapePattern()
{
    ClearMarksInPivot();
    DisarmZoom();
    FinishTool(0, 0);
    m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_SetState.UpdateShapeCommands();
    m_SetState.UpdateToolChecks(0);
    m_Selecter.ClearSelection(false);
    m_SetState.UpdateModifyCommands();

    // The library takes its parameter file's folder with the separator at its end.
    QString folder = GetAppServices().m_CurrentDirectory;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    int lastRow = m_LastPatternRow;
    header head;
    std::vector<EMBDATA> records;
    const std::optional<int> result =
        RunStitchPatternsVariant(GetLanguageIndex(), folder, m_Document.m_MaxPitch, lastRow, head, records);

    const auto backToSelect = [this] {
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.UpdateShapeCommands();
        m_SetState.UpdateToolChecks(ID_TOOL_SELECT);
        m_SetState.UpdateModifyCommands();
        Invalidate();
    };
    if (!result || *result <= 0) {
        if (result && *result < 0)
            ShowFileErrorMessage(static_cast<short>(*result));
        backToSelect();
        return;
    }
    if (*result > 1)
        ShowPatternWarning(static_cast<WORD>(*result));
    m_LastPatternRow = lastRow;
    GetMainFrame().SavePatternSettings();

    COutline outline;
    DeletePendingOutlines();
    // A pattern without needle points (or one the design's scale cannot hold) has no
    // point to place it by: nothing waits, and the view goes back to Select. One the
    // design cannot take besides its own is refused, counted before its outline is made.
    CDesignCount added;
    if (!m_Document.CountGeneratedPattern(head, records, &added) || added.needlePoints == 0 ||
        !m_Document.CheckCommandGrowth(added) || !m_Document.AddGeneratedPattern(head, records, outline) ||
        outline.m_NeedlePoints.empty()) {
        backToSelect();
        return;
    }
    COutlineArray pattern;
    pattern.push_back(std::make_unique<COutline>(std::move(outline)));
    m_PendingOutlines.Set(std::move(pattern));

    m_ToolState.m_ToolMode = CToolState::kModePlacePending;
    const CRect placing = GetPendingOutlinesRect();
    int anchorKind = 1;
    CPoint anchor(0, 0);
    const CMachineSelecter& machine = m_Document.m_MachineSelecter;
    if (machine.IsMachineSelected() && machine.GetMachine().GetTypeCode() == kTypePatternByFirstPoint) {
        anchorKind = 6;
        anchor = ModelToViewPoint(outline.GetFirstNeedlePoint());
    }
    ZoomToRect(GetPlacingZoomRect(placing));
    const QPoint client = viewport()->mapFromGlobal(QCursor::pos());
    const CPoint cursor = ToViewUnits(CPoint(client.x(), client.y()));
    DrawOnClient([&](CDC& dc) {
        m_Rubberband.SetPlacingRect(&dc, kRubberbandColor, cursor.x, cursor.y, placing, anchorKind, anchor.x,
                                    anchor.y);
    });
    UpdateRulers(true, CPoint(client.x(), client.y()));
}
