// The editor view's right button, its context menu and the measure popup. Both popups
// are the view's one QMenu, emptied and refilled for each use; the chosen item carries
// its command id (or the popup's own item number) as data.
#include "document/QV518KDoc.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "view/CommandGuard.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QAction>
#include <QMenu>

#include <mutex>

namespace {

// Commands the context menu offers that the frame carries out.
constexpr UINT kIdDesignInfo = 32776;
constexpr UINT kIdOptionSetting = 32854;
constexpr UINT kIdMachineModelSetting = 32855;
constexpr UINT kIdGridlineSetting = 32864;
// The measure popup's items.
constexpr int kMeasureResize = 0;
constexpr int kMeasureCancel = 1;

// The context menu's items in English, by command id (the popup menu table, module
// kModuleEditorPopup).
const StringResource kPopupEnglish[] = {
    {ID_TOOL_SELECT_PUNCH_POINT, "Select Punch Point"},
    {ID_TOOL_SELECT_POINT, "Select Point"},
    {ID_EDIT_SELECT_ALL, "Select All"},
    {ID_EDIT_PASTE, "Paste"},
    {ID_EDIT_SEARCH, "Search"},
    {ID_VIEW_SHOW_HIDE, "Show/Hide"},
    {ID_VIEW_SNAP_SETTING, "Snap Setting"},
    {kIdOptionSetting, "Option Setting"},
    {kIdGridlineSetting, "Gridline Setting"},
    {kIdMachineModelSetting, "Machine Model Setting"},
    {kIdDesignInfo, "Design Info"},
    {ID_VIEW_PROPERTY, "Property"},
    {ID_EDIT_CUT, "Cut"},
    {ID_EDIT_COPY, "Copy"},
    {ID_EDIT_INSERT, "Insert"},
    {ID_EDIT_DELETE, "Delete"},
    {ID_EDIT_DUPLICATE, "Duplicate"},
    {ID_MODIFY_SWAP_START_END, "Swap Entry/Exit Point"},
    {ID_MODIFY_CONCATENATE, "Concatenate"},
    {ID_MODIFY_ALIGN_SEWING_AREA_CENTER, "Align To Sewing Area Center"},
    {ID_MODIFY_ALIGN_ORIGIN, "Align To Coordinate's Original Point"},
    {ID_TOOL_SELECT, "Select"},
    {ID_MODIFY_ADD_POINT, "Add Point"},
    {ID_MODIFY_ADD_PUNCH_POINT, "Add Punch Point"},
    {ID_MODIFY_DIVIDE, "Divide"},
    {ID_MODIFY_CONNECT, "Connect"},
    {ID_MODIFY_SMOOTH, "Smooth"},
    {ID_MODIFY_CUSP, "Cusp"},
    {ID_VIEW_CODE, "Code"},
};

// An item's text in the language of the editor's texts, else English.
QString PopupText(UINT id)
{
    // Registering at each lookup means no start-up order is needed; after the first time it costs
    // next to nothing.
    RegisterContextMenuTexts();
    return LoadString(
        ResourceModule{QString::fromLatin1(kModuleEditorPopup), AfxGetResourceHandle().language}, id);
}

QAction* AddItem(QMenu& menu, const QString& text, int id)
{
    QAction* action = menu.addAction(text);
    action->setData(id);
    return action;
}

} // namespace

// The first caller fills the table, and a caller on another thread waits until that is done. Later
// calls do nothing.
void RegisterContextMenuTexts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterStringTable(QString::fromLatin1(kModuleEditorPopup), kLanguageEnglish, kPopupEnglish);
    });
}

// Made on first use with the view as its parent, so Qt deletes it together with the view. Each
// refill starts with clear(), which deletes the menu's old actions, so no QAction pointer may be
// kept from one use to the next.
QMenu& CQV518KView::PopupMenu()
{
    if (m_ContextMenu == nullptr) {
        m_ContextMenu = new QMenu(this);
        m_ContextMenu->setObjectName(QStringLiteral("ViewPopup"));
    }
    return *m_ContextMenu;
}

// exec blocks until the menu closes. x and y are relative to the viewport. When the menu is
// dismissed there is no action and chosen is not called, so whatever was going on before the click
// simply continues.
void CQV518KView::RunPopupMenu(int x, int y, const std::function<void(int)>& chosen)
{
    QMenu& menu = PopupMenu();
    if (menu.actions().isEmpty())
        return;
    const QAction* action = menu.exec(viewport()->mapToGlobal(QPoint(x, y)));
    // A separator carries no data and would read as 0, which is also the number of the Resize
    // item.
    if (action != nullptr && !action->isSeparator())
        chosen(action->data().toInt());
}

