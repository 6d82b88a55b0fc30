#pragma once

#include "model/Hitline.h"
#include "model/NeedlePoint.h"
#include "model/PunchPoint.h"
#include "model/Shape.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "view/ViewToolTip.h"

#include <QString>

#include <list>
#include <vector>

class CDC;
class CFeedbackWindow;
class CQV518KDoc;

// The input and feedback object of the view's drawing tools. Clicks of the shape tools
// become the punch points of one outline (each with its attribute code), clicks of the
// Stitch and Feed tools become needle points; every step is tested against the model
// range first and a refused click changes nothing. While the input goes on, the path
// entered so far and a rubber shape from the last point to the mouse are drawn in
// exclusive-or modes on the context the view passes, so drawing a figure twice removes it.
//
// All points given to and kept by the object are view units; range tests and the rubber
// shapes work on model-unit copies. The object holds no widget: it draws on the CDC it is
// given, which the view takes from CZoomView::BeginFeedback.
//
// Screen bookkeeping. What is on the screen is exactly: the path last drawn (the punch
// points of tools 1 to 4, or the manual needle points with their Trim marks) and the
// rubber shapes last drawn, each with its flag. Removing a figure draws the stored
// figure again, never one rebuilt from the current state, so a click, a tool change, an
// erase or a repaint (RedrawFeedback after the design) can never leave a stray pixel.
// Trim marks are icons, drawn opaque: they go only with a repaint, which
// TakeRepaintNeed tells the caller to make.
class CRubberband
{
public:
    enum ETool
    {
        kNone = 0,
        kStraightLine = 1,
        kArc = 2,
        kSpline = 3,
        kPolygon = 4,
        kRectangle = 5,
        kCenterCircle = 6,
        kCircle = 7,
        kEllipse = 8,
        kStitch = 9,
        kFeed = 10,
    };
    // An ellipse axis must be at least this long (view units).
    static constexpr double kMinEllipseAxis = 40.0;

    CRubberband();
    virtual ~CRubberband();
    // A value: an edit keeps the input under way as it was (its figures are drawn again
    // from it by the next paint).
    CRubberband(const CRubberband&) = default;
    CRubberband& operator=(const CRubberband&) = default;
    CRubberband(CRubberband&&) noexcept = default;
    CRubberband& operator=(CRubberband&&) noexcept = default;

    // The document gives the last outline's end point for Continue; the owner view is
    // the window of the angle label.
    void SetDocument(CQV518KDoc* document) { m_pDocument = document; }
    void SetOwnerView(CFeedbackWindow* view) { m_pOwnerView = view; }

    int GetTool() const { return m_Tool; }
    int GetClickCount() const { return m_ClickCount; }

    // Offers a click. orthogonal (Shift) keeps the direction horizontal or vertical (a
    // rectangle square), angleSnap (Ctrl) snaps it to 15 degrees. True when accepted.
    // Refused: tool 0, a point outside the model range, a click on the current point
    // (except the Circle tool's third), and what a tool cannot build.
    bool AddPoint(CDC* dc, COLORREF colour, int x, int y, bool orthogonal, bool angleSnap);
    bool IsPolygonClosable() const;
    // The rectangle, centre circle, circle or ellipse took its completing click.
    bool IsShapeClosed() const { return m_ShapeComplete; }
    // The last accepted click (tools 0..8) or the last needle point (9, 10); (0, 0)
    // for other tools. GetLastPoint: the same, false (out untouched) before a click.
    CPoint GetCurrentPoint(CPoint& out) const;
    bool GetLastPoint(CPoint& out) const;

    // --- finishing and changing tools ---
    // Changes the tool: a path goes on across the Straight Line, Arc and Spline tools,
    // needle points across Stitch and Feed; any other change starts a new input (at the
    // last outline's end with Continue). Tool 0 only removes the rubber.
    void SetTool(CDC* dc, COLORREF colour, int tool);
    // Whether TakePunchPoints would give a usable outline.
    bool IsShapeInputComplete(bool leaveOpen) const;
    // Removes the feedback and hands the punch points over in model units (tangent and
    // closing records unconverted): the polygon always closed, a line, arc or spline
    // path closed unless leaveOpen. Then resets; with Continue the next input starts at
    // the end point of the outline just handed over.
    void TakePunchPoints(CDC* dc, COLORREF colour, bool leaveOpen, CPunchPointArray& out);
    // Clears all input and feedback state (nothing is drawn), the drag's arrays
    // included; keeps the tool, the Continue and Smooth Arc switches and the links.
    void Reset();

