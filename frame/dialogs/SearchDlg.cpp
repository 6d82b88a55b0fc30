/*
 * Builds three option dialogs, laid out in dialog units from the widths of the loaded texts, and
 * carries values between their controls and their public members. On opening, OnInitDialog writes
 * the members to the controls; click handlers then keep the two in step, and OnOK reads the
 * buttons back before it calls EndOk. The search dialog does the most: picking a search by type or
 * by length swaps which controls are enabled, and picking a code turns the number stored with the
 * list item into one flag or switch. The code names come from a string table registered once, by
 * the first load.
 */
#include "frame/dialogs/SearchDlg.h"

#include "controls/NumericEdit.h"
#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "model/NeedlePoint.h"
#include "platform/Resources.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <mutex>

using dialogs::Place;

namespace {

// Texts of "Trigger On" and "Trigger Off", which the code names of the function-code
// summary do not have.
constexpr UINT kIdsTriggerOn = 41881;
constexpr UINT kIdsTriggerOff = 41882;

// The code list in the order of adding (the list sorts them by text): the name's
// string id and English text, and the code number.
struct CodeItem
{
    UINT textId;
    const char* english;
    int code;
};
// Each number needs a case in OnSelectCode; one without falls to the default there and leaves no
// criterion set. The array's size is part of its type and has to grow with a new row.
constexpr std::array<CodeItem, 21> kCodeItems = {{
    {41503, "Deceleration", 300},
    {41632, "Change Speed", 100},
    {41504, "Presser Foot Height", 800},
    {41496, "Tack", 1200},
    {41502, "Trim", 1700},
    {41488, "Option 1", 400},
    {41489, "Option 2", 500},
    {41490, "Option 3", 600},
    {41498, "Thread Release On", 1301},
    {41497, "Thread Release Off", 1302},
    {41499, "Two Step Tension", 1500},
    {41493, "Slide Pocket Clamp", 1000},
    {41487, "Cutter On", 200},
    {kIdsTriggerOn, "Trigger On", 1611},
    {kIdsTriggerOff, "Trigger Off", 1612},
    {41495, "Split Needle Up", 1102},
    {41494, "Split Needle Low", 1101},
    {41664, "Thread Tension", 1800},
    {41665, "Presser Foot Height(UTP)", 1900},
    {41686, "Sewing Speed", 2100},
    {130, "Thread Tension (Absolute)", 1811},
}};

QString LoadCodeName(UINT id)
{
    // The table has to be registered before the first LoadString. call_once lets one caller do it
    // while others arriving at the same moment wait. The id plays no part in this, so
    // RegisterSearchTexts can pass 0.
    static std::once_flag once;
    std::call_once(once, [] {
        std::array<StringResource, kCodeItems.size()> english{};
        for (size_t i = 0; i < kCodeItems.size(); ++i)
            english[i] = {kCodeItems[i].textId, kCodeItems[i].english};
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, english);
    });
    return LoadString(id);
}

// The place a sorted list gives a new text: after every item that does not sort after
// it, comparing without case as the system's sorted lists do.
int SortedIndex(const QComboBox& combo, const QString& text)
{
    // A plain scan is enough because earlier insertions left the list sorted. Inserting "Option 2"
    // into "Cutter On", "Option 1", "Trim" passes two items and returns 2; an empty list returns
    // 0.
    int index = 0;
    while (index < combo.count() && QString::compare(combo.itemText(index), text, Qt::CaseInsensitive) <= 0)
        ++index;
    return index;
}

// Checks the radio of a value, or none for -1.
void SetRadio(QButtonGroup& group, int value)
{
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // all are cleared and then put back. A value that has no button in the group is treated like
    // -1.
    if (value < 0 || group.button(value) == nullptr) {
        group.setExclusive(false);
        for (QAbstractButton* button : group.buttons())
            button->setChecked(false);
        group.setExclusive(true);
        return;
    }
    // setChecked does not emit idClicked, so handlers that end in WriteControls are not entered
    // again from here.
    group.button(value)->setChecked(true);
}

