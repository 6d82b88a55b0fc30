/*
 * Turns typed sizes or percentages into two scale factors, applies them to the view's selection,
 * and separately derives a document scale from a measured line. In the resize dialog the edit
 * handlers feed m_dScaleX and m_dScaleY, and the m_ownWrites counter makes them disregard texts
 * the dialog writes itself. Larger state changes set the members first, refresh the controls from
 * them through FillControls, and end in NothingPending. m_pView must be set before OnInitDialog,
 * which already reads the document through it. The scale dialog shares none of this state;
 * AskScaleFromMeasurement runs it and collects its result.
 */
#include "frame/dialogs/ResizeDlg.h"

#include "controls/NumericCombo.h"
#include "controls/NumericEdit.h"
#include "controls/ToolTipEdit.h"
#include "document/QV518KDoc.h"
#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/MessageBox.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <iterator>

using dialogs::Place;

namespace {

// The order is shared with kFactors in PercentIndexToFactor: a list index is looked up there, not
// parsed from its text. A new item needs a factor at the same position, and kHundredIndex must
// still point at "100".
constexpr const char* kPercentItems[] = {"10", "25", "50", "75", "100", "125", "150", "200", "250", "500"};
constexpr int kHundredIndex = 4;

// Size below which a dimension cannot be resized (mm).
constexpr double kSmallestSize = 0.001;

// Reads with the locale FormatSize writes with, so a decimal separator the dialog has put into a
// field is understood when it comes back.
double ReadDouble(const QString& text)
{
    return NumericTextToDouble(text, CNumericEdit::s_locale);
}

// Factor of a typed size over the current one; 1.0 when the current one has no whole
// thousandth, so a line without width keeps it.
double SizeFactor(double typed, double current)
{
    // Guards the division. A current size of 0.0004 mm gives 0.4, truncated to 0, so the factor is
    // 1.0; a current 40 with 50 typed gives 1.25.
    return TruncToInt(current * 1000.0) == 0 ? 1.0 : typed / current;
}

} // namespace

