// The editor view's Edit, View and Help commands: undo and redo, the outline clipboard
// and deletion, Select All, Search, the sewing-area fit, the grid, Show/Hide, the
// tool-window toggles and the help file. Each handler leaves the current tool where
// needed, calls the editing engine or the document, commits a change and refreshes the
// command states.

#include "document/QV518KDoc.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "view/CommandIds.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

CQV518KView::HelpOpener& Opener()
{
    // The desktop's handler; tests record the path in its place.
    static CQV518KView::HelpOpener opener = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return opener;
}

bool IsRotating(const CToolState& tool)
{
    return tool.m_ToolMode == CToolState::kModeRotateByDrag ||
           tool.m_ToolMode == CToolState::kModeRotateByPoint;
}

} // namespace

void CQV518KView::SetHelpOpener(HelpOpener opener)
{
    if (!opener)
        opener = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    Opener() = std::move(opener);
}

QString CQV518KView::HelpFileName(int language)
{
    switch (language) {
    case 0:
        return QStringLiteral("QV518KCHS.chm");
    case 2:
        return QStringLiteral("QV518KJPN.chm");
    default:
        return QStringLiteral("QV518KENU.chm");
    }
}

bool CQV518KView::IsGridShown() const
{
    const auto it = m_CommandStates.find(ID_VIEW_GRIDLINES);
    return it != m_CommandStates.end() && it->second.check != 0;
}

void CQV518KView::LeaveToolForCommand()
{
    ClearMarksInPivot();
    DisarmZoom();
    m_Selecter.ClearSelection(false);
    if (m_ToolState.m_ToolMode == CToolState::kModeSearchResult)
        m_DataEditor.ClearSearchResults();
    FinishTool(0, 0);
    m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_SetState.Update(ID_TOOL_SELECT);
}

bool CQV518KView::OnEditViewCommand(int id)
{
    switch (id) {
    case ID_EDIT_UNDO:
        OnEditUndo();
        return true;
    case ID_EDIT_REDO:
        OnEditRedo();
        return true;
    case ID_EDIT_CUT:
        OnEditCut();
        return true;
    case ID_EDIT_COPY:
        OnEditCopy();
        return true;
    case ID_EDIT_PASTE:
        OnEditPaste();
        return true;
    case ID_EDIT_INSERT:
        OnEditInsert();
        return true;
    case ID_EDIT_DELETE:
        OnEditDelete();
        return true;
    case ID_EDIT_DUPLICATE:
        OnEditDuplicate();
        return true;
    case ID_EDIT_SELECT_ALL:
        OnEditSelectAll();
        return true;
    case ID_EDIT_SEARCH:
        OnEditSearch();
        return true;
    case ID_VIEW_SHOW_HIDE:
        OnViewShowHide();
        return true;
    case ID_VIEW_FIT_SEWING_AREA:
        OnViewFitSewingArea();
        return true;
    case ID_VIEW_GRIDLINES:
        OnViewGridlines();
        return true;
    case ID_VIEW_REFERENCE_WINDOW:
        OnViewReferenceWindow();
        return true;
    case ID_VIEW_SEQUENCE_WINDOW:
        OnViewSequenceWindow();
        return true;
    case ID_VIEW_SNAP_SETTING:
        OnViewSnapSetting();
        return true;
    case ID_VIEW_PROPERTY:
        OnViewProperty();
        return true;
    case ID_VIEW_PSEUDO_3D:
        // A tool-bar button without an action.
        return true;
    case ID_HELP_HELP:
        OnHelpHelp();
        return true;
    default:
        return false;
    }
}

namespace {

// The Select command of the select modes; any other mode goes back to Select.
UINT SelectCommandOf(CToolState& tool)
{
    if (tool.m_ToolMode == CToolState::kModeSelectPunchPoint)
        return ID_TOOL_SELECT_PUNCH_POINT;
    if (tool.m_ToolMode == CToolState::kModeSelectPoint)
        return ID_TOOL_SELECT_POINT;
    tool.m_ToolMode = CToolState::kModeSelect;
    return ID_TOOL_SELECT;
}

} // namespace

