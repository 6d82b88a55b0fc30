#pragma once

// Record-level helpers shared by the point edits of an outline's punch-point path:
// reading codes and positions, finding neighbouring vertices, inserting and
// removing records and moving the start and end punch indices with them. Every
// index outside the array throws CInvalidArgumentException.

#include "model/CheckedIndex.h"
#include "model/Outline.h"
#include "model/PunchPathRecords.h"

#include <cstddef>

namespace outlineedit {

inline bool IsClosingCode(int code)
{
    return punchpath::IsClosingType(code);
}

// Code 6, 7 or 8: a curve segment ends at the record.
inline bool IsCurveCode(int code)
{
    return punchpath::IsCurveType(code);
}

class CPathRecords
{
public:
    explicit CPathRecords(COutline& outline) : m_Outline(outline), m_Points(outline.m_PunchPoints) {}

    int Count() const { return static_cast<int>(m_Points.size()); }
    int Code(int i) const { return CheckedAt(m_Points, i).attribute; }
    CPunchPoint& At(int i) { return CheckedAt(m_Points, i); }
    bool IsTangent(int i) const
    {
        return i >= 0 && i < Count() && m_Points[Index(i)].attribute == PP_TANGENT;
    }
    void SetCode(int i, int code) { CheckedAt(m_Points, i).attribute = code; }
    // Position of record i; a closing record stands for record 0.
    CPoint Position(int i) const
    {
        if (IsClosingCode(Code(i)))
            return CheckedAt(m_Points, 0);
        return m_Points[Index(i)];
    }
    // The vertex before record i, skipping one tangent record.
    int PositionalBefore(int i) const { return IsTangent(i - 1) ? i - 2 : i - 1; }
    // The vertex after record i, skipping one tangent record.
    int PositionalAfter(int i) const { return IsTangent(i + 1) ? i + 2 : i + 1; }
    // The last vertex: the last record, or the one before a final tangent record.
    int LastPositional() const { return IsTangent(Count() - 1) ? Count() - 2 : Count() - 1; }

    void RaiseIndicesAbove(int threshold, int by)
    {
        for (short* index : {&m_Outline.m_StartIndex, &m_Outline.m_EndIndex})
            if (*index > threshold)
                *index = static_cast<short>(*index + by);
    }
    void DropIndicesAbove(int threshold, int by) { RaiseIndicesAbove(threshold, -by); }
    // A start or end index on record from goes to record to: an edit that takes out
    // a record of a point that stays (a corner's repeat) hands its index on.
    void MoveIndices(int from, int to)
    {
        for (short* index : {&m_Outline.m_StartIndex, &m_Outline.m_EndIndex})
            if (*index == from)
                *index = static_cast<short>(to);
    }
    // Puts the start and end indices on the records that stand for their points, as
    // COutline::m_StartIndex describes: a closing record's index goes to record 0, a
    // corner record's (7) to its repeat two records on.
    void KeepIndicesOnPoints()
    {
        for (short* index : {&m_Outline.m_StartIndex, &m_Outline.m_EndIndex}) {
            if (*index < 0 || *index >= Count())
                continue;
            const int code = Code(*index);
            if (IsClosingCode(code))
                *index = 0;
            else if (code == PP_CURVE_CORNER && *index + 2 < Count())
                *index = static_cast<short>(*index + 2);
        }
    }

    void InsertTangent(int at, CPoint tangent) { Insert(at, CPunchPoint(tangent.x, tangent.y, PP_TANGENT)); }
    void AppendTangent(CPoint tangent) { m_Points.emplace_back(tangent.x, tangent.y, PP_TANGENT); }
    void Insert(int at, const CPunchPoint& record)
    {
        if (at < 0 || at > Count())
            ThrowInvalidArgument("punch record insertion outside the array");
        m_Points.insert(m_Points.begin() + at, record);
    }
    void Remove(int first, int count)
    {
        if (count <= 0)
            return;
        CheckedAt(m_Points, first);
        CheckedAt(m_Points, first + count - 1);
        m_Points.erase(m_Points.begin() + first, m_Points.begin() + first + count);
    }

private:
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

    COutline& m_Outline;
    CPunchPointArray& m_Points;
};

inline bool IsPathOutline(const COutline& outline)
{
    return outline.m_DataType == COutline::kDataOutline &&
           (outline.m_Kind == COutline::kKindOpen || outline.m_Kind == COutline::kKindClosed);
}

} // namespace outlineedit
