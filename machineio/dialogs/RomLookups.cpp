/*
 * Answers questions about ROM images from the information file beside them, falling back on the
 * image's bytes and the model parameters when that file is missing. The context is shared working
 * state: identifying an image loads one model after another into it, and the version text and the
 * fallback count depend on the model loaded at that moment. Look-ups that need a particular model
 * must therefore load it after any identification. Listing or describing images can also write
 * missing information files.
 */
#include "machineio/dialogs/RomLookups.h"

#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/RomImage.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace romlookup {

namespace {

QString MachineFolder(const CIptEptCommonFun& context)
{
    // The program folder is joined without a separator, so it has to end in a slash.
    return context.GetProgramFolder() + QStringLiteral("Machine/");
}

std::optional<QByteArray> ReadImage(const QString& imagePath)
{
    return ReadRegularFile(imagePath, kRomImageFileLimit);
}

// The image's information, creating the file where the image's model can be told.
std::optional<stRomInfo> InfoCreatingIt(CIptEptCommonFun& context, const QString& imagePath)
{
    if (auto info = ReadRomInfoFile(imagePath))
        return info;
    QString head;
    // Only result 0 goes on; an image that matches no model gets no information file here, unlike
    // in a direct call of CreateRomInfoFile.
    if (IdentifyRomImageModel(context, imagePath, head) != 0 || head.isEmpty())
        return std::nullopt;
    if (!CreateRomInfoFile(context, imagePath))
        return std::nullopt;
    return ReadRomInfoFile(imagePath);
}

} // namespace

// For example "v985npm7" passes by its "V9" start and "NPM7" end, and a name starting "mn9" passes
// whatever follows.
bool IsV985Model(const QString& name)
{
    const QString upper = name.toUpper();
    return upper.left(3) == QLatin1String("MN9") ||
           (upper.left(2) == QLatin1String("V9") && upper.right(4) == QLatin1String("NPM7"));
}

QString ImagePathOf(const QString& folder, const QString& title)
{
    const QString path = folder + title + QStringLiteral(".BIN");
    if (QFileInfo::exists(path))
        return path;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString& name : dir.entryList({title + QStringLiteral(".*")}, QDir::Files))
        if (name.size() == title.size() + 4 && name.right(4).toUpper() == QLatin1String(".BIN"))
            return folder + name;
    return path;
}

QString GetRomInfoModel(const QString& imagePath)
{
    const auto info = ReadRomInfoFile(imagePath);
    return info ? info->modelName : QString();
}

int GetRomDataCount(const CIptEptCommonFun& context, const QString& imagePath)
{
    // A recorded count wins without the image being opened.
    if (const auto info = ReadRomInfoFile(imagePath))
        return std::max<int>(0, info->programCount);
    const auto image = ReadImage(imagePath);
    const RomParams params = RomParamsOf(context.m_head, context.m_prom);
    if (!image || params.directoryOffset < 0 || params.directoryOffset >= image->size())
        return 0;
    // The cast keeps bytes above 127 positive: 0xC8 counts as 200, not -56. A count over the
    // model's maximum is taken as no directory at all, so 200 with a maximum of 99 gives 0.
    const int count = static_cast<std::uint8_t>(image->at(static_cast<qsizetype>(params.directoryOffset)));
    return count > params.maxPrograms ? 0 : count;
}

short IdentifyRomImageModel(CIptEptCommonFun& context, const QString& imagePath, QString& headName)
{
    headName.clear();
    const auto image = ReadImage(imagePath);
    if (!image)
        return -1;
    QStringList models;
    context.ScanPrmFolder(MachineFolder(context) + QStringLiteral("*.*"), false, models);
    // This name stands unless a model matches, and goes with result 1.
    headName = QStringLiteral("Other");
    for (const QString& model : models) {
        // Each load replaces the context's parameters, including for models that are then passed
        // over, so callers cannot count on the model they had loaded before.
        if (!context.LoadModelParameters(MachineFolder(context) + model + QStringLiteral(".PRM")) ||
            context.GetTypeCode() < 101)
            continue;
        // The identification field holds at most 12 bytes.
        const int length = std::clamp(context.m_prom.word1, 0, 12);
        const qsizetype offset = context.m_prom.values[2];
        // The whole field must lie inside the image: with 4096 bytes, offset 4090 and length 12
        // would end at 4102, so that model is skipped.
        if (offset < 0 || offset + length > image->size())
            continue;
        if (image->mid(offset, length) == QByteArray(context.m_prom.text, length)) {
            // The name field may fill all 12 bytes without a terminator, hence the bounded length.
            headName = QString::fromLatin1(context.m_prom.name, qstrnlen(context.m_prom.name, 12));
            return 0;
        }
    }
    return 1;
}

