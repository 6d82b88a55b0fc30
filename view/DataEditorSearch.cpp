// The editing engine's search: needle points found by stitch type, function code or
// stitch length, the hits drawn and stepped through, and the results dropped again.

#include "document/QV518KDoc.h"
#include "model/NeedlePoint.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "platform/DC.h"
#include "platform/DrawIconMark.h"
#include "view/DataEditor.h"
#include "view/QV518KView.h"

#include <algorithm>

namespace {

constexpr COLORREF kHitColour = RGB(255, 0, 0);
constexpr COLORREF kNormalColour = RGB(0, 0, 0);
constexpr UINT kSearchMarkIcon = 223;
constexpr int kCodeResult = 2;

// The code flags of the third code rule; any one of them shared by the mask and the
// point gives one match.
constexpr DWORD kSharedFlagBits = kCodeOption2 | kCodeOption3 | kCodeBaste | kCodeSlidePocketClamp |
                                  kCodeStopLower | kCodeStopUpper | kCodeTack | kCodeThreadReleaseOff |
                                  kCodeThreadReleaseOn | kCodeTwoStepTension;

// Selector positions in CSearchCriteria::selectors.
enum SearchSelector
{
    kSelDeceleration,
    kSelSpeed,
    kSelPresserFoot,
    kSelTension,
    kSelPresserHeight,
    kSelSewingSpeed,
    kSelAbsTension,
    kSelTriggerOn,
    kSelTriggerOff,
};

// The needle point a result's index names, or nothing when the outlines changed under it.
CNeedlePoint* HitPoint(CQV518KDoc& doc, const CSearchResult& result, UINT index)
{
    if (result.outline >= doc.m_Outlines.size())
        return nullptr;
    CNeedlePointArray& points = doc.m_Outlines.SelectionFlags(result.outline).m_NeedlePoints;
    return index < points.size() ? &points[index] : nullptr;
}

// Draws one hit current (red stitch, or the code point selected) or normal again.
void DrawHit(CDC& dc, CQV518KDoc& doc, const CQV518KView& view, const CSearchResult& result, UINT index,
             bool current)
{
    CNeedlePoint* point = HitPoint(doc, result, index);
    if (point == nullptr)
        return;
    const COutline& outline = *doc.m_Outlines[result.outline];
    if (result.kind == kCodeResult) {
        point->m_Selected = current ? 1 : 0;
        outline.DrawNeedlePointIcon(&dc, static_cast<WORD>(index), view.m_ShowStitches, view.m_ShowFeeds,
                                    current);
    } else {
        outline.DrawStitch(&dc, current ? kHitColour : kNormalColour, static_cast<WORD>(index));
    }
}

// The code rules for one mask and selector set, decided once for a whole search: which
// rule of each group applies depends on the point only where the rules say so.
class CodeTest
{
public:
    CodeTest(DWORD mask, const std::array<int, 9>& selectors)
    {
        if (mask & kCodeCutterOn) {
            m_singleFlag = kCodeCutterOn;
        } else if (mask & kCodeOption1) {
            m_singleFlag = kCodeOption1;
        } else {
            m_sharedFlags = mask & kSharedFlagBits;
            if (selectors[kSelTriggerOff] == 1)
                m_trigger = kTriggerOff;
            else if (selectors[kSelTriggerOn] == 1)
                m_trigger = kTriggerOn;
            m_sewingSpeed = selectors[kSelSewingSpeed] == 1;
            m_absTension = selectors[kSelAbsTension] == 1;
            m_trim = mask & kCodeTrim;
        }
        for (int s = kSelDeceleration; s <= kSelPresserHeight; ++s) {
            if (selectors[static_cast<size_t>(s)] != 0) {
                m_level = s;
                break;
            }
        }
    }

