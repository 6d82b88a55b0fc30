// Feeds arbitrary bytes to the intermediate stream's readers: the header, the
// record reader with its dump, and the header walk must end with a result.
#include "machineio/formats/AllStream.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "platform/ByteBuffer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;

    std::vector<std::uint8_t> stream(data, data + size);
    // The import reads the stream from its work file a piece at a time: it must give
    // what the reader over the bytes in memory gives.
    const QString path = dir.path() + "/fuzz.all";
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size))
            __builtin_trap();
    }
    for (int typeCode : {11, 130}) {
        CIptEptCommonFun common;
        common.m_strWorkFolder = dir.path() + "/";
        common.m_head.typeCode = typeCode;
        ByteReader in(stream);
        if (!common.ReadAllHeaderInfo(in))
            continue;
        CStitchDataArray records;
        const bool read = common.ReadAllFile(in, records);
        // How the file is taken in pieces does not depend on the type.
        if (typeCode != 130)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(static_cast<qint64>(kAllHeaderSize)))
            __builtin_trap();
        CStitchDataArray fromFile;
        if (common.ReadAllFile(file, fromFile) != read || records != fromFile)
            __builtin_trap();
    }
    std::int32_t minX = 0, maxY = 0, maxX = 0, minY = 0;
    GetAllStreamExtents(stream, minX, maxY, maxX, minY);
    UpdateAllHeader(stream);
    return 0;
}
