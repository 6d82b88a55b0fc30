// The conversion driver: stitch records to a machine's medium and back, through the
// intermediate stream and the machine family's program file, by the floppy-disk unit
// or straight onto a card or folder.
#include "machineio/devices/XG855Link.h"
#include "machineio/formats/AllStream.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/MediaFileNames.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/VrtProgramFiles.h"
#include "platform/ByteBuffer.h"
#include "platform/MessageBox.h"

#include <QFileInfo>

#include <cmath>

namespace {

int ShowLibraryMessage(UINT id, UINT type = MB_OK)
{
    return AfxMessageBox(LoadImportExportString(id), type);
}

void ShowStatus(short status)
{
    AfxMessageBox(ConvertErrorText(status), MB_OK);
}

// Hundredths of a millimetre, as the limits are compared.
int Hundredths(double millimetres)
{
    return static_cast<int>(millimetres * 100 + 0.001);
}

// The file converters' statuses that mean a file could not be opened or created.
bool IsFileFailure(short status)
{
    return status == kVrtFileOpenError || status == kVrtFileWriteError || status == kAllFileOpenError ||
           status == kAllFileWriteError;
}

// The ROM image of the media folder and file name: the file itself when its name ends
// in ".bin" (any case), else the name with ".bin" added, found whatever the case.
QString RomImagePathOf(const QString& mediaFolder, const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
        return FindMediaFile(mediaFolder, fileName);
    const QString found = FindMediaFile(mediaFolder, fileName + ".bin");
    return QFileInfo::exists(found) ? found : mediaFolder + fileName;
}

// Whether a work file can be made at path, without making it: nothing but a regular
// file (never a link) may stand there, and the folder takes a new file (an empty probe
// beside it, removed at once).
bool WorkFolderTakes(const QString& path)
{
    const QFileInfo target(path);
    if (target.isSymLink() || (target.exists() && !target.isFile()))
        return false;
    const QString probe = path + QStringLiteral(".probe");
    const bool made = SaveFileAtomically(probe, QByteArray());
    RemoveWorkFile(probe);
    return made;
}

// A type code that has a conversion route: floppy (below 31), CF and UTP (31 to 100),
// the V985 family (101 to 109), the zigzag (120) and the V355N (130) machines.
bool HasRoute(int type)
{
    return type <= 109 || type == 120 || type == 130;
}

} // namespace

bool CIptEptCommonFun::ExportData(const QString& mediaFolder, const QString& fileName,
                                  const QString& numberText, CStitchDataArray* records, int* warning)
{
    *warning = 0;
    if (!records || records->empty()) {
        ShowLibraryMessage(kStrNoSewingData);
        return false;
    }
    if (m_param.m_nStitchCount > m_head.maxStitchCount) {
        ShowLibraryMessage(kStrStitchOver);
        return false;
    }
    const int maximum = Hundredths(m_param.m_dMaxStitch);
    const int minimum = Hundredths(m_param.m_dMinStitch);
    bool askedMinimum = false;
    for (const stStitchData& r : *records) {
        if (r.code != kStitchCodeStitch)
            continue;
        const double dx = r.dx, dy = r.dy;
        const int length = Hundredths(std::sqrt(dx * dx + dy * dy) * m_param.m_dScale);
        if (length > maximum) {
            ShowLibraryMessage(kStrMaximumPitchOver);
            return false;
        }
        if (length < minimum && !askedMinimum) {
            askedMinimum = true;
            if (ShowLibraryMessage(kStrBelowMinimumStitch, MB_YESNO) == IDYES)
                return false;
        }
    }
    const int type = GetTypeCode();
    if (type != 120 && type != 42) {
        const CRect hoop = m_param.m_hoop.GetRect();
        CRect both;
        both.UnionRect(hoop, m_param.m_rcExtent);
        if ((both.IsRectEmpty() || both != hoop) &&
            ShowLibraryMessage(kStrExceedsFrameArea, MB_YESNO) == IDNO)
            return false;
    }
    if (type == 130) {
        const CPoint origin(m_param.m_hoop.m_HomeX, m_param.m_hoop.m_HomeY);
        if (m_param.m_ptStart != origin) {
            stStitchData feed;
            feed.code = kStitchCodeFeed;
            feed.dx = m_param.m_ptStart.x - origin.x;
            feed.dy = m_param.m_ptStart.y - origin.y;
            records->insert(records->begin(), feed);
            m_param.m_ptStart = origin;
        }
    } else if (type == 120) {
        m_param.m_ptStart = CPoint(0, 0);
    }
    if (m_nMediaClass == kMediaClassUtp)
        return WriteUtpProgram(0, numberText, mediaFolder, records);

    if (m_strWorkFolder.isEmpty())
        GetTempFolder();
    const QString allPath = m_strWorkFolder + numberText + ".all";
    ByteWriter out;
    WriteAllStartHeader(out);
    WriteAllFile(out, *records);
    const std::vector<std::uint8_t> stream = out.Take();
    if (m_strWorkFolder.isEmpty() ||
        !SaveFileAtomically(allPath, QByteArray(reinterpret_cast<const char*>(stream.data()),
                                                static_cast<qsizetype>(stream.size())))) {
        ShowLibraryMessage(kStrFileOpenError);
        return false;
    }
    if (!ConvertMachineData(0, numberText, fileName, mediaFolder, warning))
        return false;
    RemoveWorkFile(allPath);
    return true;
}

