#pragma once

#include "controls/ScrollListCtrl.h"
#include "platform/DrawingGuard.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <vector>

class CAutoSequence;
class COutline;
class CQV518KView;
class CSizeSliderCtrl;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

// The Sequence window (template 174, "Sequence"): every outline that has stitches as a
// numbered thumbnail in sewing order. Dragging thumbnails reorders the design at once
// (one undo snapshot per change); Auto Sequence offers the automatic orders; the manual
// mode builds a new order in a second list and writes it on OK; the play button shows
// the order in the view one outline every 400 ms.
//
// The main frame owns it: a tool window created when the Sequence command toggles it on
// and destroyed when toggled off; the manual mode is a modal run of its own. Outlines
// are named by their document index; the working order is a vector of indices,
// committed into the document's outline array.
class CSequenceDlg : public QDialog, public CScrollListHost
{
    Q_OBJECT

public:
    static constexpr int kIdd = 174;
    // The result code of a close (Escape, the close box): the frame does not reopen.
    static constexpr int kResultClose = 8;

    CSequenceDlg(CQV518KView* view, bool manual, QWidget* parent = nullptr);
    ~CSequenceDlg() override;

    // The thumbnail percent p of an image size 0..200 (25 + size * 3 / 4 up to 100, the
    // size above), the thumbnail p * 64 / 100 pixels and the icon spacing.
    static int PercentOfImageSize(int size);
    static int ThumbnailPixels(int percent) { return percent * 64 / 100; }
    static int SpacingOfPercent(int percent);

    // CScrollListHost.
    bool IsDragging() const override { return m_bDragging; }
    int GetThumbnailPercent() const override { return PercentOfImageSize(m_nImageSize); }
    int GetItemSpacing() const override { return SpacingOfPercent(GetThumbnailPercent()); }
    void BeginDragFromWheel(CScrollListCtrl* list, QPoint client) override;

    // Rebuilds the listed outlines from the document: mode 2 the thumbnails and the
    // lists, 1 the lists, 0 neither (only arranges). Nothing while refreshing.
    void RefreshLists(bool redrawView, int mode);
    // Every change of the view, once it is done (posted): the lists and thumbnails built
    // again. Nothing leaves it.
    void RefreshFromView();
    // The n-th outline that has needle points, in document order; when none has, or n
    // is beyond them, the outline with index n (an index outside the array throws).
    const COutline& GetOutlineAt(int n) const;
    // The working order into the document: the listed outlines at the front in the
    // working order, the others behind in their order; an undo snapshot, modified.
    void CommitOrder();
    // Moves the source list's selected items to a position of the working order.
    void MoveSelectedItems(int position);

    // Playback.
    void OnPlay();
    void BeginStepDisplay();
    void ShowStep(int n);
    void StopAnimation();
    void OnPlaybackTick();
    bool IsPlaying() const { return m_nStep >= 0 && m_bPlayTimer; }
    int Step() const { return m_nStep; }
    int PreviousStep() const { return m_nPreviousStep; }
    bool FullRedrawPending() const { return m_bFullRedraw; }

    // Auto Sequence (button 1015): the sort types, then the orders; nothing at all when
    // no outline has needle points.
    void OnAutoSequence();
    // Manual sequence (1096): the frame runs the window again, modally, in manual mode.
    void OnManualSequence();
    // Manual mode: ">>", "<<", OK.
    void OnMoveToTarget();
    void OnMoveToOrder();
    void OnManualOk();

    // Dragging between the lists: the press point, each move and the release, in
    // screen coordinates (the lists' mouse events come here).
    void BeginDrag(CScrollListCtrl* list);
    void DragMove(QPoint global);
    void DragRelease(QPoint global);
    // The release's drop within the view's edit.
    void Drop(QPoint global);

    // The window works on another view (the active one): playback stops and the lists
    // are built again from its design. Each change of the view refreshes the lists once
    // the change is done; the window closes with its view.
    void SetView(CQV518KView* view);
    void SetImageSize(int size);
    int ImageSize() const { return m_nImageSize; }
    bool IsManual() const { return m_bManual; }
    CQV518KView* View() const { return m_pView; }
    CScrollListCtrl* OrderList() const { return m_OrderList; }
    CScrollListCtrl* TargetList() const { return m_TargetList; }
    QPushButton* PlayButton() const { return m_Play; }
    QSlider* StepSlider() const { return m_StepSlider; }
    const std::vector<int>& WorkingOrder() const { return m_WorkOrder; }
    const std::vector<int>& ListedOutlines() const { return m_Listed; }
    CAutoSequence* OpenAutoSequence() const { return m_pAutoSequence; }

    // Called by the frame: the window asks to be run in manual mode (after it closed).
    std::function<void()> m_RequestManual;
    // The window's swap flag, as Auto Sequence takes it (check 1043, on at first).
    QCheckBox* SwapCheck() const { return m_Swap; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    void LayoutControls(int cx, int cy);
    void RebuildThumbnails();
    void FillLists();
    void SelectFromList(CScrollListCtrl* list);
    std::vector<int> SelectedItemData(const CScrollListCtrl* list) const;
    void SetPlaybackControlsEnabled(bool enabled);
    bool AskLeaveManual();
    void MarkSelectedOutlines(std::vector<const COutline*>& marked) const;
    void SelectMarkedOutlines(const std::vector<const COutline*>& marked);

    CQV518KView* m_pView = nullptr;
    QMetaObject::Connection m_ViewUpdates;
    QMetaObject::Connection m_ViewGone;
    bool m_bManual = false;
    bool m_bDragging = false;
    CScrollListCtrl* m_Source = nullptr;
    CScrollListCtrl* m_Target = nullptr;
    QPoint m_PressPoint;
    bool m_bPressed = false;
    int m_nImageSize = 100;
    bool m_bImageSizeChanged = false;
    bool m_bRefreshing = false;
    int m_nTargetCount = -1;
    int m_nStep = -1;
    int m_nPreviousStep = -1;
    bool m_bFullRedraw = true;
    bool m_bPlayTimer = false;
    std::vector<int> m_Listed;
    std::vector<int> m_WorkOrder;
    std::vector<QImage> m_Thumbnails;
    CDrawingGuard m_ThumbnailGuard;
    CAutoSequence* m_pAutoSequence = nullptr;

    QCheckBox* m_PositionCheck = nullptr;
    QPushButton* m_AutoButton = nullptr;
    QCheckBox* m_Swap = nullptr;
    QPushButton* m_ManualButton = nullptr;
    CScrollListCtrl* m_OrderList = nullptr;
    CScrollListCtrl* m_TargetList = nullptr;
    QSlider* m_StepSlider = nullptr;
    QPushButton* m_Play = nullptr;
    CSizeSliderCtrl* m_ImageSlider = nullptr;
    QLabel* m_Minus = nullptr;
    QLabel* m_Plus = nullptr;
    QPushButton* m_ToTarget = nullptr;
    QPushButton* m_ToOrder = nullptr;
    QPushButton* m_Ok = nullptr;
    QPushButton* m_Cancel = nullptr;
    QTimer* m_SizeTimer = nullptr;
    QTimer* m_PlayTimer = nullptr;
};
