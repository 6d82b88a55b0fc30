/*
 * Shows the sewing properties of the selected outlines, or of the drawing template when nothing is
 * selected, on three tabbed pages, and writes the edits back. Each page keeps plain values beside
 * its controls: Fill copies values to controls, Take copies them back, and a negative value stands
 * for unset or differing, which ApplyToOutline leaves alone. UpdateProperty loads the values from
 * the view, the signal handlers adjust them while the user edits, and OnOK runs ValidateInput and
 * then ApplyProperty. m_bFilling keeps the window's own writes from counting as typing, and
 * m_bChanged records that an edit calls for new stitches. SetView has to give the window its view
 * before UpdateProperty can load anything.
 */
#include "frame/PropertyWnd.h"

#include "controls/ColourCombo.h"
#include "controls/ToolTipEdit.h"
#include "document/QV518KDoc.h"
#include "frame/EditorTexts.h"
#include "frame/ToolWindowStrings.h"
#include "frame/dialogs/DialogSupport.h"
#include "model/Outline.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/MessageBox.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using dialogs::Place;
using toolwindows::LoadToolWindowString;

namespace propertywnd_detail {

// The page's own codes for m_nStitchType, with -1 for neither. They are kept apart from the
// CSewingProperty constants, so the loaders and ApplyToOutline translate between the two.
constexpr int kRunningType = 0;
constexpr int kBorderType = 1;

// A list of texts, as wide as its widest item needs and at least w units.
QComboBox* MakeCombo(QWidget* parent, int id, int x, int y, int w, std::initializer_list<UINT> texts)
{
    auto* combo = new QComboBox(parent);
    for (UINT text : texts) {
        combo->addItem(LoadToolWindowString(text));
        // The width only grows here, so the combo ends up wider than asked when a translation is
        // long. Callers that put something to its right must measure it with RightUnits.
        w = dialogs::TextUnits({combo->itemText(combo->count() - 1)}, w, dialogs::kComboPadding);
    }
    Place(combo, id, x, y, w, 12);
    // Qt selects the first item added to an empty combo. Index -1 shows a blank until Fill has a
    // real value.
    combo->setCurrentIndex(-1);
    return combo;
}

// The right edge of a control in dialog units, rounded up: where the next one may start.
int RightUnits(const QWidget* w)
{
    const int base = dialogs::DialogBaseUnits().width();
    // Qt's right() is the last pixel inside the control, hence the + 1; adding base - 1 makes the
    // division round up. With base 8 and a last pixel of 100, (101 * 4 + 7) / 8 gives 51 where the
    // exact edge is 50.5.
    return ((w->geometry().right() + 1) * 4 + base - 1) / base;
}

// The items read 1 to 9, so an index is the stitch count less one. The loaders subtract that one
// and ApplyToOutline adds it back.
QComboBox* MakeCountCombo(QWidget* parent, int id, int x, int y)
{
    auto* combo = Place(new QComboBox(parent), id, x, y, 30, 12);
    for (int i = 1; i <= 9; ++i)
        combo->addItem(QString::number(i));
    combo->setCurrentIndex(-1);
    return combo;
}

// Callers pass 1 decimal for millimetres and 0 for whole numbers.
CToolTipEdit* MakeEdit(QWidget* parent, int id, int x, int y, char decimals)
{
    auto* edit = Place(new CToolTipEdit(parent), id, x, y, 40, 12);
    edit->SetDecimals(decimals);
    // Negative numbers are kept for "unset" in the page values, so the field is set not to take a
    // minus sign.
    edit->m_bAllowMinus = FALSE;
    return edit;
}

void Label(QWidget* parent, const QString& text, int x, int y, int w)
{
    // The label sits 2 units below the row's top and is 10 high, which ends it level with a
    // 12-unit control placed at the same y.
    Place(new QLabel(text, parent), 0, x, y + 2, w, 10);
}

void SetCombo(QComboBox* combo, int index)
{
    // An index outside the list, -1 included, blanks the combo, so values loaded from an outline
    // need no range check before they get here.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// A negative value means unset or mixed and blanks the field; zero is a real width and is shown.
void FillLength(CToolTipEdit* edit, double value)
{
    if (value >= 0)
        edit->SetValueDouble(value, 1);
    else
        edit->ClearText();
}

void FillCount(CToolTipEdit* edit, short value)
{
    if (value >= 0)
        edit->SetValueShort(value);
    else
        edit->ClearText();
}

// An empty field leaves the value as it was. A mixed value therefore stays at -1 and is skipped on
// apply, and a width blanked by Fill is still remembered.
void TakeLength(const CToolTipEdit* edit, double& value)
{
    if (!edit->text().isEmpty())
        edit->GetValueDouble(&value);
}

// Follows the same rule as TakeLength: empty text keeps the old value. The edit control hands out
// a WORD, so the number passes through one before it becomes a short.
void TakeCount(const CToolTipEdit* edit, short& value)
{
    if (!edit->text().isEmpty()) {
        WORD w = 0;
        edit->GetValueWord(&w);
        value = static_cast<short>(w);
    }
}

// Millimetres to the outline's tenths: times ten, the fraction dropped.
std::int16_t Tenths(double mm)
{
    // An outline stores lengths as tenths of a millimetre: 2.0 becomes 20, and 2.59 becomes 25
    // because the cast truncates.
    return static_cast<std::int16_t>(static_cast<int>(mm * 10.0));
}

// Millimetres to whole tenths, rounded, for comparing a width with its bounds.
int RoundedTenths(double mm)
{
    // Rounding matters for bounds that come from a subtraction. 40.0 - 12.3 may land a hair beside
    // 27.7, and rounding gives 277 either way, so a width exactly on its bound is accepted.
    return static_cast<int>(RoundHalfAway(mm * 10.0));
}

// The pitch check's hundredths: (mm + 0.001) x 100, the fraction dropped.
int PitchHundredths(double mm)
{
    // The added 0.001 makes up for binary fractions. 0.29 * 100.0 comes out just under 29 and
    // would truncate to 28; with the addition it is about 29.1 and gives 29.
    return static_cast<int>((mm + 0.001) * 100.0);
}

// The bounds of one side width from the other side's value: 0.1..40.0, or 0.0..(40.0 -
// other) when the other side lies above 0 and at most 40.0.
std::pair<double, double> SideBounds(double other)
{
    // The two sides together may not exceed 40.0, so 39.0 on one side leaves 0.0 to 1.0 for the
    // other. A side may be zero only while the other is not.
    if (other > 0.0 && other <= 40.0)
        return {0.0, 40.0 - other};
    // Reached when the other side is zero, unset (-1) or above 40.0. The low bound of 0.1 keeps
    // both sides from being zero together.
    return {0.1, 40.0};
}

QString LengthTip(double low, double high)
{
    return QString::asprintf("(%3.1f - %3.1f)mm", low, high);
}

// Marks the controls as being filled for the life of the guard.
class CFillGuard
{
public:
    // The old state is remembered and put back rather than simply cleared, so a guard inside
    // another does not end the outer one's protection.
    explicit CFillGuard(bool& flag) : m_Flag(flag), m_Old(flag) { m_Flag = true; }
    ~CFillGuard() { m_Flag = m_Old; }
    // A copy would put the flag back when it died, while the original guard was still in scope.
    CFillGuard(const CFillGuard&) = delete;
    CFillGuard& operator=(const CFillGuard&) = delete;

private:
    // Held by reference, so the guard must not outlive the window whose flag it sets.
    bool& m_Flag;
    bool m_Old;
};

} // namespace propertywnd_detail

using namespace propertywnd_detail;

// --- the pages ---

CPageAttribute::CPageAttribute(QWidget* parent) : QWidget(parent)
{
    // CTabPropertyDlg uses the page's window title as the text of its tab.
    setWindowTitle(LoadFrameString(kIdsPropertyAttribute));
    // The labels' column is as wide as the language's longest label.
    const int lw =
        dialogs::TextUnits({LoadFrameString(kIdsPropertyColor), LoadFrameString(kIdsPropertyConnection),
                            LoadFrameString(kIdsPropertyStitchType), LoadFrameString(kIdsPropertyStartPoint),
                            LoadFrameString(kIdsPropertyEndPoint)},
                           50);
    // The fields start 3 units after the label column, which itself starts at 7: labels 50 units
    // wide put the fields at 60.
    const int fx = 7 + lw + 3;
    Label(this, LoadFrameString(kIdsPropertyColor), 7, 7, lw);
    m_cbColour = Place(new CColourPickerCB(this), 1072, fx, 7, 60, 12);
    Label(this, LoadFrameString(kIdsPropertyConnection), 7, 23, lw);
    // The order of the items is part of the data: the index is the outline's m_Connection less
    // one, so Feed is stored as 1 and Baste as 4.
    m_cbConnection = MakeCombo(
        this, 1015, fx, 23, 60,
        {toolwindows::kIdsFeed, toolwindows::kIdsStitch, toolwindows::kIdsRunning, toolwindows::kIdsBaste});
    Label(this, LoadFrameString(kIdsPropertyStitchType), 7, 39, lw);
    const QString running = LoadToolWindowString(toolwindows::kIdsRunning);
    const QString border = LoadFrameString(kIdsPropertyBorder);
    const int rw = dialogs::TextUnits({running}, 50, dialogs::kCheckPadding);
    m_rbRunning = Place(new QRadioButton(running, this), 1043, fx, 39, rw, 10);
    m_rbBorder = Place(new QRadioButton(border, this), 1070, fx + rw + 2, 39,
                       dialogs::TextUnits({border}, 50, dialogs::kCheckPadding), 10);
    // Neither may be checked (a mixed selection): the window keeps them exclusive itself.
    m_rbRunning->setAutoExclusive(false);
    // With Qt's exclusion off, a click on a checked button would uncheck it and a click on the
    // other would leave both checked. OnStitchTypeClicked repairs both cases.
    m_rbBorder->setAutoExclusive(false);
    // The index is stored unchanged as the tack method. None is 0; the methods 1 to 3 take a
    // stitch count, and the handlers test for exactly that range.
    const std::initializer_list<UINT> methods = {toolwindows::kIdsNone, toolwindows::kIdsOverlap,
                                                 toolwindows::kIdsNBack, toolwindows::kIdsVBack};
    Label(this, LoadFrameString(kIdsPropertyStartPoint), 7, 55, lw);
    m_cbStartMethod = MakeCombo(this, 1044, fx, 55, 60, methods);
    // Placed from the method combo's real right edge, because MakeCombo may have widened it past
    // 60 units.
    m_cbStartStitch = MakeCountCombo(this, 1045, RightUnits(m_cbStartMethod) + 4, 55);
    Label(this, LoadFrameString(kIdsPropertyEndPoint), 7, 71, lw);
    m_cbEndMethod = MakeCombo(this, 1046, fx, 71, 60, methods);
    m_cbEndStitch = MakeCountCombo(this, 1047, RightUnits(m_cbEndMethod) + 4, 71);
}

// Sets every value to unset before a load, so whatever the loader does not set shows blank and is
// not written on apply.
void CPageAttribute::ClearValues()
{
    m_nColour = m_nConnection = m_nStartMethod = m_nEndMethod = m_nEndStitch = m_nStartStitch =
        m_nStitchType = -1;
}

// Unlike the text fields, a blank combo overwrites its value with -1. That loses nothing, because
// Fill shows -1 and out-of-range values as blank.
void CPageAttribute::Take()
{
    m_nColour = m_cbColour->currentIndex();
    m_nConnection = m_cbConnection->currentIndex();
    m_nStartMethod = m_cbStartMethod->currentIndex();
    m_nStartStitch = m_cbStartStitch->currentIndex();
    m_nEndMethod = m_cbEndMethod->currentIndex();
    m_nEndStitch = m_cbEndStitch->currentIndex();
    // With neither button checked the type is -1, and ApplyToOutline then writes neither the
    // running nor the border values.
    m_nStitchType = m_rbRunning->isChecked() ? kRunningType : (m_rbBorder->isChecked() ? kBorderType : -1);
}

// The setters used here do not emit activated or clicked, which Qt sends for user actions, so
// filling this page does not run the window's handlers.
void CPageAttribute::Fill()
{
    SetCombo(m_cbColour, m_nColour);
    SetCombo(m_cbConnection, m_nConnection);
    SetCombo(m_cbStartMethod, m_nStartMethod);
    SetCombo(m_cbStartStitch, m_nStartStitch);
    SetCombo(m_cbEndMethod, m_nEndMethod);
    SetCombo(m_cbEndStitch, m_nEndStitch);
    m_rbRunning->setChecked(m_nStitchType == kRunningType);
    m_rbBorder->setChecked(m_nStitchType == kBorderType);
}

void CPageAttribute::EnableControls(bool enable)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_cbColour, m_cbConnection, m_cbStartMethod, m_cbStartStitch,
                                         m_cbEndMethod, m_cbEndStitch, m_rbRunning, m_rbBorder})
        w->setEnabled(enable);
}

