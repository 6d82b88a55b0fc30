// The view's File commands Import..., Design Info... and Print Setup..., the Tools
// commands Slow Draw and Measure, and Image > Import From File...: each prepares a
// dialog of the frame from the document, the view and the settings, runs it and
// carries its result back.

#include "document/DocumentFiles.h"
#include "document/DocumentStrings.h"
#include "document/FileMessages.h"
#include "document/QV518KDoc.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/MessageBox.h"
#include "platform/ProgressWindow.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <QCursor>

#include <algorithm>
#include <new>

namespace {

// The model range of view units, and where an edge outside it is moved to.
constexpr int kRangeMax = 32767;
// The two insets mirror each other: 100 units in from 0 and 100 units in from 32767.
constexpr int kInsetLow = 100;
constexpr int kInsetHigh = 32667;
// The larger side of a picture too large for the range, view units.
constexpr double kFittedSide = 31000.0;
// The readers' status for a file that needs more memory than there is.
constexpr short kImportOutOfMemory = -8;
// The readers' status for a file that could not be read ("Failed to read the file."),
// said of a picture that is not there or that no image reader can decode.
constexpr short kPictureUnreadable = -5;

// Edges lying exactly on 0 or 32767 count as inside. The image import asks this twice, before and
// after ShiftIntoRange; a second true means the rectangle is too large to be helped by moving.
bool OutsideRange(const CRect& r)
{
    return r.left < 0 || r.top < 0 || r.right > kRangeMax || r.bottom > kRangeMax;
}

// Each edge outside 0..32767 brought to 100 (left, top) or 32667 (right, bottom) by
// moving the rectangle; the far edge first, so a rectangle wider than the range ends
// with its near edge at 100.
CRect ShiftIntoRange(CRect r)
{
    // A rectangle 32000..33000 moves by 32667 - 33000 = -333 and ends at 31667..32667, its size
    // unchanged.
    if (r.right > kRangeMax)
        r.OffsetRect(kInsetHigh - r.right, 0);
    if (r.bottom > kRangeMax)
        r.OffsetRect(0, kInsetHigh - r.bottom);
    // Has to follow the move for the right edge, which can itself push the left edge below 0:
    // 0..40000 becomes -7333..32667 and then 100..40100, still outside. A side of at most 32667
    // units ends inside the range.
    if (r.left < 0)
        r.OffsetRect(kInsetLow - r.left, 0);
    if (r.top < 0)
        r.OffsetRect(0, kInsetLow - r.top);
    return r;
}

// A rectangle of that size whose corner is centre - size / 2, each half truncated.
CRect CentredOn(CPoint centre, int width, int height)
{
    const int left = centre.x - width / 2;
    const int top = centre.y - height / 2;
    // The far edges are built from the near ones, so an odd size is kept exactly: width 5 about 10
    // gives 8..13.
    return CRect(left, top, left + width, top + height);
}

} // namespace

// The result tells whether the id belongs to this group, not whether anything changed: a dialog
// cancelled inside a handler still gives true.
bool CQV518KView::OnFileToolsCommand(int id)
{
    switch (id) {
    case ID_FILE_IMPORT_DESIGN:
        OnFileImport();
        return true;
    case ID_FILE_DESIGN_INFO:
        OnFileDesignInfo();
        return true;
    case ID_FILE_PRINT_SETUP:
        OnFilePrintSetup();
        return true;
    case ID_TOOL_SLOW_DRAW:
        OnToolsSlowDraw();
        return true;
    case ID_TOOL_MEASURE:
        OnToolsMeasure();
        return true;
    case ID_TOOL_OPTION_SETTING:
        OnToolsOptionSetting();
        return true;
    case ID_TOOL_GRIDLINE_SETTING:
        OnToolsGridlineSetting();
        return true;
    case ID_TOOL_MACHINE_MODEL_SETTING:
        OnToolsMachineModelSetting();
        return true;
    case ID_FILE_IMPORT:
        OnImageImportFromFile();
        return true;
    default:
        return false;
    }
}

