#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "model/OutlineShapes.h"
#include "model/PlaneGeometry.h"
#include "model/ScaledPreview.h"
#include "platform/GdiObjects.h"
#include "view/CommandGuard.h"
#include "view/CommandIds.h"
#include "view/EditTransaction.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTimerEvent>

#include <cmath>

namespace {

CQV518KView::AutosaveWriter& Writer()
{
    // The native format; tests put their own writer in its place.
    static CQV518KView::AutosaveWriter writer = [](CQV518KDoc& doc, const QString& path) {
        return doc.WriteEmbFile(path) == 0;
    };
    return writer;
}

// The sewing area's frame on paper.
constexpr COLORREF kPrintSewingAreaColour = 0x000000;

CColorArray PaletteOf(const CQV518KDoc& doc)
{
    return CColorArray(doc.m_Palette.begin(), doc.m_Palette.end());
}

} // namespace

CQV518KView::CQV518KView(CQV518KDoc& document, QWidget* parent) : CZoomView(parent), m_Document(document)
{
    m_Document.AddView(this);
    m_Selecter.m_pView = this;
    m_DataEditor.m_pView = this;
    // The drawing tools' rubber lines follow the mouse with no button held.
    viewport()->setMouseTracking(true);
}

CQV518KView::~CQV518KView()
{
    m_AutosaveTimer.stop();
    // The tool-bar actions take the stitch controls with them; the field's last focus
    // loss then finds no controls to apply.
    m_StitchTypeBox = nullptr;
    m_PitchEdit = nullptr;
    for (const QPointer<QAction>& action : m_StitchControlActions)
        delete action.data();
    m_Document.RemoveView(this);
}

void CQV518KView::SetAutosaveWriter(AutosaveWriter writer)
{
    if (!writer)
        writer = [](CQV518KDoc& doc, const QString& path) { return doc.WriteEmbFile(path) == 0; };
    Writer() = std::move(writer);
}

void CQV518KView::CopyDisplayFlags()
{
    const auto& s = m_Document.m_DisplaySwitches;
    m_ShowImage = s[0] != 0;
    m_ShowOutlines = s[1] != 0;
    m_ShowStitches = s[2] != 0;
    m_ShowFeeds = s[3] != 0;
    m_ShowConnections = s[4] != 0;
    m_ShowCodes = s[5] != 0;
    m_ShowSewingArea = true;
    m_ShowStartEnd = s[7] != 0;
}

void CQV518KView::OnInitialUpdate(const CViewSettings& settings)
{
    m_Settings = settings;
    for (CRubberband* band : {&m_Rubberband, &m_MirrorRubberband, &m_AxisRubberband}) {
        band->SetDocument(&m_Document);
        band->SetOwnerView(this);
    }
    m_DataEditor.m_pView = this;
    m_DataEditor.m_ClickCount = 0;
    m_CommandStates[ID_VIEW_GRIDLINES] = SButtonFlag{static_cast<BYTE>(settings.showGrid ? 1 : 0), TRUE};
    SetZoomSizes(32767, 32767, 100, 100, 30, 30);
    CenterOnLogicalPoint(16384, 16384);
    m_SetState.m_pView = this;
    m_SetState.Update(0);
    // Generate All starts on: new and edited outlines get their stitches.
    m_SetState.ToggleCheck(ID_STITCH_GENERATE_ALL);
    m_SetState.UpdateToolChecks(ID_TOOL_SELECT);
    m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_ToolState.m_ZoomArm = CToolState::kZoomNone;
    m_SnapX2 = settings.snapX2;
    m_SnapGrid = settings.snapGridline;
    m_SnapPoint = settings.snapPoint;
    m_SnapOutline = settings.snapOutline;
    CopyDisplayFlags();
    m_AutosaveMinutes = settings.autosaveMinutes;
    m_TracePitch = settings.tracePitch;
    m_TraceMargin = settings.traceMargin;
    m_Initializing = false;
    ZoomToFit();
    m_Document.DeleteUndoStocks();
    m_Document.PushUndoStock();
    m_AutosaveTimer.start(kAutosaveTimerMs, this);
}

