/*
 * Ties ROM images to machine models and keeps the information file beside an image. Identification
 * loads parameter files one after another into the shared context until one's identification bytes
 * are found in the image, and that model then stays loaded. Reading a record prefers the
 * information file and falls back on identification, so it may change the loaded model. The
 * program count taken from an image, the data end, the free stitches and the version text use
 * whatever model the context holds, so it has to be loaded first. Listing a folder first rewrites
 * old model codes, so that the comparisons see current names.
 */
#include "machineio/formats/RomBookkeeping.h"

#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "model/Machine.h"
#include "model/MachineTable.h"
#include "model/ProgramFolders.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

constexpr qsizetype kImageCodeOffset = 12;
// A family name such as "V985NPM7" is exactly 8 characters, so it fills the field and leaves no
// room for a terminating zero.
constexpr qsizetype kImageCodeBytes = 8;

// The family members, each recorded under "V9" + its fourth and fifth characters +
// "NPM7".
constexpr std::array<const char*, 13> kV985Members = {"MN985V", "MN985D", "MN986V", "MN986D", "MN987V",
                                                      "MN987D", "MN988V", "MN988D", "MN989V", "MN989D",
                                                      "VN983V", "VN983D", "MN939D"};

// The image beside a path: the path itself when it already ends in ".BIN" in any case.
QString ImagePathOf(const QString& path)
{
    const platform::PathParts parts = platform::SplitPathParts(path);
    if (parts.extension.compare(QLatin1String(".BIN"), Qt::CaseInsensitive) == 0)
        return path;
    // "A/X.ROM" and "A/X" both give "A/X.BIN", so callers may pass either file of the pair.
    return parts.folder + parts.title + QLatin1String(".BIN");
}

QString MachineFile(const CIptEptCommonFun& common, const QString& model)
{
    return common.GetProgramFolder() + QLatin1String("Machine/") + model + QLatin1String(".PRM");
}

std::optional<QByteArray> ReadImage(const QString& path, bool followLinks = true)
{
    // Callers that write the image back pass false for followLinks, so that a link is not replaced
    // by a file.
    return platform::ReadRegularFile(path, kRomImageFileLimit, followLinks);
}

// The loaded model's identification: offset and bytes; nothing when its length lies
// outside what the record holds.
struct Identification
{
    qsizetype offset = 0;
    QByteArray bytes;
};
std::optional<Identification> IdentificationOf(const stPromParam& prom)
{
    // word1 is the length and values[2] the offset in the image. A length of 0 has to be refused
    // here: an empty identification would match any image.
    const int length = prom.word1;
    if (length < 1 || length > kRomIdentificationBytes || prom.values[2] < 0)
        return std::nullopt;
    // The length is passed explicitly, so zero bytes inside the identification are kept and
    // compared like the others.
    return Identification{prom.values[2], QByteArray(prom.text, length)};
}

} // namespace

bool IsUsableRomFileName(const QString& name)
{
    // ".." is refused anywhere in the name, so "A..B" fails as well.
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == '/' || c == '\\' || c == '\r' || c == '\n' || c == ',')
            return false;
    return true;
}

bool LoadRomModelParameters(CIptEptCommonFun& common, const QString& model)
{
    // The name is checked before anything else, so a refused one neither becomes part of a path
    // nor disturbs the parameters already loaded.
    return IsUsableRomFileName(model) &&
           common.LoadModelParameters(MachineFile(common, RomParameterModelName(common, model)));
}

QString RomParameterModelName(const CIptEptCommonFun& common, const QString& name)
{
    const QString upper = name.toUpper();
    const auto isFamilyName = [&] {
        return std::any_of(kV985Members.begin(), kV985Members.end(), [&](const char* member) {
            return V985FamilyNameOf(QLatin1String(member)) == upper;
        });
    };
    // Ordinary model names leave here, which saves them the scan of the Machine folder.
    if (!isFamilyName())
        return name;
    CMachineArray machines;
    ScanMachineFolder(common.GetProgramFolder() + QLatin1String("Machine/*.*"), machines);
    QString member;
    for (const CMachine& machine : machines) {
        // A machine that carries the name itself wins even when a member was met earlier in the
        // scan. That is why the loop only remembers the member below and goes on.
        if (machine.m_ModelName == name || machine.GetHeadName() == name)
            return name;
        if (member.isEmpty() && V985FamilyNameOf(machine.GetHeadName()) == upper)
            member = machine.m_ModelName;
    }
    // With no member in the folder the name is returned unchanged, and the caller's load then
    // tries a parameter file of that name.
    return member.isEmpty() ? name : member;
}

