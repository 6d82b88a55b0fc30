#include "navigator/NaviSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PrimaryLanguageOf, ChineseJapaneseAndEverythingElse)
{
    for (const char* name : {"zh_CN", "zh_TW", "zh_HK", "zh_SG", "zh_Hant_TW"})
        EXPECT_EQ(PrimaryLanguageOf(QLocale(QString::fromLatin1(name))), LANG_CHINESE) << name;
    EXPECT_EQ(PrimaryLanguageOf(QLocale("ja_JP")), LANG_JAPANESE);
    for (const char* name : {"en_US", "en_GB", "fr_FR", "es_ES", "ko_KR", "C"})
        EXPECT_EQ(PrimaryLanguageOf(QLocale(QString::fromLatin1(name))), LANG_ENGLISH) << name;
}

// The build and temporary folders lie on disks, never on an optical disc; a missing
// folder is on none.
TEST(IsOnOpticalDisc, OrdinaryFoldersAreNot)
{
    QTemporaryDir dir;
    EXPECT_FALSE(IsOnOpticalDisc(dir.path() + "/"));
    EXPECT_FALSE(IsOnOpticalDisc(QDir::currentPath()));
    EXPECT_FALSE(IsOnOpticalDisc(dir.path() + "/missing/folder/"));
}

TEST(NaviHostSystem, AnswersFromTheRunningSystem)
{
    const NaviHost host = NaviHost::System();
    EXPECT_EQ(host.locale, QLocale::system());
    EXPECT_TRUE(host.programFolder.endsWith('/'));
    EXPECT_TRUE(QDir(host.programFolder).exists());
    ASSERT_TRUE(host.isOnOpticalDisc);
    ASSERT_TRUE(host.startFile);
    EXPECT_FALSE(host.isOnOpticalDisc(host.programFolder));
}

// The desktop opener says whether the file started: a missing file and an executable
// file that is no program are refused, a real program starts.
TEST(StartFileAsDesktop, ReportsWhetherTheFileStarted)
{
    QTemporaryDir dir;
    EXPECT_FALSE(StartFileAsDesktop(dir.path() + "/setupENU.exe"));
    const QString garbage = dir.path() + "/TZ6WinUS.EXE";
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, 'M'));
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    EXPECT_FALSE(StartFileAsDesktop(garbage));
    const QString program = dir.path() + "/setup.sh";
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    EXPECT_TRUE(StartFileAsDesktop(program));
}
