#include "navigator/NaviSystem.h"

#include <QDir>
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