    // --- feedback ---
    // The view's mouse move: the stitch rubber for tools 9 and 10 (colour c), the shape
    // rubber otherwise (c ^ 0xFFFFFF).
    void DrawRubberLine(CDC* dc, COLORREF colour, int x, int y, bool orthogonal, bool angleSnap);
    // The rubber of the current tool at (x, y), the one on screen removed first. Nothing
    // before the input has started.
    void DrawShapeRubber(CDC* dc, COLORREF xorColour, int x, int y, bool orthogonal, bool angleSnap);
    // The last completed element of the path as a shape (nothing for fewer than two
    // records): line, arc or curve segment by the last record's attribute.
    void DrawLastPathSegment(CDC* dc, COLORREF colour, int rop) const;
    // Draws everything flagged as on screen once more: after the view painted the design
    // (R2_XORPEN) it is shown again; from the hand-overs it is removed.
    void RedrawFeedback(CDC* dc, COLORREF colour, int rop);
    // Removes all feedback and resets the input (cancel).
    void EraseFeedback(CDC* dc, COLORREF colour);
    // Whether Trim icons were drawn since the last call: they are opaque, so once the
    // feedback that carried them is removed the caller repaints the view. Clears the
    // record.
    bool TakeRepaintNeed()
    {
        const bool need = m_OpaqueMarksDrawn;
        m_OpaqueMarksDrawn = false;
        return need;
    }

    // --- manual stitches and feeds ---
    // Two or more needle points.
    bool IsStitchInputComplete() const { return m_NeedlePoints.size() >= 2; }
    // Removes the feedback and hands the needle points over in model units, then resets;
    // with Continue the next run starts with a feed at the last point.
    void TakeNeedlePoints(CDC* dc, COLORREF colour, CNeedlePointArray& out);
    // While set, a feed puts no Trim on the point before it.
    void SetBasteMode(bool on) { m_BasteMode = on; }
    bool GetBasteMode() const { return m_BasteMode; }
    // Removes the last needle point with its segment; a Trim that this point's feed put
    // on the point before it goes too, one that point had already stays. The tool
    // follows the new last point's type. One point left: kept with Continue, else reset.
    void UndoLastStitchPoint(CDC* dc, COLORREF colour);
    // The rubber line from the last needle point to (x, y): solid for Stitch, dotted
    // for Feed, R2_NOTXORPEN in the colour.
    void DrawStitchRubber(CDC* dc, COLORREF colour, int x, int y, bool orthogonal, bool angleSnap);
    // The last stitch segment (R2_XORPEN is drawn as R2_NOTXORPEN with the colour
    // inverted back), with the tail's Trim icons.
    void DrawLastStitchSegment(CDC* dc, COLORREF colour, int rop);
    // All needle points, then the Trim icons.
    void DrawStitchPoints(CDC* dc, COLORREF colour, int rop);

