#pragma once

#include "document/AppServices.h"
#include "document/DesignVersion.h"
#include "document/Picture.h"
#include "model/DesignLimits.h"
#include "model/DesignOutlines.h"
#include "model/MachineSelecter.h"
#include "model/NeedlePoint.h"
#include "model/Outline.h"
#include "model/OutlineShapes.h"
#include "model/Palette.h"
#include "model/StitchData.h"
#include "patterns/PatternRecords.h"
#include "platform/Document.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <span>
#include <vector>

class CDC;
struct EmbOutlineHeadValues;
struct EmbResewing;
struct EmbSections;
struct stEMBAREA_PTNHEADER;

// The editor's document: one design. It owns its outlines in sewing order, a second
// layer of image (trace) outlines, the background picture, the thread palette, the
// chosen machine, the start and end points, the design text and the undo history.
// Coordinates of the members are view units unless said; the outlines hold model
// units. The view edits the design through the members and operations below.
//
// Autosave copy: the view's autosave timer writes the design to GetAutosavePath(),
// "Autosaved_" + title + ".ema" in the per-user data folder (the title itself when
// it already holds "Autosaved_", as for a copy reopened at start-up). A second open
// document of the same title gets a name of its own ("Autosaved_" + title + " (2)"
// and so on), so closing one never deletes another's copy. The file follows the
// title and is deleted when the document closes.
//
// Recovered copy: a design reopened at start-up from an autosaved copy keeps that file
// (SetRecoveredCopy) until the design has been drawn once or written to its own
// autosave copy, so a design that cannot be shown is never lost with its only copy;
// closing the document deletes it with the autosave copy.
class CQV518KDoc : public CDocument
{
public:
    static constexpr int kPaletteSize = static_cast<int>(kDesignPaletteSize);
    static constexpr int kDisplaySwitchCount = 8;
    static constexpr WORD kDefaultEndCode = 111;
    // Result of RescaleOutlines when the rescaled design leaves the view range.
    static constexpr int kRescaleOutOfRange = -9;
    // UpdateAllViews hints: 10, the display switches changed (nothing to repaint);
    // kHintDescriptionChanged, a snapshot was taken or restored or the file name
    // changed, so what describes the design (the status bars' file name and number of
    // data) is written again; nothing is repainted for it; kHintBeforeSave, the design is
    // about to be written to its file, so a view ends what holds part of it aside (a
    // placing of the sewing area given up gives the design's machine back).
    static constexpr long kHintDisplaySwitches = 10;
    static constexpr long kHintDescriptionChanged = 11;
    static constexpr long kHintBeforeSave = 12;

    CQV518KDoc();
    ~CQV518KDoc() override;

    // --- the design's outlines ---
    // Appends a copy (or, moved in, the outline itself); the first outline of a design
    // sets the start point to its sewing start point.
    void AddOutline(const COutline& outline, bool modified);
    void AddOutline(COutline&& outline, bool modified);
    // Inserts a copy at index (0..count); the modified flag stays.
    void InsertOutline(int index, const COutline& outline);
    // The outlines of array appended (moved in), as a read makes them.
    void AddOutlines(COutlineArray&& array) { m_Outlines.Append(std::move(array)); }
    void DeleteAllOutlines();
    void DeleteImageOutlines();
    void DeleteUndoStocks();
    bool HasOutlines() const { return !m_Outlines.empty(); }

    // --- what one design may hold (model/DesignLimits.h) ---
    // Every way the design grows counts what it will add, with the code that makes it,
    // before anything is made. CanTake: whether the design can hold `added` besides its own
    // outlines and needle points. CheckCommandGrowth: the same for a command, which, when
    // refused, is told once (kIdsCommandDesignTooLarge, naming the limits); the caller then
    // leaves the design, its selection and its history as they were. CheckCommandDesign:
    // the same with what the design will still hold given (a command that replaces it).
    bool CanTake(CDesignCount added) const;
    bool CheckCommandGrowth(CDesignCount added) const;
    static bool CheckCommandDesign(CDesignCount held, CDesignCount added);
    // The refusal's message alone, for a command that counts what it makes as it goes.
    static void TellCommandDesignTooLarge();