// Builds the controls and connects them, but shows no values, since m_pView and the sizes are set
// after construction; OnInitDialog does the rest.
CResizeDlg::CResizeDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsResizeResize));
    // Columns as wide as the language's texts; the groups and the buttons move with them.
    const int r1 = std::max(
        81, dialogs::TextUnits({LoadFrameString(kIdsCommonStitchNumber), LoadFrameString(kIdsResizeSize)}, 60,
                               dialogs::kCheckPadding) +
                4);
    const int r2w =
        dialogs::TextUnits({LoadFrameString(kIdsCommonPitch), LoadFrameString(kIdsResizePercentage)}, 60,
                           dialogs::kCheckPadding);
    const int lw =
        dialogs::TextUnits({LoadFrameString(kIdsResizeWidth), LoadFrameString(kIdsResizeHeight)}, 35);
    const int ex = 14 + lw + 3;
    const int aw =
        dialogs::TextUnits({LoadFrameString(kIdsResizeMaintainAspectRatio)}, 120, dialogs::kCheckPadding);
    const int pw = dialogs::TextUnits({LoadFrameString(kIdsResizeWhOle), LoadFrameString(kIdsResizeWiDth),
                                       LoadFrameString(kIdsResizeHeight2)},
                                      40, dialogs::kCheckPadding);
    const int cx = 14 + pw + 2;
    // The widest row decides the group width. Rows start at 14 but the frame at 7, hence the -7,
    // and the 4 is a right margin. With r1 at 81 and r2w at 60 the radio row needs 14 + 81 + 60 -
    // 7 + 4 = 152, so the floor of 180 holds, and bx becomes 7 + 180 + 10 = 197.
    const int gw =
        std::max({180, 14 + r1 + r2w - 7 + 4, ex + 50 + 4 + 20 - 7 + 4, aw + 14, cx + 45 + 14 - 7 + 4});
    const int bw = dialogs::TextUnits({LoadFrameString(kIdsCommonOK), LoadFrameString(kIdsCommonCancel),
                                       LoadFrameString(kIdsCommonApplyKey), LoadFrameString(kIdsResizeReset)},
                                      50, dialogs::kButtonPadding);
    const int bx = 7 + gw + 10;
    setFixedSize(dialogs::DialogRect(0, 0, bx + bw + 7, 210).size());

    Place(new QGroupBox(LoadFrameString(kIdsResizeSpecifyPitch), this), 0, 7, 7, gw, 28);
    m_specifyPitchCheck = Place(new QCheckBox(this), IDC_SPECIFY_PITCH, 14, 18, 12, 10);
    m_editPitch = Place(new CToolTipEdit(this), IDC_PITCH, 30, 16, 40, 13);
    Place(new QLabel(LoadFrameString(kIdsCommonMm), this), 0, 74, 18, 20, 8);

    Place(new QGroupBox(LoadFrameString(kIdsCommonMaintain), this), 0, 7, 38, gw, 24);
    // The array index, not the place on screen, ties a radio button to its meaning: each pair 0/1,
    // 2/3 and 4/5 is one choice, and the grouping loop, FillControls and OnSpecifyPitch rely on
    // it.
    m_radios[2] = Place(new QRadioButton(LoadFrameString(kIdsCommonStitchNumber), this), IDC_STITCH_NUMBER,
                        14, 48, r1 - 4, 10);
    m_radios[3] = Place(new QRadioButton(LoadFrameString(kIdsCommonPitch), this), IDC_MAINTAIN_PITCH, 14 + r1,
                        48, r2w, 10);

    Place(new QGroupBox(LoadFrameString(kIdsResizeResizeBy), this), 0, 7, 65, gw, 24);
    m_radios[0] =
        Place(new QRadioButton(LoadFrameString(kIdsResizeSize), this), IDC_BY_SIZE, 14, 75, r1 - 4, 10);
    m_radios[1] = Place(new QRadioButton(LoadFrameString(kIdsResizePercentage), this), IDC_BY_PERCENTAGE,
                        14 + r1, 75, r2w, 10);

    Place(new QGroupBox(LoadFrameString(kIdsResizeSize2), this), 0, 7, 92, gw, 54);
    m_editWidth = Place(new CNumericEdit(this), IDC_WIDTH, ex, 102, 50, 13);
    Place(dialogs::FieldLabel(LoadFrameString(kIdsResizeWidth), m_editWidth, this), 0, 14, 104, lw, 8);
    Place(new QLabel(LoadFrameString(kIdsCommonMm), this), 0, ex + 54, 104, 20, 8);
    m_editHeight = Place(new CNumericEdit(this), IDC_HEIGHT, ex, 118, 50, 13);
    Place(dialogs::FieldLabel(LoadFrameString(kIdsResizeHeight), m_editHeight, this), 0, 14, 120, lw, 8);
    Place(new QLabel(LoadFrameString(kIdsCommonMm), this), 0, ex + 54, 120, 20, 8);
    m_aspectCheck = Place(new QCheckBox(LoadFrameString(kIdsResizeMaintainAspectRatio), this), IDC_ASPECT, 14,
                          133, aw, 10);

    Place(new QGroupBox(LoadFrameString(kIdsResizePercentage2), this), 0, 7, 149, gw, 54);
    m_radios[4] = Place(new QRadioButton(LoadFrameString(kIdsResizeWhOle), this), IDC_WHOLE, 14, 160, pw, 10);
    m_cmbWholePercent = Place(new CNumericCombo(this), IDC_WHOLE_PERCENT, cx, 158, 45, 14);
    Place(new QLabel(QStringLiteral("%"), this), 0, cx + 48, 160, 10, 8);
    m_radios[5] =
        Place(new QRadioButton(LoadFrameString(kIdsResizeWiDth), this), IDC_WIDTH_MODE, 14, 176, pw, 10);
    m_cmbWidthPercent = Place(new CNumericCombo(this), IDC_WIDTH_PERCENT, cx, 174, 45, 14);
    Place(new QLabel(QStringLiteral("%"), this), 0, cx + 48, 176, 10, 8);
    Place(new QLabel(LoadFrameString(kIdsResizeHeight2), this), 0, 14, 190, pw, 8);
    m_cmbHeightPercent = Place(new CNumericCombo(this), IDC_HEIGHT_PERCENT, cx, 188, 45, 14);
    Place(new QLabel(QStringLiteral("%"), this), 0, cx + 48, 190, 10, 8);

    AddOkCancel(bx, 7, bw, 14, 4);
    auto* apply =
        Place(new QPushButton(LoadFrameString(kIdsCommonApplyKey), this), IDC_APPLY, bx, 43, bw, 14);
    auto* reset = Place(new QPushButton(LoadFrameString(kIdsResizeReset), this), IDC_RESET, bx, 61, bw, 14);

    // All six radio buttons have the dialog as parent, and Qt makes sibling radio buttons
    // exclusive. Without a button group for each pair, choosing Percentage would clear the choice
    // between stitch number and pitch.
    for (int group = 0; group < 3; ++group) {
        auto* buttons = new QButtonGroup(this);
        buttons->addButton(m_radios[group * 2]);
        buttons->addButton(m_radios[group * 2 + 1]);
    }
    for (CNumericCombo* combo : {m_cmbWidthPercent, m_cmbWholePercent, m_cmbHeightPercent}) {
        for (const char* item : kPercentItems)
            combo->addItem(QString::fromLatin1(item));
        // Both combo signals, activated and textEdited, come only from user action, so setting an
        // index or text in code does not start a resize.
        connect(combo, &QComboBox::activated, this,
                [this, combo](int index) { OnPercentChosen(combo, index); });
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo] { OnPercentTyped(combo); });
    }
    // textChanged also fires when the dialog writes a field itself. That keeps m_strWidth and
    // m_strHeight equal to what is shown, and the handlers use m_ownWrites to tell such writes
    // from typing.
    connect(m_editWidth, &QLineEdit::textChanged, this, &CResizeDlg::OnWidthEdited);
    connect(m_editHeight, &QLineEdit::textChanged, this, &CResizeDlg::OnHeightEdited);
    connect(m_editPitch, &QLineEdit::textChanged, this, &CResizeDlg::OnPitchEdited);
    connect(m_aspectCheck, &QCheckBox::clicked, this, &CResizeDlg::OnAspect);
    connect(m_specifyPitchCheck, &QCheckBox::clicked, this, &CResizeDlg::OnSpecifyPitch);
    // clicked is used rather than toggled, so the setChecked calls in FillControls do not run
    // these handlers and discard or change state.
    connect(m_radios[0], &QRadioButton::clicked, this, [this] { OnResizeBy(0); });
    connect(m_radios[1], &QRadioButton::clicked, this, [this] { OnResizeBy(1); });
    connect(m_radios[2], &QRadioButton::clicked, this, [this] { m_nMaintain = 0; });
    connect(m_radios[3], &QRadioButton::clicked, this, [this] { m_nMaintain = 1; });
    connect(m_radios[4], &QRadioButton::clicked, this, [this] { OnPercentBy(0); });
    connect(m_radios[5], &QRadioButton::clicked, this, [this] { OnPercentBy(1); });
    connect(apply, &QPushButton::clicked, this, &CResizeDlg::OnApply);
    connect(reset, &QPushButton::clicked, this, &CResizeDlg::OnReset);
}

