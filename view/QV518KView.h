#pragma once

#include "controls/NoWheelCmb.h"
#include "controls/ToolTipEdit.h"
#include "model/Grid.h"
#include "model/MachineSelecter.h"
#include "model/Outline.h"
#include "model/SharedOutlines.h"
#include "model/StitchData.h"
#include "model/StraightLine.h"
#include "platform/DC.h"
#include "platform/Document.h"
#include "platform/FunctionRef.h"
#include "view/ArrowRepeats.h"
#include "view/DataEditor.h"
#include "view/DataSelecter.h"
#include "view/FeedbackWindow.h"
#include "view/FrameServices.h"
#include "view/IconMarks.h"
#include "view/MeasureTool.h"
#include "view/MyTracker.h"
#include "view/Rubberband.h"
#include "view/RulerUpdate.h"
#include "view/SetState.h"
#include "view/SlowDraw.h"
#include "view/StatusTexts.h"
#include "view/ToolState.h"
#include "view/TraceTool.h"
#include "view/ZoomView.h"

#include <QBasicTimer>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CEditTransaction;
class CQV518KDoc;
struct stImportExportParam;
class QAction;
class QMenu;
class QToolBar;
class QMouseEvent;
class QPaintDevice;

// What the view copies of the application's settings at its initial update; the
// application object holds the values and fills this in. The view reads no setting
// itself.
struct CViewSettings
{
    int autosaveMinutes = 5;
    bool showGrid = true;
    COLORREF background = RGB(200, 200, 200);
    COLORREF hoop = RGB(255, 255, 255);
    COLORREF centerLine = RGB(0, 255, 0);
    COLORREF machineStart = RGB(255, 0, 0);
    // The grid: line colour and spacing in millimetres (horizontal, vertical).
    COLORREF gridlineColor = RGB(170, 170, 170);
    double gridHorizontal = 10.0;
    double gridVertical = 10.0;
    // The snap switches ("Snap Set": "X2", "Gridline", "Point", "Outline"), the ones the
    // Snap Setting window shows and saves: every new view starts with them.
    bool snapX2 = false;
    bool snapGridline = false;
    bool snapPoint = false;
    bool snapOutline = false;
    // The interface language index (0 Chinese, 2 Japanese, others English): picks the
    // help file.
    int language = 1;
    // The Trace tool's pitch and margin, millimetres.
    double tracePitch = 2.0;
    double traceMargin = 0.2;
    // The Import/Export settings the machine commands hand to the library: the
    // floppy-disk unit's port, the ROM writer's port and baud rate, the S-record copy
    // and the CF card's folder.
    int floppyPort = 1;
    int romWriterPort = 1;
    int romWriterBaudrate = 115200;
    bool exportMot = false;
    QString cfDrive;
};

// The editor view: one design of a document inside an MDI child frame. It zooms and
// scrolls through CZoomView, draws the design in layers through CDC, writes the
// document's autosave copy on a one-minute timer and runs the view's commands. The
// selection, the measure tool, the drag icon and the selection tracker are its own
// components; it is their window (feedback is drawn on its back buffer) and their
// selection host.
class CQV518KView : public CZoomView, public CDocumentView, public CFeedbackWindow, public CSelectionHost
{
    Q_OBJECT
    // The mouse selection starts mode 10 with the view's colours and rulers.
    friend class CDataSelecter;

public:
    // Command ids of the view's commands. Zoom In and Zoom Out arm the zoom of the next
    // click (m_ToolState.m_ZoomArm).
    static constexpr int ID_VIEW_ZOOMIN = 32845;
    static constexpr int ID_VIEW_ZOOMOUT = 32781;
    static constexpr int ID_VIEW_ACTUALSIZE = 32783;
    static constexpr int ID_VIEW_FITWINDOW = 32784;
    static constexpr int kAutosaveTimerMs = 60000;

    // Writes a document to a file in the native format; the result is not examined.
    using AutosaveWriter = std::function<bool(CQV518KDoc&, const QString&)>;
    // Opens a file with the desktop's handler; a failure is not reported.
    using HelpOpener = std::function<void(const QString&)>;

    explicit CQV518KView(CQV518KDoc& document, QWidget* parent = nullptr);
    ~CQV518KView() override;

    CQV518KDoc& Document() const { return m_Document; }

    // The view's initial update: the zoom sizes, the settings copied, the first zoom
    // and the autosave timer.
    void OnInitialUpdate(const CViewSettings& settings = CViewSettings());
    // The settings the view works with (the frame's, as changed by the view's commands).
    const CViewSettings& Settings() const { return m_Settings; }
    void OnUpdate(CDocumentView* sender, long hint) override;

    // Runs a view command; false when the id is not one of the view's. Each runs as one
    // edit (RunEdit): the Edit, Modify and Stitch menus, the tools, the view's switches,
    // the file, tools and machine commands. A held arrow's repeats still waiting are
    // applied first (m_ArrowRepeats).
    bool OnCommand(int id);
    // Runs one edit of the user's (a command, a key, a mouse button's press or release)
    // as one transaction (CEditTransaction): what it commits is committed as its last
    // step, and a failure anywhere in it puts everything back before it leaves here.
    // Within an edit already running it simply runs.
    void RunEdit(FunctionRef<void()> edit);
    // An edit entered from Qt's dispatch (the Property, Sequence and Code Setting
    // windows' changes, the tool bar's stitch controls, the view's keys and mouse
    // buttons): one edit, as RunEdit, run as a command is (RunCommandGuarded), so a
    // failure is put back, told once and goes no further into Qt's widgets. Within an
    // edit already running it simply runs, and a failure goes on to that edit. False when
    // the edit failed (and was told).
    bool RunToolEdit(FunctionRef<void()> edit);
    // The angle a fixed Rotate command gives the engine, nothing for another id.
    static std::optional<double> FixedRotationAngle(UINT id);
    // Whether a command is enabled and checked now, as its update handler sets it from
    // the command states (m_SetState); a command the states leave alone is enabled when
    // the view runs it. The zoom steps also stop at the zoom limits.
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    // Run by the frame's update pass before it asks: what the update handlers do
    // besides answering (an active measurement ends where Measure is off).
    void PrepareCommandUI();

