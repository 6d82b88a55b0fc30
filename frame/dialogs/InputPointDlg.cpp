/*
 * Takes a point or a stitch count typed by the user and turns it into a result the opener reads
 * back after OK. In the point dialog each field's change handler stores both its text and its
 * parsed value in members, so OnOK works from those members and never reads the fields. The text
 * tells whether a field was filled, the value what was typed in it. The opener's mode must be set
 * before OnInitDialog runs, because the starting state of Relative and the enabled fields follow
 * from it. The stitch number dialog reads its field only on OK and stays open until the number is
 * in range.
 */
#include "frame/dialogs/InputPointDlg.h"

#include "controls/NumericEdit.h"
#include "controls/ToolTipEdit.h"
#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "frame/dialogs/RelativeOffset.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>

using dialogs::Place;

namespace {

// View coordinate of the design origin on both axes; absolute results are counted from it,
// relative ones from 0.
constexpr int kOrigin = 16384;

// base + sign * (v rounded half away from zero), worked in double and saturated at the
// int range, so a huge typed value gives a point the opener's range check refuses.
int OffsetRounded(double base, int sign, double v)
{
    // The sign is applied after rounding, so +v and -v land equally far from the base. Since view
    // Y grows downward, callers pass -1 for Y: 1 mm at 0.025 mm per unit is 40 units, giving 16384
    // - 40 = 16344.
    return TruncToInt(base + sign * RoundHalfAway(v));
}

// A numeric field whose every change stores its text and its value as _wtof reads it.
// The labels' column is lw units wide.
CNumericEdit* AddField(CDialog* dialog, int id, int y, int lw, const QString& label, const QString& unit,
                       QString* text, double* value)
{
    // The unit label starts 4 units past the 60 wide field, at 7 + lw + 67. The two labels take id
    // 0, as nothing looks them up.
    Place(new QLabel(label, dialog), 0, 7, y + 2, lw, 8);
    auto* edit = Place(new CNumericEdit(dialog), id, 7 + lw + 3, y, 60, 13);
    Place(new QLabel(unit, dialog), 0, 7 + lw + 67, y + 2, 20, 8);
    // The handler writes through raw pointers into the dialog's members. With the dialog as
    // context object the connection ends with it, so the pointers are not used after the members
    // are gone.
    QObject::connect(edit, &QLineEdit::textChanged, dialog, [text, value](const QString& t) {
        *text = t;
        *value = NumericTextToDouble(t, CNumericEdit::s_locale);
    });
    return edit;
}

} // namespace

CInputPointDlg::CInputPointDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsInputPointInputPoint));
    const int lw =
        dialogs::TextUnits({LoadFrameString(kIdsInputPointLength), LoadFrameString(kIdsInputPointAngle)}, 40);
    const int cw =
        dialogs::TextUnits({LoadFrameString(kIdsInputPointRelativeCoordinate)}, 110, dialogs::kCheckPadding);
    // Left edge of the OK and Cancel column: past the unit labels or past the check box, whichever
    // reaches further. With lw 40 and cw 110 that is max(136, 121) = 136, and the dialog is 136 +
    // 57 = 193 wide.
    const int bx = std::max(7 + lw + 3 + 60 + 4 + 22, 7 + cw + 4);
    setFixedSize(dialogs::DialogRect(0, 0, bx + 57, 92).size());
    m_editX =
        AddField(this, IDC_X, 7, lw, QStringLiteral("X: "), LoadFrameString(kIdsCommonMm), &m_strX, &m_dX);
    m_editY =
        AddField(this, IDC_Y, 25, lw, QStringLiteral("Y: "), LoadFrameString(kIdsCommonMm), &m_strY, &m_dY);
    m_editLength = AddField(this, IDC_LENGTH, 43, lw, LoadFrameString(kIdsInputPointLength),
                            LoadFrameString(kIdsCommonMm), &m_strLength, &m_dLength);
    m_editAngle = AddField(this, IDC_ANGLE, 61, lw, LoadFrameString(kIdsInputPointAngle),
                           LoadFrameString(kIdsCommonDeg), &m_strAngle, &m_dAngle);
    m_relativeCheck = Place(new QCheckBox(LoadFrameString(kIdsInputPointRelativeCoordinate), this),
                            IDC_RELATIVE, 7, 78, cw, 10);
    // Connected to clicked, which setChecked does not emit. OnInitDialog can therefore set the box
    // without OnRelative flipping m_bRelative back.
    connect(m_relativeCheck, &QCheckBox::clicked, this, &CInputPointDlg::OnRelative);
    AddOkCancel(bx, 7, 50, 14, 4);
    for (CNumericEdit* edit : {m_editX, m_editY, m_editLength, m_editAngle}) {
        edit->m_bAllowMinus = TRUE;
        edit->SetDecimals(3);
    }
}

CInputPointDlg::~CInputPointDlg() = default;

