#pragma once

#include "platform/LockKeys.h"
#include "view/FrameServices.h"

#include <QDialog>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CChildFrame;
class CCodeSettingDlg;
class CQV518KApp;
class CQV518KDoc;
class CQV518KView;
class CReferenceDlg;
class CSnapSetExDlg;
class CTabPropertyDlg;
class CSequenceDlg;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolBar;

// The main window: menus, the MDI area of design windows and the status bar. Every
// command is a numbered id: one table maps an id to its handler and one place
// (UpdateCommandUI) enables and checks them, before a menu shows, after each command,
// when the active window changes and, once idle, after the view's command states
// changed.
//
// It is each view's CFrameServices: the tool windows and dialogs the views call on.
class CMainFrame : public QMainWindow, public CFrameServices
{
    Q_OBJECT

public:
    static constexpr int ID_FILE_NEW = 57600;
    static constexpr int ID_FILE_OPEN = 57601;
    static constexpr int ID_FILE_CLOSE = 57602;
    static constexpr int ID_FILE_SAVE = 57603;
    static constexpr int ID_FILE_SAVE_AS = 57604;
    static constexpr int ID_FILE_PRINT = 57607;
    static constexpr int ID_FILE_PRINT_PREVIEW = 57609;
    static constexpr int ID_APP_EXIT = 57665;

