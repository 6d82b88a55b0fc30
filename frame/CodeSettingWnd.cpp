/*
 * Shows the codes of the one selected needle point in a window that stays open beside the design:
 * a tree of codes to add, a list of those carried and four value fields. SetView attaches a view,
 * then UpdateCodeLists fills the lists or idles the window. Picking a row fills its field, and
 * edits pass through RunEdit, which restores the window's state if they fail. m_arrRowCodes holds
 * the code of each list row and must change with the list; m_nShowCodes is 0 for all codes, 1 for
 * the selected machine's.
 */
#include "frame/CodeSettingWnd.h"

#include "controls/ToolTipEdit.h"
#include "document/QV518KDoc.h"
#include "frame/CodeVocabulary.h"
#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "platform/DrawingGuard.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"
#include "view/QV518KView.h"

#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

using dialogs::Place;

namespace {

// The rows of the code table in the list's fixed order: a group or a single code each.
constexpr int kRows[] = {codes::kCutterOn,
                         codes::kSpeedGroup,
                         codes::kDecelerationGroup,
                         codes::kOption1,
                         codes::kOption2,
                         codes::kOption3,
                         codes::kPresserFootGroup,
                         codes::kSlidePocketClamp,
                         codes::kSplitGroup,
                         codes::kTack,
                         codes::kThreadReleaseGroup,
                         codes::kTwoStepTension,
                         1610,
                         1620,
                         1630,
                         1640,
                         1650,
                         codes::kSewingSpeed,
                         codes::kAbsoluteTension,
                         codes::kTrim,
                         codes::kTensionGroup,
                         codes::kPresserHeight};

// Decides whether AddTreeGroup hangs members under a row. The trigger rows are recognised by a
// TriggerOf other than 0.
bool IsGroupRow(int row)
{
    return row == codes::kSpeedGroup || row == codes::kDecelerationGroup || row == codes::kPresserFootGroup ||
           row == codes::kSplitGroup || row == codes::kThreadReleaseGroup || row == codes::kTensionGroup ||
           codes::TriggerOf(row) != 0;
}

// The row text of a code: its name, or for a group member the group's name, "->" and
// the member's name.
QString RowText(int code)
{
    const int row = codes::RowOf(code);
    if (row == code)
        return codes::GetCodeName(code);
    return codes::GetCodeName(row) + QStringLiteral("->") + codes::GetCodeName(code);
}

// Numbers as the fields show them: the locale's decimal point and minus sign.
QString Localised(QString text)
{
    text.replace(QChar(u'.'), QChar(CNumericEdit::s_locale.m_chDecimalPoint));
    text.replace(QChar(u'-'), QChar(CNumericEdit::s_locale.m_chMinusSign));
    return text;
}

QString IntText(int value)
{
    return Localised(QString::number(value));
}

} // namespace