void CQV518KView::OnEditUndo()
{
    // Enabled only where a step back exists; the menu and the keys may still ask.
    if (!IsCommandEnabled(ID_EDIT_UNDO))
        return;
    if (m_MeasureActive) {
        DrawOnClient([this](CDC& dc) { m_Measure.End(this, &dc); });
        m_MeasureActive = false;
    }
    m_Selecter.ClearSelection(false);
    if (m_ToolState.m_ToolMode == CToolState::kModeSearchResult)
        m_DataEditor.ClearSearchResults();
    FinishTool(0, 0);
    RestoreHistoryStep(m_Document.m_UndoIndex - 1);
    m_SetState.Update(SelectCommandOf(m_ToolState));
    UpdateRulers(false, CPoint());
    Invalidate();
    UpdateFrameAndToolWindows();
}

void CQV518KView::OnEditRedo()
{
    if (!IsCommandEnabled(ID_EDIT_REDO))
        return;
    if (m_MeasureActive) {
        DrawOnClient([this](CDC& dc) { m_Measure.End(this, &dc); });
        m_MeasureActive = false;
    }
    m_Selecter.ClearSelection(false);
    if (m_ToolState.m_ToolMode == CToolState::kModeSearchResult)
        m_DataEditor.ClearSearchResults();
    FinishTool(0, 0);
    RestoreHistoryStep(m_Document.m_UndoIndex + 1);
    m_SetState.Update(SelectCommandOf(m_ToolState));
    UpdateRulers(false, CPoint());
    Invalidate();
    UpdateFrameAndToolWindows();
}

void CQV518KView::RestoreHistoryStep(int index)
{
    // The version is gone to in place: the outlines both hold stay, the others are
    // written into the outlines no longer needed. The edit takes it back should anything
    // after fail; it is no new step.
    CEditTransaction edit(*this, CEditTransaction::kCommand);
    edit.Install(m_Document.PrepareRestore(index));
    m_Document.UpdateAllViews(nullptr, CQV518KDoc::kHintDescriptionChanged);
    edit.Commit();
}

void CQV518KView::OnEditCopy()
{
    if (IsRotating(m_ToolState))
        return;
    m_DataEditor.CopySelection();
    m_SetState.Update(ID_EDIT_COPY);
    Invalidate();
}

void CQV518KView::OnEditCut()
{
    // Cut commits whether or not anything was cut.
    m_DataEditor.Cut();
    m_SetState.Update(ID_EDIT_CUT);
    Invalidate();
}

void CQV518KView::OnEditDelete()
{
    if (IsRotating(m_ToolState))
        return;
    // A deletion refused as too large for the design takes no snapshot. The commit is
    // the last step: a failure before it puts everything back.
    CEditTransaction edit(*this);
    bool refused = false;
    m_DataEditor.DeleteSelection(edit, &refused);
    m_SetState.Update(SelectCommandOf(m_ToolState));
    Invalidate();
    if (!refused)
        edit.Commit();
}

void CQV518KView::OnEditDuplicate()
{
    if (IsRotating(m_ToolState))
        return;
    // The engine commits when a copy was added.
    m_DataEditor.Duplicate();
    m_SetState.Update(ID_EDIT_DUPLICATE);
    Invalidate();
}

void CQV518KView::OnEditInsert()
{
    if (IsRotating(m_ToolState))
        return;
    m_DataEditor.BeginInsert();
    m_SetState.Update(ID_EDIT_INSERT);
    Invalidate();
}

void CQV518KView::OnEditPaste()
{
    if (IsRotating(m_ToolState))
        return;
    m_DataEditor.BeginPaste();
}

void CQV518KView::OnEditSelectAll()
{
    if (!m_ToolState.IsSelectFamily())
        return;
    FinishTool(0, 0);
    m_Selecter.SelectAll();
    UpdateFrameAndToolWindows();
    m_SetState.Update(SelectCommandOf(m_ToolState));
    Invalidate();
}

