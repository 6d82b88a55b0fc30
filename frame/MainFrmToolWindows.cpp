// The main frame's tool windows: Property, Reference, Code Setting and Snap Setting,
// each made when its toggle turns it on and destroyed when it turns it off, its place
// kept in the settings (group 8) only then; all refreshed for the active view. The
// Gridline Setting dialog is opened here too.

#include "document/QV518KDoc.h"
#include "frame/ChildFrm.h"
#include "frame/CodeSettingWnd.h"
#include "frame/GridlineSettingDlg.h"
#include "frame/MainFrm.h"
#include "frame/PropertyWnd.h"
#include "frame/QV518KApp.h"
#include "frame/ReferenceWnd.h"
#include "frame/SnapSettingWnd.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlace.h"
#include "view/QV518KView.h"

#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace toolwindows_frame_detail {

// Stores a window's place, saves it (group 8) and destroys the window. It may be closing
// itself, so it goes once control is back in the event loop; it is hidden at once.
template <class Window> void SaveAndDestroy(QPointer<Window>& window, int& x, int& y, CQV518KApp& app)
{
    const QPoint place = window->pos();
    x = place.x();
    y = place.y();
    app.SaveSettings(8);
    window->hide();
    window->deleteLater();
    window = nullptr;
}

// The design windows' area on the screen, below the menus and tool bars, within the
// work area.
QRect DesignArea(const QWidget& frame, const QWidget& mdi)
{
    const QRect area =
        QRect(mdi.mapToGlobal(QPoint(0, 0)), mdi.size()).intersected(platform::WorkAreaOf(frame));
    return area.isEmpty() ? platform::WorkAreaOf(frame) : area;
}

} // namespace toolwindows_frame_detail

using namespace toolwindows_frame_detail;

QPoint CMainFrame::DefaultToolWindowPlace(const QWidget& window, QSize size) const
{
    const QRect area = DesignArea(*this, *m_Mdi);
    constexpr int kMargin = 8;
    std::vector<QRect> taken;
    const QWidget* const others[] = {m_PropertyWnd.data(), m_ReferenceWnd.data(), m_SnapSettingWnd.data(),
                                     m_CodeSettingDlg, m_SequenceWnd.data()};
    for (const QWidget* other : others) {
        if (other != nullptr && other != &window && other->isVisible())
            taken.push_back(other->frameGeometry());
    }
    // Columns from the area's right edge leftwards, each filled from the top down, past
    // the tool windows already shown; a window taller than the area stands at its top.
    std::vector<int> xs{area.right() + 1 - kMargin - size.width()};
    std::vector<int> ys{area.top() + kMargin};
    for (const QRect& t : taken) {
        xs.push_back(t.left() - kMargin - size.width());
        ys.push_back(t.bottom() + 1 + kMargin);
    }
    std::sort(xs.begin(), xs.end(), std::greater<>());
    std::sort(ys.begin(), ys.end());
    for (const int x : xs) {
        for (const int y : ys) {
            const QRect r(QPoint(x, y), size);
            const bool inside = r.left() >= area.left() && (r.bottom() <= area.bottom() || y == ys.front());
            const bool free =
                std::none_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(r); });
            if (inside && free)
                return r.topLeft();
        }
    }
    // No free place: stepped from the first one.
    const int step = 24 * static_cast<int>(taken.size());
    return {std::max(area.left(), xs.front() - step), std::max(area.top(), ys.front() + step)};
}

QMargins CMainFrame::ToolFrameMarginsGuess() const
{
    return m_ToolFrameMargins.isNull() ? platform::FrameMarginsOf(*this) : m_ToolFrameMargins;
}

QRect CMainFrame::ToolWindowArea(bool neverPlaced) const
{
    return neverPlaced ? DesignArea(*this, *m_Mdi) : platform::WorkAreaOf(*this);
}

QRect CMainFrame::ToolWindowClientRect(const QWidget& window, QPoint saved, QSize client) const
{
    const QMargins margins = ToolFrameMarginsGuess();
    QRect frame(saved, client.grownBy(margins));
    const bool neverPlaced = saved == QPoint(0, 0);
    if (neverPlaced)
        frame.moveTopLeft(DefaultToolWindowPlace(window, frame.size()));
    frame = platform::KeptInside(frame, ToolWindowArea(neverPlaced));
    return frame.marginsRemoved(margins);
}

void CMainFrame::KeepToolFrameInside(QWidget& window, bool neverPlaced)
{
    // Where the frame was meant to go, its margins guessed.
    const QMargins guess = ToolFrameMarginsGuess();
    const QPoint meant = window.geometry().topLeft() - QPoint(guess.left(), guess.top());
    // Until the window manager has framed the window its frame is its client area; the
    // frame comes a moment after the window is shown (or never, with no manager).
    const auto framed = [this, &window, neverPlaced, meant] {
        if (!window.isVisible() || window.frameGeometry() == window.geometry())
            return false;
        m_ToolFrameMargins = platform::FrameMarginsOf(window);
        const QRect frame = window.frameGeometry();
        const QRect kept = platform::KeptInside(QRect(meant, frame.size()), ToolWindowArea(neverPlaced));
        if (kept.topLeft() != frame.topLeft())
            window.move(kept.topLeft());
        return true;
    };
    if (framed())
        return;
    auto* watch = new QTimer(&window);
    watch->setInterval(50);
    QElapsedTimer waited;
    waited.start();
    connect(watch, &QTimer::timeout, &window, [watch, waited, framed] {
        if (framed() || waited.hasExpired(10000)) {
            watch->stop();
            watch->deleteLater();
        }
    });
    watch->start();
}