void CQV518KView::ZoomToFit()
{
    CPoint centre;
    GetClientCenter(centre);
    if (m_Document.HasOutlines()) {
        CRect r;
        m_Document.GetOutlinesRect(r);
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        // Half a rectangle more on every side, so the design sits with a margin.
        const CRect grown(cx + int((r.left - cx) * 1.5), cy + int((r.top - cy) * 1.5),
                          cx + int((r.right - cx) * 1.5), cy + int((r.bottom - cy) * 1.5));
        ZoomToRect(grown);
    } else {
        SetZoomScale(centre.x, centre.y, GetZoomScale() * 0.25, true);
    }
}

void CQV518KView::FitToWindow()
{
    if (!m_Document.HasOutlines())
        return;
    CRect r;
    m_Document.GetOutlinesRect(r);
    const double cx = (r.left + r.right) / 2.0;
    const double cy = (r.top + r.bottom) / 2.0;
    const auto away = [](double v, double c) {
        const double d = c + (v - c) * 1.1;
        return static_cast<int>(d >= 0 ? d + 0.5 : d - 0.5);
    };
    ZoomToRect(CRect(away(r.left, cx), away(r.top, cy), away(r.right, cx), away(r.bottom, cy)));
    // At a zoom limit the margin no longer matters: the design itself is centred, since
    // the grown rectangle's rounded corners may shift its centre by half a unit, many
    // pixels at the largest zoom.
    if (GetZoomState() != kNormal)
        CenterOnLogicalRect(r);
}

void CQV518KView::OnUpdate(CDocumentView* /*sender*/, long hint)
{
    // The design's description changed: the status bars follow at once, not at the
    // mouse's next move over the view.
    if (hint == CQV518KDoc::kHintDescriptionChanged) {
        if (!m_Initializing)
            UpdateStatusBar();
        return;
    }
    if (hint == CQV518KDoc::kHintBeforeSave) {
        GiveUpHoopPlacing();
        return;
    }
    CopyDisplayFlags();
    if (hint == CQV518KDoc::kHintDisplaySwitches)
        return;
    Invalidate();
}

bool CQV518KView::OnCommand(int id)
{
    // A command not brought by input (input applies them itself) comes after a held
    // arrow's repeats still waiting. Every command that may change the design is one
    // edit, the file, tools and machine commands too.
    m_ArrowRepeats.Flush();
    bool ran = false;
    RunEdit([&] { ran = OnViewCommand(id) || OnFileToolsCommand(id) || OnMachineCommand(id); });
    return ran;
}

void CQV518KView::RunEdit(FunctionRef<void()> edit)
{
    CEditTransaction transaction(*this, CEditTransaction::kCommand);
    edit();
    transaction.Commit();
}

bool CQV518KView::RunToolEdit(FunctionRef<void()> edit)
{
    if (m_DataEditor.m_pEdit != nullptr) {
        edit();
        return true;
    }
    return RunCommandGuarded([&] { RunEdit(edit); });
}