// Lays out pitch, division and vertex angle in one column; the units after the fields start 44
// past the field's left edge, clear of its 40-unit width.
CPageRunningAttribute::CPageRunningAttribute(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(LoadToolWindowString(toolwindows::kIdsRunning));
    const int lw =
        dialogs::TextUnits({LoadFrameString(kIdsCommonPitchLabel), LoadFrameString(kIdsPropertyDivision),
                            LoadFrameString(kIdsPropertyVertexAngle)},
                           50);
    const int fx = 7 + lw + 3;
    Label(this, LoadFrameString(kIdsCommonPitchLabel), 7, 7, lw);
    m_editPitch = MakeEdit(this, 1064, fx, 7, 1);
    Label(this, LoadFrameString(kIdsCommonMm), fx + 44, 7, 20);
    Label(this, LoadFrameString(kIdsPropertyDivision), 7, 23, lw);
    // The index is stored unchanged as the outline's division, Equal as 0 and Pitch as 1, so the
    // items must keep this order.
    m_cbDivision = MakeCombo(this, 1009, fx, 23, 60, {toolwindows::kIdsEqual, toolwindows::kIdsPitch});
    Label(this, LoadFrameString(kIdsPropertyVertexAngle), 7, 39, lw);
    m_editVertexAngle = MakeEdit(this, 1066, fx, 39, 0);
    Label(this, LoadFrameString(kIdsCommonDeg), fx + 44, 39, 20);
    // The angle starts disabled; EnableControls, OnPageShown and OnDivision switch it on when it
    // applies.
    m_editVertexAngle->setEnabled(false);
}

void CPageRunningAttribute::ClearValues()
{
    m_dPitch = -1.0;
    m_nVertexAngle = -1;
    m_nDivision = -1;
}

void CPageRunningAttribute::Take()
{
    TakeLength(m_editPitch, m_dPitch);
    TakeCount(m_editVertexAngle, m_nVertexAngle);
    // A blank division gives -1, which turns off the pitch check in ValidateInput and leaves the
    // outline's division alone.
    m_nDivision = m_cbDivision->currentIndex();
}

void CPageRunningAttribute::Fill()
{
    // Writing the text emits textChanged, so callers hold a CFillGuard around this; without it a
    // mere refresh would enable Apply.
    FillLength(m_editPitch, m_dPitch);
    FillCount(m_editVertexAngle, m_nVertexAngle);
    SetCombo(m_cbDivision, m_nDivision);
}

void CPageRunningAttribute::EnableControls(bool enable)
{
    m_editPitch->setEnabled(enable);
    m_editVertexAngle->setEnabled(enable);
    m_cbDivision->setEnabled(enable);
}