// Tries three centres in turn: that of the sewing area when a machine with a hoop is selected,
// that of the outlines, and for an empty design 16384, the middle of the 0..32767 range.
// GetPlacingZoomRect relies on the same order.
CPoint CQV518KView::GetFitCenter() const
{
    const CMachineSelecter& machine = m_Document.m_MachineSelecter;
    if (machine.IsMachineSelected() && !machine.m_NoHoop)
        return machine.GetSewingRect().CenterPoint();
    if (!m_Document.HasOutlines())
        return CPoint(16384, 16384);
    CRect outlines;
    m_Document.GetOutlinesRect(outlines);
    return outlines.CenterPoint();
}

// Only the size of the given rectangle counts, not its position. It and the reference are both
// centred on 0 and united, the union is grown 1.5 times, and the result is moved to GetFitCenter.
// With 1000 x 1000 passed in and a sewing area of 2000 x 600, the union is 2000 x 1000 and the
// zoom 3000 x 1500.
CRect CQV518KView::GetPlacingZoomRect(const CRect& in) const
{
    const auto centred = [](const CRect& r) {
        const int w = r.right - r.left;
        const int h = r.bottom - r.top;
        // Subtracting the truncated half instead of using it twice keeps odd sizes: a width of 5
        // becomes -2..3.
        return CRect(-(w / 2), -(h / 2), w - w / 2, h - h / 2);
    };
    CRect out = centred(in);
    const CMachineSelecter& machine = m_Document.m_MachineSelecter;
    std::optional<CRect> reference;
    if (machine.IsMachineSelected() && !machine.m_NoHoop) {
        // The choice of reference follows GetFitCenter step by step, so the size and the centre
        // come from the same rectangle. A change to one of the two methods has to be made in the
        // other. With neither a hoop nor outlines, the size passed in stands alone.
        reference = machine.GetSewingRect();
    } else if (m_Document.HasOutlines()) {
        CRect outlines;
        m_Document.GetOutlinesRect(outlines);
        reference = outlines;
    }
    if (reference) {
        const CRect r = centred(*reference);
        out = CRect(std::min(out.left, r.left), std::min(out.top, r.top), std::max(out.right, r.right),
                    std::max(out.bottom, r.bottom));
    }
    const auto grow = [](int v) { return TruncToInt(v * 1.5); };
    out = CRect(grow(out.left), grow(out.top), grow(out.right), grow(out.bottom));
    const CPoint centre = GetFitCenter();
    out.OffsetRect(centre.x, centre.y);
    return out;
}

