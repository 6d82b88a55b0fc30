#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/SequenceDlg.h"
#include "view/QV518KView.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

// The Sequence window's toggle, its manual run and the playback the view draws.
namespace {

// The saved geometry, its frame kept in the work area; a window never placed goes to
// the frame's default place for tool windows, below the tool bars. Once the window
// manager frames it, the frame is moved where it was meant to go.
void PlaceSequenceWindow(CSequenceDlg& window, const CQV518KApp& app, CMainFrame& frame)
{
    window.SetImageSize(app.m_SequenceImageSize);
    QSize size(std::max(app.m_SequenceWindowWidth, 202), std::max(app.m_SequenceWindowHeight, 256));
    if (window.IsManual())
        size.setWidth(2 * size.width() + 20);
    // The window is never smaller than its controls need: place it at the size it will
    // have, or it would cover the tool windows beside it.
    if (QLayout* layout = window.layout())
        layout->activate();
    size = size.expandedTo(window.minimumSize());
    // No taller or wider than its area, frame included.
    const QPoint saved(app.m_SequenceWindowX, app.m_SequenceWindowY);
    const QMargins margins = frame.ToolFrameMarginsGuess();
    const QSize area = frame.ToolWindowArea(saved == QPoint(0, 0)).size().shrunkBy(margins);
    if (area.isValid())
        size = size.boundedTo(area);
    window.setGeometry(frame.ToolWindowClientRect(window, saved, size));
    frame.KeepToolFrameInside(window, saved == QPoint(0, 0));
}

void StoreSequenceWindow(const CSequenceDlg& window, CQV518KApp& app)
{
    app.m_SequenceWindowX = window.x();
    app.m_SequenceWindowY = window.y();
    app.m_SequenceImageSize = window.ImageSize();
    if (!window.IsManual()) {
        app.m_SequenceWindowWidth = window.width();
        app.m_SequenceWindowHeight = window.height();
    }
    app.SaveSettings(8);
}

} // namespace

CSequenceDlg* CMainFrame::SequenceWindow() const
{
    return static_cast<CSequenceDlg*>(m_SequenceWnd.data());
}

bool CMainFrame::IsSequenceWindowShown() const
{
    return !m_SequenceWnd.isNull();
}

bool CMainFrame::ToggleSequenceWindow(CQV518KView* view)
{
    if (m_SequenceWnd) {
        CSequenceDlg* window = SequenceWindow();
        m_SequenceWnd = nullptr;
        StoreSequenceWindow(*window, m_App);
        window->StopAnimation();
        window->hide();
        window->deleteLater();
        if (CQV518KView* v = window->View())
            v->Invalidate();
        UpdateCommandUI();
        return false;
    }
    if (!view)
        return false;
    auto* window = new CSequenceDlg(view, false, this);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    PlaceSequenceWindow(*window, m_App, *this);
    window->m_RequestManual = [this, view] { RunManualSequence(view); };
    // The window follows the active design window.
    connect(m_Mdi, &QMdiArea::subWindowActivated, window, [this, window] {
        if (CQV518KView* active = ActiveView())
            window->SetView(active);
    });
    m_SequenceWnd = window;
    window->show();
    UpdateCommandUI();
    return true;
}

int CMainFrame::RunManualSequence(CQV518KView* view)
{
    if (m_SequenceWnd)
        ToggleSequenceWindow(view);
    int result = 0;
    {
        CSequenceDlg window(view, true, this);
        PlaceSequenceWindow(window, m_App, *this);
        result = window.exec();
        StoreSequenceWindow(window, m_App);
    }
    view->Invalidate();
    if (result == QDialog::Accepted || result == QDialog::Rejected)
        ToggleSequenceWindow(view);
    return result;
}

std::optional<CFrameServices::SSequenceAnimation>
CMainFrame::GetSequenceAnimation(const CQV518KView* view) const
{
    const CSequenceDlg* window = SequenceWindow();
    if (!window || window->View() != view || window->Step() < 0)
        return std::nullopt;
    SSequenceAnimation animation;
    animation.count = window->Step();
    animation.shown = window->PreviousStep();
    animation.fullRedraw = window->FullRedrawPending();
    const std::vector<int>& listed = window->ListedOutlines();
    for (int i = 0; i < animation.count; ++i)
        animation.outlines.push_back(i < static_cast<int>(listed.size()) ? listed[i] : i);
    return animation;
}
