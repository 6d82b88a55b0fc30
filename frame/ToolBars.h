#pragma once

class CMainFrame;
class QToolBar;

// The main frame's three tool bars, each on its own row at the top: 128 (file, windows,
// zoom), 148 (editing, ending in the host of the views' stitch controls, 32876) and 138
// (drawing tools). A button shares its command's menu action (enabled and checked
// with it); a command without a menu entry yet has a disabled button with its tip.
// Images: 16 x 16 each, normal, hot and disabled (bitmaps 180, 184, 187 for 128; 182,
// 185, 188 for 148; 181, 183, 186 for 138), our own artwork (tools/make-toolbar-icons.py).
void CreateToolBars(CMainFrame& frame);

// Registers the buttons' English tips in the editor's string table, each under its
// command's id; CreateToolBars does it first.
void RegisterToolBarTips();

// The tool bar of a resource id (128, 138, 148), or null.
QToolBar* FindToolBar(const CMainFrame& frame, int id);