void CQV518KView::RunMenuCommand(int id)
{
    // A failed command leaves this false too, so the guard's own result is tested as well; with
    // this flag alone the frame would be given a command that had already failed in the view.
    bool ran = false;
    // A command the view ran, or one that failed there (and was told), is done; the
    // frame's own commands run through its table, which guards them the same way.
    if (RunCommandGuarded([&] { ran = OnCommand(id); }) && !ran)
        GetMainFrame().RunCommand(this, id);
    emit CommandStatesChanged();
}

void CQV518KView::OnRButtonDown(UINT flags, CPoint point)
{
    RunEdit([&] { RightButtonDown(flags, point); });
}

// What a right click does depends on the tool: it completes or drops a drawing, opens a menu in
// the select modes, and ends or gives up the other tools handled here. An armed zoom comes first
// and uses up the click, so the tool beneath it stays as it was.
void CQV518KView::RightButtonDown(UINT /*flags*/, CPoint point)
{
    if (m_ToolState.m_ZoomArm != CToolState::kZoomNone) {
        DisarmZoom();
        return;
    }
    // The mode is set before Update because the command states are computed from it; the other way
    // round they would describe the tool being left.
    const auto toSelect = [this] {
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.Update(ID_TOOL_SELECT);
    };
    // Covers m_Rubberband only; the connect modes draw with m_AxisRubberband and erase that
    // themselves.
    const auto eraseMain = [this] {
        DrawOnClient([&](CDC& dc) { m_Rubberband.EraseFeedback(&dc, kRubberbandColor); });
    };
    switch (m_ToolState.m_ToolMode) {
    case CToolState::kModeDrawing: {
        // There are three outcomes. A complete input with Continue on is committed and the tool
        // stays active for the next one; with Continue off it is committed and the view returns to
        // Select; an incomplete input commits nothing and returns to Select whatever Continue
        // says.
        bool committed = false;
        if (m_Rubberband.IsShapeInputComplete(m_OpenOutline)) {
            TakeAndCommitShape(m_OpenOutline);
            committed = true;
        } else if (m_Rubberband.IsStitchInputComplete()) {
            TakeAndCommitStitches();
            committed = true;
        }
        if (!committed) {
            // An incomplete input is dropped, Continue or not.
            eraseMain();
            RepaintAfterFeedback(m_Rubberband);
            toSelect();
        } else if (!m_ContinueDrawing) {
            toSelect();
            FinishTool(0, 0);
        }
        return;
    }
    case CToolState::kModeSelect:
    case CToolState::kModeSelectPunchPoint:
    case CToolState::kModeSelectPoint:
        // Without a measurement the context menu opens, with a finished one the measure popup
        // does, and a half-drawn one is simply given up.
        if (!m_MeasureActive) {
            ShowContextMenu(point.x, point.y);
        } else if (m_Measure.IsComplete()) {
            ShowMeasurePopup(point.x, point.y);
        } else {
            DrawOnClient([this](CDC& dc) { m_Measure.End(this, &dc); });
            m_MeasureActive = false;
            // Written straight into the map as unchecked and enabled, so the other commands keep
            // their states without a full Update.
            m_CommandStates[ID_TOOL_MEASURE] = SButtonFlag{0, TRUE};
        }
        return;
    case CToolState::kModeSymmetry:
        FinishSymmetry();
        Invalidate();
        return;
    case CToolState::kModeRotateByDrag:
    case CToolState::kModeRotateByPoint:
        // The selection is cleared before Update, here and in the branches below that clear it,
        // because Update reads the selection afresh and would otherwise set the states for the old
        // one. The click count goes back to 0 so that the next tool starts with its first click.
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_RotateDragging = false;
        eraseMain();
        m_DataEditor.m_ClickCount = 0;
        m_Selecter.ClearSelection(false);
        m_SetState.Update(ID_TOOL_SELECT);
        ReleaseCapture();
        Invalidate();
        return;
    case CToolState::kModePlaceHoop:
        // The machine choice made when placing began comes back: scale, model and the
        // sewing area's place.
        GiveUpHoopPlacing();
        FinishTool(0, 0);
        return;
    case CToolState::kModeSearchResult:
        m_DataEditor.ClearSearchResults();
        m_Selecter.ClearSelection(false);
        toSelect();
        Invalidate();
        return;
    case CToolState::kModePivot:
        m_DataEditor.m_ClickCount = 0;
        ClearPointMarks();
        m_Selecter.ClearSelection(false);
        toSelect();
        Invalidate();
        return;
    case CToolState::kModeFlipByReferenceLine:
    case CToolState::kModeMirrorCopy:
        eraseMain();
        m_DataEditor.m_ClickCount = 0;
        m_Selecter.ClearSelection(false);
        toSelect();
        Invalidate();
        return;
    case CToolState::kModeTrace:
        FinishTrace();
        return;
    case CToolState::kModeConnectPunchPoint:
    case CToolState::kModeConnectPoint: {
        // Read before the mode is overwritten, since both the new mode and the tool check depend
        // on it. Connect Punch Point (24) goes back to Select Punch Point (2) and Connect Point
        // (25) to Select Point (3), not to Select; the selection itself is not cleared, only the
        // candidates.
        const bool punch = m_ToolState.m_ToolMode == CToolState::kModeConnectPunchPoint;
        DrawOnClient([&](CDC& dc) { m_AxisRubberband.EraseFeedback(&dc, kRubberbandColor); });
        m_ToolState.m_ToolMode = punch ? CToolState::kModeSelectPunchPoint : CToolState::kModeSelectPoint;
        m_SetState.UpdateToolChecks(punch ? ID_TOOL_SELECT_PUNCH_POINT : ID_TOOL_SELECT_POINT);
        m_Selecter.ClearCandidates();
        ReleaseCapture();
        return;
    }
    case CToolState::kModePlacePending:
    case CToolState::kModeInsertPending:
        DeletePendingOutlines();
        eraseMain();
        m_ToolState.m_ToolMode = CToolState::kModeSelect;
        m_SetState.UpdateToolChecks(ID_TOOL_SELECT);
        return;
    // Dragging the start marker or a tangent, the numeric edits and the three pick modes end up
    // here: a right click leaves them running.
    default:
        return;
    }
}