    // The first zoom: the outlines' rectangle grown 1.5 times about its centre fills
    // the window, or without outlines a quarter of the zoom.
    void ZoomToFit();
    // Fit To Window: the outlines' rectangle grown 1.1 times about its centre; nothing
    // without outlines. A design too small or too large for the zoom limits is centred
    // at the limit.
    void FitToWindow();

    // One autosave tick (the timer's minute): writes when the minutes are reached and
    // the document is modified.
    void OnAutosaveTick();
    void SetAutosaveMinutes(int minutes) { m_AutosaveMinutes = minutes; }
    // Once a design reopened from an autosaved copy has been drawn whole: its work goes
    // into its own autosave before the copy it came from is deleted, so no moment passes
    // with the recovered work in no file. A write that fails keeps the copy.
    void SecureRecoveredWork();
    // Writes the design's own autosave; once written, the copy the design was recovered
    // from has served (written over, or deleted). False when the write failed.
    bool WriteAutosave();
    int GetAutosaveMinutes() const { return m_AutosaveMinutes; }
    static void SetAutosaveWriter(AutosaveWriter writer);

    // --- Edit, View and Help commands (ViewEditCommands.cpp) ---
    // Runs one of these commands; false when the id is none of them.
    bool OnEditViewCommand(int id);
    // Undo and Redo: the measurement ends, the selection and search results go, the
    // tool is finished, and the document steps one snapshot back or forward.
    void OnEditUndo();
    void OnEditRedo();
    // The clipboard and deletion commands; Copy, Delete, Duplicate, Insert and Paste do
    // nothing while a rotation is being set (modes 11 and 12). Cut, Delete and a
    // successful Duplicate commit.
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditInsert();
    void OnEditDelete();
    void OnEditDuplicate();
    // In the select modes only: every outline the show flags allow becomes selected.
    void OnEditSelectAll();
    // Fit Sewing Area: the sewing rectangle grown 1.1 times about its centre fills the
    // window, when the sewing area is shown and a machine is selected.
    void OnViewFitSewingArea();
    // Gridlines: flips the grid's check; the application's Show Grid setting follows.
    void OnViewGridlines();
    // The tool windows: the frame shows or closes its window for this view.
    void OnViewReferenceWindow();
    void OnViewSequenceWindow();
    void OnViewSnapSetting();
    void OnViewProperty();
    // Search: the dialog's criteria stored, the selection kept as the search scope,
    // the hits counted in a box and, with hits, drawn with mode 8 (search results).
    void OnEditSearch();
    // Show/Hide: the dialog's display flags (the sewing area always shown); a selection
    // holding what became hidden is cleared.
    void OnViewShowHide();
    // Help: opens the help file of the view's language in the program's folder.
    void OnHelpHelp();
    // The help file's name for a language index: "QV518KCHS.chm" for 0, "QV518KJPN.chm"
    // for 2, "QV518KENU.chm" for every other.
    static QString HelpFileName(int language);
    // Tests put a recorder in the desktop's place; an empty one restores it.
    static void SetHelpOpener(HelpOpener opener);
    // Whether the grid is drawn (the Gridlines check).
    bool IsGridShown() const;
    // The grid the paint handler draws; it keeps the spacing, scale and colour of the
    // last draw, and the grid snap uses that lattice.
    CGrid m_Grid;
    // The sequence most commands begin with: point marks cleared in Pivot, the zoom
    // disarmed, the selection and search results dropped, the tool finished, mode
    // Select.
    void LeaveToolForCommand();

    // --- File, Tools and Image commands (ViewFileCommands.cpp) ---
    // Runs one of them; false when the id is none of them.
    bool OnFileToolsCommand(int id);
    // Import...: the chosen design file's outlines wait to be placed (mode 20) by the
    // next click; an extension other than .emb, .dxf, .dst, .dsb, .dsz and .if2 does
    // nothing.
    void OnFileImport();
    // Design Info: the dialog shows the design; OK takes back the comment and the end
    // code, limited to 111..116.
    void OnFileDesignInfo();
    // Print Setup: the header, scale and content choices; Print and Preview go on to
    // the frame's commands.
    void OnFilePrintSetup();
    // Slow Draw: the playback dialog runs over the view; afterwards Select.
    void OnToolsSlowDraw();
    // Measure: flips the measuring tool on and off.
    void OnToolsMeasure();
    // Option Setting: the limits, trace settings and autosave come back into the view
    // and the document; a new scale rescales the design (one undo snapshot).
    void OnToolsOptionSetting();
    // Machine Model Setting: the same machine again takes only the colours (one undo
    // snapshot); another one without a sewing area is selected at once; one with a
    // sewing area waits to be placed by the next click (mode 10).
    void OnToolsGridlineSetting();
    void OnToolsMachineModelSetting();
    // Image > Import From File...: a picture (or a drawing as image outlines) replaces
    // the design's image, placed on the sewing area's or the window's centre.
    void OnImageImportFromFile();
    // Slow Draw's playback: the dialog's shared state, the refresh flag the dialog sets
    // and the paint clears, and the running flag the command sets. While the dialog is
    // open with points, the paint draws the needle points up to its position instead
    // of the design (ViewSlowDraw.cpp) and then sets drawn.
    CSlowDrawState m_SlowDraw;
    bool m_bSlowDrawRefresh = false;
    bool m_SlowDrawRunning = false;
    bool IsPlayingBack() const;
    void DrawSlowDraw(CDC* dc);
    // The rectangle to zoom to before placing: in and the reference extent (the hoop's
    // sewing rectangle, else the outlines') centred on 0 and united, grown 1.5 times
    // (truncated), moved to the fit centre.
    CRect GetPlacingZoomRect(const CRect& in) const;
    CPoint GetFitCenter() const;

