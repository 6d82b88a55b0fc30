#include "WindowFit.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace window_fit {

namespace {

// The text as shown where "&x" marks a mnemonic: the marks gone, "&&" one "&".
QString ShownMnemonicText(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

bool HasMnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&'))
                return true;
            ++i;
        }
    }
    return false;
}

bool IsControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// A control of the window itself, not a part inside another control.
bool IsOwnControl(const QWidget* w, const QWidget& window)
{
    if (!IsControl(w))
        return false;
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != &window; p = p->parentWidget())
        if (IsControl(p))
            return false;
    return true;
}

QString Name(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    return name;
}

QString Rect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether text fits a width and a height: each line's advance for the width; for the
// height, the ink of a single line centred as the controls centre it (accents may use
// the line's leading, never more), the lines' spacing for more lines.
void CheckLines(const QWidget* w, const QString& text, int width, int height, QStringList& faults,
                int above = 0, int below = 0)
{
    const QFontMetrics fm(w->font());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int advance = fm.horizontalAdvance(line);
        if (advance > width)
            faults << QStringLiteral("%1 \"%2\": text %3 px wide in %4 px")
                          .arg(Name(w), line)
                          .arg(advance)
                          .arg(width);
    }
    if (lines.size() > 1) {
        const int needed = static_cast<int>(lines.size()) * fm.lineSpacing() - fm.leading();
        if (needed > height)
            faults << QStringLiteral("%1 \"%2\": %3 lines %4 px high in %5 px")
                          .arg(Name(w), text)
                          .arg(lines.size())
                          .arg(needed)
                          .arg(height);
        return;
    }
    if (text.trimmed().isEmpty())
        return;
    const QRect ink = fm.tightBoundingRect(text);
    const int baseline = (height - fm.height()) / 2 + fm.ascent();
    // The ink may use the widget's margins around the text's room (above, below): only
    // the widget's own edge clips it.
    if (baseline + ink.top() < -above || baseline + ink.bottom() >= height + below)
        faults << QStringLiteral("%1 \"%2\": ink %3..%4 outside %5..%6")
                      .arg(Name(w), text)
                      .arg(baseline + ink.top())
                      .arg(baseline + ink.bottom())
                      .arg(-above)
                      .arg(height - 1 + below);
}

void CheckLabel(const QLabel* label, QStringList& faults)
{
    const QString text = label->text();
    if (text.isEmpty() || label->textFormat() == Qt::RichText)
        return;
    if (label->buddy() == nullptr && HasMnemonic(text))
        faults << QStringLiteral("%1 \"%2\": shows a literal \"&\"").arg(Name(label), text);
    const QString shown = label->buddy() != nullptr ? ShownMnemonicText(text) : text;
    const QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const int indent = label->indent() > 0 ? label->indent() : 0;
    if (label->wordWrap()) {
        const QFontMetrics fm(label->font());
        const QRect needed =
            fm.boundingRect(QRect(0, 0, room.width() - indent, 100000), Qt::TextWordWrap, shown);
        if (needed.width() > room.width() - indent || needed.height() > room.height())
            faults << QStringLiteral("%1 \"%2\": wrapped text %3 in %4")
                          .arg(Name(label), shown, Rect(needed), Rect(room));
        return;
    }
    CheckLines(label, shown, room.width() - indent, room.height(), faults, room.top(),
               label->height() - 1 - room.bottom());
}

void CheckButton(const QAbstractButton* button, QStringList& faults)
{
    const QString shown = ShownMnemonicText(button->text());
    if (shown.isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        element = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(button))
        return;
    QRect room = button->style()->subElementRect(element, &option, button);
    if (!button->icon().isNull())
        room.setLeft(room.left() + button->iconSize().width() + 4);
    CheckLines(button, shown, room.width(), room.height(), faults);
}

void CheckCombo(const QComboBox* combo, QStringList& faults)
{
    const int oneLine = combo->sizeHint().height();
    if (combo->height() > oneLine)
        faults << QStringLiteral("%1: combo box %2 px high, one line is %3 px")
                      .arg(Name(combo))
                      .arg(combo->height())
                      .arg(oneLine);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // The field's own margins: a line edit's two pixels a side.
    const int width = field.width() - (combo->isEditable() ? 4 : 0);
    // Folder paths are the machine's, not the program's: the open list shows them whole.
    for (int i = 0; i < combo->count(); ++i)
        if (!combo->itemText(i).startsWith(QLatin1Char('/')))
            CheckLines(combo, combo->itemText(i), width, field.height(), faults);
}

void CheckLineEdit(const QLineEdit* edit, QStringList& faults)
{
    if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
        return;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    CheckLines(edit, edit->text(), contents.width() - margins.left() - margins.right() - 4, contents.height(),
               faults);
}

