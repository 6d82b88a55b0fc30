#pragma once

#include <QDialog>
#include <QIcon>

class CMainFrame;

// The About box (dialog 100, "About QV-518K"): the program icon, "QV-518K Version" with
// the version text in field 1049, the maker's notice and OK.
class CAboutDlg : public QDialog
{
public:
    static constexpr int kDialogId = 100;
    static constexpr int IDC_VERSION = 1049;
    static constexpr int ID_APP_ABOUT = 57664;

    explicit CAboutDlg(QWidget* parent = nullptr);
    // The program's icon (icon resource 128): a needle over a run of stitches.
    static QIcon ProgramIcon();
};

// Help > About (57664) at the end of the Help menu, and the program icon on the frame.
void InstallAboutCommand(CMainFrame& frame);
