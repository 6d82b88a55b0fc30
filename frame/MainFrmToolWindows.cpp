// The main frame's tool windows: shown and placed by their toggles, refreshed for the
// active view.

#include "document/QV518KDoc.h"
#include "frame/CodeSettingWnd.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "view/QV518KView.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The saved position, moved as little as needed for the whole window to lie on the
// screen under it (or the primary screen).
QPoint KeptOnScreen(const QWidget& window, QPoint at)
{
    QScreen* screen = QGuiApplication::screenAt(at);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return at;
    const QRect area = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    const int x = std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height()));
    return {x, y};
}

} // namespace

bool CMainFrame::ToggleCodeSettingWindow(CQV518KView* view)
{
    if (m_CodeSettingDlg) {
        CCodeSettingDlg* dlg = m_CodeSettingDlg;
        m_CodeSettingDlg = nullptr;
        m_App.m_CodeWindowX = dlg->pos().x();
        m_App.m_CodeWindowY = dlg->pos().y();
        m_App.SaveSettings(8);
        dlg->disconnect(this);
        dlg->hide();
        // Toggled off from the window's own Close: it goes once its handler returned.
        dlg->deleteLater();
        UpdateCommandUI();
        return false;
    }
    auto* dlg = new CCodeSettingDlg(this);
    dlg->setWindowFlag(Qt::Tool, true);
    m_CodeSettingDlg = dlg;
    // The close box and Escape end here even when the window's view has gone.
    connect(dlg, &QDialog::rejected, this, [this, dlg] {
        if (m_CodeSettingDlg == dlg)
            ToggleCodeSettingWindow(dlg->GetView());
    });
    dlg->SetView(view);
    dlg->Create();
    dlg->move(KeptOnScreen(*dlg, QPoint(m_App.m_CodeWindowX, m_App.m_CodeWindowY)));
    dlg->raise();
    dlg->UpdateCodeLists();
    UpdateCommandUI();
    return true;
}

void CMainFrame::UpdateCodeLists(CQV518KView* view)
{
    if (!m_CodeSettingDlg || view == nullptr)
        return;
    m_CodeSettingDlg->SetView(view);
    m_CodeSettingDlg->SetShowAllCodes(!view->Document().m_MachineSelecter.IsMachineSelected());
}

void CMainFrame::UpdateToolWindows(CQV518KView* view)
{
    // Only the active view's changes reach the windows.
    if (view == nullptr || (ActiveView() != nullptr && view != ActiveView()))
        return;
    if (m_CodeSettingDlg) {
        m_CodeSettingDlg->SetView(view);
        m_CodeSettingDlg->UpdateCodeLists();
    }
}
