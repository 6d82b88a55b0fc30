#pragma once

#include "platform/FunctionRef.h"

// Runs one command of the editor. An exception that escapes the command ends the
// command, not the program: the box kIdsCommandFailed names it, the open designs stay
// as the command left them (their autosave copies with them), and false is returned.
// Every way a command starts goes through it: the frame's command table, opening a
// design, and the items of the view's context menus.
bool RunCommandGuarded(FunctionRef<void()> command);

// Makes the editor tell the internal errors it survives outside commands
// (platform::ReportInternalError: a drawing, or any event's handler) with the same box
// as a command's, kIdsDrawingFailed for a drawing and kIdsCommandFailed otherwise,
// always in the editor's texts of the language in effect now, whichever library's
// dialog is up when it comes.
void InstallInternalErrorBox();
