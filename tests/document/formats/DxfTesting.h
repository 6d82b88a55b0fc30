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
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "cannot start " << kPython << " (the ezdxf peer is required)";
        return result;
    }
    if (!process.waitForFinished(120000)) {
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

template <class T> const T& As(const CDXF::CDXFObject& object)
{
    return dynamic_cast<const T&>(object);
}

} // namespace dxftesting
