#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A stitch file (DST) of `count` stitches going back and forth 0.1 mm on the x axis,
// "many.dst" in the folder: its read takes a while in any build. Empty when it cannot
// be written.
inline QString WriteBackAndForthDst(const QTemporaryDir& dir, int count)
{
    QByteArray bytes(512, ' ');
    bytes.replace(0, 3, "LA:");
    bytes.reserve(512 + 3 * (count + 2));
    bytes.append("\x00\x00\x03", 3);
    for (int i = 0; i < count; ++i)
        bytes.append(i % 2 == 0 ? "\x01\x00\x03" : "\x02\x00\x03", 3);
    bytes.append("\x00\x00\xF3", 3);
    const QString path = dir.filePath(QStringLiteral("many.dst"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}