CPageBorderAttribute::CPageBorderAttribute(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(LoadFrameString(kIdsPropertyBorder));
    // Two columns of labelled fields, each as wide as its language's labels.
    const int lw = dialogs::TextUnits(
        {LoadFrameString(kIdsPropertyWidth), LoadFrameString(kIdsPropertyLeftWidth),
         LoadFrameString(kIdsPropertyRightWidth), LoadFrameString(kIdsPropertyZigzagPitch)},
        50);
    const int fx = 7 + lw + 3;
    // The right column clears both the 40-unit fields with a gap of 10 and the check box above
    // them. With 50-unit labels and a check box that fits 80, that is max(110, 90) = 110.
    const int rx = std::max(
        fx + 50,
        dialogs::TextUnits({LoadFrameString(kIdsPropertyBalancedWidth)}, 80, dialogs::kCheckPadding) + 10);
    const int rw = dialogs::TextUnits({LoadFrameString(kIdsPropertyZigzagPoint),
                                       LoadFrameString(kIdsPropertyCompensation),
                                       LoadFrameString(kIdsPropertyZigzagShape)},
                                      50);
    const int rfx = rx + rw + 2;
    m_checkBalanced =
        Place(new QCheckBox(LoadFrameString(kIdsPropertyBalancedWidth), this), 1027, 7, 7, rx - 10, 10);
    // The third state shows a selection whose outlines differ in this setting.
    m_checkBalanced->setTristate(true);
    Label(this, LoadFrameString(kIdsPropertyWidth), 7, 21, lw);
    m_editWidth = MakeEdit(this, 1040, fx, 21, 1);
    Label(this, LoadFrameString(kIdsPropertyLeftWidth), 7, 37, lw);
    m_editLeftWidth = MakeEdit(this, 1060, fx, 37, 1);
    Label(this, LoadFrameString(kIdsPropertyRightWidth), 7, 53, lw);
    m_editRightWidth = MakeEdit(this, 1058, fx, 53, 1);
    Label(this, LoadFrameString(kIdsPropertyZigzagPitch), 7, 69, lw);
    m_editZigzagPitch = MakeEdit(this, 1056, fx, 69, 1);
    Label(this, LoadFrameString(kIdsPropertyZigzagPoint), rx, 7, rw);
    m_editZigzagPoint = MakeEdit(this, 1048, rfx, 7, 0);
    Label(this, LoadFrameString(kIdsPropertyCompensation), rx, 21, rw);
    m_editCompensation = MakeEdit(this, 1049, rfx, 21, 0);
    Label(this, LoadFrameString(kIdsPropertyZigzagShape), rx, 37, rw);
    m_cbZigzagShape = MakeCombo(this, 1050, rfx, 37, 50, {toolwindows::kIdsNShape, toolwindows::kIdsVShape});
}

// The balance has two "unknown" values, -1 from here and 2 for a mixed selection. Both show as
// partially checked and neither is written on apply.
void CPageBorderAttribute::ClearValues()
{
    m_dWidth = m_dRightWidth = m_dLeftWidth = m_dZigzagPitch = -1.0;
    m_nZigzagPoint = m_nCompensation = -1;
    m_nBalanced = -1;
    m_nZigzagShape = -1;
}

// The width fields that Fill has blanked are empty, so their values survive this call; the balance
// logic depends on that.
void CPageBorderAttribute::Take()
{
    TakeLength(m_editWidth, m_dWidth);
    TakeLength(m_editRightWidth, m_dRightWidth);
    TakeLength(m_editLeftWidth, m_dLeftWidth);
    TakeLength(m_editZigzagPitch, m_dZigzagPitch);
    TakeCount(m_editZigzagPoint, m_nZigzagPoint);
    TakeCount(m_editCompensation, m_nCompensation);
    switch (m_checkBalanced->checkState()) {
    case Qt::Checked:
        m_nBalanced = 1;
        break;
    case Qt::Unchecked:
        m_nBalanced = 0;
        break;
    default:
        // 2 is neither of the two values ApplyToOutline writes, so a mixed selection keeps each
        // outline's own balance.
        m_nBalanced = 2;
        break;
    }
    m_nZigzagShape = m_cbZigzagShape->currentIndex();
}

// Shows either the one total width or the two side widths, depending on the balance, and neither
// when it is unknown. Only the text is cleared; the hidden values stay in the m_d members.
void CPageBorderAttribute::Fill()
{
    if (m_nBalanced == 1) {
        FillLength(m_editWidth, m_dWidth);
        m_editLeftWidth->ClearText();
        m_editRightWidth->ClearText();
    } else if (m_nBalanced == 0) {
        m_editWidth->ClearText();
        FillLength(m_editLeftWidth, m_dLeftWidth);
        FillLength(m_editRightWidth, m_dRightWidth);
    } else {
        m_editWidth->ClearText();
        m_editLeftWidth->ClearText();
        m_editRightWidth->ClearText();
    }
    FillLength(m_editZigzagPitch, m_dZigzagPitch);
    FillCount(m_editZigzagPoint, m_nZigzagPoint);
    FillCount(m_editCompensation, m_nCompensation);
    // Set from code, the check box does not emit clicked, so OnBalanced does not run from here.
    m_checkBalanced->setCheckState(m_nBalanced == 1   ? Qt::Checked
                                   : m_nBalanced == 0 ? Qt::Unchecked
                                                      : Qt::PartiallyChecked);
    SetCombo(m_cbZigzagShape, m_nZigzagShape);
}

// Enabling turns on all three width fields at once, so the callers narrow them afterwards to those
// that fit the balance.
void CPageBorderAttribute::EnableControls(bool enable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_editZigzagPoint, m_editZigzagPitch, m_editWidth,
                                                      m_editRightWidth, m_editLeftWidth, m_editCompensation,
                                                      m_checkBalanced, m_cbZigzagShape})
        w->setEnabled(enable);
}

// --- the window ---

CTabPropertyDlg::CTabPropertyDlg(QWidget* parent, int tab) : QDialog(parent, Qt::Tool)
{
    setWindowTitle(LoadFrameString(kIdsPropertyProperty));
    // A first size only; the final one is set once the pages have been measured.
    m_Tabs = Place(new QTabWidget(this), IDC_TAB, 4, 4, 230, 110);
    // Created without a parent: addTab takes each page over, and Qt destroys it with the tab
    // widget.
    m_Attribute = new CPageAttribute;
    m_Running = new CPageRunningAttribute;
    m_Border = new CPageBorderAttribute;
    // The tabs as wide as the widest page needs, the buttons under their right end.
    int pages = 0;
    // Measures each page by its rightmost direct child plus a margin of 7. The order also fixes
    // the tab numbers, 0 attribute, 1 running and 2 border, which ValidateInput relies on.
    for (QWidget* page : std::initializer_list<QWidget*>{m_Attribute, m_Running, m_Border}) {
        int right = 0;
        for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            right = std::max(right, RightUnits(child));
        pages = std::max(pages, right + 7);
        m_Tabs->addTab(page, page->windowTitle());
    }
    const int tabs = std::max(230, pages + 4);
    m_Tabs->setGeometry(dialogs::DialogRect(4, 4, tabs, 110));
    const int bw = dialogs::TextUnits({LoadFrameString(kIdsCommonApply), LoadFrameString(kIdsCommonDefault),
                                       LoadFrameString(kIdsCommonClose)},
                                      50, dialogs::kButtonPadding);
    // The buttons are laid out from the right end with gaps of 6. With tabs 230 wide and buttons
    // 50 wide, right is 234 and they start at 72, 128 and 184.
    const int right = 4 + tabs;
    m_btnApply = Place(new QPushButton(LoadFrameString(kIdsCommonApply), this), IDOK, right - 3 * bw - 12,
                       120, bw, 14);
    m_btnDefault = Place(new QPushButton(LoadFrameString(kIdsCommonDefault), this), IDC_DEFAULT,
                         right - 2 * bw - 6, 120, bw, 14);
    auto* close =
        Place(new QPushButton(LoadFrameString(kIdsCommonClose), this), IDCANCEL, right - bw, 120, bw, 14);
    m_btnApply->setDefault(true);
    // There is nothing to apply until the user edits something.
    m_btnApply->setEnabled(false);
    setFixedSize(dialogs::DialogRect(0, 0, right + 4, 140).size());
    dialogs::FitFixedWidthToTitle(*this);
    // The tab is the one the previous window was closed on, as the main frame passes it in; a
    // number out of range opens the first page.
    m_Tabs->setCurrentIndex(tab >= 0 && tab < m_Tabs->count() ? tab : 0);

    connect(m_btnApply, &QPushButton::clicked, this, &CTabPropertyDlg::OnOK);
    connect(m_btnDefault, &QPushButton::clicked, this, &CTabPropertyDlg::OnDefault);
    connect(close, &QPushButton::clicked, this, &CTabPropertyDlg::reject);
    // Connected after the tab has been chosen, so OnPageShown does not run during construction,
    // when no values are loaded. The loaders set the enabled states for the first display.
    connect(m_Tabs, &QTabWidget::currentChanged, this, &CTabPropertyDlg::OnPageShown);
    ConnectPageSignals();
    // Set last, because UpdateProperty does nothing until the controls exist and are connected.
    m_bCreated = true;
}