    // --- framework steps ---
    // Reloads the application settings and takes the three "Parameter" limits.
    bool OnNewDocument() override;
    // A path of an ".ema" copy never enters the recent-file list. The views describe
    // the design under its new name.
    void SetPathName(const QString& path, bool addToRecent = true) override;
    // Drops the extension and moves the autosave copy to the new title's name.
    void SetTitle(const QString& title) override;
    // Deletes the autosave copy (and a recovered copy still kept), then closes.
    void OnCloseDocument() override;
    // The autosave copy's path; empty when the user has no private data folder.
    QString GetAutosavePath() const;
    // The autosaved copy the design was reopened from, kept until released; empty when
    // none is kept.
    void SetRecoveredCopy(const QString& path) { m_RecoveredCopy = path; }
    const QString& RecoveredCopy() const { return m_RecoveredCopy; }
    // Deletes the recovered copy, once the design is safe without it.
    void ReleaseRecoveredCopy();

    // --- opening and saving by extension (DocumentFiles.cpp) ---
    // The reader or writer is chosen by the path's last four characters from the table
    // of DocumentFiles.h. Every error status is shown with ShowFileErrorMessage.
    // Reads a design file by its extension. An ".emb" is first opened through
    // platform/FileAccess.h, so a missing file, a folder or a FIFO is refused at once
    // (and shown). A successful read remembers the path (SetLastDocumentPath; never an
    // ".ema"). A read the user cancelled (the layer choice, or the progress window's
    // Cancel) tells nothing and gives false.
    bool OnOpenDocument(const QString& path);
    // A read of a file into this design, run apart (ReadApart below): `read` is the
    // plain read into the design it is given, on a worker thread behind the progress
    // window (platform/ProgressWindow.h) while the program's windows are shown, else
    // at once. The design it reads into is a new one holding this design's values
    // (outlines, scale, palette, pitches, limits; moved there, not copied), so nothing
    // the interface thread shows or edits is touched by the worker; once the read has
    // ended the design comes back here, as the read left it. The read's status, or
    // kReadCancelled when the user cancelled it (what it made is then dropped, as
    // any failed open drops it). Boxes the read shows come through the interface thread
    // in the order it asks them.
    short ReadApart(const QString& path, const std::function<short(CQV518KDoc& design)>& read);
    // Writes ".emb" or ".dxf" by the path's extension; failures are shown to the user.
    // After an ".emb" the modified flag clears and the undo history restarts with one
    // snapshot; the "EMB" or "DXF" folder follows the path.
    bool OnSaveDocument(const QString& path);
    // File Save (command 57603) and File Save As (57604); true when written.
    bool OnFileSave();
    bool OnFileSaveAs();
    // Asks whether to save a changed design before it closes; false cancels the close.
    bool SaveModified();

    // --- the history (DesignVersion.h) ---
    // The design is a list of versions, each sharing with the one before it every outline
    // its edit did not change; the outlines shown are the live list standing on the
    // version the index names (model/DesignOutlines.h). Undo and Redo go to another
    // version; an edit's commit makes the design as it is the next one; an edit put back
    // returns to the version it began from. The history keeps to a memory budget: past
    // it the oldest versions go, never the one at the index nor the kStepsKept before it.
    static constexpr int kStepsKept = 3;
    // The design as it is becomes the version after the one at the index (the versions
    // past it are dropped), and the views describe it anew (kHintDescriptionChanged).
    void PushUndoStock();
    // Goes to version n (1-based); the history and index stay (the caller sets the
    // index). A number outside 1..count throws CInvalidArgumentException. The views
    // describe it anew. What fails, fails before anything changes.
    void RestoreUndoStock(int n);
    // The same two as changes made ready (all that can fail), installed and taken back
    // whole without allocating: an edit installs its commit as its last step and takes it
    // back should the edit be refused after all.
    CDesignChange PrepareCommit();
    CDesignChange PrepareRestore(int n);
    CDesignChange PrepareRestart();
    void Install(CDesignChange& change) noexcept;
    void TakeBack(CDesignChange& change) noexcept;
    // Starts the history anew with one version, the design as it is (index 1), as a save
    // does. The versions dropped are freed on a thread of their own.
    void RestartUndoHistory();
    int HistorySize() const { return static_cast<int>(m_History.size()); }
    // Version n (1-based); CInvalidArgumentException outside 1..count.
    const CDesignVersion& HistoryVersion(int n) const;
    // The memory the history holds, and the budget it keeps to: a quarter of the memory
    // the process may use (platform::UsableMemoryBytes), at least 64 MiB.
    std::size_t HistoryBytes() const { return m_HistoryBytes; }
    std::size_t HistoryBudget() const { return m_HistoryBudget; }
    void SetHistoryBudget(std::size_t bytes) { m_HistoryBudget = bytes; }
    static std::size_t DefaultHistoryBudget();
    // The values a version keeps, as the document holds them now; exchanged whole.
    CDesignValues Values() const;
    void SwapValues(CDesignValues& values) noexcept;

