/*
 * Reverses, joins, cuts and turns punch-point arrays, and places the drag handle of a tangent. The
 * path functions validate their input before changing it; joining reverses a copy of the source
 * and then appends it, while rotation works in place, sending positions and tangent records down
 * separate routes. Vertices are found by LastVertexIndex, because a tangent record may trail the
 * last one.
 */
#include "model/PunchPointTransforms.h"

#include "model/OutlineElements.h"
#include "model/PlaneGeometry.h"
#include "model/PunchPathRecords.h"
#include "model/SafeConvert.h"
#include "platform/DC.h"

#include <cmath>
#include <cstddef>
#include <optional>

using namespace punchpath;

namespace {

// The type a vertex takes when the path runs backwards, from the old type of the
// vertex that followed it: that vertex's type told how the element between them
// ended.
int ReversedType(int followingOldType)
{
    // An arc stored as start, middle, end (0, 5, 3) is read from the back: the end becomes the
    // start, the middle follows a 3 and stays 5, and the old start follows a 5 and becomes 3.
    switch (followingOldType) {
    case PP_ARC_END:
    case PP_CLOSING_ARC:
        return PP_ARC_MIDDLE;
    case PP_ARC_MIDDLE:
        return PP_ARC_END;
    case PP_CURVE:
    case PP_CURVE_CORNER:
    case PP_CLOSING_CURVE:
        return PP_CURVE;
    default:
        return PP_LINE;
    }
}

bool IsPath(const CPunchPointArray& points)
{
    return IsValidPunchPointPath(points) && !IsCircleType(points[0].attribute);
}

} // namespace

bool ReverseOutlinePoints(CPunchPointArray& points)
{
    if (!IsPath(points))
        return false;
    const CPunchPoint& first = points[0];
    const bool closed = IsClosingType(points[static_cast<std::size_t>(LastVertexIndex(points))].attribute);

    CPunchPointArray reversed;
    reversed.reserve(points.size());
    std::optional<CPunchPoint> tangent;
    // -1 means no vertex has been met yet, so the old last vertex becomes the start.
    int followingOldType = -1;
    std::size_t lastWritten = 0;
    for (std::size_t i = points.size(); i-- > 0;) {
        const CPunchPoint& p = points[i];
        // Walking backwards meets a tangent before its vertex, so it is held until that vertex has
        // been written.
        if (p.attribute == PP_TANGENT) {
            // Written right after its vertex, pointing along the new direction.
            tangent = p;
            tangent->x = -p.x;
            tangent->y = -p.y;
            continue;
        }
        CPunchPoint v = p;
        int type = followingOldType < 0 ? PP_START : ReversedType(followingOldType);
        // A closing record holds (0, 0), so as the new start it needs the real position of point
        // 0.
        if (IsClosingType(p.attribute)) {
            v.x = first.x;
            v.y = first.y;
            v.selected = first.selected;
        }
        // Point 0 of a closed path becomes the closing record: start A, line B, line C, closing
        // line turns into start A, line C, line B, closing line.
        if (i == 0 && closed) {
            v.x = 0;
            v.y = 0;
            if (tangent)
                type = PP_CLOSING_CURVE;
            else if (type == PP_LINE)
                type = PP_CLOSING_LINE;
            else if (type == PP_ARC_END)
                type = PP_CLOSING_ARC;
        }
        // The corner's outgoing copy, written just before, now comes first.
        if (p.attribute == PP_CURVE_CORNER && !reversed.empty())
            reversed[lastWritten].attribute = PP_CURVE_CORNER;
        // For a corner stored as 7 then 6, the old 6 is already written and now relabelled 7,
        // while the old 7 becomes 6 here.
        v.attribute = type;
        // Remembers the vertex itself, since a tangent record may be pushed after it and the
        // corner step must not relabel that.
        lastWritten = reversed.size();
        reversed.push_back(v);
        if (tangent) {
            reversed.push_back(*tangent);
            tangent.reset();
        }
        followingOldType = p.attribute;
    }
    points = std::move(reversed);
    return true;
}

bool CopyReversedOutline(const CPunchPointArray& source, CPunchPointArray& destination)
{
    const bool singlePoint = destination.size() == 1 && destination[0].attribute != PP_TANGENT &&
                             !IsCircleType(destination[0].attribute);
    if (!singlePoint && !IsPath(destination))
        return false;
    // A closing record must stay the last vertex, so nothing joins a closed path.
    if (!singlePoint &&
        IsClosingType(destination[static_cast<std::size_t>(LastVertexIndex(destination))].attribute))
        return false;
    // Working on a copy leaves the source alone and keeps the destination untouched until every
    // refusal is past.
    CPunchPointArray r = source;
    if (r.size() == 1 && r[0].attribute != PP_TANGENT && !IsCircleType(r[0].attribute))
        r[0].attribute = PP_START; // a single point reversed is itself
    else if (!ReverseOutlinePoints(r))
        return false;

    // This reference points into the destination and must not be used after the insert below,
    // which may reallocate.
    CPunchPoint& seam = destination[static_cast<std::size_t>(LastVertexIndex(destination))];
    if (!(r[0] == seam)) {
        r[0].attribute = PP_LINE;
    } else if (seam.attribute == PP_CURVE && r.size() > 1 && r[1].attribute == PP_TANGENT) {
        // The seam keeps its arriving tangent as the 7 half of the corner, and the appended point
        // brings its own tangent as the 6 half.
        seam.attribute = PP_CURVE_CORNER;
        r[0].attribute = PP_CURVE;
    } else {
        // A curve point meeting a straight or arc start keeps its own tangent and
        // loses the repeat, like any other seam at one point.
        r.erase(r.begin());
    }
    destination.insert(destination.end(), r.begin(), r.end());
    return true;
}