    // --- point-drag feedback ---
    // While selected punch or needle points are dragged, the outline elements and stitch
    // segments that touch a selected point are shown with the selected points displaced
    // (nothing else is drawn): elements as shapes in c ^ 0xFFFFFF with R2_XORPEN,
    // stitches in c with R2_NOTXORPEN. The arrays (model units, selected flags set) are
    // the view's: they must stay alive and unchanged while the feedback is shown. What
    // is drawn is kept, and removing draws that again, so a repaint, a move or an erase
    // never leaves a stray pixel. Null entries are passed over.
    void SetMovingPunchArrays(const std::vector<const CPunchPointArray*>& arrays);
    void SetMovingNeedleArrays(const std::vector<const CNeedlePointArray*>& arrays);
    // The feedback at (dx, dy) view units from the drag start, the one shown removed
    // first. The offset is (2 dx, 2 dy) model units, constrained (ConstrainMoveOffset)
    // when constrain is set. A path shows each element with a selected position or
    // tangent record (a curve corner and its repeat are one point); a centre circle only
    // when its rim is selected, the centre staying; a three-point circle when any point
    // is; an ellipse when one end of an axis is, that end sliding along its axis. A
    // needle array shows each selected run with the segments into and out of it.
    void DrawMoveFeedback(CDC* dc, COLORREF colour, int dx, int dy, bool constrain);
    // With constrain set and one reference point (exactly one selected punch point;
    // when the punch arrays have not exactly one, exactly one selected needle point) the
    // offset (model units) becomes vertical when its direction in whole degrees, rounded
    // half away from zero, is 45..134 or 225..314, horizontal otherwise. Else it stays.
    void ConstrainMoveOffset(bool constrain, CSize& offset) const;
    // The view-unit delta from (fromX, fromY) to (toX, toY), constrained as the drawn
    // offset is: doubled to model units, constrained, halved again toward zero.
    CPoint& ConstrainDragDelta(CPoint& out, int fromX, int fromY, int toX, int toY, bool constrain) const;
    // The offset last drawn (model units) and whether the drag feedback is on screen.
    CSize GetMoveOffset() const { return m_MoveOffset; }
    bool IsMoveFeedbackDrawn() const { return m_MoveFeedbackDrawn; }
    // A drag delta is clamped to this many view units on each axis, far beyond any
    // delta in the view's 0..32767, so the model-unit offset and every displaced point
    // stay well inside int.
    static constexpr int kMaxDragDelta = 65535;

    // --- rotate, place and start-marker feedback ---
    // Rotate By Drag about (cx, cy) of the elements whose bounding rectangle is given
    // (view units): the handle lies straight above the centre at the largest distance
    // to a corner (rounded half away from zero); the arrays (model units, not owned)
    // are the ones whose rotated copies follow the handle. The handle is drawn opaque:
    // the view repaints at once, and the paint draws it again in exclusive-or.
    void StartRotate(CDC* dc, COLORREF colour, int cx, int cy, int left, int top, int right, int bottom,
                     const std::vector<const CPunchPointArray*>& punchArrays,
                     const std::vector<const CNeedlePointArray*>& needleArrays);
    // Whether (x, y) (view units) lies within 15 device pixels of the radius line.
    bool HitRotationHandle(CDC* dc, int x, int y) const;
    // The circle through the handle, the radius line and a dot at centre and handle,
    // in device pixels. R2_XORPEN draws in c ^ 0xFFFFFF with 0xFFFF00 dots (red on
    // white); any other rop copies c with red dots.
    void DrawRotationHandle(CDC* dc, COLORREF colour, int rop) const;
    // The mouse at (x, y): the radius line turned toward it (quarter: to the nearest
    // quarter; angleSnap: to 15 degrees), the selection's rotated copies and the angle
    // label at the centre. The feedback shown is removed first.
    void DrawRotateFeedback(CDC* dc, COLORREF colour, int x, int y, bool quarter, bool angleSnap);
    // The rotation (degrees, (0, 360], 360 for no turn) the engine gets for the release
    // at (x, y); removes the rotate feedback and gives the centre in view units.
    double GetRotateAngle(CDC* dc, COLORREF colour, int x, int y, bool quarter, bool angleSnap,
                          CPoint* centre);
    // p turned about centre, its distance kept: quarter to 0, 90, 180 or 270 degrees by
    // 45-degree sectors of the whole-degree direction (rounded half away from zero),
    // else angleSnap to 15 degrees (a remainder below 7 down, else up).
    static void ConstrainRotation(CPoint centre, bool quarter, bool angleSnap, CPoint* p);
    // "Angle: " and the angle with one decimal, the number right-aligned in 7 places.
    static QString FormatAngleLabel(double degrees);
    const CTooltip& GetAngleLabel() const { return m_AngleLabel; }
    bool IsRotationHandleShown() const { return m_HandleShown; }
    bool IsRotateFeedbackDrawn() const { return m_RotateDrawn; }

