/*
 * Shows the outlines of the view's design that have needle points as numbered pictures, and lets
 * the user change their order by dragging, in a two-list manual run or through an automatic
 * search, and play the order step by step. RefreshLists reads the design into m_Listed, the
 * ascending document indices shown, and m_WorkOrder, the order being edited. MoveSelectedItems
 * rearranges m_WorkOrder, and CommitOrder writes it back to the document as an edit of the view's.
 * m_bRefreshing ties the parts together: while it is set, refreshes return at once and list
 * selections are not passed to the view. Stepping, marked by m_nStep at 0 or more, holds that flag
 * until StopAnimation.
 */
#include "frame/SequenceDlg.h"

#include "controls/SizeSliderCtrl.h"
#include "document/QV518KDoc.h"
#include "frame/EditorTexts.h"
#include "frame/SequenceStrings.h"
#include "frame/StartupGlobals.h"
#include "frame/dialogs/AutoSequenceDlg.h"
#include "frame/dialogs/DialogSupport.h"
#include "model/CheckedIndex.h"
#include "model/Outline.h"
#include "platform/DC.h"
#include "platform/DrawingGuard.h"
#include "platform/GdiObjects.h"
#include "platform/MessageBox.h"
#include "view/CommandGuard.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"
#include "view/ViewKeyCodes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <map>

