#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class CMachineSelecter;
class CQV518KView;

// What the editor view asks of its main frame: the frame's tool windows and the
// dialogs it owns. The view may not include the frame, so the frame implements this
// and hands it to each view (CQV518KView::SetFrameServices); a view without one (tests,
// a view before its frame) gets this base, whose windows are never shown.
//
// One call per window or dialog. A window or dialog the frame does not have yet
// answers as never shown; the frame leaves the commands that would open it out of its
// menus, so they stay hidden.
class CFrameServices
{
public:
    virtual ~CFrameServices() = default;

    // The frame's shown flag of each tool window.
    virtual bool IsPropertyWindowShown() const { return false; }
    virtual bool IsCodeSettingWindowShown() const { return false; }
    virtual bool IsReferenceWindowShown() const { return false; }
    virtual bool IsSequenceWindowShown() const { return false; }
    virtual bool IsSnapSettingWindowShown() const { return false; }

    // Shows the tool window for the view or, when shown, saves its position and closes
    // it; returns the new shown flag.
    virtual bool TogglePropertyWindow(CQV518KView* /*view*/) { return false; }
    virtual bool ToggleCodeSettingWindow(CQV518KView* /*view*/) { return false; }
    virtual bool ToggleReferenceWindow(CQV518KView* /*view*/) { return false; }
    virtual bool ToggleSequenceWindow(CQV518KView* /*view*/) { return false; }
    virtual bool ToggleSnapSettingWindow(CQV518KView* /*view*/) { return false; }

    // The Sequence window's playback, read by the view's drawing: the document indices of
    // the outlines in sewing order (the window's GetOutlineAt 0..count - 1), the count
    // shown (A), the index shown before (B) and the full-redraw flag. Nothing while the
    // window is closed or does not play back.
    struct SSequenceAnimation
    {
        int count = 0;
        int shown = -1;
        bool fullRedraw = true;
        std::vector<int> outlines;
    };
    virtual std::optional<SSequenceAnimation> GetSequenceAnimation(const CQV518KView* /*view*/) const
    {
        return std::nullopt;
    }
    // Refreshes the shown tool windows for the view (after every change of the design).
    virtual void UpdateToolWindows(CQV518KView* /*view*/) {}
    // The Code Setting window lists the codes of the view's machine again.
    virtual void UpdateCodeLists(CQV518KView* /*view*/) {}
    // A machine was placed: its stitch limits (millimetres) become the application's
    // "Minimum Pitch", "Maximum Pitch" and "Maximum Length", and the display colours the
    // application's colour settings (background, hoop, centre line, machine start point);
    // both groups are saved.
    // The grid was shown or hidden: the application's "Show Grid" setting follows and
    // its group (Snap Set) is saved.
    virtual void SaveShowGrid(bool /*show*/) {}
    // A pattern was generated: the application's Pattern settings group is saved.
    virtual void SavePatternSettings() {}
    virtual void SaveMachineLimits(double /*minPitch*/, double /*maxPitch*/, double /*maxLength*/) {}
    virtual void SaveDisplayColours(COLORREF /*background*/, COLORREF /*hoop*/, COLORREF /*centreLine*/,
                                    COLORREF /*machineStart*/)
    {}
    // The dialogs of the Modify commands. Each returns the values the user confirmed
    // with OK, or nothing when the dialog was cancelled (or does not exist yet).
    //
    // Input Point (Move To, Copy To): the entered point in view units, converted from
    // millimetres with the document scale given; kind 0.
    struct SInputPoint
    {
        int x = 0;
        int y = 0;
        bool relative = false; // Relative Coordinate: a vector, not a position
    };
    virtual std::optional<SInputPoint> AskInputPoint(CQV518KView* /*view*/, double /*scale*/, int /*kind*/)
    {
        return std::nullopt;
    }
    // Rotate (Other...): the angle as the engine takes it (a clockwise entry comes back
    // as 360 minus the entry) and whether Apply already turned the selection by it.
    struct SRotate
    {
        double degrees = 0.0;
        bool applied = false;
    };
    virtual std::optional<SRotate> AskRotate(CQV518KView* /*view*/) { return std::nullopt; }
    // Resize: shown with the selection's size in millimetres; its Apply resizes through
    // the view itself. pending: OK left a change not yet applied.
    struct SResize
    {
        bool pending = true;
        bool specifyPitch = false;
        double pitch = 0.0; // millimetres, with specifyPitch
        double sx = 1.0;
        double sy = 1.0;
        bool maintainPitch = false; // false: Maintain Stitch Number
    };
    virtual std::optional<SResize> AskResize(CQV518KView* /*view*/, double /*widthMm*/, double /*heightMm*/)
    {
        return std::nullopt;
    }
    // Offset: the distance in millimetres (the dialog's default 5.0), the side and what
    // the copies keep.
    struct SOffset
    {
        double distanceMm = 5.0;
        bool outward = false;              // Right(Out); false Left(In)
        bool maintainStitchNumber = false; // false: Maintain Pitch
    };
    virtual std::optional<SOffset> AskOffset(CQV518KView* /*view*/) { return std::nullopt; }
    // Input Stitch Number (Generate By Stitch Number): the number of stitches entered.
    virtual std::optional<int> AskStitchNumber(CQV518KView* /*view*/) { return std::nullopt; }
    // Search: what to look for. Lengths come as millimetres, nothing for an empty
    // field; the code mask and the nine selectors as the view's criteria hold them.
    struct SSearch
    {
        int searchBy = 0;     // 0 stitch type, 1 stitch length
        int stitchType = 0;   // 0 stitch, 1 feed, 2 code
        int lengthOption = 0; // 0 less than 1 mm, 1 From and To as entered
        std::optional<double> fromMm;
        std::optional<double> toMm;
        int codeSelection = -1; // the code list's selection, -1 none
        DWORD codeMask = 0;
        std::array<int, 9> selectors{};
    };
    virtual std::optional<SSearch> AskSearch(CQV518KView* /*view*/) { return std::nullopt; }
    // Show/Hide: the eight display flags (1 shown) in the order image, outlines,
    // stitches, feeds, connections, codes, sewing area, start/end point, shown and
    // given back.
    using ShowHideFlags = std::array<int, 8>;
    virtual std::optional<ShowHideFlags> AskShowHide(CQV518KView* /*view*/, const ShowHideFlags& /*flags*/)
    {
        return std::nullopt;
    }

