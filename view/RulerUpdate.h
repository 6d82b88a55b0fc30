#pragma once

// What the view tells its rulers, passed by value from the view through the child frame
// to both rulers: why (what), the view's scroll position in device pixels, the cursor's
// client point in device pixels (what 3 only), the logical extent, the zoom (device
// pixels per view unit) and the document scale (millimetres per view unit).
struct SRulerUpdate
{
    // The view scrolled vertically: the vertical ruler repaints at once, the
    // horizontal one later.
    static constexpr int kVerticalScroll = 1;
    // The view scrolled horizontally: the other way round.
    static constexpr int kHorizontalScroll = 2;
    // The cursor moved: only the cursor marks move.
    static constexpr int kCursorMark = 3;

    int what = kCursorMark;
    int scrollX = 0;
    int scrollY = 0;
    int x = 0;
    int y = 0;
    int extentX = 32767;
    int extentY = 32767;
    float zoom = 1.0f;
    double scale = 0.025;
};