CTabPropertyDlg::~CTabPropertyDlg() = default;

// The main frame reads this just before it destroys the window and hands it to the next one.
int CTabPropertyDlg::CurrentTab() const
{
    return m_Tabs->currentIndex();
}

// Combos and buttons are connected by activated and clicked, which report the user's actions and
// not changes made in code. The text fields have only textChanged for typing, which reports both,
// so that handler needs m_bFilling.
void CTabPropertyDlg::ConnectPageSignals()
{
    CPageAttribute* a = m_Attribute;
    // Colour and connection are written straight into the outline and its needle points, so they
    // enable Apply without asking for new stitches.
    connect(a->m_cbColour, &QComboBox::activated, this, [this] { EnableApply(false); });
    connect(a->m_cbConnection, &QComboBox::activated, this, [this] { EnableApply(false); });
    connect(a->m_rbRunning, &QRadioButton::clicked, this, [this] { OnStitchTypeClicked(kRunningType); });
    connect(a->m_rbBorder, &QRadioButton::clicked, this, [this] { OnStitchTypeClicked(kBorderType); });
    connect(a->m_cbStartMethod, &QComboBox::activated, this, [this] { OnTackMethod(true); });
    connect(a->m_cbEndMethod, &QComboBox::activated, this, [this] { OnTackMethod(false); });
    for (QComboBox* combo : {a->m_cbStartStitch, a->m_cbEndStitch, m_Border->m_cbZigzagShape})
        connect(combo, &QComboBox::activated, this, [this] { EnableApply(true); });
    connect(m_Running->m_cbDivision, &QComboBox::activated, this, &CTabPropertyDlg::OnDivision);
    connect(m_Border->m_checkBalanced, &QCheckBox::clicked, this, &CTabPropertyDlg::OnBalanced);

    // Typing in a field: Apply, and new stitches. The window's own fills are no typing.
    const CToolTipEdit* edits[] = {m_Running->m_editPitch,      m_Running->m_editVertexAngle,
                                   m_Border->m_editZigzagPoint, m_Border->m_editZigzagPitch,
                                   m_Border->m_editWidth,       m_Border->m_editRightWidth,
                                   m_Border->m_editLeftWidth,   m_Border->m_editCompensation};
    for (const CToolTipEdit* edit : edits)
        connect(edit, &QLineEdit::textChanged, this, [this] {
            // Without this test, loading a selection would look like typing: Apply would light up
            // and m_bChanged would be set.
            if (!m_bFilling)
                EnableApply(true);
        });
    // Leaving a field: the side widths are balanced, and every range tip follows.
    for (const CToolTipEdit* edit :
         {m_Running->m_editPitch, m_Running->m_editVertexAngle, m_Border->m_editZigzagPitch,
          m_Border->m_editZigzagPoint, m_Border->m_editCompensation})
        connect(edit, &QLineEdit::editingFinished, this, &CTabPropertyDlg::UpdateRangeTips);
    for (const CToolTipEdit* edit :
         {m_Border->m_editWidth, m_Border->m_editLeftWidth, m_Border->m_editRightWidth})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            // Balancing comes first, because it takes the typed widths into the values from which
            // the tips work out each side's bounds.
            BalanceWidths();
            UpdateRangeTips();
        });
}

// The changed flag is only ever raised here. After a width and then a colour have been edited it
// stays true, so the stitches are still regenerated; UpdateProperty clears it.
void CTabPropertyDlg::EnableApply(bool changed)
{
    m_btnApply->setEnabled(true);
    if (changed)
        m_bChanged = true;
}

// Expects the values to be loaded or computed already. The guard covers all three pages, because
// the running and border fields report their text changes.
void CTabPropertyDlg::FillAll()
{
    const CFillGuard guard(m_bFilling);
    m_Attribute->Fill();
    m_Running->Fill();
    m_Border->Fill();
}

void CTabPropertyDlg::TakeAll()
{
    m_Attribute->Take();
    m_Running->Take();
    m_Border->Take();
}

// Reloads everything from the view, so edits not yet applied are dropped. The main frame calls
// this when the window opens and again when the active view changes something.
void CTabPropertyDlg::UpdateProperty()
{
    if (m_pView == nullptr || !m_bCreated)
        return;
    CQV518KView& view = *m_pView;
    const CQV518KDoc& doc = view.Document();
    // Apply and the changed flag start afresh, since the fields are about to match the document.
    m_btnApply->setEnabled(false);
    m_bChanged = false;

    {
        const CFillGuard guard(m_bFilling);
        CColourPickerCB& colours = *m_Attribute->m_cbColour;
        // The list is rebuilt on each refresh because the colours come from the document's
        // palette. It has 16 entries, and those beyond the palette's end get colour 0.
        colours.clear();
        for (int i = 0; i < 16; ++i)
            colours.AddColour(QString::asprintf("%d", i), static_cast<size_t>(i) < doc.m_Palette.size()
                                                              ? doc.m_Palette[static_cast<size_t>(i)]
                                                              : 0);
    }

    // An empty selection leaves allOutlines true and so takes the template's branch. A single
    // entry of another kind disables the whole window.
    const CSelectArray& selection = view.m_Selecter.m_aSelection;
    m_bNoSelection = selection.empty();
    bool allOutlines = true;
    for (const CSelectObject& entry : selection)
        allOutlines = allOutlines && entry.m_nKind == CSelectObject::kOutline;

    // Clearing has to come before loading: the loaders set just the values they can vouch for and
    // leave the others unset.
    m_Attribute->ClearValues();
    m_Running->ClearValues();
    m_Border->ClearValues();
    m_bStitchOnly = false;
    if (allOutlines) {
        if (m_bNoSelection)
            LoadFromDrawOutline();
        else
            LoadFromSelection();
        // The loaders set only values and enabled states; the texts follow here, and the tips
        // last, since they read the loaded side widths.
        FillAll();
        UpdateRangeTips();
        m_btnDefault->setEnabled(true);
        // Needed after a selection of other objects had switched the tab widget off.
        m_Tabs->setEnabled(true);
    } else {
        // The values are still all unset, so this blanks the fields instead of leaving the
        // previous selection's numbers in them.
        FillAll();
        m_Attribute->EnableControls(false);
        m_Running->EnableControls(false);
        m_Border->EnableControls(false);
        m_btnDefault->setEnabled(false);
        // OnOK also tests this state and refuses to apply while the tabs are disabled.
        m_Tabs->setEnabled(false);
    }
}