    // --- design files (".emb", autosave ".ema"; document/EmbFileDocument.cpp) ---
    // Saves atomically: 0, -3 when no file can be made at the path, -7 when the write
    // fails or memory runs out for it (the previous file is then kept as it was).
    short WriteEmbFile(const QString& path);
    // 0 or warning bits; -3 the file cannot be opened, -5 it is empty, -10 a version
    // outside 100..299, -4 a damaged file; read apart (ReadApart).
    short ReadEmbFile(const QString& path);
    short ParseEmbData(std::span<const std::uint8_t> data);
    // Whether the outlines and needle points the file's outline section makes
    // (CountEmbOutlineSection, nothing stored) fit one design with `held`: 0,
    // kDesignTooLarge, or the count's error. Opening and importing a design file ask it
    // before anything of the file is taken.
    static short CheckEmbDesignFits(std::span<const std::uint8_t> data, int version,
                                    const EmbSections& sections, CDesignCount held);
    // Every record of the outline section built into the document, or with intoArray
    // into array. All records are read and checked before any outline is built, so a
    // damaged file adds nothing and asks nothing; what is built is counted again with the
    // design (and the array) before it is added, and refused whole with kDesignTooLarge.
    short ReadEmbOutlineSection(std::span<const std::uint8_t> data, int version, const EmbSections& sections,
                                bool intoArray, COutlineArray* array);
    // False when an element of the record is not a well-formed punch-point path, or is
    // an open path ending beyond COutline::kMaxPunchIndex. A record of several shapes
    // that carries stitches asks question 41613 whether to generate the stitches again.
    // The shapes' needle points together are held to the budget as they are made: past
    // it nothing of the record is added, false is returned and *tooMany set.
    bool BuildEmbOutline(int version, const stEMBAREA_PTNHEADER& header, const EmbOutlineHeadValues& head,
                         const CPunchPointArray& points, CNeedlePointArray& needles, bool intoArray,
                         COutlineArray* array, std::size_t budget = COutline::kNoBudget,
                         bool* tooMany = nullptr);
    void BuildEmbStitchOutline(int version, const stEMBAREA_PTNHEADER& header, CNeedlePointArray& needles,
                               bool intoArray, COutlineArray* array);
    // The background picture's name for the design file (copying the picture into the
    // picture folder when it lies elsewhere), and loading it back by that name.
    QString StoreImageForDesign();
    bool LoadImageForDesign(const QString& name);