RomParams RomParamsOfContext(const CIptEptCommonFun& common)
{
    return RomParamsOf(common.m_head, common.m_prom);
}

void WriteRomModelId(const CIptEptCommonFun& common, const QString& imagePath)
{
    // The bytes come from the context, so the model whose identification is wanted must be loaded
    // before the call.
    const auto id = IdentificationOf(common.m_prom);
    // The image is replaced where it lies, never through a link.
    auto image = ReadImage(imagePath, false);
    if (!id || !image || id->offset + id->bytes.size() > image->size())
        return;
    // As many bytes go in as come out, so the image keeps its size and the addresses in it stay
    // valid.
    image->replace(id->offset, id->bytes.size(), id->bytes);
    platform::SaveFileAtomically(imagePath, *image);
}

bool IsV985Model(const QString& name)
{
    // This test goes by prefix and is wider than the member table: any name starting with "MN9"
    // passes, even one for which V985FamilyNameOf returns nothing.
    const QString upper = name.toUpper();
    return upper.startsWith(QLatin1String("MN9")) ||
           (upper.startsWith(QLatin1String("V9")) && upper.endsWith(QLatin1String("NPM7")));
}

QString V985FamilyNameOf(const QString& code)
{
    // The V and D variants share a name: "VN983V" and "VN983D" both give "V983NPM7". The
    // comparison is exact, so callers with names in any case convert them to upper case first.
    for (const char* member : kV985Members)
        if (code == QLatin1String(member))
            return QLatin1String("V9") + code.mid(3, 2) + QLatin1String("NPM7");
    return {};
}

bool IsFamilyImageOf(const QString& recorded, const QString& model)
{
    const QString upper = recorded.toUpper();
    // V985FamilyNameOf returns an empty string for a model outside the table, so without this test
    // an empty record would match every such model.
    if (upper.isEmpty())
        return false;
    // For "MN988D" both "V985NPM7" and "V988NPM7" match, but "V989NPM7" does not.
    return (upper == QLatin1String("V985NPM7") && IsV985Model(model)) ||
           upper == V985FamilyNameOf(model.toUpper());
}

short IdentifyRomImageModel(CIptEptCommonFun& common, const QString& imagePath, QString& headName)
{
    QStringList names;
    common.ScanPrmFolder(common.GetProgramFolder() + QLatin1String("Machine/*.*"), false, names);
    const auto image = ReadImage(ImagePathOf(imagePath));
    if (!image) {
        headName.clear();
        return kRomModelUnreadable;
    }
    // Stands unless a model matches. The context then holds the last candidate that was loaded,
    // not a model of this image.
    headName = QLatin1String(kRomOtherModel);
    for (const QString& name : names) {
        // Each candidate replaces the parameters in the context. Type codes below 101 are not
        // considered for ROM images.
        if (!LoadRomModelParameters(common, name) || common.GetTypeCode() < 101)
            continue;
        const auto id = IdentificationOf(common.m_prom);
        // sliced() requires a range inside the data, so an identification reaching past the end of
        // the image has to be skipped before the comparison.
        if (!id || id->offset + id->bytes.size() > image->size())
            continue;
        if (QByteArrayView(*image).sliced(id->offset, id->bytes.size()) == id->bytes) {
            // The name may fill all 12 characters without a terminating zero, hence the bounded
            // length. Returning at once leaves the matching model loaded, which ReadRomInfoRecord
            // and NormaliseRomInfoModel rely on.
            headName = QString::fromLatin1(common.m_prom.name, qstrnlen(common.m_prom.name, 12));
            return kRomModelIdentified;
        }
    }
    return kRomModelOther;
}

QString RomImageLinkRefusal(const QString& imagePath)
{
    const QString link = RomImageLinkOf(imagePath);
    return link.isEmpty() ? QString() : LoadImportExportString(kStrRomImageIsLink).arg(link);
}

QString RomTransferErrorText(short status, const QString& imagePath)
{
    if (status != kRomImageIsLink)
        return CIptEptCommonFun::GetConvertErrorText(status);
    const QString refusal = RomImageLinkRefusal(imagePath);
    // The link may have gone since it stopped the change; the file it stood for is named.
    return refusal.isEmpty() ? LoadImportExportString(kStrRomImageIsLink).arg(RomInfoPathOf(imagePath))
                             : refusal;
}

