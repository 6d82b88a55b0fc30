#pragma once

#include "model/Hitline.h"
#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "model/SewingProperty.h"
#include "model/StitchDrawing.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

class CDC;

// One pattern element of a design: a shape drawn from punch points with the
// stitches generated from it (data type 1), or a run of stitches without punch
// points (data type 4, after Clear Outline or entered by hand). Coordinates are
// model units; the queries take and give view units where they say so.
//
// Copies are deep and share nothing (every member is a value). Every geometric
// edit works on a copy, recomputes the copy's bounds and hit lines, and assigns
// it back only when COutline::IsInModelRange passes, so an outline never leaves
// the model range.
//
// The record, its bounds, hit lines, queries and hit tests are defined in model/
// (Outline.cpp, OutlineQueries.cpp), its drawing members in OutlineDrawing.cpp. The members that run the
// stitch generator (GenerateStitches, GenerateStitchesByCount, ChangePitch, RepitchStitchData) and the
// outline operations (smooth and cusp with their enablers, moving, flipping, rotating and resizing with
// CanMoveBy, and the point edits: insertion, deletion, dividing, joins, start point and direction,
// single-point moves) are defined in stitch/ (OutlineGeneration.cpp, OutlineSmoothCusp.cpp,
// OutlineTransforms.cpp, OutlineInsertion.cpp, ...): a caller of those links qv_stitch.
class COutline
{
public:
    // Data types.
    static constexpr WORD kDataOutline = 1;
    static constexpr WORD kDataStitchOnly = 4;
    // Shape kinds.
    static constexpr short kKindClosed = 1;
    static constexpr short kKindOpen = 2;
    static constexpr short kKindCircle = 3;
    static constexpr short kKindCircle3Points = 30;
    static constexpr short kKindEllipse = 4;
    // Connections: how the machine reaches the first needle point.
    static constexpr WORD kConnectFeed = 1;
    static constexpr WORD kConnectStitch = 2;
    static constexpr WORD kConnectRunning = 3;
    static constexpr WORD kConnectBaste = 4;
    // Results of the whole-outline transforms.
    static constexpr int kTransformOk = 0;
    static constexpr int kTransformPunchRefused = -11;
    static constexpr int kTransformNeedleRefused = -12;
    // Hit-test tolerance of outlines and stitches, device pixels.
    static constexpr int kHitTolerance = 15;
    // The last record the 16-bit start and end indices can name: an open path ends at
    // a vertex no later than this, so its end index never wraps.
    static constexpr int kMaxPunchIndex = 32767;

    COutline();

    void Init();
    void ClearOutline();

    // Bounds (and hit lines for data type 1).
    void UpdateGeometry();
    void RecalcBounds();
    void RebuildHitLines();
    // TRUE when the control punch bounds united with the needle bounds lie in
    // -32768..32767 on all four sides.
    bool IsInModelRange() const;

    // --- generation (defined in stitch/) ---
    // maxStitch and minStitch are the document's stitch limits; scale is millimetres
    // per view unit. Returns the generator's status; on a negative status, or fewer
    // than two needle points, the outline keeps its needle points. Given a budget, a
    // generation whose needle points, tacks included, would pass it stops there and
    // fails with the generator's kGenerateTooMany (stitch/GenerateNeedlePoints.h).
    static constexpr std::size_t kNoBudget = std::numeric_limits<std::size_t>::max();
    short GenerateStitches(double maxStitch, double minStitch, double scale, std::size_t budget = kNoBudget);
    short GenerateStitchesByCount(double maxStitch, double minStitch, double scale, int count,
                                  std::size_t budget = kNoBudget);
    short ChangePitch(double pitch, double scale, std::size_t budget = kNoBudget);
    short RepitchStitchData(double pitch, double scale, std::size_t budget = kNoBudget);

    // Indices of the stitches whose length (view units) lies in from..to.
    bool FindStitchesByLength(double from, double to, std::vector<UINT>& out) const;
    // Rebuilds the outline as an ellipse from the outline input dialog (view units,
    // angle in degrees counter-clockwise on the screen).
    void CreateEllipse(int cx, int cy, UINT width, UINT height, double angle);