    // Placing: a rectangle the size of data (view units) follows the mouse. The anchor
    // kind says where (x, y) lies on it: 1 the centre, 2 upper-left, 3 lower-left, 4
    // upper-right, 5 lower-right corner, 6 the anchor point (taken relative to data's
    // centre). Any other kind is taken as 1. SetPlacingRect starts it drawn at (x, y).
    void SetPlacingRect(CDC* dc, COLORREF colour, int x, int y, CRect data, int anchorKind, int anchorX,
                        int anchorY);
    // The rectangle moved to (x, y), the one shown removed first: R2_XORPEN in
    // c ^ 0xFFFFFF, a rectangle of zero width or height as a line.
    void DrawPlacingRect(CDC* dc, COLORREF colour, int x, int y);
    // The rectangle placed at (x, y) by the anchor kind, and its (left, top).
    CRect PlacingRectAt(int x, int y) const;
    CPoint* GetPlacingOrigin(CPoint* out, int x, int y) const;
    bool IsPlacingDrawn() const { return m_PlacingDrawn; }

    // Tangent drag: the first moving punch array holds the outline whose selected
    // tangent record is turned. GetTangentIndex copies the records the turn changes
    // into work: the tangent's curve point and tangent with the curve points before
    // and after it that the curve segments need (the first record made a start, runs
    // joined, a closing curve put at the path's first point). It returns the
    // tangent's index in work, negated when its own point starts a curve run or
    // closes the curve; 0, work empty, when there is no selected tangent.
    static int GetTangentIndex(const CPunchPointArray& path, CPunchPointArray& work);
    // The changed curve (c, R2_XORPEN) and the handle 60 pixels from the curve point
    // along the turned tangent (handleColour, R2_NOTXORPEN) for the mouse at (x, y);
    // MoveTangentFeedback removes the one shown first. The view passes red and blue.
    void DrawTangentFeedback(CDC* dc, COLORREF handleColour, COLORREF colour, int x, int y) const;
    void MoveTangentFeedback(CDC* dc, COLORREF handleColour, COLORREF colour, int x, int y);
    // The turn of the tangent toward (x, y), degrees in [0, 360), clockwise on screen.
    double GetTangentAngle(int x, int y) const;
    bool IsTangentFeedbackDrawn() const { return m_TangentDrawn; }

    // The start marker, two small squares with lines down to (x, y), in c with
    // R2_NOTXORPEN in device pixels; MoveStartMarker removes the one shown first.
    void DrawStartMarker(CDC* dc, COLORREF colour, int x, int y) const;
    void MoveStartMarker(CDC* dc, COLORREF colour, int x, int y);
    bool IsStartMarkerShown() const { return m_MarkerShown; }

    // --- switches ---
    // Continue: new input starts at the end point of the document's last outline. Set
    // with no click yet, it starts there at once; cleared with only that start point,
    // the start point goes.
    void SetContinue(CDC* dc, COLORREF colour, bool on);
    bool GetContinue() const { return m_Continue; }
    // Smooth Arc: each arc click after an arc gives only the end, the middle computed so
    // that the new arc continues the previous element without a kink. With the Arc tool
    // after an arc end, switching it on forgets a middle clicked since (one click back).
    void SetSmoothArc(bool on);
    bool GetSmoothArc() const { return m_SmoothArc; }

    // --- taking input back (RubberbandUndo.cpp) ---
    // Removes the last click (Backspace): a line vertex leaves the Straight Line tool
    // (a polygon stays one), an arc end leaves the Arc tool with its middle pending
    // again, a curve point the Spline tool with the point before it pending; a smooth
    // arc's end takes both its counts. With only the start point left the input is
    // reset, unless Continue keeps it. Stitch input goes to UndoLastStitchPoint. Returns
    // the tool in effect afterwards, which the view's tool state follows.
    int UndoLastPoint(CDC* dc, COLORREF colour);

    // --- what was entered (view units) ---
    const CPunchPointArray& GetPunchPoints() const { return m_PunchPoints; }
    const std::list<CNeedlePoint>& GetNeedlePoints() const { return m_NeedlePoints; }
    bool IsRubberDrawn() const { return m_RubberDrawn; }