// A control's width in dialog units, rounded up.
int UnitsWide(const QWidget* w)
{
    // A horizontal dialog unit is a quarter of the base width, and adding base - 1 rounds the
    // division up. With a base of 7, a control 50 pixels wide gives (200 + 6) / 7 = 29 units, so
    // what follows it is not placed too far left.
    const int base = dialogs::DialogBaseUnits().width();
    return (w->width() * 4 + base - 1) / base;
}

} // namespace

// Texts are loaded first, since every width and the dialog's own size derive from them; then the
// three groups are placed from top to bottom and the signals connected last.
CSearchDlg::CSearchDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsSearchSearch));
    // Radios of a row side by side, each as wide as its text; groups as wide as their
    // widest row, the buttons right of them.
    const auto radio = [this](QButtonGroup* group, const QString& text, int id, int value, int x, int y) {
        auto* button = Place(new QRadioButton(text, this), id, x, y,
                             dialogs::TextUnits({text}, 40, dialogs::kCheckPadding), 10);
        // The button's id in its group is the value the member holds, so idClicked and checkedId
        // can be stored as they come. checkedId gives -1 when nothing is checked, the same value
        // m_nStitchKind uses for none.
        group->addButton(button, value);
        return button;
    };
    const auto rowWidth = [](std::initializer_list<QString> texts) {
        int width = 0;
        for (const QString& text : texts)
            width += dialogs::TextUnits({text}, 40, dialogs::kCheckPadding) + 4;
        return width;
    };
    const QString byType = LoadFrameString(kIdsSearchStitchType);
    const QString byLength = LoadFrameString(kIdsCommonStitchLength);
    const QString stitch = LoadFrameString(kIdsCommonStitch);
    const QString feed = LoadFrameString(kIdsSearchFeed);
    const QString code = LoadFrameString(kIdsSearchCode);
    const QString lessThan = LoadFrameString(kIdsSearchLessThan1mm);
    const QString byUser = LoadFrameString(kIdsSearchSettingByUser);
    const QString from = LoadFrameString(kIdsSearchFrom);
    const QString to = LoadFrameString(kIdsSearchTo);
    const int fromW = dialogs::TextUnits({from}, 20);
    const int toW = dialogs::TextUnits({to}, 14);
    const int mmW = dialogs::TextUnits({LoadFrameString(kIdsCommonMm)}, 14);
    // Where the "To" label starts: left margin, "From" label, gap, field, gap, unit and a wider
    // gap. With fromW 20 and mmW 14 this is 14 + 20 + 2 + 36 + 2 + 14 + 8 = 96, the column where
    // the second radios of two rows stand.
    const int toX = 14 + fromW + 2 + 36 + 2 + mmW + 8;
    // The widest row decides for all three groups. The length row with the widths above and toW 14
    // ends at 96 + 14 + 2 + 36 + 2 + 14 = 164, so the 174 applies unless a longer text needs more.
    const int gw = std::max({174, rowWidth({byType, byLength}) + 14, rowWidth({stitch, feed, code}) + 14,
                             rowWidth({lessThan, byUser}) + 14, toX + toW + 2 + 36 + 2 + mmW});
    const int bw = dialogs::TextUnits({LoadFrameString(kIdsCommonOK), LoadFrameString(kIdsCommonCancel)}, 50,
                                      dialogs::kButtonPadding);
    setFixedSize(dialogs::DialogRect(0, 0, 7 + gw + 6 + bw + 7, 150).size());
    Place(new QGroupBox(LoadFrameString(kIdsSearchSearchBy), this), 0, 7, 7, gw, 26);
    m_searchBy = new QButtonGroup(this);
    int x = 14;
    x += 4 + UnitsWide(radio(m_searchBy, byType, IDC_BY_STITCH_TYPE, 0, x, 18));
    // The second radio keeps to column 96 unless the first one's text reaches past it, in which
    // case it moves right.
    radio(m_searchBy, byLength, IDC_BY_STITCH_LENGTH, 1, std::max(x, 96), 18);

    Place(new QGroupBox(byType, this), 0, 7, 38, gw, 48);
    m_stitchKind = new QButtonGroup(this);
    x = 14;
    x += 4 + UnitsWide(radio(m_stitchKind, stitch, IDC_STITCH, 0, x, 49));
    x = std::max(x, 70);
    x += 4 + UnitsWide(radio(m_stitchKind, feed, IDC_FEED, 1, x, 49));
    radio(m_stitchKind, code, IDC_CODE, 2, std::max(x, 126), 49);
    m_cmbCode = Place(new QComboBox(this), IDC_CODE_LIST, 14, 64, gw - 14, 14);

    Place(new QGroupBox(byLength, this), 0, 7, 91, gw, 50);
    m_lengthMode = new QButtonGroup(this);
    x = 14;
    x += 4 + UnitsWide(radio(m_lengthMode, lessThan, IDC_LESS_THAN_1MM, 0, x, 102));
    radio(m_lengthMode, byUser, IDC_SETTING_BY_USER, 1, std::max(x, 96), 102);
    Place(new QLabel(from, this), 0, 14, 122, fromW, 8);
    m_editFrom = Place(new CNumericEdit(this), IDC_FROM, 14 + fromW + 2, 120, 36, 13);
    Place(new QLabel(LoadFrameString(kIdsCommonMm), this), 0, 14 + fromW + 40, 122, mmW, 8);
    Place(new QLabel(to, this), 0, toX, 122, toW, 8);
    m_editTo = Place(new CNumericEdit(this), IDC_TO, toX + toW + 2, 120, 36, 13);
    Place(new QLabel(LoadFrameString(kIdsCommonMm), this), 0, toX + toW + 40, 122, mmW, 8);
    AddOkCancel(7 + gw + 6, 7, bw, 14, 4);

    // A click stores its group's value at once.
    connect(m_searchBy, &QButtonGroup::idClicked, this, [this](int id) {
        m_nSearchBy = id;
        if (id == 0)
            OnByStitchType();
        else
            OnByStitchLength();
    });
    connect(m_stitchKind, &QButtonGroup::idClicked, this, [this](int id) {
        m_nStitchKind = id;
        m_cmbCode->setEnabled(id == 2);
        if (id == 2)
            m_nCode = -1;
    });
    connect(m_lengthMode, &QButtonGroup::idClicked, this, [this](int id) {
        m_nLengthMode = id;
        m_editFrom->setEnabled(id == 1);
        m_editTo->setEnabled(id == 1);
    });
    // Typed text reaches the member on each change. WriteControls sets the fields from the
    // members, so it would otherwise wipe out what was typed, and OnOK does not read the fields
    // itself.
    connect(m_editFrom, &QLineEdit::textChanged, this, [this](const QString& text) { m_strFrom = text; });
    connect(m_editTo, &QLineEdit::textChanged, this, [this](const QString& text) { m_strTo = text; });
    // Only the user's choice, as the list's selection-change notice.
    connect(m_cmbCode, &QComboBox::activated, this, &CSearchDlg::OnSelectCode);
}