void CQV518KView::OnViewFitSewingArea()
{
    const CMachineSelecter& machine = m_Document.m_MachineSelecter;
    if (!m_ShowSewingArea || machine.m_NoHoop || !machine.IsMachineSelected())
        return;
    const CRect r = machine.GetSewingRect();
    const double cx = (r.left + r.right) / 2.0;
    const double cy = (r.top + r.bottom) / 2.0;
    const auto away = [](double v, double c) {
        const double d = c + (v - c) * 1.1;
        return static_cast<int>(d >= 0 ? d + 0.5 : d - 0.5);
    };
    ZoomToRect(CRect(away(r.left, cx), away(r.top, cy), away(r.right, cx), away(r.bottom, cy)));
    UpdateRulers(false, CPoint());
}

void CQV518KView::OnViewGridlines()
{
    m_SetState.ToggleCheck(ID_VIEW_GRIDLINES);
    const bool shown = IsGridShown();
    m_Settings.showGrid = shown;
    GetMainFrame().SaveShowGrid(shown);
    Invalidate();
}

void CQV518KView::OnViewReferenceWindow()
{
    GetMainFrame().ToggleReferenceWindow(this);
}

void CQV518KView::OnViewSequenceWindow()
{
    GetMainFrame().ToggleSequenceWindow(this);
}

void CQV518KView::OnViewSnapSetting()
{
    GetMainFrame().ToggleSnapSettingWindow(this);
}

void CQV518KView::OnViewProperty()
{
    GetMainFrame().TogglePropertyWindow(this);
}

void CQV518KView::OnHelpHelp()
{
    // The help files lie beside the program; a missing one is not reported.
    Opener()(platform::ProgramFolder() + HelpFileName(m_Settings.language));
}

void CQV518KView::OnEditSearch()
{
    switch (m_ToolState.m_ToolMode) {
    case CToolState::kModePivot:
        ClearPointMarks();
        Invalidate();
        break;
    case CToolState::kModeDrawing:
        FinishTool(0, 0);
        break;
    case CToolState::kModeSelectPunchPoint:
    case CToolState::kModeSelectPoint:
    case CToolState::kModeSearchResult:
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_Selecter.ClearSelection(false);
        m_DataEditor.ClearSearchResults();
        Invalidate();
        break;
    default:
        // In Select the selection stays: it limits the search.
        break;
    }
    m_SetState.UpdateModifyCommands();
    m_DataEditor.ClearSearchResults();
    const std::optional<CFrameServices::SSearch> asked = GetMainFrame().AskSearch(this);
    const auto endWithoutSearch = [this] {
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
        Invalidate();
    };
    if (!asked) {
        m_SetState.Update(ID_TOOL_SELECT);
        Invalidate();
        return;
    }
    CSearchCriteria& criteria = m_SearchCriteria;
    criteria.kind = asked->searchBy;
    const double scale = m_Document.m_Scale;
    if (asked->searchBy == 1) {
        if (asked->lengthOption == 0) {
            // "less than 1mm": up to the whole view units of one millimetre.
            criteria.minLength = 0.0;
            criteria.maxLength = static_cast<WORD>(static_cast<int>(1.0 / scale));
        } else if (!asked->fromMm && !asked->toMm) {
            endWithoutSearch();
            return;
        } else {
            // A missing From is 0, a missing To the longest stitch, 127 mm.
            criteria.minLength = asked->fromMm ? *asked->fromMm / scale : 0.0;
            criteria.maxLength = (asked->toMm ? *asked->toMm : 127.0) / scale;
        }
    } else {
        criteria.stitchType = asked->stitchType;
        if (asked->stitchType == 2) {
            criteria.codeMask = (criteria.codeMask & ~kCodeFlagsMask) | (asked->codeMask & kCodeFlagsMask);
            criteria.selectors = asked->selectors;
            if (asked->codeSelection == -1) {
                endWithoutSearch();
                return;
            }
        }
    }
    m_Selecter.m_aSearchScope = m_Selecter.m_aSelection;
    m_DataEditor.Search();
    m_DataEditor.m_SearchActive = true;
    size_t found = 0;
    for (const CSearchResult& result : m_DataEditor.m_SearchResults)
        found += result.indices.size();
    // Owned by the view: the Search dialog has just closed, and until the window manager
    // gives the main window the focus again no window is active to own the box (nor give
    // it the program's icon).
    MessageBox(this, FormatMessageText(LoadViewString(kIdsSearchResult), {QString::number(found)}), QString(),
               MB_OK | MB_ICONEXCLAMATION);
    if (!m_DataEditor.m_SearchResults.empty()) {
        m_SetState.UpdateShapeCommands();
        m_SetState.UpdateToolChecks(ID_TOOL_SELECT_POINT);
        m_SetState.UpdateCursor();
        OnSetCursor();
        Invalidate();
        m_DataEditor.ShowSearchResults(0);
        m_DataEditor.m_CurResult = -1;
        m_DataEditor.m_CurIndex = -1;
        m_ToolState.m_ToolMode = CToolState::kModeSearchResult;
    } else {
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
        Invalidate();
    }
    m_SetState.Update(ID_TOOL_SELECT);
    Invalidate();
}

