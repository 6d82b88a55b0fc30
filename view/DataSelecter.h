#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <functional>
#include <optional>
#include <vector>

class CDC;
class COutline;
class CMyTracker;
class CQV518KDoc;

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
    static void AddUniqueIndex(UINT nIndex, CSelectObject* pEntry);
    void SortAndMerge();
    int FindOutline(int nOutline) const;
    bool IsOutlineShown(const COutline* pOutline) const;
    void SelectAll();
    void ClearCandidates();
    static void GetModifierKeys(bool* pShift, bool* pCtrl);

    CSelectionHost* m_pView = nullptr;
    bool m_bDragging = false;
    bool m_bOverSelection = false;
    CSelectArray m_aSelection;
    CSelectArray m_aSearchScope;
    CSelectArray m_aCandidates;
};