    explicit CMainFrame(CQV518KApp& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Opens a design in a new window through the document's open by extension; false
    // (the document has shown why) when it cannot. The one way File Open and the
    // command line open a design; a file whose title is an open design's is refused
    // with a message.
    bool OpenDocumentFile(const QString& path);
    // Opens an autosaved copy at start-up as OpenDocumentFile does. The design counts as
    // changed (its work was never saved: closing it asks, and its autosave goes on) and is
    // drawn at once; the copy goes once the design has been drawn whole
    // (CQV518KDoc::SetRecoveredCopy).
    bool OpenRecoveredCopy(const QString& path);
    // Runs a command by its id; false when no handler takes it.
    bool OnCommand(int id);
    // The update pass: every command's action is enabled and checked as its test says;
    // an action shows a check mark only while checked.
    void UpdateCommandUI();
    CQV518KView* ActiveView() const;
    QMdiArea* MdiArea() const { return m_Mdi; }
    QAction* CommandAction(int id) const;
    // The main tool bar (148) and its host of the views' stitch controls (32876): each
    // view inserts its pair before the host; only the active view's pair shows.
    QToolBar* MainToolBar() const { return m_MainToolBar; }
    // Opens a window on a document the caller made (it is owned by the window), maximised.
    CQV518KView* AddDocumentWindow(std::unique_ptr<CQV518KDoc> doc);
    // Window > Cascade: every design window restored and stepped from the work area's
    // corner, the active one in front, each at least two thirds of the area.
    void CascadeDesignWindows();
    int m_UntitledCount = 0;
    // Prints the active view to a PDF file (print to file without a dialog), replacing
    // the file whole (platform::SaveFileAtomically). False when no view is active or
    // the file cannot be written whole; an old file then stays as it was.
    bool PrintToPdf(const QString& path);

    // CFrameServices: the application's settings the views change.
    void SaveShowGrid(bool show) override;
    void SavePatternSettings() override;
    void SaveMachineLimits(double minPitch, double maxPitch, double maxLength) override;
    void SaveDisplayColours(COLORREF background, COLORREF hoop, COLORREF centreLine,
                            COLORREF machineStart) override;
    // CFrameServices: the Modify commands' dialogs (MainFrmDialogs.cpp), each modal over
    // this window.
    std::optional<SInputPoint> AskInputPoint(CQV518KView* view, double scale, int kind) override;
    std::optional<SRotate> AskRotate(CQV518KView* view) override;
    std::optional<SResize> AskResize(CQV518KView* view, double widthMm, double heightMm) override;
    std::optional<SOffset> AskOffset(CQV518KView* view) override;
    std::optional<int> AskStitchNumber(CQV518KView* view) override;
    std::optional<SInputPoint> AskInputPointWithTexts(CQV518KView* view, double scale, const QString& x,
                                                      const QString& y) override;
    std::optional<double> AskScaleResize(CQV518KView* view, double length, CPoint start, CPoint end) override;
    std::optional<SSearch> AskSearch(CQV518KView* view) override;
    std::optional<ShowHideFlags> AskShowHide(CQV518KView* view, const ShowHideFlags& flags) override;
    std::optional<int> AskSelectDataType(CQV518KView* view) override;
    // CFrameServices: the Code Setting window (MainFrmToolWindows.cpp), made when toggled
    // on and destroyed when toggled off, its position kept as "Code Window X"/"Y".
    bool IsCodeSettingWindowShown() const override { return m_CodeSettingDlg != nullptr; }
    bool ToggleCodeSettingWindow(CQV518KView* view) override;
    void UpdateCodeLists(CQV518KView* view) override;
    CCodeSettingDlg* CodeSettingWindow() const { return m_CodeSettingDlg; }
    bool RunSewingDataList(CQV518KView* view, double scale) override;
    bool RunInputOutline(CQV518KView* view, double scale, int edit, bool closed) override;
    // CFrameServices: the Sequence window (MainFrmSequence.cpp), a tool window made when
    // toggled on and destroyed when toggled off, its geometry and image size saved then
    // (settings group 8); its manual mode runs modally and opens the tool window again
    // after OK or Cancel.
    bool IsSequenceWindowShown() const override;
    bool ToggleSequenceWindow(CQV518KView* view) override;
    std::optional<SSequenceAnimation> GetSequenceAnimation(const CQV518KView* view) const override;
    CSequenceDlg* SequenceWindow() const;
    // The manual mode's modal run; the result code of the run.
    int RunManualSequence(CQV518KView* view);
    // CFrameServices: the File, Tools and Image commands' dialogs (MainFrmFileDialogs.cpp).
    std::optional<QString> AskImportFile(CQV518KView* view) override;
    std::optional<QString> AskImageFile(CQV518KView* view) override;
    void SaveImageFolder(const QString& path) override;
    std::optional<SDesignInfo> AskDesignInfo(CQV518KView* view, const SDesignInfo& info) override;
    void PrintView(CQV518KView* view, bool preview) override;
    std::optional<SPrintSetup> AskPrintSetup(CQV518KView* view, const SPrintSetup& setup) override;
    bool RunSlowDraw(CQV518KView* view) override;
    std::optional<SOptions> AskOptions(CQV518KView* view, const SOptions& options) override;
    std::optional<SMachineModel> AskMachineModel(CQV518KView* view, CMachineSelecter& selection,
                                                 const SMachineModel& current) override;
    // A view's context-menu item the view does not run: the frame's own command.
    void RunCommand(CQV518KView* /*view*/, int id) override { OnCommand(id); }
    // CFrameServices: the Property, Reference and Snap Setting tool windows
    // (MainFrmToolWindows.cpp). Each is a tool window over this frame, made when toggled
    // on, placed at its saved position kept on the screen (in the work area when never
    // placed), and destroyed when toggled off after its position is saved (settings
    // group 8).
    bool IsPropertyWindowShown() const override { return m_PropertyShown; }
    bool IsReferenceWindowShown() const override { return m_ReferenceShown; }
    bool IsSnapSettingWindowShown() const override { return m_SnapSettingShown; }
    bool TogglePropertyWindow(CQV518KView* view) override;
    bool ToggleReferenceWindow(CQV518KView* view) override;
    bool ToggleSnapSettingWindow(CQV518KView* view) override;
    // Hands the view to every open tool window and refreshes it.
    void UpdateToolWindows(CQV518KView* view) override;
    std::optional<SGridline> AskGridlineSetting(CQV518KView* view, const SGridline& grid) override;
    // The open tool windows, null when closed (for tests and the frame's own use).
    CTabPropertyDlg* PropertyWindow() const;
    CReferenceDlg* ReferenceWindow() const;
    CSnapSetExDlg* SnapSettingWindow() const;
    // The status bar's lock-key panes CAP, NUM and SCRL (indicators 59137, 59138,
    // 59139), each showing its text while its key is locked and blank otherwise.
    QLabel* LockKeyPane(int indicator) const;
    // Where a tool window of the given frame size goes when its saved place is the
    // default (0, 0): inside the work area (the design windows' area, below the menus and
    // tool bars), at its top right, beside or below the tool windows shown, without
    // covering them while there is room; else stepped from the top right.
    QPoint DefaultToolWindowPlace(const QWidget& window, QSize size) const;
    // Where a tool window's client area of that size goes for its saved frame place
    // (x, y): the frame, title bar included, at that place and kept in the screen's work
    // area, or, never placed (0, 0), at its default place and kept in the design windows'
    // area below the tool bars. A window not shown yet has no frame: its frame is taken
    // as wide as the last tool window's was, else as the main window's (the guess).
    QRect ToolWindowClientRect(const QWidget& window, QPoint saved, QSize client) const;
    // Once the window manager has framed a tool window just placed (its client area where
    // ToolWindowClientRect put it), moves its frame to where it was meant to go, kept in
    // the same area, should the real frame differ from the guess, and keeps the frame's
    // margins as the next tool window's guess.
    void KeepToolFrameInside(QWidget& window, bool neverPlaced);
    // The margins a tool window's frame is taken to have before it is framed.
    QMargins ToolFrameMarginsGuess() const;
    // The area a tool window's frame is kept in: the design windows' area below the tool
    // bars for a window never placed, else the screen's work area.
    QRect ToolWindowArea(bool neverPlaced) const;

protected:
    // Exit: every changed design is asked about first; Cancel on any keeps them all.
    void closeEvent(QCloseEvent* event) override;
    // The lock keys, from every key a window of the program receives and from the
    // program's activation (the state may have changed in another program).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Command
    {
        std::function<void()> run;
        std::function<bool()> enabled;
        // Empty for a command that never carries a check mark.
        std::function<bool()> checked = {};
    };
    void AddCommand(QMenu* menu, int id, const QString& text, QKeySequence key, Command command);
    void BuildMenus();
    // A new, empty design in a window of its own, titled as the class library titles
    // new documents: the program's name and a number counted from 1 per run.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave(bool saveAs);
    CChildFrame* ActiveChild() const;
    // OpenDocumentFile (OpenRecoveredCopy with recoveredCopy: the design keeps the copy
    // it came from until it is drawn, and shows as modified): the new window's view,
    // drawn, or null.
    CQV518KView* OpenDesign(const QString& path, bool recoveredCopy);
    void OnFilePrint();
    void OnFilePrintPreview();
    void ShowActiveStitchControls();
    // Lists the design windows at the end of the Window menu ("&1 name", ...), in the
    // order they opened, the active one checked; each item activates its window.
    void UpdateWindowMenu();
    // Shows a new tool window at its saved place (the default place when never placed),
    // kept on the screen, in front.
    void PlaceToolWindow(QWidget& window, int x, int y);
    // After a design window went: with none left, every shown tool window closes through
    // its toggle, which keeps its place.
    void CloseToolWindowsAfterLastDesign();
    // The lock-key panes: made once, then shown from the window system's state where it
    // tells it, else from the lock keys' presses counted since the start (all off then).
    void CreateLockKeyPanes();
    void UpdateLockKeyPanes();

    CQV518KApp& m_App;
    QMdiArea* m_Mdi = nullptr;
    QToolBar* m_MainToolBar = nullptr;
    QMenu* m_WindowMenu = nullptr;
    std::vector<QAction*> m_WindowListActions;
    QAction* m_StitchControlsHost = nullptr;
    // Single shot, 0 ms: one update pass when the event loop is next idle, however many
    // state changes asked for it.
    QTimer* m_IdleUpdate = nullptr;
    std::map<int, Command> m_Commands;
    std::map<int, QAction*> m_Actions;
    CCodeSettingDlg* m_CodeSettingDlg = nullptr; // a child; null while not shown
    // The tool windows (MainFrmToolWindows.cpp) and their shown flags; the Property
    // window's tab is kept for the next time it opens.
    QPointer<CTabPropertyDlg> m_PropertyWnd;
    QPointer<CReferenceDlg> m_ReferenceWnd;
    QPointer<CSnapSetExDlg> m_SnapSettingWnd;
    bool m_PropertyShown = false;
    bool m_ReferenceShown = false;
    bool m_SnapSettingShown = false;
    int m_PropertyLastTab = 0;
    QPointer<QDialog> m_SequenceWnd;
    // The frame margins of the last tool window framed (null until one was).
    QMargins m_ToolFrameMargins;
    // CAP, NUM, SCRL, and the states counted from the keys when the system tells none.
    std::array<QLabel*, 3> m_LockPanes{};
    platform::SLockKeys m_CountedLocks;
};