    // --- imports into the design (document/ImportDocument.cpp) ---
    // Each import appends new outlines to the caller's array (the view's outlines
    // waiting to be placed) and never changes an outline of the design.
    // A design file's outlines in this design's palette and scale: 0 or warning bits;
    // -3 cannot be opened, -5 empty, -10 a version outside 1xx and 2xx, -9 the
    // rescaled outlines leave the view range, or the reader's error.
    short ImportEmb(const QString& path, COutlineArray& out);
    // An import's read run apart, as ReadApart runs a read: `import` reads into a new
    // design holding only this design's values (scale, palette, pitches, limits) on the
    // progress window's worker while the program's windows are shown, and leaves what
    // it makes in a list of the caller's, taken once it has ended. Its status, or
    // kReadCancelled when the user cancelled it (what it made is then the caller's to
    // drop). What it throws is thrown again here.
    short ImportApart(const QString& path, const std::function<short(CQV518KDoc& design)>& import) const;
    // A drawing's outlines at this design's scale (no fitting), after the layer
    // choice: the read and conversion warnings, 0x1000 when the choice is cancelled,
    // -14 when no outline comes out, or the reader's or converter's error.
    short ImportDxf(const QString& path, COutlineArray& out);
    // One stitch-only outline from a generated standard pattern. False (outline
    // untouched) when a position would leave the 16-bit model range at this scale.
    bool AddGeneratedPattern(header head, const std::vector<EMBDATA>& records, COutline& out);
    // What AddGeneratedPattern would add (one outline, with the points its steps make),
    // counted without making it; false when it would refuse the pattern.
    bool CountGeneratedPattern(header head, const std::vector<EMBDATA>& records, CDesignCount* added) const;
    CNeedlePoint MakeGeneratedNeedlePoint(header head, EMBDATA record) const;
    // Stitch records read from a machine as one stitch-only outline of colour 8, from
    // (x, y) in model units; with toArray into array, rescaled from sourceScale.
    // Nothing for no records.
    void AddMachineStitchData(int x, int y, const CStitchDataArray& records, bool toArray, double sourceScale,
                              COutlineArray& array);
    // What AddMachineStitchData adds for the records from (x, y): the one outline of the
    // points they become (made and counted here, then let go).
    static CDesignCount CountMachineStitchData(int x, int y, const CStitchDataArray& records);
    // A stitch-only outline of the points (stitch connection), into array or, without
    // toArray, into the design (the first one setting the start point; the modified
    // flag cleared, as after reading a file). Nothing for an empty array.
    void AddStitchOutline(const CNeedlePointArray& points, WORD color, bool toArray, COutlineArray& array);
    // One stitch-only outline per colour run, duplicates merged first; points moved in
    // become the outlines' own, not copied.
    void AddStitchOutlines(CNeedlePointArray points, bool toArray, COutlineArray& array);
    // TRUE and the start point set when (x, y) lies in the view range.
    bool SetStartPoint(int x, int y);
    // DST, DSB and DSZ stitch files and IF2 programs: opened as the design (the scale
    // chosen for the design's size) or imported at this scale. The reader's status, or
    // -9 when the design leaves the model range (nothing stored then).
    short ReadDstFile(const QString& path);
    short ImportDst(const QString& path, COutlineArray& array);
    short ReadIf2File(const QString& path);
    short ImportIf2(const QString& path, COutlineArray& array);