bool CIptEptCommonFun::ImportData(const QString& mediaFolder, const QString& fileName,
                                  const QString& numberText, CStitchDataArray* records, int* warning)
{
    *warning = 0;
    if (m_nMediaClass == kMediaClassUtp)
        return WriteUtpProgram(1, numberText, mediaFolder, records);
    if (m_strWorkFolder.isEmpty())
        GetTempFolder();
    // Several routes end well without writing a stream (a ROM program that cannot be
    // read, a work file that cannot be made): one left by an earlier run must not be
    // taken for the program.
    if (!m_strWorkFolder.isEmpty())
        RemoveWorkFile(m_strWorkFolder + numberText + ".all");
    if (!ConvertMachineData(1, numberText, fileName, mediaFolder, warning)) {
        *warning = 1;
        return false;
    }
    const QString allPath = m_strWorkFolder + numberText + ".all";
    // Every file the conversion could not open or create has been reported; a stream
    // missing now is one a converter stopped before writing, whose status was shown.
    // The stream is read a piece at a time: a long program's never stands whole in
    // memory beside the records made of it.
    QFile stream;
    if (!OpenRegularFile(allPath, stream))
        return false;
    if (stream.size() > static_cast<qint64>(kLargestAllStream)) {
        // No converter writes one: whatever stands there is not this program's.
        stream.close();
        RemoveWorkFile(allPath);
        ShowStatus(kAllStreamTooLong);
        *warning = 1;
        return false;
    }
    const QByteArray head = stream.read(static_cast<qint64>(kAllHeaderSize));
    ByteReader in(head);
    UINT message = 0;
    if (!ReadAllHeaderInfo(in, &message)) {
        if (message != 0)
            ShowLibraryMessage(message);
        return false;
    }
    const std::size_t before = records->size();
    if (!ReadAllFile(stream, *records))
        return false;
    stream.close();
    // The stream's header holds the program's end-code index; the record hands the
    // program's end code (111 to 116) to the editor, as a UTP read does.
    if (m_nLastEndCode >= 0 && m_nLastEndCode <= 5)
        m_param.m_wEndCode = static_cast<WORD>(111 + m_nLastEndCode);
    if (GetTypeCode() == 120 && records->size() > before) {
        const stStitchData& first = (*records)[before];
        m_param.m_ptStart = CPoint(first.dx, first.dy);
        records->erase(records->begin() + static_cast<std::ptrdiff_t>(before));
    }
    RemoveWorkFile(allPath);
    return true;
}

bool CIptEptCommonFun::ConvertMachineData(int read, const QString& numberText, const QString& fileName,
                                          const QString& mediaFolder, int* warning)
{
    *warning = 0;
    if (m_strWorkFolder.isEmpty())
        GetTempFolder();
    if (m_strWorkFolder.isEmpty()) {
        ShowLibraryMessage(kStrFileOpenError);
        return false;
    }
    const QString allPath = m_strWorkFolder + numberText + ".all";
    const QString programPath = m_strWorkFolder + numberText + ".vrt";
    const int type = GetTypeCode();
    if (type < 31)
        return ConvertFloppy(read != 0, static_cast<std::int16_t>(numberText.toInt()), allPath, programPath,
                             warning);
    if (type <= 100) {
        QString name;
        if (m_nMediaClass == kMediaClassCf)
            name = "VRT0" + numberText + ".sew";
        else if (m_nMediaClass == kMediaClassUtp)
            name = "VRT" + numberText + ".sew";
        if (name.isEmpty())
            return ConvertCf(read != 0, allPath, QString(), warning);
        // Cards written elsewhere hold "VRT001.SEW" as well: a program is read whatever
        // the case of its name, and one written replaces its copies of other case.
        if (read != 0)
            return ConvertCf(true, allPath, FindMediaFile(mediaFolder, name), warning);
        if (!ConvertCf(false, allPath, mediaFolder + name, warning))
            return false;
        RemoveOtherCaseCopies(mediaFolder, name);
        return true;
    }
    if (!HasRoute(type)) {
        ShowLibraryMessage(kStrModelCannotBeConverted);
        return false;
    }
    const QString imagePath = RomImagePathOf(mediaFolder, fileName);
    // A write changes the image and its information file: neither while one is a link.
    if (read == 0) {
        if (const QString refusal = RomImageLinkRefusal(imagePath); !refusal.isEmpty()) {
            AfxMessageBox(refusal, MB_OK);
            return false;
        }
    }
    const int index = static_cast<std::int16_t>(numberText.toInt()) - m_head.headWord14;
    if (type == 120)
        return ConvertZigzag(read != 0, imagePath, index, allPath, programPath, warning);
    if (type == 130)
        return ConvertV355N(read != 0, imagePath, index, allPath, programPath, warning);
    return ConvertRomV985(read != 0, imagePath, index, allPath, programPath, warning);
}

