#pragma once

#include "platform/Folders.h"
#include "tests/support/PlatformSandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cstring>

// What the media checks set up alike: a sandbox whose program folder holds one machine
// model, compiled from its text by the parameter compiler (qv_prmc) as a user's models are.
class MediaCheckModel
{
public:
    MediaCheckModel(const QString& compiler, const QString& name, const char* text)
        : m_programFolder(m_sandbox.Root() + "program/"), m_program({.program = m_programFolder})
    {
        QDir().mkpath(m_programFolder + "Machine");
        QFile source(m_sandbox.Root() + name + ".txt");
        const auto size = static_cast<qint64>(std::strlen(text));
        m_ok = source.open(QIODevice::WriteOnly) && source.write(text, size) == size;
        source.close();
        m_ok = m_ok && QProcess::execute(
                           compiler, {source.fileName(), m_programFolder + "Machine/" + name + ".PRM"}) == 0;
    }
    MediaCheckModel(const MediaCheckModel&) = delete;
    MediaCheckModel& operator=(const MediaCheckModel&) = delete;

    // Whether the model was written and compiled.
    bool Ok() const { return m_ok; }
    // The sandbox's folder, ending in "/".
    QString Root() const { return m_sandbox.Root(); }
    QString ProgramFolder() const { return m_programFolder; }

private:
    PlatformSandbox m_sandbox;
    QString m_programFolder;
    platform::ScopedFolderOverride m_program;
    bool m_ok = false;
};