    // --- geometry, scale and machine output ---
    // The pattern in sewing order with its connecting moves, model units.
    void BuildNeedlePointList(std::list<CNeedlePoint>& out) const;
    // The same points in an array made to their number at once.
    void BuildNeedlePointArray(CNeedlePointArray& out) const;
    // The number of points BuildNeedlePointList gives, without building the list.
    std::size_t CountNeedlePoints() const;
    // The same number from each outline's count of position changes (points at another
    // place than the point before them, one entry per outline of m_Outlines, as the
    // design file writer counts them while it writes), so only the joins between
    // outlines are walked. Counts as above when the entries do not match the outlines.
    std::size_t CountNeedlePoints(std::span<const std::size_t> positionChanges) const;
    // The stitches and feeds GetCodeText counts (the status bar's number of data),
    // reading only positions and kinds.
    std::size_t CountStitchesAndFeeds() const;
    // The machine records of the pattern; false (array untouched) when there is
    // nothing to convert.
    bool BuildStitchDataArray(CStitchDataArray& out) const;
    // Stitch, feed and point counts and the function-code summary.
    void GetCodeText(int* stitches, int* feeds, int* points, QString* text) const;
    void GetOutlinesRect(CRect& out) const;
    void GetNeedlePointsRect(CRect& out) const;
    void GetImageOutlinesRect(CRect& out, bool precise) const;
    void GetSewingStartPoint(CPoint& out) const;
    short GetMaxAbsoluteTension() const;
    short GetDefaultAbsoluteTension() const;
    // TRUE when p (view units) lies nearer than pixels to the start point on the device.
    bool IsWithinPixels(CDC* dc, CPoint p, short pixels) const;
    void DrawImageOutlines(CDC* dc) const;
    bool MoveImageOutlines(int dx, int dy);
    void DrawThumbnail(CDC* dc) const;
    // --- DXF drawings (DocumentDxf.cpp) ---
    // Writes the pattern's needle points as a DXF drawing in millimetres.
    short WriteDxfFile(const QString& path);
    // Opens a drawing as the design: layer choice, conversion fitted to the model
    // range, one outline per shape or polyline run, joined when chosen. The layer
    // choice's read and, after its OK, the read, conversion and joins run apart
    // (ReadApart), each behind the progress window.
    short ReadDxfFile(const QString& path);
    // Replaces the image outlines with a drawing's, the design taking the drawing's
    // fitted scale when it can; TRUE when they were replaced. Image outlines are paths
    // only, without stitches: none is made for them, so none is counted.
    bool ImportDxfAsImage(const QString& path);
    // Each single shape or polyline run as an outline, to the array (toArray) or to
    // the design; 1 when a group was too small to keep or the list was empty, else 0.
    // A path of more points than an outline can hold is divided into outlines that fit
    // (kIdsDxfOutlinesTooLong tells so: here, or, given tooLong, by the caller, who
    // finds it set).
    // Refused with kDesignTooLarge, nothing added, when the outlines with `held` (the
    // design they join) would pass what one design may hold (model/DesignLimits.h):
    // each outline's generation is held to what is left, so the refusal comes the
    // moment the limit is passed, with no more than it made. Without stitches (outlines
    // to be joined, ConnectDrawingOutlines) none is made and nothing is counted: what the
    // design gets is what the join leaves.
    short AddShapeOutlines(CShapeList& shapes, bool toArray, COutlineArray& array, bool* tooLong = nullptr,
                           CDesignCount held = {}, bool stitches = true);
    // The outlines of an image: what AddShapeOutlines makes to an array, with no stitch
    // generated, refused with kDesignTooLarge (nothing added) when they would be more
    // outlines than one design may hold.
    short AddImageShapeOutlines(CShapeList& shapes, COutlineArray& array, bool* tooLong);
    // The outlines and needle points of an array.
    static CDesignCount CountOutlines(const COutlineArray& outlines);
    static CDesignCount CountOutlines(const CDesignOutlines& outlines);
    // Joins open paths of one colour end to end, regenerates and orders the outlines.
    // Paths are not joined beyond what an outline can hold (told as AddShapeOutlines
    // tells its division); outlines whose stitches cannot be generated again are left
    // without stitches and "Failed to generate stitches." is shown once. Without
    // stitches (image outlines) none is generated and every outline is left without.
    // False, with the outlines to be dropped, when the outlines the joins leave pass
    // mostOutlines (before any stitch is made) or the stitches made again pass the
    // budget (the regeneration stops there).
    bool ConnectOutlines(COutlineArray& outlines, bool* tooLong = nullptr, bool stitches = true,
                         std::size_t budget = COutline::kNoBudget,
                         std::size_t mostOutlines = COutline::kNoBudget);
    // A drawing's shapes made into paths after `outlines` (to an array's palette indices
    // or the design's, as AddShapeOutlines) and all of them joined ("Outlines are
    // connected automatically") and sewn, held with `held` (the design they join) to
    // m_DrawingLimit: the fewest outlines the joins can leave counted from the paths'
    // ends before any path is made, then the outlines the join leaves, and their
    // stitches as they are made. The shapes are cleared once made into paths; the paths
    // are values, moved and never copied, so a drawing of millions of lines holds little
    // more than their points. Tells a dropped group (ShowSmallOutlineWarning) and, as
    // ConnectOutlines, what was divided or failed to generate. 0, or kDesignTooLarge (the
    // outlines to be dropped) past the limit.
    short JoinDrawingOutlines(CShapeList& shapes, bool toArray, std::vector<COutline>& outlines,
                              bool* tooLong, CDesignCount held);

    // The palette index of a colour as an import (ClosestPaletteIndex) and an open of a
    // drawing (NearestPaletteIndex) take it (model/Palette.h).
    short FindPaletteIndex(COLORREF color) const;
    int FindNearestPaletteIndex(COLORREF color) const;
    // Rescales the outlines' positions by from / to; 0, or kRescaleOutOfRange (the
    // outlines are then left as they were).
    static int RescaleOutlines(double from, double to, COutlineArray& outlines);
    // Sets the scale, moving the machine's hoop and, when asked, rescaling the design,
    // the picture, the image outlines and the outline clipboard. A rescale that would
    // leave the view range is refused whole: the scale and the design stay. False then.
    bool CheckFitsMachine(double newScale, bool rescaleContents);