void CMainFrame::PlaceToolWindow(QWidget& window, int x, int y)
{
    window.setGeometry(ToolWindowClientRect(window, QPoint(x, y), window.size()));
    window.show();
    KeepToolFrameInside(window, x == 0 && y == 0);
    window.raise();
}

CTabPropertyDlg* CMainFrame::PropertyWindow() const
{
    return m_PropertyWnd.data();
}

CReferenceDlg* CMainFrame::ReferenceWindow() const
{
    return m_ReferenceWnd.data();
}

CSnapSetExDlg* CMainFrame::SnapSettingWindow() const
{
    return m_SnapSettingWnd.data();
}

bool CMainFrame::TogglePropertyWindow(CQV518KView* view)
{
    if (m_PropertyWnd != nullptr) {
        m_PropertyLastTab = m_PropertyWnd->CurrentTab();
        SaveAndDestroy(m_PropertyWnd, m_App.m_PropertyWindowX, m_App.m_PropertyWindowY, m_App);
        m_PropertyShown = false;
        return false;
    }
    m_PropertyWnd = new CTabPropertyDlg(this, m_PropertyLastTab);
    m_PropertyWnd->SetView(view);
    PlaceToolWindow(*m_PropertyWnd, m_App.m_PropertyWindowX, m_App.m_PropertyWindowY);
    m_PropertyWnd->UpdateProperty();
    m_PropertyShown = true;
    return true;
}

bool CMainFrame::ToggleReferenceWindow(CQV518KView* view)
{
    if (m_ReferenceWnd != nullptr) {
        SaveAndDestroy(m_ReferenceWnd, m_App.m_ReferenceWindowX, m_App.m_ReferenceWindowY, m_App);
        m_ReferenceShown = false;
        return false;
    }
    m_ReferenceWnd = new CReferenceDlg(this);
    m_ReferenceWnd->SetView(view);
    PlaceToolWindow(*m_ReferenceWnd, m_App.m_ReferenceWindowX, m_App.m_ReferenceWindowY);
    m_ReferenceWnd->DrawReference();
    m_ReferenceShown = true;
    return true;
}

bool CMainFrame::ToggleSnapSettingWindow(CQV518KView* view)
{
    if (m_SnapSettingWnd != nullptr) {
        SaveAndDestroy(m_SnapSettingWnd, m_App.m_SnapSetWindowX, m_App.m_SnapSetWindowY, m_App);
        m_SnapSettingShown = false;
        return false;
    }
    m_SnapSettingWnd = new CSnapSetExDlg(m_App, this);
    m_SnapSettingWnd->SetView(view);
    PlaceToolWindow(*m_SnapSettingWnd, m_App.m_SnapSetWindowX, m_App.m_SnapSetWindowY);
    m_SnapSettingWnd->UpdateButtons();
    m_SnapSettingShown = true;
    return true;
}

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
    PlaceToolWindow(*dlg, m_App.m_CodeWindowX, m_App.m_CodeWindowY);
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

void CMainFrame::CloseToolWindowsAfterLastDesign()
{
    // The window going is no design window any more while it is destroyed.
    const auto windows = m_Mdi->subWindowList();
    for (QMdiSubWindow* w : windows)
        if (qobject_cast<CChildFrame*>(w) != nullptr)
            return;
    if (IsPropertyWindowShown())
        TogglePropertyWindow(nullptr);
    if (IsReferenceWindowShown())
        ToggleReferenceWindow(nullptr);
    if (IsSequenceWindowShown())
        ToggleSequenceWindow(nullptr);
    if (IsCodeSettingWindowShown())
        ToggleCodeSettingWindow(nullptr);
    if (IsSnapSettingWindowShown())
        ToggleSnapSettingWindow(nullptr);
}

void CMainFrame::UpdateToolWindows(CQV518KView* view)
{
    // Only the active view's changes reach the windows.
    if (view == nullptr || (ActiveView() != nullptr && view != ActiveView()))
        return;
    if (m_PropertyWnd != nullptr) {
        m_PropertyWnd->SetView(view);
        m_PropertyWnd->UpdateProperty();
    }
    if (m_ReferenceWnd != nullptr) {
        m_ReferenceWnd->SetView(view);
        m_ReferenceWnd->DrawReference();
    }
    if (m_CodeSettingDlg) {
        m_CodeSettingDlg->SetView(view);
        m_CodeSettingDlg->UpdateCodeLists();
    }
    if (m_SnapSettingWnd != nullptr) {
        m_SnapSettingWnd->SetView(view);
        m_SnapSettingWnd->UpdateButtons();
    }
}

std::optional<CFrameServices::SGridline> CMainFrame::AskGridlineSetting(CQV518KView* /*view*/,
                                                                        const SGridline& grid)
{
    CGridlineSetting dialog(this);
    dialog.m_GridColour = grid.colour;
    dialog.m_dHorizontal = grid.horizontal;
    dialog.m_dVertical = grid.vertical;
    dialog.m_bMaintain = m_App.m_SnapMaintain;
    dialog.m_CustomColours = m_App.m_CustomColors;
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    m_App.m_GridlineColor = dialog.m_GridColour;
    m_App.m_GridHorizontal = dialog.m_dHorizontal;
    m_App.m_GridVertical = dialog.m_dVertical;
    m_App.m_SnapMaintain = dialog.m_bMaintain;
    m_App.m_CustomColors = dialog.m_CustomColours;
    m_App.SaveSettings(3);
    m_App.SaveSettings(5);
    m_App.SaveSettings(6);
    return SGridline{dialog.m_GridColour, dialog.m_dHorizontal, dialog.m_dVertical, dialog.m_bMaintain};
}