// The extension picks the reader, which fills a local array and returns a status: negative for an
// error, positive for warnings on a read that still counts. Outlines that were read are not put
// into the design here; they wait in m_PendingOutlines, and the tool mode is set to placing them.
void CQV518KView::OnFileImport()
{
    LeaveToolForCommand();
    Invalidate();
    const std::optional<QString> chosen = GetMainFrame().AskImportFile(this);
    if (!chosen)
        return;
    const QString path = *chosen;
    // The read's progress window stays up until the design is drawn again (seconds for a
    // large one), so what it covered is painted by a copy of that picture.
    const platform::CScopedProgressWindowHold hold([this] { UpdateBackBuffer(); });
    // Takes the last four characters in lower case, dot included, so ".EMB" matches as well.
    const QString ext = path.right(4).toLower();
    // Emptied before reading, so a read that fails or is cancelled leaves nothing from an earlier
    // import waiting to be placed.
    m_PendingOutlines.clear();
    COutlineArray imported;
    short result = 0;
    // What a file makes may need more memory than there is: that is told as the readers
    // tell it ("Don't have enough memory."), and nothing of the file is kept.
    const auto import = [&](auto&& read) {
        try {
            // The cast gives both returns of the lambda the type short, which the deduced return
            // type needs whatever type a reader returns.
            return static_cast<short>(read());
        } catch (const std::bad_alloc&) {
            imported.clear();
            return kImportOutOfMemory;
        }
    };
    const bool emb = ext == QLatin1String(".emb");
    const bool dxf = ext == QLatin1String(".dxf");
    if (emb) {
        result = import([&] { return m_Document.ImportEmb(path, imported); });
    } else if (dxf) {
        result = import([&] { return m_Document.ImportDxf(path, imported); });
    } else if (ext == QLatin1String(".dst") || ext == QLatin1String(".dsb") || ext == QLatin1String(".dsz")) {
        result = import([&] { return m_Document.ImportDst(path, imported); });
    } else if (ext == QLatin1String(".if2")) {
        result = import([&] { return m_Document.ImportIf2(path, imported); });
    } else {
        // An extension without a reader ends the command with no message.
        return;
    }
    // The layer choice or the read's progress window was cancelled: nothing is told.
    if (result == kReadCancelled)
        return;
    // The cancelled status has been taken out above, so what remains splits by sign. A positive
    // status is shown and the import goes on; for the formats other than .emb and .dxf it passes
    // without a message.
    if (emb && result > 0)
        ShowEmbReadWarnings(static_cast<WORD>(result));
    if (dxf && result > 0)
        ShowDxfImportWarnings(result);
    // Start and end marks are switched off for any DXF read that did not fail, even one that
    // brought no outlines. A failed read leaves the setting alone.
    if (dxf && result >= 0)
        m_ShowStartEnd = false;
    if (result < 0) {
        ShowFileErrorMessage(result);
        return;
    }
    // Placing mode is not entered for an empty read, so no click is spent on placing nothing.
    if (imported.empty())
        return;
    // The array is moved from here on; later steps must use m_PendingOutlines, as
    // GetPendingOutlinesRect does.
    m_PendingOutlines.Set(std::move(imported));
    m_ToolState.m_ToolMode = CToolState::kModePlacePending;
    const CRect data = GetPendingOutlinesRect();
    ZoomToRect(GetPlacingZoomRect(data));
    // The cursor is converted after the zoom, so that the placing rectangle starts under the
    // cursor in the new view. Converting it earlier would use the mapping of the old zoom.
    const QPoint client = viewport()->mapFromGlobal(QCursor::pos());
    const CPoint cursor = ToViewUnits(CPoint(client.x(), client.y()));
    DrawOnClient([&](CDC& dc) {
        m_Rubberband.SetPlacingRect(&dc, kRubberbandColor, cursor.x, cursor.y, data, 1, 0, 0);
    });
    UpdateRulers(true, CPoint(client.x(), client.y()));
}

// Fills a record for the dialog, of which only the comment and the end code are taken back. All
// the other values are there to be shown, and a change to them in the returned record has no
// effect.
void CQV518KView::OnFileDesignInfo()
{
    LeaveToolForCommand();
    Invalidate();
    CFrameServices::SDesignInfo info;
    QString codes;
    m_Document.GetCodeText(&info.stitches, &info.feeds, &info.needlePoints, &codes);
    info.codes = codes;
    info.comment = m_Document.m_DesignText;
    info.designName = m_Document.GetTitle();
    const QString path = m_Document.GetPathName();
    // Only an .emb path is handed to the dialog; for a document from another format filePath keeps
    // its initial value.
    if (path.right(4).toLower() == QLatin1String(".emb"))
        info.filePath = path;
    info.scale = m_Document.m_Scale;
    info.endCode = m_Document.m_EndCode;
    info.maxStitchLength = m_Document.m_MaxPitch;
    info.minStitchLength = m_Document.m_MinPitch;
    m_Document.GetOutlinesRect(info.design);
    const CMachineSelecter& machine = m_Document.m_MachineSelecter;
    // Without a machine these fields keep their initial values, so machineSelected has to be
    // tested before they are used.
    if (machine.IsMachineSelected()) {
        info.machineSelected = true;
        info.modelName = machine.GetModelName();
        info.sewingArea = machine.GetSewingAreaText();
        const CHoop hoop = machine.GetHoop();
        // The home position relative to the middle of the range, with y turned to point upwards: a
        // home of (16484, 16284) gives (100, 100).
        info.origin = CPoint(hoop.m_HomeX - 16384, 16384 - hoop.m_HomeY);
        info.maxStitches = machine.GetMaxStitchCount();
        info.machineType = machine.GetMachine().GetTypeCode();
    }
    const std::optional<CFrameServices::SDesignInfo> result = GetMainFrame().AskDesignInfo(this, info);
    if (!result)
        return;
    m_Document.m_DesignText = result->comment;
    // An end code outside 111..116 is brought to the nearer limit, so 0 is stored as 111 and 120
    // as 116.
    m_Document.m_EndCode = std::clamp<WORD>(result->endCode, 111, 116);
}