// Creates and connects the controls but fills nothing. The number formats and range tips follow in
// OnInitDialog. GoIdle comes last because it touches the buttons, lists and fields made before it.
CCodeSettingDlg::CCodeSettingDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(LoadFrameString(kIdsCodeSettingCodeSetting));
    setModal(false);
    setFixedSize(dialogs::DialogRect(0, 0, 401, 258).size());
    dialogs::FitFixedWidthToTitle(*this);

    Place(new QGroupBox(QString(), this), 0, 7, 7, 387, 22);
    m_radioAll = Place(
        new QRadioButton(LoadFrameString(kIdsCodeSettingShowAllCodes), this), IDC_SHOW_ALL, 11, 13,
        dialogs::TextUnits({LoadFrameString(kIdsCodeSettingShowAllCodes)}, 90, dialogs::kCheckPadding), 12);
    m_radioMachine = Place(new QRadioButton(LoadFrameString(kIdsCodeSettingShowSelectedMachineSCodes), this),
                           IDC_SHOW_MACHINE, 205, 13, 163, 12);
    Place(new QLabel(LoadFrameString(kIdsCodeSettingCodeList), this), 0, 8, 35, 95, 9);
    Place(new QLabel(LoadFrameString(kIdsCodeSettingSelectedCodeList), this), 0, 206, 35, 119, 10);
    m_treeCodes = Place(new QTreeWidget(this), IDC_TREE, 7, 46, 170, 104);
    m_treeCodes->setHeaderHidden(true);
    m_treeCodes->setColumnCount(1);
    m_treeCodes->setDragEnabled(false);
    m_treeCodes->setIconSize(QSize(16, 16));
    m_buttonAdd = Place(new QPushButton(QStringLiteral(">>"), this), IDC_ADD, 183, 71, 16, 18);
    m_buttonRemove = Place(new QPushButton(QStringLiteral("<<"), this), IDC_REMOVE, 183, 108, 16, 18);
    m_listCodes = Place(new QListWidget(this), IDC_LIST, 205, 46, 188, 104);
    m_listCodes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listCodes->setIconSize(QSize(16, 16));

    // The labels end where the fields start, as far right as the language's longest needs.
    const int lw = dialogs::TextUnits(
        {LoadFrameString(kIdsCodeSettingPresserFootHeightUTP), LoadFrameString(kIdsCodeSettingOptionNo),
         LoadFrameString(kIdsCodeSettingSpeed), LoadFrameString(kIdsCodeSettingAbsoluteTension)},
        103);
    // Left margin 7, label, gap 5. With lw 103 the fields start at 115 and end at 155, and the mm
    // label starts at 164.
    const int fx = 7 + lw + 5;
    // Makes a label and its field, disabled until ShowFieldsForCode has a value for it. The event
    // filter lets the window commit typed values when the field loses the focus.
    const auto field = [this, lw, fx](int labelId, const QString& label, int y, int id) {
        auto* text = Place(new QLabel(label, this), labelId, 7, y + 3, lw, 8);
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = Place(new CToolTipEdit(this), id, fx, y, 40, 14);
        edit->setAlignment(Qt::AlignRight);
        edit->setEnabled(false);
        edit->installEventFilter(this);
        return edit;
    };
    m_editHeight = field(1069, LoadFrameString(kIdsCodeSettingPresserFootHeightUTP), 157, IDC_HEIGHT);
    Place(new QLabel(LoadFrameString(kIdsCommonMm), this), 1070, fx + 49, 160, 20, 8);
    m_editOptionNo = field(1068, LoadFrameString(kIdsCodeSettingOptionNo), 177, IDC_OPTION_NO);
    m_editSpeed = field(0, LoadFrameString(kIdsCodeSettingSpeed), 197, IDC_SPEED);
    Place(new QLabel(LoadFrameString(kIdsCodeSettingX100StiMin), this), 0, fx + 48, 200,
          dialogs::TextUnits({LoadFrameString(kIdsCodeSettingX100StiMin)}, 78), 8);
    m_editTension = field(0, LoadFrameString(kIdsCodeSettingAbsoluteTension), 217, IDC_TENSION);

    // The hidden "Apply" is the default button: Enter goes to OnOK, which does nothing.
    auto* apply = Place(new QPushButton(LoadFrameString(kIdsCommonApply), this), IDOK, 264, 232, 47, 14);
    apply->setDefault(true);
    apply->setEnabled(false);
    apply->hide();
    auto* close = Place(new QPushButton(LoadFrameString(kIdsCommonClose), this), IDCANCEL, 332, 232, 50, 14);
    // In a QDialog a focused auto-default button takes over as default, and Enter would then press
    // it instead of the hidden Apply.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &CCodeSettingDlg::reject);

    connect(m_buttonAdd, &QPushButton::clicked, this, [this] { RunEdit([this] { OnAddCode(); }); });
    connect(m_buttonRemove, &QPushButton::clicked, this, [this] { RunEdit([this] { OnRemoveCode(); }); });
    for (QPushButton* b : {m_buttonAdd, m_buttonRemove})
        b->setAutoDefault(false);
    connect(m_radioAll, &QRadioButton::clicked, this, &CCodeSettingDlg::OnShowAllCodes);
    connect(m_radioMachine, &QRadioButton::clicked, this, &CCodeSettingDlg::OnShowMachineCodes);
    // The current-item signals also come from changes made by code and stay away when the current
    // row is clicked again. The click signals cover that case and record which side the user
    // chose.
    connect(m_treeCodes, &QTreeWidget::currentItemChanged, this, &CCodeSettingDlg::OnSelChangedCodeTree);
    connect(m_treeCodes, &QTreeWidget::itemClicked, this, &CCodeSettingDlg::OnClickCodeTree);
    connect(m_listCodes, &QListWidget::currentRowChanged, this, &CCodeSettingDlg::OnItemChangedCodeList);
    connect(m_listCodes, &QListWidget::itemClicked, this, &CCodeSettingDlg::OnClickCodeList);
    // A typed value changes the point at once, an edit of its own that is no step yet: it
    // becomes part of the next one (CommitTypedValues, or an Add or Remove).
    connect(m_editHeight, &QLineEdit::textChanged, this, [this] { RunEdit([this] { OnChangeHeight(); }); });
    connect(m_editOptionNo, &QLineEdit::textChanged, this,
            [this] { RunEdit([this] { OnChangeOptionNo(); }); });
    connect(m_editSpeed, &QLineEdit::textChanged, this, [this] { RunEdit([this] { OnChangeSpeed(); }); });
    connect(m_editTension, &QLineEdit::textChanged, this, [this] { RunEdit([this] { OnChangeTension(); }); });
    GoIdle();
}