    // --- command enablers ---
    bool CanInsertNeedlePointAfter(int index) const;
    bool CanInsertPunchPoint(int index) const;
    bool IsConnectFromNeedlePoint(int index, bool* reverse) const;
    bool IsConnectToNeedlePoint(int index, bool* reverse) const;
    bool IsConnectFromPunchPoint(int index, bool* reverse) const;
    bool IsConnectToPunchPoint(int index, bool* reverse) const;
    bool CanMakeCusp(int index) const;                          // stitch/
    bool CanSmooth(int index) const;                            // stitch/
    bool CanMoveBy(int dx, int dy) const;                       // stitch/
    bool CanMoveByVector(int x1, int y1, int x2, int y2) const; // stitch/
    bool CanDivideAtNeedlePoint(int index) const;
    bool CanDivideAtPunchPoint(int index) const;
    bool CanDeletePunchPoint(int index) const;

    // --- queries (view units unless said) ---
    void GetSewingStartPoint(CPoint* out) const;
    void GetSewingEndPoint(CPoint* out) const;
    double GetSewingStartAngle() const;
    double GetSewingEndAngle() const;
    CNeedlePoint GetFirstNeedlePoint() const;
    CNeedlePoint GetLastNeedlePoint() const;
    void GetViewRect(RECT* out, bool precise) const;
    void GetPunchPointViewRect(RECT* out, bool precise) const;
    void GetNeedlePointViewRect(RECT* out) const;
    void GetVertexIndices(std::vector<UINT>& out) const;
    // Model units.
    void AppendNeedlePointPos(WORD index, std::vector<CPoint>& out) const;
    void AppendStitchEndPoints(WORD index, std::vector<CPoint>& out) const;
    void CountStitchesFeedsCodes(int* stitches, int* feeds, int* codePoints) const;
    // Union of the precise (or control) punch bounds and the needle bounds, model units.
    CRect GetUnionRect(bool precise) const;

    // --- hit tests and snapping: q in view units, tolerances in device pixels ---
    // A point is within a tolerance when tolerance > its distance.
    bool HitTestOutline(CDC* dc, CPoint q, double* distance, bool outline, bool stitches, bool feeds) const;
    bool FindNearestStitch(CDC* dc, CPoint q, bool stitches, bool feeds, std::vector<UINT>& out) const;
    bool IsInRect(RECT r, bool enclose, bool withStitches) const;
    bool IsNeedlePointHit(CDC* dc, CPoint q, short tolerance, int index) const;
    bool HitTestNeedlePoints(CDC* dc, CPoint q, short tolerance, bool stitches, bool feeds,
                             std::vector<UINT>& out) const;
    void GetNeedlePointsInRect(RECT r, bool stitches, bool feeds, std::vector<UINT>& out) const;
    bool HitTestPunchPoints(CDC* dc, CPoint q, short tolerance, std::vector<UINT>& out) const;
    bool IsPunchPointHit(CDC* dc, CPoint q, short tolerance, int index) const;
    bool GetPunchPointsInRect(RECT r, std::vector<UINT>& out) const;
    // Sets the selected flag of the tangent record whose handle is hit.
    bool HitTestTangentHandle(CDC* dc, CPoint q, short tolerance);
    // Snaps take point in view units and replace it; a snap within the tolerance
    // includes the tolerance itself (by the rounded distance for needle points).
    bool SnapToNeedlePoint(CDC* dc, short tolerance, bool stitches, bool feeds, CPoint& point) const;
    bool SnapToOutline(CDC* dc, short tolerance, CPoint& point) const;
    bool SnapToPunchPoint(CDC* dc, short tolerance, CPoint& point) const;