namespace {

constexpr UINT kSelectCommand = 32793;
constexpr int kConcatenateCommand = 32885;
const QString kPlayText = QStringLiteral(">");
const QString kStopText = QString(QChar(0x25A0));

CColorArray DocumentPalette(const CQV518KDoc& doc)
{
    return CColorArray(doc.m_Palette.begin(), doc.m_Palette.end());
}

// A length of the 96-dpi layout on this screen.
int ScaleX(int v)
{
    // Multiplying before dividing keeps the fraction of the scale until the end: 20 at 120 dpi
    // gives 2400 / 96 = 25, while 120 / 96 taken first would be 1.
    return v * g_ScreenDpiX / 96;
}

int ScaleY(int v)
{
    return v * g_ScreenDpiY / 96;
}

// Places a control by a 96-dpi rectangle scaled to the screen.
void MoveControlScaled(QWidget* control, int x, int y, int w, int h)
{
    control->setGeometry(ScaleX(x), ScaleY(y), ScaleX(w), ScaleY(h));
}

CRect UnionOf(const CRect& a, const CRect& b)
{
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

} // namespace

CSequenceDlg::CSequenceDlg(CQV518KView* view, bool manual, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_pView(view), m_bManual(manual)
{
    setWindowTitle(LoadFrameString(kIdsSequenceSequence));
    setObjectName(QString::number(kIdd));
    BuildControls();
    m_SizeTimer = new QTimer(this);
    // The slider only marks the size as changed; the pictures are rebuilt at the next tick. A fast
    // drag with many values thus costs at most one rebuild per 50 ms.
    m_SizeTimer->setInterval(50);
    connect(m_SizeTimer, &QTimer::timeout, this, [this] {
        if (m_bImageSizeChanged) {
            RefreshLists(false, 2);
            m_bImageSizeChanged = false;
        }
    });
    m_PlayTimer = new QTimer(this);
    m_PlayTimer->setInterval(400);
    connect(m_PlayTimer, &QTimer::timeout, this, &CSequenceDlg::OnPlaybackTick);
    // SetView returns early for the view already held, so the member is emptied first; otherwise
    // the connections to the view would not be made. Starting from null also makes it skip its own
    // refresh, which comes at the end of the constructor.
    CQV518KView* first = m_pView;
    m_pView = nullptr;
    SetView(first);
    if (m_bManual && m_pView) {
        // The manual run works on whole outlines: the view in Select mode.
        m_pView->m_SetState.Update(kSelectCommand);
        m_pView->FinishTool(0, 0);
    }
    // The 180 of the normal window is only a request: the minimum width set in BuildControls, at
    // least 202, raises it.
    resize(m_bManual ? 2 * 180 + 20 : 180, 695);
    RefreshLists(true, 2);
    m_SizeTimer->start();
}

CSequenceDlg::~CSequenceDlg() = default;

// Maps the slider's 0 to 200 to a picture size in percent. The lower half is squeezed into 25 to
// 100, so 0 gives 25 and 50 gives 25 + 37 = 62; from 100 on the value is the percentage itself,
// and both parts meet at 100.
int CSequenceDlg::PercentOfImageSize(int size)
{
    return size <= 100 ? 25 + size * 75 / 100 : size;
}

// Grid cell for a picture of p percent: 64 pixels per 100 percent plus a margin that grows with
// the picture up to 70 and then stays. 50 gives 32 + 30 + 10 = 72, 100 gives 134 and 200 gives
// 198.
int CSequenceDlg::SpacingOfPercent(int p)
{
    return p < 100 ? p * 64 / 100 + p * 60 / 100 + 10 : p * 64 / 100 + 70;
}

// Makes the controls of both modes each time and only hides those of the other mode, so the rest
// of the class can use either list, slider or button without asking whether it exists.
void CSequenceDlg::BuildControls()
{
    const auto button = [this](const QString& text, int id) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        // Qt makes push buttons in a dialog auto-default, which lets Enter press one of them. That
        // is switched off because Enter has its own meaning in keyPressEvent.
        b->setAutoDefault(false);
        return b;
    };
    m_PositionCheck = new QCheckBox(LoadFrameString(kIdsSequencePosition), this);
    m_PositionCheck->setObjectName(QStringLiteral("1014"));
    connect(m_PositionCheck, &QCheckBox::clicked, this, [this] { RefreshLists(true, 2); });
    m_AutoButton = button(LoadFrameString(kIdsSequenceAutoSequence), 1015);
    // A command of its own: what it throws (the orders' search finding no memory) ends
    // it here, told once, and the window goes on.
    connect(m_AutoButton, &QPushButton::clicked, this, [this] {
        if (m_pView)
            m_pView->RunToolEdit([this] { OnAutoSequence(); });
    });
    m_Swap = new QCheckBox(LoadFrameString(kIdsSequenceSwapStartEndPoint), this);
    m_Swap->setObjectName(QStringLiteral("1043"));
    m_Swap->setChecked(true);
    m_ManualButton = button(LoadFrameString(kIdsSequenceManualSequence), 1096);
    connect(m_ManualButton, &QPushButton::clicked, this, &CSequenceDlg::OnManualSequence);
    m_OrderList = new CScrollListCtrl(*this, this);
    m_OrderList->setObjectName(QStringLiteral("1029"));
    m_TargetList = new CScrollListCtrl(*this, this);
    m_TargetList->setObjectName(QStringLiteral("1097"));
    for (CScrollListCtrl* list : {m_OrderList, m_TargetList}) {
        // Qt delivers an item view's mouse events to its viewport and its key events to the list
        // itself, so eventFilter has to sit on both.
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
            // Only the user's choice in the active list may reach the view. FillLists and the step
            // display select items with m_bRefreshing set, and emptying the other list happens
            // when that list is no longer m_Source.
            if (!m_bRefreshing && list == m_Source)
                SelectFromList(list);
        });
    }
    m_Source = m_OrderList;
    m_Target = m_OrderList;
    m_StepSlider = new QSlider(Qt::Horizontal, this);
    m_StepSlider->setObjectName(QStringLiteral("1019"));
    m_StepSlider->setRange(0, 1);
    // sliderMoved reports the user's drag of the knob; the setValue calls of playback do not raise
    // it while the knob is released, so a tick does not start the step display again.
    connect(m_StepSlider, &QSlider::sliderMoved, this, [this](int position) {
        if (m_Listed.empty())
            return;
        BeginStepDisplay();
        ShowStep(position);
    });
    m_Play = button(kPlayText, 1102);
    connect(m_Play, &QPushButton::clicked, this, &CSequenceDlg::OnPlay);
    m_ImageSlider = new CSizeSliderCtrl(this);
    m_ImageSlider->setObjectName(QStringLiteral("1018"));
    m_ImageSlider->setRange(0, 200);
    m_ImageSlider->setValue(m_nImageSize);
    connect(m_ImageSlider, &QSlider::valueChanged, this, [this](int v) {
        // SetImageSize stores the new size before it moves the slider, so its change ends here and
        // does not queue a second rebuild on the timer.
        if (v == m_nImageSize)
            return;
        m_nImageSize = v;
        m_bImageSizeChanged = true;
        m_ImageSlider->setToolTip(QString::asprintf("%d%%", GetThumbnailPercent()));
    });
    m_ImageSlider->setToolTip(QString::asprintf("%d%%", GetThumbnailPercent()));
    QFont labels(QStringLiteral("Courier New"));
    labels.setPixelSize(20);
    labels.setBold(true);
    m_Minus = new QLabel(QStringLiteral("-"), this);
    m_Minus->setObjectName(QStringLiteral("1100"));
    m_Plus = new QLabel(QStringLiteral("+"), this);
    m_Plus->setObjectName(QStringLiteral("1101"));
    for (QLabel* l : {m_Minus, m_Plus}) {
        l->setFont(labels);
        l->setEnabled(false);
    }
    m_ToTarget = button(QStringLiteral(">>"), 1098);
    connect(m_ToTarget, &QPushButton::clicked, this, &CSequenceDlg::OnMoveToTarget);
    m_ToOrder = button(QStringLiteral("<<"), 1099);
    connect(m_ToOrder, &QPushButton::clicked, this, &CSequenceDlg::OnMoveToOrder);
    m_Ok = button(LoadFrameString(kIdsCommonOK), IDOK);
    connect(m_Ok, &QPushButton::clicked, this, &CSequenceDlg::OnManualOk);
    m_Cancel = button(LoadFrameString(kIdsCommonCancel), IDCANCEL);
    // Cancel ends the dialog with Rejected. It does not go through close(), since closeEvent would
    // end a manual run with kResultClose.
    connect(m_Cancel, &QPushButton::clicked, this, [this] {
        if (!AskLeaveManual())
            return;
        StopAnimation();
        QDialog::done(QDialog::Rejected);
    });
    for (QWidget* w : std::initializer_list<QWidget*>{m_TargetList, m_ToTarget, m_ToOrder, m_Ok, m_Cancel})
        w->setVisible(m_bManual);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_ManualButton, m_AutoButton, m_Swap, m_Play, m_StepSlider})
        w->setVisible(!m_bManual);
    m_TargetList->setEnabled(m_bManual);
    // At least as wide as the top row's texts need.
    const QFontMetrics metrics(font());
    // Margins, both texts and the gap between them in 96-dpi pixels. Texts 60 and 100 wide give 7
    // + 86 + 4 + 120 + 8 = 225, which ScaleX turns into 281 at 120 dpi.
    const int topRow = 7 + std::max(70, metrics.horizontalAdvance(m_PositionCheck->text()) + 26) + 4 +
                       std::max(105, metrics.horizontalAdvance(m_ManualButton->text()) + 20) + 8;
    // And as wide as its title.
    setMinimumSize(
        std::max(m_bManual ? 376 : std::max(202, ScaleX(topRow)), dialogs::TitleBarWidth(windowTitle())),
        256);
}