CCodeSettingDlg::~CCodeSettingDlg()
{
    // Guarded: nothing leaves a destructor (RunToolEdit tells a failure itself).
    try {
        CommitTypedValues();
    } catch (...) {
    }
}

// Pending values belong to the old view's design, so they are committed before m_pView changes;
// afterwards CommitTypedValues would commit in the wrong document. The lists are not refilled
// here.
void CCodeSettingDlg::SetView(CQV518KView* view)
{
    if (view != m_pView)
        CommitTypedValues();
    m_pView = view;
}

bool CCodeSettingDlg::Create()
{
    show();
    return true;
}

// Gives the fields their number format and range tips. The option and tension ranges depend on the
// document, so FillCodeLists writes those two tips again; without a view the tension tip falls
// back to 500.
void CCodeSettingDlg::OnInitDialog()
{
    if (const CIcon icon = CIcon::Load(128); !icon.IsNull())
        setWindowIcon(QIcon(QPixmap::fromImage(icon.GetImage())));
    m_editHeight->m_bAllowMinus = TRUE;
    m_editHeight->SetDecimals(1);
    m_editOptionNo->m_bAllowMinus = FALSE;
    m_editOptionNo->SetDecimals(0);
    const QString height =
        Localised(QStringLiteral("(%1 - %2)mm").arg(-10.0, 0, 'f', 1).arg(10.0, 0, 'f', 1));
    m_editHeight->SetToolTipText(&height, TRUE);
    WORD lo = 0;
    WORD hi = 0;
    GetTriggerValueRange(&lo, &hi);
    const QString option = QStringLiteral("(%1 - %2)").arg(lo).arg(hi);
    m_editOptionNo->SetToolTipText(&option, TRUE);
    const QString speed = QStringLiteral("(%1 - %2)").arg(codes::kSewingSpeedMin).arg(codes::kSewingSpeedMax);
    m_editSpeed->SetToolTipText(&speed, TRUE);
    const int maxTension = m_pView ? m_pView->Document().GetMaxAbsoluteTension() : 500;
    const QString tension = QStringLiteral("(0 - %1)").arg(maxTension);
    m_editTension->SetToolTipText(&tension, TRUE);
}

