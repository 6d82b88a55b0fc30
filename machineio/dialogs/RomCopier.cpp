#include "machineio/dialogs/RomCopier.h"

// No copier is built in yet: the buttons stay disabled.
bool RomCopierAvailable()
{
    return false;
}

bool RunRomCopier(CWriteToROMDlg&, bool)
{
    return false;
}