// Loads the template that ApplyProperty writes when nothing is selected. A stored code the window
// does not know stays unset and shows blank.
void CTabPropertyDlg::LoadFromDrawOutline()
{
    m_Attribute->EnableControls(true);
    m_Running->EnableControls(true);
    m_Border->EnableControls(true);
    const COutline& t = *m_pView->m_DrawTemplate;
    const CSewingProperty& p = t.m_Property;
    CPageAttribute& a = *m_Attribute;
    a.m_nColour = t.m_Color;
    // Stored connections count from 1 and the combo from 0.
    a.m_nConnection = t.m_Connection - 1;
    // Only methods 1 to 3 have a stitch count. Method 2 with 3 stitches gives index 2, which reads
    // "3"; method 0 gives -1 and a disabled, blank combo.
    const auto tack = [](int method, int stitches, int& shownMethod, int& shownStitch, QComboBox* combo) {
        shownMethod = method;
        const bool counted = method >= 1 && method <= 3;
        combo->setEnabled(counted);
        shownStitch = counted ? stitches - 1 : -1;
    };
    tack(p.m_StartTackMethod, p.m_StartTackStitches, a.m_nStartMethod, a.m_nStartStitch, a.m_cbStartStitch);
    tack(p.m_EndTackMethod, p.m_EndTackStitches, a.m_nEndMethod, a.m_nEndStitch, a.m_cbEndStitch);
    // Stored tenths become millimetres, so 25 shows as 2.5; Tenths does the reverse on apply.
    m_Running->m_dPitch = p.m_RunningPitch / 10.0;
    if (p.m_Division == 0 || p.m_Division == 1)
        m_Running->m_nDivision = p.m_Division;
    m_Running->m_nVertexAngle = p.m_VertexAngle;
    // The page of the other stitch type is disabled but still gets its values below, so it has
    // numbers to show when the user switches type.
    if (p.m_StitchType == CSewingProperty::kStitchTypeRunning) {
        a.m_nStitchType = kRunningType;
        m_Running->EnableControls(true);
        m_Border->EnableControls(false);
    } else if (p.m_StitchType == CSewingProperty::kStitchTypeBorder) {
        a.m_nStitchType = kBorderType;
        m_Running->EnableControls(false);
        m_Border->EnableControls(true);
    } else {
        m_Running->EnableControls(false);
        m_Border->EnableControls(false);
    }
    CPageBorderAttribute& b = *m_Border;
    // All three widths go off first, because the page was enabled as a whole above. The balance
    // then turns on the total or the two sides, and only for a border.
    b.m_editWidth->setEnabled(false);
    b.m_editLeftWidth->setEnabled(false);
    b.m_editRightWidth->setEnabled(false);
    const bool border = a.m_nStitchType == kBorderType;
    if (p.m_BalancedWidth == 1) {
        b.m_nBalanced = 1;
        b.m_editWidth->setEnabled(border);
    } else if (p.m_BalancedWidth == 2) {
        b.m_nBalanced = 0;
        b.m_editLeftWidth->setEnabled(border);
        b.m_editRightWidth->setEnabled(border);
    }
    b.m_dWidth = p.m_Width / 10.0;
    b.m_dLeftWidth = p.m_LeftWidth / 10.0;
    b.m_dRightWidth = p.m_RightWidth / 10.0;
    b.m_dZigzagPitch = p.m_ZigzagPitch / 10.0;
    b.m_nZigzagPoint = p.m_ZigzagPoint;
    b.m_nCompensation = p.m_Compensation;
    // Stored 3 is the combo's first item, the N shape, and 4 is the V shape; ApplyToOutline maps
    // them back.
    if (p.m_ZigzagShape == 3)
        b.m_nZigzagShape = 0;
    else if (p.m_ZigzagShape == 4)
        b.m_nZigzagShape = 1;
}

// Loads what the selected outlines have in common. A value that differs between them stays unset,
// shows blank and is left alone in each outline on apply, unless the user enters one.
void CTabPropertyDlg::LoadFromSelection()
{
    m_Attribute->EnableControls(true);
    m_Running->EnableControls(true);
    m_Border->EnableControls(true);
    const CQV518KDoc& doc = m_pView->Document();
    const CSelectArray& selection = m_pView->m_Selecter.m_aSelection;
    // The pointers serve for the comparison alone and are not kept; the document does not change
    // meanwhile.
    std::vector<const COutline*> outlines;
    for (const CSelectObject& entry : selection)
        outlines.push_back(doc.m_Outlines.at(entry.m_nOutline));

    // The eighteen values compared as stored: colour, connection, then the fields.
    constexpr int kFields[] = {16, 17, 18, 19, 0, 15, 13, 14, 1, 2, 3, 4, 6, 10, 5, 12};
    // UpdateProperty calls this for a selection that is not empty, so there is a first outline to
    // compare against.
    const COutline& first = *outlines.front();
    bool colourCommon = true;
    bool connectionCommon = true;
    // Indexed by field number, 19 being the highest. As paired below: 0 stitch type, 1 balance, 2
    // to 4 total, left and right width, 5 compensation, 6 zigzag pitch, 10 zigzag point, 12 zigzag
    // shape, 13 division, 14 vertex angle, 15 running pitch, 16 and 17 start tack, 18 and 19 end
    // tack.
    bool fieldCommon[20] = {};
    for (int f : kFields)
        fieldCommon[f] = true;
    // Comparing each outline with the first is enough: if all equal it, they equal one another.
    for (const COutline* o : outlines) {
        colourCommon = colourCommon && o->m_Color == first.m_Color;
        connectionCommon = connectionCommon && o->m_Connection == first.m_Connection;
        for (int f : kFields)
            fieldCommon[f] = fieldCommon[f] && o->m_Property.Field(f) == first.m_Property.Field(f);
        // One entry that is not a plain outline limits the whole selection to colour and
        // connection.
        if (o->m_DataType != COutline::kDataOutline)
            m_bStitchOnly = true;
    }
    // Stands for the whole selection wherever fieldCommon is true, and must not be used for a
    // field where it is false.
    const CSewingProperty& p = first.m_Property;
    CPageAttribute& a = *m_Attribute;
    if (colourCommon)
        a.m_nColour = first.m_Color;
    if (connectionCommon)
        a.m_nConnection = first.m_Connection - 1;
    // The sewing values stay unset on this path, so applying changes colour and connection and
    // leaves the properties as they are.
    if (m_bStitchOnly) {
        m_Attribute->EnableControls(false);
        m_Running->EnableControls(false);
        m_Border->EnableControls(false);
        a.m_cbColour->setEnabled(true);
        a.m_cbConnection->setEnabled(true);
        return;
    }
    const auto tack = [&](int methodField, int stitchField, int& shownMethod, int& shownStitch,
                          QComboBox* combo) {
        // With differing methods both combos stay blank and the count is disabled. Picking a
        // method then enables it, through OnTackMethod's case for an old value of -1.
        if (!fieldCommon[methodField]) {
            combo->setEnabled(false);
            return;
        }
        shownMethod = p.Field(methodField);
        const bool counted = shownMethod >= 1 && shownMethod <= 3;
        combo->setEnabled(counted);
        // Outlines with the same method but different counts keep the count enabled and blank, so
        // the user can set one for all.
        if (counted && fieldCommon[stitchField])
            shownStitch = p.Field(stitchField) - 1;
    };
    tack(16, 17, a.m_nStartMethod, a.m_nStartStitch, a.m_cbStartStitch);
    tack(18, 19, a.m_nEndMethod, a.m_nEndStitch, a.m_cbEndStitch);
    if (fieldCommon[15])
        m_Running->m_dPitch = p.m_RunningPitch / 10.0;
    if (fieldCommon[13])
        m_Running->m_nDivision = p.m_Division;
    if (fieldCommon[14])
        m_Running->m_nVertexAngle = p.m_VertexAngle;
    if (fieldCommon[0] && p.m_StitchType == CSewingProperty::kStitchTypeRunning) {
        a.m_nStitchType = kRunningType;
        m_Running->EnableControls(true);
        m_Border->EnableControls(false);
    } else if (fieldCommon[0] && p.m_StitchType == CSewingProperty::kStitchTypeBorder) {
        a.m_nStitchType = kBorderType;
        m_Running->EnableControls(false);
        m_Border->EnableControls(true);
    } else {
        // With mixed stitch types both detail pages are off until the user picks a type on the
        // first page.
        m_Running->EnableControls(false);
        m_Border->EnableControls(false);
    }
    CPageBorderAttribute& b = *m_Border;
    b.m_editWidth->setEnabled(false);
    b.m_editLeftWidth->setEnabled(false);
    b.m_editRightWidth->setEnabled(false);
    const bool border = a.m_nStitchType == kBorderType;
    if (!fieldCommon[1]) {
        // Gives the partially checked box, and with it three blank, disabled width fields.
        b.m_nBalanced = 2;
    } else if (p.m_BalancedWidth == 1) {
        b.m_nBalanced = 1;
        b.m_editWidth->setEnabled(border);
    } else if (p.m_BalancedWidth == 2) {
        b.m_nBalanced = 0;
        b.m_editLeftWidth->setEnabled(border);
        b.m_editRightWidth->setEnabled(border);
    }
    // The side widths are loaded only when the total width is common too; otherwise all three stay
    // unset.
    if (fieldCommon[2]) {
        b.m_dWidth = p.m_Width / 10.0;
        if (fieldCommon[3])
            b.m_dLeftWidth = p.m_LeftWidth / 10.0;
        if (fieldCommon[4])
            b.m_dRightWidth = p.m_RightWidth / 10.0;
    }
    if (fieldCommon[6])
        b.m_dZigzagPitch = p.m_ZigzagPitch / 10.0;
    if (fieldCommon[10])
        b.m_nZigzagPoint = p.m_ZigzagPoint;
    if (fieldCommon[5])
        b.m_nCompensation = p.m_Compensation;
    if (fieldCommon[12]) {
        if (p.m_ZigzagShape == 3)
            b.m_nZigzagShape = 0;
        else if (p.m_ZigzagShape == 4)
            b.m_nZigzagShape = 1;
    }
}

