#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

// The editor is linked with every language variant of its libraries: the loader
// refuses to start it when one of them is missing from the program folder.
namespace library_binding_test {

// The ten: each library in each language.
QStringList Variants()
{
    QStringList names;
    for (const char* suffix : {"ENU", "CHS", "JPN", "FRA", "ESP"})
        names << QStringLiteral("QV518KMachineImportExport") + QLatin1String(suffix)
              << QStringLiteral("StitchPatterns") + QLatin1String(suffix);
    return names;
}

// The program and the shared libraries beside it copied into dir, but for the one
// named (no suffix: all of them).
bool CopyProgram(const QTemporaryDir& dir, const QString& without)
{
    const QFileInfo program(QStringLiteral(QV518K_PROGRAM));
    if (!QFile::copy(program.filePath(), dir.filePath(program.fileName())))
        return false;
    const QDir folder = program.dir();
    for (const QString& name : folder.entryList({QStringLiteral("*.so")}, QDir::Files)) {
        if (!without.isEmpty() && name.contains(without))
            continue;
        if (!QFile::copy(folder.filePath(name), dir.filePath(name)))
            return false;
    }
    return true;
}

struct ProgramStart
{
    int exitCode = -1;
    QString out;
};

// Starts the copied program; with trace the loader only lists what it loads and
// ends, as ldd has it do.
ProgramStart Start(const QTemporaryDir& dir, bool trace)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (trace)
        env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(dir.filePath(QFileInfo(QStringLiteral(QV518K_PROGRAM)).fileName()), {});
    ProgramStart run;
    if (!process.waitForFinished(600000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAll());
    return run;
}

TEST(LibraryBinding, TheEditorLoadsEveryVariantFromItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CopyProgram(dir, QString()));
    const ProgramStart run = Start(dir, true);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("not found"))) << run.out.toStdString();
    for (const QString& library : Variants()) {
        EXPECT_TRUE(run.out.contains(dir.filePath(QStringLiteral("lib") + library)))
            << library.toStdString() << "\n"
            << run.out.toStdString();
    }
}

TEST(LibraryBinding, TheEditorDoesNotStartWithoutOneVariant)
{
    for (const QString& library : Variants()) {
        SCOPED_TRACE(library.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(CopyProgram(dir, library));
        const ProgramStart run = Start(dir, false);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.out.contains(QStringLiteral("error while loading shared libraries")))
            << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(library)) << run.out.toStdString();
    }
}

} // namespace library_binding_test