    // Whether each group comes down to one test of the point: a flag mask for the
    // on/off codes (no trigger, speed code 2100 or absolute tension asked) and a bit
    // mask of one level word.
    bool IsTwoMasks() const
    {
        return m_trigger == kNoTrigger && !m_sewingSpeed && !m_absTension && m_level != kSelPresserHeight;
    }
    // Then: the on/off flags of which any gives one match (the first rule that applies
    // tests one flag, the shared flags and Trim a second match never),
    DWORD FlagMask() const { return m_singleFlag != 0 ? m_singleFlag : m_sharedFlags | m_trim; }
    // and the level word with its bits (none: a mask of 0).
    WORD CNeedlePoint::*LevelWord() const
    {
        switch (m_level) {
        case kSelSpeed:
            return &CNeedlePoint::m_Speed;
        case kSelPresserFoot:
            return &CNeedlePoint::m_PresserFoot;
        case kSelTension:
            return &CNeedlePoint::m_Tension;
        default:
            return &CNeedlePoint::m_Deceleration;
        }
    }
    WORD LevelMask() const
    {
        if (m_level == kSelTension)
            return kTensionLevelMask;
        return m_level >= kSelDeceleration && m_level <= kSelPresserFoot ? kLevelMask : 0;
    }

    int Count(const CNeedlePoint& point) const
    {
        const DWORD flags = point.m_CodeFlags;
        int matches = 0;
        // The on/off codes and triggers: the first rule that applies.
        if (m_singleFlag != 0) {
            matches = (flags & m_singleFlag) != 0;
        } else if (flags & m_sharedFlags) {
            matches = 1;
        } else if (m_trigger != kNoTrigger) {
            for (const CTriggerGroup& trigger : point.m_Triggers)
                matches += (m_trigger == kTriggerOff ? trigger.off : trigger.on) == 1;
        } else {
            matches = (m_sewingSpeed && point.m_SewingSpeedSet != 0) ||
                      (m_absTension && point.m_AbsTensionSet != 0) || (flags & m_trim) != 0;
        }
        // The level codes: the first selector set. Every deceleration bit is a level,
        // 301 to 307 and 308, so all eight count.
        switch (m_level) {
        case kSelDeceleration:
            return matches + ((point.m_Deceleration & kLevelMask) != 0);
        case kSelSpeed:
            return matches + ((point.m_Speed & kLevelMask) != 0);
        case kSelPresserFoot:
            return matches + ((point.m_PresserFoot & kLevelMask) != 0);
        case kSelTension:
            return matches + ((point.m_Tension & kTensionLevelMask) != 0);
        case kSelPresserHeight:
            return matches + (point.m_PresserHeightSet != 0);
        default:
            return matches;
        }
    }

private:
    enum Trigger
    {
        kNoTrigger,
        kTriggerOn,
        kTriggerOff,
    };
    DWORD m_singleFlag = 0;  // Cutter On or Option 1 in the mask: only that flag counts
    DWORD m_sharedFlags = 0; // else any of these flags in the point gives one match
    Trigger m_trigger = kNoTrigger;
    bool m_sewingSpeed = false;
    bool m_absTension = false;
    DWORD m_trim = 0;
    int m_level = -1; // the level selector that counts, -1 none
};

// The needle points of one outline that the criteria find, ascending (a code point as
// often as it matches). feedsInStitchOnly: feeds count only in stitch-only outlines.
void CollectHits(const COutline& outline, const CSearchCriteria& criteria, const CQV518KView& view,
                 bool feedsInStitchOnly, CUIntArray& hits)
{
    const CNeedlePointArray& points = outline.m_NeedlePoints;
    if (criteria.kind == 1) {
        if (view.m_ShowStitches)
            outline.FindStitchesByLength(criteria.minLength, criteria.maxLength, hits);
        return;
    }
    switch (criteria.stitchType) {
    case 0:
    case 1: {
        // The first needle point is where the sewing starts, reached by no move.
        const bool feeds = criteria.stitchType == 1;
        if (!(feeds ? view.m_ShowFeeds : view.m_ShowStitches))
            return;
        if (feeds && feedsInStitchOnly && outline.m_DataType != COutline::kDataStitchOnly)
            return;
        const int wanted = feeds ? kNeedleFeed : kNeedleStitch;
        for (size_t i = 1; i < points.size(); ++i)
            if (points[i].m_StitchOrFeed == wanted)
                hits.push_back(static_cast<UINT>(i));
        return;
    }
    case 2: {
        if (!view.m_ShowCodes)
            return;
        const CodeTest test(criteria.codeMask, criteria.selectors);
        if (test.IsTwoMasks()) {
            // The usual search, one code asked: two tests a point.
            const DWORD flagMask = test.FlagMask();
            WORD CNeedlePoint::*const level = test.LevelWord();
            const WORD levelMask = test.LevelMask();
            for (size_t i = 0; i < points.size(); ++i) {
                const CNeedlePoint& point = points[i];
                if (point.m_CodeFlags & flagMask)
                    hits.push_back(static_cast<UINT>(i));
                if (point.*level & levelMask)
                    hits.push_back(static_cast<UINT>(i));
            }
            return;
        }
        for (size_t i = 0; i < points.size(); ++i) {
            for (int n = test.Count(points[i]); n > 0; --n)
                hits.push_back(static_cast<UINT>(i));
        }
        return;
    }
    default:
        return;
    }
}

} // namespace