// The view keeps the printed parts as bits of m_PrintContent; they are spread into separate flags
// for the dialog and packed again afterwards. Bits and flags must be paired alike in both
// directions.
void CQV518KView::OnFilePrintSetup()
{
    LeaveToolForCommand();
    CFrameServices::SPrintSetup setup;
    setup.header = m_PrintHeader != 0;
    setup.scaleMode = m_PrintScaleMode;
    setup.sewingArea = (m_PrintContent & 0x01) != 0;
    setup.outline = (m_PrintContent & 0x04) != 0;
    setup.stitch = (m_PrintContent & 0x08) != 0;
    setup.points = (m_PrintContent & 0x10) != 0;
    const std::optional<CFrameServices::SPrintSetup> result = GetMainFrame().AskPrintSetup(this, setup);
    if (!result)
        return;
    m_PrintScaleMode = result->scaleMode;
    // Built anew from the four flags, so any other bit is dropped. Sewing area and stitch alone
    // give 0x01 | 0x08 = 0x09.
    m_PrintContent = (result->sewingArea ? 0x01 : 0) | (result->outline ? 0x04 : 0) |
                     (result->stitch ? 0x08 : 0) | (result->points ? 0x10 : 0);
    // Any nonzero value was read as "header on" above, but a confirmed dialog stores just 15 or 0.
    m_PrintHeader = result->header ? 15 : 0;
    // The settings are stored before this, so PrintView runs with the new ones. Buttons 1 and 2
    // both lead there and differ in the flag passed; any other button only keeps the settings.
    if (result->button == 1 || result->button == 2)
        GetMainFrame().PrintView(this, result->button == 2);
}

// The tool in use is finished before the frame takes over. Afterwards the selection is cleared and
// both the tool mode and the command state go back to Select, which must stay in step.
void CQV518KView::OnToolsSlowDraw()
{
    ClearMarksInPivot();
    DisarmZoom();
    FinishTool(0, 0);
    GetMainFrame().RunSlowDraw(this);
    m_SlowDrawRunning = true;
    Invalidate();
    m_Selecter.ClearSelection(false);
    m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_SetState.Update(ID_TOOL_SELECT);
}

// A toggle: the check mark of the command entry is the state that flips, and m_MeasureActive is
// set from it. Turning it on starts the measurement, turning it off ends it with a device context
// of the client area.
void CQV518KView::OnToolsMeasure()
{
    FinishTool(0, 0);
    // An armed zoom is dropped on either toggle, and the entries of both zoom commands are reset
    // with it so that they do not go on showing an armed zoom.
    if (m_ToolState.m_ZoomArm != 0) {
        m_CommandStates[ID_VIEW_ZOOM_IN] = SButtonFlag{0, TRUE};
        m_CommandStates[ID_VIEW_ZOOM_OUT] = SButtonFlag{0, TRUE};
        m_ToolState.m_ZoomArm = 0;
    }
    SButtonFlag& entry = m_CommandStates[ID_TOOL_MEASURE];
    entry.check = entry.check != 0 ? 0 : 1;
    m_MeasureActive = entry.check != 0;
    if (m_MeasureActive) {
        // The scale is handed over at the start. The option and machine commands, which can lead
        // to another scale, end an active measurement before they open their dialogs.
        m_Measure.Start(m_Document.m_Scale);
        // Called directly so that the cursor changes at once, without waiting for the mouse to
        // move.
        OnSetCursor();
    } else {
        DrawOnClient([this](CDC& dc) { m_Measure.End(this, &dc); });
    }
    emit CommandStatesChanged();
}

// Unlike the option and machine commands, this one only disarms the zoom: the tool in use is not
// left and can go on after the dialog.
void CQV518KView::OnToolsGridlineSetting()
{
    DisarmZoom();
    // The frame keeps and saves the application's share (Snap Set, Color Set, Color
    // Dialog); the view takes the confirmed grid.
    const CFrameServices::SGridline shown{m_Settings.gridlineColor, m_Settings.gridHorizontal,
                                          m_Settings.gridVertical, false};
    const std::optional<CFrameServices::SGridline> grid = GetMainFrame().AskGridlineSetting(this, shown);
    if (!grid)
        return;
    m_Settings.gridlineColor = grid->colour;
    m_Settings.gridHorizontal = grid->horizontal;
    m_Settings.gridVertical = grid->vertical;
    Invalidate();
}

