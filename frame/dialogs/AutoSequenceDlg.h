#pragma once

#include "frame/dialogs/Dialog.h"
#include "stitch/AutoSequenceOrder.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class COutline;
class CQV518KView;
class CSequenceDlg;
class QCheckBox;
class QPushButton;
class QSlider;
class QTreeWidget;

// "Select type of sorting" (resource 230): "Select All " and the eight methods 1 to 8;
// OK only while one of them is set. Method 1 ("Minimum distance") is set at first.
class CSelSequenceType : public CDialog
{
public:
    explicit CSelSequenceType(QWidget* parent = nullptr);
    ~CSelSequenceType() override;

    bool m_bSelectAll = false;
    // Methods 0 to 8; 0 (the original order) is never shown.
    std::array<bool, CAutoSequenceOrder::kMethodCount> m_bMethod{};

private:
    void OnMethodCheck();
    void OnSelectAll();

    QCheckBox* m_SelectAll = nullptr;
    std::array<QCheckBox*, CAutoSequenceOrder::kMethodCount> m_Checks{};
};

// "Auto sequence" (resource 228): one row per chosen method (row 0 the original order)
// with its total jump distance in millimetres and its total turn in degrees. Selecting a
// row rearranges the document to its order at once; OK keeps it, the caller applies row
// 0 after any other ending.
//
// The work list is copies of the outlines that have needle points; outlines without are
// set aside with their index and come back to their places for row 0, behind the others
// for any other row. Orders are computed before the dialog shows (ComputeOrders), off
// the interface thread with a progress box whose Cancel abandons them.
class CAutoSequence : public CDialog
{
public:
    static constexpr int kIdd = 228;

    CAutoSequence(bool swapStartEnd, CQV518KView* view, CSequenceDlg* sequenceWnd,
                  const std::array<bool, CAutoSequenceOrder::kMethodCount>& methods);
    ~CAutoSequence() override;

    // Every chosen method's order; false when the user cancelled (nothing is listed).
    bool ComputeOrders();
    // The document's outlines in the order of a row.
    void ApplyOrder(int row);
    // For each document position after the last ApplyOrder, the document index the
    // outline had when the dialog was made (the identity of the outlines through the
    // reordering).
    const std::vector<int>& Origins() const { return m_Origins; }
    const std::vector<CAutoSequenceOrder::Order>& Orders() const { return m_Orders; }
    QTreeWidget* List() const { return m_List; }
    QSlider* StepSlider() const { return m_Slider; }
    QPushButton* PlayButton() const { return m_Play; }
    // The sequence window's playback began (true) or ended.
    void SetPlaybackState(bool playing);
    void StopPlayback();

protected:
    void OnInitDialog() override;

private:
    void OnOrderItemChanged();

    int m_nOutlineCount = 0;
    bool m_bSwapStartEnd = false;
    double m_dScale = 0.0;
    CQV518KView* m_pView = nullptr;
    CSequenceDlg* m_pSequenceWnd = nullptr;
    std::vector<std::unique_ptr<COutline>> m_WorkOutlines;
    std::vector<int> m_WorkIndices;
    std::vector<std::pair<int, std::unique_ptr<COutline>>> m_EmptyOutlines;
    bool m_bStartOnFirst = false;
    std::unique_ptr<CAutoSequenceOrder> m_Costs;
    std::array<bool, CAutoSequenceOrder::kMethodCount> m_bMethod{};
    std::vector<int> m_RowMethods;
    std::vector<CAutoSequenceOrder::Order> m_Orders;
    std::vector<int> m_Origins;
    QTreeWidget* m_List = nullptr;
    QSlider* m_Slider = nullptr;
    QPushButton* m_Play = nullptr;
};
