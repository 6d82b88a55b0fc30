/*
 * Shows the refusal text for a linked image, if there is one, and reports whether it did.
 */
#include "machineio/dialogs/RomImageLinks.h"

#include "machineio/formats/RomBookkeeping.h"
#include "platform/MessageBox.h"

bool RefuseRomImageLink(const QString& imagePath)
{
    const QString refusal = RomImageLinkRefusal(imagePath);
    if (refusal.isEmpty())
        return false;
    AfxMessageBox(refusal, MB_OK);
    return true;
}