// Commits before hiding, while the view is still attached, and then lets the view do its own part
// of the hiding.
void CCodeSettingDlg::reject()
{
    CommitTypedValues();
    QDialog::reject();
    if (m_pView)
        m_pView->HideCodeSettingWindow();
}

// Typing changes the point at each keystroke; committing only when a field loses the focus joins
// those changes into one step. The event is passed on, since the field needs it as well.
bool CCodeSettingDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == m_editHeight || watched == m_editOptionNo ||
                                              watched == m_editSpeed || watched == m_editTension))
        CommitTypedValues();
    return CDialog::eventFilter(watched, event);
}

// Loads the icons once. An image that fails to load still adds an icon, so positions keep matching
// the indexes from GetCodeImage.
void CCodeSettingDlg::CreateCodeImageList()
{
    if (!m_pImageList.empty())
        return;
    for (const UINT id : codes::kImageIcons) {
        const QImage image(QStringLiteral(":/icons/16/%1.png").arg(id));
        m_pImageList.push_back(QIcon(QPixmap::fromImage(image)));
    }
}

QIcon CCodeSettingDlg::Image(int code) const
{
    const int index = codes::GetCodeImage(code);
    return index >= 0 && size_t(index) < m_pImageList.size() ? m_pImageList[size_t(index)] : QIcon();
}

// Without a view there is no machine to ask, and any code counts as available.
bool CCodeSettingDlg::IsCodeAvailable(int code) const
{
    return !m_pView || codes::IsCodeAvailable(m_pView->Document().m_MachineSelecter, code);
}

bool CCodeSettingDlg::IsDecelerationAvailable(int code) const
{
    return m_pView ? codes::IsDecelerationAvailable(m_pView->Document().m_MachineSelecter, code)
                   : code >= 300 && code <= 308;
}

bool CCodeSettingDlg::IsTensionNotChangeAvailable() const
{
    return !m_pView || codes::IsTensionNotChangeAvailable(m_pView->Document().m_MachineSelecter);
}

// With a view the range depends on the machine and on whether only its codes are shown. Both
// outputs are also set without a view, so callers need no check.
void CCodeSettingDlg::GetTriggerValueRange(WORD* minimum, WORD* maximum) const
{
    if (!m_pView) {
        *minimum = codes::kTriggerValueMin;
        *maximum = codes::kTriggerValueMax;
        return;
    }
    codes::GetTriggerValueRange(m_pView->Document().m_MachineSelecter, m_nShowCodes == 1, minimum, maximum);
}

bool CCodeSettingDlg::ShowsPoint() const
{
    return SelectedPoint() != nullptr;
}

// Returns the outline only if exactly one needle point is selected, otherwise null; two points of
// one outline already give null. Both stored indexes are compared with the design as it is now, so
// one left over from a larger design is not used. The other selection helpers rely on these
// checks.
const COutline* CCodeSettingDlg::SelectedOutline() const
{
    if (!m_pView)
        return nullptr;
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    if (selection.size() != 1 || selection[0].m_nKind != CSelectObject::kNeedlePoints ||
        !selection[0].m_pIndices || selection[0].m_pIndices->size() != 1)
        return nullptr;
    const CDesignOutlines& outlines = m_pView->Document().m_Outlines;
    if (selection[0].m_nOutline >= outlines.size())
        return nullptr;
    const COutline* outline = outlines[selection[0].m_nOutline];
    return (*selection[0].m_pIndices)[0] < outline->m_NeedlePoints.size() ? outline : nullptr;
}

// The pointer leads into the outline's own array, so it should not be kept across a change of the
// design. For writing there is EditSelectedPoint.
const CNeedlePoint* CCodeSettingDlg::SelectedPoint() const
{
    const COutline* outline = SelectedOutline();
    return outline ? &outline->m_NeedlePoints[(*m_pView->m_Selecter.m_aSelection[0].m_pIndices)[0]] : nullptr;
}

