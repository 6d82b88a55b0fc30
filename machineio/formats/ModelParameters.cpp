// The conversion object's model parameters (head, media block, media class and
// text), the model list of the parameter files, and the last settings each media
// dialog remembers per model.
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "model/Machine.h"
#include "model/MachineTable.h"
#include "model/ProgramFolders.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <cstring>

namespace {

QString PromMediaText(int sizeCode)
{
    // The codes rise by 0x100 and each step doubles the capacity, from 0x0B00 for 16K to 0x1200
    // for 2M. The values 0 and 0xFFFF have texts of their own, and a code not listed gives a null
    // string.
    switch (sizeCode) {
    case 0x0B00:
        return QStringLiteral("PROM 16K");
    case 0x0C00:
        return QStringLiteral("PROM 32K");
    case 0x0D00:
        return QStringLiteral("PROM 64K");
    case 0x0E00:
        return QStringLiteral("PROM 128K");
    case 0x0F00:
        return QStringLiteral("PROM 256K");
    case 0x1000:
        return QStringLiteral("PROM 512K");
    case 0x1100:
        return QStringLiteral("PROM 1M");
    case 0x1200:
        return QStringLiteral("PROM 2M");
    case 0:
        return QStringLiteral("PROM ALL Type");
    case 0xFFFF:
        return QStringLiteral("Type Unmatch");
    default:
        return {};
    }
}

void CopyHeadName(const stMachineParamHead& head, char* blockName)
{
    // Copies the whole name array of the head, so blockName must have room for at least that many
    // bytes.
    std::memcpy(blockName, head.name, sizeof head.name);
}

// The folder of a search pattern ("folder/*.*" gives "folder/").
QString PatternFolder(const QString& pattern)
{
    QString folder;
    SplitPath(pattern, nullptr, &folder, nullptr, nullptr);
    QString drive;
    SplitPath(pattern, &drive, nullptr, nullptr, nullptr);
    return drive + folder;
}

// A model name becomes part of a file name in the work folder: one that could
// name another folder is not used.
bool IsPlainFileTitle(const QString& model)
{
    // Both kinds of separator are refused whatever the platform. Dots inside a longer name are
    // allowed.
    return !model.isEmpty() && !model.contains(u'/') && !model.contains(u'\\') &&
           model != QLatin1String("..") && model != QLatin1String(".");
}

} // namespace

// The head's type code decides which block is read and kept: below 31 the floppy block, 31 to 42
// the CF block, above that the PROM block. The members belong together only after a true result:
// when the block cannot be read, m_head already holds the new model while the block, class and
// text are still the earlier ones.
bool CIptEptCommonFun::LoadModelParameters(QString path)
{
    QString drive, folder, name, extension;
    SplitPath(path, &drive, &folder, &name, &extension);
    // The file title is first looked up as a head name and replaced by the model name found for
    // it. Drive, folder and extension stay as given.
    path = drive + folder + FindModelPrmPath(name) + extension;

    const stMachineParamHead* head = GetMachineParamHead(path);
    if (!head)
        return false;
    m_head = *head;

    const int type = m_head.typeCode;
    if (type < 31) {
        const stFloppyParam* floppy = GetMachineParamFloppy(path);
        if (!floppy)
            return false;
        m_floppy = *floppy;
        // The head's name replaces the one read with the block, so both agree whatever the file
        // held.
        CopyHeadName(m_head, m_floppy.name);
        m_nMediaClass = kMediaClassFloppy;
        m_strMediaText = DiskMediaText(m_floppy.mediaCode);
    } else if (type <= 42) {
        const stCfParam* cf = GetMachineParamCf(path);
        if (!cf)
            return false;
        m_cf = *cf;
        CopyHeadName(m_head, m_cf.name);
        // Codes 31 to 40 take their text from the media code; 41 and 42 share the same block but
        // form the UTP class and show the fixed text "CF".
        m_nMediaClass = type <= 40 ? kMediaClassCf : kMediaClassUtp;
        m_strMediaText = type <= 40 ? DiskMediaText(m_cf.mediaCode) : QStringLiteral("CF");
    } else {
        // Type codes 43 to 100 have no PROM block in their files: refused like any
        // file whose type has no readable block.
        const stPromParam* prom = GetMachineParamProm(path);
        if (!prom)
            return false;
        m_prom = *prom;
        CopyHeadName(m_head, m_prom.name);
        m_nMediaClass = kMediaClassRom;
        m_strMediaText = PromMediaText(m_prom.sizeCode);
    }
    return true;
}

// Keeps the order of the machine list. names is assigned at the very end, so it is unchanged when
// the list cannot be read.
bool CIptEptCommonFun::GetRomModelNames(QStringList& names)
{
    QStringList list;
    if (!ReadMachineList(list))
        return false;
    CMachineArray machines;
    ScanMachineFolder(::GetProgramFolder() + QStringLiteral("*.*"), machines);
    QStringList kept;
    for (const QString& name : list) {
        const auto found = std::find_if(machines.begin(), machines.end(),
                                        [&](const CMachine& m) { return m.m_ModelName == name; });
        // A name with no scanned machine is kept too; a name drops out when its first match has a
        // type code below 101.
        if (found == machines.end() || found->GetTypeCode() >= 101)
            kept << name;
    }
    names = kept;
    return true;
}