CSearchDlg::~CSearchDlg() = default;

// Runs before each choice from the code list so that the criterion of the previous choice does not
// stay set beside the new one. A new criterion member has to be reset here too.
void CSearchDlg::ClearCriteria()
{
    m_dwCodeFlags = 0;
    m_bDeceleration = FALSE;
    m_bChangeSpeed = FALSE;
    m_bPresserFootHeight = FALSE;
    m_bThreadTension = FALSE;
    m_bPresserFootHeightUtp = FALSE;
    m_bSewingSpeed = FALSE;
    m_bTriggerOn = FALSE;
    m_bTriggerOff = FALSE;
    m_bThreadTensionAbsolute = FALSE;
}

void CSearchDlg::EnableStitchKinds(bool enable)
{
    for (QAbstractButton* button : m_stitchKind->buttons())
        button->setEnabled(enable);
}

void CSearchDlg::EnableLengthControls(bool enable)
{
    for (QAbstractButton* button : m_lengthMode->buttons())
        button->setEnabled(enable);
    m_editFrom->setEnabled(enable);
    m_editTo->setEnabled(enable);
}

// The radio values are taken as the members hold them, while the chosen code and both length texts
// start empty at each opening.
void CSearchDlg::OnInitDialog()
{
    EnableStitchKinds(false);
    m_cmbCode->setEnabled(false);
    // Lengths are entered to a hundredth of a millimetre, and a negative one has no meaning.
    m_editFrom->SetDecimals(2);
    m_editFrom->m_bAllowMinus = FALSE;
    m_editTo->SetDecimals(2);
    m_editTo->m_bAllowMinus = FALSE;
    // Emptied first, or opening the same dialog object again would list each code twice.
    m_cmbCode->clear();
    for (const CodeItem& item : kCodeItems) {
        const QString text = LoadCodeName(item.textId);
        const int index = SortedIndex(*m_cmbCode, text);
        m_cmbCode->insertItem(index, text);
        // The number travels with its item when later insertions shift it. In English
        // "Deceleration" goes in first at 0, then "Change Speed" sorts before it and pushes it to
        // 1. A list index therefore says nothing about the row in kCodeItems.
        m_cmbCode->setItemData(index, item.code);
    }
    m_nCode = -1;
    m_strFrom.clear();
    m_strTo.clear();
    // Must follow the filling: a combo box selects its first item by itself when one is added to
    // an empty list, and writing m_nCode as -1 takes that selection away again.
    WriteControls();
}