bool CQV518KView::OnViewCommand(int id)
{
    switch (id) {
    case ID_VIEW_ZOOMIN:
        OnZoomArm(CToolState::kZoomInArmed);
        return true;
    case ID_VIEW_ZOOMOUT:
        OnZoomArm(CToolState::kZoomOutArmed);
        return true;
    case ID_VIEW_ACTUALSIZE:
        ZoomActualSize(m_Document.m_Scale);
        return true;
    case ID_VIEW_FITWINDOW:
        FitToWindow();
        return true;
    case ID_TOOL_SELECT:
        OnShapeSelect(ID_TOOL_SELECT, CToolState::kModeSelect);
        return true;
    case ID_TOOL_SELECT_PUNCH_POINT:
        OnShapeSelect(ID_TOOL_SELECT_PUNCH_POINT, CToolState::kModeSelectPunchPoint);
        return true;
    case ID_TOOL_SELECT_POINT:
        OnShapeSelect(ID_TOOL_SELECT_POINT, CToolState::kModeSelectPoint);
        return true;
    case ID_TOOL_CONTINUE:
        OnShapeContinue();
        return true;
    case ID_TOOL_SYMMETRY:
        OnShapeSymmetry();
        return true;
    case ID_SHAPE_CLOSE:
        OnShapeCloseOutline();
        return true;
    case ID_SHAPE_SMOOTH_ARC:
        OnShapeSmoothArc();
        return true;
    case ID_SHAPE_BASTE:
        OnShapeBaste();
        return true;
    case ID_TOOL_STITCH:
        OnShapeStitchOrFeed(false);
        return true;
    case ID_TOOL_FEED:
        OnShapeStitchOrFeed(true);
        return true;
    case ID_SHAPE_STRAIGHT_LINE:
        OnShapeTool(ID_SHAPE_STRAIGHT_LINE, CToolState::kShapeStraightLine);
        return true;
    case ID_SHAPE_SPLINE:
        OnShapeTool(ID_SHAPE_SPLINE, CToolState::kShapeSpline);
        return true;
    case ID_SHAPE_ARC:
        OnShapeTool(ID_SHAPE_ARC, CToolState::kShapeArc);
        return true;
    case ID_SHAPE_RECTANGLE:
        OnShapeTool(ID_SHAPE_RECTANGLE, CToolState::kShapeRectangle);
        return true;
    case ID_SHAPE_POLYGON:
        OnShapeTool(ID_SHAPE_POLYGON, CToolState::kShapePolygon);
        return true;
    case ID_SHAPE_CIRCLE:
        OnShapeTool(ID_SHAPE_CIRCLE, CToolState::kShapeCircle);
        return true;
    case ID_SHAPE_CENTER_CIRCLE:
        OnShapeTool(ID_SHAPE_CENTER_CIRCLE, CToolState::kShapeCenterCircle);
        return true;
    case ID_SHAPE_ELLIPSE:
        OnShapeTool(ID_SHAPE_ELLIPSE, CToolState::kShapeEllipse);
        return true;
    case ID_TOOL_TRACE:
        OnShapeTrace();
        return true;
    case ID_VIEW_CODE:
        GetMainFrame().ToggleCodeSettingWindow(this);
        return true;
    case ID_STITCH_GENERATE_ALL:
    case ID_STITCH_GENERATE_SELECT:
    case ID_STITCH_CLEAR_ALL:
    case ID_STITCH_CLEAR_STITCH:
    case ID_STITCH_CLEAR_OUTLINE:
        OnStitchCommand(static_cast<UINT>(id));
        return true;
    default:
        return OnEditViewCommand(id) || OnModifyCommand(static_cast<UINT>(id));
    }
}

bool CQV518KView::IsCommandEnabled(int id) const
{
    // Whether the view can run the command now; nothing for a command it does not run.
    std::optional<bool> runs;
    switch (id) {
    case ID_VIEW_ZOOMIN:
        runs = GetZoomState() != kAtMaximum;
        break;
    case ID_VIEW_ZOOMOUT:
        runs = GetZoomState() != kAtMinimum;
        break;
    case ID_VIEW_ACTUALSIZE:
        runs = true;
        break;
    case ID_VIEW_FITWINDOW:
        runs = m_Document.HasOutlines();
        break;
    case ID_TOOL_SELECT:
    case ID_TOOL_SELECT_PUNCH_POINT:
    case ID_TOOL_SELECT_POINT:
    case ID_TOOL_CONTINUE:
    case ID_TOOL_SYMMETRY:
    case ID_SHAPE_CLOSE:
    case ID_SHAPE_SMOOTH_ARC:
    case ID_SHAPE_BASTE:
    case ID_TOOL_STITCH:
    case ID_TOOL_FEED:
    case ID_SHAPE_STRAIGHT_LINE:
    case ID_SHAPE_SPLINE:
    case ID_SHAPE_ARC:
    case ID_SHAPE_RECTANGLE:
    case ID_SHAPE_POLYGON:
    case ID_SHAPE_CIRCLE:
    case ID_SHAPE_CENTER_CIRCLE:
    case ID_SHAPE_ELLIPSE:
    case ID_TOOL_TRACE:
    case ID_STITCH_GENERATE_ALL:
    case ID_STITCH_GENERATE_SELECT:
    case ID_STITCH_CLEAR_ALL:
    case ID_STITCH_CLEAR_STITCH:
    case ID_STITCH_CLEAR_OUTLINE:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_INSERT:
    case ID_EDIT_DELETE:
    case ID_EDIT_DUPLICATE:
    case ID_EDIT_SELECT_ALL:
    case ID_VIEW_GRIDLINES:
    case ID_VIEW_SHOW_HIDE:
    case ID_VIEW_REFERENCE_WINDOW:
    case ID_VIEW_SEQUENCE_WINDOW:
    case ID_VIEW_SNAP_SETTING:
    case ID_VIEW_PROPERTY:
    case ID_VIEW_CODE:
    case ID_HELP_HELP:
    case ID_FILE_IMPORT:
    case ID_FILE_IMPORT_DESIGN:
    case ID_FILE_DESIGN_INFO:
    case ID_FILE_PRINT_SETUP:
    case ID_TOOL_SLOW_DRAW:
    case ID_TOOL_MEASURE:
    case ID_TOOL_OPTION_SETTING:
    case ID_TOOL_GRIDLINE_SETTING:
    case ID_TOOL_MACHINE_MODEL_SETTING:
    case ID_FILE_READ_MACHINE_MEDIA:
    case ID_FILE_WRITE_MACHINE_MEDIA:
    case ID_FILE_READ_ROM:
    case ID_FILE_WRITE_ROM:
    case ID_TOOL_PATTERN:
        runs = true;
        break;
    case ID_VIEW_FIT_SEWING_AREA:
        runs = m_ShowSewingArea && !m_Document.m_MachineSelecter.m_NoHoop &&
               m_Document.m_MachineSelecter.IsMachineSelected();
        break;
    default:
        break;
    }
    const std::optional<bool> stored = m_SetState.GetCommandUI(static_cast<UINT>(id)).enable;
    if (stored && runs)
        return *stored && *runs;
    return stored ? *stored : runs.value_or(false);
}