// Narrows the general field settings of the constructor to two decimals for distances and one for
// the angle, and bars a negative length. m_bRelative is overwritten from the mode here, so a value
// the opener puts there has no effect.
void CInputPointDlg::OnInitDialog()
{
    m_editX->SetDecimals(2);
    m_editY->SetDecimals(2);
    m_editLength->SetDecimals(2);
    m_editAngle->SetDecimals(1);
    m_editLength->m_bAllowMinus = FALSE;
    m_relativeCheck->setEnabled(m_nMode != 2 && m_nMode != 3);
    m_bRelative = (m_nMode == 0 || m_nMode == 1 || m_nMode == 3) ? TRUE : FALSE;
    // Setting only m_strX would leave m_dX at 0; setText runs the change handler, which fills
    // both. The handler also assigns to m_strX and m_strY while setText is running, hence the
    // local copies.
    if (m_nMode == 4) {
        // Written through the fields, so their values follow as if typed.
        const QString x = m_strX;
        const QString y = m_strY;
        if (!x.isEmpty())
            m_editX->setText(x);
        if (!y.isEmpty())
            m_editY->setText(y);
    }
    // Needs the m_bRelative chosen above, so it must come after it.
    EnableLengthAndAngle();
    m_relativeCheck->setChecked(m_bRelative != FALSE);
    m_editX->setFocus();
}

// Flips the flag instead of reading the box. The two stay in step because OnInitDialog sets the
// box from the flag and each click comes through here once.
void CInputPointDlg::OnRelative()
{
    m_bRelative = m_bRelative ? FALSE : TRUE;
    EnableLengthAndAngle();
}

// Disabling does not clear the fields. In mode 1, a length and angle typed before switching to
// absolute are ignored by OnOK, and count again when Relative is switched back on.
void CInputPointDlg::EnableLengthAndAngle()
{
    const bool enable = m_bRelative && m_nMode == 1;
    m_editLength->setEnabled(enable);
    m_editAngle->setEnabled(enable);
}

// Converts the millimetres to view units by dividing by m_dScale, which must therefore be above
// zero.
void CInputPointDlg::OnOK()
{
    const double s = m_dScale;
    if (!m_bRelative) {
        // An empty field counts as 0 here, so two empty fields give the origin, and the result is
        // valid in each case. X 10 and Y 5 at 0.025 give (16384 + 400, 16384 - 200) = (16784,
        // 16184).
        m_ptResult = CPoint(OffsetRounded(kOrigin, 1, m_dX / s), OffsetRounded(kOrigin, -1, m_dY / s));
        m_bValid = TRUE;
    } else {
        // The first complete pair decides.
        const bool x = !m_strX.isEmpty();
        const bool y = !m_strY.isEmpty();
        const bool angle = !m_strAngle.isEmpty();
        const bool length = !m_strLength.isEmpty();
        RelativeOffset offset;
        // X with Y wins over any pair with the angle, so a length and angle typed as well are
        // ignored. X 1 and Y 2 at 0.025 give the offset (40, -80).
        if (x && y)
            offset = {OffsetRounded(0, 1, m_dX / s), OffsetRounded(0, -1, m_dY / s), true};
        else if (x && angle)
            offset = OffsetFromXAndAngle(m_dX, m_dAngle, s);
        else if (y && angle)
            offset = OffsetFromYAndAngle(m_dY, m_dAngle, s);
        else if (length && angle)
            offset = OffsetFromLengthAndAngle(m_dLength, m_dAngle, s);
        // Written even when no pair was complete, so the opener must test m_bValid before using
        // the point.
        m_ptResult = CPoint(offset.dx, offset.dy);
        m_bValid = offset.valid ? TRUE : FALSE;
    }
    EndOk();
}

CInputPointNumDlg::CInputPointNumDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsInputPointInputStitchNumber));
    const int lw = dialogs::TextUnits({LoadFrameString(kIdsCommonNumberOfStitchesLabel)}, 70);
    setFixedSize(dialogs::DialogRect(0, 0, 7 + lw + 3 + 40 + 9 + 57, 50).size());
    Place(new QLabel(LoadFrameString(kIdsCommonNumberOfStitchesLabel), this), 0, 7, 9, lw, 8);
    m_editNumber = Place(new CToolTipEdit(this), IDC_NUMBER, 7 + lw + 3, 7, 40, 13);
    AddOkCancel(7 + lw + 3 + 40 + 9, 7, 50, 14, 4);
}

CInputPointNumDlg::~CInputPointNumDlg() = default;

// The tip is built from the same constants that OnOK checks, so the range shown and the range
// accepted cannot drift apart. The field is not filled from m_nStitchNumber.
void CInputPointNumDlg::OnInitDialog()
{
    m_editNumber->m_bAllowMinus = FALSE;
    m_editNumber->SetDecimals(0);
    const QString tip = QString::asprintf("%d - %d", kMinStitches, kMaxStitches);
    m_editNumber->SetToolTipText(&tip, TRUE);
    m_editNumber->setFocus();
}

void CInputPointNumDlg::OnOK()
{
    // Starting at 0, which is below kMinStitches, makes a field that yields no number fall into
    // the refusal below.
    int value = 0;
    m_editNumber->GetValueInt(&value);
    if (value < kMinStitches || value > kMaxStitches) {
        dialogs::RefuseField(*m_editNumber);
        return;
    }
    // Reached only with a number in range; a refused entry leaves the earlier m_nStitchNumber in
    // place.
    m_nStitchNumber = value;
    EndOk();
}