    // --- machine and pattern library commands (ViewMachineCommands.cpp) ---
    // Each calls the variant of the interface language in effect for the run
    // (view/LibraryVariants.h); a language without a variant calls nothing.
    // Runs one of them; false when the id is none of them.
    bool OnMachineCommand(int id);
    // Write To Machine Media: an empty design ends silently, the tension check may
    // refuse, without a machine the user is sent to Machine Model Setting; otherwise
    // the library writes, and only a successful write puts its result text in the
    // document's file-name text.
    void OnFileWriteToMachineMedia();
    // Read From Machine Media: a successful read is placed (PlaceReadStitches).
    void OnFileReadFromMachineMedia();
    // Read From ROM and Write To ROM: the library's dialogs; nothing comes back.
    void OnFileReadFromRom();
    void OnFileWriteToRom();
    // Fills the record for its mode (set by the caller): model, scale x 0.5, needle
    // points' extents, hoop and start point in model units, comment, end code, stitch
    // limits, the Import/Export settings and the count of stitches; for mode 2 the
    // array is built. True when the design has a stitch or feed and, for mode 2, the
    // array was built.
    bool FillImportExportParam(stImportExportParam& param, CStitchDataArray& records) const;
    // The digital thread tension of a type-41 MN985X-series machine: at most 99
    // needle points with a tension level, and the first needle point must have one
    // when any has. False (with its message, and Select Point for the head) refuses.
    bool CheckTensionCodes();
    // A successful read: without outlines it replaces the design; otherwise the user
    // chooses between replacing it and adding the read outlines, which then wait to be
    // placed (mode 20). Cancel leaves the document as it was, end code included.
    void PlaceReadStitches(const stImportExportParam& param, const CStitchDataArray& records);
    // Pattern...: the pattern library's choice and wizard (ViewPatternCommand.cpp). A
    // generated pattern waits to be placed by the next click (mode 20); a cancelled
    // one, a failure or a pattern without needle points leaves Select with nothing
    // waiting.
    void OnShapePattern();
    // The list row last chosen in the pattern library; -1 until the first Pattern
    // command of this view.
    int m_LastPatternRow = -1;

    // Printing: the header and content flags and the scale mode.
    int m_PrintHeader = 15;
    int m_PrintScaleMode = 1; // 0 Actual Size, 1 Fit Paper
    int m_PrintContent = 15;
    CRect m_PrintPageRect;
    // Draws one printed page on a paged device (a printer or a PDF writer); false when
    // a fault stopped the drawing (it is told once, CDrawingGuard), the page then being
    // incomplete.
    bool PrintPage(QPaintDevice& device);
    QString BuildPrintHeader() const;

    // Display flags (from the document): Image, Outlines, Stitches, Feeds, Connections,
    // Codes, Sewing Area (always on), Start/End Point.
    bool m_ShowImage = true;
    bool m_ShowOutlines = true;
    bool m_ShowStitches = true;
    bool m_ShowFeeds = true;
    bool m_ShowConnections = true;
    bool m_ShowCodes = true;
    bool m_ShowSewingArea = true;
    bool m_ShowStartEnd = true;

    // The point-choice menu's item n (0-based over the candidates' point indices in
    // list order): the entry holding it is selected alone. The only way a candidate is
    // chosen; command ids are never read as candidates. False when there is no n-th.
    bool ChoosePointCandidate(int n);
    // The view's one pop-up menu, made with its first use, emptied and filled again for
    // each use and run with exec: the context and measure menus, the picking loops'
    // choices, the point-choice menu, the code list.
    QMenu& PopupMenu();

    // The tool: mode, armed zoom, input and shape kind.
    CToolState m_ToolState;
    // The shape being drawn is left open (Close unchecked); Continue is on (the drawing
    // mode stays after a shape is committed); Baste is on (feeds without trims).
    bool m_OpenOutline = true;
    bool m_ContinueDrawing = false;
    bool m_Baste = false;
    // The command states and their calculator.
    CButtonFlagMap m_CommandStates;
    CSetState m_SetState;
    CDataSelecter m_Selecter;
    CMeasure m_Measure;
    bool m_MeasureActive = false;
    CMyTracker m_Tracker;
    CDragIcon m_DragIcon;