// Brings a page's enabled controls up to date when its tab is opened. OnStitchTypeClicked does not
// touch the other pages, so a new stitch type takes effect on them here.
void CTabPropertyDlg::OnPageShown(int index)
{
    if (m_Tabs->widget(index) == m_Running) {
        if (m_Attribute->m_nStitchType != kRunningType) {
            m_Running->EnableControls(false);
        } else {
            m_Running->m_cbDivision->setEnabled(true);
            // Pitch and vertex angle can be edited only once a division is chosen. With a mixed
            // selection the division combo is the one control that is enabled.
            const bool divided = m_Running->m_nDivision == 0 || m_Running->m_nDivision == 1;
            m_Running->m_editPitch->setEnabled(divided);
            m_Running->m_editVertexAngle->setEnabled(divided);
        }
    } else if (m_Tabs->widget(index) == m_Border) {
        CPageBorderAttribute& b = *m_Border;
        if (m_Attribute->m_nStitchType == kBorderType) {
            b.EnableControls(true);
            // An unknown balance, -1 or 2, leaves all three widths disabled until the check box
            // has been clicked.
            b.m_editWidth->setEnabled(b.m_nBalanced == 1);
            b.m_editLeftWidth->setEnabled(b.m_nBalanced == 0);
            b.m_editRightWidth->setEnabled(b.m_nBalanced == 0);
        } else {
            b.EnableControls(false);
        }
    }
}

void CTabPropertyDlg::OnStitchTypeClicked(int type)
{
    // The member still holds the type from before the click, because values change only on Take or
    // a load.
    const int old = m_Attribute->m_nStitchType;
    if (old == type) {
        // Clicking the type already set changes nothing (the button keeps its check).
        const CFillGuard guard(m_bFilling);
        // The click has just unchecked the button, since Qt's exclusion is off; filling from the
        // unchanged value checks it again.
        m_Attribute->Fill();
        return;
    }
    // The click sets this type alone.
    m_Attribute->m_rbRunning->setChecked(type == kRunningType);
    m_Attribute->m_rbBorder->setChecked(type == kBorderType);
    // Takes the whole page and not only the type, so that the Fill below does not put back older
    // combo choices.
    m_Attribute->Take();
    {
        const CFillGuard guard(m_bFilling);
        m_Attribute->Fill();
    }
    if (m_Attribute->m_nStitchType >= 0)
        EnableApply(true);
}

void CTabPropertyDlg::OnTackMethod(bool start)
{
    CPageAttribute& a = *m_Attribute;
    // Read before Take overwrites it; the step from the old method to the new one decides what
    // happens to the stitch count.
    const int old = start ? a.m_nStartMethod : a.m_nEndMethod;
    a.Take();
    const int now = start ? a.m_nStartMethod : a.m_nEndMethod;
    // Bound after Take, so the count set below is not overwritten by the combo's index before Fill
    // shows it.
    int& stitch = start ? a.m_nStartStitch : a.m_nEndStitch;
    QComboBox* combo = start ? a.m_cbStartStitch : a.m_cbEndStitch;
    const bool counted = now >= 1 && now <= 3;
    if ((old == 0 || old == -1) && counted) {
        combo->setEnabled(true);
        // An index, so the count starts at 3 stitches. Switching between two counted methods, say
        // 1 to 3, meets neither branch and keeps the count already chosen.
        stitch = 2;
    } else if ((old == -1 || (old >= 1 && old <= 3)) && now == 0) {
        combo->setEnabled(false);
        // Without a tack the count is unset, and ApplyToOutline leaves the stored number of
        // stitches as it is.
        stitch = -1;
    }
    {
        const CFillGuard guard(m_bFilling);
        a.Fill();
    }
    EnableApply(true);
}

void CTabPropertyDlg::OnDivision()
{
    CPageRunningAttribute& r = *m_Running;
    // Takes the typed pitch and angle along with the division; no Fill follows, so the texts stay
    // as typed.
    r.Take();
    const bool divided = r.m_nDivision == 0 || r.m_nDivision == 1;
    r.m_editPitch->setEnabled(divided);
    r.m_editVertexAngle->setEnabled(divided);
    EnableApply(true);
}

void CTabPropertyDlg::OnBalanced()
{
    CPageBorderAttribute& b = *m_Border;
    // Typed widths are taken before the Fill below blanks the fields that no longer apply, so
    // those numbers are kept in the values.
    b.Take();
    if (b.m_nBalanced != 1)
        b.m_nBalanced = 0;
    b.m_editWidth->setEnabled(b.m_nBalanced == 1);
    b.m_editLeftWidth->setEnabled(b.m_nBalanced == 0);
    b.m_editRightWidth->setEnabled(b.m_nBalanced == 0);
    {
        const CFillGuard guard(m_bFilling);
        b.Fill();
    }
    EnableApply(true);
}

// Runs when a width field is left, to keep the total and side values in step with what was typed.
// With the check box in its third state it does nothing.
void CTabPropertyDlg::BalanceWidths()
{
    CPageBorderAttribute& b = *m_Border;
    const CFillGuard guard(m_bFilling);
    if (b.m_checkBalanced->checkState() == Qt::Checked) {
        b.Take();
        // Half of 0.1 is 0.05, which Tenths would cut to 0 on both sides, so the smallest width
        // goes wholly to the left.
        if (Tenths(b.m_dWidth) == 1) {
            b.m_dLeftWidth = 0.1;
            b.m_dRightWidth = 0.0;
        } else {
            // A total of 2.0 gives 1.0 and 1.0. An unset total of -1.0 gives -0.5 twice, still
            // negative and therefore still unset.
            b.m_dLeftWidth = b.m_dWidth / 2;
            b.m_dRightWidth = b.m_dWidth / 2;
        }
        // The halves stay in the values alone. With the fields empty, the next Take keeps them,
        // and ApplyToOutline stores them beside the total.
        b.m_editLeftWidth->ClearText();
        b.m_editRightWidth->ClearText();
    } else if (b.m_checkBalanced->checkState() == Qt::Unchecked) {
        // Taking and filling again rewrites the side widths in the field's one-decimal format.
        b.Take();
        b.Fill();
    }
}

