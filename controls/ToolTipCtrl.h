#pragma once

#include "platform/WinTypes.h"

#include <QRect>
#include <QString>

#include <vector>

class QEvent;
class QWidget;

// A tool tip over areas ("tools") of one parent widget, each with an id and a text.
// The parent relays its events; a tool-tip event over an active tool's area shows that
// tool's text through QToolTip. It has no window of its own until Create.
class CToolTipCtrl
{
public:
    // Binds the tool tip to its parent; style is accepted for the callers' sake.
    bool Create(QWidget* parent, DWORD style = 0);
    bool HasWindow() const { return m_pParent != nullptr; }

    // Turning the tool tip off hides a tip it shows.
    void Activate(bool active);
    bool IsActive() const { return m_bActive; }

    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    // Adds a tool over an area of the parent (its client coordinates).
    void AddTool(UINT id, const QRect& area);
    // Sets a tool's text; nothing for an id that has no tool.
    void UpdateTipText(const QString& text, UINT id);
    QString GetText(UINT id) const;
    QRect GetToolRect(UINT id) const;

    // An event of the parent: a tool-tip event is the tool tip's (true), shown over an
    // active tool under the pointer and hidden elsewhere; every other event passes.
    bool RelayEvent(QEvent* event);

private:
    struct Tool
    {
        UINT id = 0;
        QRect area;
        QString text;
    };
    const Tool* Find(UINT id) const;

    QWidget* m_pParent = nullptr;
    bool m_bActive = false;
    bool m_bShowing = false; // the last tool-tip event showed a tip
    std::vector<Tool> m_tools;
};