    // --- geometry of the input (view units) ---
    // From fixed: orthogonal keeps fixed's y when the direction in whole degrees
    // (rounded half away from zero) is below 45, 135..224 or 315 and up, fixed's x
    // otherwise; angleSnap alone turns it to a multiple of 15 degrees (a remainder below
    // 7 down, else up) at the same distance, rounded half away from zero.
    static void ConstrainPoint(CPoint fixed, bool orthogonal, bool angleSnap, CPoint* p);
    // The corner of a square from anchor: side the larger of |dx| and |dy|, signs kept.
    static CPoint MakeSquare(CPoint anchor, CPoint p);
    // The middle of the arc from prevEnd to newEnd that continues the previous element
    // (the arc prevStart, prevMiddle, prevEnd, or the line prevStart-prevEnd when those
    // are collinear) without a kink. False when newEnd is prevEnd, or when newEnd lies on
    // the tangent line behind prevEnd.
    static bool CalcSmoothArcMiddle(CPoint prevStart, CPoint prevMiddle, CPoint prevEnd, CPoint newEnd,
                                    CPoint* middle);
    // The ellipse's third click: Q at the rounded distance of click from the axis
    // first-second, from the axis's midpoint, perpendicular to the axis (the direction
    // to first turned by +pi/2).
    static void CalcEllipseSecondAxis(CPoint first, CPoint second, CPoint click, CPoint* centre, CPoint* q);

private:
    bool AddShapePoint(CDC* dc, COLORREF colour, int x, int y, bool orthogonal, bool angleSnap);
    void StartShape(int x, int y);
    bool AddLinePoint(CDC* dc, COLORREF colour, CPoint click, bool orthogonal, bool angleSnap);
    bool AddArcPoint(CDC* dc, COLORREF colour, CPoint click);
    bool AddSplinePoint(CDC* dc, COLORREF colour, CPoint click);
    bool AddRectanglePoint(CPoint click, bool orthogonal);
    bool AddCenterCirclePoint(CPoint click);
    bool AddCirclePoint(CPoint click);
    bool AddEllipsePoint(CPoint click, bool orthogonal, bool angleSnap);

    void StartStitchInput(int x, int y);
    bool AddStitchPoint(CDC* dc, COLORREF colour, int x, int y, bool orthogonal, bool angleSnap);

    // The rubber shapes for the mouse at p (view units), not drawn.
    void BuildRubber(CPoint p, bool orthogonal, bool angleSnap, COLORREF colour, CShape* first,
                     CShape* second, CRect* rect);
    // The stored rubber figures, drawn once more; removing draws them again and clears
    // the flag.
    void DrawStoredRubber(CDC* dc) const;
    void RemoveRubber(CDC* dc);
    void DrawStoredStitchRubber(CDC* dc, COLORREF colour) const;
    void RemoveStitchRubber(CDC* dc, COLORREF colour);
    // Brings the path on screen in step with the punch points: the elements that changed
    // since it was last drawn are drawn off and on (tools 1 to 4 only).
    void SyncPath(CDC* dc, COLORREF colour);
    void DrawPath(CDC* dc, COLORREF colour, int rop, const CPunchPointArray& path) const;
    // The last two curve segments of the curve array as type-60 shapes (model units).
    bool BuildCurveShapes(const std::vector<CPoint>& curve, CShape* last, CShape* before) const;

    // Completes the path of a line, arc, spline or polygon with its closing record(s).
    void ClosePath();
    // Commits the point a path tool still holds pending, as when the path is left open.
    void FlushPendingPoint(int tool);
    // Removes the feedback and clears the input; with Continue the input starts again at
    // the end of the document's last outline.
    void ResetAndContinue(CDC* dc, COLORREF colour);
    bool LastOutlineEnd(CPoint* end) const;
    int LastPositionalIndex() const;
    // The steps of UndoLastPoint for shape tools (RubberbandUndo.cpp).
    void UndoLastShapePoint(CDC* dc, COLORREF colour);
    void RemoveLastPathPoint();
    void RemoveLastLineVertex();
    void RemoveLastArc();
    void RemoveLastCurvePoint();
    // The current point becomes the previous one, and the previous one is read again
    // from the punch records.
    void StepBackCurrentPoint();
    // The curve array of the path's last curve run, from the record before the run.
    void RebuildCurveArray();
    void DrawTrimMarks(CDC* dc, const CNeedlePoint& point);