bool CreateRomInfoFile(CIptEptCommonFun& common, QString romFileName)
{
    if (romFileName.isEmpty())
        return false;
    if (!romFileName.contains(QLatin1String("BIN")))
        romFileName += QLatin1String(".BIN");
    // An image that is a link is not ours to keep books for: nothing is made beside it.
    if (QFileInfo(romFileName).isSymLink())
        return false;
    QString model;
    const short found = IdentifyRomImageModel(common, romFileName, model);
    // Only an unreadable image stops here. An unknown one goes on and is recorded as "Other",
    // unlike in ReadRomInfoRecord, which makes no file for it.
    if (found < 0)
        return false;
    if (model != QLatin1String(kRomOtherModel))
        LoadRomModelParameters(common, model);
    return WriteRomInfoFile(romFileName, model, common.m_prom.sizeCode, QString(),
                            RomParamsOfContext(common));
}

std::optional<stRomInfo> ReadRomInfoRecord(CIptEptCommonFun& common, const QString& path)
{
    // With an information file present the context is not touched: its parameters remain those of
    // the model loaded before, which need not be the recorded one.
    if (auto info = ReadRomInfoFile(path))
        return info;
    const QString image = ImagePathOf(path);
    QString model;
    if (IdentifyRomImageModel(common, image, model) != kRomModelIdentified || model.isEmpty())
        return std::nullopt;
    // An image that is a link (or one whose information file is a dangling link) gets no
    // file made beside it: its record is the one the file would hold, kept in memory.
    if (!RomImageLinkOf(image).isEmpty()) {
        const short count = GetRomProgramCount(image, RomParamsOfContext(common));
        const auto record =
            MakeRomInfoRecord(model, count < 0 ? 0 : count, common.m_prom.sizeCode, QString());
        // The record goes through its byte form and the parser, so the caller gets the same kind
        // of result as from a file.
        return ParseRomInfoRecord(
            QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(record.size())));
    }
    if (!WriteRomInfoFile(image, model, common.m_prom.sizeCode, QString(), RomParamsOfContext(common)))
        return std::nullopt;
    // Read back from the file just written, so the caller sees what later reads will see.
    return ReadRomInfoFile(path);
}

QString GetRomInfoModel(CIptEptCommonFun& common, const QString& path)
{
    const auto info = ReadRomInfoRecord(common, path);
    return info ? info->modelName : QString();
}

QString GetRomComment(CIptEptCommonFun& common, const QString& path)
{
    const auto info = ReadRomInfoRecord(common, path);
    return info ? info->comment : QString();
}

void EnsureRomInfoFile(CIptEptCommonFun& common, const QString& path)
{
    ReadRomInfoRecord(common, path);
}

short GetRomDataCount(CIptEptCommonFun& common, const QString& path)
{
    const auto info = ReadRomInfoRecord(common, path);
    // The recorded count lists rows; one above what a directory's count byte can hold
    // is not the image's, whose own count is taken instead.
    const bool recorded = info && info->programCount <= 255;
    // The fallback finds the directory by the parameters in the context, so the image's model
    // should be loaded by then.
    const short count = recorded ? info->programCount : GetRomProgramCount(path, RomParamsOfContext(common));
    return count < 0 ? short{0} : count;
}

short GetRomDataEnd(const CIptEptCommonFun& common, QString romFileName, std::int32_t& directoryOffset,
                    std::int32_t& dataEnd)
{
    // Cleared first and set again only at the end, so every failure leaves both outputs 0.
    directoryOffset = 0;
    dataEnd = 0;
    if (!romFileName.toUpper().contains(QLatin1String("BIN")))
        romFileName += QLatin1String(".BIN");
    const auto image = ReadImage(romFileName);
    const std::int32_t offset = common.m_prom.values[0];
    // The count byte and the address it points at are read only inside the file.
    if (!image || offset < 0 || offset >= image->size())
        return -1;
    const int count = static_cast<std::uint8_t>(image->at(offset));
    // Without programs the data ends right after the count byte.
    std::int32_t end = offset + 1;
    if (count != 0) {
        // The four-byte addresses start at offset + 2, and the one at index count is the end of
        // the data. With offset 256 and 3 programs it lies at 256 + 2 + 12 = 270, in bytes 270 to
        // 273. The sum is made in qsizetype so that a large offset cannot overflow 32 bits.
        const qsizetype at = qsizetype{offset} + 2 + 4 * qsizetype{count};
        if (at + 4 > image->size())
            return -1;
        end = static_cast<std::int32_t>(
            CIptEptCommonFun::ReadBigEndian32(reinterpret_cast<const BYTE*>(image->constData() + at)));
    }
    directoryOffset = offset;
    dataEnd = end;
    return 0;
}