// Works in 96-dpi lengths throughout and lets MoveControlScaled turn them back into screen pixels,
// so one set of numbers serves every screen. The lower controls hang from the bottom edge and the
// list takes what is left between.
void CSequenceDlg::LayoutControls(int cx, int cy)
{
    // Window sizes are screen pixels; the layout's lengths are 96-dpi pixels.
    cx = cx * 96 / std::max(1, g_ScreenDpiX);
    cy = cy * 96 / std::max(1, g_ScreenDpiY);
    // The "-" and "+" marks at the ends of the size slider, clear of it.
    const int sliderRight = std::min(cx - 20, 400);
    if (!m_bManual) {
        // Position and Manual sequence side by side, each as wide as its text.
        const QFontMetrics metrics(font());
        // These two widths must stay the same as those behind the minimum width in BuildControls;
        // changed in one place only, the top row could outgrow the window.
        const int positionWidth = std::max(70, metrics.horizontalAdvance(m_PositionCheck->text()) + 26);
        const int manualWidth = std::max(105, metrics.horizontalAdvance(m_ManualButton->text()) + 20);
        MoveControlScaled(m_PositionCheck, 7, 7, positionWidth, 23);
        // Aligned to the right edge, but never over the check box: with cx 300 and widths 86 and
        // 120 the left edge is max(97, 172) = 172.
        MoveControlScaled(m_ManualButton, std::max(7 + positionWidth + 4, cx - 8 - manualWidth), 7,
                          manualWidth, 23);
        MoveControlScaled(m_AutoButton, 7, 34, 173, 23);
        MoveControlScaled(m_Swap, 8, 62, 173, 23);
        const int top = 90;
        const int width = std::max(20, cx - 34);
        // The list keeps a height of at least 20 even when the window is too low. In a window of
        // 300 by 600 bottom is 537, the list is 266 wide and 447 high, and the size slider's row
        // starts at 567.
        const int bottom = std::max(top + 20, cy - 63);
        MoveControlScaled(m_OrderList, 8, top, width, bottom - top);
        MoveControlScaled(m_Play, 8 + 2, bottom + 3, 20, 20);
        MoveControlScaled(m_StepSlider, 8 + 25, bottom, std::max(20, width - 20), 30);
        const int row = bottom + 30;
        MoveControlScaled(m_ImageSlider, 21, row + 3, std::max(10, sliderRight - 23), 23);
        MoveControlScaled(m_Minus, 3, row + 7, 16, 16);
        MoveControlScaled(m_Plus, sliderRight + 2, row + 7, 16, 16);
        return;
    }
    const int top = 40;
    const int bottom = std::max(top + 20, cy - 83);
    // Two equal columns with the arrow buttons in the gap of 55 between them. With cx 380 each
    // list is 146 wide: the first spans 8 to 154, the buttons 165 to 197, the second 209 to 355.
    const int width = std::max(20, (cx - 88) / 2);
    const int h = bottom - top;
    MoveControlScaled(m_OrderList, 8, top, width, h);
    MoveControlScaled(m_ToTarget, 8 + width + 11, top + h * 3 / 10 - 16, 32, 32);
    MoveControlScaled(m_ToOrder, 8 + width + 11, top + h * 7 / 10 - 16, 32, 32);
    MoveControlScaled(m_TargetList, 8 + width + 55, top, width, h);
    MoveControlScaled(m_Ok, cx - 180, cy - 40, 80, 25);
    MoveControlScaled(m_Cancel, cx - 90, cy - 40, 80, 25);
    MoveControlScaled(m_ImageSlider, 21, bottom + 3, std::max(10, sliderRight - 23), 23);
    MoveControlScaled(m_Minus, 3, bottom + 7, 16, 16);
    MoveControlScaled(m_Plus, sliderRight + 2, bottom + 7, 16, 16);
}

void CSequenceDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutControls(width(), height());
    // The flag is lowered for one call because the step display keeps it set, and RefreshLists
    // would then do nothing and leave the items laid out for the old width. It is put back so that
    // the display stays frozen.
    const bool refreshing = m_bRefreshing;
    m_bRefreshing = false;
    RefreshLists(false, 0);
    m_bRefreshing = refreshing;
}

void CSequenceDlg::SetView(CQV518KView* view)
{
    if (view == m_pView)
        return;
    // Stepping is stopped while m_pView is still the old view, so that it is the old view that is
    // redrawn without the step.
    if (m_pView && m_nStep >= 0)
        StopAnimation();
    const bool rebinding = m_pView != nullptr;
    // Without this the old view's destruction would still close a window that by then shows
    // another view. On the first call there is nothing to disconnect, which Qt accepts.
    disconnect(m_ViewUpdates);
    disconnect(m_ViewGone);
    m_pView = view;
    // A count of -1 means that no working order has been taken yet. It makes the next RefreshLists
    // copy the order from the new design even in manual mode, where the old order is otherwise
    // kept.
    m_nTargetCount = -1;
    if (!view)
        return;
    m_ViewUpdates = connect(
        view, &CQV518KView::FrameUpdateRequested, this, [this] { RefreshFromView(); }, Qt::QueuedConnection);
    m_ViewGone = connect(view, &QObject::destroyed, this, [this] {
        // Emptied first, since hiding the window can still send events to methods that test the
        // pointer.
        m_pView = nullptr;
        hide();
        deleteLater();
    });
    if (rebinding)
        RefreshLists(true, 2);
}

void CSequenceDlg::RefreshFromView()
{
    // Run from the event loop once the view's change is done, outside its edit: the lists
    // are made under the edits' memory reserve, so a failed allocation in them (in Qt's
    // lists too) takes the reserve and they are made whole, and nothing leaves here
    // into Qt's code.
    platform::RunHoldingReserve([this] { RefreshLists(true, 2); });
}

void CSequenceDlg::SetImageSize(int size)
{
    m_nImageSize = std::clamp(size, 0, 200);
    m_ImageSlider->setValue(m_nImageSize);
    m_ImageSlider->setToolTip(QString::asprintf("%d%%", GetThumbnailPercent()));
    RefreshLists(false, 2);
}

// Here n counts only the outlines with needle points, as the lists do. If the second of three
// outlines has none, n = 1 gives the third. When fewer than n + 1 such outlines exist, n is used
// as a plain index into all outlines.
const COutline& CSequenceDlg::GetOutlineAt(int n) const
{
    const auto& outlines = m_pView->Document().m_Outlines;
    int seen = 0;
    for (const auto& outline : outlines) {
        if (outline->m_NeedlePoints.empty())
            continue;
        if (seen++ == n)
            return *outline;
    }
    return *CheckedAt(outlines, n);
}

