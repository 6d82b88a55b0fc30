/*
 * Answers a parent widget's tool-tip events from a list of rectangles with texts, shown through
 * Qt's shared QToolTip. Nothing shows until Create has bound a parent and Activate(true) has been
 * called.
 */
#include "controls/ToolTipCtrl.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

bool CToolTipCtrl::Create(QWidget* parent, DWORD /*style*/)
{
    m_pParent = parent;
    return parent != nullptr;
}

void CToolTipCtrl::Activate(bool active)
{
    m_bActive = active;
    if (!active && m_bShowing) {
        QToolTip::hideText();
        m_bShowing = false;
    }
}

void CToolTipCtrl::AddTool(UINT id, const QRect& area)
{
    m_tools.push_back({id, area, {}});
}

// Ids are not checked when tools are added: this changes every tool with the id, while Find
// returns the first.
void CToolTipCtrl::UpdateTipText(const QString& text, UINT id)
{
    for (Tool& tool : m_tools) {
        if (tool.id == id)
            tool.text = text;
    }
}

QString CToolTipCtrl::GetText(UINT id) const
{
    const Tool* tool = Find(id);
    return tool ? tool->text : QString();
}

QRect CToolTipCtrl::GetToolRect(UINT id) const
{
    const Tool* tool = Find(id);
    return tool ? tool->area : QRect();
}

const CToolTipCtrl::Tool* CToolTipCtrl::Find(UINT id) const
{
    for (const Tool& tool : m_tools) {
        if (tool.id == id)
            return &tool;
    }
    return nullptr;
}

bool CToolTipCtrl::RelayEvent(QEvent* event)
{
    if (!m_pParent || event->type() != QEvent::ToolTip)
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    if (m_bActive) {
        for (const Tool& tool : m_tools) {
            // Where areas overlap, the tool added first wins, unless its text is empty.
            if (tool.area.contains(help->pos()) && !tool.text.isEmpty()) {
                QToolTip::showText(help->globalPos(), tool.text, m_pParent, tool.area);
                m_bShowing = true;
                return true;
            }
        }
    }
    // Also reached while inactive: the event still counts as handled.
    QToolTip::hideText();
    m_bShowing = false;
    return true;
}