// Builds the menu anew from the tool mode, the selection, the document and the clipboard. Items
// that do not apply are left out rather than grayed, Concatenate excepted. Nothing is carried out
// until the menu has closed and RunMenuCommand gets the chosen id.
void CQV518KView::ShowContextMenu(int x, int y)
{
    QMenu& menu = PopupMenu();
    menu.clear();
    // Works out the kind from the selection as it is now, and also writes the state of the
    // matching Select command.
    const int kind = m_SetState.UpdateSelectMode();
    const BYTE mode = m_ToolState.m_ToolMode;
    const bool outlines = m_Document.HasOutlines();
    const bool clipboard = m_SetState.HasClipboardOutlines();
    const auto item = [&](UINT id) { return AddItem(menu, PopupText(id), static_cast<int>(id)); };
    // Separators may be added freely: by default QMenu merges neighbouring ones and hides those at
    // either end.
    const auto separator = [&] { menu.addSeparator(); };

    // With nothing selected the menu offers document-wide commands and settings, with outlines the
    // edit commands, with an image Delete alone. Another kind, such as the sewing area, gets just
    // the two tool switches.
    if (mode == CToolState::kModeSelect) {
        item(ID_TOOL_SELECT_PUNCH_POINT);
        item(ID_TOOL_SELECT_POINT);
        separator();
        if (kind == CSetState::kSelectNone) {
            if (outlines)
                item(ID_EDIT_SELECT_ALL);
            if (clipboard)
                item(ID_EDIT_PASTE);
            // An empty document with outlines on the clipboard shows Paste here, but neither
            // Select All nor Search.
            if (outlines || clipboard)
                separator();
            if (outlines) {
                item(ID_EDIT_SEARCH);
                separator();
            }
            item(ID_VIEW_SHOW_HIDE);
            item(ID_VIEW_SNAP_SETTING);
            item(kIdOptionSetting);
            item(kIdGridlineSetting);
            item(kIdMachineModelSetting);
            separator();
            item(kIdDesignInfo);
            separator();
            item(ID_VIEW_PROPERTY);
        } else if (kind == CSetState::kSelectOutline) {
            item(ID_EDIT_CUT);
            item(ID_EDIT_COPY);
            // Insert needs both a selection and a filled clipboard, so unlike Paste it is missing
            // from the menu for an empty selection.
            if (clipboard) {
                item(ID_EDIT_PASTE);
                item(ID_EDIT_INSERT);
            }
            separator();
            item(ID_EDIT_DELETE);
            item(ID_EDIT_DUPLICATE);
            separator();
            item(ID_EDIT_SEARCH);
            item(ID_MODIFY_SWAP_START_END);
            // Listed always, grayed when the selection cannot be joined.
            item(ID_MODIFY_CONCATENATE)->setEnabled(m_SetState.CanConcatenate());
            separator();
            if (m_Document.m_MachineSelecter.IsMachineSelected())
                item(ID_MODIFY_ALIGN_SEWING_AREA_CENTER);
            item(ID_MODIFY_ALIGN_ORIGIN);
            separator();
            item(ID_VIEW_PROPERTY);
        } else if (kind == CSetState::kSelectImage) {
            item(ID_EDIT_DELETE);
        }
    } else if (mode == CToolState::kModeSelectPunchPoint || mode == CToolState::kModeSelectPoint) {
        const bool punchMode = mode == CToolState::kModeSelectPunchPoint;
        item(ID_TOOL_SELECT);
        if (punchMode)
            item(ID_TOOL_SELECT_POINT);
        else
            item(ID_TOOL_SELECT_PUNCH_POINT);
        // With no point selected there is nothing to edit; Add Point is the one extra, and only in
        // Select Point mode.
        if (m_Selecter.m_aSelection.empty()) {
            if (!punchMode && m_SetState.CanAddPoint()) {
                separator();
                item(ID_MODIFY_ADD_POINT);
            }
        } else {
            separator();
            // The first entry alone decides which items appear. An entry without an index list
            // counts as 0 points and leaves only the mode switches.
            const CSelectObject& first = m_Selecter.m_aSelection.front();
            const size_t indices = first.m_pIndices ? first.m_pIndices->size() : 0;
            const auto available = [this](UINT id) { return m_SetState.CanApplyPointCommand(id); };
            if (indices == 1) {
                if (available(ID_EDIT_DELETE)) {
                    item(ID_EDIT_DELETE);
                    separator();
                }
                if (available(ID_MODIFY_ADD_PUNCH_POINT)) {
                    item(ID_MODIFY_ADD_PUNCH_POINT);
                    separator();
                }
                // Both answers are fetched before either item is added because the separator
                // before Code depends on them too. Smooth and Cusp below work the same way, their
                // separator having to come first.
                const bool divide = available(ID_MODIFY_DIVIDE);
                const bool connect = available(ID_MODIFY_CONNECT);
                if (divide)
                    item(ID_MODIFY_DIVIDE);
                if (connect)
                    item(ID_MODIFY_CONNECT);
                if (punchMode) {
                    const bool smooth = available(ID_MODIFY_SMOOTH);
                    const bool cusp = available(ID_MODIFY_CUSP);
                    if (smooth || cusp)
                        separator();
                    if (smooth)
                        item(ID_MODIFY_SMOOTH);
                    if (cusp)
                        item(ID_MODIFY_CUSP);
                } else {
                    if (divide || connect)
                        separator();
                    item(ID_VIEW_CODE);
                }
            } else if (indices > 1 && available(ID_EDIT_DELETE)) {
                item(ID_EDIT_DELETE);
            }
        }
    }
    RunPopupMenu(x, y, [this](int id) { RunMenuCommand(id); });
}

