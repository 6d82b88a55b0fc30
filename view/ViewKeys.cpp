// The editor view's keys: the modifier keys' feedback, taking drawn points back,
// Enter and Esc in the drawing modes, and the keys the editing engine handles.
#include "view/CommandIds.h"
#include "view/QV518KView.h"
#include "view/ViewKeyCodes.h"

#include <QCursor>
#include <QKeyEvent>
#include <QScrollBar>

#include <utility>

// Translates Qt key events into virtual-key codes and acts on them according to the current tool
// mode. A press runs from keyPressEvent through OnKeyDown to KeyDown, which undoes a drawn point,
// ends or clears a drawing, scrolls, or hands the key to the editing engine. Repeats of an arrow
// that moves the selection are queued in m_ArrowRepeats instead, and must be flushed before
// another key acts. Pressing or releasing Shift or Ctrl redraws the mouse feedback at the cursor.
// Undoing a point can bring back an earlier rubber-band tool, which is then copied into
// m_ToolState and the command checks.
UINT ViewVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // The keypad flag selects the base: 7 on the main keys gives 0x30 + 7 = 0x37, on the
        // keypad 0x60 + 7 = 0x67. IsDigitKeyCode accepts both ranges.
        const UINT base = (modifiers & Qt::KeypadModifier) ? kVkNumpad0 : kVk0;
        return base + static_cast<UINT>(qtKey - Qt::Key_0);
    }
    // Return and the keypad's Enter share one code, so the key rules cannot tell them apart.
    static constexpr std::pair<int, UINT> kKeys[] = {
        {Qt::Key_Backspace, kVkBack}, {Qt::Key_Tab, kVkTab},       {Qt::Key_Return, kVkReturn},
        {Qt::Key_Enter, kVkReturn},   {Qt::Key_Shift, kVkShift},   {Qt::Key_Control, kVkControl},
        {Qt::Key_Escape, kVkEscape},  {Qt::Key_Space, kVkSpace},   {Qt::Key_Left, kVkLeft},
        {Qt::Key_Up, kVkUp},          {Qt::Key_Right, kVkRight},   {Qt::Key_Down, kVkDown},
        {Qt::Key_Insert, kVkInsert},  {Qt::Key_Delete, kVkDelete},
    };
    for (const auto& [key, code] : kKeys)
        if (key == qtKey)
            return code;
    // A press with code 0 is not dropped: it reaches KeyDown's default branch and so
    // EditSelection.
    return 0;
}

// Key handling takes its position from the cursor, in viewport pixels. The point may lie outside
// the viewport, even at negative coordinates, and needs ToViewUnits before it is used for drawing.
CPoint CQV518KView::CursorClientPoint() const
{
    const QPoint local = viewport()->mapFromGlobal(QCursor::pos());
    return CPoint(local.x(), local.y());
}

bool CQV518KView::event(QEvent* event)
{
    // The frame's menus give Delete a shortcut; in the view the key is the engine's
    // (EditSelection), which acts by the mode, as is Insert.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked out so that the keypad's Del and Ins count as plain too. With
        // Shift, Ctrl or Alt held the key is left to the base class, and shortcuts such as
        // Shift+Delete keep working.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Insert)) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which then
            // arrives in keyPressEvent, instead of triggering the menu shortcut.
            event->accept();
            return true;
        }
    }
    return CZoomView::event(event);
}

void CQV518KView::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    // A held arrow's repeat that moves the selection waits for those queued behind it
    // (m_ArrowRepeats); one within an edit (a loop's) is answered in it, as every key is.
    // Any other key comes after the repeats waiting.
    const UINT key = ViewVirtualKey(event->key(), event->modifiers());
    if (event->isAutoRepeat() && m_DataEditor.m_pEdit == nullptr && m_DataEditor.ArrowMovesSelection(key)) {
        m_ArrowRepeats.Add(*event, key);
        return;
    }
    m_ArrowRepeats.Flush();
    RunToolEdit([&] {
        // The flag marks a repeat, so that holding Shift or Ctrl redraws the feedback once and not
        // with each repeat.
        OnKeyDown(key, 1, event->isAutoRepeat() ? kKeyWasDown : 0);
        // The frame's update pass runs once idle after every key, as after the mouse.
        emit CommandStatesChanged();
    });
}