bool CutOpenPath(const CPunchPointArray& path, int lastIndex, std::vector<CPunchPointArray>& pieces)
{
    // The path must not be an element of pieces, which is emptied before the path is read.
    pieces.clear();
    if (!IsValidPunchPointPath(path))
        return false;
    CPunchPointArray rest = path;
    const bool open = rest[0].attribute == PP_START &&
                      !IsClosingType(rest[static_cast<std::size_t>(LastVertexIndex(rest))].attribute);
    // With vertices 0 to 5 joined by lines and lastIndex 3, the first piece is 0 to 3 and the rest
    // starts again at 3, now three records long, so it fits. Since a cut is at least 1, the rest
    // shrinks on each pass.
    while (open && LastVertexIndex(rest) > lastIndex) {
        // The latest place within reach: a vertex that ends a line or an arc, or a
        // curve point with its tangent (not the repeat that follows a corner).
        int cut = -1;
        for (int k = lastIndex; k >= 1 && cut < 0; --k) {
            const int type = rest[static_cast<std::size_t>(k)].attribute;
            const bool curve =
                type == PP_CURVE && At(rest, k + 1).attribute == PP_TANGENT &&
                !(k >= 2 && rest[static_cast<std::size_t>(k - 2)].attribute == PP_CURVE_CORNER);
            if (type == PP_LINE || type == PP_ARC_END || curve)
                cut = k;
        }
        // Pieces already cut are dropped too, so a caller is not left with part of a path.
        if (cut < 0) {
            pieces.clear();
            return false;
        }
        const auto at = rest.begin() + cut;
        const bool tangent = at->attribute == PP_CURVE;
        // A curve point takes its tangent along; the next piece gets the same tangent through the
        // copy from at + 1.
        pieces.emplace_back(rest.begin(), at + (tangent ? 2 : 1));
        CPunchPointArray next;
        next.reserve(static_cast<std::size_t>(rest.end() - at));
        next.push_back(*at);
        next.front().attribute = PP_START;
        next.insert(next.end(), at + 1, rest.end());
        rest = std::move(next);
    }
    pieces.push_back(std::move(rest));
    return true;
}

bool IsMovingPunchPoint(int attribute)
{
    switch (attribute) {
    case PP_START:
    case PP_LINE:
    case PP_ARC_END:
    case PP_ARC_MIDDLE:
    case PP_CURVE:
    case PP_CURVE_CORNER:
    case PP_CIRCLE_CENTRE:
    case PP_CIRCLE_3POINT:
    case PP_ELLIPSE:
        return true;
    default:
        return false;
    }
}

bool RotatePunchPoints(int cx, int cy, double angle, CPunchPointArray& points)
{
    if (!IsValidPunchPointPath(points))
        return false;
    const CPoint centre(cx, cy);
    // Only these exact values take the integer route; -90 or 450 goes through the general
    // rotation.
    const bool exact = angle == 90.0 || angle == 180.0 || angle == 270.0;
    for (CPunchPoint& p : points) {
        if (IsMovingPunchPoint(p.attribute)) {
            if (exact) {
                const CPoint q = RotatePointRightAngle(centre, p, static_cast<int>(angle));
                p.x = q.x;
                p.y = q.y;
            } else {
                RotatePointDegrees(centre, angle, &p);
            }
        } else if (p.attribute == PP_TANGENT) {
            RotateTangent(angle, &p);
        }
    }
    return true;
}

bool RotateTangent(double angle, CPunchPoint* tangent)
{
    // A zero vector has no direction to turn.
    if (tangent->x == 0 && tangent->y == 0)
        return true;
    const double s = std::fmod(CalcVectorAngleInt(tangent->x, tangent->y) + angle * kPi / 180.0, kTwoPi);
    // Only the angle is carried over, so length errors do not build up over repeated turns:
    // (20000, 0) turned by 90 gives (0, 20000).
    tangent->x = TruncToInt(RoundHalfAway(std::cos(s) * static_cast<double>(kTangentLength)));
    tangent->y = TruncToInt(RoundHalfAway(std::sin(s) * static_cast<double>(kTangentLength)));
    return IsModelPointInRange(tangent->x, tangent->y);
}

bool TangentToHandlePoint(const CDC* dc, short length, int x, int y, CPunchPoint* tangent)
{
    const double a = CalcVectorAngleInt(tangent->x, tangent->y);
    CPoint vertex(x, y);
    ModelToView(&vertex);
    dc->LPtoDP(&vertex);
    // The offset is added between the two device conversions, which keeps the length in pixels: a
    // vertex at device (100, 50) with angle 0 and length 40 gives (140, 50).
    CPoint handle(TruncToInt(RoundHalfAway(std::cos(a) * length + vertex.x)),
                  TruncToInt(RoundHalfAway(std::sin(a) * length + vertex.y)));
    dc->DPtoLP(&handle);
    ViewToModel(&handle);
    // From here the record holds a position, so it can no longer be used as a direction.
    tangent->x = handle.x;
    tangent->y = handle.y;
    return IsModelPointInRange(handle.x, handle.y);
}