bool CQV518KView::IsCommandChecked(int id) const
{
    // The tool windows' checks are the frame's shown flags.
    switch (id) {
    case ID_VIEW_PROPERTY:
        return GetMainFrame().IsPropertyWindowShown();
    case ID_VIEW_CODE:
        return GetMainFrame().IsCodeSettingWindowShown();
    case ID_VIEW_REFERENCE_WINDOW:
        return GetMainFrame().IsReferenceWindowShown();
    case ID_VIEW_SEQUENCE_WINDOW:
        return GetMainFrame().IsSequenceWindowShown();
    case ID_VIEW_SNAP_SETTING:
        return GetMainFrame().IsSnapSettingWindowShown();
    default:
        break;
    }
    return m_SetState.GetCommandUI(static_cast<UINT>(id)).check.value_or(false);
}

void CQV518KView::PrepareCommandUI()
{
    if (!m_SetState.MustEndMeasure())
        return;
    DrawOnClient([this](CDC& dc) { m_Measure.End(this, &dc); });
    m_MeasureActive = false;
}

void CQV518KView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_AutosaveTimer.timerId()) {
        OnAutosaveTick();
        return;
    }
    CZoomView::timerEvent(event);
}

void CQV518KView::OnAutosaveTick()
{
    if (m_AutosaveMinutes <= 0) {
        m_MinuteCounter = 0;
        return;
    }
    if (++m_MinuteCounter < m_AutosaveMinutes)
        return;
    // While the sewing area is being placed the design's machine is held aside: the
    // copy is written at the first minute after the placing ends.
    if (m_PlacingStart) {
        m_MinuteCounter = m_AutosaveMinutes - 1;
        return;
    }
    m_MinuteCounter = 0;
    // One name per open document (the document reserves it), so two designs of one
    // title never write over each other's copy. A failed write waits for the next
    // interval without a message.
    if (m_Document.IsModified())
        WriteAutosave();
}

bool CQV518KView::WriteAutosave()
{
    const QString path = m_Document.GetAutosavePath();
    if (path.isEmpty() || !Writer() || !Writer()(m_Document, path))
        return false;
    // The design is safe in its own copy: the one it was recovered from has been written
    // over, or is no longer needed.
    if (m_Document.RecoveredCopy() == path)
        m_Document.SetRecoveredCopy(QString());
    else
        m_Document.ReleaseRecoveredCopy();
    return true;
}

