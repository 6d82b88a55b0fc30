#pragma once

#include "document/formats/Dxf.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// Helpers of the DXF tests: drawings written by hand or by the peer, ezdxf, which
// also reads our writer's output back. A test that needs the peer fails when it is
// missing: the peer is part of the build's dependencies (tools/deps.sh).
namespace dxftesting {

inline constexpr const char* kPython = "/usr/bin/python3";

struct PythonResult
{
    bool ok = false;
    QString out;
};

// Runs a python script with ezdxf imported as "ezdxf" and the arguments; fails the
// test (with the script's error) unless it ends with status 0.
inline PythonResult RunPeer(const QString& script, const QStringList& args = {})
{
    QProcess process;
    QStringList all{QStringLiteral("-c"), QStringLiteral("import ezdxf, sys\n") + script};
    all += args;
    process.start(QString::fromLatin1(kPython), all);
    PythonResult result;
    if (!process.waitForStarted(600000)) {
        ADD_FAILURE() << "cannot start " << kPython << " (the ezdxf peer is required)";
        return result;
    }
    if (!process.waitForFinished(600000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the ezdxf script did not finish";
        return result;
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "ezdxf script failed: " << process.readAllStandardError().toStdString();
        return result;
    }
    result.ok = true;
    return result;
}

// Writes text as a file in the folder and returns its path.
inline QString WriteText(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

// A drawing of group code and value pairs, one per line, given as "code", "value", ...
inline QByteArray Pairs(std::initializer_list<const char*> items)
{
    QByteArray out;
    for (const char* item : items) {
        out += item;
        out += "\r\n";
    }
    return out;
}

// A drawing of several layers whose previews differ in every way the conversion can
// make them differ: layer colours from the table and by block; one block inserted on
// two layers, once more through another block (where its layer-"0" entities stay on
// "0") and once scaled (warning 16, nothing of it drawn); a layer far larger than the
// model range at the first unit (enlarged for it), one far smaller (its unit halved), one with only a
// line too short to draw; crossing lines of two colours on one layer, with an
// insertion's shapes between them; a closed polyline with a bulge, an arc across 0
// degrees and a whole ellipse.
inline QByteArray LayeredDrawing()
{
    const QByteArray tables =
        Pairs({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER"}) +
        Pairs({"0", "LAYER", "2", "Walls", "62", "1", "0", "LAYER", "2", "Doors", "62", "5"}) +
        Pairs({"0", "LAYER", "2", "Parts", "62", "30", "0", "LAYER", "2", "Nest", "62", "4"}) +
        Pairs({"0", "LAYER", "2", "Big", "62", "3", "0", "LAYER", "2", "Tiny", "62", "6"}) +
        Pairs({"0", "ENDTAB", "0", "ENDSEC"});
    const QByteArray blocks =
        Pairs({"0", "SECTION", "2", "BLOCKS"}) +
        Pairs({"0", "BLOCK", "8", "0", "2", "PART", "70", "0", "10", "1", "20", "1"}) +
        Pairs({"0", "LINE", "8", "0", "10", "1", "20", "1", "11", "3", "21", "4"}) +
        Pairs({"0", "CIRCLE", "8", "Doors", "62", "0", "10", "2", "20", "2", "40", "0.5"}) +
        Pairs({"0", "ARC", "8", "0", "62", "2", "10", "2", "20", "1", "40", "1.5", "50", "30", "51", "200"}) +
        Pairs({"0", "ENDBLK", "8", "0"}) +
        Pairs({"0", "BLOCK", "8", "0", "2", "NEST", "70", "0", "10", "0", "20", "0"}) +
        Pairs({"0", "INSERT", "8", "0", "2", "PART", "10", "5", "20", "0"}) +
        Pairs({"0", "LINE", "8", "Nest", "10", "0", "20", "0", "11", "4", "21", "4"}) +
        Pairs({"0", "ENDBLK", "8", "0", "0", "ENDSEC"});
    const QByteArray entities =
        Pairs({"0", "SECTION", "2", "ENTITIES"}) +
        Pairs({"0", "LINE", "8", "Walls", "10", "0", "20", "0", "11", "40", "21", "30"}) +
        Pairs({"0", "INSERT", "8", "Walls", "2", "PART", "10", "20", "20", "30"}) +
        Pairs({"0", "LINE", "8", "Walls", "62", "5", "10", "0", "20", "30", "11", "40", "21", "0"}) +
        Pairs({"0", "LWPOLYLINE", "8",   "Walls", "90", "3",  "70", "1",  "10", "5",  "20",
               "5", "42",         "0.6", "10",    "25", "20", "5",  "10", "15", "20", "20"}) +
        Pairs({"0", "ARC", "8", "Doors", "10", "10", "20", "10", "40", "3", "50", "350", "51", "10"}) +
        Pairs({"0", "INSERT", "8", "Parts", "2", "PART", "10", "-10", "20", "5"}) +
        Pairs({"0", "INSERT", "8", "Nest", "2", "NEST", "10", "0", "20", "-20"}) +
        Pairs({"0", "INSERT", "8", "Parts", "2", "PART", "10", "0", "20", "0", "41", "2"}) +
        Pairs({"0", "ELLIPSE", "8", "Big", "10", "1000", "20", "0", "11", "500", "21", "0", "40", "0.5", "41",
               "0", "42", "6.2832"}) +
        Pairs({"0", "LINE", "8", "Big", "62", "1", "10", "0", "20", "0", "11", "2000", "21", "0"}) +
        Pairs({"0", "LINE", "8", "Tiny", "10", "0", "20", "0", "11", "0.5", "21", "0.3"}) +
        Pairs({"0", "CIRCLE", "8", "Tiny", "10", "0.2", "20", "0.1", "40", "0.1"}) +
        Pairs({"0", "LINE", "8", "Empty", "10", "1", "20", "1", "11", "1", "21", "1"}) +
        Pairs({"0", "ENDSEC", "0", "EOF"});
    return tables + blocks + entities;
}

template <class T> const T& As(const CDXF::CDXFObject& object)
{
    return dynamic_cast<const T&>(object);
}

} // namespace dxftesting
