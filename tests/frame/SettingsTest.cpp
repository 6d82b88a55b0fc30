/*
 * Checks how the application's settings pass between its members and the stored profile: the
 * defaults of an empty profile, the conversion of flags, colours and hundredths, and which values
 * a numbered SaveSettings group writes. Constructing the application already loads the settings,
 * so a test puts its stored values in place first and then reads the members. What was saved is
 * read back through the GetProfile functions, so a wrong key or scale cannot cancel out between
 * saving and loading.
 */
#include "platform/Settings.h"
#include "frame/QV518KApp.h"
#include "support/PlatformSandbox.h"

#include <gtest/gtest.h>

namespace {

TEST(Settings, FreshUserGetsEveryDefault)
{
    // Comes before the application because the constructor reads the settings; it is also
    // destroyed after it.
    PlatformSandbox sandbox;
    CQV518KApp app;
    EXPECT_FALSE(app.Services().m_Thumbnails);
    EXPECT_EQ(app.Services().m_Extention, 0);
    EXPECT_TRUE(app.m_SlowDrawCount);
    EXPECT_TRUE(app.m_SlowDrawMarker);
    EXPECT_EQ(app.m_SlowDrawSlider, 50);
    EXPECT_EQ(app.m_SlowDrawNumber, 1);
    EXPECT_FALSE(app.m_SnapGridline || app.m_SnapMaintain || app.m_SnapOutline || app.m_SnapPoint ||
                 app.m_SnapX2);
    EXPECT_DOUBLE_EQ(app.m_GridHorizontal, 10.0);
    EXPECT_DOUBLE_EQ(app.m_GridVertical, 10.0);
    EXPECT_TRUE(app.m_ShowGrid);
    EXPECT_EQ(app.m_BackgroundColor, RGB(200, 200, 200));
    EXPECT_EQ(app.m_GridlineColor, RGB(170, 170, 170));
    EXPECT_EQ(app.m_HoopColor, RGB(255, 255, 255));
    EXPECT_EQ(app.m_CenterLineColor, RGB(0, 255, 0));
    EXPECT_EQ(app.m_MachineStartColor, RGB(255, 0, 0));
    for (COLORREF c : app.m_CustomColors)
        EXPECT_EQ(c, RGB(255, 255, 255));
    EXPECT_EQ(app.m_RomWriterPort, 1);
    EXPECT_EQ(app.m_FloppyPort, 1);
    EXPECT_EQ(app.m_RomWriterBaudrate, 115200);
    EXPECT_EQ(app.m_CfDrive, QStringLiteral("/media"));
    EXPECT_FALSE(app.m_ExportMot);
    EXPECT_DOUBLE_EQ(app.m_TracePitch, 2.0);
    EXPECT_DOUBLE_EQ(app.m_TraceMargin, 0.2);
    // Compared with the system's own index, not a fixed number, so the test holds under whatever
    // language it runs.
    EXPECT_EQ(app.m_Language, CQV518KApp::SystemLanguageIndex());
    EXPECT_EQ(app.m_AutoTime, 5);
    EXPECT_EQ(app.Services().m_DxfUnit, 0);
    EXPECT_EQ(app.m_ReferenceWindowX, 0);
    EXPECT_EQ(app.m_SequenceImageSize, 100);
    EXPECT_EQ(app.m_SequenceWindowWidth, 180);
    EXPECT_EQ(app.m_SequenceWindowHeight, 695);
    EXPECT_DOUBLE_EQ(app.Services().m_MinPitch, 0.05);
    EXPECT_DOUBLE_EQ(app.Services().m_MaxPitch, 20.0);
    EXPECT_DOUBLE_EQ(app.Services().m_MaxLength, 20.0);
    EXPECT_EQ(app.m_LastPatternIndex, -1);
    // The application's services are the ones the document reads.
    EXPECT_EQ(&GetAppServices(), &app.Services());
}

TEST(Settings, FlagsColoursAndHundredthsFollowTheirKinds)
{
    PlatformSandbox sandbox;
    // The same text is stored for two flags with opposite defaults, to show that the default
    // decides how an unrecognised spelling reads.
    WriteProfileString(QStringLiteral("Snap Set"), QStringLiteral("Gridline"), QStringLiteral("true"));
    WriteProfileString(QStringLiteral("Snap Set"), QStringLiteral("Show Grid"), QStringLiteral("true"));
    WriteProfileString(QStringLiteral("Slow Draw"), QStringLiteral("Count"), QStringLiteral("FALSE"));
    WriteProfileInt(QStringLiteral("Color Set"), QStringLiteral("Hoop"), 0);
    // The key numbers start at 01 and the array at 0, so "color 03" is m_CustomColors[2].
    WriteProfileInt(QStringLiteral("Color Dialog"), QStringLiteral("color 03"), -2);
    WriteProfileInt(QStringLiteral("Color Dialog"), QStringLiteral("color 04"), 0x123456);
    WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Language"), 7);
    CQV518KApp app;
    EXPECT_FALSE(app.m_SnapGridline) << "lower-case true is off for a default-off flag";
    EXPECT_TRUE(app.m_ShowGrid) << "and on for a default-on flag";
    EXPECT_FALSE(app.m_SlowDrawCount);
    EXPECT_EQ(app.m_HoopColor, RGB(255, 255, 255)) << "black reads as the default";
    EXPECT_EQ(app.m_CustomColors[2], RGB(255, 255, 255)) << "-2 leaves the colour as it was";
    EXPECT_EQ(app.m_CustomColors[3], COLORREF(0x123456));
    EXPECT_EQ(app.m_Language, 7);

    // 2.125 is exact in binary, so its 212.5 hundredths are a true half: rounding up stores 213,
    // where truncation would store 212. Loading then gives 213 / 100 = 2.13.
    app.m_GridHorizontal = 2.125;
    app.SaveSettings(3);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Snap Set"), QStringLiteral("Horizontal"), 0), 213);
    app.LoadSettings();
    EXPECT_DOUBLE_EQ(app.m_GridHorizontal, 2.13);
}

TEST(Settings, GroupsWriteTheirOwnValuesOnly)
{
    PlatformSandbox sandbox;
    CQV518KApp app;
    app.m_ExportMot = true;
    app.m_AutoTime = 9;
    app.Services().m_MaxPitch = 12.345;
    app.m_LastPatternIndex = 4;
    EXPECT_TRUE(app.SaveSettings(4));
    EXPECT_TRUE(app.SaveSettings(10));
    // The fallback -5 comes back only while the key is absent or holds -5; had group 4 or 10
    // written Auto Time, 9 would show.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Auto Time"), -5), -5);
    EXPECT_TRUE(app.SaveSettings(7));
    EXPECT_EQ(GetProfileString(QStringLiteral("Import/Export"), QStringLiteral("Export MOT")),
              QStringLiteral("TRUE"));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Auto Time"), 0), 9);
    // 12.345 is 1234.5 hundredths, stored rounded up.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Parameter"), QStringLiteral("Maximum Pitch"), 0), 1235);
    // Still 0 although the member holds 4: the groups saved so far leave the index alone, and
    // group 9 writes it.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Pattern"), QStringLiteral("Last select index"), 0), 0);
    app.SaveSettings(9);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Pattern"), QStringLiteral("Last select index"), 0), 4);
}

} // namespace