// Runs an edit through the view and, if RunToolEdit returns false, puts the window back to the
// pick taken before. Without a view nothing runs. Texts set by code arrive here too, through
// textChanged, and the handler then stops at m_bSuppressEdit.
void CCodeSettingDlg::RunEdit(FunctionRef<void()> edit)
{
    if (!m_pView)
        return;
    const SPick pick = TakePick();
    if (!m_pView->RunToolEdit(edit))
        platform::RunHoldingReserve([&] { ShowPick(pick); });
}

// Remembers the tree item by its code, not its pointer, because an edit may delete the item. The
// fields stand in the same order as in ShowPick, which reads texts and enabled by index.
CCodeSettingDlg::SPick CCodeSettingDlg::TakePick() const
{
    SPick pick;
    if (const QTreeWidgetItem* item = m_treeCodes->currentItem())
        pick.treeCode = item->data(0, kCodeRole).toInt();
    pick.listRow = m_listCodes->currentRow();
    pick.listClicked = m_bListClicked;
    const std::array<const CToolTipEdit*, 4> fields{m_editHeight, m_editOptionNo, m_editSpeed, m_editTension};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        pick.texts[i] = fields[i]->text();
        pick.enabled[i] = fields[i]->isEnabled();
    }
    pick.typedPending = m_bTypedPending;
    return pick;
}

// The order counts: setting the current tree item or list row runs handlers that rewrite the
// fields, so the saved texts go in last. A list row that no longer exists is skipped.
void CCodeSettingDlg::ShowPick(const SPick& pick)
{
    if (pick.treeCode >= 0) {
        for (QTreeWidgetItemIterator it(m_treeCodes); *it != nullptr; ++it)
            if ((*it)->data(0, kCodeRole).toInt() == pick.treeCode)
                m_treeCodes->setCurrentItem(*it);
    }
    if (pick.listRow >= 0 && pick.listRow < m_listCodes->count())
        m_listCodes->setCurrentRow(pick.listRow);
    m_bListClicked = pick.listClicked;
    const std::array<CToolTipEdit*, 4> fields{m_editHeight, m_editOptionNo, m_editSpeed, m_editTension};
    for (std::size_t i = 0; i < fields.size(); ++i)
        SetEditText(fields[i], pick.texts[i], pick.enabled[i]);
    m_bTypedPending = pick.typedPending;
}

// Opens the outline for editing through Edit, so call it only when something will be written;
// SelectedPoint is enough for reading.
CNeedlePoint* CCodeSettingDlg::EditSelectedPoint()
{
    if (SelectedOutline() == nullptr)
        return nullptr;
    const CSelectObject& entry = m_pView->m_Selecter.m_aSelection[0];
    return &m_pView->Document().m_Outlines.Edit(entry.m_nOutline).m_NeedlePoints[(*entry.m_pIndices)[0]];
}

void CCodeSettingDlg::SetEditText(CToolTipEdit* edit, const QString& text, bool enable)
{
    // A text equal to the present one sends no change notification, so nothing would
    // clear the flag.
    m_bSuppressEdit = edit->text() != text ? 1 : 0;
    edit->setText(text);
    // Without a view RunEdit returns before the handler can reset the flag. Left at 1, it would
    // swallow the next typed change.
    m_bSuppressEdit = 0;
    edit->setEnabled(enable);
}

// The state for no view or no single needle point: lists empty, controls disabled. The tree loses
// its root as well, so topLevelItem(0) is null until FillCodeLists runs.
void CCodeSettingDlg::GoIdle()
{
    m_buttonAdd->setEnabled(false);
    m_buttonRemove->setEnabled(false);
    m_treeCodes->clear();
    m_listCodes->clear();
    m_arrRowCodes.clear();
    m_treeCodes->setEnabled(false);
    m_listCodes->setEnabled(false);
    m_radioAll->setEnabled(false);
    m_radioMachine->setEnabled(false);
    for (CToolTipEdit* edit : {m_editOptionNo, m_editHeight, m_editSpeed, m_editTension})
        SetEditText(edit, QString(), false);
}

