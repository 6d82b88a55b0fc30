#include "OutlineEditTestSupport.h"

#include "model/NeedlePointList.h"

#include <algorithm>

using namespace edittest;

namespace {

COutline RandomOutline(Random& r)
{
    const int shape = r.Between(0, 9);
    if (shape == 0)
        return MakeOutline(stitchtest::CentreCircle(RandomPos(r, 2000), RandomPos(r, 4000)),
                           COutline::kKindCircle);
    if (shape == 1) {
        const CPoint c = RandomPos(r, 2000);
        return MakeOutline(stitchtest::Ellipse(c, r.Between(100, 3000), r.Between(100, 3000)),
                           COutline::kKindEllipse, 1, 1);
    }
    const bool closed = shape <= 4;
    const CPunchPointArray pp = RandomPath(r, closed);
    const std::vector<int> vertices = PickableVertices(pp);
    int start = 0, end = closed ? 0 : LastVertex(pp);
    if (r.Between(0, 3) == 0) {
        start = vertices[static_cast<std::size_t>(r.Between(0, static_cast<int>(vertices.size()) - 1))];
        end = vertices[static_cast<std::size_t>(r.Between(0, static_cast<int>(vertices.size()) - 1))];
    }
    return MakeOutline(pp, closed ? COutline::kKindClosed : COutline::kKindOpen, start, end);
}

bool SameGeometry(const COutline& a, const COutline& b)
{
    if (a.m_PunchPoints.size() != b.m_PunchPoints.size() || a.m_StartIndex != b.m_StartIndex ||
        a.m_EndIndex != b.m_EndIndex || a.m_Kind != b.m_Kind)
        return false;
    for (std::size_t i = 0; i < a.m_PunchPoints.size(); ++i)
        if (CPoint(a.m_PunchPoints[i]) != CPoint(b.m_PunchPoints[i]) ||
            a.m_PunchPoints[i].attribute != b.m_PunchPoints[i].attribute)
            return false;
    return true;
}

// The path as the points it passes through: every position but the tangents', a
// closing record as record 0's, a point stored twice (a corner and its repeat) once.
std::vector<CPoint> PathPoints(const COutline& o)
{
    std::vector<CPoint> out;
    for (int k = 0; k < static_cast<int>(o.m_PunchPoints.size()); ++k) {
        if (o.m_PunchPoints[static_cast<std::size_t>(k)].attribute == PP_TANGENT)
            continue;
        const CPoint p = PointAt(o, k);
        if (out.empty() || out.back() != p)
            out.push_back(p);
    }
    return out;
}

// Smooth and Cusp at every record of the outline, each on a copy. Neither moves a
// point: an accepted edit leaves a well-formed outline through the same points, with
// the start and end on the points they were on; a refused one leaves every field of
// the record as it was.
void TrySmoothAndCuspEverywhere(const COutline& o, int* accepted, int* refused)
{
    const int n = static_cast<int>(o.m_PunchPoints.size());
    const bool path = o.m_Kind == COutline::kKindOpen || o.m_Kind == COutline::kKindClosed;
    for (int k = 0; k < n; ++k) {
        for (const bool smooth : {true, false}) {
            SCOPED_TRACE(testing::Message() << (smooth ? "smooth" : "cusp") << " at " << k);
            COutline edited = o;
            int index = k;
            const bool done = smooth ? edited.Smooth(&index) : edited.MakeCusp(&index);
            if (!done) {
                ++*refused;
                EXPECT_EQ(index, k);
                ExpectSameOutline(edited, o);
                continue;
            }
            ++*accepted;
            EXPECT_TRUE(path);
            ExpectWellFormed(edited);
            EXPECT_EQ(PathPoints(edited), PathPoints(o));
            EXPECT_EQ(PointAt(edited, edited.m_StartIndex), PointAt(o, o.m_StartIndex));
            EXPECT_EQ(PointAt(edited, edited.m_EndIndex), PointAt(o, o.m_EndIndex));
            if (testing::Test::HasFailure())
                return;
        }
    }
}

} // namespace

