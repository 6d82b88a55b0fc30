#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class CDC;
class CNeedlePoint;
class COutline;
class CMyTracker;
class CQV518KDoc;
class CQV518KView;

using CUIntArray = std::vector<UINT>;

// One selection entry: a whole outline, some of its punch or needle points, the image
// or the sewing area. Kinds 1 to 3 equal the view's select modes that make them.
// The point list is a value: copies never share it. Assigning an entry without a list
// drops the target's list.
class CSelectObject
{
public:
    static constexpr BYTE kOutline = 1;
    static constexpr BYTE kPunchPoints = 2;
    static constexpr BYTE kNeedlePoints = 3;
    static constexpr BYTE kImage = 22;
    static constexpr BYTE kSewingArea = 23;

    CSelectObject() = default;
    CSelectObject(BYTE kind, WORD outline) : m_nKind(kind), m_nOutline(outline) {}

    BYTE m_nKind = 0;
    WORD m_nOutline = 0; // index into the document's outlines; unused for kinds 22 and 23
    // Indices of the selected points (kinds 2 and 3), none for the other kinds.
    std::optional<CUIntArray> m_pIndices;
};

using CSelectArray = std::vector<CSelectObject>;

// The display switches of the Show/Hide dialog the selection obeys (non-zero = shown).
struct CShowFlags
{
    int outlines = 1;
    int stitches = 1;
    int feeds = 1;
    int image = 1;
    int sewingArea = 1;
};

// What the selection needs of its view. The editor view implements it.
class CSelectionHost
{
public:
    virtual ~CSelectionHost() = default;

    virtual CQV518KDoc* GetDocument() const = 0;
    // The view's mode byte (1 Select, 2 Select Punch Point, 3 Select Point, ...).
    virtual int GetToolMode() const = 0;
    virtual CShowFlags GetShowFlags() const = 0;
    // The tracker framing the selection.
    virtual CMyTracker& GetTracker() = 0;
    // Runs draw with a client device context prepared by the view's OnPrepareDC; the
    // view shows what it touched.
    virtual void DrawOnClient(const std::function<void(CDC&)>& draw) = 0;
    // Pushes the view and its selection to the frame and the tool windows.
    virtual void UpdateFrameAndToolWindows() = 0;
    // The command state recomputes the Modify commands, then the Edit commands.
    virtual void UpdateSelectionCommands() = 0;
    // The editing engine drops its search results and their marks.
    virtual void ClearSearchResults() = 0;
};

// The view's one selection: entries in the order they were added (SortAndMerge puts
// them in outline order), the search scope and the point-choice candidates. A selected
// punch or needle point is listed in an entry and carries its own selected flag; the
// operations here (clearing, Sort And Merge, Find Outline, the visibility test, Select
// All per select mode) change flags, marks and entries together.
class CDataSelecter
{
public:
    // Mark colours handed to the point-mark drawing.
    static constexpr COLORREF kNeedleMarkColor = RGB(0, 200, 0);
    static constexpr COLORREF kPunchMarkColor = RGB(255, 0, 0);

    void ClearSelection(bool bNoRedraw);
    void DeselectAt(int i);
    void SortAndMerge();
    int FindOutline(int nOutline) const;
    bool IsOutlineShown(const COutline* pOutline) const;
    void SelectAll();
    void ClearCandidates();
    static void GetModifierKeys(bool* pShift, bool* pCtrl);

    // --- selecting with the mouse (ViewSelectMouse.cpp) ---
    // The press of the three select modes, in device pixels, carried out before they
    // return (the tracker and band drags run their own mouse loops). Select: a press on
    // the selection's frame moves or resizes the selection (Ctrl: a moved copy), a band
    // selects the outlines it touches (dragged leftwards or upwards) or encloses, a
    // click the nearest outline (Shift: with every outline between it and the one
    // selected before), else the sewing area's edge (mode 10 begins) or the image.
    // Select Punch Point and Select Point: a click or band selects points (Shift: the
    // range from the last selected point); a press on the tangent handle of the one
    // selected punch point begins its drag (mode 32). Marks and flags follow.
    void TrackSelect(CQV518KView& view, CPoint point);
    void TrackSelectPunchPoints(CQV518KView& view, CPoint point);
    void TrackSelectNeedlePoints(CQV518KView& view, CPoint point);
    // Shift-click rule for points: entry holds the outline and the points just hit,
    // its first index the clicked one. Every point from the last selected point
    // (the last index of the last entry) to the clicked one, in sewing order across
    // outlines, is added once (closing, curve-corner and tangent records skipped).
    void ExtendPointRange(CSelectObject entry);
    // Mode 10 from the sewing area's edge: the view zooms to the area grown 1.5 times and
    // the placing frame of the area follows the mouse.
    void BeginSewingAreaMove(CQV518KView& view);

    // --- hovering over selected points (ViewHover.cpp) ---
    // Modes 2 and 3: whether point (view units) lies within 10 pixels of a selected
    // punch or needle point; then point becomes that point's position. Kept in
    // m_bOverSelection.
    bool HitSelectedPoint(CPoint& point);
    // Once after a click that caught several needle points, with two or more points
    // selected: the selected points become the candidates and the point-choice menu is
    // shown at (x, y), view units. True when it was shown.
    bool OfferPointChoice(CQV518KView& view, int x, int y);
    // The point-choice menu: item n (objectName 32865 + n, the action's data n) for
    // each candidate point in order, "Outline  k  :Point  m  "; the chosen one is
    // selected alone through CQV518KView::ChoosePointCandidate.
    void ShowPointListMenu(CQV518KView& view, CPoint point, const CSelectArray& candidates,
                           bool bNeedlePoints);
    // The one selected needle point (one entry of one index), true when it carries a
    // code the code list shows.
    bool GetSelectedNeedlePoint(CNeedlePoint& out) const;
    // The code list of a needle point at point (view units): one inert item per code.
    void ShowNeedlePointCodes(CQV518KView& view, CPoint point, const CNeedlePoint& np);
    // The code list's lines, in the list's order.
    static std::vector<QString> NeedlePointCodeTexts(const CNeedlePoint& np);

    CSelectionHost* m_pView = nullptr;
    bool m_bDragging = false;
    bool m_bOverSelection = false;
    // The last Select Point click caught more than one needle point; the next offer of
    // the point-choice menu consumes it.
    bool m_bSeveralPoints = false;
    CSelectArray m_aSelection;
    CSelectArray m_aSearchScope;
    CSelectArray m_aCandidates;

    // Select Punch Point's press on the tangent handle of the one selected punch point:
    // mode 32 begins (the view drags it). False when the press is elsewhere.
    bool BeginTangentDrag(CQV518KView& view, CPoint point);

private:
    // Whether an entry names each outline index: what a band or a Shift range asks of
    // every outline it reaches, without a walk over the entries for each.
    std::vector<bool> ListedOutlines() const;
    // Adds a whole-outline entry; with Shift, also each outline between the entry
    // before it and the new one that is not selected yet. listed (ListedOutlines)
    // follows the entries added.
    void AddOutlineWithRange(WORD outline, bool shift, std::vector<bool>& listed);
};