// The modes build on each other: 0 only lays the items out again, 1 also refills the lists from
// m_WorkOrder, and 2 first redraws the pictures. The call does nothing without a view or while
// m_bRefreshing is set, which both stops re-entry and freezes the lists during stepping. Use 2
// after a change of the design, as the pictures are stored by place in m_Listed.
void CSequenceDlg::RefreshLists(bool redrawView, int mode)
{
    if (!m_pView || m_bRefreshing)
        return;
    setUpdatesEnabled(false);
    m_bRefreshing = true;
    // A refresh that fails part-way leaves the window painting and refreshing again.
    auto restore = qScopeGuard([this] {
        m_bRefreshing = false;
        setUpdatesEnabled(true);
    });
    m_Listed.clear();
    const auto& outlines = m_pView->Document().m_Outlines;
    for (std::size_t i = 0; i < outlines.size(); ++i)
        if (!outlines[i]->m_NeedlePoints.empty())
            m_Listed.push_back(static_cast<int>(i));
    // Outside manual mode the working order is simply the document's order. A manual run takes it
    // once and then keeps the user's arrangement over later refreshes; the first m_nTargetCount
    // entries belong to the target list and the rest to the order list.
    if (!m_bManual || m_nTargetCount == -1) {
        m_WorkOrder = m_Listed;
        m_nTargetCount = 0;
    }
    // Read before FillLists empties the lists and put back after the layout, when the scroll bars
    // have their ranges again; otherwise a refresh would jump to the top.
    const int orderScroll = m_OrderList->verticalScrollBar()->value();
    const int targetScroll = m_TargetList->verticalScrollBar()->value();
    if (mode == 2)
        RebuildThumbnails();
    if (mode >= 1)
        FillLists();
    for (CScrollListCtrl* list : {m_OrderList, m_TargetList})
        list->doItemsLayout();
    m_OrderList->verticalScrollBar()->setValue(orderScroll);
    m_TargetList->verticalScrollBar()->setValue(targetScroll);
    setUpdatesEnabled(true);
    update();
    m_bRefreshing = false;
    restore.dismiss();
    if (redrawView)
        m_pView->Invalidate();
}

// Draws one picture per entry of m_Listed, in the same order, and FillLists relies on that
// pairing. With the position box checked all outlines share one source rectangle, so each appears
// at its place in the design; unchecked, each is fitted to its own picture.
void CSequenceDlg::RebuildThumbnails()
{
    const CQV518KDoc& doc = m_pView->Document();
    const int size = ThumbnailPixels(GetThumbnailPercent());
    const CColorArray palette = DocumentPalette(doc);
    CRect common;
    if (m_PositionCheck->isChecked()) {
        if (doc.m_MachineSelecter.GetMachineIndex() != 0) {
            common = doc.m_MachineSelecter.GetSewingRect();
        } else {
            // The first outline's rectangle starts the union. Joining it with the empty start
            // value would stretch the area towards the origin for a design that lies away from it.
            bool first = true;
            for (int index : m_Listed) {
                const CRect r = doc.m_Outlines[index]->GetUnionRect(true);
                common = first ? r : UnionOf(common, r);
                first = false;
            }
        }
    }
    m_Thumbnails.clear();
    // An outline whose drawing fails shows an empty picture, told once; the others and
    // the window go on.
    CDrawingPass pass(m_ThumbnailGuard);
    for (int index : m_Listed) {
        const COutline& outline = *doc.m_Outlines[index];
        QImage image(std::max(size, 1), std::max(size, 1), QImage::Format_RGB32);
        image.fill(Qt::white);
        const bool drawn = pass.Run([&] {
            CDC dc(image);
            dc.Rectangle(0, 0, size, size);
            const CRect source = m_PositionCheck->isChecked() ? common : outline.GetUnionRect(true);
            // Leaves a margin inside the frame drawn just before: a picture of 64 pixels is filled
            // from 3 to 60.
            const CRect target(3, 3, size - 4, size - 4);
            outline.DrawOutlineScaled(&dc, palette, source, target);
            outline.DrawNeedlePointsScaled(&dc, palette, source, target, false);
        });
        if (!drawn)
            image.fill(Qt::white);
        // Added for a failed drawing too, since a skipped entry would shift the pictures of all
        // outlines after it.
        m_Thumbnails.push_back(std::move(image));
    }
    const int spacing = GetItemSpacing();
    for (CScrollListCtrl* list : {m_OrderList, m_TargetList}) {
        list->setIconSize(QSize(size, size));
        list->setGridSize(QSize(spacing, spacing));
    }
}

// Rebuilds both lists from m_WorkOrder. An item's text is its place in the whole order and its
// user data the outline's document index. With the order {4, 0, 2} and a target count of 1,
// outline 4 is No.1 in the target list, and outlines 0 and 2 are No.2 and No.3 in the order list.
void CSequenceDlg::FillLists()
{
    m_OrderList->clear();
    m_TargetList->clear();
    // Both lists may hold every outline of the design: each item is looked up in them
    // (m_Listed is ascending), not walked through.
    std::vector<int> selected;
    for (const CSelectObject& entry : m_pView->m_Selecter.m_aSelection)
        if (entry.m_nKind == CSelectObject::kOutline)
            selected.push_back(entry.m_nOutline);
    std::sort(selected.begin(), selected.end());
    for (std::size_t pos = 0; pos < m_WorkOrder.size(); ++pos) {
        const int index = m_WorkOrder[pos];
        auto* item = new QListWidgetItem(QString::asprintf("No.%d", static_cast<int>(pos) + 1));
        // The place in m_Listed is also the picture's place: with {0, 2, 5}, outline 5 takes
        // picture 2. An index not listed gets m_Listed.size(), fails the test below and is shown
        // without a picture.
        const auto at = std::lower_bound(m_Listed.begin(), m_Listed.end(), index);
        const auto image = at != m_Listed.end() && *at == index
                               ? static_cast<std::size_t>(at - m_Listed.begin())
                               : m_Listed.size();
        if (image < m_Thumbnails.size())
            item->setIcon(QIcon(QPixmap::fromImage(m_Thumbnails[image])));
        item->setData(Qt::UserRole, index);
        CScrollListCtrl* list = static_cast<int>(pos) < m_nTargetCount ? m_TargetList : m_OrderList;
        list->addItem(item);
        // Selected only after it was added, because a list item's selection is kept by the list it
        // belongs to.
        if (std::binary_search(selected.begin(), selected.end(), index))
            item->setSelected(true);
    }
    // One position more than there are items: 0 stands for no outline and k for the item in row k
    // - 1, as ShowStep reads it.
    m_StepSlider->setRange(0, static_cast<int>(m_WorkOrder.size()));
    // During stepping SetPlaybackControlsEnabled has disabled these buttons, and a refill must not
    // enable them again.
    if (m_nStep < 0) {
        m_AutoButton->setEnabled(!m_WorkOrder.empty());
        m_ManualButton->setEnabled(!m_WorkOrder.empty());
    }
}

