#pragma once

// The globals the program builds before its application object runs, in this order:
//  1. g_LogPixelsX, the screen's horizontal pixels per inch (the outline input dialog);
//  2. the machine table (g_MachineTable) is constant data: nothing is built;
//  3. nothing: the stitch generator's state is made per generation (CGeneratorState);
//  4. the numeric controls' locale characters, CNumericCombo::s_locale and then
//     CNumericEdit::s_locale, read from the user's locale when the program loads;
//  5. the application object (CQV518KApp);
//  6. g_ScreenDpiX and g_ScreenDpiY, the screen's pixels per inch, by which the Sequence
//     window scales its 96-dpi layout.
// Qt knows the screen only once the GUI application object exists, so main reads 1
// right after making it and 6 right after the application object. Both stay 96 until
// read, and where no screen exists.
extern int g_LogPixelsX;
extern int g_ScreenDpiX;
extern int g_ScreenDpiY;

// Global 1.
void ReadStartupPixelsPerInch();
// Global 6.
void ReadScreenDpi();