    // The colour every rubber-band call is given: blue, shown by exclusive-or drawing.
    static constexpr COLORREF kRubberbandColor = 0xFF0000;
    // The drawing input with the place, rotate and tangent feedback; the mirrored input
    // of Symmetry; the Symmetry axis and the picking loops' rubber line. Each draws its
    // feedback between BeginFeedback and EndFeedback; the paint handler draws what they
    // show again after the design.
    CRubberband m_Rubberband;
    CRubberband m_MirrorRubberband;
    CRubberband m_AxisRubberband;

    // --- tool state and mouse input ---
    // The mouse handlers' flags: the left button and the keys held with the event.
    static constexpr UINT MK_LBUTTON = 0x0001;
    static constexpr UINT MK_SHIFT = 0x0004;
    static constexpr UINT MK_CONTROL = 0x0008;
    // The left button, moves and the wheel, dispatched on the tool state; the point is
    // the client point in device pixels. The Qt mouse events call these.
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    // Zooms in by 1.25 about the cursor for a delta of 0 or more, out otherwise.
    bool OnMouseWheel(UINT flags, short delta, CPoint point);
    // Sets the cursor of the tool state (CSetState::UpdateCursor's choice); in Select
    // with no zoom armed, over the selection frame at the device point, the tracker's:
    // a resize arrow on a handle, the move cross inside.
    void OnSetCursor(const CPoint* device = nullptr);
    // Commits what the current tool holds when it is complete, else drops it; (0, 0)
    // leaves the tool, the shape commands pass the kinds they switch to (a path goes on
    // across Straight Line, Spline and Arc). Every command calls it before it acts.
    void FinishTool(BYTE inputKind, BYTE shapeKind);
    // The end of Symmetry: both sides, complete, become one outline running out along
    // the drawn side and back along the mirrored one; otherwise all feedback goes.
    void FinishSymmetry();
    // Clears the selected flag of every punch and needle point of every outline.
    void ClearPointMarks();
    // In Select only: the outlines by index become the selection (those the show flags
    // let be selected). The answer for the last index; false outside Select or for none.
    bool SelectOutlineByIndex(int index);
    bool SelectOutlinesByIndex(const int* indices, int count);
    // Mode 10's click: the chosen machine's hoop placed with its upper-left corner at the
    // placing origin of the reference point. Accepted, it becomes the document's machine
    // with its stitch limits and the chosen colours, the tool ends and the change is
    // committed; refused (the hoop would leave the model range), nothing changes.
    void PlaceHoop(CPoint reference);
    // --- picking loops and the zoom rectangle (ViewPicking.cpp) ---
    // The armed Zoom In's press (device pixels): a rubber rectangle from it; one wider
    // and higher than 20 pixels is zoomed to, anything else zooms in by 1.25 about the
    // press.
    void TrackZoomRect(int x, int y);
    // Drags the selected punch points (or needle points) from the press (x0, y0), view
    // units: the move feedback follows the mouse (snapped; one point of a circle kept on
    // it with Ctrl; Shift constrains), the release moves the points and commits. A drag
    // that never moved, or lost the mouse, changes nothing. firstMove: the move (device
    // pixels) that began the drag, taken as the loop's first.
    void TrackDragMove(int x0, int y0, bool punchPoints, std::optional<QPoint> firstMove = std::nullopt);
    // The release of that drag: the selected points moved by delta (view units) as one
    // edit, committed last, so a failure on the way leaves everything as it was.
    void DropDraggedPoints(CPoint delta);
    // Add Point (mode 38): each click inserts a needle point on the stitch under it,
    // several stitches offered in the popup menu, and commits; the right button ends.
    bool TrackAddPoint();
    // Connect from the first selection entry's point (mode 24 for a punch point, 25 for
    // a needle point, set here): a rubber line follows the mouse; a click on a point it
    // can join to, or a choice of the Shift menu over several, connects and commits; a
    // join refused as too large for the design ends it too, nothing changed.
    // Ends in Select Punch Point or Select Point; nothing when the point cannot connect.
    bool TrackConnect();
    // Mode 37: two punch points of the first selected outline picked (on an open path
    // two different ones), the stitch number asked, the stitches generated between them.
    // False when the generation was refused as too large for the design: then the
    // command's edit has put everything back (the template too) and told it.
    bool TrackGenerateByStitchNumber(CEditTransaction& edit);
    // Mode 36: the first selected circle's start and end point follows the mouse over its
    // stitches, with rubber lines from the sewn points before and after it; the release
    // sets it, the right button leaves it.
    void TrackStartEndPoint();
    // Connect's steps at (x, y), view units. Hover: the rubber line, the targets as
    // candidates; true when a choice is due (Shift held over two or more). Drop: the
    // first target of each outline in turn until one connects; true when one did.
    bool ConnectPunchHover(int x, int y);
    bool ConnectNeedleHover(int x, int y);
    bool ConnectPunchDrop(int x, int y);
    bool ConnectNeedleDrop(int x, int y);
    // Zooms about (x, y) in view units by 1.25, the point under the cursor kept.
    void ZoomAtCursor(int x, int y, bool zoomIn);
    // The device point as view units under the view's mapping.
    CPoint ToViewUnits(CPoint device) const;