void CQV518KView::StepHeldArrow(UINT key, int repeats)
{
    // All the waiting repeats are applied in one edit: five of them make a single StepSelection
    // call with 5, not five edits.
    RunToolEdit([&] {
        // Only input could have changed what the arrow moves, and input applies the
        // waiting repeats first; what moves nothing now takes no step.
        if (m_DataEditor.ArrowMovesSelection(key))
            m_DataEditor.StepSelection(key, repeats);
        emit CommandStatesChanged();
    });
}

void CQV518KView::keyReleaseEvent(QKeyEvent* event)
{
    // Qt can report a held key as release and press pairs. Acting on those releases would switch
    // the Shift or Ctrl feedback off while the key is still down.
    if (!event->isAutoRepeat())
        OnKeyUp(ViewVirtualKey(event->key(), event->modifiers()), 1, 0);
    event->accept();
}

// Shows the effect of a modifier without waiting for a mouse move. The key states come from the
// caller and are not read from the keyboard; modes without a case here draw nothing.
void CQV518KView::RedrawFeedbackForKey(CPoint device, bool shift, bool ctrl)
{
    const CPoint p = ToViewUnits(device);
    SKeys keys;
    keys.shift = shift;
    keys.ctrl = ctrl;
    switch (m_ToolState.m_ToolMode) {
    case CToolState::kModeDrawing:
        DrawOnClient(
            [&](CDC& dc) { m_Rubberband.DrawRubberLine(&dc, kRubberbandColor, p.x, p.y, shift, ctrl); });
        break;
    case CToolState::kModePlaceHoop:
    case CToolState::kModePlacePending:
        DrawPlacingRect(PlacingReference(p, keys));
        break;
    case CToolState::kModeDragStartMarker: {
        const CPoint at = PlacingReference(p, keys);
        DrawOnClient([&](CDC& dc) { m_DragIcon.MoveTo(this, &dc, at.x, at.y); });
        break;
    }
    default:
        // Mode 35 follows the keys with the next move only.
        break;
    }
}

void CQV518KView::FollowRubberbandTool(int tool)
{
    // Indexed by the rubber band's tool number, with slot 0 as filler. The order must match the
    // CRubberband constants from kStraightLine to kEllipse, or an undo would select the wrong
    // shape.
    static constexpr BYTE kShapeOfTool[] = {0,
                                            CToolState::kShapeStraightLine,
                                            CToolState::kShapeArc,
                                            CToolState::kShapeSpline,
                                            CToolState::kShapePolygon,
                                            CToolState::kShapeRectangle,
                                            CToolState::kShapeCenterCircle,
                                            CToolState::kShapeCircle,
                                            CToolState::kShapeEllipse};
    if (tool >= CRubberband::kStraightLine && tool <= CRubberband::kEllipse) {
        m_ToolState.m_InputKind = CToolState::kInputShape;
        m_ToolState.m_ShapeKind = kShapeOfTool[tool];
        m_SetState.UpdateShapeToolChecks();
    } else if (tool == CRubberband::kStitch) {
        m_ToolState.m_InputKind = CToolState::kInputStitches;
        m_SetState.UpdateToolChecks(ID_TOOL_STITCH);
    } else if (tool == CRubberband::kFeed) {
        m_ToolState.m_InputKind = CToolState::kInputFeeds;
        m_SetState.UpdateToolChecks(ID_TOOL_FEED);
    }
}

bool CQV518KView::UndoLastShapePoint(CRubberband& band)
{
    // False tells the caller that the band had no clicked point and nothing was changed.
    if (band.GetClickCount() == 0)
        return false;
    int tool = CRubberband::kNone;
    DrawOnClient([&](CDC& dc) { tool = band.UndoLastPoint(&dc, kRubberbandColor); });
    // Only the main band decides the active tool; undoing in another band leaves the tool state
    // alone.
    if (&band == &m_Rubberband)
        FollowRubberbandTool(tool);
    return true;
}