void CQV518KView::DrawSearchLayer(CDC* dc)
{
    // The hits follow the data as it is now: the search runs again on every paint.
    m_DataEditor.m_SearchResults.clear();
    m_DataEditor.Search();
    m_DataEditor.ShowSearchResults(0, *dc);
    m_DataEditor.DrawSearchMarks(*dc);
    if (m_ToolState.m_ToolMode != CToolState::kModeSearchResult)
        return;
    // Shown once, the hits are picked like any points: Select Point. The selection is
    // cleared after the paint, since clearing it draws.
    m_ToolState.m_ToolMode = CToolState::kModeSelectPoint;
    QTimer::singleShot(0, this, [this] {
        if (m_ToolState.m_ToolMode != CToolState::kModeSelectPoint)
            return;
        m_Selecter.ClearSelection(false);
        m_SetState.Update(ID_TOOL_SELECT_POINT);
        Invalidate();
    });
}

void CQV518KView::OnViewShowHide()
{
    DisarmZoom();
    FinishTool(0, 0);
    const CFrameServices::ShowHideFlags flags = {m_ShowImage,      m_ShowOutlines,    m_ShowStitches,
                                                 m_ShowFeeds,      m_ShowConnections, m_ShowCodes,
                                                 m_ShowSewingArea, m_ShowStartEnd};
    if (const auto asked = GetMainFrame().AskShowHide(this, flags)) {
        // The document keeps the flags, so a later update of its views shows the same.
        for (size_t i = 0; i < asked->size(); ++i)
            m_Document.m_DisplaySwitches[i] = (*asked)[i] != 0 ? 1 : 0;
        m_Document.m_DisplaySwitches[6] = 1; // the dialog has no Sewing Area box
        CopyDisplayFlags();
        const auto hidden = [this](const CSelectObject& entry) {
            switch (entry.m_nKind) {
            case CSelectObject::kOutline:
                return !m_ShowOutlines || !m_ShowStitches || !m_ShowFeeds;
            case CSelectObject::kPunchPoints:
                return !m_ShowOutlines;
            case CSelectObject::kNeedlePoints:
                return !m_ShowStitches || !m_ShowFeeds;
            case CSelectObject::kImage:
                return !m_ShowImage;
            default:
                return false;
            }
        };
        if (std::any_of(m_Selecter.m_aSelection.begin(), m_Selecter.m_aSelection.end(), hidden))
            m_Selecter.ClearSelection(false);
        Invalidate();
    }
    m_SetState.UpdateModifyCommands();
}
