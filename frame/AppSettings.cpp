/*
 * Moves the program's settings between the member fields of CQV518KApp and named sections of a
 * persistent profile store. LoadSettings fills all the fields in one pass, giving each absent
 * entry its default, while SaveSettings writes back just the group whose number it is given. Both
 * go through the same small helpers, which turn flags, decimal values and colours into the text or
 * integers the store holds. A section or entry name therefore has to agree on both sides, or a
 * saved value is not found at the next start. Part of the settings belongs to m_Services, which is
 * called from both methods.
 */
#include "frame/QV518KApp.h"

#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/Settings.h"

#include <QLocale>

namespace {

// Section names shared by the loading and the saving code. Changing one orphans the values users
// already have stored under it, and their settings fall back to the defaults.
const QString kSlowDraw = QStringLiteral("Slow Draw");
const QString kSnapSet = QStringLiteral("Snap Set");
const QString kColorSet = QStringLiteral("Color Set");
const QString kColorDialog = QStringLiteral("Color Dialog");
const QString kImportExport = QStringLiteral("Import/Export");
const QString kTraceSet = QStringLiteral("Trace Set");
const QString kSettings = QStringLiteral("Settings");
const QString kPattern = QStringLiteral("Pattern");

// Default off: on only for the exact text "TRUE".
bool FlagOff(const QString& section, const QString& entry)
{
    // The comparison is case-sensitive and takes no other spelling: a stored "1" or "true" counts
    // as off here, though FlagOn would take the same text as on.
    return GetProfileString(section, entry) == QStringLiteral("TRUE");
}

// Default on: off only for the exact text "FALSE".
bool FlagOn(const QString& section, const QString& entry)
{
    return GetProfileString(section, entry, QStringLiteral("TRUE")) != QStringLiteral("FALSE");
}

// Writes exactly the two texts that FlagOff and FlagOn test for, so a saved flag reads back the
// same through either of them.
void WriteFlag(const QString& section, const QString& entry, bool on)
{
    WriteProfileString(section, entry, on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

// The default is given in stored units, not in the result's: 1000 stands for 10.0 and 20 for 0.2.
double Hundredths(const QString& section, const QString& entry, int def)
{
    return GetProfileInt(section, entry, def) / 100.0;
}

void WriteHundredths(const QString& section, const QString& entry, double value)
{
    // Rounding has to come before the conversion to int. In doubles 0.29 * 100.0 falls just below
    // 29, so truncation alone would store 28 and the value would shrink on being saved.
    WriteProfileInt(section, entry, TruncToInt(RoundHalfAway(value * 100.0)));
}

// 0 (or absent) gives the default colour, so black cannot be kept.
COLORREF Colour(const QString& entry, COLORREF def)
{
    const int v = GetProfileInt(kColorSet, entry, 0);
    return v == 0 ? def : static_cast<COLORREF>(v);
}

void WriteColour(const QString& entry, COLORREF value)
{
    WriteProfileInt(kColorSet, entry, static_cast<int>(value));
}

// Counts from 1 and pads to two digits: index 0 gives "color 01" and index 15 gives "color 16".
// Loading and saving both build the entry name here, which keeps them in step.
QString CustomColourName(int i)
{
    return QStringLiteral("color %1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

// The numbers are the ones m_Language holds, and LoadLanguageResources uses them to index its
// library list, so the order must match there. Any system language not named here gives 1, the
// entry with no library to load.
int CQV518KApp::SystemLanguageIndex()
{
    switch (QLocale::system().language()) {
    case QLocale::Chinese:
        return 0;
    case QLocale::Japanese:
        return 2;
    case QLocale::French:
        return 3;
    case QLocale::Spanish:
        return 4;
    default:
        return 1;
    }
}

// Has to run before LoadLanguageResources, which picks the texts by the m_Language read here.
void CQV518KApp::LoadSettings()
{
    // "Folder Info" comes first, then the rest in the same order of sections.
    m_Services.LoadSettings();

    m_SlowDrawCount = FlagOn(kSlowDraw, QStringLiteral("Count"));
    m_SlowDrawMarker = FlagOn(kSlowDraw, QStringLiteral("Marker"));
    m_SlowDrawSlider = GetProfileInt(kSlowDraw, QStringLiteral("Slider"), 50);
    m_SlowDrawNumber = GetProfileInt(kSlowDraw, QStringLiteral("Number"), 1);

    m_SnapGridline = FlagOff(kSnapSet, QStringLiteral("Gridline"));
    m_SnapMaintain = FlagOff(kSnapSet, QStringLiteral("Maintain"));
    m_SnapOutline = FlagOff(kSnapSet, QStringLiteral("Outline"));
    m_SnapPoint = FlagOff(kSnapSet, QStringLiteral("Point"));
    m_SnapX2 = FlagOff(kSnapSet, QStringLiteral("X2"));
    m_GridHorizontal = Hundredths(kSnapSet, QStringLiteral("Horizontal"), 1000);
    m_GridVertical = Hundredths(kSnapSet, QStringLiteral("Vertical"), 1000);
    m_ShowGrid = FlagOn(kSnapSet, QStringLiteral("Show Grid"));

    m_BackgroundColor = Colour(QStringLiteral("Background"), RGB(200, 200, 200));
    m_GridlineColor = Colour(QStringLiteral("Gridline"), RGB(170, 170, 170));
    m_HoopColor = Colour(QStringLiteral("Hoop"), RGB(255, 255, 255));
    m_CenterLineColor = Colour(QStringLiteral("Center Line"), RGB(0, 255, 0));
    m_MachineStartColor = Colour(QStringLiteral("Machine Start Point"), RGB(255, 0, 0));

    for (int i = 0; i < 16; ++i) {
        // -1 is the mark for an absent entry, which makes the colour white. It cannot clash with a
        // plain RGB colour, whose value is never negative.
        const int v = GetProfileInt(kColorDialog, CustomColourName(i), -1);
        if (v == -1)
            m_CustomColors[i] = RGB(255, 255, 255);
        else if (v >= 0)
            m_CustomColors[i] = static_cast<COLORREF>(v);
        // Any other negative value leaves the colour as it is.
    }

    m_RomWriterPort = GetProfileInt(kImportExport, QStringLiteral("HFZ-6 Port"), 1);
    m_FloppyPort = GetProfileInt(kImportExport, QStringLiteral("XG855 Port"), 1);
    m_RomWriterBaudrate = GetProfileInt(kImportExport, QStringLiteral("HFZ-6 Baudrate"), 115200);
    m_CfDrive = GetProfileString(kImportExport, QStringLiteral("CF Drive"), QStringLiteral("/media"));
    m_ExportMot = FlagOff(kImportExport, QStringLiteral("Export MOT"));
    // Stored as hundredths: the defaults 200 and 20 give a pitch of 2.0 and a margin of 0.2.
    m_TracePitch = Hundredths(kTraceSet, QStringLiteral("Pitch"), 200);
    m_TraceMargin = Hundredths(kTraceSet, QStringLiteral("Margin"), 20);
    // The system's language counts only until a choice is stored. The number is not range-checked
    // here; LoadLanguageResources loads no library for one outside 0 to 4.
    m_Language = GetProfileInt(kSettings, QStringLiteral("Language"), SystemLanguageIndex());
    m_AutoTime = GetProfileInt(kSettings, QStringLiteral("Auto Time"), 5);

    m_ReferenceWindowX = GetProfileInt(kSettings, QStringLiteral("Reference Window X"), 0);
    m_ReferenceWindowY = GetProfileInt(kSettings, QStringLiteral("Reference Window Y"), 0);
    m_SequenceWindowX = GetProfileInt(kSettings, QStringLiteral("Sequence Window X"), 0);
    m_SequenceWindowY = GetProfileInt(kSettings, QStringLiteral("Sequence Window Y"), 0);
    m_PropertyWindowX = GetProfileInt(kSettings, QStringLiteral("Property Window X"), 0);
    m_PropertyWindowY = GetProfileInt(kSettings, QStringLiteral("Property Window Y"), 0);
    m_CodeWindowX = GetProfileInt(kSettings, QStringLiteral("Code Window X"), 0);
    m_CodeWindowY = GetProfileInt(kSettings, QStringLiteral("Code Window Y"), 0);
    m_SnapSetWindowX = GetProfileInt(kSettings, QStringLiteral("SnapSet Window X"), 0);
    m_SnapSetWindowY = GetProfileInt(kSettings, QStringLiteral("SnapSet Window Y"), 0);
    m_SequenceImageSize = GetProfileInt(kSettings, QStringLiteral("Sequence Image Size"), 100);
    m_SequenceWindowWidth = GetProfileInt(kSettings, QStringLiteral("Sequence Window Width"), 180);
    m_SequenceWindowHeight = GetProfileInt(kSettings, QStringLiteral("Sequence Window Height"), 695);

    // -1 means that no index has been stored yet, since 0 could be a real one.
    m_LastPatternIndex = GetProfileInt(kPattern, QStringLiteral("Last select index"), -1);
}

// Each group number stands for a set of settings that are saved together, so a caller can store
// one set without touching the entries of the others. A field added to LoadSettings needs its
// write in one of these groups as well, or it returns to its default at each start.
bool CQV518KApp::SaveSettings(int group)
{
    switch (group) {
    case 1:
        m_Services.SaveSettings(1);
        break;
    case 2:
        WriteFlag(kSlowDraw, QStringLiteral("Count"), m_SlowDrawCount);
        WriteFlag(kSlowDraw, QStringLiteral("Marker"), m_SlowDrawMarker);
        WriteProfileInt(kSlowDraw, QStringLiteral("Slider"), m_SlowDrawSlider);
        WriteProfileInt(kSlowDraw, QStringLiteral("Number"), m_SlowDrawNumber);
        break;
    case 3:
        WriteFlag(kSnapSet, QStringLiteral("Gridline"), m_SnapGridline);
        WriteFlag(kSnapSet, QStringLiteral("Maintain"), m_SnapMaintain);
        WriteFlag(kSnapSet, QStringLiteral("Outline"), m_SnapOutline);
        WriteFlag(kSnapSet, QStringLiteral("Point"), m_SnapPoint);
        WriteFlag(kSnapSet, QStringLiteral("X2"), m_SnapX2);
        WriteFlag(kSnapSet, QStringLiteral("Show Grid"), m_ShowGrid);
        WriteHundredths(kSnapSet, QStringLiteral("Horizontal"), m_GridHorizontal);
        WriteHundredths(kSnapSet, QStringLiteral("Vertical"), m_GridVertical);
        break;
    case 5:
        WriteColour(QStringLiteral("Background"), m_BackgroundColor);
        WriteColour(QStringLiteral("Gridline"), m_GridlineColor);
        WriteColour(QStringLiteral("Hoop"), m_HoopColor);
        WriteColour(QStringLiteral("Center Line"), m_CenterLineColor);
        WriteColour(QStringLiteral("Machine Start Point"), m_MachineStartColor);
        break;
    case 6:
        for (int i = 0; i < 16; ++i)
            WriteProfileInt(kColorDialog, CustomColourName(i), static_cast<int>(m_CustomColors[i]));
        break;
    // This group spans three sections, and m_Services adds its own share at the end.
    case 7:
        WriteProfileInt(kImportExport, QStringLiteral("HFZ-6 Port"), m_RomWriterPort);
        WriteProfileInt(kImportExport, QStringLiteral("XG855 Port"), m_FloppyPort);
        WriteProfileInt(kImportExport, QStringLiteral("HFZ-6 Baudrate"), m_RomWriterBaudrate);
        WriteProfileString(kImportExport, QStringLiteral("CF Drive"), m_CfDrive);
        // Read as "Export MOT"; value names match without regard to case.
        WriteFlag(kImportExport, QStringLiteral("Export Mot"), m_ExportMot);
        WriteHundredths(kTraceSet, QStringLiteral("Pitch"), m_TracePitch);
        WriteHundredths(kTraceSet, QStringLiteral("Margin"), m_TraceMargin);
        WriteProfileInt(kSettings, QStringLiteral("Language"), m_Language);
        WriteProfileInt(kSettings, QStringLiteral("Auto Time"), m_AutoTime);
        // "DXF Unit" and the "Parameter" limits.
        m_Services.SaveSettings(7);
        break;
    case 8:
        WriteProfileInt(kSettings, QStringLiteral("Reference Window X"), m_ReferenceWindowX);
        WriteProfileInt(kSettings, QStringLiteral("Reference Window Y"), m_ReferenceWindowY);
        WriteProfileInt(kSettings, QStringLiteral("Sequence Window X"), m_SequenceWindowX);
        WriteProfileInt(kSettings, QStringLiteral("Sequence Window Y"), m_SequenceWindowY);
        WriteProfileInt(kSettings, QStringLiteral("Property Window X"), m_PropertyWindowX);
        WriteProfileInt(kSettings, QStringLiteral("Property Window Y"), m_PropertyWindowY);
        WriteProfileInt(kSettings, QStringLiteral("Code Window X"), m_CodeWindowX);
        WriteProfileInt(kSettings, QStringLiteral("Code Window Y"), m_CodeWindowY);
        WriteProfileInt(kSettings, QStringLiteral("SnapSet Window X"), m_SnapSetWindowX);
        WriteProfileInt(kSettings, QStringLiteral("SnapSet Window Y"), m_SnapSetWindowY);
        WriteProfileInt(kSettings, QStringLiteral("Sequence Window Width"), m_SequenceWindowWidth);
        WriteProfileInt(kSettings, QStringLiteral("Sequence Window Height"), m_SequenceWindowHeight);
        WriteProfileInt(kSettings, QStringLiteral("Sequence Image Size"), m_SequenceImageSize);
        break;
    case 9:
        WriteProfileInt(kPattern, QStringLiteral("Last select index"), m_LastPatternIndex);
        break;
    // A number without a case, such as 4, writes nothing.
    default:
        break;
    }
    // The result is true for every group, including one that wrote nothing, so it tells the caller
    // nothing about what was stored.
    return true;
}