void CQV518KView::RemoveLastDrawnPoint()
{
    int tool = CRubberband::kNone;
    DrawOnClient([&](CDC& dc) {
        tool = m_Rubberband.UndoLastPoint(&dc, kRubberbandColor);
        // The mirror band loses its point together with the main one, so the two halves stay in
        // step. Its returned tool is ignored, as the main band's decides.
        if (m_ToolState.m_ToolMode == CToolState::kModeSymmetry)
            m_MirrorRubberband.UndoLastPoint(&dc, kRubberbandColor);
    });
    FollowRubberbandTool(tool);
    Invalidate();
}

void CQV518KView::OnKeyDown(UINT key, UINT /*repeatCount*/, UINT flags)
{
    RunEdit([&] { KeyDown(key, flags); });
}

void CQV518KView::KeyDown(UINT key, UINT flags)
{
    const CPoint device = CursorClientPoint();
    const BYTE mode = m_ToolState.m_ToolMode;
    // The redraw does not use up the key: Shift and Ctrl go on to the default branch and
    // EditSelection.
    if ((key == kVkShift || key == kVkControl) && (flags & kKeyWasDown) == 0)
        RedrawFeedbackForKey(device, key == kVkShift, key == kVkControl);
    switch (key) {
    case kVkBack:
    case kVkSpace:
        // In the remaining modes Backspace and Space do nothing and are not passed to the engine.
        if (mode == CToolState::kModeDrawing || mode == CToolState::kModeSymmetry)
            RemoveLastDrawnPoint();
        else if (mode == CToolState::kModeTrace)
            TraceRemoveLast();
        return;
    case kVkReturn:
        // Enter stands in for a right click at the cursor in these modes; elsewhere the engine
        // gets it.
        if (mode == CToolState::kModeDrawing || mode == CToolState::kModeSymmetry ||
            mode == CToolState::kModeTrace)
            OnRButtonDown(0, device);
        else
            m_DataEditor.EditSelection(key);
        return;
    case kVkEscape:
        // Esc clears the feedback but leaves m_ToolMode as it is, so the same tool can start
        // again. Modes other than these two ignore it.
        if (mode == CToolState::kModeDrawing) {
            DrawOnClient([&](CDC& dc) { m_Rubberband.EraseFeedback(&dc, kRubberbandColor); });
            Invalidate();
        } else if (mode == CToolState::kModeSymmetry) {
            DrawOnClient([&](CDC& dc) {
                m_Rubberband.EraseFeedback(&dc, kRubberbandColor);
                m_MirrorRubberband.EraseFeedback(&dc, kRubberbandColor);
                m_AxisRubberband.EraseFeedback(&dc, kRubberbandColor);
            });
            // The axis must be clicked again.
            m_DataEditor.m_ClickCount = 0;
            Invalidate();
        }
        return;
    case kVkLeft:
    case kVkUp:
    case kVkRight:
    case kVkDown: {
        // The engine has first claim on an arrow. Only when it returns false does the view scroll
        // by a single step: Up, for instance, moves the vertical bar by SliderSingleStepSub.
        if (m_DataEditor.EditSelection(key))
            return;
        const bool across = key == kVkLeft || key == kVkRight;
        QScrollBar* bar = across ? horizontalScrollBar() : verticalScrollBar();
        bar->triggerAction(key == kVkLeft || key == kVkUp ? QAbstractSlider::SliderSingleStepSub
                                                          : QAbstractSlider::SliderSingleStepAdd);
        return;
    }
    default:
        m_DataEditor.EditSelection(key);
        return;
    }
}

void CQV518KView::OnKeyUp(UINT key, UINT /*repeatCount*/, UINT /*flags*/)
{
    // The release redraws with both modifiers off, which returns the feedback to its unmodified
    // form.
    if (key == kVkShift || key == kVkControl)
        RedrawFeedbackForKey(CursorClientPoint(), false, false);
}