    // --- drawing (the context maps view units; nothing changes in the outline) ---
    // The punch outline in the palette colour of m_Color (PaletteColor: a colour index
    // outside the palette never fails a drawing), or in a given colour and mode;
    // stitch-only outlines draw nothing. TRUE.
    bool DrawOutline(CDC* dc, const CColorArray& palette) const;
    bool DrawOutlineEx(CDC* dc, COLORREF colour, int drawMode) const;
    // Fitted previews: source in model units, target in the context's units.
    bool DrawOutlineScaled(CDC* dc, const CColorArray& palette, RECT source, RECT target) const;
    // Without lines only the marks are drawn (a print of the points without the stitches).
    void DrawNeedlePointsScaled(CDC* dc, const CColorArray& palette, RECT source, RECT target, bool marks,
                                bool lines = true) const;
    void DrawStitches(CDC* dc, COLORREF colour, int drawMode) const;
    // Neutral grey stitches unless stitchesShown, then feeds unless feedsShown.
    void DrawStitchesAndFeeds(CDC* dc, bool stitchesShown, bool feedsShown) const;
    // Palette colours, red beyond the limits (model units), code marks on request.
    void DrawSewingData(CDC* dc, const CColorArray& palette, double maximumPitch, double minimumPitch,
                        bool stitches, bool feeds, bool codes) const;
    void DrawCodeMarks(CDC* dc) const;
    void DrawStitch(CDC* dc, COLORREF colour, WORD index) const;
    bool DrawNeedlePointIcon(CDC* dc, WORD index, bool stitchesShown, bool feedsShown, bool selected) const;
    bool DrawPunchPointIcon(CDC* dc, WORD index, bool selected) const;
    void DrawStartEndPunchMarks(CDC* dc) const;
    void DrawStartEndNeedleMarks(CDC* dc) const;
    bool DrawTangentHandle(CDC* dc, COLORREF colour, int index) const;

    // --- edit helpers (model units) ---
    bool CalcSubArcMiddlePoints(CPoint start, CPoint split, CPoint end, CPunchPoint* middle1,
                                CPunchPoint* middle2) const;
    bool CalcCurveSplitPoint(const std::vector<CPoint>& element, CPunchPoint* point,
                             CPunchPoint* tangent) const;

    // --- smooth and cusp (defined in stitch/) ---
    // Smooth and MakeCusp work on a copy and commit it as the point edits do; a
    // tangent or corner record (7) is no point of its own and is refused (a corner
    // is smoothed or straightened at its repeat). On success *index is the first
    // selected record, when there is one.
    bool Smooth(int* index);
    bool SmoothAt(int* index);
    bool SmoothFirstPoint();
    bool SmoothLastPoint();
    bool SmoothInnerPoint(int p);
    bool MakeCusp(int* index);

    // --- point edits (defined in stitch/) ---
    // The entry points work on a copy and commit it only when the path stays well
    // formed for its kind (IsValidPunchPointPath), the start and end indices lie on
    // vertices and IsInModelRange passes; a refused edit leaves the record as it was
    // (but for the selected flags InsertPunchPoint and RotatePunchPoint document).
    // The in-place steps they use (the splitters, DeletePunchPointAt, the opening
    // cases, ToggleStitchFeedAt) check nothing themselves.
    // Inserts a punch point into the segment after (or before) record i. Returns the
    // new index of record i, or -1 when refused or when nothing could be inserted.
    // Record i keeps its selected flag set, also when refused.
    int InsertPunchPoint(int i, bool after);
    // The splitters work in place on the segment that starts at positional record
    // seg; a split that cannot be made leaves the records as they are.
    void SplitLineSegment(int seg);
    void SplitArcSegment(int seg);
    void SplitCurveSegment(int seg);
    bool InsertNeedlePointAtMid(int needleIndex, bool after);
    // viewPoint in view units; inserts at the foot of the perpendicular on the stitch
    // from needleIndex to the next needle point.
    bool InsertNeedlePointOnStitch(CDC* dc, CPoint viewPoint, bool stitches, bool feeds, int needleIndex);