// Entry point after a change of selection or design. Typed values are committed first, because
// filling replaces the field texts. FillCodeLists(false) goes to the machine's codes whenever a
// machine is selected.
void CCodeSettingDlg::UpdateCodeLists()
{
    if (!m_pView)
        return;
    CommitTypedValues();
    CreateCodeImageList();
    if (ShowsPoint())
        FillCodeLists(false);
    else
        GoIdle();
}

void CCodeSettingDlg::SetShowAllCodes(bool bAll)
{
    m_nShowCodes = bAll ? 0 : 1;
    m_radioAll->setChecked(m_nShowCodes == 0);
    m_radioMachine->setChecked(m_nShowCodes == 1);
    UpdateCodeLists();
}

// Adds a child in text order, ignoring case, and gives it to the parent, which must not be null.
// Among Cutter, Tack and Trim a new Speed passes Cutter and stops at Tack, so it lands at index 1.
// An image index out of range leaves the item without an icon.
QTreeWidgetItem* CCodeSettingDlg::AddTreeItem(QTreeWidgetItem* parent, const QString& text, int code,
                                              int image)
{
    auto* item = new QTreeWidgetItem();
    item->setText(0, text);
    item->setData(0, kCodeRole, code);
    if (image >= 0 && size_t(image) < m_pImageList.size())
        item->setIcon(0, m_pImageList[size_t(image)]);
    // Sorted by text: after every sibling whose text does not sort after it.
    int at = 0;
    while (at < parent->childCount() && parent->child(at)->text(0).compare(text, Qt::CaseInsensitive) <= 0)
        ++at;
    parent->insertChild(at, item);
    return item;
}

// Adds a single code as a leaf, or a group with its members. The order of the numbers below
// matters only between equal names, since AddTreeItem sorts by text.
void CCodeSettingDlg::AddTreeGroup(int group)
{
    QTreeWidgetItem* root = m_treeCodes->topLevelItem(0);
    if (root == nullptr)
        return;
    const int image = codes::GetCodeImage(group);
    if (!IsGroupRow(group)) {
        AddTreeItem(root, codes::GetCodeName(group), group, image);
        return;
    }
    QTreeWidgetItem* item = AddTreeItem(root, codes::GetCodeName(group), group, image);
    std::vector<int> members;
    if (const int k = codes::TriggerOf(group); k != 0) {
        // For 1610 these are 1611 and 1612.
        members = {group + 1, group + 2};
    } else if (group == codes::kSpeedGroup) {
        members = {101, 102, 103, 104, 105, 106, 107, 108};
    } else if (group == codes::kDecelerationGroup) {
        members = {308, 301, 302, 303, 304};
        // The answer for 305 decides for 306 and 307 as well.
        if (m_nShowCodes == 0 || IsCodeAvailable(305))
            members.insert(members.end(), {305, 306, 307});
    } else if (group == codes::kPresserFootGroup) {
        members = {801, 802, 803, 804, 805, 806, 807};
    } else if (group == codes::kSplitGroup) {
        members = {codes::kStopNeedleLower, codes::kStopNeedleUpper};
    } else if (group == codes::kThreadReleaseGroup) {
        members = {1301, 1302};
    } else if (group == codes::kTensionGroup) {
        members = {1801, 1802, 1803, 1804, 1805, 1806, 1807, 1808, 1809};
        // Asked even when all codes are shown, unlike the test for 305.
        if (IsTensionNotChangeAvailable())
            members.push_back(codes::kTensionNotChange);
    }
    for (const int member : members)
        AddTreeItem(item, codes::GetCodeName(member), member, codes::GetCodeImage(member));
}

