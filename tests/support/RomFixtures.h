#pragma once

#include "model/Machine.h"
#include "model/MachineFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstring>
#include <vector>

// ROM machines and ROM images for the ROM tests, made in temporary folders.
namespace romfixtures {

// A ROM model: its program directory at directoryOffset, usable space up to imageEnd,
// the identification bytes id at idOffset.
struct RomModel
{
    const char* head = "ROMA";
    int typeCode = 101;
    int sizeCode = 0x1000;
    int directoryOffset = 0x100;
    int imageEnd = 0x10000;
    int idOffset = 0x20;
    QByteArray id = "ROMA-ID";
    int versionType = 0;
    int maxPrograms = 20;
    int firstProgram = 1;
};

inline CMachine MakeRomMachine(const RomModel& r)
{
    CMachine m = machinefiles::Make(r.head, r.typeCode);
    m.m_Head.floppyTableCount = r.maxPrograms;
    m.m_Head.headWord14 = r.firstProgram;
    m.m_Head.headValue24 = 100000;
    std::memset(&m.m_Prom, 0, sizeof m.m_Prom);
    std::memcpy(m.m_Prom.name, r.head, strnlen(r.head, 10));
    m.m_Prom.sizeCode = r.sizeCode;
    m.m_Prom.values[0] = r.directoryOffset;
    m.m_Prom.values[1] = r.imageEnd;
    m.m_Prom.values[2] = r.idOffset;
    m.m_Prom.word1 = static_cast<int>(r.id.size());
    std::memcpy(m.m_Prom.text, r.id.constData(), std::min<std::size_t>(r.id.size(), sizeof m.m_Prom.text));
    m.m_Prom.word2 = r.versionType;
    return m;
}

// Writes programFolder + "Machine/" + fileName (the model's parameter file).
inline bool WriteRomModel(const QString& programFolder, const QString& fileName, const RomModel& r)
{
    return machinefiles::Write(programFolder + "Machine/" + fileName, MakeRomMachine(r));
}

// An image of size bytes of 0xFF holding the model's identification and the programs,
// laid out as the directory says: count, one unused byte, n + 1 big-endian addresses,
// then the programs one after another, each rounded up to an even length.
inline QByteArray MakeRomImage(const RomModel& r, const std::vector<QByteArray>& programs, int size = -1)
{
    QByteArray image(size < 0 ? r.imageEnd : size, '\xFF');
    image.replace(r.idOffset, r.id.size(), r.id);
    const int n = static_cast<int>(programs.size());
    image[r.directoryOffset] = static_cast<char>(n);
    image[r.directoryOffset + 1] = 0;
    int address = r.directoryOffset + 2 + 4 * (n + 1);
    for (int j = 0; j <= n; ++j) {
        for (int b = 0; b < 4; ++b)
            image[r.directoryOffset + 2 + 4 * j + b] = static_cast<char>(address >> (24 - 8 * b));
        if (j < n) {
            image.replace(address, programs[j].size(), programs[j]);
            address += static_cast<int>(programs[j].size() + (programs[j].size() & 1));
        }
    }
    return image;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    return machinefiles::WriteBytes(path, bytes);
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace romfixtures