// Gathers values from the view, the document and the machine into one record and spreads the
// confirmed ones back. The scale is the exception: it is not assigned here but goes through
// CheckFitsMachine, which can turn it down while the other values stay accepted.
void CQV518KView::OnToolsOptionSetting()
{
    ClearMarksInPivot();
    if (m_MeasureActive) {
        DrawOnClient([this](CDC& dc) { m_Measure.End(this, &dc); });
        m_MeasureActive = false;
    }
    LeaveToolForCommand();
    Invalidate();
    CFrameServices::SOptions options;
    options.autosaveMinutes = m_AutosaveMinutes;
    options.scale = m_Document.m_Scale;
    options.maxPitch = m_Document.m_MaxPitch;
    options.minPitch = m_Document.m_MinPitch;
    options.maxLength = m_Document.m_MaxLength;
    options.traceMargin = m_TraceMargin;
    options.tracePitch = m_TracePitch;
    // The outlines' rectangle widened to take in the start point.
    if (m_Document.HasOutlines()) {
        CRect outlines;
        m_Document.GetOutlinesRect(outlines);
        const CPoint start = m_Document.m_StartPoint;
        // Outlines from 1000 to 2000 with a start point at 500 give 500..2000. Without outlines
        // the pattern keeps its initial value and the start point is not considered.
        options.pattern = CRect(std::min(outlines.left, start.x), std::min(outlines.top, start.y),
                                std::max(outlines.right, start.x), std::max(outlines.bottom, start.y));
    }
    const CMachineSelecter& machine = m_Document.m_MachineSelecter;
    if (machine.IsMachineSelected() && !machine.m_NoHoop)
        options.sewingArea = machine.GetSewingRect();
    // Without a machine the selection's empty entry gives the limits.
    options.machineMax = machine.GetMaxStitchLength();
    options.machineMin = machine.GetMinStitchLength();
    const CImageRect& image = m_Document.m_ImageRect;
    options.image = CRect(image.x, image.y, image.x + image.width, image.y + image.height);
    const std::optional<CFrameServices::SOptions> result = GetMainFrame().AskOptions(this, options);
    if (!result)
        return;
    m_AutosaveMinutes = result->autosaveMinutes;
    m_Document.m_MaxPitch = result->maxPitch;
    m_Document.m_MinPitch = result->minPitch;
    m_Document.m_MaxLength = result->maxLength;
    m_TraceMargin = result->traceMargin;
    m_TracePitch = result->tracePitch;
    m_Settings.floppyPort = result->floppyPort;
    m_Settings.romWriterPort = result->romWriterPort;
    m_Settings.romWriterBaudrate = result->romWriterBaudrate;
    m_Settings.exportMot = result->exportMot;
    m_Settings.cfDrive = result->cfDrive;
    UpdateRulers(false, CPoint());
    // The comparison comes first, so an unchanged scale causes neither the check nor a commit.
    if (result->scale != m_Document.m_Scale && m_Document.CheckFitsMachine(result->scale, true)) {
        m_DataEditor.Commit();
        if (machine.IsMachineSelected() && !machine.m_NoHoop) {
            // Fetched again and not taken from options.sewingArea, which was filled before the
            // scale changed. The 10 units on each side keep the frame of the area off the window's
            // edge.
            CRect sewing = machine.GetSewingRect();
            sewing.InflateRect(10, 10);
            ZoomToRect(sewing);
            UpdateRulers(false, CPoint());
        }
    }
    Invalidate();
    UpdateFrameAndToolWindows();
}