// Puts a row into the tree if the present choice of codes allows it. If the machine has only one
// of the two stop codes, that one becomes a leaf under the root with the full group and member
// text. AddCode then sees a single code and copies the text to the list unchanged.
void CCodeSettingDlg::OfferRow(int row)
{
    if (row == codes::kSplitGroup) {
        const bool lower = IsCodeAvailable(codes::kStopNeedleLower);
        const bool upper = IsCodeAvailable(codes::kStopNeedleUpper);
        QTreeWidgetItem* root = m_treeCodes->topLevelItem(0);
        if (m_nShowCodes == 0 || (lower && upper))
            AddTreeGroup(row);
        else if (upper)
            AddTreeItem(root, RowText(codes::kStopNeedleUpper), codes::kStopNeedleUpper, 10);
        else if (lower)
            AddTreeItem(root, RowText(codes::kStopNeedleLower), codes::kStopNeedleLower, 10);
        return;
    }
    if (m_nShowCodes == 0 || IsCodeAvailable(row))
        AddTreeGroup(row);
}

// Keeps list and m_arrRowCodes in step by inserting at the same index. The row must lie between 0
// and the array's size, as the vector does not correct it.
void CCodeSettingDlg::InsertListRow(int row, const QString& text, int code, int image)
{
    auto* item = new QListWidgetItem(text);
    if (image >= 0 && size_t(image) < m_pImageList.size())
        item->setIcon(m_pImageList[size_t(image)]);
    m_listCodes->insertItem(row, item);
    m_arrRowCodes.insert(m_arrRowCodes.begin() + row, code);
}

// Rebuilds tree and list from the selected point. With bShowAll true the present m_nShowCodes
// stays; with false it becomes 1 if a machine is selected. Without a machine it is 0 in both cases
// and the machine button is disabled.
void CCodeSettingDlg::FillCodeLists(bool bShowAll)
{
    if (!m_pView)
        return;
    CreateCodeImageList();
    WORD lo = 0;
    WORD hi = 0;
    GetTriggerValueRange(&lo, &hi);
    for (CToolTipEdit* edit : {m_editOptionNo, m_editHeight, m_editSpeed, m_editTension})
        SetEditText(edit, QString(), false);
    const QString option = QStringLiteral("(%1 - %2)").arg(lo).arg(hi);
    m_editOptionNo->SetToolTipText(&option, TRUE);
    const QString tension = QStringLiteral("(0 - %1)").arg(m_pView->Document().GetMaxAbsoluteTension());
    m_editTension->SetToolTipText(&tension, TRUE);

    for (QWidget* w :
         std::initializer_list<QWidget*>{m_buttonAdd, m_buttonRemove, m_treeCodes, m_listCodes, m_radioAll})
        w->setEnabled(true);
    if (!m_pView->Document().m_MachineSelecter.IsMachineSelected()) {
        m_radioMachine->setEnabled(false);
        m_nShowCodes = 0;
    } else {
        m_radioMachine->setEnabled(true);
        if (!bShowAll)
            m_nShowCodes = 1;
    }
    m_radioAll->setChecked(m_nShowCodes == 0);
    m_radioMachine->setChecked(m_nShowCodes == 1);

    const CNeedlePoint* selected = SelectedPoint();
    // GoIdle takes back the enabling done above.
    if (selected == nullptr)
        return GoIdle();
    const CNeedlePoint point = *selected;

    m_treeCodes->clear();
    m_listCodes->clear();
    m_arrRowCodes.clear();
    QTreeWidgetItem* root = new QTreeWidgetItem();
    root->setText(0, codes::GetCodeName(codes::kRoot));
    root->setData(0, kCodeRole, codes::kRoot);
    root->setIcon(0, Image(codes::kRoot));
    // The tree owns the root from here on. It has to be in place before the loop, because OfferRow
    // looks it up as topLevelItem(0).
    m_treeCodes->addTopLevelItem(root);

    const std::vector<int> listed = codes::ListedCodes(point);
    // A row goes either to the list or to the tree. If the point carries 103, the speed group
    // appears in the list as that member and is missing from the tree. Carried codes are listed
    // without asking whether the machine has them, so they can still be seen and removed.
    for (const int row : kRows) {
        const auto carried =
            std::find_if(listed.begin(), listed.end(), [row](int c) { return codes::RowOf(c) == row; });
        if (carried != listed.end())
            InsertListRow(int(m_arrRowCodes.size()), RowText(*carried), *carried,
                          codes::GetCodeImage(*carried));
        else
            OfferRow(row);
    }
    root->setExpanded(true);
}

