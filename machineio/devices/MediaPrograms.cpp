// The shared context's operations on one program of a medium that may need the
// floppy-disk unit: deleting it, and reading it for a list's preview.
#include "machineio/devices/XG855Link.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/MediaFileNames.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/RomImage.h"
#include "machineio/formats/StitchPreview.h"
#include "machineio/formats/V355NStream.h"
#include "machineio/formats/V985Stream.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "machineio/formats/ZigzagStream.h"
#include "model/ProgramFolders.h"
#include "platform/MessageBox.h"

#include <QFileInfo>

bool CIptEptCommonFun::DeleteProgram(QString filePath, QString romFile, WORD program)
{
    switch (m_nMediaClass) {
    case kMediaClassRom: {
        // The image's path goes whole: the transfer keeps an extension ".BIN" in any
        // case and adds ".bin" only when there is none, and file names are
        // case-sensitive here, so cutting the extension off could name another file.
        // The deletion changes the image and its information file: neither while one of
        // them is a link (looked at again just before the image is replaced).
        const QString refusal = RomImageLinkRefusal(romFile);
        if (!refusal.isEmpty()) {
            AfxMessageBox(refusal, MB_OK);
            return false;
        }
        QByteArray unused;
        const short status = TransferRomProgram(kRomDelete, romFile, program - m_head.headWord14, unused,
                                                RomParamsOf(m_head, m_prom));
        if (status != 0)
            AfxMessageBox(RomTransferErrorText(status, romFile), MB_OK);
        return status == 0;
    }
    case kMediaClassCf:
    case kMediaClassUtp:
        // A link is removed itself, never what it points to.
        if ((QFileInfo(filePath).isFile() || QFileInfo(filePath).isSymLink()) && QFile::remove(filePath))
            return true;
        AfxMessageBox(LoadImportExportString(kStrFileOpenError), MB_OK);
        return false;
    default: {
        const XG855Session session = XG855RunSession(
            m_param.m_wFloppyPort, [&](CXG855Link& link) { return link.DeleteFile(program, m_floppy); });
        if (session.end == XG855SessionEnd::PortUnusable)
            AfxMessageBox(LoadImportExportString(kStrCannotUseXG855), MB_OK);
        // A cancelled deletion may or may not have reached the unit: the program
        // counts as still there.
        return session.end == XG855SessionEnd::Finished && session.status == 0;
    }
    }
}

namespace {

std::span<const std::uint8_t> Bytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

} // namespace

bool CIptEptCommonFun::ReadProgramForPreview(QString path, QString numberText, CPreviewImageList& list,
                                             QString& endCode, QString& count, QString& size, int* picture,
                                             QString& error, int* notAvailable,
                                             const CMediaFolderIndex* folderIndex)
{
    const int number = numberText.toInt();
    if (picture)
        *picture = -1;
    const auto failed = [&](short status) {
        error = GetConvertErrorText(status);
        endCode = count = QStringLiteral("-----");
        size = QStringLiteral("----------");
        return false;
    };
    // The program and its stream stay in memory: nothing is left in the work folder,
    // and a full one cannot fail a preview.
    QByteArray program;
    std::vector<std::uint8_t> all;
    short status = 0;
    if (m_nMediaClass == kMediaClassRom) {
        status = TransferRomProgram(kRomRead, path, number - m_head.headWord14, program,
                                    RomParamsOf(m_head, m_prom));
        if (status != 0)
            return failed(status);
        const int type = GetTypeCode();
        if (type >= 101 && type <= 109) {
            status = ConvertV985ToAll(std::vector<std::uint8_t>(program.begin(), program.end()), all, m_head,
                                      m_param.m_dScale, 0);
        } else if (type == 120) {
            ZigzagSettings settings = m_zigzagSettings; // the preview leaves the confirmed ones
            status = ConvertV301ToAll(Bytes(program), all, m_param.m_dScale, settings, 0);
        } else if (type == 130) {
            status = ConvertV355NToAll(Bytes(program), all, m_head, m_param.m_dScale, 0);
        }
    } else if (m_nMediaClass == kMediaClassCf) {
        // The card's file "VRT0" + number + ".sew", in whatever case the card holds it.
        if (!path.endsWith(u'/'))
            path += u'/';
        const QString name = "VRT0" + numberText + ".sew";
        const std::optional<QByteArray> file =
            ReadRegularFile(folderIndex && folderIndex->Folder() == path ? folderIndex->Find(name)
                                                                         : FindMediaFile(path, name));
        if (!file) {
            if (notAvailable)
                *notAvailable = 1;
            return true;
        }
        status = ConvertVrtCfToAll(Bytes(*file), all, m_head, m_param.m_dScale, 0);
    } else {
        m_nMediaClass = kMediaClassFloppy;
        CXG855MemorySink sink;
        const XG855Session session = XG855RunSession(m_param.m_wFloppyPort, [&](CXG855Link& link) {
            return link.ReadFile(sink, number, m_head, m_floppy);
        });
        if (session.end == XG855SessionEnd::PortUnusable) {
            if (notAvailable)
                *notAvailable = 1;
            error = LoadImportExportString(kStrCannotUseXG855);
            return false;
        }
        if (session.end == XG855SessionEnd::Cancelled) {
            // Not read: the slot's texts stay empty and nothing is shown.
            if (notAvailable)
                *notAvailable = kSlotReadCancelled;
            endCode.clear();
            count.clear();
            size.clear();
            return true;
        }
        status = session.status;
        if (status == kXG855CannotRead) {
            // No program under that number: an empty slot, not a failure.
            endCode = count = QStringLiteral("-----");
            size = QStringLiteral("----------");
            return true;
        }
        if (status != 0)
            return failed(status);
        status = ConvertVrtFloppyToAll(Bytes(sink.Bytes()), all, m_head, m_param.m_dScale, 1);
    }
    if (status != 0)
        return failed(status);
    int stitches = 0;
    const int index = DrawStitchPreview(all, list, &stitches);
    if (picture)
        *picture = index;
    FormatDataSizeText(all, endCode, count, size);
    count = QString::asprintf("%d", stitches);
    return true;
}