void CQV518KView::ZoomChanged()
{
    emit ZoomPercentChanged(GetZoomPercent(m_Document.m_Scale));
    UpdateRulers(false, CPoint());
    UpdateStatusBar();
}

void CQV518KView::OnDraw(CDC* dc)
{
    if (m_Initializing)
        return;
    // Cleared on every way out, a fault's too: UpdateWindow paints only while it is
    // clear.
    const QScopedValueRollback<bool> painting(m_Painting, true);
    DrawLayers(dc);
    // The design is drawn: the autosaved copy it came back from may go once the work is
    // in the design's own copy, written after the paint rather than inside it.
    if (!m_Document.RecoveredCopy().isEmpty() && !m_SecuringRecoveredWork) {
        m_SecuringRecoveredWork = true;
        QTimer::singleShot(0, this, [this] {
            m_SecuringRecoveredWork = false;
            SecureRecoveredWork();
        });
    }
}

void CQV518KView::SecureRecoveredWork()
{
    const QString copy = m_Document.RecoveredCopy();
    if (copy.isEmpty())
        return;
    if (m_Document.GetAutosavePath() == copy) {
        // The copy is the design's own autosave: it stays as that, until the next
        // autosave writes over it or the design is closed.
        m_Document.SetRecoveredCopy(QString());
        return;
    }
    WriteAutosave();
}

void CQV518KView::DrawLayers(CDC* dc)
{
    // Background layer: the window, the sewing area, the picture and image outlines.
    const CSize device = dc->GetDeviceSize();
    {
        const int saved = dc->SaveDC();
        dc->SetMapMode(MM_TEXT);
        dc->SetViewportOrg(0, 0);
        dc->SetWindowOrg(0, 0);
        // Without a machine the whole window is the sewing field, in the hoop colour.
        const bool noMachine = m_Document.m_MachineSelecter.GetMachineIndex() == 0;
        dc->FillSolidRect(0, 0, device.cx, device.cy, noMachine ? m_Settings.hoop : m_Settings.background);
        dc->RestoreDC(saved);
    }
    if (m_ShowSewingArea)
        m_Document.m_MachineSelecter.DrawSewingArea(dc, m_Settings.hoop);
    if (m_ShowImage) {
        {
            const CImageRect& r = m_Document.m_ImageRect;
            m_Document.m_Picture.Render(dc, r.x, r.y, r.width, r.height);
        }
        m_Document.DrawImageOutlines(dc);
    }
    // The grid under the hoop marks and the design, at the settings' spacing.
    if (IsGridShown())
        m_Grid.Draw(dc, m_Settings.gridHorizontal, m_Settings.gridVertical, m_Document.m_Scale,
                    m_Settings.gridlineColor);
    if (m_ShowSewingArea)
        m_Document.m_MachineSelecter.DrawHoopMarks(dc, m_Settings.centerLine, m_Settings.machineStart);
    if (IsPlayingBack()) {
        DrawSlowDraw(dc);
        m_SlowDraw.drawn = true;
        m_bSlowDrawRefresh = false;
        return;
    }
    if (DrawSequenceAnimation(dc))
        return;
    // A dialog's preview (Input Outline, Sewing Data List) in the drawing template.
    if (m_PreviewOnly) {
        const CColorArray palette = PaletteOf(m_Document);
        const double half = m_Document.m_Scale / 2;
        if (m_DrawTemplate->m_PunchPoints.size() >= 2)
            m_DrawTemplate->DrawOutline(dc, palette);
        if (m_DrawTemplate->m_NeedlePoints.size() >= 2)
            m_DrawTemplate->DrawSewingData(dc, palette, m_Document.m_MaxPitch / half,
                                           m_Document.m_MinPitch / half, m_ShowStitches, m_ShowFeeds,
                                           m_ShowCodes);
    }
    DrawDesign(dc);
    // While the Sewing Data List (mode 34) or Input Outline in edit mode (33) is open:
    // every point of the outline it shows is marked, the list's current row selected.
    if (!m_Selecter.m_aSelection.empty() && (m_ToolState.m_ToolMode == CToolState::kModeNumericEdit ||
                                             m_ToolState.m_ToolMode == CToolState::kModeNumericEdit2)) {
        const WORD index = m_Selecter.m_aSelection.front().m_nOutline;
        if (index < m_Document.m_Outlines.size()) {
            const COutline& outline = *m_Document.m_Outlines[index];
            if (m_ToolState.m_ToolMode == CToolState::kModeNumericEdit2) {
                for (size_t i = 0; i < outline.m_NeedlePoints.size() && i <= 0xFFFF; ++i)
                    outline.DrawNeedlePointIcon(dc, static_cast<WORD>(i), m_ShowStitches, m_ShowFeeds,
                                                outline.m_NeedlePoints[i].m_Selected != 0);
            } else {
                for (size_t i = 0; i < outline.m_PunchPoints.size() && i <= 0xFFFF; ++i)
                    outline.DrawPunchPointIcon(dc, static_cast<WORD>(i),
                                               outline.m_PunchPoints[i].selected != 0);
            }
        }
    }
    if (m_DataEditor.m_SearchActive && (m_ToolState.m_ToolMode == CToolState::kModeSearchResult ||
                                        m_ToolState.m_ToolMode == CToolState::kModeSelectPoint))
        DrawSearchLayer(dc);
    DrawStartMarks(dc);
    // The template a picking loop offers, under the rubber lines that run to its points.
    DrawTemplateMarks(dc);
    // The rubber bands' feedback over the design, as it was before the repaint: each
    // draws only what it has on screen, so a later exclusive-or move removes it exactly.
    m_Rubberband.RedrawFeedback(dc, kRubberbandColor, R2_XORPEN);
    m_MirrorRubberband.RedrawFeedback(dc, kRubberbandColor, R2_XORPEN);
    m_AxisRubberband.RedrawFeedback(dc, kRubberbandColor, R2_XORPEN);
    // On top: the selection's tracker in the select modes, the measuring line.
    const int mode = m_ToolState.m_ToolMode;
    if (!m_Selecter.m_aSelection.empty() &&
        (mode == 1 || mode == 9 || mode == 21 || mode == 6 || mode == 7 || mode == 12)) {
        // The frame follows the selection, so a press on it drags what is selected now.
        if (m_DataEditor.m_ClickCount == 0)
            m_DataEditor.GetSelectionRect(m_Tracker.m_rect, true, true);
        m_Tracker.Draw(dc);
    }
    if (mode == CToolState::kModeTrace)
        m_Tracer.Track(this, dc, false, nullptr);
    if (m_MeasureActive && m_ToolState.IsSelectFamily())
        m_Measure.Draw(this, dc, nullptr, false, false);
    // The start point being dragged follows the mouse over everything: each move
    // repaints and draws it at its new place.
    if (mode == CToolState::kModeDragStartMarker && m_DragIcon.m_bDragging != 0)
        m_DragIcon.Draw(dc);
}