    // --- point deletion (defined in stitch/) ---
    // What DeletePunchPoints did. Scoped, so that no caller can test it as a truth
    // value and take a refusal for the deletion of the whole outline.
    enum class DeletePointsResult
    {
        Done,         // the points are gone (or there was nothing to delete)
        WholeOutline, // a point cannot go on its own: the caller deletes the whole outline
        Refused,      // the rest would be ill formed or leave the model range: nothing changed
    };
    // indices ascending; rewritten as the deletion goes, left as they were when
    // Refused.
    DeletePointsResult DeletePunchPoints(std::vector<UINT>& indices);
    // In place: 0 done or nothing to do, 1 whole outline to go, 10 and 11 done with a
    // list adjustment.
    int DeletePunchPointAt(int i);
    static constexpr int kDeleteDone = 0;
    static constexpr int kDeleteWholeOutline = 1;
    static constexpr int kDeleteRewritten = 10;
    static constexpr int kDeleteCornerRemoved = 11;
    int GetDeleteShiftOfFirst() const;
    int GetDeleteShiftOfLast() const;
    int GetDeleteShiftAt(int i) const;
    void ShiftIndicesForDelete(int i);
    // TRUE only when a stitch-only outline lost all its needle points.
    bool DeleteNeedlePoints(std::vector<UINT>& indices);
    bool DeleteNeedlePointAt(int i);

    // --- dividing (defined in stitch/) ---
    // 1 an open outline was cut and tail holds the second part; 0 a closed outline or
    // circle was opened at the point; -1 refused.
    int SplitPunchPointsAt(int i, CPunchPointArray& tail);
    // In place, without checks: the opening cases of SplitPunchPointsAt.
    void OpenClosedOutlineAt(int i);
    void OpenCentreCircle();
    void OpenThreePointCircle(int i);
    // Only for 1 <= i <= count - 2; FALSE (nothing done) otherwise.
    bool SplitNeedlePointsAt(int i, CNeedlePointArray& tail);

    // --- joins, closing, stitch or feed (defined in stitch/) ---
    // other is reversed in place only when the join is made.
    bool JoinPunchPoints(CPunchPointArray& other, bool otherAfter, bool atOtherStart);
    bool JoinNeedlePoints(CNeedlePointArray& other, bool otherAfter, bool atOtherStart);
    bool CloseOutline();
    // pitch in millimetres; maxStitch, minStitch and scale as for GenerateStitches.
    bool ChangeDataType(int needleIndex, double pitch, double maxStitch, double minStitch, double scale);
    bool ToggleStitchFeedAt(int j, double pitch, double maxStitch, double minStitch, double scale);

    // --- sewing start, direction and end (defined in stitch/) ---
    // x, y in view units. Returns the generator's status; negative: nothing changed
    // (kGenerateTooMany when the stitches, tacks included, would pass the budget).
    short RegenerateFromPoint(int x, int y, double maxStitch, double minStitch, double scale,
                              std::size_t budget = kNoBudget);
    // FALSE, and nothing changed, when the path cannot be reversed.
    bool ReverseDirection();
    void GetEndPoint(CPoint& point) const;

    // --- single-point moves (defined in stitch/); offsets in view units ---
    bool MoveNeedlePointBy(int dx, int dy, int i);
    bool MoveNeedlePointTo(int x, int y, int i);
    bool MovePunchPointBy(int dx, int dy, int i);
    bool MovePunchPointTo(int x, int y, int i);
    // Model-unit offsets.
    bool MovePolylinePoint(int dx, int dy, int i);
    bool MoveCirclePoint(int dx, int dy, int i);
    bool MoveEllipsePoint(int dx, int dy, int i);
    // Turns tangent record i (degrees): 0 done, -11 refused.
    int RotatePunchPoint(double degrees, int i);
    // View units: the centre, both radii, and the direction from the centre to the
    // start point in degrees (0 for what truncates to 360).
    void GetEllipseParameters(CPoint& centre, int& longRadius, int& shortRadius, double& angle) const;