int GetRomFreeStitches(const CIptEptCommonFun& common, const QString& romFileName)
{
    std::int32_t offset = 0;
    std::int32_t end = 0;
    if (GetRomDataEnd(common, romFileName, offset, end) != 0)
        return -1;
    // values[1] is the upper limit the data end is measured against. The subtraction is done in 64
    // bits because the end comes from the image and may be any 32-bit value.
    const std::int64_t room = std::int64_t{common.m_prom.values[1]} - end;
    switch (common.GetTypeCode()) {
    case 120:
        // This type has a fixed limit that does not depend on the room, though the image must
        // still have been readable to get here.
        return common.m_head.maxStitchCount;
    case 130:
        // A room of 638 bytes gives (638 - 38) / 6 = 100 stitches; in the default case 315 bytes
        // give (315 - 15) / 3 = 100.
        return static_cast<int>((room - 38) / 6);
    default:
        return static_cast<int>((room - 15) / 3);
    }
}

QString GetRomVersionText(const CIptEptCommonFun& common, QString imagePath, const QString& headName)
{
    Q_UNUSED(headName); // the caller has loaded the model's parameters
    const int type = common.m_prom.word2;
    if (type < 0 || type > 3)
        return QStringLiteral("Unknown Version Type");
    // The three blanks at positions 3 to 5 are filled in below: a letter, then two digits that
    // stay blank when the version number is zero.
    QString text = type == 1 ? QStringLiteral("XY-   ") : QStringLiteral("MN-   ");
    if (!imagePath.toUpper().contains(QLatin1String(".BIN")))
        imagePath += QLatin1String(".BIN");
    const auto image = ReadImage(imagePath);
    if (!image)
        return LoadImportExportString(41457);

    // The version block; bytes past the end of the image read as 0.
    const qsizetype offset = type <= 1 ? 4 : type == 2 ? 17 : 256;
    const qsizetype count = type <= 1 ? 2 : type == 2 ? 8 : 16;
    QByteArray block(count, '\0');
    // An image shorter than the offset gives a negative difference, which becomes 0 bytes to copy.
    // The min() in the next line keeps the source pointer inside the data in that case.
    const qsizetype available = std::clamp<qsizetype>(image->size() - offset, 0, count);
    std::copy_n(image->constData() + std::min(offset, image->size()), available, block.data());
    const auto byte = [&](int i) { return static_cast<std::uint8_t>(block[i]); };
    const auto ch = [&](int i) { return QChar(byte(i)); };

    if (type <= 1) {
        // Types 0 and 1 store numbers, not characters: the bytes 7 and 2 give 64 + 2 = "B" and the
        // digits "0" and "7", so "MN-B07".
        text[3] = QChar(64 + byte(1));
        if (byte(0) != 0) {
            text[4] = QChar(u'0' + byte(0) / 10);
            text[5] = QChar(u'0' + byte(0) % 10);
        }
    } else if (type == 2) {
        // Type 2 stores characters, taken over as they are: the letter from image byte 17 + 3 =
        // 20, the digits from bytes 23 and 24.
        text[3] = ch(3);
        if (!(byte(6) == '0' && byte(7) == '0')) {
            text[4] = ch(6);
            text[5] = ch(7);
        }
    } else if (byte(9) == 'M' && byte(10) == 'N') {
        text[3] = ch(12);
        if (!(byte(13) == '0' && byte(14) == '0')) {
            text[4] = ch(13);
            text[5] = ch(14);
        }
    } else {
        text.replace(3, 3, QStringLiteral("???"));
    }
    return text;
}

bool GetRomImageInfo(CIptEptCommonFun& common, const QString& imagePath, QString& version, QString& count,
                     QString& model, QString& date, QString& comment)
{
    const QFileInfo info(imagePath);
    date = info.exists() ? info.lastModified().toString(QStringLiteral("yyyy/MM/dd  HH:mm:ss")) : QString();
    // The model comes first because reading the record may load other parameters; the load after
    // it sets the context for the version and the count. Model and date are already set when that
    // load fails.
    model = GetRomInfoModel(common, imagePath);
    if (!LoadRomModelParameters(common, model))
        return false;
    version = GetRomVersionText(common, imagePath, model);
    comment = GetRomComment(common, imagePath);
    count = QString::asprintf("%02d", GetRomDataCount(common, imagePath));
    return true;
}