// Reads the page values and not the texts, so typed side widths must have been taken first. The
// ranges shown are those ValidateInput enforces.
void CTabPropertyDlg::UpdateRangeTips()
{
    if (m_pView == nullptr)
        return;
    const CQV518KDoc& doc = m_pView->Document();
    const auto tip = [](CToolTipEdit* edit, const QString& text) { edit->SetToolTipText(&text, TRUE); };
    tip(m_Running->m_editPitch, LengthTip(doc.m_MinPitch, doc.m_MaxPitch));
    tip(m_Running->m_editVertexAngle, QString::asprintf("(%d - %d)deg.", 1, 180));
    CPageBorderAttribute& b = *m_Border;
    tip(b.m_editWidth, LengthTip(0.1, 40.0));
    // Each side's range comes from the opposite side: with 1.0 on the right, the left field's tip
    // reads "(0.0 - 39.0)mm".
    const auto [leftLow, leftHigh] = SideBounds(b.m_dRightWidth);
    const auto [rightLow, rightHigh] = SideBounds(b.m_dLeftWidth);
    tip(b.m_editLeftWidth, LengthTip(leftLow, leftHigh));
    tip(b.m_editRightWidth, LengthTip(rightLow, rightHigh));
    tip(b.m_editZigzagPitch, LengthTip(0.1, 40.0));
    tip(b.m_editZigzagPoint, QString::asprintf("(%d - %d)", 2, 4));
    tip(b.m_editCompensation, QString::asprintf("(%d - %d)deg.", 1, 90));
}

// Takes the fields and checks those of the chosen stitch type, stopping at the first one out of
// range. Unset values pass, as they will not be written, and with no stitch type chosen nothing is
// checked. On failure it puts back the typed numbers and returns false.
bool CTabPropertyDlg::ValidateInput()
{
    // The values before this check, put back when it fails.
    const double pitch = m_Running->m_dPitch;
    const short vertex = m_Running->m_nVertexAngle;
    CPageBorderAttribute& b = *m_Border;
    const double width = b.m_dWidth;
    const double left = b.m_dLeftWidth;
    const double right = b.m_dRightWidth;
    const double zigzagPitch = b.m_dZigzagPitch;
    const short zigzagPoint = b.m_nZigzagPoint;
    const short compensation = b.m_nCompensation;
    TakeAll();

    // Numbers the tab that holds the failing field, in the order in which the constructor added
    // the pages.
    int tab = 0;
    CToolTipEdit* failed = nullptr;
    const CQV518KDoc& doc = m_pView->Document();
    if (m_Attribute->m_nStitchType == kRunningType) {
        const CPageRunningAttribute& r = *m_Running;
        tab = 1;
        if ((r.m_nDivision == 0 || r.m_nDivision == 1) && r.m_dPitch >= 0) {
            // The value and both document limits go through the same conversion, so a pitch equal
            // to a limit is accepted.
            const int value = PitchHundredths(r.m_dPitch);
            if (value < PitchHundredths(doc.m_MinPitch) || value > PitchHundredths(doc.m_MaxPitch))
                failed = r.m_editPitch;
        }
        if (failed == nullptr && r.m_nVertexAngle >= 0 && (r.m_nVertexAngle < 1 || r.m_nVertexAngle > 180))
            failed = r.m_editVertexAngle;
    } else if (m_Attribute->m_nStitchType == kBorderType) {
        tab = 2;
        const auto outside = [](double mm, double low, double high) {
            const int v = RoundedTenths(mm);
            return v < RoundedTenths(low) || v > RoundedTenths(high);
        };
        if (b.m_nBalanced == 1) {
            // In tenths, 1 to 400 is 0.1 to 40.0 mm; 0.05 truncates to 0 and is refused.
            if (b.m_dWidth >= 0 && (Tenths(b.m_dWidth) < 1 || Tenths(b.m_dWidth) > 400))
                failed = b.m_editWidth;
        } else if (b.m_nBalanced == 0) {
            // Each side's bounds follow the other side as the fields show it now.
            const auto [leftLow, leftHigh] = SideBounds(b.m_dRightWidth);
            // Left 39.0 with right 2.0 fails on the left, whose upper bound is then 38.0. Two
            // zeros fail there as well, because the low bound becomes 0.1.
            const auto [rightLow, rightHigh] = SideBounds(b.m_dLeftWidth);
            if (b.m_dLeftWidth >= 0 && outside(b.m_dLeftWidth, leftLow, leftHigh))
                failed = b.m_editLeftWidth;
            else if (b.m_dRightWidth >= 0 && outside(b.m_dRightWidth, rightLow, rightHigh))
                failed = b.m_editRightWidth;
        }
        if (failed == nullptr && b.m_dZigzagPitch >= 0 &&
            (Tenths(b.m_dZigzagPitch) < 1 || Tenths(b.m_dZigzagPitch) > 400))
            failed = b.m_editZigzagPitch;
        if (failed == nullptr && b.m_nZigzagPoint >= 0 && (b.m_nZigzagPoint < 2 || b.m_nZigzagPoint > 4))
            failed = b.m_editZigzagPoint;
        if (failed == nullptr && b.m_nCompensation >= 0 && (b.m_nCompensation < 1 || b.m_nCompensation > 90))
            failed = b.m_editCompensation;
    }
    if (failed == nullptr)
        return true;
    // Without this the refused numbers would stay in the page values, and later tips and fills
    // would use them.
    m_Running->m_dPitch = pitch;
    m_Running->m_nVertexAngle = vertex;
    b.m_dWidth = width;
    b.m_dLeftWidth = left;
    b.m_dRightWidth = right;
    b.m_dZigzagPitch = zigzagPitch;
    b.m_nZigzagPoint = zigzagPoint;
    b.m_nCompensation = compensation;
    // The page has to be in front before its field is pointed out to the user.
    m_Tabs->setCurrentIndex(tab);
    dialogs::RefuseField(*failed);
    return false;
}

