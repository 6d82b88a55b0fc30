#pragma once

// What the Slow Draw dialog and the view's painting share while the dialog runs: the
// dialog moves the position and asks for a repaint; the view draws the design's needle
// points (CQV518KDoc::m_SlowDrawPoints) in sewing order up to the position and reports
// that it has painted (drawn).
struct CSlowDrawState
{
    // The dialog's window exists: the view paints the playback instead of the design.
    bool open = false;
    // The view has painted the current position.
    bool drawn = true;
    // The position at the last refresh; the number of needle points drawn (0 none,
    // total all); the number of needle points of the design.
    int previous = 0;
    int position = 0;
    int total = 0;
    bool playing = false;
    // Every tenth point numbered; each drawn point marked.
    bool count = true;
    bool marker = true;

    // The view stops drawing at the first index for which this holds.
    bool IsNotYetDrawn(int index) const { return index >= position; }
};
