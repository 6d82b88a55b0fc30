// The shared context's operations on one program of a medium that may need the
// floppy-disk unit: deleting it.
#include "machineio/devices/XG855Link.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/RomImage.h"
#include "platform/MessageBox.h"

#include <QFileInfo>

void CIptEptCommonFun::DeleteProgram(QString filePath, QString romFile, WORD program)
{
    switch (m_nMediaClass) {
    case kMediaClassRom: {
        // The image's path goes whole: the transfer keeps an extension ".BIN" in any
        // case and adds ".bin" only when there is none, and file names are
        // case-sensitive here, so cutting the extension off could name another file.
        QByteArray unused;
        TransferRomProgram(kRomDelete, romFile, program - m_head.headWord14, unused,
                           RomParamsOf(m_head, m_prom));
        return;
    }
    case kMediaClassCf:
    case kMediaClassUtp:
        // A link is removed itself, never what it points to.
        if (QFileInfo(filePath).isFile() || QFileInfo(filePath).isSymLink())
            QFile::remove(filePath);
        return;
    default:
        if (!XG855OpenPort(m_param.m_wFloppyPort, 9600)) {
            AfxMessageBox(LoadImportExportString(kStrCannotUseXG855), MB_OK);
            return;
        }
        XG855DeleteFile(program, m_floppy);
        XG855ClosePort();
        return;
    }
}
