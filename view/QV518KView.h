#pragma once

#include "platform/DC.h"
#include "platform/Document.h"
#include "view/DataSelecter.h"
#include "view/FeedbackWindow.h"
#include "view/IconMarks.h"
#include "view/MeasureTool.h"
#include "view/MyTracker.h"
#include "view/Rubberband.h"
#include "view/SetState.h"
#include "view/ToolState.h"
#include "view/ZoomView.h"

#include <QBasicTimer>

#include <functional>

class CQV518KDoc;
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

public:
    // Command ids of the view's commands.
    // Zoom In and Zoom Out step by 2 about the window's centre until the zoom tool's
    // click-or-drag form takes these ids over.
    static constexpr int ID_VIEW_ZOOMIN = 32845;
    static constexpr int ID_VIEW_ZOOMOUT = 32781;
    static constexpr int ID_VIEW_ACTUALSIZE = 32783;
    static constexpr int ID_VIEW_FITWINDOW = 32784;
    static constexpr int kAutosaveTimerMs = 60000;

    // Writes a document to a file in the native format; the result is not examined.
    using AutosaveWriter = std::function<bool(CQV518KDoc&, const QString&)>;

    explicit CQV518KView(CQV518KDoc& document, QWidget* parent = nullptr);
    ~CQV518KView() override;

    CQV518KDoc& Document() const { return m_Document; }

    // The view's initial update: the zoom sizes, the settings copied, the first zoom
    // and the autosave timer.
    void OnInitialUpdate(const CViewSettings& settings = CViewSettings());
    void OnUpdate(CDocumentView* sender, long hint) override;

    // Runs a view command; false when the id is not one of the view's.
    bool OnCommand(int id);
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
    int GetAutosaveMinutes() const { return m_AutosaveMinutes; }
    static void SetAutosaveWriter(AutosaveWriter writer);

    // Printing: the header and content flags and the scale mode.
    int m_PrintHeader = 15;
    int m_PrintScaleMode = 1; // 0 Actual Size, 1 Fit Paper
    int m_PrintContent = 15;
    CRect m_PrintPageRect;
    // Draws one printed page on a paged device (a printer or a PDF writer).
    void PrintPage(QPaintDevice& device);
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

    // The tool: mode, armed zoom, input and shape kind.
    CToolState m_ToolState;
    // The shape being drawn is left open (Close unchecked); Continue is on (the drawing
    // mode stays after a shape is committed); Baste is on (feeds without trims).
    bool m_OpenOutline = true;
    bool m_ContinueDrawing = false;
    bool m_Baste = false;
    // Points picked so far by a two-click tool.
    int m_ClickCount = 0;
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
    void ClearSearchResults() override {}

signals:
    // The selection or the view changed what the frame shows of it.
    void FrameUpdateRequested();
    // The command states changed: the frame updates its commands when idle.
    void CommandStatesChanged();
    void ZoomPercentChanged(int percent);

protected:
    void OnDraw(CDC* dc) override;
    void ZoomChanged() override;
    void timerEvent(QTimerEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void CopyDisplayFlags();
    void DrawDesign(CDC* dc) const;

    CQV518KDoc& m_Document;
    bool m_Initializing = true;
    bool m_Painting = false;
    QBasicTimer m_AutosaveTimer;
    int m_AutosaveMinutes = 5;
    CViewSettings m_Settings;
    int m_MinuteCounter = 0;
};
