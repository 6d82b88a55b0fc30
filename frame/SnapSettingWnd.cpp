#include "frame/SnapSettingWnd.h"

#include "frame/EditorTexts.h"
#include "frame/QV518KApp.h"
#include "frame/dialogs/DialogSupport.h"
#include "view/QV518KView.h"

#include <QCloseEvent>
#include <QPushButton>

#include <algorithm>

CSnapSetExDlg::CSnapSetExDlg(CQV518KApp& app, QWidget* parent) : QDialog(parent, Qt::Tool), m_App(app)
{
    setWindowTitle(LoadFrameString(kIdsSnapSnapSetting));
    const auto make = [this](int id, const QString& text, int x) {
        // As wide as its text, at least 30 units.
        auto* button = dialogs::Place(new QPushButton(text, this), id, x, 4,
                                      dialogs::TextUnits({text}, 30, dialogs::kButtonPadding - 2), 18);
        button->setCheckable(true);
        // The keyboard never presses them.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, id](bool on) { OnButton(id, on); });
        return button;
    };
    // Side by side, two units apart.
    const auto after = [](const QPushButton* b) {
        const int base = dialogs::DialogBaseUnits().width();
        return ((b->geometry().right() + 1) * 4 + base - 1) / base + 2;
    };
    m_btnX2 = make(IDC_X2, QStringLiteral("x2"), 4);
    m_btnGrid = make(IDC_GRID, LoadFrameString(kIdsSnapGrid), after(m_btnX2));
    m_btnOutline = make(IDC_OUTLINE, LoadFrameString(kIdsCommonOutline), after(m_btnGrid));
    m_btnPoint = make(IDC_POINT, LoadFrameString(kIdsSnapPoint), after(m_btnOutline));
    setFixedSize(dialogs::DialogRect(0, 0, std::max(134, after(m_btnPoint) + 2), 26).size());
}

CSnapSetExDlg::~CSnapSetExDlg() = default;

QPushButton* CSnapSetExDlg::Button(int id) const
{
    return findChild<QPushButton*>(dialogs::ControlName(id));
}

void CSnapSetExDlg::OnButton(int id, bool on)
{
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
        return;
    }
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
    view.m_SnapX2 = m_App.m_SnapX2;
    view.m_SnapGrid = m_App.m_SnapGridline;
    view.m_SnapOutline = m_App.m_SnapOutline;
    view.m_SnapPoint = m_App.m_SnapPoint;
    m_btnX2->setChecked(view.m_SnapX2);
    m_btnGrid->setChecked(view.m_SnapGrid);
    m_btnOutline->setChecked(view.m_SnapOutline);
    m_btnPoint->setChecked(view.m_SnapPoint);
}

void CSnapSetExDlg::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_pView != nullptr)
        m_pView->HideSnapSettingWindow();
}

void CSnapSetExDlg::reject()
{
    close();
}
