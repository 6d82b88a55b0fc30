#pragma once

#include "model/Machine.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstring>

// Parameter files for the machine tests, made in temporary folders.
namespace machinefiles {

// A machine of the type with a 100 x 50 mm area at 0.1 mm per unit and a valid block.
inline CMachine Make(const char* headName, int typeCode)
{
    CMachine m;
    std::memcpy(m.m_Head.name, headName, strnlen(headName, 10)); // up to 10, no terminator needed
    m.m_Head.typeCode = typeCode;
    m.m_Head.scaleX = 0.1f;
    m.m_Head.scaleY = 0.1f;
    m.m_Head.maxStitchCount = 20000;
    m.m_Head.maxStitchLength = 12.7f;
    m.m_Head.minStitchLength = 0.1f;
    m.m_Head.areaLeft = -500;
    m.m_Head.areaTop = -250;
    m.m_Head.areaRight = 500;
    m.m_Head.areaBottom = 250;
    m.m_Floppy.mediaCode = 2;
    m.m_Cf.mediaCode = 2;
    m.m_Prom.sizeCode = 0x1000;
    return m;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline bool Write(const QString& path, const CMachine& m)
{
    return WriteBytes(path, MakeMachineParamFile(m));
}

} // namespace machinefiles
