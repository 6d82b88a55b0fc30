/*
 * Pairs a ROM image ".BIN" with the ".ROM" information file of the same base name beside it and
 * derives from the two what a list shows. Listing walks a folder, reads the model recorded for
 * each image and keeps the titles that match. Building a row first loads the parameters of the
 * recorded model into the shared context, because the version layout and the fallback program
 * count depend on them. Nothing is cached here, so each call reads the disk again.
 */
#include "machineio/dialogs/MediaRomFiles.h"

#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/RomImage.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

bool MediaIsV985Model(const QString& name)
{
    const QString upper = name.toUpper();
    // "MN9" at the start is enough by itself, while "V9" also needs the ending: "V985NPM7" passes
    // and "V985" does not.
    return upper.startsWith(QLatin1String("MN9")) ||
           (upper.startsWith(QLatin1String("V9")) && upper.endsWith(QLatin1String("NPM7")));
}

QString MediaRomInfoModel(const QString& imagePath)
{
    QString path = imagePath;
    // The suffix is added so that completeBaseName() removes nothing else: a bare title "A.B"
    // would lose ".B" and lead to "A.ROM".
    if (!path.toUpper().endsWith(QLatin1String(".BIN")))
        path += QLatin1String(".BIN");
    const QFileInfo image(path);
    const QString info = FindMediaFile(image.path() + u'/', image.completeBaseName() + QLatin1String(".ROM"));
    const std::optional<stRomInfo> record = ReadRomInfoFile(info);
    return record ? record->modelName : QString();
}

bool MediaRomModelMatches(const QString& infoModel, const QString& model)
{
    const QString upper = infoModel.toUpper();
    // An image without a recorded model matches no model, not even an empty one. The family rule
    // works one way: an image recorded as "V985NPM7" suits a model "MN9...", but not the reverse.
    return (!upper.isEmpty() && upper == model.toUpper()) ||
           (upper == QLatin1String("V985NPM7") && MediaIsV985Model(model));
}

QStringList MediaListRomFiles(const QString& folder, const QString& model)
{
    QStringList titles;
    const QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (file.suffix().toUpper() != QLatin1String("BIN"))
            continue;
        const QString recorded = MediaRomInfoModel(file.filePath()).toUpper();
        // "ALL" is compared as written, case included, and also lets in images that have no
        // information file.
        if (model == QLatin1String("ALL") || MediaRomModelMatches(recorded, model))
            titles.append(file.completeBaseName());
    }
    return titles;
}

namespace {

// The version of the image as the model's PROM block says where it is kept.
QString RomVersionText(const CIptEptCommonFun& common, const QString& imagePath)
{
    const int type = common.m_prom.word2;
    QString text;
    // The three blanks after the dash are positions 3 to 5: one letter and two digits, filled in
    // below.
    if (type == 0 || type == 2 || type == 3)
        text = QStringLiteral("MN-   ");
    else if (type == 1)
        text = QStringLiteral("XY-   ");
    else
        return QStringLiteral("Unknown Version Type");
    const std::optional<QByteArray> image = ReadRegularFile(imagePath);
    if (!image)
        return LoadImportExportString(kStrFileOpenError);
    const auto at = [&](int offset) -> int {
        // An offset past the end reads as 0, so a short image still gives a text.
        return offset < image->size() ? static_cast<unsigned char>(image->at(offset)) : 0;
    };
    if (type == 0 || type == 1) {
        // The letter is stored as its number and the digits as one value: bytes 5 and 4 holding 1
        // and 12 give "MN-A12" for type 0. A value of 0 leaves the digits blank.
        text[3] = QChar(64 + at(5));
        if (at(4) != 0) {
            text[4] = QChar(u'0' + at(4) / 10);
            text[5] = QChar(u'0' + at(4) % 10);
        }
    } else if (type == 2) {
        // Here the bytes are characters already and are copied as they stand; the digits "00" stay
        // blank.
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

} // namespace

std::optional<MediaRomRow> MediaRomRowOf(CIptEptCommonFun& common, const QString& imagePath)
{
    MediaRomRow row;
    const QFileInfo file(imagePath);
    if (file.exists())
        row.date = file.lastModified().toString(QStringLiteral("yyyy/MM/dd  HH:mm:ss"));
    const QString info = FindMediaFile(file.path() + u'/', file.completeBaseName() + QLatin1String(".ROM"));
    const std::optional<stRomInfo> record = ReadRomInfoFile(info);
    row.model = record ? record->modelName : QString();
    if (!common.LoadModelParameters(common.GetProgramFolder() + QLatin1String("Machine/") + row.model +
                                    QLatin1String(".PRM")))
        return std::nullopt;
    row.version = RomVersionText(common, imagePath);
    row.comment = record ? record->comment : QString();
    // A recorded count wins. Otherwise the programs are counted in the image with the parameters
    // just loaded, and a negative count is shown as "00".
    int count = record ? record->programCount
                       : GetRomProgramCount(imagePath, RomParamsOf(common.m_head, common.m_prom));
    row.count = QString::asprintf("%02d", count < 0 ? 0 : count);
    return row;
}
