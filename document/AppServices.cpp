/*
 * Moves the document's settings between the profile store and a CAppServices object, and keeps the
 * pointer to the object currently in use. LoadSettings fills the members, with a default for each
 * absent entry, and SaveSettings writes them back one numbered group at a time. Both sides must
 * use the same section and entry names, or a saved value is not found on the next load. Lengths
 * are stored as whole hundredths of a millimetre and held as doubles.
 */
#include "document/AppServices.h"

#include "model/PlaneGeometry.h"
#include "model/ProgramFolders.h"
#include "model/SafeConvert.h"
#include "platform/Folders.h"
#include "platform/Settings.h"

namespace {
const QString kFolderInfo = QStringLiteral("Folder Info");
const QString kSettings = QStringLiteral("Settings");
const QString kParameter = QStringLiteral("Parameter");

// Not owned; null means that GetAppServices serves its own default object.
CAppServices* g_Current = nullptr;

// The default is in hundredths too: 5 stands for 0.05 mm.
double GetHundredths(const QString& entry, int def)
{
    return GetProfileInt(kParameter, entry, def) / 100.0;
}

void WriteHundredths(const QString& section, const QString& entry, double value)
{
    // Rounded before the cut to an integer: 0.57 * 100 is 56.99999999999999, which a plain cut
    // would store as 56, losing a hundredth on saving.
    WriteProfileInt(section, entry, TruncToInt(RoundHalfAway(value * 100.0)));
}

// A flag of default off: on only for the exact text "TRUE".
bool GetFlagDefaultOff(const QString& section, const QString& entry)
{
    return GetProfileString(section, entry) == QStringLiteral("TRUE");
}

// The spelling must match the exact comparison in GetFlagDefaultOff: a flag stored as "True" would
// load as off.
QString FlagText(bool on)
{
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}
} // namespace

void CAppServices::LoadSettings()
{
    QString documents;
    QString pictures;
    GetMyDocumentsFolder(documents);
    GetMyPicturesFolder(pictures);
    // These two paths serve as the defaults below: pictures for the image folder, documents for
    // the design and drawing folders.
    documents = platform::WithTrailingSlash(documents);
    pictures = platform::WithTrailingSlash(pictures);

    m_Thumbnails = GetFlagDefaultOff(kFolderInfo, QStringLiteral("Thumbnails"));
    m_Extention = GetProfileInt(kFolderInfo, QStringLiteral("Extention"), 0);
    m_ImageFolder = GetProfileString(kFolderInfo, QStringLiteral("Image"), pictures);
    m_EmbFolder = GetProfileString(kFolderInfo, QStringLiteral("EMB"), documents);
    m_DxfFolder = GetProfileString(kFolderInfo, QStringLiteral("DXF"), documents);
    m_DstFolder = GetProfileString(kFolderInfo, QStringLiteral("DST"), documents);
    m_DsbFolder = GetProfileString(kFolderInfo, QStringLiteral("DSB"), documents);
    m_DszFolder = GetProfileString(kFolderInfo, QStringLiteral("DSZ"), documents);
    m_If2Folder = GetProfileString(kFolderInfo, QStringLiteral("IF2"), documents);
    // The stored value is read but the data folder replaces it, as the autosave copies
    // and the machine list live there.
    m_CurrentDirectory = GetProfileString(kFolderInfo, QStringLiteral("Current Directory"));
    m_CurrentDirectory = GetDataFolder();
    m_AllFolder = GetProfileString(kFolderInfo, QStringLiteral("ALL"), documents);

    // Shares the static reader, so names and defaults cannot differ between a full load and a
    // fresh read made without touching any object. The maximum length is not part of that
    // structure and is read here.
    const CDrawingSettings drawing = ReadDrawingSettings();
    m_DxfUnit = drawing.dxfUnit;
    m_MinPitch = drawing.minPitch;
    m_MaxPitch = drawing.maxPitch;
    m_MaxLength = GetHundredths(QStringLiteral("Maximum Length"), 2000);
}

CAppServices::CDrawingSettings CAppServices::ReadDrawingSettings()
{
    CDrawingSettings drawing;
    drawing.dxfUnit = GetProfileInt(kSettings, QStringLiteral("DXF Unit"), 0);
    drawing.minPitch = GetHundredths(QStringLiteral("Minimum Pitch"), 5);
    drawing.maxPitch = GetHundredths(QStringLiteral("Maximum Pitch"), 2000);
    return drawing;
}

void CAppServices::SaveSettings(int group)
{
    switch (group) {
    case 1: {
        // One write of the settings file, none when it holds these already (every save
        // of a design writes this group).
        const ProfileValue values[] = {
            {QStringLiteral("Thumbnails"), FlagText(m_Thumbnails)},
            {QStringLiteral("Extention"), m_Extention},
            {QStringLiteral("EMB"), m_EmbFolder},
            {QStringLiteral("Image"), m_ImageFolder},
            {QStringLiteral("DXF"), m_DxfFolder},
            {QStringLiteral("DST"), m_DstFolder},
            {QStringLiteral("DSB"), m_DsbFolder},
            {QStringLiteral("DSZ"), m_DszFolder},
            {QStringLiteral("IF2"), m_If2Folder},
            {QStringLiteral("Current Directory"), m_CurrentDirectory},
            {QStringLiteral("ALL"), m_AllFolder},
        };
        WriteProfileValues(kFolderInfo, values);
        break;
    }
    // This group spans two sections: the unit goes to "Settings", the pitches and the length to
    // "Parameter", where loading looks for them.
    case 7:
        // Only the values this object holds; the application writes the rest of the group.
        WriteProfileInt(kSettings, QStringLiteral("DXF Unit"), m_DxfUnit);
        WriteHundredths(kParameter, QStringLiteral("Minimum Pitch"), m_MinPitch);
        WriteHundredths(kParameter, QStringLiteral("Maximum Pitch"), m_MaxPitch);
        WriteHundredths(kParameter, QStringLiteral("Maximum Length"), m_MaxLength);
        break;
    // Any other group number writes nothing.
    default:
        break;
    }
}

CAppServices& GetAppServices()
{
    // Built on the first call, and holds the member initializers' values until LoadSettings is
    // called on it.
    static CAppServices fallback;
    return g_Current ? *g_Current : fallback;
}

// The pointer is kept as it is, so the owner must set null or another object before destroying
// this one.
void SetAppServices(CAppServices* services)
{
    g_Current = services;
}