// Writes the set values into one outline and skips the negative ones, which is how a mixed
// selection keeps its differences. Of the two detail pages only the chosen type's is written, so
// the outline's values for the other type remain.
void CTabPropertyDlg::ApplyToOutline(COutline& outline) const
{
    const CPageAttribute& a = *m_Attribute;
    // Guards the writes to the needle points, including front(), which needs a point to exist.
    const bool points = outline.m_NeedlePoints.size() >= 2;
    if (a.m_nColour >= 0) {
        // The colour is held by the outline and repeated in each needle point, so both are changed
        // together.
        outline.m_Color = static_cast<WORD>(a.m_nColour);
        if (points)
            for (CNeedlePoint& p : outline.m_NeedlePoints)
                p.m_Color = outline.m_Color;
    }
    if (a.m_nConnection >= 0 && a.m_nConnection <= 3) {
        // The connection also decides how the first needle point is reached: Feed and Baste make
        // it a feed, the other two a stitch.
        outline.m_Connection = static_cast<WORD>(a.m_nConnection + 1);
        if (points)
            outline.m_NeedlePoints.front().m_StitchOrFeed = (outline.m_Connection == COutline::kConnectFeed ||
                                                             outline.m_Connection == COutline::kConnectBaste)
                                                                ? kNeedleFeed
                                                                : kNeedleStitch;
    }
    CSewingProperty& p = outline.m_Property;
    if (a.m_nStartMethod >= 0 && a.m_nStartMethod <= 3)
        p.m_StartTackMethod = static_cast<std::int16_t>(a.m_nStartMethod);
    // The combo's index counts from 0, so index 2 is stored as 3 stitches.
    if (a.m_nStartStitch >= 0)
        p.m_StartTackStitches = static_cast<std::int16_t>(a.m_nStartStitch + 1);
    if (a.m_nEndMethod >= 0 && a.m_nEndMethod <= 3)
        p.m_EndTackMethod = static_cast<std::int16_t>(a.m_nEndMethod);
    if (a.m_nEndStitch >= 0)
        p.m_EndTackStitches = static_cast<std::int16_t>(a.m_nEndStitch + 1);
    if (a.m_nStitchType == kRunningType) {
        const CPageRunningAttribute& r = *m_Running;
        p.m_StitchType = CSewingProperty::kStitchTypeRunning;
        if (r.m_nDivision == 0 || r.m_nDivision == 1)
            p.m_Division = static_cast<std::int16_t>(r.m_nDivision);
        // Back to the stored tenths: 2.0 mm becomes 20.
        if (r.m_dPitch >= 0)
            p.m_RunningPitch = Tenths(r.m_dPitch);
        if (r.m_nVertexAngle >= 0)
            p.m_VertexAngle = r.m_nVertexAngle;
    } else if (a.m_nStitchType == kBorderType) {
        const CPageBorderAttribute& b = *m_Border;
        p.m_StitchType = CSewingProperty::kStitchTypeBorder;
        // The page's 1 and 0 become the stored 1 and 2; the mixed values match neither and change
        // nothing.
        if (b.m_nBalanced == 1)
            p.m_BalancedWidth = 1;
        else if (b.m_nBalanced == 0)
            p.m_BalancedWidth = 2;
        if (b.m_dWidth >= 0)
            p.m_Width = Tenths(b.m_dWidth);
        if (b.m_dLeftWidth >= 0)
            p.m_LeftWidth = Tenths(b.m_dLeftWidth);
        if (b.m_dRightWidth >= 0)
            p.m_RightWidth = Tenths(b.m_dRightWidth);
        if (b.m_dZigzagPitch >= 0)
            p.m_ZigzagPitch = Tenths(b.m_dZigzagPitch);
        if (b.m_nZigzagPoint >= 0)
            p.m_ZigzagPoint = b.m_nZigzagPoint;
        if (b.m_nCompensation >= 0)
            p.m_Compensation = b.m_nCompensation;
        // The reverse of the loaders: item 0 is stored as 3 and item 1 as 4.
        if (b.m_nZigzagShape == 0)
            p.m_ZigzagShape = 3;
        else if (b.m_nZigzagShape == 1)
            p.m_ZigzagShape = 4;
    }
}

// With a selection, all its outlines change as one edit; without one, only the template for the
// next outline does. OnOK has already checked the values and made sure there is a view.
void CTabPropertyDlg::ApplyProperty()
{
    TakeAll();
    CQV518KView& view = *m_pView;
    CQV518KDoc& doc = view.Document();
    const CSelectArray& selection = view.m_Selecter.m_aSelection;
    if (!selection.empty()) {
        // A property whose stitches the design cannot hold (a smaller pitch) is refused
        // with them: the outlines and the template are put back as they were.
        CEditTransaction edit(view);
        bool outlineChanged = false;
        for (const CSelectObject& entry : selection) {
            COutline& outline = doc.m_Outlines.Edit(entry.m_nOutline);
            ApplyToOutline(outline);
            // Regenerating is considered only if at least one entry holds a real outline.
            outlineChanged = outlineChanged || outline.m_DataType == COutline::kDataOutline;
        }
        // The template gets the same values, so the next outline drawn continues with them. It is
        // changed inside the transaction and goes back with the outlines on a refusal.
        ApplyToOutline(view.m_DrawTemplate.Edit());
        // Stitches are regenerated only with automatic generation on and an edit that affects
        // them; a change of colour alone leaves m_bChanged false.
        if (outlineChanged && view.m_AutoGenerate && m_bChanged &&
            !view.m_DataEditor.GenerateStitches(false, false)) {
            edit.Refuse();
            return;
        }
        // The snapshot, the modified flag and the windows told are the edit's last step:
        // a failure in them puts it back whole.
        edit.Commit();
        view.m_SetState.Update(0);
        return;
    }
    // Starts from a fresh outline and not from the old template, so values the window leaves unset
    // take COutline's own defaults.
    COutline next;
    ApplyToOutline(next);
    // What is drawn so far keeps the properties it was drawn with.
    view.CommitPartDrawn();
    // Replaced only after the part drawn so far has been committed; the other way round, that part
    // would pick up the new properties.
    view.m_DrawTemplate = next;
    view.UpdateFrameAndToolWindows();
}

void CTabPropertyDlg::OnOK()
{
    // A selection of anything but outlines leaves everything disabled: nothing to apply.
    if (m_pView == nullptr || !m_Tabs->isEnabled())
        return;
    // The fields' check, the apply and the window shown again are one edit of the view's:
    // a failure anywhere in them is put back and told, and goes no further into the
    // button's code.
    m_pView->RunToolEdit([this] {
        // Validation stops the apply but is no error: the field is refused and the document stays
        // untouched.
        if (ValidateInput()) {
            ApplyProperty();
            UpdateRangeTips();
            if (m_pView != nullptr)
                m_pView->Invalidate();
        }
        // Goes off after a refusal too; correcting the field turns it on again.
        m_btnApply->setEnabled(false);
    });
}

// Puts the standard values into the window only. The document does not change until Apply.
void CTabPropertyDlg::OnDefault()
{
    CPageAttribute& a = *m_Attribute;
    a.m_nColour = 8;
    a.m_nConnection = 0;
    // A selection limited to colour and connection gets just those two defaults, so no sewing
    // value is set that its disabled controls could not show.
    if (!m_bStitchOnly) {
        a.m_nStitchType = kRunningType;
        a.m_nStartMethod = 0;
        a.m_nEndMethod = 0;
        a.m_nStartStitch = -1;
        a.m_nEndStitch = -1;
        CPageRunningAttribute& r = *m_Running;
        r.m_dPitch = 2.0;
        r.m_nDivision = 0;
        r.m_nVertexAngle = 160;
        CPageBorderAttribute& b = *m_Border;
        // The border values are set as well, although the type becomes running. They are not
        // written with that type, but are ready if the user switches to border: 2.0 wide, with 1.0
        // on each side.
        b.m_nBalanced = 1;
        b.m_dWidth = 2.0;
        b.m_dRightWidth = 1.0;
        b.m_dLeftWidth = 1.0;
        b.m_nZigzagPoint = 2;
        b.m_nCompensation = 30;
        b.m_dZigzagPitch = 2.0;
        b.m_nZigzagShape = 1;
        // The pages are switched here because the type is set directly, without a click or a
        // change of tab.
        r.EnableControls(true);
        b.EnableControls(false);
    }
    // The flag and the button are set by hand, since FillAll runs under the guard and its text
    // changes are ignored.
    m_bChanged = true;
    FillAll();
    m_btnApply->setEnabled(true);
}

// The base class is not called, so Enter applies the values and leaves the window open.
void CTabPropertyDlg::accept()
{
    // Enter applies only while Apply is enabled.
    if (m_btnApply->isEnabled())
        OnOK();
}

// Escape and the Close button come here. QDialog's own reject would only hide the dialog; close()
// goes through closeEvent, so each way of closing takes the same path.
void CTabPropertyDlg::reject()
{
    close();
}

// QDialog's handler is left out on purpose of order: it would call reject, and that would call
// close() again. The view is asked to hide the window, so that its shown state is changed in one
// place.
void CTabPropertyDlg::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (m_pView != nullptr)
        m_pView->HidePropertyWindow();
}