    // A command the view does not carry out itself (a context-menu item): the frame's.
    virtual void RunCommand(CQV518KView* /*view*/, int /*id*/) {}
    // The numeric entry of the keys (digit keys).
    // Input Point in input mode 0 to 3 (the kind of AskInputPoint: 0 X, Y and Length;
    // 1 X, Y, Length and Angle; 2 absolute only; 3 relative only), or in mode 4 with its
    // X and Y fields showing the texts given (millimetres written as printf writes them,
    // "+1.00"; the frame shows them in the user's number format; relative switchable).
    virtual std::optional<SInputPoint> AskInputPointWithTexts(CQV518KView* /*view*/, double /*scale*/,
                                                              const QString& /*x*/, const QString& /*y*/)
    {
        return std::nullopt;
    }
    // Select Data Type: 0 "Show Punch Points of the Outline", 1 "Show Sewing Data of the
    // Outline".
    virtual std::optional<int> AskSelectDataType(CQV518KView* /*view*/) { return std::nullopt; }
    // Input Outline (edit 1: the selected outline; 0: a new one, closed or not) and the
    // Sewing Data List: each changes the document itself and takes its own undo
    // snapshots. False when the dialog does not exist (nothing was shown).
    virtual bool RunInputOutline(CQV518KView* /*view*/, double /*scale*/, int /*edit*/, bool /*closed*/)
    {
        return false;
    }
    virtual bool RunSewingDataList(CQV518KView* /*view*/, double /*scale*/) { return false; }
    // Scale Resize, shown with a finished measurement (length in millimetres, its two
    // points in view units): the new scale, entered length over measured length, once
    // the user confirmed that every outline takes it and it lies in 0.005 to 0.5 (a
    // refused scale is reported by the frame and gives nothing).
    virtual std::optional<double> AskScaleResize(CQV518KView* /*view*/, double /*length*/, CPoint /*start*/,
                                                 CPoint /*end*/)
    {
        return std::nullopt;
    }
    // Gridline Setting, shown with the grid given (colour, spacings in millimetres), the
    // application's Maintain Aspect Ratio (the view's grid does not keep one; the
    // value given is not read) and the application's custom colours: on OK the
    // application keeps the confirmed grid, Maintain Aspect Ratio and custom colours and
    // saves them (Snap Set, Color Set, Color Dialog), and they come back for the view's
    // grid; nothing on Cancel.
    struct SGridline
    {
        COLORREF colour = RGB(170, 170, 170);
        double horizontal = 10.0;
        double vertical = 10.0;
        bool maintain = false;
    };
    virtual std::optional<SGridline> AskGridlineSetting(CQV518KView* /*view*/, const SGridline& /*grid*/)
    {
        return std::nullopt;
    }