CResizeDlg::~CResizeDlg() = default;

// Any index outside the table, including Qt's -1 for no current item, leaves the size as it is
// with 1.0. Index 7, shown as "200", gives 2.0.
double CResizeDlg::PercentIndexToFactor(int index)
{
    constexpr double kFactors[] = {0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 5.0};
    return index >= 0 && index < static_cast<int>(std::size(kFactors)) ? kFactors[index] : 1.0;
}

bool CResizeDlg::IsPitchInRange(double pitch) const
{
    // The small additions keep a value such as 0.4, stored slightly low, from truncating to the
    // step below. With a minimum of 0.4, a pitch of 0.39 becomes 39 against 40 and is refused.
    // With a maximum of 12.7, 12.75 becomes 127 against 127 and passes, while 12.8 becomes 128 and
    // is refused.
    const CQV518KDoc& doc = m_pView->Document();
    return TruncToInt((pitch + 0.001) * 100.0) >= TruncToInt((doc.m_MinPitch + 0.001) * 100.0) &&
           TruncToInt((doc.m_MaxPitch + 0.01) * 10.0) >= TruncToInt((pitch + 0.01) * 10.0);
}

bool CResizeDlg::IsImageSelection() const
{
    return m_pView->m_SetState.UpdateSelectMode() == CSetState::kSelectImage;
}