    // One stitch segment of the drag feedback, view units, drawn with its pen style.
    struct SMoveStitch
    {
        CPoint from;
        CPoint to;
        int style = 0;
    };
    // The figures of the moving arrays at the offset (model units), not drawn.
    void BuildMoveFeedback(COLORREF colour, CSize offset);
    void DrawStoredMoveFeedback(CDC* dc) const;
    void RemoveMoveFeedback(CDC* dc);

    // The rotated copies of the moving arrays for a mouse point (view units).
    void DrawRotatedCopies(CDC* dc, COLORREF colour, CPoint mouse) const;
    void DrawRotateRadius(CDC* dc, COLORREF colour, CPoint centre, CPoint mouse) const;
    // Every rotate, place and marker figure on screen drawn once more (rop as in
    // RedrawFeedback), or removed and flagged off; both at the end of the file's
    // RedrawFeedback and EraseFeedback.
    void RedrawPlaceFeedback(CDC* dc, COLORREF colour, int rop);
    void ErasePlaceFeedback(CDC* dc, COLORREF colour);
    void ResetPlaceFeedback();
    void DrawPlacingFigure(CDC* dc, COLORREF colour, const CRect& r) const;

    CQV518KDoc* m_pDocument = nullptr;
    CFeedbackWindow* m_pOwnerView = nullptr;

    // Input state.
    bool m_Continue = false;
    int m_Tool = kNone;
    int m_ClickCount = 0;
    CPoint m_MousePoint;

    // Shape input.
    CPunchPointArray m_PunchPoints;
    CPunchPoint m_CurrentPoint;
    CPunchPoint m_PreviousPoint;
    bool m_SmoothArc = false;
    std::vector<CPoint> m_CurveArray; // (point, tangent) pairs, points in view units
    CPoint m_AnchorPoint;

    // Shape feedback.
    CShape m_RubberShape;
    CShape m_RubberShape2;
    bool m_RubberIsRect = false; // the rectangle tool's rubber is a GDI rectangle
    CRect m_RubberRect;
    bool m_Started = false;
    bool m_RubberDrawn = false;
    bool m_Pending = false;
    bool m_SecondCurveSegment = false;
    bool m_ShapeComplete = false;
    CPunchPointArray m_PathShown; // the punch points whose path is on screen
    bool m_PathDrawn = false;

    // Stitch input: the points, and per point whether the feed after it put its Trim.
    std::list<CNeedlePoint> m_NeedlePoints;
    std::vector<bool> m_TrimByFeed;
    CNeedlePoint m_LastNeedlePoint;
    bool m_StitchStarted = false;
    bool m_StitchRubberDrawn = false;
    bool m_StitchesDrawn = false;
    CPoint m_StitchRubberFrom;
    CPoint m_StitchRubberEnd;
    int m_StitchRubberStyle = 0;
    bool m_BasteMode = false;
    bool m_OpaqueMarksDrawn = false;

    // Point-drag feedback: the arrays being moved (not owned), the offset last drawn
    // and the figures drawn for it.
    std::vector<const CPunchPointArray*> m_MovingPunchArrays;
    std::vector<const CNeedlePointArray*> m_MovingNeedleArrays;
    CSize m_MoveOffset;
    bool m_MoveFeedbackDrawn = false;
    std::vector<CShape> m_MoveShapes;
    std::vector<SMoveStitch> m_MoveStitches;
    COLORREF m_MoveStitchColour = 0;

    // Rotate By Drag: centre (first point) and handle (second), model units.
    CHitline m_Rotation;
    bool m_HandleShown = false;
    bool m_HandleOpaque = false; // drawn with R2_COPYPEN: only a repaint removes it
    bool m_RotateDrawn = false;
    COLORREF m_RotateColour = 0;
    CTooltip m_AngleLabel;

    // Placing.
    CRect m_PlacingData;
    int m_AnchorKind = 1;
    CPoint m_PlacingAnchor;
    CRect m_PlacingShown;
    bool m_PlacingDrawn = false;
    COLORREF m_PlacingColour = 0;

    // Tangent drag.
    bool m_TangentDrawn = false;
    COLORREF m_TangentHandleColour = 0;
    COLORREF m_TangentColour = 0;

    // Start marker.
    CPoint m_MarkerPoint{-100, -100};
    bool m_MarkerShown = false;
    COLORREF m_MarkerColour = 0;
};