bool CQV518KView::ChoosePointCandidate(int n)
{
    if (n < 0 || (m_ToolState.m_ToolMode != 2 && m_ToolState.m_ToolMode != 3))
        return false;
    int count = 0;
    for (const CSelectObject& candidate : m_Selecter.m_aCandidates) {
        if (!candidate.m_pIndices)
            continue;
        for (UINT index : *candidate.m_pIndices) {
            if (count++ != n)
                continue;
            if (candidate.m_nOutline >= m_Document.m_Outlines.size())
                return false;
            COutline& outline = m_Document.m_Outlines.SelectionFlags(candidate.m_nOutline);
            m_Selecter.ClearSelection(true);
            CSelectObject entry(candidate.m_nKind, candidate.m_nOutline);
            entry.m_pIndices = CUIntArray{index};
            if (candidate.m_nKind == CSelectObject::kPunchPoints && index < outline.m_PunchPoints.size())
                outline.m_PunchPoints[index].selected = 1;
            else if (candidate.m_nKind == CSelectObject::kNeedlePoints &&
                     index < outline.m_NeedlePoints.size())
                outline.m_NeedlePoints[index].m_Selected = 1;
            m_Selecter.m_aSelection.push_back(std::move(entry));
            m_SetState.Update(candidate.m_nKind == CSelectObject::kPunchPoints ? 2 : 3);
            UpdateSelectionCommands();
            UpdateFrameAndToolWindows();
            Invalidate();
            return true;
        }
    }
    return false;
}