double CResizeDlg::DocumentScale() const
{
    return m_pView->Document().m_Scale;
}

QString CResizeDlg::FormatSize(double mm) const
{
    // The same threshold sets the number of decimals the edits accept in OnInitDialog. Change both
    // together, or the dialog would write texts with more decimals than its fields are set up for.
    const char* format = DocumentScale() > 0.01 ? "%.1f" : "%.2f";
    return LocalizeNumberText(QString::asprintf(format, mm), CNumericEdit::s_locale);
}

void CResizeDlg::SetOwnText(QWidget* field, const QString& text)
{
    // Qt delivers the change signal inside setText, so the handler runs while the counter is
    // raised. A counter rather than a flag lets OnWidthEdited write the height, or any write nest
    // in another, without ending the outer one early.
    ++m_ownWrites;
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(field))
        combo->setEditText(text);
    --m_ownWrites;
}

// Puts all three lists back to 100 without touching the pending factors; callers that want those
// cleared call NothingPending as well.
void CResizeDlg::ShowCombosAtHundred()
{
    for (CNumericCombo* combo : {m_cmbWidthPercent, m_cmbWholePercent, m_cmbHeightPercent}) {
        ++m_ownWrites;
        combo->setCurrentIndex(kHundredIndex);
        // Written in addition to the index because the fields are editable: whatever was typed,
        // the text reads 100 afterwards.
        combo->setEditText(QString::fromLatin1(kPercentItems[kHundredIndex]));
        --m_ownWrites;
    }
}

// Returns the factors to neutral and forgets which combo set them, so the next Apply or OK cannot
// reuse a resize already done or dropped. It comes last in its callers, after anything that still
// needs the factors.
void CResizeDlg::NothingPending()
{
    m_dScaleX = 1.0;
    m_dScaleY = 1.0;
    m_sourceX = nullptr;
    m_sourceY = nullptr;
    m_bChanged = FALSE;
    Button(IDC_APPLY)->setEnabled(false);
    Button(IDC_RESET)->setEnabled(false);
}

void CResizeDlg::SetPending()
{
    m_bChanged = TRUE;
    Button(IDC_APPLY)->setEnabled(true);
    Button(IDC_RESET)->setEnabled(true);
}

// Only refreshes the two strings; the fields change when FillControls copies them over, so that
// call has to follow.
void CResizeDlg::ShowCurrentSize()
{
    m_strWidth = FormatSize(m_dWidth);
    m_strHeight = FormatSize(m_dHeight);
}

void CResizeDlg::EnableSizeControls()
{
    // A dimension below kSmallestSize has no usable ratio, so its field is locked. The height is
    // also locked while the aspect ratio is kept, because OnWidthEdited then computes it, and the
    // ratio itself needs both dimensions.
    const bool size = m_nResizeBy == 0;
    const bool thinWidth = m_dWidth < kSmallestSize;
    const bool thinHeight = m_dHeight < kSmallestSize;
    m_editWidth->setEnabled(size && !thinWidth);
    m_editHeight->setEnabled(size && !m_bMaintainAspect && !thinHeight);
    m_aspectCheck->setEnabled(size && !thinWidth && !thinHeight);
}

void CResizeDlg::EnablePercentControls()
{
    const bool percentage = m_nResizeBy == 1;
    m_radios[4]->setEnabled(percentage);
    m_radios[5]->setEnabled(percentage);
    m_cmbWholePercent->setEnabled(percentage && m_nPercentBy == 0);
    m_cmbWidthPercent->setEnabled(percentage && m_nPercentBy == 1);
    m_cmbHeightPercent->setEnabled(percentage && m_nPercentBy == 1);
}