bool CIptEptCommonFun::ConvertFloppy(bool read, int program, const QString& allPath,
                                     const QString& programPath, int* warning)
{
    if (read) {
        // A work folder that cannot take the program is found before anything is sent.
        if (!WorkFolderTakes(programPath)) {
            ShowLibraryMessage(kStrFileOpenError);
            return false;
        }
        CXG855MemorySink sink;
        const XG855Session session = XG855RunSession(m_param.m_wFloppyPort, [&](CXG855Link& link) {
            return link.ReadFile(sink, program, m_head, m_floppy);
        });
        if (session.end == XG855SessionEnd::PortUnusable) {
            ShowLibraryMessage(kStrCannotUseXG855);
            return false;
        }
        // Only a program received whole is saved, replacing the file of that number: a
        // cancelled or failed read keeps nothing of what came, and an older program
        // file stays as it was.
        if (session.end == XG855SessionEnd::Cancelled)
            return false;
        if (session.status != 0) {
            ShowStatus(session.status);
            return false;
        }
        if (!SaveFileAtomically(programPath, sink.Bytes())) {
            ShowLibraryMessage(kStrFileOpenError);
            return false;
        }
        const short converted = ConvertVrtFloppyFileToAll(programPath, allPath, m_head, m_param.m_dScale, 1);
        if (IsFileFailure(converted)) {
            ShowLibraryMessage(kStrFileOpenError);
            return false;
        }
        if (converted != 0) {
            ShowStatus(converted);
            *warning = 1;
        }
        ReadEndCode(allPath);
        return true;
    }

    const short converted = ConvertAllFileToVrtFloppy(allPath, programPath, m_head);
    if (IsFileFailure(converted)) {
        ShowLibraryMessage(kStrFileOpenError);
        return false;
    }
    if (converted != 0) {
        ShowStatus(converted);
        *warning = 1;
        return true;
    }
    const std::optional<QByteArray> bytes = ReadRegularFile(programPath);
    if (!bytes) {
        ShowLibraryMessage(kStrFileOpenError);
        return false;
    }
    CXG855MemorySource source(*bytes);
    const XG855Session session = XG855RunSession(m_param.m_wFloppyPort, [&](CXG855Link& link) {
        return link.WriteFile(source, program, m_head, m_floppy);
    });
    if (session.end == XG855SessionEnd::PortUnusable) {
        ShowLibraryMessage(kStrCannotUseXG855);
        return false;
    }
    // A cancelled write is no output: the caller's record stays as it was.
    if (session.end == XG855SessionEnd::Cancelled)
        return false;
    if (session.status != 0) {
        ShowStatus(session.status);
        *warning = 1;
    }
    return true;
}

bool CIptEptCommonFun::ConvertCf(bool read, const QString& allPath, const QString& programPath, int* warning)
{
    *warning = 0;
    if (read) {
        const short status = programPath.isEmpty()
                                 ? kVrtFileOpenError
                                 : ConvertVrtCfFileToAll(programPath, allPath, m_head, m_param.m_dScale, 0);
        if (IsFileFailure(status)) {
            ShowLibraryMessage(kStrFileOpenError);
            return false;
        }
        ReadEndCode(allPath);
        if (status != 0) {
            ShowStatus(status);
            return false;
        }
        return true;
    }
    if (!ReadRegularFile(allPath) || programPath.isEmpty()) {
        ShowLibraryMessage(kStrFileOpenError);
        return false;
    }
    // The program is written beside the slot's file and renamed over it only when
    // whole: a conversion that fails, a full card or a folder that takes no file leaves
    // the program of that number as it was, and no partial file.
    const short status = ConvertAllFileToVrtCf(allPath, programPath, m_head);
    if (status != 0) {
        if (IsFileFailure(status))
            ShowLibraryMessage(kStrFileOpenError);
        else
            ShowStatus(status);
        return false;
    }
    return true;
}

void CIptEptCommonFun::ReadEndCode(const QString& allPath)
{
    // The header alone: the stream may be long.
    QFile stream;
    if (!OpenRegularFile(allPath, stream))
        return;
    const QByteArray head = stream.read(static_cast<qint64>(kAllHeaderSize));
    if (head.size() < static_cast<qsizetype>(kAllHeaderSize))
        return;
    ByteReader in(head);
    in.Skip(44);
    m_nLastEndCode = in.U16();
    SaveFileAtomically(m_strWorkFolder + "endcode.txt", QByteArray::number(m_nLastEndCode) + "\r\n");
}
