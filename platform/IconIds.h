#pragma once

#include "platform/WinTypes.h"

// Resource numbers of the editor's 32 x 32 icons (resources/icons/<id>.png).

// Function-code marks of needle points.
inline constexpr UINT IDI_MARK_TRIM = 319;
inline constexpr UINT IDI_MARK_BASTE = 327;
inline constexpr UINT IDI_MARK_OPTION1 = 8113;
inline constexpr UINT IDI_MARK_OPTION2 = 8114;
inline constexpr UINT IDI_MARK_OPTION3 = 8115;
inline constexpr UINT IDI_MARK_STOP_NEEDLE = 20108;
inline constexpr UINT IDI_MARK_THREAD_RELEASE_ON = 20110;
inline constexpr UINT IDI_MARK_THREAD_RELEASE_OFF = 20111;
inline constexpr UINT IDI_MARK_TACK = 8119;
inline constexpr UINT IDI_MARK_TWO_STEP_TENSION = 8120;
inline constexpr UINT IDI_MARK_SLIDE_POCKET_CLAMP = 8117;
inline constexpr UINT IDI_MARK_CUTTER_ON = 20106;
inline constexpr UINT IDI_MARK_SPEED = 20103; // speed levels and sewing speed
inline constexpr UINT IDI_MARK_DECELERATION = 8118;
inline constexpr UINT IDI_MARK_PRESSER_FOOT = 20107;
inline constexpr UINT IDI_MARK_TENSION = 201; // tension levels and absolute tension
inline constexpr UINT IDI_MARK_TRIGGER = 20109;
inline constexpr UINT IDI_MARK_PRESSER_HEIGHT = 202;

// Point icons of outlines.
inline constexpr UINT IDI_POINT_SELECTED = 142;
inline constexpr UINT IDI_NEEDLE_POINT = 143;
inline constexpr UINT IDI_PUNCH_POINT = 144;
inline constexpr UINT IDI_NEEDLE_END = 213;
inline constexpr UINT IDI_PUNCH_START = 214;
inline constexpr UINT IDI_NEEDLE_START = 215;
inline constexpr UINT IDI_PUNCH_END = 216;

// Marks of the view's design.
inline constexpr UINT IDI_START_POINT = 152;          // the design's start point, and its drag icon
inline constexpr UINT IDI_RUNNING_CONNECTION = 20115; // a stitch of a running connection

// The program's icon (windows and task bar).
inline constexpr UINT IDI_MAINFRAME = 128;