void CQV518KView::InvalidateRect(const CRect& rect, bool /*erase*/)
{
    // The back buffer is drawn whole, so any part asked for redraws the picture.
    Invalidate();
    (void)rect;
}

void CQV518KView::ValidateRect(const CRect& /*rect*/)
{
    // Nothing to withdraw: a repaint draws the picture and the shown feedback again,
    // so what was just drawn is drawn over with itself.
}

void CQV518KView::UpdateWindow()
{
    // While feedback is drawn the buffer cannot be drawn again: a repaint now would show
    // the old picture and take the whole update that is waiting, so what the feedback
    // moved away from (a drag icon's old place) would stay on screen. The waiting
    // repaint follows once the feedback is done.
    if (!m_Painting && !IsDrawingFeedback())
        viewport()->repaint();
}

CRect CQV518KView::GetClientRect() const
{
    return CRect(0, 0, viewport()->width(), viewport()->height());
}

void CQV518KView::SetCapture()
{
    // Taking the capture again while holding it changes nothing.
    if (QWidget::mouseGrabber() != viewport())
        viewport()->grabMouse();
}

void CQV518KView::ReleaseCapture()
{
    viewport()->releaseMouse();
}

CShowFlags CQV518KView::GetShowFlags() const
{
    CShowFlags flags;
    flags.outlines = m_ShowOutlines ? 1 : 0;
    flags.stitches = m_ShowStitches ? 1 : 0;
    flags.feeds = m_ShowFeeds ? 1 : 0;
    flags.image = m_ShowImage ? 1 : 0;
    flags.sewingArea = 1;
    return flags;
}

void CQV518KView::DrawOnClient(const std::function<void(CDC&)>& draw)
{
    CDC& dc = BeginFeedback();
    draw(dc);
    EndFeedback();
}

void CQV518KView::UpdateFrameAndToolWindows()
{
    GetMainFrame().UpdateToolWindows(this);
    UpdateStitchControls();
    emit FrameUpdateRequested();
}

void CQV518KView::UpdateSelectionCommands()
{
    m_SetState.UpdateModifyCommands();
    m_SetState.UpdateEditCommands();
}

QString CQV518KView::BuildPrintHeader() const
{
    QString header;
    const QString gap = QStringLiteral("    ");
    if (m_PrintHeader != 0)
        header += LoadViewString(kIdsPrintFileName) + ":" + m_Document.GetTitle() + gap;
    if (m_PrintHeader & 1) {
        QDateTime when = QDateTime::currentDateTime();
        const QFileInfo file(m_Document.GetPathName());
        if (!m_Document.IsModified() && !m_Document.GetPathName().isEmpty() && file.exists())
            when = file.lastModified();
        const QDate d = when.date();
        const QTime t = when.time();
        header += LoadViewString(kIdsPrintDate) + QString::asprintf(":%04d/%02d/%02d %02d:%02d:%02d",
                                                                    d.year(), d.month(), d.day(), t.hour(),
                                                                    t.minute(), t.second());
    }
    header += gap;
    CRect r;
    m_Document.GetOutlinesRect(r);
    if (m_PrintHeader & 2)
        header += LoadViewString(kIdsPrintMaskSize) + QString::asprintf(":%5.1fmm X %5.1fmm",
                                                                        r.Width() * m_Document.m_Scale,
                                                                        r.Height() * m_Document.m_Scale);
    header += gap;
    if (m_PrintHeader & 2) {
        int stitches = 0, feeds = 0, points = 0;
        m_Document.GetCodeText(&stitches, &feeds, &points, nullptr);
        header += LoadViewString(kIdsPrintPoints) + QString::asprintf(":%d", points);
    }
    header += gap;
    if (m_PrintHeader & 2)
        header += m_Document.m_DesignText;
    return header;
}

bool CQV518KView::PrintPage(QPaintDevice& device)
{
    // A page is drawn inside print preview's own repaints too: a fault leaves it as far
    // as it came and is told once.
    return m_PrintGuard.Run([&] { DrawPrintPage(device); });
}

