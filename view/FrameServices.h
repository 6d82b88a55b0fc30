#pragma once

#include "platform/WinTypes.h"

class CQV518KView;

// What the editor view asks of its main frame: the frame's tool windows and the
// dialogs it owns. The view may not include the frame, so the frame implements this
// and hands it to each view (CQV518KView::SetFrameServices); a view without one (tests,
// a view before its frame) gets this base, whose windows are never shown.
//
// One call per window or dialog. A window or dialog the frame does not have yet
// answers as never shown; the frame leaves the commands that would open it out of its
// menus, so they stay hidden.
class CFrameServices
{
public:
    virtual ~CFrameServices() = default;

    // The frame's shown flag of each tool window.
    virtual bool IsPropertyWindowShown() const { return false; }
    virtual bool IsCodeSettingWindowShown() const { return false; }
    virtual bool IsReferenceWindowShown() const { return false; }
    virtual bool IsSequenceWindowShown() const { return false; }
    virtual bool IsSnapSettingWindowShown() const { return false; }

    // Shows the tool window for the view or, when shown, saves its position and closes
    // it; returns the new shown flag.
    virtual bool TogglePropertyWindow(CQV518KView* /*view*/) { return false; }
    virtual bool ToggleCodeSettingWindow(CQV518KView* /*view*/) { return false; }
    virtual bool ToggleReferenceWindow(CQV518KView* /*view*/) { return false; }
    virtual bool ToggleSequenceWindow(CQV518KView* /*view*/) { return false; }
    virtual bool ToggleSnapSettingWindow(CQV518KView* /*view*/) { return false; }

    // Refreshes the shown tool windows for the view (after every change of the design).
    virtual void UpdateToolWindows(CQV518KView* /*view*/) {}
    // The Code Setting window lists the codes of the view's machine again.
    virtual void UpdateCodeLists(CQV518KView* /*view*/) {}
    // A machine was placed: its stitch limits (millimetres) become the application's
    // "Minimum Pitch", "Maximum Pitch" and "Maximum Length", and the display colours the
    // application's colour settings (background, hoop, centre line, machine start point);
    // both groups are saved.
    // The grid was shown or hidden: the application's "Show Grid" setting follows and
    // its group (Snap Set) is saved.
    virtual void SaveShowGrid(bool /*show*/) {}
    virtual void SaveMachineLimits(double /*minPitch*/, double /*maxPitch*/, double /*maxLength*/) {}
    virtual void SaveDisplayColours(COLORREF /*background*/, COLORREF /*hoop*/, COLORREF /*centreLine*/,
                                    COLORREF /*machineStart*/)
    {}
};
