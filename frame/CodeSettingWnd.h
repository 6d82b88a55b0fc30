#pragma once

#include "frame/dialogs/Dialog.h"
#include "platform/FunctionRef.h"
#include "platform/WinTypes.h"

#include <QIcon>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class CQV518KView;
class CToolTipEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// The modeless tool window "Code Setting" (dialog 179): the function codes of the one
// needle point selected in a view. On the left a tree of the codes that may still be
// added to the point, on the right the list of codes it carries (one row per group or
// single code, in a fixed order), ">>" and "<<" between them, and four value fields for
// the codes that carry a value (UTP presser-foot height, option number of the
// triggers, sewing speed, absolute tension). The vocabulary is CodeVocabulary.h.
//
// The main frame makes the window when the user toggles it on, points it at the active
// view (SetView), shows it, and refreshes it (UpdateCodeLists) after every change of the
// view or its selection; it destroys the window when toggled off. Without exactly one
// selected needle point the window is idle: everything but "Close" disabled, both lists
// empty. Enter does nothing; Close, Escape and the close box hide it through the view.
//
// Adding and removing a code (CodeSettingCodes.cpp) change the point in the document
// at once and take an undo snapshot; a value typed into a field is written into the
// point as it is typed, and when the field loses the focus after such a write the
// document takes one snapshot and is marked modified.
class CCodeSettingDlg : public CDialog
{
public:
    static constexpr int IDD = 179;
    static constexpr int IDC_TREE = 1000;
    static constexpr int IDC_LIST = 1001;
    static constexpr int IDC_ADD = 1002;
    static constexpr int IDC_REMOVE = 1003;
    static constexpr int IDC_SHOW_ALL = 1039;
    static constexpr int IDC_SHOW_MACHINE = 1040;
    static constexpr int IDC_HEIGHT = 1042;
    static constexpr int IDC_OPTION_NO = 1043;
    static constexpr int IDC_SPEED = 1075;
    static constexpr int IDC_TENSION = 1076;
    // The data role of a tree item's code.
    static constexpr int kCodeRole = Qt::UserRole;
    // "Can not add cutter_on code."
    static constexpr UINT kIdsCannotAddCutterOn = 41621;

    explicit CCodeSettingDlg(QWidget* parent = nullptr);
    ~CCodeSettingDlg() override;

    // The view whose selection and document the window edits (not owned). A typed value
    // still waiting for its snapshot is committed to the old view's document first.
    void SetView(CQV518KView* view);
    CQV518KView* GetView() const { return m_pView; }
    // Shows the window (without activating a modal loop); runs OnInitDialog once.
    bool Create();
    // Refreshes the window from the view's selection: the point's lists, or idle.
    void UpdateCodeLists();
    // 0 "Show all codes" when bAll, else 1 "Show selected machine's codes"; then
    // UpdateCodeLists. The view passes true only when its design has no machine.
    void SetShowAllCodes(bool bAll);
    // Builds the tree and the list for the selected needle point.
    void FillCodeLists(bool bShowAll);

    // Close, Escape and the close box: a typed value is committed, the window hidden and
    // the view told (the main frame destroys it).
    void reject() override;

    // The vocabulary as the window sees it: availability for the machine of the view's
    // document (every code without a view).
    bool IsCodeAvailable(int code) const;
    bool IsDecelerationAvailable(int code) const;
    bool IsTensionNotChangeAvailable() const;
    void GetTriggerValueRange(WORD* minimum, WORD* maximum) const;

    // Adding and removing (CodeSettingCodes.cpp).
    void OnAddCode();
    void AddCode(QTreeWidgetItem* hItem);
    void OnRemoveCode();
    // Writes the listed codes into the point: each pointer given replaces the point's
    // value (height in tenths of a millimetre, sewing speed, absolute tension, the five
    // trigger values); a null one keeps it. Codes the list never shows stay as they were.
    void ApplyCodesToPoint(const WORD* height, const WORD* speed, const WORD* tension,
                           const std::array<const WORD*, 5>& triggers);

    // The controls, for the main frame and the tests.
    QTreeWidget* m_treeCodes = nullptr;
    QListWidget* m_listCodes = nullptr;
    CToolTipEdit* m_editOptionNo = nullptr;
    CToolTipEdit* m_editHeight = nullptr;
    CToolTipEdit* m_editSpeed = nullptr;
    CToolTipEdit* m_editTension = nullptr;
    int m_nShowCodes = 0;
    std::vector<int> m_arrRowCodes;
    int m_bSuppressEdit = 0;
    int m_bListClicked = 0;

protected:
    void OnInitDialog() override;
    // Enter and the hidden "Apply" do nothing.
    void OnOK() override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateCodeImageList();
    void GoIdle();
    bool ShowsPoint() const;
    // The needle point of the first selection entry, or null; and the same point to be
    // changed, its outline changed through the design's list.
    const class CNeedlePoint* SelectedPoint() const;
    const class COutline* SelectedOutline() const;
    class CNeedlePoint* EditSelectedPoint();
    // The window's change of the design, one edit of the view's (CQV518KView::RunToolEdit).
    // Refused, the design is as it was and the window, shown again for it, keeps what the
    // user picked and typed.
    void RunEdit(FunctionRef<void()> edit);
    // What the user picked in the window (a code of the tree, a row of the list) and the
    // value fields as they show.
    struct SPick
    {
        int treeCode = -1;
        int listRow = -1;
        int listClicked = 0;
        std::array<QString, 4> texts;
        std::array<bool, 4> enabled{};
        bool typedPending = false;
    };
    SPick TakePick() const;
    void ShowPick(const SPick& pick);
    QIcon Image(int code) const;
    // Adds a group or single code with its members under the root, sorted by text.
    void AddTreeGroup(int group);
    // Offers a row of the code table in the tree when the machine may use it (Split:
    // the whole group or its one available member).
    void OfferRow(int row);
    QTreeWidgetItem* AddTreeItem(QTreeWidgetItem* parent, const QString& text, int code, int image);
    void InsertListRow(int row, const QString& text, int code, int image);
    void SetEditText(CToolTipEdit* edit, const QString& text, bool enable);
    void ShowFieldsForCode(int code, bool fromList);
    void OnShowAllCodes();
    void OnShowMachineCodes();
    void OnSelChangedCodeTree();
    void OnClickCodeTree();
    void OnItemChangedCodeList();
    void OnClickCodeList();
    void OnChangeHeight();
    void OnChangeOptionNo();
    void OnChangeSpeed();
    void OnChangeTension();
    // A typed value was stored into the point: one snapshot when the field loses focus.
    void CommitTypedValues();
    // The value check of adding: the field's value when it is in range, else nothing
    // (the field then takes the focus with its text selected).
    bool CheckAddValue(int code, WORD* value);
    void RefuseEdit(CToolTipEdit* edit);
    int IndexOfNewTriggerRow(const QString& parentText) const;
    void RedrawPoint();

    QPointer<CQV518KView> m_pView;
    std::vector<QIcon> m_pImageList;
    QRadioButton* m_radioAll = nullptr;
    QRadioButton* m_radioMachine = nullptr;
    QPushButton* m_buttonAdd = nullptr;
    QPushButton* m_buttonRemove = nullptr;
    // A typed value changed the point since the last snapshot.
    bool m_bTypedPending = false;
};
