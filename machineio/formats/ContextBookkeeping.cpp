// The shared context's bookkeeping: folders, machine names, zigzag-file values, the ROM
// writer's installation and error texts, and small helpers on stitch arrays.
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/UtpFile.h"
#include "model/MachineTable.h"
#include "model/ProgramFolders.h"
#include "platform/Settings.h"

#include <QDir>
#include <QRegularExpression>

// Collects mostly independent helpers for import and export code: path splitting and folder
// creation, lookups in the machine folder, loading a UTP file's values, error texts and scans over
// stitch arrays. The methods here change no member; results go back by return value or through the
// caller's references. The few links are that CreateFolderTree builds on SplitFolderNames, and
// GetHeadNameOfModel starts from this folder.
QString CIptEptCommonFun::GetProgramFolder() const
{
    return ::GetProgramFolder();
}

void CIptEptCommonFun::SplitFolderNames(QString path, QStringList& names)
{
    names = path.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
}

// Creates one level at a time because mkdir does not make missing parents. For folder a/b without
// a drive it makes /a, then /a/b; a level that already exists just makes mkdir return false, and
// the walk goes on.
void CIptEptCommonFun::CreateFolderTree(QString path)
{
    QString drive, folder;
    SplitPath(path, &drive, &folder, nullptr, nullptr);
    QStringList names;
    SplitFolderNames(folder, names);
    // A path of this system starts at the root; one the editor stored with a drive
    // letter starts at that drive's folder as the platform names it.
    QString level = drive.isEmpty() ? QStringLiteral("/") : drive + u'/';
    for (const QString& name : names) {
        level += name;
        QDir().mkdir(level);
        level += u'/';
    }
}

int CIptEptCommonFun::BrowseFolderCallback(CFolderBrowserHost* browser, UINT message,
                                           const QString& selection)
{
    if (!browser)
        return 0;
    if (message == kBrowseInitialized)
        browser->SetSelection(QDir::currentPath());
    else if (message == kBrowseSelectionChanged)
        browser->SetStatusText(selection);
    return 0;
}

// Scans the machine folder on each call; the first matching model wins, and an unknown model comes
// back as its own name.
QString CIptEptCommonFun::GetHeadNameOfModel(QString model) const
{
    CMachineArray machines;
    ScanMachineFolder(GetProgramFolder() + QStringLiteral("Machine/*.*"), machines);
    for (const CMachine& machine : machines)
        if (machine.m_ModelName == model)
            return machine.GetHeadName();
    return model;
}

bool CIptEptCommonFun::IsModelSupported(QString path) const
{
    const stMachineParamHead* head = GetMachineParamHead(path);
    return head && head->typeCode != 110;
}

// When the read fails, the outputs other than flag keep what the caller put in them.
void CIptEptCommonFun::GetUtpFileInfo(QString path, CStitchDataArray& records, CRect& extents, CPoint& start,
                                      QString& comment, WORD& value, int* flag) const
{
    if (flag)
        *flag = 0;
    CUTPFile file;
    if (file.ReadFile(GetTypeCode(), path) != 0)
        return;
    CUTPFileAttribute attribute;
    file.GetAttribute(attribute);
    extents = CRect(attribute.m_left, attribute.m_top, attribute.m_right, attribute.m_bottom);
    start = CPoint(attribute.m_startX, attribute.m_startY);
    value = attribute.m_endCode;
    file.GetComment(comment);
    file.GetStitchData(records);
}

// Presence of the uninstall value is enough; its content is not looked at.
bool CIptEptCommonFun::IsWriterProgramInstalled() const
{
    return GetMachineProfileString(
               QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TZ6WinUS"),
               QStringLiteral("UninstallString"))
        .has_value();
}

QString CIptEptCommonFun::GetWriterErrorText(int code) const
{
    // Codes 3 to 16 have the consecutive ids 107 to 120.
    UINT id = 121;
    if (code == 1)
        id = 2002;
    else if (code == 2)
        id = 41458;
    else if (code >= 3 && code <= 16)
        id = static_cast<UINT>(104 + code);
    return LoadImportExportString(id);
}

// Looks behind index for the first feed, stitch or code 1700 and passes over other codes. A
// negative index starts at the first record.
bool CIptEptCommonFun::IsNextMoveFeed(int index, const CStitchDataArray& records)
{
    for (std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index) + 1; i < records.size(); ++i) {
        const int code = records[i].code;
        if (code == kStitchCodeFeed)
            return true;
        if (code == kStitchCodeStitch || code == 1700)
            return false;
    }
    return false;
}

// Walks back from the record before index. A stitch answers true at once; a feed does so only if
// no code 1700 lies between it and index. Feed, 1700, index gives false, while feed, index gives
// true.
bool CIptEptCommonFun::IsPreviousMoveSewn(int index, const CStitchDataArray& records)
{
    if (index <= 0)
        return false;
    bool trimAfter = false;
    for (std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(index), records.size()); i-- > 0;) {
        const int code = records[i].code;
        if (code == kStitchCodeStitch)
            return true;
        if (code == kStitchCodeFeed)
            return !trimAfter;
        if (code == 1700)
            trimAfter = true;
    }
    return false;
}

std::uint32_t CIptEptCommonFun::ReadBigEndian32(const BYTE* bytes)
{
    // Each byte is widened to unsigned before its shift, as a promoted int could not hold 0x80
    // shifted by 24.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

void CIptEptCommonFun::WriteBigEndian32(std::uint32_t value, BYTE* bytes)
{
    bytes[0] = static_cast<BYTE>(value >> 24);
    bytes[1] = static_cast<BYTE>(value >> 16);
    bytes[2] = static_cast<BYTE>(value >> 8);
    bytes[3] = static_cast<BYTE>(value);
}