// Walks the rows, so the indices come in the order shown and not in the order of clicking; moved
// items thereby keep their order among themselves.
std::vector<int> CSequenceDlg::SelectedItemData(const CScrollListCtrl* list) const
{
    std::vector<int> data;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            data.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return data;
}

void CSequenceDlg::SelectFromList(CScrollListCtrl* list)
{
    // The lists lose their selection also while the window goes with its design.
    if (!m_pView)
        return;
    const std::vector<int> data = SelectedItemData(list);
    // An empty selection is not passed on, so clearing a list leaves the view's selection as it
    // is.
    if (!data.empty())
        m_pView->SelectOutlinesByIndex(data.data(), static_cast<int>(data.size()));
}

// Builds the full list of old indices in their new order. With five outlines, {0, 2, 4} listed and
// a working order of {4, 0}, the result is {4, 0, 1, 3}: outline 2 was dropped, and 1 and 3 follow
// unlisted. As the listed ones come first, a place in m_WorkOrder equals the document index after
// the commit, and callers use it to select.
void CSequenceDlg::CommitOrder()
{
    CQV518KDoc& doc = m_pView->Document();
    // The working order's listed outlines first, each once, then the outlines not listed
    // in their order; a listed outline the working order dropped goes. One move of the
    // list, made whole before the design changes.
    std::vector<bool> listed(doc.m_Outlines.size(), false);
    for (int index : m_Listed) {
        CheckedAt(doc.m_Outlines, index);
        listed[static_cast<std::size_t>(index)] = true;
    }
    std::vector<std::size_t> order;
    std::vector<bool> placed(doc.m_Outlines.size(), false);
    for (int index : m_WorkOrder) {
        const auto i = static_cast<std::size_t>(index);
        // Indices out of range, not listed or already placed are passed over, so no outline can
        // enter the new order twice.
        if (index >= 0 && i < listed.size() && listed[i] && !placed[i]) {
            placed[i] = true;
            order.push_back(i);
        }
    }
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (!listed[i])
            order.push_back(i);
    // One edit of the view's, its step the last thing.
    m_pView->RunToolEdit([&] {
        doc.m_Outlines.Reorder(order);
        m_pView->m_DataEditor.Commit();
    });
}

// Moves the source list's selected items in m_WorkOrder, in front of the given row of m_Target. In
// manual mode the design stays untouched until OK; otherwise the move is committed at once.
// Callers must change m_nTargetCount only afterwards, since the old count is needed here to turn a
// row of the order list into a place in the whole order.
void CSequenceDlg::MoveSelectedItems(int position)
{
    const std::vector<int> moved = SelectedItemData(m_Source);
    if (moved.empty())
        return;
    if (m_bManual && m_Target == m_OrderList)
        position += m_nTargetCount;
    // The moved items come out of the order in one pass, the place keeping the item it
    // was before: it moves back by the moved items before it.
    std::vector<int> sortedMoved = moved;
    std::sort(sortedMoved.begin(), sortedMoved.end());
    const auto isMoved = [&](int index) {
        return std::binary_search(sortedMoved.begin(), sortedMoved.end(), index);
    };
    // With the order {0, 1, 2, 3, 4}, items 1 and 3 moved and place 4, two moved items lie before
    // the place, which becomes 2. What remains is {0, 2, 4}, and the result is {0, 2, 1, 3, 4}:
    // the items still land in front of 4.
    position -= static_cast<int>(std::count_if(
        m_WorkOrder.begin(),
        m_WorkOrder.begin() + std::clamp<std::ptrdiff_t>(position, 0, std::ssize(m_WorkOrder)), isMoved));
    m_WorkOrder.erase(std::remove_if(m_WorkOrder.begin(), m_WorkOrder.end(), isMoved), m_WorkOrder.end());
    position = std::clamp(position, 0, static_cast<int>(m_WorkOrder.size()));
    m_WorkOrder.insert(m_WorkOrder.begin() + position, moved.begin(), moved.end());
    if (!m_bManual) {
        // Dropping items where they already were leaves the order equal to the document's, so no
        // edit is made.
        if (m_WorkOrder != m_Listed) {
            // The selection cleared, the new order and the moved outlines selected are one
            // edit, its step the last thing.
            m_pView->RunToolEdit([&] {
                m_pView->m_Selecter.ClearSelection(true);
                CommitOrder();
                // After the commit the old indices no longer name the moved outlines. They now
                // stand one after another from position on.
                std::vector<int> positions;
                for (std::size_t i = 0; i < moved.size(); ++i)
                    positions.push_back(position + static_cast<int>(i));
                m_pView->SelectOutlinesByIndex(positions.data(), static_cast<int>(positions.size()));
            });
        }
    } else {
        // The document has not been reordered, so the old indices are still right.
        m_pView->SelectOutlinesByIndex(moved.data(), static_cast<int>(moved.size()));
    }
}