// Setting the fields fires textChanged, which stores the same text back into the members and so
// changes nothing.
void CSearchDlg::WriteControls()
{
    SetRadio(*m_searchBy, m_nSearchBy);
    SetRadio(*m_stitchKind, m_nStitchKind);
    SetRadio(*m_lengthMode, m_nLengthMode);
    m_cmbCode->setCurrentIndex(m_nCode);
    m_editFrom->setText(m_strFrom);
    m_editTo->setText(m_strTo);
}

void CSearchDlg::OnByStitchType()
{
    EnableStitchKinds(true);
    EnableLengthControls(false);
    // A search by type needs a kind, so none becomes 2 (Code). A kind the user checked before is
    // kept.
    if (m_nStitchKind == -1)
        m_nStitchKind = 2;
    m_nSearchBy = 0;
    m_cmbCode->setEnabled(true);
    m_nCode = -1;
    WriteControls();
}

// Swaps only which controls are enabled. m_nStitchKind keeps its value, so going back to the
// stitch type finds the same kind checked.
void CSearchDlg::OnByStitchLength()
{
    EnableStitchKinds(false);
    m_cmbCode->setEnabled(false);
    EnableLengthControls(true);
}

// The index is only a position in the sorted list; the code number comes from the item's data.
// With no item chosen the criteria stay cleared.
void CSearchDlg::OnSelectCode(int index)
{
    ClearCriteria();
    m_nCode = index;
    if (index < 0)
        return;
    // Codes that are bits of the needle point's code flags go into m_dwCodeFlags. The others,
    // which a needle point keeps in fields of its own such as levels and triggers, each have a
    // switch.
    switch (m_cmbCode->itemData(index).toInt()) {
    case 300:
        m_bDeceleration = TRUE;
        break;
    case 100:
        m_bChangeSpeed = TRUE;
        break;
    case 800:
        m_bPresserFootHeight = TRUE;
        break;
    case 1200:
        m_dwCodeFlags |= kCodeTack;
        break;
    case 1700:
        m_dwCodeFlags |= kCodeTrim;
        break;
    case 400:
        m_dwCodeFlags |= kCodeOption1;
        break;
    case 500:
        m_dwCodeFlags |= kCodeOption2;
        break;
    case 600:
        m_dwCodeFlags |= kCodeOption3;
        break;
    case 1301:
        m_dwCodeFlags |= kCodeThreadReleaseOn;
        break;
    case 1302:
        m_dwCodeFlags |= kCodeThreadReleaseOff;
        break;
    case 1500:
        m_dwCodeFlags |= kCodeTwoStepTension;
        break;
    case 1000:
        m_dwCodeFlags |= kCodeSlidePocketClamp;
        break;
    case 200:
        m_dwCodeFlags |= kCodeCutterOn;
        break;
    case 1611:
        m_bTriggerOn = TRUE;
        break;
    case 1612:
        m_bTriggerOff = TRUE;
        break;
    // The list names this code and the next "Split Needle Up" and "Split Needle Low", while their
    // flags are called upper and lower stop.
    case 1102:
        m_dwCodeFlags |= kCodeStopUpper;
        break;
    case 1101:
        m_dwCodeFlags |= kCodeStopLower;
        break;
    case 1800:
        m_bThreadTension = TRUE;
        break;
    case 1900:
        m_bPresserFootHeightUtp = TRUE;
        break;
    case 2100:
        m_bSewingSpeed = TRUE;
        break;
    case 1811:
        m_bThreadTensionAbsolute = TRUE;
        break;
    default:
        break;
    }
}

