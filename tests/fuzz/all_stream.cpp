// Feeds arbitrary bytes to the intermediate stream's readers: the header, the
// record reader with its dump, and the header walk must end with a result.
#include "machineio/formats/AllStream.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "platform/ByteBuffer.h"

#include <QCoreApplication>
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
    for (int typeCode : {11, 130}) {
        CIptEptCommonFun common;
        common.m_strWorkFolder = dir.path() + "/";
        common.m_head.typeCode = typeCode;
        ByteReader in(stream);
        CStitchDataArray records;
        if (common.ReadAllHeaderInfo(in))
            common.ReadAllFile(in, records);
    }
    std::int32_t minX = 0, maxY = 0, maxX = 0, minY = 0;
    GetAllStreamExtents(stream, minX, maxY, maxX, minY);
    UpdateAllHeader(stream);
    return 0;
}
