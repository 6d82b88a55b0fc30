/*
 * Asks which sorting methods to try, computes one sewing order per method and puts the order of
 * the selected row into the document. The constructor copies the document's outlines into a work
 * list, and the orders hold indices into that list, not into the document. ComputeOrders has to
 * succeed before the dialog opens, because OnInitDialog only lists what it left in m_Orders. From
 * then on each selection goes through OnOrderItemChanged to ApplyOrder, which rebuilds the
 * document from fresh copies, so rows can be tried in any sequence. Playback itself runs in the
 * sequence window; this dialog forwards the button and slider to it.
 */
#include "frame/dialogs/AutoSequenceDlg.h"

#include "document/QV518KDoc.h"
#include "frame/EditorTexts.h"
#include "frame/SequenceDlg.h"
#include "frame/SequenceStrings.h"
#include "frame/dialogs/DialogSupport.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "platform/MessageBox.h"
#include "platform/WorkerThread.h"
#include "view/QV518KView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// ---- Select type of sorting ------------------------------------------------------------

CSelSequenceType::CSelSequenceType(QWidget* parent) : CDialog(parent)
{
    setWindowTitle(LoadFrameString(kIdsAutoSequenceSelectTypeOfSorting));
    setObjectName(QStringLiteral("230"));
    m_bMethod[CAutoSequenceOrder::kMinDistance] = true;
    m_SelectAll =
        dialogs::Place(new QCheckBox(LoadFrameString(kIdsAutoSequenceSelectAll), this), 1114, 7, 7, 250, 10);
    // The clicked signal comes from the user's clicks only. OnSelectAll can therefore call
    // setChecked on the other boxes without setting off OnMethodCheck for each.
    connect(m_SelectAll, &QCheckBox::clicked, this, &CSelSequenceType::OnSelectAll);
    // Starting at 1 leaves m_Checks[0] null, since the original order has no box. Method 1 sits at
    // y = 21, one 14-unit row below "Select all", and has control id 1105.
    for (int m = 1; m < CAutoSequenceOrder::kMethodCount; ++m) {
        auto* check =
            dialogs::Place(new QCheckBox(sequence::LoadSequenceString(sequence::kIdsFirstMethod + m), this),
                           1104 + m, 7, 7 + 14 * m, 250, 10);
        check->setChecked(m_bMethod[m]);
        connect(check, &QCheckBox::clicked, this, &CSelSequenceType::OnMethodCheck);
        m_Checks[m] = check;
    }
    AddOkCancel(265, 7, 50, 14, 4);
    resize(dialogs::DialogRect(0, 0, 322, 140).size());
}

CSelSequenceType::~CSelSequenceType() = default;

// Rereads every box instead of tracking the one that was clicked, so m_bMethod cannot drift from
// what is shown. Entry 0 is left alone and does not count towards enabling OK.
void CSelSequenceType::OnMethodCheck()
{
    bool any = false;
    for (int m = 1; m < CAutoSequenceOrder::kMethodCount; ++m) {
        m_bMethod[m] = m_Checks[m]->isChecked();
        any = any || m_bMethod[m];
    }
    m_bSelectAll = m_SelectAll->isChecked();
    Button(IDOK)->setEnabled(any);
}

void CSelSequenceType::OnSelectAll()
{
    m_bSelectAll = m_SelectAll->isChecked();
    // Runs from 0, unlike the other loops, so the unseen original order follows the flag too; the
    // null test below covers its missing box. Clearing it does no harm, as CAutoSequence turns it
    // on again.
    for (int m = 0; m < CAutoSequenceOrder::kMethodCount; ++m) {
        m_bMethod[m] = m_bSelectAll;
        if (m_Checks[m])
            m_Checks[m]->setChecked(m_bSelectAll);
    }
    // All methods now share one state, so the flag alone tells whether at least one is set.
    Button(IDOK)->setEnabled(m_bSelectAll);
}

// ---- Auto sequence ---------------------------------------------------------------------