    // --- shape and stitch tools ---
    // Turn the rubber band's hand-over into a new outline of the document through the
    // drawing template, with its stitches when Generate All is on, drawn at once, then
    // commit. A shape under 50 view units (an ellipse in either direction) or outside
    // 0..32767 is refused with a beep and resets the template. Its stitches are made
    // within the needle points the design has left (a preview's too): past them, or in a
    // design that holds all the outlines it may (not for a preview), it is refused, told
    // once (kIdsCommandDesignTooLarge), the template reset and false returned.
    bool CommitShapePoints(CPunchPointArray& points);
    void CommitStitchPoints(CNeedlePointArray& points);
    // Moves every pending outline by (x2 - x1, y2 - y1), or none when one would leave
    // the model range (false).
    bool MovePendingOutlines(int x1, int y1, int x2, int y2);
    // index >= 0: the pending outlines themselves go in before index and are selected;
    // index < 0: copies are appended, the last selected. The list empties, mode Select.
    // Pending outlines the design cannot take besides its own (counted when they were
    // made; told here should the design have grown since) are dropped with the design and
    // selection left as they were: false then, and the caller commits nothing.
    bool InsertPendingOutlines(int index);
    void DeletePendingOutlines();
    // The pending outlines' common rectangle (punch and needle points), view units; empty
    // when there are none. Its upper-left corner is their origin.
    CRect GetPendingOutlinesRect() const;
    CPoint GetPendingOutlinesOrigin() const;
    bool IsStartPointAtSewingStart() const;
    bool ReapplyStartPoint();
    // The segment in millimetres (dy positive upward) and its direction in degrees 0..360.
    void MeasureSegment(int x1, int y1, int x2, int y2, double* length, double* dx, double* dy,
                        double* angle) const;
    // A tool window reports its own closing: the frame hides it when it shows it.
    void HidePropertyWindow();
    void HideCodeSettingWindow();
    void HideReferenceWindow();
    void HideSequenceWindow();
    void HideSnapSettingWindow();
    // In the drawing mode, what is drawn so far and complete (a shape the tool can close,
    // or two or more stitch or feed points) is committed with the drawing template as it
    // stands, and the same tool goes on from the new outline's end (ViewToolWindows.cpp).
    // True when something was committed.
    bool CommitPartDrawn();
    // --- keys, the right button and the popup menus (ViewKeys.cpp, ViewContextMenu.cpp) ---
    // Keys are Windows virtual-key codes (ViewKeyCodes.h); kKeyWasDown in flags marks a
    // repeat. A key down takes the cursor as its point: Shift and Ctrl redraw the
    // mode's feedback at once as their move would; Backspace and Space take the last
    // drawn point back; Enter in drawing, Symmetry and Trace acts as the right button;
    // Esc drops the drawing input; every other key goes to the engine
    // (CDataEditor::EditSelection), and an arrow it declines scrolls one line.
    static constexpr UINT kKeyWasDown = 0x4000;
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    // A held arrow's repeats that move the selection wait here (outside an edit) and are
    // taken together: those that queued while the editor was busy make one step of the
    // selection (StepHeldArrow), one edit; a repeat the editor was idle for makes its own.
    CArrowRepeats m_ArrowRepeats{[this](UINT key, int repeats) { StepHeldArrow(key, repeats); }};
    // The waiting repeats' edit: the arrow's step taken `repeats` times over
    // (CDataEditor::StepSelection).
    void StepHeldArrow(UINT key, int repeats);
    // The right button: disarms an armed zoom and nothing else; otherwise finishes or
    // cancels the mode's input, or opens the context or measure popup in the select
    // modes.
    void OnRButtonDown(UINT flags, CPoint point);
    // Both empty and refill the view's one popup menu and run it at the client point;
    // the chosen item runs as a command (the view's, else the frame's).
    void ShowContextMenu(int x, int y);
    void ShowMeasurePopup(int x, int y);
    // Takes a rubber band's last point back, the view's tool kinds following the tool it
    // is left with; false when it holds none.
    bool UndoLastShapePoint(CRubberband& band);
    void SetFrameServices(CFrameServices* frame) { m_pFrame = frame != nullptr ? frame : &m_NoFrame; }
    CFrameServices& GetMainFrame() const { return *m_pFrame; }
    // Hands the rulers one update of that kind (SRulerUpdate::what) with the current
    // device scroll position, zoom and document scale; point is the cursor's client
    // point in device pixels for the cursor mark.
    void SendRulerUpdate(int what, CPoint point = CPoint());