// The width a list lays a text out in: its advance in fractions of a pixel, rounded up.
// A list cuts a text short ("...") that passes its room by a fraction.
int LaidOutWidth(const QFont& font, const QString& text)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// The room a cell gives its text: the column's width less the view's margins on both
// sides and, for a cell with a picture, the picture and its margins.
int CellTextRoom(const QAbstractItemView* view, const QModelIndex& index, int width, int indent = 0)
{
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int picture = index.data(Qt::DecorationRole).isValid() ? view->iconSize().width() + 2 * margin : 0;
    return width - 2 * margin - indent - picture;
}

// A heading holds its title: the header's own measure of it (a heading that draws its
// own sort arrow asks for that too) and the title's advance in the header's face within
// its margins.
void CheckHeading(const QWidget* view, const QHeaderView* header, int section, int width, QStringList& faults)
{
    const QString title = header->model()->headerData(section, header->orientation()).toString();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    if (LaidOutWidth(header->font(), title) + 2 * margin > width)
        faults << QStringLiteral("%1 column \"%2\": title %3 px wide in %4 px")
                      .arg(Name(view), title)
                      .arg(LaidOutWidth(header->font(), title) + 2 * margin)
                      .arg(width);
    else if (header->sectionSizeHint(section) > width)
        faults << QStringLiteral("%1 column \"%2\": heading needs %3 px in %4 px")
                      .arg(Name(view), title)
                      .arg(header->sectionSizeHint(section))
                      .arg(width);
}

void CheckCell(const QAbstractItemView* view, const QModelIndex& index, int width, int indent,
               QStringList& faults)
{
    const QString text = index.data().toString();
    if (text.isEmpty())
        return;
    const int room = CellTextRoom(view, index, width, indent);
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (LaidOutWidth(view->font(), line) > room)
            faults << QStringLiteral("%1 cell \"%2\": %3 px wide in %4 px")
                          .arg(Name(view), line)
                          .arg(LaidOutWidth(view->font(), line))
                          .arg(room);
}

// The rows under parent of a tree, at their depth: the first column's cells stand in
// by the indentation of each level (and the root's decoration).
void CheckTreeRows(const QTreeView* tree, const QModelIndex& parent, int depth, QStringList& faults)
{
    const QAbstractItemModel* model = tree->model();
    for (int i = 0; i < model->rowCount(parent); ++i) {
        for (int c = 0; c < model->columnCount(parent); ++c) {
            if (tree->isColumnHidden(c))
                continue;
            const int indent = c == 0 ? tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0)) : 0;
            CheckCell(tree, model->index(i, c, parent), tree->columnWidth(c), indent, faults);
        }
        const QModelIndex row = model->index(i, 0, parent);
        if (model->hasChildren(row))
            CheckTreeRows(tree, row, depth + 1, faults);
    }
}

// A list's column titles and cells hold their texts in their columns (a cell's text
// is cut short with "..." otherwise), the rows of every level, and its shown columns fit
// its width.
void CheckTree(const QTreeView* tree, QStringList& faults)
{
    const QAbstractItemModel* model = tree->model();
    if (model == nullptr)
        return;
    int total = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (tree->isColumnHidden(c))
            continue;
        total += tree->columnWidth(c);
        if (!tree->isHeaderHidden())
            CheckHeading(tree, tree->header(), c, tree->columnWidth(c), faults);
    }
    CheckTreeRows(tree, QModelIndex(), 0, faults);
    if (total > tree->viewport()->width())
        faults << QStringLiteral("%1: columns %2 px wide in %3 px")
                      .arg(Name(tree))
                      .arg(total)
                      .arg(tree->viewport()->width());
}

// A table as a report list: its headings and cells hold their texts in their columns,
// and its shown columns fit its width.
void CheckTable(const QTableView* table, QStringList& faults)
{
    const QAbstractItemModel* model = table->model();
    if (model == nullptr)
        return;
    int total = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (table->isColumnHidden(c))
            continue;
        const int width = table->columnWidth(c);
        total += width;
        if (table->horizontalHeader()->isVisible())
            CheckHeading(table, table->horizontalHeader(), c, width, faults);
        // A grid line takes the cell's last pixel.
        const int cell = table->showGrid() ? width - 1 : width;
        for (int r = 0; r < model->rowCount(); ++r)
            if (!table->isRowHidden(r))
                CheckCell(table, model->index(r, c), cell, 0, faults);
    }
    if (total > table->viewport()->width())
        faults << QStringLiteral("%1: columns %2 px wide in %3 px")
                      .arg(Name(table))
                      .arg(total)
                      .arg(table->viewport()->width());
}

