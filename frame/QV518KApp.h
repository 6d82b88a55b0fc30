#pragma once

#include "document/AppServices.h"
#include "frame/RecentFiles.h"
#include "platform/WinTypes.h"

#include <QApplication>
#include <QString>

#include <array>
#include <memory>

class QPrinter;

// The program's Qt application: its event dispatch is the last line of defence. An
// exception that leaves any event's handler (one no guard nearer caught: commands,
// drawings and opening a design have their own) ends the handling of that event
// only; it is told as a command's error is (platform::ReportInternalError), and the
// program goes on with every open design.
class CEditorApplication : public QApplication
{
public:
    CEditorApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The guarded dispatch of CEditorApplication::notify: QApplication's own, whatever the
// application object is. False (the event not handled) after an exception.
bool NotifyGuarded(QObject* receiver, QEvent* event);

// The application object: holds every setting in memory and owns the application's
// services (the settings the document reads and the outline clipboard), which it makes
// current for the process. LoadSettings reads every value at once; each part that
// changes a setting stores it here and saves that setting's group at once; nothing is
// saved at exit. Each value lives in one place: the "Folder Info" folders, "DXF Unit"
// and the "Parameter" limits in Services(), the rest in the members below.
class CQV518KApp
{
public:
    CQV518KApp();
    ~CQV518KApp();
    CQV518KApp(const CQV518KApp&) = delete;
    CQV518KApp& operator=(const CQV518KApp&) = delete;

    CAppServices& Services() { return m_Services; }
    const CAppServices& Services() const { return m_Services; }

    // The application's printer: the printer, paper, source and orientation Print Setup
    // chose, used by Print and Print Preview. Made at its first use.
    QPrinter& Printer();

    void LoadSettings();
    // Writes one group of values (1, 2, 3, 5, 6, 7, 8, 9; others write nothing).
    bool SaveSettings(int group);

    // The language index the system's locale gives: 0 Chinese, 2 Japanese, 3 French,
    // 4 Spanish, 1 every other language.
    static int SystemLanguageIndex();

    // The language in effect for the run (frame/AppStartup.cpp): "Language" as loaded;
    // texts from its library in the program folder ("QV518Kchs", "QV518Kjpn",
    // "QV518Kfra", "QV518Kesp"), English for 1, any other value or a library that
    // does not load, silently.
    void LoadLanguageResources();
    // "2.57".
    static QString GetVersionText();
    // Files opened and saved, for the File menu (frame/RecentFiles.h).
    CRecentFileList m_RecentFiles;

    // "Slow Draw" (group 2).
    bool m_SlowDrawCount = true;
    bool m_SlowDrawMarker = true;
    int m_SlowDrawSlider = 50;
    int m_SlowDrawNumber = 1;
    // "Snap Set" (group 3).
    bool m_SnapGridline = false;
    bool m_SnapMaintain = false;
    bool m_SnapOutline = false;
    bool m_SnapPoint = false;
    bool m_SnapX2 = false;
    double m_GridHorizontal = 10.0;
    double m_GridVertical = 10.0;
    bool m_ShowGrid = true;
    // "Color Set" (group 5).
    COLORREF m_BackgroundColor = RGB(200, 200, 200);
    COLORREF m_GridlineColor = RGB(170, 170, 170);
    COLORREF m_HoopColor = RGB(255, 255, 255);
    COLORREF m_CenterLineColor = RGB(0, 255, 0);
    COLORREF m_MachineStartColor = RGB(255, 0, 0);
    // "Color Dialog" (group 6): the colour dialog's sixteen custom colours.
    std::array<COLORREF, 16> m_CustomColors{};
    // "Import/Export", "Trace Set", "Settings" (group 7).
    int m_RomWriterPort = 1;
    int m_FloppyPort = 1;
    int m_RomWriterBaudrate = 115200;
    // The CF card: the mount folder of a removable volume; "/media", where they are
    // mounted, until one is chosen.
    QString m_CfDrive = QStringLiteral("/media");
    bool m_ExportMot = false;
    double m_TracePitch = 2.0;
    double m_TraceMargin = 0.2;
    int m_Language = 1;
    int m_AutoTime = 5;
    // "Settings" tool-window places (group 8).
    int m_ReferenceWindowX = 0, m_ReferenceWindowY = 0;
    int m_SequenceWindowX = 0, m_SequenceWindowY = 0;
    int m_PropertyWindowX = 0, m_PropertyWindowY = 0;
    int m_CodeWindowX = 0, m_CodeWindowY = 0;
    int m_SnapSetWindowX = 0, m_SnapSetWindowY = 0;
    int m_SequenceImageSize = 100;
    int m_SequenceWindowWidth = 180;
    int m_SequenceWindowHeight = 695;
    // "Pattern" (group 9).
    int m_LastPatternIndex = -1;

private:
    CAppServices m_Services;
    std::unique_ptr<QPrinter> m_Printer;
};