void CResizeDlg::EnableMaintain()
{
    // An image is resized by the two factors alone, so the pitch choices are locked for it. With a
    // specified pitch the maintain pair is locked too, as ResizeSelectionWithPitch is not given
    // that choice.
    const bool image = IsImageSelection();
    m_specifyPitchCheck->setEnabled(!image);
    m_radios[2]->setEnabled(!image && !m_bSpecifyPitch);
    m_radios[3]->setEnabled(!image && !m_bSpecifyPitch);
}

// Copies members to controls, never the other way, so the members must be up to date before the
// call. The percentage combos are left out; ShowCombosAtHundred handles those.
void CResizeDlg::FillControls()
{
    SetOwnText(m_editWidth, m_strWidth);
    SetOwnText(m_editHeight, m_strHeight);
    m_aspectCheck->setChecked(m_bMaintainAspect);
    m_specifyPitchCheck->setChecked(m_bSpecifyPitch);
    m_radios[0]->setChecked(m_nResizeBy == 0);
    m_radios[1]->setChecked(m_nResizeBy == 1);
    m_radios[2]->setChecked(m_nMaintain == 0);
    m_radios[3]->setChecked(m_nMaintain == 1);
    m_radios[4]->setChecked(m_nPercentBy == 0);
    m_radios[5]->setChecked(m_nPercentBy == 1);
}

void CResizeDlg::OnInitDialog()
{
    const char decimals = DocumentScale() > 0.01 ? 1 : 2;
    for (CNumericEdit* edit : {static_cast<CNumericEdit*>(m_editWidth), m_editHeight}) {
        edit->m_bAllowMinus = FALSE;
        edit->SetDecimals(decimals);
    }
    for (CNumericCombo* combo : {m_cmbWidthPercent, m_cmbWholePercent, m_cmbHeightPercent}) {
        // Negative percentages are let through here, unlike negative sizes; typing -100 gives a
        // factor of -1.0.
        combo->m_bAllowMinus = true;
        combo->SetDecimals(0);
    }
    m_editPitch->m_bAllowMinus = FALSE;
    m_editPitch->SetDecimals(1);
    const CQV518KDoc& doc = m_pView->Document();
    const QString tip = QString::asprintf("(%3.1f - %3.1f)mm", doc.m_MinPitch, doc.m_MaxPitch);
    m_editPitch->SetToolTipText(&tip, TRUE);
    m_editPitch->setEnabled(false);
    m_nResizeBy = 0;
    m_nMaintain = 1;
    // m_RunningPitch is kept in tenths, so 25 becomes 2.5 mm. The value waits in m_dPitch and
    // appears in the edit only once the user specifies a pitch.
    m_dPitch = m_pView->m_DrawTemplate->m_Property.m_RunningPitch / 10.0;
    // The members are settled by now. The enabling calls read them, ShowCurrentSize has to precede
    // FillControls, and NothingPending closes so that the dialog opens with Apply and Reset
    // disabled.
    EnableSizeControls();
    EnablePercentControls();
    EnableMaintain();
    ShowCombosAtHundred();
    ShowCurrentSize();
    FillControls();
    NothingPending();
}

void CResizeDlg::OnWidthEdited()
{
    // Taken over before the own-write test, so the string follows the field even when the dialog
    // wrote it; an image Apply by size later reads the new width from it.
    m_strWidth = m_editWidth->text();
    if (m_ownWrites > 0)
        return;
    if (m_bMaintainAspect) {
        // With the ratio kept, an emptied width empties the height too and makes both factors
        // neutral, instead of reading the empty text as a size.
        if (m_strWidth.isEmpty()) {
            m_strHeight.clear();
            SetOwnText(m_editHeight, m_strHeight);
            m_dScaleX = 1.0;
            m_dScaleY = 1.0;
        } else {
            m_dScaleX = SizeFactor(ReadDouble(m_strWidth), m_dWidth);
            // Rounds the height to a thousandth by adding half of one and truncating. From 40 x 30
            // mm, a typed width of 50 gives factor 1.25, then 37.5005 * 1000 truncates to 37500,
            // so the height is 37.5.
            const double height = TruncToInt((m_dHeight * m_dScaleX + 0.0005) * 1000.0) / 1000.0;
            m_strHeight = FormatSize(height);
            SetOwnText(m_editHeight, m_strHeight);
            m_dScaleY = m_dScaleX;
        }
    } else {
        m_dScaleX = SizeFactor(ReadDouble(m_strWidth), m_dWidth);
    }
    // A factor from a size has no combo behind it, and CheckPercentages looks only at factors that
    // have one.
    m_sourceX = nullptr;
    SetPending();
}