// Translates a machine's head name to its model name, case-sensitively and by the first match. A
// name without a match comes back as it is, so a title that is already a model name passes
// through. Each call scans the machine folder again, and with it each LoadModelParameters.
QString CIptEptCommonFun::FindModelPrmPath(QString name)
{
    CMachineArray machines;
    ScanMachineFolder(::GetProgramFolder() + QStringLiteral("Machine/*.*"), machines);
    for (const CMachine& machine : machines)
        if (machine.GetHeadName() == name)
            return machine.m_ModelName;
    return name;
}

namespace {

void ScanFolder(CIptEptCommonFun& common, const QString& folder, bool romOnly, QStringList& names,
                QSet<QString>& visited)
{
    // Each folder once, so links that form a loop end the scan.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist, such as the target of a broken link, has no canonical path and
    // is skipped.
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString path = folder + entry.fileName();
        // Folders are entered where they stand in name order, so their titles come between those
        // of the files around them.
        if (entry.isDir()) {
            ScanFolder(common, path + u'/', romOnly, names, visited);
            continue;
        }
        const QString fileName = entry.fileName();
        // The endings are compared as written: "prm" and "PRM" match, "Prm" does not.
        if (!fileName.endsWith(QLatin1String("PRM")) && !fileName.endsWith(QLatin1String("prm")))
            continue;
        // The type code is known only after loading, so the scan overwrites the parameters of
        // common. After a romOnly scan they are those of the last file tried, and a caller that
        // needs its own model must load it again.
        if (romOnly && (!common.LoadModelParameters(path) || common.GetTypeCode() < 101))
            continue;
        QString title;
        SplitPath(path, nullptr, nullptr, &title, nullptr);
        names.append(title);
    }
}

} // namespace

void CIptEptCommonFun::ScanPrmFolder(QString pattern, bool romOnly, QStringList& names)
{
    QSet<QString> visited;
    QString folder = PatternFolder(pattern);
    // An empty path has no canonical form, and the scan would end at once; a pattern without a
    // folder therefore gets the current one by name.
    if (folder.isEmpty())
        folder = QStringLiteral("./");
    ScanFolder(*this, folder, romOnly, names, visited);
}

QString CIptEptCommonFun::LastSettingsPath(const QString& model, bool import) const
{
    // The empty path is a signal to both users: SaveLastSettings writes nothing and
    // ReadLastSettings returns false.
    if (m_strWorkFolder.isEmpty() || !IsPlainFileTitle(model))
        return {};
    return m_strWorkFolder + model +
           QLatin1String(import ? kLastSettingsImportSuffix : kLastSettingsExportSuffix);
}

void CIptEptCommonFun::SaveLastSettings(QString model, QString first, QString second, bool import)
{
    const QString path = LastSettingsPath(model, import);
    if (path.isEmpty())
        return;
    QByteArray bytes = EncodeAnsi(first) + "\r\n";
    // An empty second value leaves the file with one line.
    if (!second.isEmpty())
        bytes += EncodeAnsi(second) + "\r\n";
    SaveFileAtomically(path, bytes);
}

bool CIptEptCommonFun::ReadLastSettings(QString model, QString& first, QString& second, bool import) const
{
    const QString path = LastSettingsPath(model, import);
    if (path.isEmpty())
        return false;
    // Two short lines; anything far larger is not a settings file.
    const std::optional<QByteArray> bytes = ReadRegularFile(path, 64 * 1024);
    if (!bytes)
        return false;
    // A final line end leaves an empty part behind it: "a\r\nb\r\n" splits into three parts, of
    // which two are lines.
    QList<QByteArray> lines = bytes->split('\n');
    const auto lineAt = [&](qsizetype i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        return DecodeAnsi(line);
    };
    // A line is read only when its line end is there or text stands before the end.
    const qsizetype complete = bytes->endsWith('\n') ? lines.size() - 1 : lines.size();
    if (complete < 1)
        return false;
    first = lineAt(0).left(519);
    // first is already set here, so a file of one line delivers its value in spite of the false
    // result.
    if (complete < 2)
        return false;
    QString line = lineAt(1);
    // Found in any case and cut with all that follows: "A01.bin" gives "A01".
    const qsizetype bin = line.toUpper().indexOf(QLatin1String(".BIN"));
    if (bin >= 0)
        line.truncate(bin);
    second = line;
    return true;
}

QString CIptEptCommonFun::MakeFolderPath(QString folder, QString subFolder) const
{
    // Any folder other than the medium itself is returned unchanged, without subFolder.
    if (folder != m_param.m_strMedia)
        return folder;
    // The card's root (a drive, or the media folder itself here), the directory part
    // of the model's card path without its last three characters, and the sub-folder.
    const bool drivePath = folder.size() >= 2 && folder.at(1) == u':';
    // "E:\" gives "E:"; a folder path loses its trailing slashes, but a lone "/" stays.
    QString root = drivePath ? folder.left(2) : folder;
    while (root.endsWith(u'/') && root.size() > 1)
        root.chop(1);
    // strnlen keeps the read inside the array when the text fills it without a terminator.
    const QString text =
        QString::fromLatin1(m_cf.text, static_cast<qsizetype>(strnlen(m_cf.text, sizeof m_cf.text)));
    QString directory;
    SplitPath(text, nullptr, &directory, nullptr, nullptr);
    // For a directory "\AB\00\" this leaves "\AB\"; one of three characters or fewer becomes
    // empty.
    directory.chop(3);
    if (!drivePath)
        directory.replace(u'\\', u'/');
    return root + directory + subFolder + (drivePath ? u'\\' : u'/');
}
