/*
 * Gives edit tests a common path from raw records to a checked outline. A test writes or draws a
 * record array, MakeOutline wraps it with a kind and start and end indices, and the test then
 * edits the result. An outline that should stay untouched is compared with a copy through
 * ExpectSameOutline, and an edited one goes through ExpectWellFormed. Positions, tangents and
 * closing records share one array, so an index counts records, not vertices, and the helpers must
 * sort out which records are real positions.
 */
#pragma once

#include "model/Outline.h"
#include "model/OutlineElements.h"

#include "StitchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

// Outlines for the point-edit tests: building them, reading their codes, comparing
// whole records and random well-formed paths.
namespace edittest {

using stitchtest::Punch;
using stitchtest::Random;

// A negative end becomes 0, so the defaults put both start and end on record 0, which suits a
// closed outline. Open outlines pass their last vertex explicitly.
inline COutline MakeOutline(const CPunchPointArray& points, short kind = COutline::kKindOpen, int start = 0,
                            int end = -1)
{
    COutline o;
    o.m_Kind = kind;
    o.m_PunchPoints = points;
    o.m_StartIndex = static_cast<short>(start);
    o.m_EndIndex = static_cast<short>(end >= 0 ? end : 0);
    // Runs after the points, kind and indices are all set, so the geometry is worked out from the
    // finished record.
    o.UpdateGeometry();
    return o;
}

// Tangents get an entry too, so position i in the result is record i. A lone arc reads {0, 5, 3}.
inline std::vector<int> Codes(const COutline& o)
{
    std::vector<int> codes;
    for (const CPunchPoint& p : o.m_PunchPoints)
        codes.push_back(p.attribute);
    return codes;
}

// A tangent record holds a direction, not a position: T(20000, 0) points along positive x.
inline CPunchPoint T(int x, int y)
{
    return Punch(x, y, PP_TANGENT);
}

// Every field of two outline records, the selected flags and hit lines included.
inline void ExpectSameOutline(const COutline& a, const COutline& b)
{
    EXPECT_EQ(a.m_DataType, b.m_DataType);
    EXPECT_EQ(a.m_Kind, b.m_Kind);
    EXPECT_EQ(a.m_Color, b.m_Color);
    EXPECT_EQ(a.m_Connection, b.m_Connection);
    EXPECT_EQ(a.m_StartIndex, b.m_StartIndex);
    EXPECT_EQ(a.m_EndIndex, b.m_EndIndex);
    EXPECT_EQ(a.m_Property, b.m_Property);
    EXPECT_EQ(a.m_Reverse, b.m_Reverse);
    // Must be an ASSERT: it leaves this helper before the loop could index past the end of b. The
    // calling test still carries on afterwards.
    ASSERT_EQ(a.m_PunchPoints.size(), b.m_PunchPoints.size());
    for (std::size_t i = 0; i < a.m_PunchPoints.size(); ++i) {
        // The casts reduce both records to their positions, so a wrong code or selected flag is
        // reported by its own check.
        EXPECT_EQ(CPoint(a.m_PunchPoints[i]), CPoint(b.m_PunchPoints[i])) << i;
        EXPECT_EQ(a.m_PunchPoints[i].attribute, b.m_PunchPoints[i].attribute) << i;
        EXPECT_EQ(a.m_PunchPoints[i].selected, b.m_PunchPoints[i].selected) << i;
    }
    EXPECT_EQ(a.m_NeedlePoints, b.m_NeedlePoints);
    EXPECT_EQ(a.m_PunchRectPrecise, b.m_PunchRectPrecise);
    EXPECT_EQ(a.m_PunchRectControl, b.m_PunchRectControl);
    EXPECT_EQ(a.m_NeedleRect, b.m_NeedleRect);
    EXPECT_EQ(a.m_StitchesEdited, b.m_StitchesEdited);
    ASSERT_EQ(a.m_Hitlines.size(), b.m_Hitlines.size());
    // Walks b's hit lines in step with a's; the size check above keeps h from running past the
    // end.
    auto h = b.m_Hitlines.begin();
    for (const CHitline& g : a.m_Hitlines) {
        EXPECT_TRUE(g.type == h->type && g.x1 == h->x1 && g.y1 == h->y1 && g.x2 == h->x2 && g.y2 == h->y2 &&
                    g.x3 == h->x3 && g.y3 == h->y3);
        ++h;
    }
}

// The position of record i as a point: a closing record stands for record 0.
inline CPoint PointAt(const COutline& o, int i)
{
    const CPunchPoint& p = o.m_PunchPoints[static_cast<std::size_t>(i)];
    const bool closing =
        p.attribute == PP_CLOSING_LINE || p.attribute == PP_CLOSING_ARC || p.attribute == PP_CLOSING_CURVE;
    // A closing record's own coordinates must not be used. RandomPath stores (0, 0) in it wherever
    // the path starts.
    return closing ? CPoint(o.m_PunchPoints.front()) : CPoint(p);
}

// A committed outline: a well-formed path of its kind, start and end on vertices,
// every stored value in the model range. At a point stored twice the indices name
// the record of the point itself: record 0, not a closing record; a corner's repeat,
// not the corner record.
inline void ExpectWellFormed(const COutline& o)
{
    // Other data types pass unchecked, since these rules are about punch points.
    if (o.m_DataType != COutline::kDataOutline)
        return;
    const CPunchPointArray& pp = o.m_PunchPoints;
    ASSERT_TRUE(IsValidPunchPointPath(pp));
    const int n = static_cast<int>(pp.size());
    // The range checks are ASSERTs because both indices are used as subscripts just below.
    ASSERT_GE(o.m_StartIndex, 0);
    ASSERT_LT(o.m_StartIndex, n);
    ASSERT_GE(o.m_EndIndex, 0);
    ASSERT_LT(o.m_EndIndex, n);
    EXPECT_NE(pp[static_cast<std::size_t>(o.m_StartIndex)].attribute, PP_TANGENT);
    EXPECT_NE(pp[static_cast<std::size_t>(o.m_EndIndex)].attribute, PP_TANGENT);
    if (o.m_Kind == COutline::kKindOpen || o.m_Kind == COutline::kKindClosed) {
        // A path ending in a curve has a tangent as its last record, so the last vertex is one
        // earlier: codes {0, 10, 6, 10} give n = 4 and last = 2.
        const int last = pp.back().attribute == PP_TANGENT ? n - 2 : n - 1;
        const int code = pp[static_cast<std::size_t>(last)].attribute;
        const bool closing = code == PP_CLOSING_LINE || code == PP_CLOSING_ARC || code == PP_CLOSING_CURVE;
        // Works both ways: a closed outline without a closing record fails, and so does an open
        // one that has it.
        EXPECT_EQ(closing, o.m_Kind == COutline::kKindClosed);
        for (const int index : {static_cast<int>(o.m_StartIndex), static_cast<int>(o.m_EndIndex)}) {
            const int at = pp[static_cast<std::size_t>(index)].attribute;
            // For a polygon with codes {0, 1, 1, 2}, index 3 fails and index 0 passes, though both
            // name the same place.
            EXPECT_TRUE(at != PP_CURVE_CORNER && at != PP_CLOSING_LINE && at != PP_CLOSING_ARC &&
                        at != PP_CLOSING_CURVE)
                << "index " << index << " on a record of code " << at;
        }
    }
    EXPECT_TRUE(o.IsInModelRange());
}

// The angle is drawn in tenths of a degree: 900 is 90 degrees, giving about (0, 20000). The casts
// cut toward zero, so the length can fall slightly short of 20000.
inline CPunchPoint RandomTangent(Random& r)
{
    const double a = r.Between(0, 3599) * 3.14159265358979 / 1800.0;
    return T(static_cast<int>(std::cos(a) * 20000.0), static_cast<int>(std::sin(a) * 20000.0));
}

// Each coordinate is drawn separately, so positions fill a square around the origin, not a disc.
inline CPoint RandomPos(Random& r, int spread)
{
    return CPoint(r.Between(-spread, spread), r.Between(-spread, spread));
}

// A random well-formed path of lines, arcs and curve runs with corners, open or
// closed by a closing line, arc or curve.
inline CPunchPointArray RandomPath(Random& r, bool closed, int spread = 3000)
{
    CPunchPointArray pp;
    const CPoint p0 = RandomPos(r, spread);
    pp.push_back(Punch(p0.x, p0.y, PP_START));
    // A curve needs a tangent at its starting point. When the previous element was a curve, its
    // last tangent already serves, and a second one would break the record order.
    const auto startCurve = [&] {
        if (pp.back().attribute != PP_TANGENT)
            pp.push_back(RandomTangent(r));
    };
    const int elements = r.Between(1, 4);
    for (int e = 0; e < elements; ++e) {
        // Both positions are drawn before the element is chosen, even if it uses one or neither.
        // Moving the draws into the cases would change the paths a given random sequence produces.
        const CPoint p = RandomPos(r, spread), q = RandomPos(r, spread);
        switch (r.Between(0, 2)) {
        case 0:
            pp.push_back(Punch(p.x, p.y, PP_LINE));
            break;
        case 1:
            pp.push_back(Punch(p.x, p.y, PP_ARC_MIDDLE));
            pp.push_back(Punch(q.x, q.y, PP_ARC_END));
            break;
        default: {
            startCurve();
            const int run = r.Between(1, 3);
            for (int k = 0; k < run; ++k) {
                const CPoint c = RandomPos(r, spread);
                // A corner is never made at the last point of a run. It takes four records: the
                // corner with its incoming tangent, then the same position as a curve point with
                // its outgoing tangent.
                if (k + 1 < run && r.Between(0, 2) == 0) {
                    pp.push_back(Punch(c.x, c.y, PP_CURVE_CORNER));
                    pp.push_back(RandomTangent(r));
                }
                pp.push_back(Punch(c.x, c.y, PP_CURVE));
                pp.push_back(RandomTangent(r));
            }
            break;
        }
        }
    }
    if (closed) {
        switch (r.Between(0, 2)) {
        case 0:
            // The coordinates are only placeholders; the path returns to record 0.
            pp.push_back(Punch(0, 0, PP_CLOSING_LINE));
            break;
        case 1: {
            const CPoint m = RandomPos(r, spread);
            pp.push_back(Punch(m.x, m.y, PP_ARC_MIDDLE));
            pp.push_back(Punch(0, 0, PP_CLOSING_ARC));
            break;
        }
        default:
            // The closing curve needs a tangent at both ends, so this path finishes on a tangent
            // record rather than on the closing one.
            startCurve();
            pp.push_back(Punch(0, 0, PP_CLOSING_CURVE));
            pp.push_back(RandomTangent(r));
            break;
        }
    }
    return pp;
}

// Indices of the vertices a user can pick: not tangent, closing or corner records.
inline std::vector<int> PickableVertices(const CPunchPointArray& pp)
{
    // A corner's position can still be picked through the curve record that repeats it, so no
    // place is lost by leaving the corner record out.
    std::vector<int> out;
    for (std::size_t i = 0; i < pp.size(); ++i) {
        const int c = pp[i].attribute;
        if (c != PP_TANGENT && c != PP_CLOSING_LINE && c != PP_CLOSING_ARC && c != PP_CLOSING_CURVE &&
            c != PP_CURVE_CORNER)
            out.push_back(static_cast<int>(i));
    }
    return out;
}

// Needs a non-empty path. On a closed path the result is the closing record, not the last vertex
// before it.
inline int LastVertex(const CPunchPointArray& pp)
{
    const int n = static_cast<int>(pp.size());
    return pp.back().attribute == PP_TANGENT ? n - 2 : n - 1;
}

} // namespace edittest