void CResizeDlg::OnHeightEdited()
{
    m_strHeight = m_editHeight->text();
    // With the ratio kept, the height follows the width and both factors are already set by
    // OnWidthEdited, so a change here must not overwrite m_dScaleY.
    if (m_ownWrites > 0 || m_bMaintainAspect)
        return;
    m_dScaleY = SizeFactor(ReadDouble(m_strHeight), m_dHeight);
    m_sourceY = nullptr;
    SetPending();
}

void CResizeDlg::OnPercentChosen(QComboBox* combo, int index)
{
    if (m_ownWrites > 0)
        return;
    const double factor = PercentIndexToFactor(index);
    // The whole-percentage combo is neither of the two compared, so it passes both tests and sets
    // both factors; the width and height combos each set just their own. Index 2 in the whole
    // combo makes both 0.5, in the width combo only m_dScaleX.
    if (combo != m_cmbHeightPercent) {
        m_dScaleX = factor;
        m_sourceX = combo;
    }
    if (combo != m_cmbWidthPercent) {
        m_dScaleY = factor;
        m_sourceY = combo;
    }
    SetPending();
}

void CResizeDlg::OnPercentTyped(QComboBox* combo)
{
    if (m_ownWrites > 0)
        return;
    // Typed text is read as a whole number, not looked up in the list, so 37 gives 0.37. A 0 is
    // kept as it is while typing, since it may be the start of an entry; CheckPercentages turns it
    // down later.
    const double factor = NumericTextToInt(combo->currentText(), CNumericCombo::s_locale) / 100.0;
    if (combo != m_cmbHeightPercent) {
        m_dScaleX = factor;
        m_sourceX = combo;
    }
    if (combo != m_cmbWidthPercent) {
        m_dScaleY = factor;
        m_sourceY = combo;
    }
    SetPending();
}

void CResizeDlg::OnAspect()
{
    m_bMaintainAspect = m_bMaintainAspect ? FALSE : TRUE;
    EnableSizeControls();
    // Recomputes from the width shown, so switching the ratio on brings the height and its factor
    // in line with the width at once. Switching it off renews only the width factor, and the
    // height factor stays as it was.
    OnWidthEdited();
}

void CResizeDlg::OnSpecifyPitch()
{
    m_bSpecifyPitch = m_specifyPitchCheck->isChecked() ? TRUE : FALSE;
    m_nMaintain = m_radios[2]->isChecked() ? 0 : 1;
    m_nResizeBy = m_radios[1]->isChecked() ? 1 : 0;
    m_nPercentBy = m_radios[5]->isChecked() ? 1 : 0;
    m_editPitch->setEnabled(m_bSpecifyPitch);
    if (m_bSpecifyPitch) {
        // SetValueDouble bypasses SetOwnText, so the counter is raised by hand; otherwise
        // OnPitchEdited would take this text for typing.
        ++m_ownWrites;
        m_editPitch->SetValueDouble(m_dPitch, 1);
        --m_ownWrites;
    } else {
        SetOwnText(m_editPitch, QString());
    }
    EnableMaintain();
    m_bChanged = TRUE;
}

void CResizeDlg::OnPitchEdited()
{
    if (m_ownWrites > 0)
        return;
    Button(IDC_APPLY)->setEnabled(true);
    Button(IDC_RESET)->setEnabled(true);
    // Stored unchecked, because a half-typed number may lie outside the range on its way to a good
    // one. CheckPitch applies the range at Apply and OK.
    m_dPitch = ReadDouble(m_editPitch->text());
}

