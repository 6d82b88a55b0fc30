#pragma once

// What this process has read so far, for tests that bound what a command reads.

#include <QByteArray>
#include <QFile>
#include <QList>

// Bytes this process has read through read calls so far (rchar of /proc/self/io), or -1
// where the system does not tell.
inline qint64 BytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}