// A confirmed dialog leads to one of three ends. The same machine takes only the colours; a
// machine without a hoop is selected at once together with its stitch limits; a machine with a
// hoop is only prepared, and the choice waits for the placing click.
void CQV518KView::OnToolsMachineModelSetting()
{
    ClearMarksInPivot();
    if (m_MeasureActive) {
        DrawOnClient([this](CDC& dc) { m_Measure.End(this, &dc); });
        m_MeasureActive = false;
    }
    LeaveToolForCommand();
    Invalidate();

    CMachineSelecter& selection = m_Document.m_MachineSelecter;
    const int previous = selection.GetMachineIndex();
    CFrameServices::SMachineModel current;
    current.machineIndex = previous;
    current.background = m_Settings.background;
    current.hoop = m_Settings.hoop;
    current.centreLine = m_Settings.centerLine;
    current.machineStart = m_Settings.machineStart;
    const std::optional<CFrameServices::SMachineModel> chosen =
        GetMainFrame().AskMachineModel(this, selection, current);
    if (!chosen)
        return;
    // Used by the two ends that finish here. When a hoop is still to be placed, the colours go to
    // m_ChosenColours and the settings stay as they are.
    const auto takeColours = [&] {
        m_Settings.background = chosen->background;
        m_Settings.hoop = chosen->hoop;
        m_Settings.centerLine = chosen->centreLine;
        m_Settings.machineStart = chosen->machineStart;
        GetMainFrame().SaveDisplayColours(chosen->background, chosen->hoop, chosen->centreLine,
                                          chosen->machineStart);
    };
    if (chosen->machineIndex == previous) {
        takeColours();
        GetMainFrame().UpdateCodeLists(this);
        UpdateFrameAndToolWindows();
        m_DataEditor.Commit();
        Invalidate();
        return;
    }

    // Another machine: the scale its sewing area asks for, unless the design would
    // leave the range at a smaller one. The design's choice is kept until a placing
    // click replaces it.
    SPlacingStart start{m_Document.m_Scale, selection};
    // Must come after start has been filled, or the previous choice would be lost.
    selection.Reset();
    // A trial selection: it supplies the size of the sewing area and later the hoop, while the
    // document's own selection stays reset.
    CMachineSelecter scratch;
    scratch.SelectMachine(chosen->machineIndex, m_Document.m_Scale);
    double width = 0.0;
    double height = 0.0;
    scratch.GetSewingAreaSize(&width, &height);
    const double scale = ChooseDesignScale(width, height);
    const double currentScale = m_Document.m_Scale;
    const bool hasImage = m_Document.m_Picture.IsLoaded() || !m_Document.m_ImageOutlines.empty();
    CRect design(0, 0, 0, 0);
    if (m_Document.HasOutlines()) {
        m_Document.GetOutlinesRect(design);
        const CPoint start = m_Document.m_StartPoint;
        design = CRect(std::min(design.left, start.x), std::min(design.top, start.y),
                       std::max(design.right, start.x), std::max(design.bottom, start.y));
    }
    if (hasImage) {
        const CImageRect& image = m_Document.m_ImageRect;
        const CRect r(image.x, image.y, image.x + image.width, image.y + image.height);
        // An empty design is replaced, not united: with no outlines it is 0,0,0,0, and uniting
        // that with an image at 5000..6000 would stretch the result to 0..6000.
        design = design.IsRectEmpty()
                     ? r
                     : CRect(std::min(design.left, r.left), std::min(design.top, r.top),
                             std::max(design.right, r.right), std::max(design.bottom, r.bottom));
    }
    // Only an equal or smaller scale is tested, because lengths in view units grow as the scale
    // shrinks; halving it doubles them. A refusal keeps the current scale but does not stop the
    // change of machine.
    const bool refused = (m_Document.HasOutlines() || hasImage) && scale <= currentScale &&
                         !IsScaledRectInRange(currentScale, scale, design);
    // Once the scale has changed, the trial machine is selected again, since its first selection
    // was made with the old scale and its sewing rectangle would not match.
    if (!refused && scale != currentScale && m_Document.CheckFitsMachine(scale, true))
        scratch.SelectMachine(chosen->machineIndex, m_Document.m_Scale);

    if (scratch.m_NoHoop) {
        takeColours();
        selection.SelectMachine(chosen->machineIndex, m_Document.m_Scale);
        m_Document.m_MaxPitch = selection.GetMaxStitchLength();
        m_Document.m_MaxLength = m_Document.m_MaxPitch;
        m_Document.m_MinPitch = selection.GetMinStitchLength();
        // Compared in whole hundredths, so a difference below that is ignored: 4.009 against 4.00
        // is 400 against 400 and the trace pitch stays.
        if (TruncToInt(m_TracePitch * 100) > TruncToInt(m_Document.m_MaxPitch * 100))
            m_TracePitch = m_Document.m_MaxPitch;
        if (m_Document.HasOutlines()) {
            CRect outlines;
            m_Document.GetOutlinesRect(outlines);
            ZoomToRect(GetPlacingZoomRect(outlines));
        }
        GetMainFrame().UpdateCodeLists(this);
        UpdateFrameAndToolWindows();
        m_DataEditor.Commit();
        UpdateRulers(false, CPoint());
        Invalidate();
        return;
    }

    // A sewing area: the next click places it (PlaceHoop).
    m_PlacingStart = std::move(start);
    // Index and colours are only noted down here; the document's stitch limits are not touched on
    // this path either.
    m_HoopMachineIndex = chosen->machineIndex;
    m_ChosenColours[0] = chosen->background;
    m_ChosenColours[1] = chosen->hoop;
    m_ChosenColours[2] = chosen->centreLine;
    m_ChosenColours[3] = chosen->machineStart;
    m_ToolState.m_ToolMode = CToolState::kModePlaceHoop;
    // The dialog and the rubber band number their reference points differently: 1, 2 and 3 become
    // 6, 1 and 2, and any other value becomes 0.
    const int anchorKind = chosen->reference == 1   ? 6
                           : chosen->reference == 2 ? 1
                           : chosen->reference == 3 ? 2
                                                    : 0;
    // Taken from the trial selection, because the document's own has been reset and does not hold
    // the new machine.
    const CRect sewing = scratch.GetSewingRect();
    const CRect zoom = GetPlacingZoomRect(sewing);
    ZoomToRect(zoom);
    UpdateRulers(false, CPoint());
    // The rectangle starts in the middle of the zoomed area, not at the cursor as for an imported
    // design.
    const CPoint centre = zoom.CenterPoint();
    const CHoop hoop = scratch.GetHoop();
    DrawOnClient([&](CDC& dc) {
        m_Rubberband.SetPlacingRect(&dc, kRubberbandColor, centre.x, centre.y, sewing, anchorKind,
                                    hoop.m_HomeX, hoop.m_HomeY);
    });
}