    // --- whole-outline transforms (defined in stitch/): 0, -11 or -12; view units ---
    int MoveBy(int dx, int dy);
    int MoveByVector(int x1, int y1, int x2, int y2);
    // Model units; FALSE at the first coordinate outside the model range, leaving
    // the earlier ones moved in the target.
    bool OffsetPunchPointsOf(int dx, int dy, COutline* target) const;
    bool OffsetNeedlePointsOf(int dx, int dy, COutline* target) const;
    int FlipAboutLine(int x1, int y1, int x2, int y2);     // model units
    int FlipAboutViewLine(int x1, int y1, int x2, int y2); // view units
    bool FlipPunchPointsOf(int x1, int y1, int x2, int y2, COutline* target) const;
    bool FlipPolylinePointsOf(int x1, int y1, int x2, int y2, COutline* target) const;
    bool FlipCirclePointsOf(int x1, int y1, int x2, int y2, COutline* target) const;
    bool FlipEllipsePointsOf(int x1, int y1, int x2, int y2, COutline* target) const;
    bool FlipNeedlePointsOf(int x1, int y1, int x2, int y2, COutline* target) const;
    // axis -1 scales x only, +1 y only, 0 both.
    int Scale(CPoint fixed, double sx, double sy, char axis);
    void ScaleRectToRect(int left, int top, int right, int bottom, int newLeft, int newTop, int newRight,
                         int newBottom);
    bool ScalePunchPointsOf(int fx, int fy, double sx, double sy, char axis, COutline* target) const;
    bool ScaleNeedlePointsOf(int fx, int fy, double sx, double sy, char axis, COutline* target) const;
    bool ScalePointAbout(int fx, int fy, double sx, double sy, char axis, CPoint* point) const;
    int Rotate(int cx, int cy, double degrees);
    bool RotateNeedlePointsOf(int cx, int cy, double degrees, COutline* target) const;

    WORD m_DataType = kDataOutline;
    short m_Kind = kKindOpen;
    WORD m_Color = 8;
    WORD m_Connection = kConnectFeed;
    // The punch records where the sewing starts and ends. Each names its point by
    // the record that stands for the point itself: record 0, never a closing record
    // (2, 4, 8), which only repeats record 0's position; and at a curve corner the
    // repeat (6) that starts the next curve run, never the corner record (7) that
    // ends the run before. Fresh outlines hold this already (0 and the last vertex,
    // or 0 and 0 when closed); every point edit keeps it when it commits
    // (CommitEdited), Reverse Direction and deletions included, so the stitches
    // generated from the start record do not depend on the edits that led there.
    short m_StartIndex = 0;
    short m_EndIndex = 0;
    CSewingProperty m_Property;
    int m_Reverse = 0;
    CPunchPointArray m_PunchPoints;
    CNeedlePointArray m_NeedlePoints;
    CRect m_PunchRectPrecise;
    CRect m_PunchRectControl;
    CRect m_NeedleRect;
    bool m_StitchesEdited = false;
    std::vector<CHitline> m_Hitlines;

private:
    void RebuildPathHitLines();
    void RebuildCircleHitLine();
    void RebuildEllipseHitLines();
    void AddCurveHitLines(CPoint p0, CPoint t0, CPoint p1, CPoint t1);

    bool IsPositionalPunchPoint(int index) const;
    bool HitTestPathPoints(CDC* dc, CPoint q, short tolerance, int index, std::vector<UINT>* out) const;
    bool HitTestCirclePoints(CDC* dc, CPoint q, short tolerance, int index, std::vector<UINT>* out) const;
    bool HitTestEllipsePoints(CDC* dc, CPoint q, short tolerance, int index, std::vector<UINT>* out) const;
    bool GetPathPointsInRect(const CRect& r, std::vector<UINT>& out) const;
    bool GetCirclePointsInRect(const CRect& r, std::vector<UINT>& out) const;
    bool GetEllipsePointsInRect(const CRect& r, std::vector<UINT>& out) const;

    // Commits a transformed copy: bounds, hit lines and the range test. Defined in stitch/.
    int CommitTransformed(COutline& copy);
    // Commits an edited copy when its path is well formed (for data type 1, when
    // checkPath), its start and end indices lie on vertices and it is in the model
    // range. With checkPath the indices are first put on their points' records (see
    // m_StartIndex). Defined in stitch/.
    bool CommitEdited(COutline& copy, bool checkPath);
};

// An owning array of outlines in order, as a design, its undo snapshots and the outline
// clipboard hold them.
using COutlineArray = std::vector<std::unique_ptr<COutline>>;

// The first needle point's kind by the connection: a feed for feed and baste
// connections, a stitch for stitch and running.
void ApplyConnectionToFirstNeedlePoint(WORD connection, CNeedlePointArray& needles);
