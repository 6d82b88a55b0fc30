#pragma once

#include "../view/EditorStateSnapshot.h"
#include "controls/ScrollListCtrl.h"
#include "controls/ToolTipEdit.h"
#include "frame/ChildFrm.h"
#include "frame/CodeSettingWnd.h"
#include "frame/MainFrm.h"
#include "frame/PropertyWnd.h"
#include "frame/SequenceDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// What the main frame's windows show, each thing named, for a frame test's editor state
// (editor_state::SEditorState's readWindows): the titles, the design window's status
// bars, the commands of the menus and tool bars, the Sequence window's lists with their
// thumbnails, the Property window's controls and the Code Setting window's lists, fields
// and buttons. The menus are updated as they are when opened; the caller handles the
// events waiting first, as a box's own event loop handles them.
namespace frame_windows {

inline std::string Text(const QString& text)
{
    return text.toStdString();
}

// A digest of a picture, as the thumbnails show it.
inline std::string PictureDigest(const QIcon& icon, QSize size)
{
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_RGB32);
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()),
                           static_cast<qsizetype>(image.sizeInBytes()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
}

inline std::string Enabled(const QWidget* w)
{
    return w->isEnabled() ? "enabled" : "disabled";
}

// A tree's items, depth first, each with its place, its text and whether it is open. Which
// one the user picked is the user's: a window shown again for the design leaves none.
inline void AddTree(editor_state::SWindowTexts& texts, const std::string& name, const QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        const std::string place = name + "." + std::to_string(i);
        texts.emplace_back(place, Text(child->text(0)) + (child->isExpanded() ? ", expanded" : ""));
        AddTree(texts, place, child);
    }
}

inline editor_state::SWindowTexts Read(CMainFrame& frame)
{
    frame.UpdateCommandUI();
    editor_state::SWindowTexts texts;
    const auto add = [&](const std::string& name, const std::string& text) {
        texts.emplace_back(name, text);
    };
    add("the title", Text(frame.windowTitle()));
    if (auto* child = qobject_cast<CChildFrame*>(frame.MdiArea()->activeSubWindow())) {
        add("the design window's title", Text(child->windowTitle()));
        // The current point follows the pointer and the window's place on the screen,
        // not the design: a refused edit tells the bars as an edit does, which writes
        // it where the pointer is now. The zoom and the measurement are compared.
        QString data0 = child->DataPane(0)->text();
        data0.replace(QRegularExpression(QStringLiteral("\\( [-+0-9.]+ , [-+0-9.]+ \\)")),
                      QStringLiteral("(pointer)"));
        add("data bar pane 0", Text(data0));
        add("data bar pane 1", Text(child->DataPane(1)->text()));
        for (int i = 0; i < 4; ++i)
            add("info bar pane " + std::to_string(i), Text(child->InfoPane(i)->text()));
    }
    // The commands of the menus and tool bars, by id.
    std::vector<std::pair<int, std::string>> commands;
    for (QAction* action : frame.findChildren<QAction*>()) {
        bool numbered = false;
        const int id = action->objectName().toInt(&numbered);
        if (!numbered)
            continue;
        commands.emplace_back(id, std::string(action->isEnabled() ? "enabled" : "disabled") +
                                      (action->isChecked() ? ", checked" : ""));
    }
    std::sort(commands.begin(), commands.end());
    for (const auto& [id, state] : commands)
        add("command " + std::to_string(id), state);
    // The Sequence window's lists: each thumbnail, its label and whether it is selected.
    if (CSequenceDlg* sequence = frame.SequenceWindow()) {
        int n = 0;
        for (CScrollListCtrl* list : {sequence->OrderList(), sequence->TargetList()}) {
            const std::string name = n++ == 0 ? "the Sequence list" : "the Sequence target list";
            add(name, std::to_string(list->count()) + " items");
            for (int i = 0; i < list->count(); ++i) {
                const QListWidgetItem* item = list->item(i);
                add(name + " item " + std::to_string(i), Text(item->text()) +
                                                             (item->isSelected() ? ", selected, " : ", ") +
                                                             PictureDigest(item->icon(), list->iconSize()));
            }
        }
    }
    // The Property window: whether each control can be used and what it shows.
    if (CTabPropertyDlg* property = frame.PropertyWindow()) {
        add("the Property pages",
            Enabled(property->Tabs()) + ", page " + std::to_string(property->Tabs()->currentIndex()));
        add("the Property window's Apply", Enabled(property->ApplyButton()));
        int n = 0;
        for (QWidget* w : property->findChildren<QWidget*>()) {
            std::string value;
            if (auto* combo = qobject_cast<QComboBox*>(w))
                value = std::to_string(combo->currentIndex()) + " " + Text(combo->currentText());
            else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !qobject_cast<QComboBox*>(w->parent()))
                value = Text(edit->text());
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                value = button->isChecked() ? "checked" : "unchecked";
            else
                continue;
            add("Property control " + std::to_string(n++) + " " + Text(w->objectName()),
                Enabled(w) + " " + value);
        }
    }
    // The Code Setting window: the codes it offers, those the point carries, the value
    // fields and the buttons.
    if (CCodeSettingDlg* codes = frame.CodeSettingWindow()) {
        add("the Code Setting tree", Enabled(codes->m_treeCodes));
        for (int i = 0; i < codes->m_treeCodes->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* top = codes->m_treeCodes->topLevelItem(i);
            const std::string name = "the Code Setting tree " + std::to_string(i);
            add(name, Text(top->text(0)) + (top->isExpanded() ? ", expanded" : ""));
            AddTree(texts, name, top);
        }
        const QListWidget* list = codes->m_listCodes;
        add("the Code Setting list", Enabled(list) + ", " + std::to_string(list->count()) + " rows, row " +
                                         std::to_string(list->currentRow()));
        for (int i = 0; i < list->count(); ++i)
            add("the Code Setting list row " + std::to_string(i),
                Text(list->item(i)->text()) + (list->item(i)->isSelected() ? ", selected" : ""));
        for (const CToolTipEdit* edit :
             {codes->m_editHeight, codes->m_editOptionNo, codes->m_editSpeed, codes->m_editTension})
            add("the Code Setting field " + Text(edit->objectName()),
                Enabled(edit) + " " + Text(edit->text()));
        for (QAbstractButton* button : codes->findChildren<QAbstractButton*>())
            add("the Code Setting button " + Text(button->objectName()),
                Enabled(button) + (button->isChecked() ? ", checked" : ""));
    }
    return texts;
}

} // namespace frame_windows