int CDataEditor::CountCodeMatches(const CNeedlePoint& point, DWORD mask, const std::array<int, 9>& selectors)
{
    return CodeTest(mask, selectors).Count(point);
}

void CDataEditor::Search()
{
    if (m_pView == nullptr)
        return;
    const CSelectArray& scope = m_pView->m_Selecter.m_aSearchScope;
    if (!scope.empty() && scope.front().m_nKind == CSelectObject::kOutline) {
        SearchInScope();
        return;
    }
    const CQV518KDoc& doc = m_pView->Document();
    const int kind =
        m_pView->m_SearchCriteria.kind == 0 && m_pView->m_SearchCriteria.stitchType == 2 ? kCodeResult : 0;
    // Selection entries name outlines by 16-bit index; no outline beyond can be a hit.
    const size_t count = std::min<size_t>(doc.m_Outlines.size(), 0x10000);
    for (size_t n = 0; n < count; ++n) {
        CSearchResult result;
        result.kind = kind;
        result.outline = static_cast<WORD>(n);
        CollectHits(*doc.m_Outlines[n], m_pView->m_SearchCriteria, *m_pView, false, result.indices);
        if (!result.indices.empty())
            m_SearchResults.push_back(std::move(result));
    }
}

void CDataEditor::SearchInScope()
{
    if (m_pView == nullptr)
        return;
    const CQV518KDoc& doc = m_pView->Document();
    const int kind =
        m_pView->m_SearchCriteria.kind == 0 && m_pView->m_SearchCriteria.stitchType == 2 ? kCodeResult : 0;
    for (const CSelectObject& entry : m_pView->m_Selecter.m_aSearchScope) {
        // The scope is a copy taken when the search began; an outline gone since is skipped.
        if (entry.m_nOutline >= doc.m_Outlines.size())
            continue;
        CSearchResult result;
        result.kind = kind;
        result.outline = entry.m_nOutline;
        CollectHits(*doc.m_Outlines[entry.m_nOutline], m_pView->m_SearchCriteria, *m_pView, true,
                    result.indices);
        if (!result.indices.empty())
            m_SearchResults.push_back(std::move(result));
    }
}

void CDataEditor::ShowSearchResults(int step)
{
    if (m_pView == nullptr)
        return;
    m_pView->DrawOnClient([this, step](CDC& dc) { ShowSearchResults(step, dc); });
}

