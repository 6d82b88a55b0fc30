#pragma once

#include <vector>

class CMainFrame;
class QIcon;
class QToolBar;

// The main frame's three tool bars, each on its own row at the top: 128 (file, windows,
// zoom), 148 (editing, ending in the host of the views' stitch controls, 32876) and 138
// (drawing tools). A button shares its command's menu action (enabled and checked
// with it); a command without a menu entry yet has a disabled button with its tip.
// Each button shows its command's picture (CommandIcon), and so does the menu entry; the
// style draws the hot and disabled looks.
void CreateToolBars(CMainFrame& frame);

// The free icon theme of the Debian archive that stands in for a desktop theme that lacks
// a picture, or for no desktop theme at all (tools/deps.sh installs it).
inline constexpr char kFallbackIconTheme[] = "breeze";
// Makes the fallback theme reachable: the theme behind the desktop's, or the theme itself
// where there is no desktop theme. Once per process, before the first picture is looked
// up; CommandIcon and CreateToolBars call it.
void UseFallbackIconTheme();

// The picture of a command's button: the desktop's icon theme for the standard actions
// (by freedesktop name: document-new, edit-cut, zoom-in, ...), our own pictures for the
// others (tools/make-toolbar-icons.py: 16, 24 and 32 pixels, and 48 and 64 for two
// device pixels per pixel). Null for a command that has neither.
QIcon CommandIcon(int id);

// The commands of a tool bar's buttons (128, 138, 148), in order, without separators.
std::vector<int> ToolBarCommands(int bar);

// Registers the buttons' English tips in the editor's string table, each under its
// command's id; CreateToolBars does it first.
void RegisterToolBarTips();

// The tool bar of a resource id (128, 138, 148), or null.
QToolBar* FindToolBar(const CMainFrame& frame, int id);