// A plain list shows each item's text whole across its width.
void CheckListItems(const QListView* list, QStringList& faults)
{
    const QAbstractItemModel* model = list->model();
    if (model == nullptr)
        return;
    for (int i = 0; i < model->rowCount(); ++i)
        if (!list->isRowHidden(i))
            CheckCell(list, model->index(i, list->modelColumn()), list->viewport()->width(), 0, faults);
}

// A list of pictures shows each item's name whole under its picture: a word longer than
// the item's room is cut short with "..." otherwise.
void CheckIconList(const QListView* list, QStringList& faults)
{
    const QAbstractItemModel* model = list->model();
    if (model == nullptr || list->viewMode() != QListView::IconMode)
        return;
    const QFontMetrics fm(list->font());
    // The text is drawn inside the item's cell, a margin in from each side.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex index = model->index(i, list->modelColumn());
        const QString text = index.data().toString();
        int cell = list->visualRect(index).width();
        if (list->gridSize().isValid())
            cell = std::min(cell, list->gridSize().width());
        const int room = cell - 2 * margin;
        const QStringList parts =
            list->wordWrap() ? text.split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{text};
        for (const QString& part : parts)
            if (fm.horizontalAdvance(part) > room)
                faults << QStringLiteral("%1 item \"%2\": \"%3\" %4 px wide in %5 px")
                              .arg(Name(list), text, part)
                              .arg(fm.horizontalAdvance(part))
                              .arg(room);
    }
}

void CheckGroupBox(const QGroupBox* box, QStringList& faults)
{
    const QString shown = ShownMnemonicText(box->title());
    if (shown.isEmpty())
        return;
    // The title starts a few pixels in and needs as much room on its right.
    const int room = box->width() - 16;
    const int advance = QFontMetrics(box->font()).horizontalAdvance(shown);
    if (advance > room)
        faults << QStringLiteral("%1 \"%2\": title %3 px wide in %4 px")
                      .arg(Name(box), shown)
                      .arg(advance)
                      .arg(room);
}

} // namespace

QStringList FitFaults(const QWidget& window)
{
    QStringList faults;
    std::map<const QWidget*, std::vector<const QWidget*>> byParent;
    std::map<const QWidget*, std::vector<const QGroupBox*>> boxesByParent;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow())
            continue;
        if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
            CheckGroupBox(box, faults);
            boxesByParent[box->parentWidget()].push_back(box);
            if (!box->parentWidget()->rect().contains(box->geometry()))
                faults << QStringLiteral("%1: %2 outside its parent %3")
                              .arg(Name(box), Rect(box->geometry()), Rect(box->parentWidget()->rect()));
            continue;
        }
        if (!IsOwnControl(w, window))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            CheckLabel(label, faults);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            CheckButton(button, faults);
        else if (const auto* combo = qobject_cast<const QComboBox*>(w))
            CheckCombo(combo, faults);
        else if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            CheckLineEdit(edit, faults);
        else if (const auto* tree = qobject_cast<const QTreeView*>(w))
            CheckTree(tree, faults);
        else if (const auto* table = qobject_cast<const QTableView*>(w))
            CheckTable(table, faults);
        else if (const auto* list = qobject_cast<const QListView*>(w)) {
            if (list->viewMode() == QListView::IconMode)
                CheckIconList(list, faults);
            else
                CheckListItems(list, faults);
        }
        const QWidget* parent = w->parentWidget();
        if (!parent->rect().contains(w->geometry()))
            faults << QStringLiteral("%1: %2 outside its parent %3")
                          .arg(Name(w), Rect(w->geometry()), Rect(parent->rect()));
        byParent[parent].push_back(w);
    }
    for (const auto& [parent, controls] : byParent) {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const QRect a = controls[i]->geometry();
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                if (a.intersects(controls[j]->geometry()))
                    faults << QStringLiteral("%1 %2 overlaps %3 %4")
                                  .arg(Name(controls[i]), Rect(a), Name(controls[j]),
                                       Rect(controls[j]->geometry()));
            // A control is inside a group box's frame or wholly outside it.
            for (const QGroupBox* box : boxesByParent[parent]) {
                const QRect frame = box->geometry();
                if (a.intersects(frame) && !frame.adjusted(1, 1, -1, -1).contains(a))
                    faults << QStringLiteral("%1 %2 crosses the frame of %3 %4")
                                  .arg(Name(controls[i]), Rect(a), Name(box), Rect(frame));
                const QFontMetrics fm(box->font());
                const QRect title(frame.left() + 6, frame.top(),
                                  fm.horizontalAdvance(ShownMnemonicText(box->title())) + 4, fm.height());
                if (!box->title().isEmpty() && a.intersects(title))
                    faults << QStringLiteral("%1 %2 covers the title of %3 %4")
                                  .arg(Name(controls[i]), Rect(a), Name(box), Rect(title));
            }
        }
    }
    return faults;
}

bool SaveScreenshot(QWidget& window, const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    return window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace window_fit