void CResizeDlg::OnResizeBy(int by)
{
    m_nResizeBy = by;
    // The side being left goes back to its neutral display, sizes as they are now or percentages
    // at 100, because NothingPending below drops the factors that came from it.
    if (by == 1)
        ShowCurrentSize();
    else
        ShowCombosAtHundred();
    EnableSizeControls();
    EnablePercentControls();
    FillControls();
    NothingPending();
}

void CResizeDlg::OnPercentBy(int by)
{
    m_nPercentBy = by;
    EnablePercentControls();
}

// Writes the caller's value only when the pitch is in range, so a refusal leaves it untouched.
bool CResizeDlg::CheckPitch(double* pitch)
{
    double value = 0.0;
    m_editPitch->GetValueDouble(&value);
    if (!IsPitchInRange(value)) {
        dialogs::RefuseField(*m_editPitch);
        return false;
    }
    *pitch = value;
    return true;
}

bool CResizeDlg::CheckPercentages()
{
    // A factor of 0 would collapse the selection to a point.
    for (const auto& [factor, source] : {std::pair{m_dScaleX, m_sourceX}, std::pair{m_dScaleY, m_sourceY}}) {
        // An exact comparison is enough, since a typed factor is a whole number divided by 100 and
        // 0 gives exactly 0.0. Negative factors pass, and the width is tested before the height.
        if (m_bChanged && source != nullptr && factor == 0.0) {
            // OnPercentBy can disable the combo while its factor stays pending, and a disabled
            // widget cannot take the focus.
            source->setEnabled(true);
            source->setFocus();
            source->lineEdit()->selectAll();
            return false;
        }
    }
    return true;
}

void CResizeDlg::OnApply()
{
    // Tested before the transactions are opened, so a refused percentage leaves no trace in the
    // history.
    if (!CheckPercentages())
        return;
    CDataEditor& editor = m_pView->m_DataEditor;
    // Each Apply that resizes is a step of its own in the history, committed at once.
    CEditTransaction edit(*m_pView, CEditTransaction::kCommand);
    CEditTransaction step(*m_pView, CEditTransaction::kStep);
    if (IsImageSelection()) {
        if (editor.ResizeImage(m_dScaleX, m_dScaleY))
            step.Commit();
        ShowCombosAtHundred();
        // An image's new size is computed, not measured: from the factors in percentage mode,
        // where 40 mm at 1.5 becomes 60, or from the two texts in size mode. The factors must
        // still be unspent here, so NothingPending waits until the end.
        if (m_nResizeBy == 1) {
            m_dWidth *= m_dScaleX;
            m_dHeight *= m_dScaleY;
        } else {
            m_dWidth = ReadDouble(m_strWidth);
            m_dHeight = ReadDouble(m_strHeight);
        }
    } else {
        double pitch = 0.0;
        if (m_bSpecifyPitch && !CheckPitch(&pitch)) {
            // The command is closed although nothing was resized; the step inside it stays
            // uncommitted.
            edit.Commit();
            return;
        }
        const bool done = m_bSpecifyPitch
                              ? editor.ResizeSelectionWithPitch(pitch, m_dScaleX, m_dScaleY)
                              : editor.ResizeSelection(true, m_nMaintain == 1, m_dScaleX, m_dScaleY);
        if (done)
            step.Commit();
        // Outlines are measured again after the resize, and the rectangle is turned into mm by the
        // document scale: 400 units at 0.1 give 40 mm. The next typed size is thus compared with
        // the real result.
        CRect r;
        editor.GetSelectionRect(r, true, false);
        m_dWidth = r.Width() * DocumentScale();
        m_dHeight = r.Height() * DocumentScale();
        ShowCombosAtHundred();
    }
    ShowCurrentSize();
    editor.ResetTrackerAndRedraw();
    FillControls();
    NothingPending();
    edit.Commit();
}

// Returns the choices to their defaults and the fields to m_dWidth and m_dHeight. Those are
// renewed by each Apply, so Reset drops what is pending but does not take back a resize already
// applied.
void CResizeDlg::OnReset()
{
    ShowCombosAtHundred();
    m_nResizeBy = 0;
    m_nMaintain = 1;
    m_nPercentBy = 0;
    m_bMaintainAspect = FALSE;
    m_bSpecifyPitch = FALSE;
    ShowCurrentSize();
    m_dPitch = m_pView->m_DrawTemplate->m_Property.m_RunningPitch / 10.0;
    SetOwnText(m_editPitch, QString());
    m_editPitch->setEnabled(false);
    EnableSizeControls();
    EnablePercentControls();
    EnableMaintain();
    FillControls();
    NothingPending();
}

