#pragma once

#include "document/QV518KDoc.h"
#include "model/Outline.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// A stitch-only outline through the given model points: the first a feed, the others
// stitches, all in one colour.
inline COutline MakeStitchOutline(std::initializer_list<std::pair<int, int>> points, WORD color = 8,
                                  WORD connection = COutline::kConnectFeed)
{
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = color;
    outline.m_Connection = connection;
    bool first = true;
    for (const auto& [x, y] : points) {
        CNeedlePoint np;
        np.x = x;
        np.y = y;
        np.m_Color = color;
        np.m_StitchOrFeed = first ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(np);
        first = false;
    }
    outline.UpdateGeometry();
    return outline;
}

inline bool SamePunchPoints(const CPunchPointArray& a, const CPunchPointArray& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].attribute != b[i].attribute ||
            a[i].selected != b[i].selected)
            return false;
    }
    return true;
}

// Every stored field of two outlines (hit lines follow from the points).
inline bool SameOutline(const COutline& a, const COutline& b)
{
    return a.m_DataType == b.m_DataType && a.m_Kind == b.m_Kind && a.m_Color == b.m_Color &&
           a.m_Connection == b.m_Connection && a.m_StartIndex == b.m_StartIndex &&
           a.m_EndIndex == b.m_EndIndex && a.m_Property == b.m_Property && a.m_Reverse == b.m_Reverse &&
           SamePunchPoints(a.m_PunchPoints, b.m_PunchPoints) && a.m_NeedlePoints == b.m_NeedlePoints &&
           a.m_PunchRectPrecise == b.m_PunchRectPrecise && a.m_PunchRectControl == b.m_PunchRectControl &&
           a.m_NeedleRect == b.m_NeedleRect && a.m_StitchesEdited == b.m_StitchesEdited &&
           a.m_Hitlines.size() == b.m_Hitlines.size();
}

// Two lists of outlines, each a COutlineArray or a design's CDesignOutlines.
template <typename A, typename B> bool SameOutlines(const A& a, const B& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameOutline(*a[i], *b[i]))
            return false;
    }
    return true;
}

// Everything a version of the history keeps of a document, copied out of it, with the
// selection marks cleared as a version clears them.
struct SnapshotFields
{
    CImageRect imageRect;
    double scale = 0;
    double viewZoom = 0;
    CPoint viewOrigin;
    QString imagePath;
    QString designText;
    std::vector<DWORD> palette;
    int machineIndex = 0;
    CPoint startPoint;
    CPoint endPoint;
    double maxPitch = 0;
    double minPitch = 0;
    double maxLength = 0;
    COutlineArray outlines;
    COutlineArray imageOutlines;
};

inline SnapshotFields CaptureSnapshotFields(const CQV518KDoc& doc)
{
    SnapshotFields s;
    s.imageRect = doc.m_ImageRect;
    s.scale = doc.m_Scale;
    s.viewZoom = doc.m_ViewZoom;
    s.viewOrigin = doc.m_ViewOrigin;
    s.imagePath = doc.m_ImagePath;
    s.designText = doc.m_DesignText;
    s.palette = doc.m_Palette;
    s.machineIndex = doc.m_MachineSelecter.GetMachineIndex();
    s.startPoint = doc.m_StartPoint;
    s.endPoint = doc.m_EndPoint;
    s.maxPitch = doc.m_MaxPitch;
    s.minPitch = doc.m_MinPitch;
    s.maxLength = doc.m_MaxLength;
    for (const auto& o : doc.m_Outlines) {
        auto copy = std::make_unique<COutline>(*o);
        for (CPunchPoint& p : copy->m_PunchPoints)
            p.selected = 0;
        for (CNeedlePoint& p : copy->m_NeedlePoints)
            p.m_Selected = 0;
        s.outlines.push_back(std::move(copy));
    }
    for (const auto& o : doc.m_ImageOutlines)
        s.imageOutlines.push_back(std::make_unique<COutline>(*o));
    return s;
}

// The outlines of a version's list as it stores them: each made anew, every point
// unselected.
inline COutlineArray StoredOutlines(const COutlineList& list)
{
    COutlineArray outlines;
    for (std::size_t i = 0; i < list.size(); ++i)
        outlines.push_back(std::make_unique<COutline>(list[i]->Make()));
    return outlines;
}

// What a version of the history holds, in the form CaptureSnapshotFields gives a document.
inline SnapshotFields VersionFields(const CDesignVersion& version)
{
    const CDesignValues& v = version.values;
    SnapshotFields s;
    s.imageRect = v.imageRect;
    s.scale = v.scale;
    s.viewZoom = v.viewZoom;
    s.viewOrigin = v.viewOrigin;
    s.imagePath = v.imagePath;
    s.designText = v.designText;
    s.palette = v.palette;
    s.machineIndex = v.machineSelecter.GetMachineIndex();
    s.startPoint = v.startPoint;
    s.endPoint = v.endPoint;
    s.maxPitch = v.maxPitch;
    s.minPitch = v.minPitch;
    s.maxLength = v.maxLength;
    s.outlines = StoredOutlines(version.outlines);
    s.imageOutlines = StoredOutlines(version.imageOutlines);
    return s;
}
