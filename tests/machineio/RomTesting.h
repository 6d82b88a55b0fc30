#pragma once

// A sandbox for the ROM dialogs: a program folder whose "Machine" folder holds ROM
// models compiled with qv_prmc, a work folder, and ROM images laid out by hand from
// the directory rules (count byte, one unused byte, n + 1 big-endian addresses), so
// the expected bytes never come from the code under test.
#include "machineio/formats/RomImage.h"
#include "platform/Folders.h"
#include "support/PlatformSandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <vector>

namespace romtest {

// The directory of every test model: the identification at 12, the directory at 64.
inline constexpr int kIdOffset = 12;
inline constexpr int kDirectory = 64;

struct Model
{
    QString name;
    int typeCode = 105;
    int programCount = 10;
    int firstProgram = 1;
    QString id;           // identification bytes
    int imageSize = 4096; // end of the usable space
};

// One program's bytes: an even length, filled with a mark.
inline QByteArray Program(char mark, int length = 6)
{
    return QByteArray(length, mark);
}

// An image of size bytes of 0xFF with the identification and the programs.
inline QByteArray Image(const Model& model, const std::vector<QByteArray>& programs, int size = -1)
{
    QByteArray image(size < 0 ? model.imageSize : size, '\xFF');
    const QByteArray id = model.id.toLatin1();
    image.replace(kIdOffset, id.size(), id);
    const int n = static_cast<int>(programs.size());
    image[kDirectory] = static_cast<char>(n);
    image[kDirectory + 1] = 0;
    int address = kDirectory + 2 + 4 * (n + 1);
    for (int j = 0; j <= n; ++j) {
        for (int b = 0; b < 4; ++b)
            image[kDirectory + 2 + 4 * j + b] = static_cast<char>((address >> (24 - 8 * b)) & 0xFF);
        if (j < n) {
            image.replace(address, programs[j].size(), programs[j]);
            address += static_cast<int>(programs[j].size());
        }
    }
    return image;
}

// The programs of an image read back by the same rules.
inline std::vector<QByteArray> Programs(const QByteArray& image)
{
    const auto address = [&](int j) {
        int value = 0;
        for (int b = 0; b < 4; ++b)
            value = (value << 8) | static_cast<unsigned char>(image[kDirectory + 2 + 4 * j + b]);
        return value;
    };
    std::vector<QByteArray> out;
    const int n = static_cast<unsigned char>(image[kDirectory]);
    for (int j = 0; j < n; ++j)
        out.push_back(image.mid(address(j), address(j + 1) - address(j)));
    return out;
}

// An information file laid out by hand: 2 zero bytes, model (10), count, type, comment
// (50), 20 zero bytes.
inline QByteArray InfoRecord(const QString& model, int count, int type, const QString& comment)
{
    QByteArray record(86, '\0');
    const QByteArray m = model.toLatin1().left(10);
    record.replace(2, m.size(), m);
    record[12] = static_cast<char>(count & 0xFF);
    record[13] = static_cast<char>((count >> 8) & 0xFF);
    record[14] = static_cast<char>(type & 0xFF);
    record[15] = static_cast<char>((type >> 8) & 0xFF);
    const QByteArray c = comment.toLatin1().left(50);
    record.replace(16, c.size(), c);
    return record;
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sandbox with a program folder of its own.
class RomSandbox
{
public:
    RomSandbox() : m_program({.program = m_sandbox.Root() + "program"})
    {
        QDir().mkpath(Machines());
        QDir().mkpath(Files());
    }

    QString Root() const { return m_sandbox.Root(); }
    QString Machines() const { return m_sandbox.Root() + "program/Machine/"; }
    QString Work() const { return m_sandbox.UserData(); }
    // A folder for the user's ROM files.
    QString Files() const { return m_sandbox.Root() + "roms/"; }

    // Compiles the description into Machine/name.PRM.
    void Compile(const QString& name, const QString& description)
    {
        const QString text = Root() + name + ".txt";
        WriteFile(text, description.toLatin1());
        QProcess prmc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        prmc.setProcessEnvironment(env);
        prmc.start(QV_PRMC_PROGRAM, {text, Machines() + name + ".PRM"});
        ASSERT_TRUE(prmc.waitForFinished(600000));
        ASSERT_EQ(prmc.exitCode(), 0) << prmc.readAllStandardError().toStdString();
    }

    void CompileRom(const Model& m)
    {
        Compile(m.name, QString("head_name = %1\ntype_code = %2\nprogram_count = %3\n"
                                "first_program_number = %4\ntable_base_flag = 0\nmax_stitch_count = 20000\n"
                                "max_program_size = 32768\nscale_x = 0.1\nscale_y = 0.1\n"
                                "max_stitch_length = 10.0\nmin_stitch_length = 0.1\nhead_value_44 = 1.0\n"
                                "home = 0 0\narea = -400 -300 400 300\nprom_size_code = 0x1000\n"
                                "prom_directory_offset = %5\nprom_data_end = %6\nprom_id_offset = %7\n"
                                "prom_id = %8\nprom_id_length = %9\nprom_version_type = 0\n")
                            .arg(m.name)
                            .arg(m.typeCode)
                            .arg(m.programCount)
                            .arg(m.firstProgram)
                            .arg(kDirectory)
                            .arg(m.imageSize)
                            .arg(kIdOffset)
                            .arg(m.id)
                            .arg(m.id.size()));
    }

    // Last settings of a model, as the dialogs keep them in the work folder.
    void LastSettings(const QString& model, const QString& suffix, const QString& first,
                      const QString& second)
    {
        QDir().mkpath(Work());
        WriteFile(Work() + model + suffix, (first + "\r\n" + second + "\r\n").toLatin1());
    }

private:
    PlatformSandbox m_sandbox;
    platform::ScopedFolderOverride m_program;
};

// The shell's answers, scripted.
} // namespace romtest