// Random edits of random well-formed outlines: every accepted edit leaves a
// well-formed outline in range, every refused one leaves the record as it was
// (but for the selected flags the operations document), and the edits the
// enablers allow on straight segments and plain vertices are never refused. Once
// in every second round, at a random step, Smooth and Cusp are tried at every record;
// the start and end stay on their points through every edit that keeps them.
TEST(OutlineEditRandom, AcceptedEditsAreWellFormedAndRefusedOnesChangeNothing)
{
    Random r(20261213);
    int accepted = 0, refused = 0;
    int smoothCuspAccepted = 0, smoothCuspRefused = 0;
    for (int round = 0; round < 400; ++round) {
        COutline o = RandomOutline(r);
        ASSERT_TRUE(IsValidPunchPointPath(o.m_PunchPoints)) << round;
        if (!o.IsInModelRange())
            continue;
        // Every second round, to keep the test short.
        const int everyIndexStep = round % 2 == 0 ? r.Between(0, 9) : -1;
        for (int step = 0; step < 10; ++step) {
            if (step == everyIndexStep) {
                SCOPED_TRACE(testing::Message() << "round " << round << " step " << step);
                TrySmoothAndCuspEverywhere(o, &smoothCuspAccepted, &smoothCuspRefused);
                if (testing::Test::HasFailure())
                    return;
            }
            const int n = static_cast<int>(o.m_PunchPoints.size());
            const int i = r.Between(0, n - 1);
            const int op = r.Between(0, 9);
            SCOPED_TRACE(testing::Message()
                         << "round " << round << " step " << step << " op " << op << " at " << i);
            const COutline before = o;
            COutline expectedIfRefused = before;
            bool done = false;
            bool mustSucceed = false;
            bool deleteWhole = false;
            switch (op) {
            case 0:
            case 1: {
                const bool after = op == 0;
                expectedIfRefused.m_PunchPoints[static_cast<std::size_t>(i)].selected = 1;
                // A straight segment the enabler accepts is always split.
                const CPunchPointArray& pp = before.m_PunchPoints;
                if (after && before.CanInsertPunchPoint(i) &&
                    pp[static_cast<std::size_t>(i)].attribute != PP_TANGENT && i < LastVertex(pp)) {
                    const int e = i + 1 < n && pp[static_cast<std::size_t>(i) + 1].attribute == PP_TANGENT
                                      ? i + 2
                                      : i + 1;
                    const int code = pp[static_cast<std::size_t>(e)].attribute;
                    mustSucceed = code == PP_LINE || code == PP_CLOSING_LINE;
                }
                const int result = o.InsertPunchPoint(i, after);
                done = result >= 0;
                if (done) {
                    // The result follows record i; nothing is removed, so the start
                    // and end stay on their points.
                    const auto pos = [](const COutline& x, int k) {
                        return CPoint(x.m_PunchPoints[static_cast<std::size_t>(k)]);
                    };
                    EXPECT_EQ(pos(o, result), pos(before, i));
                    EXPECT_EQ(pos(o, o.m_StartIndex), pos(before, before.m_StartIndex));
                    EXPECT_EQ(pos(o, o.m_EndIndex), pos(before, before.m_EndIndex));
                }
                break;
            }
            case 2: {
                const std::vector<int> vertices = PickableVertices(o.m_PunchPoints);
                std::vector<UINT> list;
                for (int k = r.Between(1, 2); k > 0; --k)
                    list.push_back(static_cast<UINT>(vertices[static_cast<std::size_t>(
                        r.Between(0, static_cast<int>(vertices.size()) - 1))]));
                std::sort(list.begin(), list.end());
                list.erase(std::unique(list.begin(), list.end()), list.end());
                const bool single = list.size() == 1 && o.CanDeletePunchPoint(static_cast<int>(list[0])) &&
                                    (o.m_Kind == COutline::kKindOpen || o.m_Kind == COutline::kKindClosed);
                if (single) {
                    // The rewrite itself keeps the layout; only the range may refuse it
                    // (a closing arc moved onto a new start can bulge far out).
                    COutline bare = o;
                    bare.DeletePunchPointAt(static_cast<int>(list[0]));
                    EXPECT_TRUE(IsValidPunchPointPath(bare.m_PunchPoints));
                    bare.UpdateGeometry();
                    mustSucceed = bare.IsInModelRange();
                }
                std::vector<CPoint> deletedPoints;
                for (const UINT k : list)
                    deletedPoints.push_back(PointAt(o, static_cast<int>(k)));
                const COutline::DeletePointsResult result = o.DeletePunchPoints(list);
                deleteWhole = result == COutline::DeletePointsResult::WholeOutline;
                // Refused, or nothing to delete: the record is as it was.
                done = result == COutline::DeletePointsResult::Done && !SameGeometry(o, before);
                if (done) {
                    // An index on a point that stays stays on it.
                    for (const auto& [was, now] : {std::pair{before.m_StartIndex, o.m_StartIndex},
                                                   std::pair{before.m_EndIndex, o.m_EndIndex}}) {
                        const CPoint p = PointAt(before, was);
                        if (std::find(deletedPoints.begin(), deletedPoints.end(), p) == deletedPoints.end()) {
                            EXPECT_EQ(PointAt(o, now), p);
                        }
                    }
                }
                break;
            }
            case 3: {
                CPunchPointArray tail;
                const int code = o.m_PunchPoints[static_cast<std::size_t>(i)].attribute;
                mustSucceed = o.CanDivideAtPunchPoint(i) && code != PP_ARC_MIDDLE;
                const int result = o.SplitPunchPointsAt(i, tail);
                done = result >= 0;
                if (result == 1) {
                    EXPECT_TRUE(IsValidPunchPointPath(tail));
                    EXPECT_EQ(CPoint(tail[0]), CPoint(before.m_PunchPoints[static_cast<std::size_t>(i)]));
                }
                break;
            }
            case 4: {
                CPunchPointArray other = RandomPath(r, false);
                const CPunchPointArray otherBefore = other;
                // Both parts in range (an arc through nearly collinear points may not be).
                mustSucceed = o.m_Kind == COutline::kKindOpen && MakeOutline(other).IsInModelRange();
                const bool oa = r.Between(0, 1) == 1, os = r.Between(0, 1) == 1;
                done = o.JoinPunchPoints(other, oa, os);
                if (!done) {
                    EXPECT_EQ(other, otherBefore);
                }
                break;
            }
            case 5:
                mustSucceed = o.m_Kind == COutline::kKindOpen;
                done = o.CloseOutline();
                break;
            case 6: {
                mustSucceed = true;
                done = o.ReverseDirection();
                if (done && (o.m_Kind == COutline::kKindOpen || o.m_Kind == COutline::kKindClosed)) {
                    // The old end point is now the start point and the old start the end.
                    EXPECT_EQ(PointAt(o, o.m_StartIndex), PointAt(before, before.m_EndIndex));
                    EXPECT_EQ(PointAt(o, o.m_EndIndex), PointAt(before, before.m_StartIndex));
                }
                if (done && (o.m_Kind == COutline::kKindOpen || o.m_Kind == COutline::kKindClosed)) {
                    COutline twice = o;
                    ASSERT_TRUE(twice.ReverseDirection());
                    for (std::size_t k = 0; k < twice.m_PunchPoints.size(); ++k) {
                        EXPECT_EQ(CPoint(twice.m_PunchPoints[k]), CPoint(before.m_PunchPoints[k])) << k;
                        EXPECT_EQ(twice.m_PunchPoints[k].attribute, before.m_PunchPoints[k].attribute) << k;
                    }
                }
                break;
            }
            case 7:
                done = o.MovePunchPointBy(r.Between(-3000, 3000), r.Between(-3000, 3000), i);
                if (done && SameGeometry(o, before))
                    continue;
                break;
            case 8:
                expectedIfRefused.m_PunchPoints[static_cast<std::size_t>(i)].selected = 0;
                mustSucceed = o.m_PunchPoints[static_cast<std::size_t>(i)].attribute == PP_TANGENT;
                done = o.RotatePunchPoint(r.Between(-720, 720), i) == COutline::kTransformOk;
                if (done) {
                    EXPECT_EQ(o.m_StartIndex, before.m_StartIndex);
                    EXPECT_EQ(o.m_EndIndex, before.m_EndIndex);
                }
                break;
            default: {
                // Tried at every record above; here the outline takes one of them on,
                // as its enabler foretells.
                int index = i;
                const bool smooth = r.Between(0, 1) == 0;
                const bool enabled = smooth ? o.CanSmooth(i) : o.CanMakeCusp(i);
                done = smooth ? o.Smooth(&index) : o.MakeCusp(&index);
                EXPECT_EQ(done, enabled);
                if (done) {
                    EXPECT_EQ(PointAt(o, o.m_StartIndex), PointAt(before, before.m_StartIndex));
                    EXPECT_EQ(PointAt(o, o.m_EndIndex), PointAt(before, before.m_EndIndex));
                }
                break;
            }
            }
            if (deleteWhole)
                break;
            if (mustSucceed) {
                EXPECT_TRUE(done);
            }
            if (done) {
                ++accepted;
                ExpectWellFormed(o);
            } else {
                ++refused;
                ExpectSameOutline(o, expectedIfRefused);
            }
            if (testing::Test::HasFailure())
                return;
        }
    }
    EXPECT_GT(accepted, 500);
    EXPECT_GT(refused, 50);
    EXPECT_GT(smoothCuspAccepted, 700);
    EXPECT_GT(smoothCuspRefused, 1500);
}