// Only the radios are read here. The chosen code, its criteria and the two length texts were
// stored by their handlers as they changed.
void CSearchDlg::OnOK()
{
    m_nSearchBy = m_searchBy->checkedId();
    m_nStitchKind = m_stitchKind->checkedId();
    m_nLengthMode = m_lengthMode->checkedId();
    EndOk();
}

CShowHideDlg::CShowHideDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsSearchShowHide));
    // The boxes as wide as the language's longest; the group and buttons move with them.
    const int cw =
        dialogs::TextUnits({LoadFrameString(kIdsSearchCoDes), LoadFrameString(kIdsSearchConnections),
                            LoadFrameString(kIdsSearchImage), LoadFrameString(kIdsSearchFeeds),
                            LoadFrameString(kIdsSearchSTitches), LoadFrameString(kIdsSearchOutlines),
                            LoadFrameString(kIdsSearchSewingData), LoadFrameString(kIdsSearchStartEndPoint)},
                           80, dialogs::kCheckPadding);
    // Leaves room for the indented boxes, which start at 26, that is 19 inside the group. With cw
    // 80 they end at 106 and the group at 7 + 102 = 109.
    const int gw = cw + 22;
    const int bw = dialogs::TextUnits({LoadFrameString(kIdsCommonOK), LoadFrameString(kIdsCommonCancel)}, 50,
                                      dialogs::kButtonPadding);
    setFixedSize(dialogs::DialogRect(0, 0, 7 + gw + 8 + bw + 7, 136).size());
    Place(new QGroupBox(LoadFrameString(kIdsSearchItems), this), 0, 7, 7, gw, 104);
    const auto box = [this, cw](const QString& text, int id, int x, int y) {
        return Place(new QCheckBox(text, this), id, x, y, cw, 10);
    };
    // In the order of the members.
    m_boxes[0] = box(LoadFrameString(kIdsSearchCoDes), IDC_CODES, 26, 78);
    m_boxes[1] = box(LoadFrameString(kIdsSearchConnections), IDC_CONNECTIONS, 26, 90);
    m_boxes[2] = box(LoadFrameString(kIdsCommonSewingArea), IDC_SEWING_AREA, 14, 102);
    m_boxes[3] = box(LoadFrameString(kIdsSearchImage), IDC_IMAGE, 14, 18);
    m_boxes[4] = box(LoadFrameString(kIdsSearchFeeds), IDC_FEEDS, 26, 66);
    m_boxes[5] = box(LoadFrameString(kIdsSearchSTitches), IDC_STITCHES, 26, 54);
    m_boxes[6] = box(LoadFrameString(kIdsSearchOutlines), IDC_OUTLINES, 14, 30);
    m_boxes[7] = box(LoadFrameString(kIdsSearchSewingData), IDC_SEWING_DATA, 14, 42);
    m_boxes[8] = box(LoadFrameString(kIdsSearchStartEndPoint), IDC_START_END, 7, 118);
    // The box stays in the array though it is not shown, so that ReadBoxes and WriteBoxes can pair
    // all nine boxes with members by index.
    m_boxes[2]->setVisible(false);
    m_boxes[2]->setEnabled(false);
    AddOkCancel(7 + gw + 8, 7, bw, 14, 4);

    connect(m_boxes[7], &QCheckBox::clicked, this, &CShowHideDlg::OnSewingData);
    // Codes, connections, feeds and stitches, the four that "Sewing Data" stands over. clicked
    // comes from the user and not from setChecked, so WriteBoxes does not set these handlers off.
    for (const int part : {0, 1, 4, 5})
        connect(m_boxes[part], &QCheckBox::clicked, this, &CShowHideDlg::OnSewingDataPart);
}

CShowHideDlg::~CShowHideDlg() = default;