void CSequenceDlg::BeginDragFromWheel(CScrollListCtrl* list, QPoint /*client*/)
{
    BeginDrag(list);
}

void CSequenceDlg::BeginDrag(CScrollListCtrl* list)
{
    // Set before the other list is emptied, so that its selection change is ignored. Afterwards
    // only the source list holds selected items, and those are what the drop moves.
    m_Source = list;
    m_Target = list;
    (list == m_OrderList ? m_TargetList : m_OrderList)->DeselectAll();
    list->setFocus();
    m_bDragging = true;
}

void CSequenceDlg::DragMove(QPoint global)
{
    if (!m_bDragging)
        return;
    if (m_Target && m_Target->UpdateInsertMark())
        m_Target->viewport()->update();
    // Outside both lists m_Target becomes null, and a release there changes no order. The
    // visibility test keeps a hidden list from being a target.
    const auto over = [global](CScrollListCtrl* list) {
        return list->isVisible() && list->rect().contains(list->mapFromGlobal(global));
    };
    if (over(m_OrderList))
        m_Target = m_OrderList;
    else if (m_bManual && over(m_TargetList))
        m_Target = m_TargetList;
    else
        m_Target = nullptr;
    if (m_Target)
        m_Target->setFocus();
}

void CSequenceDlg::DragRelease(QPoint global)
{
    if (!m_bDragging)
        return;
    // The last move, the drop (a new order its step) and the lists shown again are one
    // edit of the view's.
    if (m_pView != nullptr)
        m_pView->RunToolEdit([&] { Drop(global); });
    // Drop clears the flag itself; this also ends the drag when the view is gone and Drop was not
    // run.
    m_bDragging = false;
}

void CSequenceDlg::Drop(QPoint global)
{
    // Must come before the flag is cleared, as DragMove does nothing without it. It settles which
    // list lies under the release point.
    DragMove(global);
    m_bDragging = false;
    if (m_Target) {
        const auto [before, after] = m_Target->GetDropTarget(m_Target->viewport()->mapFromGlobal(global));
        // Insert in front of the item found, or else behind the one before: after = 5 gives place
        // 6, and -1 for both gives 0.
        const int position = before >= 0 ? before : after + 1;
        const int n = static_cast<int>(SelectedItemData(m_Source).size());
        MoveSelectedItems(position);
        // The border between the lists moves by the number of items that changed sides; a move
        // within one list leaves it alone.
        if (m_Source != m_Target)
            m_nTargetCount += m_Target == m_TargetList ? n : -n;
        m_Source = m_Target;
    }
    // A manual move leaves the design unchanged, so the pictures still fit and a refill is enough.
    // Otherwise the document indices may have changed and the pictures are made anew.
    if (m_bManual)
        RefreshLists(false, 1);
    else
        RefreshLists(true, 2);
    for (CScrollListCtrl* list : {m_OrderList, m_TargetList})
        list->viewport()->update();
}

