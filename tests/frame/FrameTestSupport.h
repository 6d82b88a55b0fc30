#pragma once

#include "document/QV518KDoc.h"
#include "model/Outline.h"

#include <QString>

// A design of two stitch lines meeting at one corner, written as a design file: a
// horizontal line in palette colour 1 (model x -4000..4000 at y -4000) and a vertical
// one in colour 2 (model y -4000..4000 at x 4000), in stitches of 400 model units; other
// palette colours when given.
inline bool WriteCornerDesign(const QString& path, WORD horizontalColour = 1, WORD verticalColour = 2)
{
    CQV518KDoc doc;
    doc.OnNewDocument();
    const auto line = [](int x0, int y0, int x1, int y1, WORD colour) {
        COutline outline;
        outline.m_DataType = COutline::kDataStitchOnly;
        outline.m_Color = colour;
        for (int i = 0; i <= 20; ++i) {
            CNeedlePoint np;
            np.x = x0 + (x1 - x0) * i / 20;
            np.y = y0 + (y1 - y0) * i / 20;
            np.m_Color = colour;
            np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
            outline.m_NeedlePoints.push_back(np);
        }
        outline.UpdateGeometry();
        return outline;
    };
    doc.AddOutline(line(-4000, -4000, 4000, -4000, horizontalColour), false);
    doc.AddOutline(line(4000, -4000, 4000, 4000, verticalColour), false);
    doc.m_DesignText = QStringLiteral("Corner");
    return doc.WriteEmbFile(path) == 0;
}

// Shell functions for the scripts that drive the real program under a virtual X server
// with xdotool. They wait for what the program shows rather than for a fixed time, so
// that a run holds on a loaded machine, where a sanitizer build may take many seconds
// to start or to answer a click. Each wait gives up after a minute, saying on stderr
// what it waited for, and returns 1; the test's own checks then tell what went wrong.
//   until_holds WHAT CMD...   waits until CMD succeeds
//   visible RE / invisible RE a window titled as RE is shown / none is
//   windows                   the number of shown windows
//   started X Y               the main window up with its design, the splash closed by
//                             a click at X Y and seen gone
inline QString XWaitFunctions()
{
    return QStringLiteral(
        "until_holds() { what=$1; shift; end=$(($(date +%s) + 60)); "
        "until \"$@\" >/dev/null 2>&1; do "
        "if [ $(date +%s) -ge $end ]; then echo \"gave up waiting for $what\" >&2; return 1; fi; sleep 0.1; "
        "done; }; "
        "visible() { xdotool search --onlyvisible --name \"$1\"; }; "
        "invisible() { ! xdotool search --onlyvisible --name \"$1\"; }; "
        "windows() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }; "
        "started() { until_holds 'the main window with its design' visible '^QV518K - \\[' && "
        "xdotool mousemove \"$1\" \"$2\" click 1 && until_holds 'the splash to close' invisible '^QV518K$'; "
        "}; ");
}
