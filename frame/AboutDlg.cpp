/*
 * Builds the modal About box with its icon, version, notice and OK button, and hooks it to a new
 * entry at the end of the frame's Help menu.
 */
#include "frame/AboutDlg.h"

#include "frame/AppStartup.h"
#include "frame/EditorTexts.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "platform/Icon.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDialogId));
    setWindowTitle(LoadFrameString(kIdsAboutTitle));
    // The layout and widgets get the dialog as parent, so Qt deletes them with it and no pointer
    // needs keeping.
    auto* layout = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    // Spans rows 0 and 1, beside both the version line and the notice.
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(new QLabel(LoadFrameString(kIdsAboutVersion), this), 0, 1);
    auto* version = new QLabel(CQV518KApp::GetVersionText(), this);
    version->setObjectName(QString::number(IDC_VERSION));
    layout->addWidget(version, 0, 2);
    // A pixel above and below the line for the accents of capitals ("É").
    auto* notice = new QLabel(startup::LoadStartupString(startup::kIdsAboutNotice), this);
    notice->setContentsMargins(0, 1, 0, 1);
    layout->addWidget(notice, 1, 1, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Ok)->setText(LoadFrameString(kIdsCommonOK));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 2, 0, 1, 3);
}

QIcon CAboutDlg::ProgramIcon()
{
    // The leading :: is needed: unqualified, the name would find this member and recurse without
    // end.
    return ::ProgramIcon();
}

void InstallAboutCommand(CMainFrame& frame)
{
    frame.setWindowIcon(CAboutDlg::ProgramIcon());
    // Looked up by object name, not by the title shown; without a match the window icon is still
    // set but no command is added.
    QMenu* help = frame.menuBar()->findChild<QMenu*>(QStringLiteral("Help"));
    if (help == nullptr)
        return;
    help->addSeparator();
    QAction* about = help->addAction(MenuText(kMenuHelpAbout));
    about->setObjectName(QString::number(CAboutDlg::ID_APP_ABOUT));
    // With the frame as context, the connection ends when the frame is destroyed, so the captured
    // reference is not used after that.
    QObject::connect(about, &QAction::triggered, &frame, [&frame] {
        CAboutDlg dialog(&frame);
        dialog.exec();
    });
}