void CResizeDlg::OnOK()
{
    double pitch = 0.0;
    // The pitch is skipped for an image, as a specified pitch plays no part in resizing one.
    // Either refusal returns before EndOk, which keeps the dialog open for a correction.
    if (m_bSpecifyPitch && !IsImageSelection()) {
        if (!CheckPitch(&pitch))
            return;
        m_dPitch = pitch;
    }
    if (!CheckPercentages())
        return;
    EndOk();
}

CScaleResizeDlg::CScaleResizeDlg(double lengthMm, int x1, int y1, int x2, int y2, QWidget* parent)
    : CDialog(parent), m_dLength(lengthMm), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsResizeResize));
    const int lw = dialogs::TextUnits({LoadFrameString(kIdsResizeSize3)}, 30);
    // The row adds up label, gap, edit, gap, unit and margin: with lw at 30 that is 7 + 30 + 3 +
    // 50 + 4 + 20 + 8 = 122, so the floor of 129 places the buttons.
    const int bx = std::max(129, 7 + lw + 3 + 50 + 4 + 20 + 8);
    setFixedSize(dialogs::DialogRect(0, 0, bx + 57, 50).size());
    Place(new QLabel(LoadFrameString(kIdsResizeSize3), this), 0, 7, 9, lw, 8);
    m_editSize = Place(new CToolTipEdit(this), IDC_SIZE, 7 + lw + 3, 7, 50, 13);
    Place(new QLabel(LoadFrameString(kIdsCommonMm), this), 0, 7 + lw + 57, 9, 20, 8);
    AddOkCancel(bx, 7, 50, 14, 4);
    // textEdited fires for typing only, so the text OnInitDialog writes with two decimals does not
    // replace the finer m_dLength. An untouched dialog therefore computes the scale from the finer
    // value.
    connect(m_editSize, &QLineEdit::textEdited, this, [this] { m_editSize->GetValueDouble(&m_dLength); });
}

CScaleResizeDlg::~CScaleResizeDlg() = default;

void CScaleResizeDlg::OnInitDialog()
{
    // Drops what lies below a thousandth, then adds five thousandths: 12.3456 becomes 12345 + 5 =
    // 12350, or 12.35 mm.
    m_dLength = (TruncToInt(m_dLength * 1000.0) + 5) / 1000.0;
    m_editSize->SetValueDouble(m_dLength, 2);
}

BOOL CScaleResizeDlg::GetScale(double& scale) const
{
    const double distance = CalcDistance(m_x1, m_y1, m_x2, m_y2);
    // A line without length gives no scale at all.
    if (!(distance > 0.0))
        return FALSE;
    // Written before the range test, so the caller must go by the return value and not by scale.
    // 50 mm over 500 units gives 0.1, or 100 thousandths, and passes; over 50 units it gives 1000
    // and fails.
    scale = m_dLength / distance;
    const int thousandths = TruncToInt(scale * 1000.0);
    return thousandths >= 5 && thousandths <= 500 ? TRUE : FALSE;
}

std::optional<double> AskScaleFromMeasurement(QWidget* parent, double lengthMm, int x1, int y1, int x2,
                                              int y2)
{
    // The dialog object outlives DoModal, so GetScale can still read the length after it closes.
    // The range is tested only after the question is confirmed, so cancelling there shows no
    // refusal.
    CScaleResizeDlg dialog(lengthMm, x1, y1, x2, y2, parent);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    if (AfxMessageBox(dialogs::LoadDialogString(dialogs::kIdsResizeAllQuestion), MB_OKCANCEL) != IDOK)
        return std::nullopt;
    double scale = 0.0;
    if (!dialog.GetScale(scale)) {
        AfxMessageBox(dialogs::LoadDialogString(dialogs::kIdsScaleRefused));
        return std::nullopt;
    }
    return scale;
}