CAutoSequence::CAutoSequence(bool swapStartEnd, CQV518KView* view, CSequenceDlg* sequenceWnd,
                             const std::array<bool, CAutoSequenceOrder::kMethodCount>& methods)
    : CDialog(sequenceWnd), m_bSwapStartEnd(swapStartEnd), m_pView(view), m_pSequenceWnd(sequenceWnd)
{
    setWindowTitle(LoadFrameString(kIdsAutoSequenceAutoSequence));
    setObjectName(QString::number(kIdd));
    CQV518KDoc& doc = view->Document();
    m_nOutlineCount = static_cast<int>(doc.m_Outlines.size());
    m_dScale = doc.m_Scale;
    std::vector<SSewingEnds> ends;
    for (int i = 0; i < m_nOutlineCount; ++i) {
        const COutline& outline = *doc.m_Outlines[i];
        // An outline without needle points has no sewing ends to measure, so it stays out of the
        // search and keeps its document index for ApplyOrder.
        if (outline.m_NeedlePoints.empty()) {
            m_EmptyOutlines.emplace_back(i, std::make_unique<COutline>(outline));
        } else {
            m_WorkOutlines.push_back(std::make_unique<COutline>(outline));
            // Work outlines, indices and ends grow together and share one numbering. With four
            // outlines of which number 1 is empty, m_WorkIndices is {0, 2, 3}, so work outline 1
            // is document outline 2.
            m_WorkIndices.push_back(i);
            ends.push_back(SewingEndsOf(outline));
        }
    }
    // Has to come before the next statement, which moves the ends away. It records whether sewing
    // starts at the first outline's start, in which case the start point must follow a new first
    // outline.
    m_bStartOnFirst = !ends.empty() && doc.m_StartPoint == ends.front().start;
    m_Costs = std::make_unique<CAutoSequenceOrder>(std::move(ends), doc.m_StartPoint, swapStartEnd);
    m_bMethod = methods;
    // Forced on whatever was chosen: row 0 has to be the original order, because ApplyOrder and
    // the OK button treat that row specially.
    m_bMethod[CAutoSequenceOrder::kOriginal] = true;

    m_List = dialogs::Place(new QTreeWidget(this), 1103, 7, 7, 330, 120);
    m_List->setRootIsDecorated(false);
    m_List->setSelectionMode(QAbstractItemView::SingleSelection);
    m_List->setColumnCount(3);
    m_Play = dialogs::Place(new QPushButton(QStringLiteral(">"), this), 1102, 7, 131, 14, 14);
    // Keeps Enter from being taken by this button as the dialog's default.
    m_Play->setAutoDefault(false);
    m_Slider = dialogs::Place(new QSlider(Qt::Horizontal, this), 1019, 25, 131, 200, 14);
    AddOkCancel(280, 131, 50, 14, 4);
    resize(dialogs::DialogRect(0, 0, 345, 170).size());
    connect(m_List, &QTreeWidget::itemSelectionChanged, this, &CAutoSequence::OnOrderItemChanged);
    connect(m_Play, &QPushButton::clicked, this, [this] {
        if (m_pSequenceWnd)
            m_pSequenceWnd->OnPlay();
        m_List->setFocus();
    });
    // sliderMoved is sent only while the user drags, so StopPlayback can set the slider back to 0
    // without showing a step.
    connect(m_Slider, &QSlider::sliderMoved, this, [this](int position) {
        if (m_Costs->WorkCount() == 0 || !m_pSequenceWnd)
            return;
        m_Play->setText(QString(QChar(0x25A0)));
        m_pSequenceWnd->BeginStepDisplay();
        m_pSequenceWnd->ShowStep(position);
    });
}

// Defined here, where COutline is a complete type; the header only declares it, and the unique_ptr
// members need the full type to delete their outlines.
CAutoSequence::~CAutoSequence() = default;