    // The editing engine.
    CDataEditor m_DataEditor;
    // What the last Search looks for; the engine reads it.
    CSearchCriteria m_SearchCriteria;
    // The template of every new outline: colour, connection and sewing property are the
    // current defaults; a commit fills its points, copies it into the document and
    // empties it again. Shared until changed (Edit), so an edit keeps it for a cost of a
    // pointer.
    CCopyOnWrite<COutline> m_DrawTemplate;
    // Generate All: new and edited outlines get their stitches at once.
    bool m_AutoGenerate = true;
    // A dialog previews in the drawing template: commits stop before the document.
    bool m_PreviewOnly = false;
    // Outlines waiting to be placed by the next click (modes 20 and 35), replaced whole.
    CSharedOutlines m_PendingOutlines;
    CStraightLine m_SymmetryAxis;
    CPoint m_DragStartPoint;
    bool m_RotateDragging = false;
    CRect m_PrevTrackerRect{-100, -100, -100, -100};
    // Placing the sewing area (mode 10): the machine chosen when it began, and the four
    // display colours chosen with it (background, hoop, centre line, machine start).
    int m_HoopMachineIndex = 0;
    COLORREF m_ChosenColours[4] = {RGB(200, 200, 200), RGB(255, 255, 255), RGB(0, 255, 0), RGB(255, 0, 0)};
    // The design's machine choice when placing began: its scale and its machine selection
    // (the model and where its sewing area stood). Kept until the placing click replaces
    // them or the placing is given up (GiveUpHoopPlacing), which gives them back.
    struct SPlacingStart
    {
        double scale = 0.0;
        CMachineSelecter machine;
    };
    std::optional<SPlacingStart> m_PlacingStart;
    // Ends a placing of the sewing area that no click finished (the right button, a
    // command that leaves the tool, a save of the design): the design goes back to the
    // scale it had, its data rescaled, and to its machine with the sewing area where it
    // stood; the placing frame goes. A design never loses a machine nobody chose to drop.
    void GiveUpHoopPlacing();
    // The trace tool's pitch and margin, millimetres, and the tool (TraceTool.h).
    double m_TracePitch = 2.0;
    double m_TraceMargin = 0.2;
    CTracer m_Tracer;
    // The right button (or Enter) in Trace: a trace of more than its starting feed
    // becomes stitch data and the tool stays for the next; otherwise the trace ends and
    // the tool goes back to Select (ViewTrace.cpp).
    void FinishTrace();
    // Backspace or Space in Trace: the last traced point is taken back.
    void TraceRemoveLast();
    // Snap switches: grid, points, outlines (the Snap Setting window sets them).
    bool m_SnapGrid = false;
    bool m_SnapPoint = false;
    bool m_SnapOutline = false;
    // The "x 2" snap switch: doubles the snapping tolerance.
    bool m_SnapX2 = false;

    // --- status bars and tool-bar stitch controls (ViewStatus.cpp, ViewStitchControls.cpp) ---
    // Writes both status bars now: the frame asks when this design's window becomes the
    // active one; the document's changes ask through OnUpdate.
    void RefreshStatusBar() { UpdateStatusBar(); }
    // The position text of a view point: millimetres from view (16384, 16384), y
    // upwards, each "+%.3f" when above 0: "( +0.025 , +0.025 )".
    static QString PositionText(CPoint point, double scale);
    // Both bars' texts for a cursor point in view units (snapped already).
    SStatusTexts BuildStatusTexts(CPoint cursor) const;
    // Exactly one selection entry holding one needle point: its number in its outline,
    // the outline's needle count, its number in the design and the design's total, over
    // the outlines with more than one needle point (running connections counted).
    bool GetSelectedNeedleNumbers(int& indexInOutline, int& outlineCount, int& numberInDesign,
                                  int& designTotal) const;
    // Creates the stitch-type label (35112, string 41600), box (35113), the pitch label
    // (35109, 41598), the pitch field (35110) and the unit (35109, 41599) once and
    // inserts them into the tool bar before the host action; false (and nothing more
    // created) at the first failure. The view owns them: they go with it. The labels,
    // box and field take the control font of the language (ControlFontFace, 15 pixels),
    // the unit the English one.
    bool CreateStitchControls(QToolBar* bar, QAction* before);
    // The labels' widths by language: the stitch type's 90 in English, 80 in Chinese,
    // 120 otherwise; the pitch's 80 in French, 45 otherwise.
    static int StitchTypeLabelWidth(int language);
    static int PitchLabelWidth(int language);
    // Only the active view's pair shows.
    void ShowStitchControls(bool show);
    CNoWheelCmb* StitchTypeBox() const { return m_StitchTypeBox; }
    CToolTipEdit* PitchEdit() const { return m_PitchEdit; }
    // Shows the selection's or the template's stitch type and pitch, and the range tip.
    void UpdateStitchControls();
    void ShowSelectionStitchSettings();
    void SetStitchTypeControls(int index, bool fromSelection);
    // Takes the controls' values into the selected outlines or the template.
    void ApplyStitchControls();
    // The pitch field lost the focus; the box's selection changed.
    void OnPitchKillFocus();
    void OnStitchTypeSelChange();
    // Whether a typed pitch lies within the limits, compared in whole hundredths of a
    // millimetre ((x + 0.001) x 100 cut), never wrapped.
    static bool IsPitchWithinLimits(double pitch, double minimum, double maximum);
    // The pitch in tenths of a millimetre as the outline stores it: (value + 0.01) x 10
    // cut; 2.45 gives 24.
    static int PitchTenths(double value);

    // The line of an outline's connection (view units) from where the sewing was, the
    // previous outline's last needle point (x1, y1), to the outline's first (x2, y2);
    // nothing when they coincide. Dotted when asked (the first connection), else by the
    // connection kind: Stitch solid up to the document's maximum stitch length
    // (millimetres, scale millimetres per view unit) and dotted beyond, Running
    // dash-dot, Baste solid, Feed and any other kind dotted. A cosmetic pen in colour.
    void DrawConnectionLine(CDC* dc, COLORREF colour, int connection, int x1, int y1, int x2, int y2,
                            double scale, bool dotted) const;
    // Only in Select Point with Connections shown: icon 20115 centred on every stitch a
    // Running connection from (x1, y1) to (x2, y2) (view units) sews at pitch (tenths of
    // a millimetre), its two ends excepted.
    void DrawRunningConnectionMarks(CDC* dc, int x1, int y1, int x2, int y2, WORD pitch) const;

