/*
 * Ties a design's picture to a text file beside it and turns between full paths and the bare names
 * a design stores. Saving either keeps a picture already in the folder or copies it in under a
 * random name. Loading accepts a name only if that text file opens, so the text file, not the
 * picture, decides whether a name is taken or found.
 */
#include "document/formats/ImageInfoFile.h"

#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// Pictures larger than this are not copied.
constexpr qint64 kMaxPictureSize = qint64{1} << 30;
constexpr int kMaxNameTries = 100000;

bool Exists(const QString& path)
{
    return QFileInfo::exists(path);
}

void WriteInfoFile(const QString& picturePath, const QString& sourcePath, const ImagePlacement& placement)
{
    platform::SaveFileAtomically(ImageInfoFilePath(picturePath), BuildImageInfoText(sourcePath, placement));
}

} // namespace

QString ImageInfoFilePath(const QString& picturePath)
{
    return picturePath.left(picturePath.size() - 4) + QStringLiteral(".txt");
}

QByteArray BuildImageInfoText(const QString& sourcePath, const ImagePlacement& p)
{
    QByteArray text = sourcePath.toUtf8();
    text += '\n';
    for (int v : {p.x, p.y, p.width, p.height})
        text += QByteArray::number(v) + '\n';
    return text;
}

QString StoreImageForDesign(const QString& pictureFolder, QString& imagePath, const ImagePlacement& placement)
{
    if (imagePath.isEmpty())
        return QString();
    // A plain text prefix test; names are appended directly, so pictureFolder must end with a
    // separator.
    if (imagePath.startsWith(pictureFolder, Qt::CaseSensitive)) {
        WriteInfoFile(imagePath, imagePath, placement);
        return imagePath.mid(pictureFolder.size());
    }
    QDir().mkdir(pictureFolder);
    QString name;
    for (int tries = 0; tries < kMaxNameTries; ++tries) {
        const quint32 r1 = QRandomGenerator::global()->generate();
        const quint32 r2 = QRandomGenerator::global()->generate();
        // Remainders 12 and 345 give 120345, padded to "00120345"; the largest value, 99999999,
        // still fits eight digits and an int.
        name = QStringLiteral("%1").arg((r1 % 10000) * 10000 + r2 % 10000, 8, 10, QLatin1Char('0'));
        if (!Exists(pictureFolder + name + QStringLiteral(".txt")))
            break;
    }
    // Four characters, matching what ImageInfoFilePath cuts off, so the copy's information file is
    // the very name tested in the loop.
    const QString extension = imagePath.right(4);
    const QString copy = pictureFolder + name + extension;
    WriteInfoFile(copy, imagePath, placement);
    if (const auto bytes = platform::ReadRegularFile(imagePath, kMaxPictureSize))
        platform::SaveFileAtomically(copy, *bytes);
    // Changed only after the original path is recorded; the next save then takes the in-folder
    // branch and makes no second copy.
    imagePath = copy;
    return name + extension;
}

bool IsPlainImageName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral("..")) && !QDir::isAbsolutePath(name);
}

QString FindImageForDesign(const QString& pictureFolder, const QString& name)
{
    if (!IsPlainImageName(name))
        return QString();
    const QString path = pictureFolder + name;
    QFile info;
    if (!platform::OpenRegularFileForReading(ImageInfoFilePath(path), info))
        return QString();
    return path;
}