// Random needle-point edits of stitch-only outlines: accepted edits stay in range
// and keep the bounds true, refused ones change nothing.
TEST(OutlineEditRandom, NeedlePointEdits)
{
    Random r(1213);
    int accepted = 0;
    for (int round = 0; round < 200; ++round) {
        COutline o;
        o.m_DataType = COutline::kDataStitchOnly;
        o.m_Color = static_cast<WORD>(r.Between(0, 15));
        for (int k = r.Between(2, 12); k > 0; --k) {
            CNeedlePoint p;
            static_cast<CPoint&>(p) = RandomPos(r, 32000);
            p.m_StitchOrFeed = r.Between(0, 3) == 0 ? kNeedleFeed : kNeedleStitch;
            p.m_CodeFlags = r.Between(0, 4) == 0 ? kCodeTrim : 0;
            o.m_NeedlePoints.push_back(p);
        }
        o.UpdateGeometry();
        for (int step = 0; step < 8 && !o.m_NeedlePoints.empty(); ++step) {
            const int n = static_cast<int>(o.m_NeedlePoints.size());
            const int i = r.Between(0, n - 1);
            const int op = r.Between(0, 5);
            SCOPED_TRACE(testing::Message() << "round " << round << " step " << step << " op " << op);
            const COutline before = o;
            bool done = false;
            switch (op) {
            case 0:
                done = o.InsertNeedlePointAtMid(i, r.Between(0, 1) == 1);
                break;
            case 1: {
                std::vector<UINT> list{static_cast<UINT>(i)};
                if (o.DeleteNeedlePoints(list)) {
                    EXPECT_TRUE(o.m_NeedlePoints.empty());
                    done = false;
                    step = 8;
                    continue;
                }
                done = true;
                break;
            }
            case 2:
                done = o.MoveNeedlePointBy(r.Between(-20000, 20000), r.Between(-20000, 20000), i);
                break;
            case 3:
                done = o.ChangeDataType(i, r.Between(10, 50) / 10.0, 12.7, 0.1, 0.025);
                break;
            case 4: {
                CNeedlePointArray tail;
                done = o.SplitNeedlePointsAt(i, tail);
                if (done) {
                    EXPECT_EQ(CPoint(tail.front()), CPoint(o.m_NeedlePoints.back()));
                    EXPECT_EQ(o.m_NeedlePoints.size() + tail.size(), before.m_NeedlePoints.size() + 1);
                }
                break;
            }
            default: {
                CNeedlePointArray other{before.m_NeedlePoints.back()};
                CNeedlePoint p;
                static_cast<CPoint&>(p) = RandomPos(r, 32000);
                other.push_back(p);
                done = o.JoinNeedlePoints(other, r.Between(0, 1) == 1, r.Between(0, 1) == 1);
                break;
            }
            }
            if (done) {
                ++accepted;
                EXPECT_TRUE(o.IsInModelRange());
                EXPECT_EQ(o.m_NeedleRect, GetNeedlePointsRect(o.m_NeedlePoints));
            } else {
                ExpectSameOutline(o, before);
            }
            if (testing::Test::HasFailure())
                return;
        }
    }
    EXPECT_GT(accepted, 300);
}
