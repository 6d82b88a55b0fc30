#pragma once

#include "model/Outline.h"
#include "model/SharedOutlines.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// What the document needs of the application object: the settings it reads and the
// outline clipboard. The application (frame/) owns one and makes it current with
// SetAppServices; until then a process-wide default serves, so documents made by
// tools and tests behave the same.
class CAppServices
{
public:
    // Reads the settings the document uses, each with its default when absent.
    void LoadSettings();
    // The settings an open of a drawing reads (LoadSettings reads them into the members
    // below), as the settings file holds them now: the DXF unit and the pitches.
    struct CDrawingSettings
    {
        int dxfUnit = 0;
        double minPitch = 0.05;
        double maxPitch = 20.0;
    };
    static CDrawingSettings ReadDrawingSettings();
    // Writes one group of settings; group 1 is the "Folder Info" section.
    void SaveSettings(int group);
    // Remembers the design file just opened (an ".ema" copy is never remembered).
    void SetLastDocumentPath(const QString& path) { m_LastDocumentPath = path; }

    QString m_LastDocumentPath;

    // "Folder Info" (group 1).
    bool m_Thumbnails = false;
    int m_Extention = 0;
    QString m_ImageFolder;
    QString m_EmbFolder;
    QString m_DxfFolder;
    QString m_DstFolder;
    QString m_DsbFolder;
    QString m_DszFolder;
    QString m_If2Folder;
    QString m_CurrentDirectory; // the per-user data folder, as loading finds it
    QString m_AllFolder;
    // "Settings": 1 when DXF drawings are in inches, any other value millimetres.
    int m_DxfUnit = 0;
    // "Parameter", millimetres (stored in hundredths).
    double m_MinPitch = 0.05;
    double m_MaxPitch = 20.0;
    double m_MaxLength = 20.0;

    // The layer choice of the next DXF opening, filled by the layer dialog and emptied
    // after one opening: layer names, colours and "Outlines are connected automatically.".
    QStringList m_DxfLayers;
    std::vector<DWORD> m_DxfColours;
    bool m_DxfConnect = false;

    // Filled by Copy and Cut, read by Paste; rescaled with the design's scale. Replaced
    // whole and never changed in place (SharedOutlines.h).
    CSharedOutlines m_Clipboard;
};

// The application's services; the default object when none was set.
CAppServices& GetAppServices();
// Makes services current (null goes back to the default); the caller keeps ownership.
void SetAppServices(CAppServices* services);