    // What a drawing opened or imported into this design may bring it to: what one
    // design may hold (model/DesignLimits.h), lowered only where a drawing's cost must be
    // smaller still (the open's fuzz target, whose inputs must each take seconds at most).
    CDesignCount m_DrawingLimit{kMaxDesignOutlines, kMaxDesignNeedlePoints};
    // Millimetres a view unit; a new design's until a file or drawing sets its own.
    static constexpr double kNewDesignScale = 0.025;
    double m_Scale = kNewDesignScale;
    double m_ViewZoom = 1.0;
    CPoint m_ViewOrigin{0, 0};
    QString m_ImagePath;
    QString m_DesignText;
    WORD m_EndCode = kDefaultEndCode;
    std::vector<DWORD> m_Palette;
    CMachineSelecter m_MachineSelecter;
    CPoint m_StartPoint{0, 0};
    CPoint m_EndPoint{0, 0};
    double m_MaxPitch = 12.7;
    double m_MinPitch = 0.05;
    double m_MaxLength = 12.7;
    CDesignOutlines m_Outlines;
    CPicture m_Picture;
    CImageRect m_ImageRect;
    // The version the design stands on (1-based; 0 with no history).
    int m_UndoIndex = 0;
    QString m_ResultName;
    std::array<int, kDisplaySwitchCount> m_DisplaySwitches{1, 1, 1, 1, 1, 1, 1, 1};
    CDesignOutlines m_ImageOutlines;
    // The design's needle points in sewing order with their codes, as Slow Draw plays
    // them back; refilled each time its dialog opens.
    std::vector<CNeedlePoint> m_SlowDrawPoints;

    // The sixteen thread colours of a new design (COLORREF).
    static const std::array<DWORD, kPaletteSize> kDefaultPalette;

private:
    // The plain reads the public ones run apart.
    short LoadEmbFile(const QString& path);
    // The read of a design file's outlines for an import, counted with `held`.
    short LoadEmbImport(const QString& path, CDesignCount held, COutlineArray& out);
    short LoadDxfDrawing(const QString& path, const QStringList& layers, const std::vector<DWORD>& colours,
                         bool connect);
    // The read of a drawing after its layer choice, into a list of its own: the
    // conversion at this design's scale and its outlines, joined when chosen.
    short LoadDxfImport(const QString& path, const QStringList& layers, const std::vector<DWORD>& colours,
                        bool connect, CDesignCount held, COutlineArray& imported);
    // Exchanges what a read makes and takes with another document: the design's
    // outlines, image outlines, picture, scale and view, palette, machine, points, text,
    // pitches, limits, display switches and modified flag (not the title, path,
    // autosave names or history).
    void SwapDesign(CQV518KDoc& other);

    // Frees versions no longer in the history on a thread of their own: unmapping the
    // packed points of a large design is no part of a save the user waits for. They hold
    // only stored outlines, never changed, so nothing the interface thread uses is touched.
    void FreeHistorySteps(std::vector<CHistoryStep> steps);
    // The versions a restart installed replaced, handed over to be freed.
    static std::vector<CHistoryStep> TakeReplacedHistory(CDesignChange& change)
    {
        return std::move(change.m_History);
    }

    // How the design's records of several shapes with stitches are read: the user is
    // asked (41613) whether to sew them again, at the design's pitches and scale.
    EmbResewing AskedResewing() const;
    // Reserves the autosave name for a title, releasing the one held before.
    void ReserveAutosaveName(const QString& title);
    // WriteEmbFile's work; a want of memory leaves it as std::bad_alloc.
    short WriteEmbFileOrThrow(const QString& path);

    std::vector<CHistoryStep> m_History;
    std::size_t m_HistoryBytes = 0;
    std::size_t m_HistoryBudget = DefaultHistoryBudget();
    // Versions being freed after saves (FreeHistorySteps); waited for when the document
    // ends.
    std::vector<std::future<void>> m_StocksFreed;
    QString m_AutosaveName; // reserved for this document, without folder and extension
    QString m_AutosaveBase; // "Autosaved_" + title, or the title that holds it
    QString m_RecoveredCopy;
};