// The two buttons exclude each other, so an unchecked machine button means all codes. m_nShowCodes
// is set first because FillCodeLists(true) keeps it.
void CCodeSettingDlg::OnShowAllCodes()
{
    m_nShowCodes = m_radioMachine->isChecked() ? 1 : 0;
    if (m_nShowCodes == 0)
        FillCodeLists(true);
}

void CCodeSettingDlg::OnShowMachineCodes()
{
    m_nShowCodes = m_radioMachine->isChecked() ? 1 : 0;
    if (m_nShowCodes == 1)
        FillCodeLists(false);
}

// Fills and enables the one field that belongs to the code and empties the others; -1 or a code
// without a value empties all four. From the list it shows the point's value, so -15 tenths reads
// -1.5. From the tree it shows a starting value for Add: height 0.0, option 1, the highest speed
// or the document's default tension.
void CCodeSettingDlg::ShowFieldsForCode(int code, bool fromList)
{
    const CNeedlePoint* point = fromList ? SelectedPoint() : nullptr;
    QString height;
    QString option;
    QString speed;
    QString tension;
    if (code == codes::kPresserHeight)
        height = Localised(QString::number(point ? point->m_PresserHeight / 10.0 : 0.0, 'f', 1));
    else if (codes::IsTriggerMember(code))
        option = IntText(point ? point->m_Triggers[size_t(codes::TriggerOf(code) - 1)].value : 1);
    else if (code == codes::kSewingSpeed)
        speed = IntText(point ? point->m_SewingSpeed : codes::kSewingSpeedMax);
    else if (code == codes::kAbsoluteTension)
        tension = IntText(point     ? point->m_AbsTension
                          : m_pView ? m_pView->Document().GetDefaultAbsoluteTension()
                                    : 0);
    // An empty text stands for a field not in use. A zero value gives 0.0 or 0, which is not
    // empty, so its field is enabled.
    SetEditText(m_editHeight, height, !height.isEmpty());
    SetEditText(m_editOptionNo, option, !option.isEmpty());
    SetEditText(m_editSpeed, speed, !speed.isEmpty());
    SetEditText(m_editTension, tension, !tension.isEmpty());
}

void CCodeSettingDlg::OnSelChangedCodeTree()
{
    const QTreeWidgetItem* item = m_treeCodes->currentItem();
    ShowFieldsForCode(item ? item->data(0, kCodeRole).toInt() : -1, false);
}

// With the flag at 0, OnChangeOptionNo leaves the list's triggers alone, and a typed number waits
// for Add.
void CCodeSettingDlg::OnClickCodeTree()
{
    m_bListClicked = 0;
    OnSelChangedCodeTree();
}

// The row is checked because the signal can come while list and array differ: InsertListRow adds
// the item before its code. Such a row counts as -1.
void CCodeSettingDlg::OnItemChangedCodeList()
{
    const int row = m_listCodes->currentRow();
    ShowFieldsForCode(row >= 0 && size_t(row) < m_arrRowCodes.size() ? m_arrRowCodes[size_t(row)] : -1, true);
}

// From now on a typed option number goes to the trigger of the selected row.
void CCodeSettingDlg::OnClickCodeList()
{
    m_bListClicked = 1;
    OnItemChangedCodeList();
}
