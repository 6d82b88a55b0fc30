/*
 * Shows the standard patterns as a sorted icon list and hands the chosen one back in public
 * members. exec refills the list through OnInitDialog before each run; selection changes then go
 * through UpdateSelection, which copies the selected item into m_strName, m_nKind and m_nRow. The
 * text "NULL" in m_strName means that nothing is selected, and both ways of accepting test for it.
 * m_nRow outlives a run, so the next exec on the same object selects that row again.
 */
#include "patterns/dialogs/PatternSelectDlg.h"

#include "patterns/dialogs/PatternResources.h"
#include "patterns/dialogs/PatternStrings.h"
#include "platform/Icon.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Insertion order of the list (the parameter file's record order): text id and icon.
// The kind is the text id - 5003.
struct PatternRow
{
    unsigned textId;
    int icon;
};
constexpr std::array<PatternRow, 24> kPatternRows = {{
    {5003, 5036}, {5004, 5037}, {5005, 5020}, {5006, 5014}, {5021, 5015}, {5009, 5016},
    {5013, 5017}, {5017, 5018}, {5025, 5019}, {5022, 5021}, {5014, 5022}, {5018, 5023},
    {5026, 5024}, {5010, 5025}, {5019, 5026}, {5011, 5027}, {5015, 5028}, {5023, 5029},
    {5007, 5030}, {5020, 5031}, {5012, 5032}, {5016, 5033}, {5024, 5034}, {5008, 5035},
}};

} // namespace

// Scans the table because its rows are not in kind order: kind 18 matches text id 5021 in the
// fifth row and gives icon 5015. A kind outside 0 to 23 matches nothing and gives 0.
int PatternListIconOfKind(int kind)
{
    for (const PatternRow& row : kPatternRows) {
        if (static_cast<int>(row.textId) - 5003 == kind) {
            return row.icon;
        }
    }
    return 0;
}

CPPatternSelectDlg::CPPatternSelectDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(PatternText(pattern_text::kSelectCaption));
    setWindowIcon(ProgramIcon());
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("5000"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(32, 32));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setSortingEnabled(true);
    // Each cell as wide as the longest name needs in the face in effect (the names have
    // no spaces to wrap at), at least the usual 130 pixels; the list shows two columns.
    const QFontMetrics metrics(m_list->font());
    const int margin = 2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1);
    // With a longest name of 150 pixels and a margin of 6, the cell becomes 150 + 6 + 8 = 164, and
    // the list's minimum width grows by 34 for each of the two columns, from 330 to 398.
    int cell = 130;
    for (const PatternRow& row : kPatternRows)
        cell = std::max(cell, metrics.horizontalAdvance(PatternText(row.textId)) + margin + 8);
    m_list->setGridSize(QSize(cell, 64));
    m_list->setMinimumSize(330 + 2 * (cell - 130), 430);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(PatternText(pattern_text::kOk), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    m_cancel = new QPushButton(PatternText(pattern_text::kCancel), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &CPPatternSelectDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CPPatternSelectDlg::UpdateSelection);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        // Takes the clicked row first, so the base accept can be called directly without repeating
        // the check made in the override.
        UpdateSelection();
        if (m_strName != QLatin1String("NULL")) {
            QDialog::accept();
        }
    });
}

void CPPatternSelectDlg::OnInitDialog()
{
    // Clearing a list that still has a selection can trigger UpdateSelection; it leaves m_nRow
    // alone when nothing is selected, so the remembered row survives until it is tested below.
    m_list->clear();
    m_strName = QStringLiteral("NULL");
    for (const PatternRow& row : kPatternRows) {
        auto* item = new QListWidgetItem(PatternIcon(row.icon), PatternText(row.textId));
        // The kind travels with the item, because in the sorted list a row number no longer tells
        // which table entry it came from.
        item->setData(Qt::UserRole, static_cast<int>(row.textId) - 5003);
        m_list->addItem(item);
    }
    m_list->sortItems(Qt::AscendingOrder);
    m_ok->setEnabled(false);
    if (m_nRow >= 0 && m_nRow < m_list->count()) {
        m_list->setCurrentRow(m_nRow, QItemSelectionModel::ClearAndSelect);
        m_list->setFocus(Qt::OtherFocusReason);
        UpdateSelection();
    } else {
        m_list->setCurrentItem(nullptr, QItemSelectionModel::Clear);
    }
}

void CPPatternSelectDlg::UpdateSelection()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        m_strName = QStringLiteral("NULL");
        m_ok->setEnabled(false);
        return;
    }
    QListWidgetItem* item = selected.front();
    m_strName = item->text();
    m_nKind = item->data(Qt::UserRole).toInt();
    m_nRow = m_list->row(item);
    m_ok->setEnabled(true);
}

int CPPatternSelectDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CPPatternSelectDlg::accept()
{
    UpdateSelection();
    if (m_strName == QLatin1String("NULL")) {
        return;
    }
    QDialog::accept();
}