void CQV518KView::DrawPrintPage(QPaintDevice& device)
{
    QPainter painter(&device);
    CDC dc(painter);
    OnPrepareDC(&dc);
    // The page rectangle in logical units.
    CRect page(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&page);
    page.NormalizeRect();
    m_PrintPageRect = page;

    dc.SetViewportOrg(0, 0);
    dc.TextOut(0, 0, BuildPrintHeader());
    CSize headerSize(0, 80);
    dc.DPtoLP(&headerSize);
    const int hh = std::abs(headerSize.cy);
    dc.SetViewportOrg(0, 80);

    CRect source;
    m_Document.GetOutlinesRect(source);
    CRect target(0, 0, page.Width(), page.Height());
    if (m_PrintScaleMode == 1) {
        target.bottom -= hh;
        target.right = std::min(target.right, 32767);
        target.bottom = std::min(target.bottom, 32767);
        const int mx = -(page.left + page.right) / 2 + 16384;
        const int my = -(page.top + page.bottom) / 2 + 16384;
        target = CRect(target.left + mx, target.top + my, target.right + mx, target.bottom + my);
    }
    // The sewing area goes on paper as a closed rectangle of the outlines' shapes.
    CShapeList sewingShapes;
    if (m_PrintContent & 1) {
        const CRect sewing = m_Document.m_MachineSelecter.GetSewingRect();
        if (sewing.Width() > 0 && sewing.Height() > 0) {
            source = CRect(std::min(source.left, sewing.left), std::min(source.top, sewing.top),
                           std::max(source.right, sewing.right), std::max(source.bottom, sewing.bottom));
            const CPoint corners[] = {ViewToModelPoint(CPoint(sewing.left, sewing.top)),
                                      ViewToModelPoint(CPoint(sewing.right, sewing.top)),
                                      ViewToModelPoint(CPoint(sewing.right, sewing.bottom)),
                                      ViewToModelPoint(CPoint(sewing.left, sewing.bottom))};
            const CPunchPointArray frame{CPunchPoint(corners[0].x, corners[0].y, PP_START),
                                         CPunchPoint(corners[1].x, corners[1].y, PP_LINE),
                                         CPunchPoint(corners[2].x, corners[2].y, PP_LINE),
                                         CPunchPoint(corners[3].x, corners[3].y, PP_LINE),
                                         CPunchPoint(corners[0].x, corners[0].y, PP_CLOSING_LINE)};
            OutlineToShapes(kPrintSewingAreaColour, frame, sewingShapes);
        }
    }
    if (m_PrintScaleMode == 0) {
        const double f = dc.GetDeviceCaps(HORZSIZE) / double(std::max(target.right, 1));
        const auto rnd = [](double v) { return int(v >= 0 ? v + 0.5 : v - 0.5); };
        const int w = rnd(source.Width() * m_Document.m_Scale / f);
        const int h = rnd(source.Height() * m_Document.m_Scale / f);
        target = CRect(0, 0, w, h);
        if (h < page.bottom)
            target = CRect(target.left, target.top + (page.Height() - h) / 2, target.right,
                           target.bottom + (page.Height() - h) / 2);
        if (w < page.right)
            target = CRect(target.left + (page.Width() - w) / 2, target.top,
                           target.right + (page.Width() - w) / 2, target.bottom);
    } else {
        const int cx = (target.left + target.right) / 2;
        const int cy = (target.top + target.bottom) / 2;
        target = CRect(cx + int((target.left - cx) * 0.97), cy + int((target.top - cy) * 0.97),
                       cx + int((target.right - cx) * 0.97), cy + int((target.bottom - cy) * 0.97));
    }
    // The outlines' scaled drawing maps model units.
    RECT modelSource = source;
    ViewToModelRect(&modelSource);
    if (!sewingShapes.empty())
        DrawShapeListScaled(&dc, sewingShapes, target, modelSource);
    const CColorArray palette = PaletteOf(m_Document);
    for (const auto& outline : m_Document.m_Outlines) {
        if (m_PrintContent & 4)
            outline->DrawOutlineScaled(&dc, palette, modelSource, target);
        if (m_PrintContent & (8 | 16))
            outline->DrawNeedlePointsScaled(&dc, palette, modelSource, target, (m_PrintContent & 16) != 0,
                                            (m_PrintContent & 8) != 0);
    }
}