    // --- the File, Tools and Image commands (ViewFileCommands.cpp) ---
    // Import...: the design-file open dialog with the application's seven per-type
    // folders; its list mode and file type are put back afterwards and the folders
    // saved. The chosen path, nothing on Cancel.
    virtual std::optional<QString> AskImportFile(CQV518KView* /*view*/) { return std::nullopt; }
    // Image > Import From File...: the image-file dialog started in the application's
    // image folder (the pictures folder while that is empty). The chosen path.
    virtual std::optional<QString> AskImageFile(CQV518KView* /*view*/) { return std::nullopt; }
    // An image was imported from this path: its folder becomes the image folder (saved).
    virtual void SaveImageFolder(const QString& /*path*/) {}
    // Design Info: what the dialog shows, and the comment and end code it gives back.
    struct SDesignInfo
    {
        QString comment;
        QString designName;
        QString filePath; // the design file when it is an ".emb", else empty
        int stitches = 0;
        int feeds = 0;
        int needlePoints = 0;
        QString codes;
        double scale = 0.025;
        WORD endCode = 111;
        double maxStitchLength = 0.0;
        double minStitchLength = 0.0;
        CRect design;
        bool machineSelected = false;
        QString modelName;
        QString sewingArea;
        CPoint origin; // from (16384, 16384), y upward
        int maxStitches = 0;
        int machineType = 0;
    };
    virtual std::optional<SDesignInfo> AskDesignInfo(CQV518KView* /*view*/, const SDesignInfo& /*info*/)
    {
        return std::nullopt;
    }
    // Print Setup: the header check, the scale mode (0 Actual Size, 1 Fit Paper), the four
    // content boxes, and the button that closed the dialog (0 OK, 1 Print, 2 Preview).
    struct SPrintSetup
    {
        bool header = true;
        int scaleMode = 1;
        bool sewingArea = true;
        bool outline = true;
        bool stitch = true;
        bool points = true;
        int button = 0;
    };
    virtual std::optional<SPrintSetup> AskPrintSetup(CQV518KView* /*view*/, const SPrintSetup& /*setup*/)
    {
        return std::nullopt;
    }
    // The frame's Print (false) or Print Preview (true) command for the view.
    virtual void PrintView(CQV518KView* /*view*/, bool /*preview*/) {}
    // Option Setting: the values the view and the document hold, with the rectangles the
    // scale is checked against; the frame adds and keeps the application's own (ports,
    // baud rate, CF card, S-record, language, DXF unit) and saves them with the ones
    // given back.
    struct SOptions
    {
        int autosaveMinutes = 5;
        double scale = 0.025;
        double maxPitch = 12.7;
        double minPitch = 0.05;
        double maxLength = 12.7;
        double traceMargin = 0.2;
        double tracePitch = 2.0;
        CRect pattern;
        CRect sewingArea;
        CRect image;
        double machineMax = 12.7;
        double machineMin = 0.05;
        // Given back only: the application's Import/Export settings as confirmed, for
        // the view's copies.
        int floppyPort = 1;
        int romWriterPort = 1;
        int romWriterBaudrate = 115200;
        bool exportMot = false;
        QString cfDrive;
    };
    virtual std::optional<SOptions> AskOptions(CQV518KView* /*view*/, const SOptions& /*options*/)
    {
        return std::nullopt;
    }
    // Machine Model Setting: the document's machine selection (its hoop put back at its
    // upper-left corner), the chosen machine's index in the machine table, the four
    // display colours and, given back, the reference point (1 Original Position,
    // 2 Center, 3 Upper Left). The colour chooser's custom colours are the frame's.
    struct SMachineModel
    {
        int machineIndex = 0;
        COLORREF background = RGB(200, 200, 200);
        COLORREF hoop = RGB(255, 255, 255);
        COLORREF centreLine = RGB(0, 255, 0);
        COLORREF machineStart = RGB(255, 0, 0);
        int reference = 0;
    };
    virtual std::optional<SMachineModel>
    AskMachineModel(CQV518KView* /*view*/, CMachineSelecter& /*selection*/, const SMachineModel& /*current*/)
    {
        return std::nullopt;
    }
    // Slow Draw: runs the playback dialog over the view with the application's four
    // Slow Draw values and saves them back; false when there is no dialog.
    virtual bool RunSlowDraw(CQV518KView* /*view*/) { return false; }
};
