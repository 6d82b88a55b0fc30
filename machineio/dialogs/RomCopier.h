#pragma once

class CWriteToROMDlg;

// The ROM copier of the Write to PROM dialog ("Add Data", "Overwrite Data"): adds the
// programs of one ROM or image to another, or overwrites them. The dialog's buttons
// call RunRomCopier with add true for "Add Data" and false for "Overwrite Data"; they
// are enabled only while RomCopierAvailable() holds. The copier reaches the dialog's
// state, work paths and chip steps (ReadRomForCopy, WriteRomCopy) through its public
// members; after a successful run (true) the dialog starts again from the model
// selection.
bool RomCopierAvailable();
bool RunRomCopier(CWriteToROMDlg& dialog, bool add);