    // CFeedbackWindow
    void InvalidateRect(const CRect& rect, bool erase) override;
    void ValidateRect(const CRect& rect) override;
    void UpdateWindow() override;
    CRect GetClientRect() const override;
    void SetCapture() override;
    void ReleaseCapture() override;
    // CSelectionHost
    CQV518KDoc* GetDocument() const override { return &m_Document; }
    int GetToolMode() const override { return m_ToolState.m_ToolMode; }
    CShowFlags GetShowFlags() const override;
    CMyTracker& GetTracker() override { return m_Tracker; }
    void DrawOnClient(const std::function<void(CDC&)>& draw) override;
    void UpdateFrameAndToolWindows() override;
    void UpdateSelectionCommands() override;
    void ClearSearchResults() override { m_DataEditor.ClearSearchResults(); }

signals:
    // The selection or the view changed what the frame shows of it.
    void FrameUpdateRequested();
    // The command states changed: the frame updates its commands when idle.
    void CommandStatesChanged();
    void ZoomPercentChanged(int percent);
    // For the child frame's status bars (UpdateStatusBar).
    void StatusTextsChanged(const SStatusTexts& texts);
    // For the child frame's rulers (SendRulerUpdate).
    void RulersUpdated(const SRulerUpdate& update);

protected:
    // Selecting with the mouse in the select modes (the press in device pixels).
    virtual void TrackSelectWithMouse(BYTE mode, CPoint device);
    // The trace tool: a click, a move, the end (ViewTrace.cpp).
    virtual void TraceClick(CPoint p, bool free);
    virtual void TraceTrack(CPoint p, bool free);
    virtual void EndTrace();
    // The rulers get the scroll position (both rulers repaint) or, withCursor, the
    // cursor's client point in device pixels (only the marks move).
    virtual void UpdateRulers(bool withCursor, CPoint device);
    // Writes both status bars from the cursor's position (StatusTextsChanged).
    virtual void UpdateStatusBar();

    void OnDraw(CDC* dc) override;
    // The layers OnDraw draws.
    void DrawLayers(CDC* dc);
    void DrawPrintPage(QPaintDevice& device);
    void ZoomChanged() override;
    // The rulers follow the view's origin once the view is set up: told when it stands
    // elsewhere than where they last drew it.
    void OriginChanged() override;
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Plain Delete and Insert reach the key handler, not a shortcut of the frame.
    bool event(QEvent* event) override;

private:
    // The engine's typed Rotate By Point centre starts the rotation as a click does.
    friend class CDataEditor;
    // The 4.111 command handlers.
    void OnShapeSelect(UINT id, BYTE mode);
    void OnShapeTool(UINT id, BYTE shapeKind);
    void OnShapeStitchOrFeed(bool feed);
    void OnShapeBaste();
    void OnShapeCloseOutline();
    void OnShapeSmoothArc();
    void OnShapeContinue();
    void OnShapeSymmetry();
    void OnShapeTrace();
    void OnStitchCommand(UINT id);
    void OnZoomArm(BYTE arm);
    // The Modify command handlers (ViewModifyCommands.cpp); false for another id.
    bool OnModifyCommand(UINT id);
    // The Modify commands that run a picking loop.
    void OnModifyAddPoint();
    void OnModifyGenerateByStitchNumber();
    void OnModifyConnect();
    void OnModifySetStartEnd();
    void OnModifyChangeDataType();
    void OnModifyAddPunchPoint();
    void OnModifyDivide();
    void OnModifySmoothOrCusp(bool cusp);
    void OnModifyFlip(int how);
    void OnModifyRotate(double degrees);
    void OnModifyRotateOther();
    void OnModifyRotateByDrag();
    void OnModifyRotateByPoint();
    void OnModifyReferenceLineTool(UINT id, BYTE mode);
    void OnModifyPivot();
    void OnModifyResize();
    void OnModifyOffset();
    void OnModifyCopyTo();
    void OnModifyMoveTo();
    void OnModifySwapStartEnd();
    void OnModifyConcatenate();
    void OnModifyAlign(int how);
    // The view's own commands (OnCommand runs them as one edit); false for another id.
    bool OnViewCommand(int id);
    // Undo's and Redo's step: the design of snapshot index (1-based) restored, the index
    // set to it.
    void RestoreHistoryStep(int index);
    // The bodies of the mouse and key handlers, each run as one edit by its handler.
    void LeftButtonDown(UINT flags, CPoint point);
    void LeftButtonUp(UINT flags, CPoint point);
    void RightButtonDown(UINT flags, CPoint point);
    void KeyDown(UINT key, UINT flags);
    // Common steps of the tool commands.
    void DisarmZoom();
    void LeaveSelections();
    void ClearMarksInPivot();
    // The modifier keys of a handler's flags: Shift, Ctrl, and both (which switches
    // constraints and snapping off).
    struct SKeys
    {
        bool shift = false;
        bool ctrl = false;
        bool both = false;
    };
    static SKeys KeysOf(UINT flags);
    // The point snapped when a snap switch is on and the keys allow it.
    CPoint Snapped(CPoint p, const SKeys& keys, bool measuring);
    // Rotate and placing feedback of m_Rubberband (view units, Shift and Ctrl held).
    // Whether p lies on the rotation handle's radius line.
    bool HitRotationHandle(CPoint p);
    // Rotate By Drag about centre for the selected outlines' points and stitches.
    void StartRotate(CPoint centre);
    // The rotation for the release at p; removes the rotate feedback. The rubber
    // band's centre is the one it was started with; centre is the view's own.
    double GetRotateAngle(CPoint p, bool shift, bool ctrl, CPoint centre);
    void DrawRotateFeedback(CPoint p, bool shift, bool ctrl);
    // The placing frame's upper-left corner for a reference point.
    CPoint GetPlacingOrigin(CPoint reference) const;
    void DrawPlacingRect(CPoint reference);
    // The tangent drag: the turn for the release at p (the feedback removed), and the
    // feedback for a mouse point.
    double GetTangentAngle(CPoint p);
    void MoveTangentFeedback(CPoint p);
    // The reference point of the placing modes 10, 20, 35 and 21.
    CPoint PlacingReference(CPoint p, const SKeys& keys);
    // Takes the punch points of m_Rubberband and commits them.
    void TakeAndCommitShape(bool leaveOpen);
    void TakeAndCommitStitches();
    // Draws a newly added outline at once (steps of CommitShapePoints' display).
    void DrawNewOutline(const COutline& outline, bool shapeSteps);
    void ResetTemplatePoints();
    // The end of Generate By Stitch Number's and Set Start/End Point's loops, which
    // showed an outline in the drawing template: the template holds a new outline's
    // defaults again, and the tool-bar stitch controls show them.
    void ResetDrawTemplate();
    void RepaintAfterFeedback(CRubberband& band);
    static UINT FlagsOf(const QMouseEvent* event);
    // Keys and popups (ViewKeys.cpp, ViewContextMenu.cpp).
    CPoint CursorClientPoint() const;
    void RedrawFeedbackForKey(CPoint device, bool shift, bool ctrl);
    void RemoveLastDrawnPoint();
    void FollowRubberbandTool(int tool);
    void RunPopupMenu(int x, int y, const std::function<void(int)>& chosen);
    void RunMenuCommand(int id);
    void OnMeasurePopupCommand(int id);
    QMenu* m_ContextMenu = nullptr;

