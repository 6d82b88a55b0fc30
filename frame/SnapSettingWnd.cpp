/*
 * Builds a small tool window of four toggle buttons and keeps three copies of the snap modes in
 * step: the buttons, the view's flags and the application's settings. A click travels from button
 * to view to settings and is saved, while UpdateButtons runs the other way, from settings to view
 * to buttons. Both do nothing until SetView has supplied a view.
 */
#include "frame/SnapSettingWnd.h"

#include "controls/CheckableBmpButton.h"
#include "frame/EditorTexts.h"
#include "frame/QV518KApp.h"
#include "frame/dialogs/DialogSupport.h"
#include "view/QV518KView.h"

#include <QCloseEvent>

CSnapSetExDlg::CSnapSetExDlg(CQV518KApp& app, QWidget* parent) : QDialog(parent, Qt::Tool), m_App(app)
{
    setWindowTitle(LoadFrameString(kIdsSnapSnapSetting));
    // Each button takes the size of its pictures; the pictures carry no words, so the
    // tool tip names the button in the language in effect.
    const auto make = [this](int id, const QString& name, UINT off, UINT on, int x) {
        auto* button = dialogs::Place(new CCheckableBmpButton(this), id, x, 4, 30, 18);
        button->LoadBitmaps(off, on);
        button->setToolTip(name);
        button->setAccessibleName(name);
        // The id is captured by value because it outlives this call; the check state is read at
        // the click.
        connect(button, &CCheckableBmpButton::clicked, this,
                [this, id, button] { OnButton(id, button->GetCheck()); });
        return button;
    };
    m_btnX2 = make(IDC_X2, QStringLiteral("x2"), 206, 207, 4);
    m_btnGrid = make(IDC_GRID, LoadFrameString(kIdsSnapGrid), 208, 209, 36);
    m_btnOutline = make(IDC_OUTLINE, LoadFrameString(kIdsCommonOutline), 210, 211, 68);
    m_btnPoint = make(IDC_POINT, LoadFrameString(kIdsSnapPoint), 212, 205, 100);
    setFixedSize(dialogs::DialogRect(0, 0, 134, 26).size());
    dialogs::FitFixedWidthToTitle(*this);
}

CSnapSetExDlg::~CSnapSetExDlg() = default;

CCheckableBmpButton* CSnapSetExDlg::Button(int id) const
{
    return findChild<CCheckableBmpButton*>(dialogs::ControlName(id));
}

void CSnapSetExDlg::OnButton(int id, bool on)
{
    // The guarded pointer also turns null once the view is destroyed.
    if (m_pView == nullptr)
        return;
    CQV518KView& view = *m_pView;
    switch (id) {
    case IDC_X2:
        view.m_SnapX2 = on;
        break;
    case IDC_GRID:
        view.m_SnapGrid = on;
        break;
    case IDC_OUTLINE:
        view.m_SnapOutline = on;
        break;
    case IDC_POINT:
        view.m_SnapPoint = on;
        break;
    default:
        // An unknown id leaves before the settings are written.
        return;
    }
    // All four flags are copied, so the saved group matches this view even where another flag
    // differed before.
    m_App.m_SnapX2 = view.m_SnapX2;
    m_App.m_SnapGridline = view.m_SnapGrid;
    m_App.m_SnapPoint = view.m_SnapPoint;
    m_App.m_SnapOutline = view.m_SnapOutline;
    m_App.SaveSettings(3);
}

void CSnapSetExDlg::UpdateButtons()
{
    if (m_pView == nullptr)
        return;
    CQV518KView& view = *m_pView;
    // The settings overwrite the view's own flags here.
    view.m_SnapX2 = m_App.m_SnapX2;
    view.m_SnapGrid = m_App.m_SnapGridline;
    view.m_SnapOutline = m_App.m_SnapOutline;
    view.m_SnapPoint = m_App.m_SnapPoint;
    m_btnX2->SetCheck(view.m_SnapX2);
    m_btnGrid->SetCheck(view.m_SnapGrid);
    m_btnOutline->SetCheck(view.m_SnapOutline);
    m_btnPoint->SetCheck(view.m_SnapPoint);
}

void CSnapSetExDlg::closeEvent(QCloseEvent* event)
{
    // The base handler is not called: it would call reject(), which calls close() again.
    event->accept();
    if (m_pView != nullptr)
        m_pView->HideSnapSettingWindow();
}

void CSnapSetExDlg::reject()
{
    // Escape arrives here; the base version could hide the window without telling the view.
    close();
}