bool CAutoSequence::ComputeOrders()
{
    m_Orders.clear();
    m_RowMethods.clear();
    // Collected in ascending order, which puts the original order in row 0. Row r of the list,
    // m_RowMethods[r] and m_Orders[r] belong together.
    for (int m = 0; m < CAutoSequenceOrder::kMethodCount; ++m)
        if (m_bMethod[m])
            m_RowMethods.push_back(m);
    // Computed on a worker thread; the interface keeps answering, and a search that
    // takes long shows its progress with Cancel. A failure of the search (no memory for
    // it) comes back here once the worker has ended, for the command to tell.
    std::atomic<bool> cancel{false};
    // The worker writes this and the interface thread reads it, so the worker never touches a
    // widget.
    std::atomic<int> progress{0};
    // Sized before the worker starts, so each result goes into its own slot and the vector does
    // not reallocate meanwhile.
    std::vector<CAutoSequenceOrder::Order> orders(m_RowMethods.size());
    // Each method counts as 1000 steps, however long its own search is.
    const int steps = static_cast<int>(m_RowMethods.size()) * 1000;
    platform::CWorkerThread worker([&] {
        // Cancel is tested between methods here; within a method the search gets the same flag
        // through its control.
        for (std::size_t r = 0; r < m_RowMethods.size() && !cancel.load(); ++r) {
            SAutoSequenceControl control;
            control.cancel = &cancel;
            control.progress = [&, r](int step, int total) {
                // For the third method (r = 2) at step 50 of 200 this stores 2000 + 250 = 2250.
                // The max avoids a division by zero when a search reports a total of 0.
                progress.store(static_cast<int>(r) * 1000 + step * 1000 / std::max(total, 1));
            };
            orders[r] = m_Costs->ComputeOrder(m_RowMethods[r], control);
            progress.store(static_cast<int>(r + 1) * 1000);
        }
    });
    {
        QProgressDialog box(LoadFrameString(kIdsAutoSequenceAutoSequence), LoadFrameString(kIdsCommonCancel),
                            0, steps, m_pSequenceWnd ? static_cast<QWidget*>(m_pSequenceWnd) : this);
        box.setWindowModality(Qt::ApplicationModal);
        // Searches that finish within about half a second show no box.
        box.setMinimumDuration(500);
        while (!worker.Done()) {
            // Held one below the maximum, since a progress dialog resets itself on reaching it
            // while the worker may still be running.
            box.setValue(std::min(progress.load(), steps - 1));
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            // Cancel only raises the flag; the loop goes on until the worker has ended, because
            // the worker uses this function's local variables by reference.
            if (box.wasCanceled())
                cancel.store(true);
            // Up to 10 ms before the interface is answered again, in steps of one, so a
            // search that ends at once is not waited for longer.
            for (int waited = 0; waited < 10 && !worker.Done(); ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    worker.Join();
    // A cancelled run may have filled some slots, so nothing is taken over and m_Orders stays
    // empty as cleared above.
    if (cancel.load())
        return false;
    m_Orders = std::move(orders);
    return true;
}

void CAutoSequence::OnInitDialog()
{
    const int d = screen() ? static_cast<int>(screen()->logicalDotsPerInchX()) : 96;
    m_List->setHeaderLabels({sequence::LoadSequenceString(sequence::kIdsColumnOrder),
                             sequence::LoadSequenceString(sequence::kIdsColumnDistance),
                             sequence::LoadSequenceString(sequence::kIdsColumnAngle)});
    // The costs are summed over all k work outlines. The distance is scaled to millimetres and the
    // angle turned from radians into degrees, so a total of pi / 2 shows as 90.00.
    const int k = m_Costs->WorkCount();
    for (std::size_t r = 0; r < m_Orders.size(); ++r) {
        const auto& order = m_Orders[r];
        auto* item = new QTreeWidgetItem(m_List);
        item->setText(0, sequence::LoadSequenceString(sequence::kIdsFirstMethod + m_RowMethods[r]));
        item->setText(
            1, QString::asprintf("%.2f", m_Costs->GetTotalCost(order, m_Costs->Distance(), 0, k) * m_dScale));
        item->setText(
            2, QString::asprintf("%.2f", m_Costs->GetTotalCost(order, m_Costs->Angle(), 0, k) * 180 / kPi));
        item->setToolTip(1, sequence::LoadSequenceString(sequence::kIdsTipDistance));
        item->setToolTip(2, sequence::LoadSequenceString(sequence::kIdsTipAngle));
    }
    // Each column as wide as its title and cells need, at least its usual width; the list
    // and the dialog widen to show every column whole.
    const int least[] = {d * 330 / 96, d * 90 / 96, d * 90 / 96};
    int columns = 0;
    for (int c = 0; c < 3; ++c) {
        m_List->resizeColumnToContents(c);
        const QFontMetrics metrics(m_List->font());
        // The title is measured separately with the header's margins on both sides, so that a long
        // translation is not cut off.
        const int title = metrics.horizontalAdvance(m_List->headerItem()->text(c)) +
                          2 * m_List->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_List) + 4;
        m_List->setColumnWidth(c, std::max({least[c], m_List->columnWidth(c), title}));
        columns += m_List->columnWidth(c);
    }
    const int frame = m_List->width() - m_List->viewport()->width();
    // Room for the vertical scroll bar is counted even when it is hidden, so its appearance does
    // not cover the last column. A result of 0 or less means the list is already wide enough.
    const int wider = columns + frame + m_List->verticalScrollBar()->sizeHint().width() - m_List->width();
    if (wider > 0) {
        m_List->resize(m_List->width() + wider, m_List->height());
        resize(width() + wider, height());
    }
    // With k outlines the slider has k + 1 positions, from 0 to k.
    m_Slider->setRange(0, k);
    // Selecting row 0 raises itemSelectionChanged, so OnOrderItemChanged already applies the
    // original order and disables OK while the dialog opens.
    if (m_List->topLevelItemCount() > 0)
        m_List->setCurrentItem(m_List->topLevelItem(0));
    m_List->setFocus();
}

void CAutoSequence::OnOrderItemChanged()
{
    const QList<QTreeWidgetItem*> selected = m_List->selectedItems();
    if (selected.isEmpty()) {
        // A click on no item keeps a row selected.
        if (QTreeWidgetItem* current = m_List->currentItem())
            current->setSelected(true);
        // Selecting the current item again raises the signal once more, and that nested call does
        // the work, so this one can stop.
        return;
    }
    const int row = m_List->indexOfTopLevelItem(selected.front());
    // Row 0 changes nothing worth keeping, so only another row can be accepted.
    Button(IDOK)->setEnabled(row != 0);
    // The document must be rearranged before the sequence window rebuilds its lists from it.
    ApplyOrder(row);
    if (m_pSequenceWnd)
        m_pSequenceWnd->RefreshLists(true, 2);
}

// Rebuilds the document's outline list for one row, with m_Origins filled in step. A row out of
// range leaves both untouched.
void CAutoSequence::ApplyOrder(int row)
{
    if (row < 0 || row >= static_cast<int>(m_Orders.size()))
        return;
    CQV518KDoc& doc = m_pView->Document();
    const int k = m_Costs->WorkCount();
    doc.m_Outlines.clear();
    m_Origins.clear();
    // An entry below k is a work outline sewn as it is; k or more means the same outline reversed.
    // With k = 3, entry 4 is work outline 1 reversed. Only the copy is reversed, so the work list
    // stays fit for the next row.
    for (int v : m_Orders[row]) {
        auto copy = std::make_unique<COutline>(*m_WorkOutlines[v % k]);
        if (v >= k)
            copy->ReverseDirection();
        doc.m_Outlines.push_back(std::move(copy));
        m_Origins.push_back(m_WorkIndices[v % k]);
    }
    // The set-aside outlines are in ascending index order, which row 0 relies on: with {0, 2, 3}
    // in place, inserting outline 1 at position 1 gives 0, 1, 2, 3. Inserting a higher index first
    // would shift it later.
    for (const auto& [index, outline] : m_EmptyOutlines) {
        const auto at =
            row == 0 ? std::min<std::size_t>(index, doc.m_Outlines.size()) : doc.m_Outlines.size();
        doc.m_Outlines.Insert(at, std::make_unique<COutline>(*outline));
        m_Origins.insert(m_Origins.begin() + static_cast<std::ptrdiff_t>(at), index);
    }
    // Done last, when the new first outline is in place.
    if (m_bStartOnFirst)
        m_pView->ReapplyStartPoint();
}

// The list is locked while playing, so the order cannot be changed under the running display. The
// button shows a square for stop, and ">" otherwise.
void CAutoSequence::SetPlaybackState(bool playing)
{
    m_Play->setText(playing ? QString(QChar(0x25A0)) : QStringLiteral(">"));
    m_List->setEnabled(!playing);
}

// Brings the controls back to rest, with the slider at the first position and the keyboard on the
// list again.
void CAutoSequence::StopPlayback()
{
    m_Play->setText(QStringLiteral(">"));
    m_List->setEnabled(true);
    m_Slider->setEnabled(true);
    m_Slider->setValue(0);
    m_List->setFocus();
}