void NormaliseRomImageModel(const QString& imagePath)
{
    auto image = ReadImage(imagePath, false);
    if (!image || image->size() < kImageCodeOffset + kImageCodeBytes)
        return;
    const QByteArray field = image->mid(kImageCodeOffset, kImageCodeBytes);
    const QString family =
        V985FamilyNameOf(QString::fromLatin1(field.constData(), qstrnlen(field, kImageCodeBytes)));
    // An image already carrying a family name stops here too, since family names are not member
    // codes, so repeated runs do not write it again.
    if (family.isEmpty())
        return;
    QByteArray replaced(kImageCodeBytes, '\0');
    replaced.replace(0, family.size(), family.toLatin1());
    image->replace(kImageCodeOffset, kImageCodeBytes, replaced);
    // Replaced whole: a failed write leaves the old image.
    platform::SaveFileAtomically(imagePath, *image);
}

void NormaliseRomInfoModel(CIptEptCommonFun& common, const QString& infoPath)
{
    // Checked before the record is read, because ReadRomInfoRecord would otherwise create the
    // missing file.
    if (!QFileInfo(infoPath).isFile())
        return;
    const auto info = ReadRomInfoRecord(common, infoPath);
    if (!info)
        return;
    const QString model = info->modelName.toUpper();
    QString renamed = V985FamilyNameOf(model);
    if (renamed.isEmpty() && model == QLatin1String("WN355R"))
        renamed = QStringLiteral("V355N");
    if (renamed.isEmpty())
        return;
    // The programs are counted with the image's own model, as identified from the image:
    // the model loaded in the context (another one chosen in the dialog) may keep its
    // directory elsewhere. Where the image names no count, the recorded one stays.
    const QString image = ImagePathOf(infoPath);
    short count = info->programCount;
    QString identified;
    if (IdentifyRomImageModel(common, image, identified) == kRomModelIdentified) {
        const short counted = GetRomProgramCount(image, RomParamsOfContext(common));
        if (counted >= 0)
            count = counted;
    }
    // Only the name and possibly the count change; the ROM type and the user's comment are carried
    // over.
    WriteRomInfoFileWithCount(infoPath, renamed, count, info->romTypeCode, info->comment);
}

void NormaliseRomFolder(CIptEptCommonFun& common, const QString& path)
{
    QString drive;
    QString folder;
    SplitPath(path, &drive, &folder, nullptr, nullptr);
    const QString dir = drive + folder;
    const QFileInfoList entries =
        QDir(dir.isEmpty() ? QStringLiteral(".") : dir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    // The list was complete before the first file is rewritten, so the replacements do not disturb
    // the loop.
    for (const QFileInfo& entry : entries) {
        const QString upper = entry.fileName().toUpper();
        if (upper.endsWith(QLatin1String("BIN")))
            NormaliseRomImageModel(dir + entry.fileName());
        else if (upper.endsWith(QLatin1String("ROM")))
            NormaliseRomInfoModel(common, dir + entry.fileName());
    }
}

void ListRomFiles(CIptEptCommonFun& common, const QString& pattern, const QString& headName,
                  QStringList& titles)
{
    // Has to come before the comparison: an image recorded as "MN989V" becomes "V989NPM7", and the
    // test below expects such names.
    NormaliseRomFolder(common, pattern);
    QString drive;
    QString folder;
    QString name;
    QString extension;
    SplitPath(pattern, &drive, &folder, &name, &extension);
    const QString dir = drive + folder;
    // Names on media match whatever their case (the filter is not case-sensitive).
    const QFileInfoList entries =
        QDir(dir.isEmpty() ? QStringLiteral(".") : dir)
            .entryInfoList({name + extension}, QDir::Files | QDir::Hidden, QDir::Name);
    const QString wanted = headName.toUpper();
    for (const QFileInfo& entry : entries) {
        if (!entry.fileName().toUpper().endsWith(QLatin1String(".BIN")))
            continue;
        const QString path = dir + entry.fileName();
        // Reading the model may create an information file for an image that had none, so listing
        // can write to the folder.
        const QString model = GetRomInfoModel(common, path).toUpper();
        // With the head name "MN989D", images recorded as "V989NPM7" or "V985NPM7" are taken as
        // family images. "ALL" also takes images without a record.
        if (headName == QLatin1String("ALL") || model == wanted || IsFamilyImageOf(model, headName))
            titles.append(platform::SplitPathParts(path).title);
    }
}