// A DXF file becomes image outlines, any other file a picture, and whichever is loaded removes the
// other, so one background remains. Both branches only have to produce placement; the common end
// stores it as the image rectangle, zooms to it and commits.
void CQV518KView::OnImageImportFromFile()
{
    // Leaving the tool without the Pivot step: the point marks stay.
    DisarmZoom();
    m_Selecter.ClearSelection(false);
    // Has to be decided while the mode still says that search results are shown; a few lines below
    // it is overwritten with Select.
    if (m_ToolState.m_ToolMode == CToolState::kModeSearchResult)
        m_DataEditor.ClearSearchResults();
    FinishTool(0, 0);
    m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_SetState.Update(ID_TOOL_SELECT);
    Invalidate();

    // The question comes only when there is a background to lose, and any answer but Yes ends the
    // command. The tool has been left by then.
    if ((m_Document.m_Picture.IsLoaded() || !m_Document.m_ImageOutlines.empty()) &&
        AfxMessageBox(LoadDocumentString(kIdsReplaceImage), MB_YESNO) != IDYES)
        return;
    const std::optional<QString> chosen = GetMainFrame().AskImageFile(this);
    if (!chosen)
        return;
    const QString path = *chosen;
    const CMachineSelecter& machine = m_Document.m_MachineSelecter;
    const bool hoop = machine.IsMachineSelected() && !machine.m_NoHoop;
    CPoint clientCentre;
    GetClientCenter(clientCentre);
    // Converted in place: from here on clientCentre is in view units, like the centre of the
    // sewing rectangle it stands in for.
    clientCentre = ToViewUnits(clientCentre);
    const CPoint centre = hoop ? machine.GetSewingRect().CenterPoint() : clientCentre;

    CRect placement;
    // As for an import: the progress window stays up until the design is drawn again.
    const platform::CScopedProgressWindowHold hold([this] { UpdateBackBuffer(); });
    if (path.right(4).toLower() == QLatin1String(".dxf")) {
        bool imported = false;
        try {
            imported = m_Document.ImportDxfAsImage(path);
        } catch (const std::bad_alloc&) {
            ShowFileErrorMessage(kImportOutOfMemory);
        }
        // Running out of memory has been reported above; any other failure ends here without a
        // further message.
        if (!imported)
            return;
        // Released only after the DXF has been read, so a failed read does not cost the document
        // its picture.
        m_Document.m_Picture.Release();
        CRect current;
        m_Document.GetImageOutlinesRect(current, false);
        CRect target = CentredOn(centre, current.Width(), current.Height());
        if (OutsideRange(target))
            target = ShiftIntoRange(target);
        // The outlines cannot be given a rectangle; they are moved by the distance between the two
        // centres, without scaling. The placement is then measured from the moved outlines instead
        // of assumed from the target.
        const CPoint to = target.CenterPoint();
        const CPoint from = current.CenterPoint();
        m_Document.MoveImageOutlines(to.x - from.x, to.y - from.y);
        m_Document.GetImageOutlinesRect(placement, false);
        m_Document.m_ImagePath.clear();
    } else {
        // Read apart first: a picture that is refused leaves the background there was,
        // its path and its place as they were, and says why.
        CPicture picture;
        const EPictureLoad loaded = picture.Load(path);
        if (loaded == EPictureLoad::TooLarge) {
            AfxMessageBox(LoadDocumentString(kIdsPictureTooLarge), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (loaded != EPictureLoad::Loaded) {
            ShowFileErrorMessage(kPictureUnreadable);
            return;
        }
        m_Document.DeleteImageOutlines();
        m_Document.m_Picture = std::move(picture);
        m_Document.m_ImageRect = CImageRect();
        m_Document.m_ImagePath = path;
        CSize size;
        // The picture needs a device context to tell its size, and size is filled inside the
        // callback, so the steps below depend on it having run.
        DrawOnClient([&](CDC& dc) { size = m_Document.m_Picture.GetSize(&dc); });
        if (hoop) {
            const auto toUnits = [this](int v) {
                // With a scale of 0.5, a size of 4000 gives 4000 * 0.025 / 0.5 = 200 units. A size
                // of 0 counts as 1 so that the rectangle does not collapse.
                return v == 0 ? 1 : TruncToInt(v * 0.025 / m_Document.m_Scale);
            };
            placement = CentredOn(centre, toUnits(size.cx), toUnits(size.cy));
        } else {
            placement = CentredOn(centre, size.cx, size.cy);
            if (OutsideRange(placement))
                placement = ShiftIntoRange(placement);
            if (OutsideRange(placement)) {
                // Too large for the range: centred on 0, scaled so that the larger side
                // is 31000 units, moved back to the range's centre.
                const CRect at0 = CentredOn(CPoint(0, 0), placement.Width(), placement.Height());
                // One factor for both sides keeps the proportions. For 62000 x 40000 it is 0.5:
                // the edges become -15500..15500 and -10000..10000, and after the move 884..31884
                // and 6384..26384, inside the range.
                const double factor = kFittedSide / std::max(at0.Width(), at0.Height());
                const auto scale = [factor](int v) { return TruncToInt(RoundHalfAway(v * factor)); };
                placement = CRect(scale(at0.left), scale(at0.top), scale(at0.right), scale(at0.bottom));
                placement.OffsetRect(16384, 16384);
            }
        }
        // Reached for a picture only; importing a DXF does not change the saved folder.
        GetMainFrame().SaveImageFolder(path);
    }
    m_Document.m_ImageRect = CImageRect{placement.left, placement.top, placement.Width(), placement.Height()};
    // The placement grown 1.5 times about its centre fills the window.
    const CPoint mid = placement.CenterPoint();
    // Three quarters of the side to each side of the centre make 1.5 times the whole: a width of
    // 1000 gives 750 + 750 = 1500.
    const int halfW = TruncToInt(placement.Width() * 0.75);
    const int halfH = TruncToInt(placement.Height() * 0.75);
    ZoomToRect(CRect(mid.x - halfW, mid.y - halfH, mid.x + halfW, mid.y + halfH));
    UpdateRulers(false, CPoint());
    // Switched on so that the new background is seen even if images were hidden before.
    m_ShowImage = true;
    Invalidate();
    // Last, after the background, its path and its rectangle are all set, so that the commit
    // covers the complete change.
    m_DataEditor.Commit();
}
