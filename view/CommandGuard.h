#pragma once

#include <functional>

// Runs one command of the editor. An exception that escapes the command ends the
// command, not the program: the box kIdsCommandFailed names it, the open designs stay
// as the command left them (their autosave copies with them), and false is returned.
// Every way a command starts goes through it: the frame's command table, opening a
// design, and the items of the view's context menus.
bool RunCommandGuarded(const std::function<void()>& command);
