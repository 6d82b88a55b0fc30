#pragma once

#include "navigator/NaviSystem.h"
#include "platform/WinTypes.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

// Control ids of the navigator's dialog; each control's objectName is its id in
// decimal ("1000"), so that it can be found by id.
inline constexpr UINT IDC_INSTALL_PRODUCT = 1000;
inline constexpr UINT IDC_INSTALL_WRITER = 1001;
inline constexpr UINT IDC_CLOSE_BUTTON = 1002;
inline constexpr UINT IDC_FORCE_OVERWRITE = 1003;
inline constexpr UINT IDC_SHOW_MANUAL = 1004;
inline constexpr UINT IDC_DISC_ARTWORK = 1005;

QString ControlName(UINT id);

// The install-disc navigator: the disc's picture and the buttons that start the
// suite's setup in the system's language, the ROM writer software's setup and the
// release notes. Closing it (its Close button, Escape or the close box) ends it with
// result 0.
//
// The files lie below the program's folder: "setupENU.exe" ("setupCHS.exe",
// "setupJPN.exe"), "TZ6WinUS.EXE" and
// "Document/<LANGUAGE>_ReleaseNote_InstallationGuide.pdf". The writer's setup and the
// release notes are on the disc only: off a disc their buttons are disabled.
class CQV518KNaviDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CQV518KNaviDlg(NaviHost host, QWidget* parent = nullptr);

    // The primary language the texts and files were chosen by.
    WORD SystemLanguage() const { return m_wSystemLanguage; }
    // The program's folder, ending with "/".
    QString GetModuleFolder() const;

    void OnInstallProduct();
    void OnInstallWriterSoftware();
    void OnShowManual();
    void OnCloseButton();

private:
    void DoDataExchange();
    void OnInitDialog();
    // Starts a file below the program's folder; one that cannot be started is named
    // in a message box in the system's language.
    void StartFile(const QString& nameBelowFolder);

    NaviHost m_host;
    WORD m_wSystemLanguage = LANG_ENGLISH;
    QLabel* m_picture = nullptr;
    QPushButton* m_btnInstallProduct = nullptr;
    QPushButton* m_btnInstallWriter = nullptr;
    QPushButton* m_btnClose = nullptr;
    QCheckBox* m_chkForceOverwrite = nullptr;
    QPushButton* m_btnShowManual = nullptr;
};
