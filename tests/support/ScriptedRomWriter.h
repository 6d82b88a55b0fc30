#pragma once

#include "platform/Settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <vector>

// The ROM writer's control program played by tests/support/tz6win_standin.py (python3),
// installed as "TZ6Win.exe" in a temporary folder that the machine-wide uninstall entry
// of a scoped settings file names. Script the runs, then read what the driver wrote.
class ScriptedRomWriter
{
public:
    struct Run
    {
        // answer nothing: no answer file; image: copied to a SAVE line's path.
        Run(std::optional<QString> answerLine, int exit = 0, QString imageFile = {},
            QString lineEnd = QStringLiteral("\r\n"))
            : answer(std::move(answerLine)), exitCode(exit), image(std::move(imageFile)),
              eol(std::move(lineEnd))
        {}
        std::optional<QString> answer;
        int exitCode;
        QString image;
        QString eol;
    };

    // installed false: the settings file holds no uninstall entry.
    explicit ScriptedRomWriter(bool installed = true)
        : m_settings(m_dir.path() + QStringLiteral("/machine.ini"))
    {
        QDir().mkpath(Folder());
        if (installed) {
            QFile ini(m_dir.path() + QStringLiteral("/machine.ini"));
            if (ini.open(QIODevice::WriteOnly))
                ini.write("[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TZ6WinUS]\n"
                          "UninstallString=\"" +
                          Folder().toUtf8() + "UNINST.EXE /remove\"\n");
        }
        const QString program = Folder() + QStringLiteral("TZ6Win.exe");
        QFile::copy(StandInScript(), program);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup);
        Script({Run{QStringLiteral("TYPE OK 0 03FFFF")}});
    }

    static QString StandInScript() { return QStringLiteral(QV_TEST_SUPPORT_DIR "/tz6win_standin.py"); }

    // The control program's folder, ending in "/".
    QString Folder() const { return m_dir.path() + QStringLiteral("/TZ6Win/"); }

    // Run n of the program takes runs[n]; the last one repeats. Restarts the count.
    void Script(const std::vector<Run>& runs)
    {
        QJsonArray list;
        for (const Run& run : runs) {
            QJsonObject o;
            o[QStringLiteral("answer")] = run.answer ? QJsonValue(*run.answer) : QJsonValue();
            o[QStringLiteral("exit")] = run.exitCode;
            o[QStringLiteral("eol")] = run.eol;
            if (!run.image.isEmpty())
                o[QStringLiteral("image")] = run.image;
            list.append(o);
        }
        QJsonObject root;
        root[QStringLiteral("runs")] = list;
        QFile f(Folder() + QStringLiteral("standin.json"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QJsonDocument(root).toJson());
        QFile::remove(Folder() + QStringLiteral("runs.txt"));
        QFile::remove(Folder() + QStringLiteral("commands.log"));
    }

    // How often the program ran since the script was set.
    int Runs() const
    {
        QFile f(Folder() + QStringLiteral("runs.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
    }
    // The command file of run n, every command file since the script, a loaded file.
    QByteArray Commands(int n) const { return Read(QStringLiteral("command-%1.in").arg(n)); }
    QByteArray CommandLog() const { return Read(QStringLiteral("commands.log")); }
    QByteArray Loaded(int n) const { return Read(QStringLiteral("loaded-%1.bin").arg(n)); }
    bool ExchangeFilesGone() const
    {
        return !QFileInfo::exists(Folder() + QStringLiteral("HFZ-6.IN")) &&
               !QFileInfo::exists(Folder() + QStringLiteral("HFZ-6.OUT"));
    }

private:
    QByteArray Read(const QString& name) const
    {
        QFile f(Folder() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir m_dir;
    ScopedMachineSettingsFile m_settings;
};
