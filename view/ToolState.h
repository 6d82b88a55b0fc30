#pragma once

#include "platform/WinTypes.h"

// The editor view's tool state: four bytes that say which tool is active. Every mouse
// message is dispatched on them and the command states (CSetState) are computed from
// them. A plain value; the view holds one.
struct CToolState
{
    // m_ToolMode values.
    static constexpr BYTE kModeDrawing = 0;
    static constexpr BYTE kModeSelect = 1;
    static constexpr BYTE kModeSelectPunchPoint = 2;
    static constexpr BYTE kModeSelectPoint = 3;
    static constexpr BYTE kModeFlipByReferenceLine = 6;
    static constexpr BYTE kModeMirrorCopy = 7;
    static constexpr BYTE kModeSearchResult = 8;
    static constexpr BYTE kModePivot = 9;
    static constexpr BYTE kModePlaceHoop = 10;
    static constexpr BYTE kModeRotateByDrag = 11;
    static constexpr BYTE kModeRotateByPoint = 12;
    static constexpr BYTE kModeSymmetry = 13;
    static constexpr BYTE kModeTrace = 19;
    static constexpr BYTE kModePlacePending = 20;
    static constexpr BYTE kModeDragStartMarker = 21;
    static constexpr BYTE kModeConnectPunchPoint = 24;
    static constexpr BYTE kModeConnectPoint = 25;
    static constexpr BYTE kModeDragTangent = 32;
    static constexpr BYTE kModeNumericEdit = 33;
    static constexpr BYTE kModeNumericEdit2 = 34;
    static constexpr BYTE kModeInsertPending = 35;
    static constexpr BYTE kModePickStartEnd = 36;
    static constexpr BYTE kModePickStitchNumber = 37;
    static constexpr BYTE kModePickAddPoint = 38;

    // m_ZoomArm values.
    static constexpr BYTE kZoomNone = 0;
    static constexpr BYTE kZoomInArmed = 4;
    static constexpr BYTE kZoomOutArmed = 18;

    // m_InputKind values: what the drawing mode collects.
    static constexpr BYTE kInputShape = 0x80;
    static constexpr BYTE kInputStitches = 0x81;
    static constexpr BYTE kInputFeeds = 0x82;

    // m_ShapeKind values: the shape tool while the input kind is kInputShape.
    static constexpr BYTE kShapeStraightLine = 0x90;
    static constexpr BYTE kShapeSpline = 0x91;
    static constexpr BYTE kShapeArc = 0x92;
    static constexpr BYTE kShapeRectangle = 0x93;
    static constexpr BYTE kShapePolygon = 0x94;
    static constexpr BYTE kShapeCircle = 0x95;
    static constexpr BYTE kShapeCenterCircle = 0x96;
    static constexpr BYTE kShapeEllipse = 0x97;

    // Select, Select Punch Point or Select Point: the modes in which the selection, the
    // clipboard commands, Undo and Measure work.
    bool IsSelectFamily() const { return m_ToolMode >= kModeSelect && m_ToolMode <= kModeSelectPoint; }
    // No modal transform (flip or mirror by a line, search results, Pivot, rotating)
    // holds the mouse, so another transform may start.
    bool IsFree() const
    {
        switch (m_ToolMode) {
        case kModeFlipByReferenceLine:
        case kModeMirrorCopy:
        case kModeSearchResult:
        case kModePivot:
        case kModeRotateByDrag:
        case kModeRotateByPoint:
            return false;
        default:
            return true;
        }
    }

    BYTE m_ToolMode = kModeSelect;
    BYTE m_ZoomArm = kZoomNone;
    BYTE m_InputKind = 0;
    BYTE m_ShapeKind = 0;
};