void CDataEditor::ShowSearchResults(int step, CDC& dc)
{
    if (m_pView == nullptr)
        return;
    CQV518KDoc& doc = m_pView->Document();
    if (step == 0) {
        m_MarkPoints.clear();
        for (const CSearchResult& result : m_SearchResults) {
            for (UINT index : result.indices) {
                if (HitPoint(doc, result, index) == nullptr)
                    continue;
                const COutline& outline = *doc.m_Outlines[result.outline];
                const size_t first = m_MarkPoints.size();
                if (result.kind == kCodeResult)
                    outline.AppendNeedlePointPos(static_cast<WORD>(index), m_MarkPoints);
                else
                    outline.AppendStitchEndPoints(static_cast<WORD>(index), m_MarkPoints);
                for (size_t i = first; i < m_MarkPoints.size(); ++i)
                    ModelToView(&m_MarkPoints[i]);
                DrawHit(dc, doc, *m_pView, result, index, true);
            }
        }
        return;
    }
    if (step != 1 && step != 2)
        return;
    const bool next = step == 1;
    if (m_CurResult == -1 && m_CurIndex == -1) {
        // The first step shows one hit at a time: the code points lose their marks.
        for (const CSearchResult& result : m_SearchResults) {
            if (result.kind != kCodeResult)
                continue;
            for (UINT index : result.indices)
                if (CNeedlePoint* point = HitPoint(doc, result, index))
                    point->m_Selected = 0;
        }
        doc.UpdateAllViews(nullptr);
    }
    const int results = static_cast<int>(m_SearchResults.size());
    if (results == 0)
        return;
    const auto listSize = [this](int r) {
        return static_cast<int>(m_SearchResults[static_cast<size_t>(r)].indices.size());
    };
    const auto current = [this]() -> const CSearchResult& {
        return m_SearchResults[static_cast<size_t>(m_CurResult)];
    };
    if (m_CurResult < 0 || m_CurResult >= results) {
        // Before the first step (both -1) the step lands on the first hit of the first
        // result; so does a step whose hit the data no longer holds.
        ++m_CurResult;
        ++m_CurIndex;
        if (m_CurResult != 0 || m_CurIndex != 0) {
            m_CurResult = 0;
            m_CurIndex = 0;
        }
        DrawHit(dc, doc, *m_pView, current(), current().indices[0], true);
        return;
    }
    if (m_CurIndex >= 0 && m_CurIndex < listSize(m_CurResult))
        DrawHit(dc, doc, *m_pView, current(), current().indices[static_cast<size_t>(m_CurIndex)], false);
    if (next) {
        if (++m_CurIndex >= listSize(m_CurResult) || m_CurIndex < 0) {
            m_CurIndex = 0;
            if (++m_CurResult >= results)
                m_CurResult = 0;
        }
    } else {
        if (--m_CurIndex < 0 || m_CurIndex >= listSize(m_CurResult)) {
            if (--m_CurResult < 0)
                m_CurResult = results - 1;
            m_CurIndex = listSize(m_CurResult) - 1;
        }
    }
    DrawHit(dc, doc, *m_pView, current(), current().indices[static_cast<size_t>(m_CurIndex)], true);
}

void CDataEditor::DrawSearchMarks(CDC& dc) const
{
    for (const CPoint& p : m_MarkPoints)
        DrawIconMark(&dc, p, kSearchMarkIcon, 32, 32, kIconAnchorBottomRight);
}

void CDataEditor::ClearSearchResults()
{
    if (m_pView != nullptr) {
        const bool codeHits = std::any_of(m_SearchResults.begin(), m_SearchResults.end(),
                                          [](const CSearchResult& r) { return r.kind == kCodeResult; });
        if (codeHits) {
            CQV518KDoc& doc = m_pView->Document();
            m_pView->DrawOnClient([&](CDC& dc) {
                for (const CSearchResult& result : m_SearchResults)
                    if (result.kind == kCodeResult)
                        for (UINT index : result.indices)
                            DrawHit(dc, doc, *m_pView, result, index, false);
            });
        }
        CSearchCriteria& criteria = m_pView->m_SearchCriteria;
        criteria.kind = 0;
        criteria.stitchType = 0;
        criteria.minLength = 0.0;
        criteria.maxLength = 0.0;
    }
    m_SearchResults.clear();
    m_MarkPoints.clear();
    m_SearchActive = false;
}