// Takes over the mouse and keys of both lists. Returning true keeps an event from the list; a
// press is only noted and passed on, so that the list still makes its own selection before a drag
// can start.
bool CSequenceDlg::eventFilter(QObject* watched, QEvent* event)
{
    CScrollListCtrl* list = nullptr;
    for (CScrollListCtrl* l : {m_OrderList, m_TargetList})
        if (watched == l->viewport() || watched == l)
            list = l;
    if (!list)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_PressPoint = mouse->globalPosition().toPoint();
            m_bPressed = true;
            m_Source = list;
            (list == m_OrderList ? m_TargetList : m_OrderList)->DeselectAll();
        } else if (mouse->button() == Qt::RightButton && !list->itemAt(mouse->position().toPoint())) {
            m_pView->m_Selecter.ClearSelection(false);
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        if (m_bDragging) {
            DragMove(global);
            return true;
        }
        // A drag needs a selection and a way of at least 4 pixels, across and down added, so 2
        // right and 2 down starts it while a small tremble stays a click.
        if (m_bPressed && (mouse->buttons() & Qt::LeftButton) && !list->selectedItems().isEmpty() &&
            (global - m_PressPoint).manhattanLength() >= 4) {
            BeginDrag(list);
            DragMove(global);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_bPressed = false;
        if (m_bDragging && mouse->button() == Qt::LeftButton) {
            DragRelease(mouse->globalPosition().toPoint());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Moved items go to the end of the other list, so it is scrolled to the bottom to show
        // them.
        if (m_bManual) {
            if (list == m_OrderList) {
                OnMoveToTarget();
                m_TargetList->scrollToBottom();
            } else {
                OnMoveToOrder();
                m_OrderList->scrollToBottom();
            }
            return true;
        }
        break;
    case QEvent::ContextMenu: {
        // Outside manual mode: Concatenate for the selected outlines, in Select mode.
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        m_Source = list;
        if (m_bManual || list->selectedItems().isEmpty() ||
            m_pView->m_ToolState.m_ToolMode != CToolState::kModeSelect)
            return true;
        QMenu menu(this);
        QAction* concatenate = menu.addAction(sequence::LoadSequenceString(sequence::kIdsConcatenate));
        concatenate->setEnabled(m_pView->m_SetState.CanConcatenate());
        if (menu.exec(menuEvent->globalPos()) == concatenate)
            m_pView->OnCommand(kConcatenateCommand);
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) || key->key() == Qt::Key_Escape ||
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The window's own keys: undo and redo, Enter in manual mode, Escape.
            keyPressEvent(key);
            return true;
        }
        // Consumes the key even when it has no code for the view, so the list's own key handling
        // does not run for it. Only Delete in manual mode goes on to the code below.
        if (!(m_bManual && key->key() == Qt::Key_Delete)) {
            // Every other key edits the selection as it would in the view.
            if (const UINT vk = ViewVirtualKey(key->key(), key->modifiers()); vk != 0)
                m_pView->m_DataEditor.EditSelection(vk);
            return true;
        }
        if (m_bManual && key->key() == Qt::Key_Delete) {
            // Delete takes the items out of the working order only. The outlines leave the design
            // when OK runs CommitOrder, and Cancel keeps them. For the target list the count
            // shrinks too, or the border would take in items of the order list.
            const std::vector<int> removed = SelectedItemData(list);
            std::vector<int> sortedRemoved = removed;
            std::sort(sortedRemoved.begin(), sortedRemoved.end());
            m_WorkOrder.erase(std::remove_if(m_WorkOrder.begin(), m_WorkOrder.end(),
                                             [&](int index) {
                                                 return std::binary_search(sortedRemoved.begin(),
                                                                           sortedRemoved.end(), index);
                                             }),
                              m_WorkOrder.end());
            if (list == m_TargetList)
                m_nTargetCount -= static_cast<int>(removed.size());
            RefreshLists(false, 1);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void CSequenceDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // The design's keys: Ctrl+Z undoes; Ctrl+Y and the desktop's Ctrl+Shift+Z redo.
        const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
        if (event->key() == Qt::Key_Z && !shift) {
            m_pView->OnCommand(ID_EDIT_UNDO);
            return;
        }
        if (event->key() == Qt::Key_Y || event->key() == Qt::Key_Z) {
            m_pView->OnCommand(ID_EDIT_REDO);
            return;
        }
    }
    if (m_bManual && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        OnManualOk();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Not handed to QDialog, whose own handling of Enter and Escape would get round the rules
    // above.
    event->ignore();
}

// Led through close(), so that a rejection meets the question and the end of playback in
// closeEvent instead of just hiding the window.
void CSequenceDlg::reject()
{
    close();
}

// True means that the window may go. Equal lists mean nothing would be lost: putting the first
// outline into the empty target list moves the border but changes no order, while a deletion or a
// new order asks first.
bool CSequenceDlg::AskLeaveManual()
{
    if (!m_bManual || m_WorkOrder == m_Listed)
        return true;
    return AfxMessageBox(sequence::LoadSequenceString(sequence::kIdsUnsavedOrder),
                         MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CSequenceDlg::closeEvent(QCloseEvent* event)
{
    // The question runs an event loop of its own, in which the size timer and waiting view updates
    // still arrive; the flag keeps them from rebuilding the lists.
    m_bRefreshing = true;
    if (!AskLeaveManual()) {
        m_bRefreshing = false;
        event->ignore();
        return;
    }
    StopAnimation();
    // StopAnimation has just lowered the flag, and it is raised again so that the lists stay still
    // while the window closes.
    m_bRefreshing = true;
    event->accept();
    if (m_bManual) {
        QDialog::done(kResultClose);
        return;
    }
    QDialog::closeEvent(event);
    if (m_pView)
        m_pView->HideSequenceWindow();
}

void CSequenceDlg::OnManualSequence()
{
    if (m_WorkOrder.empty())
        return;
    // The window closes as its close box closes it; the frame then runs it modally.
    const std::function<void()> request = m_RequestManual;
    close();
    if (request)
        QTimer::singleShot(0, request);
}

void CSequenceDlg::OnMoveToTarget()
{
    const int n = static_cast<int>(SelectedItemData(m_OrderList).size());
    if (n == 0)
        return;
    m_Source = m_OrderList;
    m_Target = m_TargetList;
    // Adds to the end of the target list. With {0, 1, 2, 3}, a count of 1 and outline 2 selected,
    // the order becomes {0, 2, 1, 3} and the count 2.
    MoveSelectedItems(m_nTargetCount);
    m_nTargetCount += n;
    m_Source = m_TargetList;
    RefreshLists(false, 1);
    m_TargetList->setFocus();
}

void CSequenceDlg::OnMoveToOrder()
{
    const int n = static_cast<int>(SelectedItemData(m_TargetList).size());
    if (n == 0)
        return;
    m_Source = m_TargetList;
    m_Target = m_OrderList;
    // The row behind the order list's last item; MoveSelectedItems adds the target count, which
    // makes it the end of the whole order. From {0, 2, 1, 3} with a count of 2, moving outline 0
    // gives {2, 1, 3, 0} and a count of 1.
    MoveSelectedItems(m_OrderList->count());
    m_nTargetCount -= n;
    m_Source = m_OrderList;
    m_OrderList->setFocus();
    RefreshLists(false, 1);
}

void CSequenceDlg::OnManualOk()
{
    if (!m_bManual)
        return;
    m_bRefreshing = true;
    CScrollListCtrl* focused = m_TargetList->hasFocus() ? m_TargetList : m_OrderList;
    // Gathered as places in the whole order before the commit, where they become the document
    // indices to select. Row 0 of the order list behind two target items is place 2.
    std::vector<int> positions;
    for (int i = 0; i < focused->count(); ++i)
        if (focused->item(i)->isSelected())
            positions.push_back(focused == m_OrderList ? m_nTargetCount + i : i);
    CommitOrder();
    m_pView->m_Selecter.ClearSelection(true);
    if (!positions.empty())
        m_pView->SelectOutlinesByIndex(positions.data(), static_cast<int>(positions.size()));
    m_pView->Invalidate();
    QDialog::done(QDialog::Accepted);
}

// Leaves the play button enabled, as it also stops, and the step slider too, as a drag of it
// starts the display and must be able to go on. OnPlay disables the slider itself. An open
// automatic sequence dialog is told the same state.
void CSequenceDlg::SetPlaybackControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_ManualButton, m_AutoButton, m_PositionCheck, m_Swap,
                                                      m_OrderList, m_ImageSlider})
        w->setEnabled(enabled);
    if (m_pAutoSequence)
        m_pAutoSequence->SetPlaybackState(!enabled);
}

void CSequenceDlg::OnPlay()
{
    if (m_Listed.empty())
        return;
    if (m_bPlayTimer) {
        StopAnimation();
        return;
    }
    BeginStepDisplay();
    m_StepSlider->setEnabled(false);
    if (m_pAutoSequence)
        m_pAutoSequence->StepSlider()->setEnabled(false);
    m_bPlayTimer = true;
    m_PlayTimer->start();
    // BeginStepDisplay keeps a step already reached with the slider; playback always starts from
    // 0.
    m_nStep = 0;
    m_pView->Invalidate();
}

void CSequenceDlg::BeginStepDisplay()
{
    m_pView->m_Selecter.ClearSelection(true);
    m_pView->m_SetState.Update(kSelectCommand);
    // The refill has to come before the flag is set, since RefreshLists would return at once after
    // it. From then on the lists stand still until StopAnimation.
    RefreshLists(false, 1);
    m_bRefreshing = true;
    m_Play->setText(kStopText);
    SetPlaybackControlsEnabled(false);
    if (m_nStep < 0)
        m_nStep = 0;
}

void CSequenceDlg::ShowStep(int n)
{
    // The previous step changes only with a real change of step. OnPlaybackTick has already
    // advanced both values when it calls, so its previous step is not overwritten.
    if (n != m_nStep) {
        m_nPreviousStep = m_nStep;
        m_nStep = n;
    }
    m_OrderList->DeselectAll();
    if (n > 0 && n - 1 < m_OrderList->count()) {
        m_OrderList->item(n - 1)->setSelected(true);
        m_OrderList->scrollToItem(m_OrderList->item(n - 1));
    }
    m_pView->Invalidate();
}

void CSequenceDlg::OnPlaybackTick()
{
    m_bFullRedraw = false;
    // The last step stays visible for one interval: with three outlines the ticks show 1, 2 and 3,
    // and the fourth stops.
    if (m_nStep >= static_cast<int>(m_Listed.size())) {
        StopAnimation();
        return;
    }
    m_nPreviousStep = m_nStep;
    ++m_nStep;
    m_StepSlider->setValue(m_nStep);
    if (m_pAutoSequence)
        m_pAutoSequence->StepSlider()->setValue(m_nStep);
    ShowStep(m_nStep);
}

void CSequenceDlg::StopAnimation()
{
    // Read before the step is reset. It limits the redraw to a view that was showing a step, as
    // this method is also called when nothing is playing.
    const bool wasStepping = m_nStep >= 0;
    m_OrderList->DeselectAll();
    m_nStep = -1;
    m_nPreviousStep = -1;
    m_bFullRedraw = true;
    m_PlayTimer->stop();
    m_bPlayTimer = false;
    m_Play->setText(kPlayText);
    SetPlaybackControlsEnabled(true);
    m_StepSlider->setEnabled(true);
    m_StepSlider->setValue(0);
    if (m_pAutoSequence)
        m_pAutoSequence->StopPlayback();
    // Lets refreshes and the user's selections through again. A caller that still needs the lists
    // frozen has to set the flag again, as closeEvent does.
    m_bRefreshing = false;
    if (wasStepping && m_pView)
        m_pView->Invalidate();
}

void CSequenceDlg::OnAutoSequence()
{
    // The orders are made of outlines with needle points: without any there is nothing
    // to order, and nothing is asked.
    if (m_Listed.empty() || !m_pView)
        return;
    CSelSequenceType types(this);
    if (types.DoModal() != IDOK)
        return;
    // The selection of whole outlines is followed through the reordering.
    std::vector<int> marked;
    // The selection is followed only if it consists of whole outlines; a single entry of another
    // kind drops it entirely.
    bool wholeOutlines = !m_pView->m_Selecter.m_aSelection.empty();
    for (const CSelectObject& entry : m_pView->m_Selecter.m_aSelection) {
        if (entry.m_nKind != CSelectObject::kOutline)
            wholeOutlines = false;
        else
            marked.push_back(entry.m_nOutline);
    }
    if (!wholeOutlines)
        marked.clear();
    m_pView->m_Selecter.ClearSelection(true);
    std::vector<int> origins;
    bool accepted = false;
    {
        CAutoSequence dialog(m_Swap->isChecked(), m_pView, this, types.m_bMethod);
        bool computed = false;
        try {
            computed = dialog.ComputeOrders();
        } catch (...) {
            // The search failed (no memory for it): the design keeps its order and its
            // outlines their selection; the failure goes on to be told.
            if (!marked.empty())
                m_pView->SelectOutlinesByIndex(marked.data(), static_cast<int>(marked.size()));
            RefreshLists(true, 2);
            throw;
        }
        if (computed) {
            // Set only while the dialog is shown, so that playback keeps its slider and buttons in
            // step, and cleared before the dialog is destroyed at the end of the block.
            m_pAutoSequence = &dialog;
            accepted = dialog.DoModal() == IDOK;
            if (!accepted)
                dialog.ApplyOrder(0);
            m_pAutoSequence = nullptr;
        }
        // Copied out while the dialog still exists. Entry p holds the index that the outline now
        // at p had before.
        origins = dialog.Origins();
    }
    // Playback may still be running when the dialog closes. It must end before the refresh below,
    // which does nothing while m_bRefreshing is set.
    if (m_bPlayTimer || m_nStep >= 0)
        StopAnimation();
    std::sort(marked.begin(), marked.end());
    std::vector<int> positions;
    // With outline 1 marked and origins {2, 0, 1}, the match is at p = 2, so that place is
    // selected.
    for (std::size_t p = 0; p < origins.size(); ++p)
        if (std::binary_search(marked.begin(), marked.end(), origins[p]))
            positions.push_back(static_cast<int>(p));
    if (!positions.empty())
        m_pView->SelectOutlinesByIndex(positions.data(), static_cast<int>(positions.size()));
    RefreshLists(true, 2);
    m_OrderList->setFocus();
    if (accepted) {
        m_pView->m_DataEditor.Commit();
        m_pView->Document().SetModifiedFlag(true);
    }
}