bool CreateRomInfoFile(CIptEptCommonFun& context, const QString& imagePath)
{
    QString head;
    const short found = IdentifyRomImageModel(context, imagePath, head);
    if (found < 0)
        return false;
    if (head != QLatin1String("Other"))
        context.LoadModelParameters(MachineFolder(context) + head + QStringLiteral(".PRM"));
    return WriteRomInfoFile(imagePath, head, context.m_prom.sizeCode, QString(),
                            RomParamsOf(context.m_head, context.m_prom));
}

QString GetRomVersionText(const CIptEptCommonFun& context, const QString& imagePath)
{
    const int type = context.m_prom.word2;
    if (type < 0 || type > 3)
        return QStringLiteral("Unknown Version Type");
    // Positions 3 to 5 are blanks to be filled below: a letter, then two digits that stay blank
    // when the version number is zero.
    QString text = type == 1 ? QStringLiteral("XY-   ") : QStringLiteral("MN-   ");
    const auto image = ReadImage(imagePath);
    if (!image)
        return LoadImportExportString(kStrFileOpenError);
    const auto at = [&](qsizetype i) -> int {
        // Bytes past the end read as 0, so a short image gives an incomplete text instead of an
        // access out of range.
        return i < image->size() ? static_cast<std::uint8_t>(image->at(i)) : 0;
    };
    if (type <= 1) {
        // Types 0 and 1 store plain numbers: byte 5 of 1 gives "A", and byte 4 of 12 gives "1" and
        // "2", so type 1 shows "XY-A12". Types 2 and 3 hold characters that are copied as they
        // are.
        text[3] = QChar(64 + at(5));
        if (at(4) != 0) {
            text[4] = QChar('0' + at(4) / 10);
            text[5] = QChar('0' + at(4) % 10);
        }
    } else if (type == 2) {
        text[3] = QChar(at(17 + 3));
        if (!(at(17 + 6) == '0' && at(17 + 7) == '0')) {
            text[4] = QChar(at(17 + 6));
            text[5] = QChar(at(17 + 7));
        }
    } else if (at(256 + 9) == 'M' && at(256 + 10) == 'N') {
        text[3] = QChar(at(256 + 12));
        if (!(at(256 + 13) == '0' && at(256 + 14) == '0')) {
            text[4] = QChar(at(256 + 13));
            text[5] = QChar(at(256 + 14));
        }
    } else {
        text.replace(3, 3, QStringLiteral("???"));
    }
    return text;
}

bool GetRomImageInfo(CIptEptCommonFun& context, const QString& imagePath, QString& version, QString& count,
                     QString& model, QString& date, QString& comment)
{
    const QFileInfo file(imagePath);
    date = file.exists() ? file.lastModified().toString(QStringLiteral("yyyy/MM/dd  HH:mm:ss")) : QString();
    const auto info = InfoCreatingIt(context, imagePath);
    model = info ? info->modelName : QString();
    // This load must follow InfoCreatingIt, which may leave another model in the context; the
    // version text and the count below read the parameters loaded here.
    if (!context.LoadModelParameters(MachineFolder(context) + model + QStringLiteral(".PRM")))
        return false;
    version = GetRomVersionText(context, imagePath);
    comment = info ? info->comment : QString();
    count = QString::asprintf("%02d", GetRomDataCount(context, imagePath));
    return true;
}

void ListRomFiles(CIptEptCommonFun& context, const QString& folder, const QString& headName,
                  QStringList& titles)
{
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // The length test also drops a file named just ".BIN", which would give an empty title.
        if (name.size() <= 4 || name.right(4).toUpper() != QLatin1String(".BIN"))
            continue;
        // Names are joined directly to the folder, so it must end in a slash.
        const auto info = InfoCreatingIt(context, folder + name);
        const QString recorded = info ? info->modelName.toUpper() : QString();
        // "ALL" is matched exactly, other names in any letter case. The family rule works one way:
        // an image recorded "V985NPM7" is listed for a name starting "MN9", but one recorded under
        // such a name is not listed for "V985NPM7".
        if (headName == QLatin1String("ALL") ||
            (recorded == QLatin1String("V985NPM7") && IsV985Model(headName)) ||
            recorded == headName.toUpper())
            titles << name.left(name.size() - 4);
    }
}

} // namespace romlookup