// The items carry 0 and 1, which are not command ids, so the choice goes to OnMeasurePopupCommand
// and not to RunMenuCommand.
void CQV518KView::ShowMeasurePopup(int x, int y)
{
    QMenu& menu = PopupMenu();
    menu.clear();
    AddItem(menu, LoadViewString(kIdsMeasureResize), kMeasureResize);
    AddItem(menu, LoadViewString(kIdsMeasureCancel), kMeasureCancel);
    RunPopupMenu(x, y, [this](int id) { OnMeasurePopupCommand(id); });
}

// Any choice but Resize ends the measurement. A Resize that stops early, for want of a result, a
// scale or a fit with the machine, returns before endMeasuring, so the measured line stays active
// and can be used again.
void CQV518KView::OnMeasurePopupCommand(int id)
{
    const auto endMeasuring = [this] {
        DrawOnClient([this](CDC& dc) { m_Measure.End(this, &dc); });
        m_MeasureActive = false;
        m_CommandStates[ID_TOOL_MEASURE] = SButtonFlag{0, TRUE};
    };
    if (id != kMeasureResize) {
        endMeasuring();
        Invalidate();
        return;
    }
    double length = 0.0;
    CPoint start;
    CPoint end;
    if (!m_Measure.GetResult(&length, &start, &end))
        return;
    // The frame asks for the line's real length, confirms and checks the scale.
    const std::optional<double> scale = GetMainFrame().AskScaleResize(this, length, start, end);
    if (!scale)
        return;
    // The outlines keep their view units: the design takes the measured size. The
    // machine's hoop is selected again at the new scale, so the sewing area keeps its
    // size in millimetres.
    if (!m_Document.CheckFitsMachine(*scale, false))
        return;
    // From here on the new scale is accepted. The measurement ends before the rulers and the view
    // are refreshed, and the commit comes last; cancelling and the early returns never reach it.
    endMeasuring();
    UpdateRulers(false, CPoint());
    Invalidate();
    m_DataEditor.Commit();
}