    // The picking loops' shared steps: the popup menu with (text, index) items at a
    // point in view units, giving the chosen item's index or -1; Connect's targets at a
    // point as (outline, point); its hover and drop.
    int RunPickingMenu(const std::vector<std::pair<QString, int>>& items, CPoint at);
    void CollectConnectTargets(CPoint at, bool punch, std::vector<std::pair<int, int>>& out);
    bool ConnectHover(int x, int y, bool punch, bool shift);
    bool ConnectDrop(int x, int y, bool punch);
    // Modes 2 and 3: the cursor resting on a selected point (view units) offers the
    // point choice, or with Shift the one selected needle point's codes (ViewHover.cpp).
    void HoverSelectedPoint(CPoint p, bool shift);

    void CopyDisplayFlags();
    // The paint's search layer: the search again, its hits and marks; mode 8 then
    // becomes Select Point.
    void DrawSearchLayer(CDC* dc);
    // The paint's editing layers (ViewDesignDrawing.cpp): the outlines, their
    // connections, sewing data and point marks of the point modes with the selected
    // marks on top; the start and end marks with the design's start point (icon 152);
    // the drawing template's marks while Set Start/End Point (36) or Generate By Stitch
    // Number (37) picks on it.
    void DrawDesign(CDC* dc) const;
    void DrawStartMarks(CDC* dc) const;
    void DrawTemplateMarks(CDC* dc) const;
    // The Sequence window's playback in place of the editing layers (ViewSequenceAnimation.cpp):
    // false, nothing drawn, when the window does not play back.
    bool DrawSequenceAnimation(CDC* dc) const;

    // A press of the select modes arms the selection; the first move with the button
    // held starts the drag's loop (tracker or band) from the press, a release without
    // a move makes it a click (ViewSelectMouse.cpp). So the press returns at once and
    // the release is never waited for inside it.
    struct SPendingSelect
    {
        BYTE mode = 0;
        CPoint device;
        // Modes 2 and 3: the press lay on a selected point (at this point in view
        // units), so a drag moves the selected points.
        std::optional<CPoint> onSelectedPoint;
    };
    std::optional<SPendingSelect> m_PendingSelect;
    // For the drag being resumed: whether it may run its loop, and the move that began it.
    struct STrackerStart
    {
        bool drag = false;
        std::optional<QPoint> firstMove;
    };
    STrackerStart m_TrackerStart;
    // Carries out the armed press at a move (drag) or release; true when one was armed.
    bool ResumePendingSelect(CPoint device, bool released);
    CFrameServices m_NoFrame;
    CFrameServices* m_pFrame = &m_NoFrame;
    CQV518KDoc& m_Document;
    bool m_Initializing = true;
    // The device scroll position the rulers last drew with (SendRulerUpdate's scroll
    // kinds).
    std::optional<CPoint> m_RulerScroll;
    bool m_Painting = false;
    bool m_SecuringRecoveredWork = false;
    CDrawingGuard m_PrintGuard;
    QBasicTimer m_AutosaveTimer;
    int m_AutosaveMinutes = 5;
    CViewSettings m_Settings;
    int m_MinuteCounter = 0;
    // The cursor's client point of the last mouse move: the status bar's cursor (Qt
    // reports the cursor with its events); before any move, and while a picking loop
    // holds the mouse, the screen cursor's.
    std::optional<CPoint> m_CursorClientPoint;
    // The number of data last counted and the key of the design it was counted for
    // (ViewStatus.cpp): the mouse moves far more often than the design changes.
    mutable std::optional<std::pair<std::uint64_t, int>> m_DataCount;
    // The tool-bar stitch controls and the tool-bar actions that hold them.
    QPointer<CNoWheelCmb> m_StitchTypeBox;
    QPointer<CToolTipEdit> m_PitchEdit;
    std::vector<QPointer<QAction>> m_StitchControlActions;
};