void CShowHideDlg::ReadBoxes()
{
    // The order has to match the indices given to m_boxes in the constructor and the list in
    // WriteBoxes; a swap would store one box's state in another's member.
    BOOL* members[] = {&m_bCodes,    &m_bConnections, &m_bSewingArea, &m_bImage,   &m_bFeeds,
                       &m_bStitches, &m_bOutlines,    &m_bSewingData, &m_bStartEnd};
    for (size_t i = 0; i < std::size(members); ++i)
        *members[i] = m_boxes[i]->isChecked() ? TRUE : FALSE;
}

void CShowHideDlg::WriteBoxes()
{
    const BOOL members[] = {m_bCodes,    m_bConnections, m_bSewingArea, m_bImage,   m_bFeeds,
                            m_bStitches, m_bOutlines,    m_bSewingData, m_bStartEnd};
    for (size_t i = 0; i < std::size(members); ++i)
        m_boxes[i]->setChecked(members[i] != FALSE);
}

void CShowHideDlg::OnInitDialog()
{
    // Worked out from the four parts at each opening, so a value the opener put into m_bSewingData
    // has no effect.
    m_bSewingData = (m_bStitches || m_bFeeds || m_bCodes || m_bConnections) ? TRUE : FALSE;
    WriteBoxes();
}

void CShowHideDlg::OnSewingData()
{
    // The boxes are read first because the click has changed only the box on screen. The new state
    // is then copied to the four parts, and the other boxes are written back as they were.
    ReadBoxes();
    m_bStitches = m_bFeeds = m_bCodes = m_bConnections = m_bSewingData;
    WriteBoxes();
}

void CShowHideDlg::OnSewingDataPart()
{
    ReadBoxes();
    // With only Feeds left checked, unchecking it clears "Sewing Data" as well; while any of the
    // four remains, nothing is written.
    if (!m_bStitches && !m_bFeeds && !m_bCodes && !m_bConnections) {
        m_bSewingData = FALSE;
        WriteBoxes();
    }
}

void CShowHideDlg::OnOK()
{
    ReadBoxes();
    EndOk();
}

CSelShowDataTypeDlg::CSelShowDataTypeDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsSearchSelectDataType));
    const int rw = dialogs::TextUnits({LoadFrameString(kIdsSearchShowPunchPointsOfTheOutline),
                                       LoadFrameString(kIdsSearchShowSewingDataOfTheOutline)},
                                      140, dialogs::kCheckPadding);
    const int bw = dialogs::TextUnits({LoadFrameString(kIdsCommonOK), LoadFrameString(kIdsCommonCancel)}, 50,
                                      dialogs::kButtonPadding);
    setFixedSize(dialogs::DialogRect(0, 0, 7 + rw + 10 + bw + 7, 52).size());
    m_radios[0] = Place(new QRadioButton(LoadFrameString(kIdsSearchShowPunchPointsOfTheOutline), this),
                        IDC_PUNCH_POINTS, 7, 10, rw, 10);
    m_radios[1] = Place(new QRadioButton(LoadFrameString(kIdsSearchShowSewingDataOfTheOutline), this),
                        IDC_SEWING_DATA, 7, 28, rw, 10);
    auto* group = new QButtonGroup(this);
    // The ids are the values of m_nChoice, so a click can be stored directly.
    group->addButton(m_radios[0], 0);
    group->addButton(m_radios[1], 1);
    AddOkCancel(7 + rw + 10, 7, bw, 14, 4);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_nChoice = id; });
}

CSelShowDataTypeDlg::~CSelShowDataTypeDlg() = default;

void CSelShowDataTypeDlg::OnInitDialog()
{
    m_radios[0]->setChecked(m_nChoice == 0);
    m_radios[1]->setChecked(m_nChoice == 1);
}

void CSelShowDataTypeDlg::OnOK()
{
    // With neither radio checked, as after opening with a value other than 0 or 1, the result is
    // 0.
    m_nChoice = m_radios[1]->isChecked() ? 1 : 0;
    EndOk();
}

// Loads a name only for its side effect, the registering of the table; the text returned is
// dropped.
void RegisterSearchTexts()
{
    LoadCodeName(0);
}
