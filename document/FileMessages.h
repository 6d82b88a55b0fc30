#pragma once

#include "platform/WinTypes.h"

// The boxes that word the result of a design-file reader or writer. Each text comes
// from the string table of the language in effect and is shown in an OK box, one
// after the other. None of them tests the sign: callers pass errors to the first and
// warning bits to the others.

// One box with the text of an error status; a status without a text of its own
// (-11, -12, zero, a warning value) shows one box with an empty text.
void ShowFileErrorMessage(short status);
// One box per set warning bit of a DXF read or write, lowest bit first.
void ShowDxfImportWarnings(int warnings);
// One box per set warning bit of a design-file read (low eight bits), lowest first.
void ShowEmbReadWarnings(WORD warnings);
// One box when the indicator is 1: an outline too small to keep was removed.
void ShowSmallOutlineWarning(WORD indicator);
// One box when the pattern library's result is 2: its parameters could not be saved.
void ShowPatternWarning(WORD result);
