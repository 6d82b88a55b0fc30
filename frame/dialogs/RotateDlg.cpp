/*
 * Collects a rotation angle with its direction, and an offset distance with its side, and hands
 * them on through members once OK has checked them. The rotate dialog can also turn the selection
 * at once with Apply, using the view when one is set. Its angle lives both in the edit and in
 * m_dAngle: typing updates the member through OnChangeAngle, while the spin buttons read the edit,
 * step the member and write it back. The offset dialog works on nothing itself and fills its
 * members only on an accepted OK.
 */
#include "frame/dialogs/RotateDlg.h"

#include "controls/ToolTipEdit.h"
#include "document/QV518KDoc.h"
#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "model/SafeConvert.h"
#include "view/EditTransaction.h"
#include "view/QV518KView.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

using dialogs::Place;

namespace {

// Brings an angle to the nearer end of the range -kLimit to kLimit; values inside pass unchanged.
double LimitAngle(double a)
{
    return std::clamp(a, -CRotateDlg::kLimit, CRotateDlg::kLimit);
}

} // namespace

CRotateDlg::CRotateDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsRotateRotate));
    setFixedSize(dialogs::DialogRect(0, 0, 180, 96).size());
    Place(new QGroupBox(LoadFrameString(kIdsRotateDirection), this), 0, 7, 7, 110, 40);
    m_clockwise =
        Place(new QRadioButton(LoadFrameString(kIdsRotateClockwise), this), IDC_CLOCKWISE, 14, 18, 90, 10);
    m_counterclockwise = Place(new QRadioButton(LoadFrameString(kIdsRotateCOunterclockwise), this),
                               IDC_COUNTERCLOCKWISE, 14, 31, 90, 10);
    auto* direction = new QButtonGroup(this);
    direction->addButton(m_clockwise);
    direction->addButton(m_counterclockwise);
    Place(new QGroupBox(LoadFrameString(kIdsRotateAngle), this), 0, 7, 52, 110, 30);
    m_editAngle = Place(new CToolTipEdit(this), IDC_ANGLE, 14, 63, 50, 13);
    auto* up = Place(new QToolButton(this), IDC_SPIN_UP, 65, 63, 10, 7);
    auto* down = Place(new QToolButton(this), IDC_SPIN_DOWN, 65, 70, 10, 6);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    Place(new QLabel(LoadFrameString(kIdsCommonDeg), this), 0, 80, 65, 20, 8);
    AddOkCancel(123, 7, 50, 14, 4);
    auto* apply =
        Place(new QPushButton(LoadFrameString(kIdsCommonApplyKey), this), IDC_APPLY, 123, 43, 50, 14);

    // Only a click sets m_bClockwise; the setChecked calls in ExchangeOut emit no clicked signal
    // and change m_nDirection's display alone. The two must therefore agree when the dialog opens.
    connect(m_clockwise, &QRadioButton::clicked, this, [this] {
        m_bClockwise = TRUE;
        m_bApplied = FALSE;
    });
    connect(m_counterclockwise, &QRadioButton::clicked, this, [this] {
        m_bClockwise = FALSE;
        m_bApplied = FALSE;
    });
    connect(m_editAngle, &QLineEdit::textChanged, this, &CRotateDlg::OnChangeAngle);
    connect(up, &QToolButton::clicked, this, [this] { OnSpin(1); });
    connect(down, &QToolButton::clicked, this, [this] { OnSpin(-1); });
    connect(apply, &QPushButton::clicked, this, &CRotateDlg::OnApply);
}

CRotateDlg::~CRotateDlg() = default;

void CRotateDlg::OnInitDialog()
{
    m_editAngle->SetDecimals(1);
    Button(IDC_APPLY)->setEnabled(true);
    const QString tip = QString::asprintf("(%.1f - %.1f)", -kLimit, kLimit);
    m_editAngle->SetToolTipText(&tip, TRUE);
    // Needed for the direction buttons. The angle it writes is replaced by the next line, whose
    // change signal runs OnChangeAngle and sets m_dAngle to 0, so the dialog opens at zero
    // whatever angle it held.
    ExchangeOut();
    m_editAngle->setText(LocalizeNumberText(QStringLiteral("0.0"), CNumericEdit::s_locale));
}

void CRotateDlg::OnChangeAngle()
{
    m_dAngle = NumericTextToDouble(m_editAngle->text(), CNumericEdit::s_locale);
    if (m_dAngle > kLimit || m_dAngle < -kLimit) {
        m_dAngle = LimitAngle(m_dAngle);
        // Writing the limited value changes the text and so can enter this method again, this time
        // with an angle at the limit.
        m_editAngle->SetValueDouble(m_dAngle, 1);
        dialogs::RefuseField(*m_editAngle);
    }
    // A new angle has not been applied yet, even if the previous one was.
    m_bApplied = FALSE;
}

bool CRotateDlg::ExchangeIn()
{
    // The direction is taken over even when the angle is then refused; m_dAngle changes only if
    // the edit gives a number.
    m_nDirection = m_clockwise->isChecked() ? 0 : 1;
    const std::optional<double> angle = dialogs::ExchangeDouble(*m_editAngle);
    if (!angle)
        return false;
    m_dAngle = *angle;
    return true;
}

void CRotateDlg::ExchangeOut()
{
    m_clockwise->setChecked(m_nDirection == 0);
    m_counterclockwise->setChecked(m_nDirection == 1);
    // A double as the class library writes it: up to 15 significant digits.
    m_editAngle->setText(LocalizeNumberText(QString::asprintf("%.15g", m_dAngle), CNumericEdit::s_locale));
}

// Steps by a tenth of a degree from the edit's value, or from the last m_dAngle if the edit gives
// none. At the limit further steps change nothing. Tiny errors of repeated 0.1 steps vanish in
// ExchangeOut, where 0.30000000000000004 is written as 0.3 and read back.
void CRotateDlg::OnSpin(int delta)
{
    ExchangeIn();
    if (delta < 0)
        m_dAngle -= 0.1;
    else if (delta > 0)
        m_dAngle += 0.1;
    m_dAngle = LimitAngle(m_dAngle);
    ExchangeOut();
}

void CRotateDlg::OnApply()
{
    // Works on a local copy, so m_dAngle keeps the angle as typed and a second Apply turns by the
    // same amount again.
    double angle = LimitAngle(NumericTextToDouble(m_editAngle->text(), CNumericEdit::s_locale));
    if (m_bClockwise)
        angle = 360.0 - angle;
    if (m_pView == nullptr)
        return;
    // Each Apply that turns the selection is a step of its own in the history, committed
    // at once.
    CEditTransaction edit(*m_pView, CEditTransaction::kCommand);
    CEditTransaction step(*m_pView, CEditTransaction::kStep);
    // The step is committed only if the selection was really turned; the surrounding command is
    // committed either way.
    if (m_pView->m_DataEditor.RotateSelection(angle)) {
        m_pView->m_DataEditor.ResetTrackerAndRedraw();
        m_bApplied = TRUE;
        step.Commit();
    }
    edit.Commit();
}

void CRotateDlg::OnOK()
{
    if (!ExchangeIn())
        return;
    // The direction is folded into m_dAngle only here, at the very end, since the edit still shows
    // the plain angle. The caller gets 330 for 30 clockwise and must not apply the direction
    // again.
    m_dAngle = LimitAngle(m_dAngle);
    if (m_bClockwise)
        m_dAngle = 360.0 - m_dAngle;
    EndOk();
}

COffsetDlg::COffsetDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsRotateOffset));
    setFixedSize(dialogs::DialogRect(0, 0, 186, 100).size());
    Place(new QGroupBox(LoadFrameString(kIdsRotateOffset), this), 0, 7, 7, 110, 36);
    m_radios[0] =
        Place(new QRadioButton(LoadFrameString(kIdsRotateLeftIn), this), IDC_LEFT_IN, 14, 17, 90, 10);
    m_radios[1] =
        Place(new QRadioButton(LoadFrameString(kIdsRotateRightOut), this), IDC_RIGHT_OUT, 14, 29, 90, 10);
    Place(new QGroupBox(LoadFrameString(kIdsCommonMaintain), this), 0, 7, 46, 110, 36);
    // Pitch comes first here, so m_nMaintain 0 means pitch and 1 stitch number, the reverse of
    // CResizeDlg.
    m_radios[2] = Place(new QRadioButton(LoadFrameString(kIdsCommonPitch), this), IDC_PITCH, 14, 56, 90, 10);
    m_radios[3] = Place(new QRadioButton(LoadFrameString(kIdsCommonStitchNumber), this), IDC_STITCH_NUMBER,
                        14, 68, 90, 10);
    // The four buttons share one parent, so without a group for each pair Qt would allow a single
    // choice among all of them.
    for (int group = 0; group < 2; ++group) {
        auto* buttons = new QButtonGroup(this);
        buttons->addButton(m_radios[group * 2]);
        buttons->addButton(m_radios[group * 2 + 1]);
    }
    const int lw = dialogs::TextUnits({LoadFrameString(kIdsRotateOffset2)}, 30);
    Place(new QLabel(LoadFrameString(kIdsRotateOffset2), this), 0, 7, 86, lw, 8);
    m_editDistance = Place(new CToolTipEdit(this), IDC_DISTANCE, 7 + lw + 3, 84, 40, 13);
    Place(new QLabel(LoadFrameString(kIdsCommonMm), this), 0, 7 + lw + 47, 86, 20, 8);
    AddOkCancel(129, 7, 50, 14, 4);
}

COffsetDlg::~COffsetDlg() = default;

void COffsetDlg::OnInitDialog()
{
    m_editDistance->m_bAllowMinus = FALSE;
    m_editDistance->SetDecimals(1);
    m_editDistance->SetValueDouble(m_dDistance, 1);
    // The tip names the range OK accepts.
    const QString tip = QStringLiteral("0.1 - 10.0mm");
    m_editDistance->SetToolTipText(&tip, TRUE);
    m_radios[0]->setChecked(m_nSide == 0);
    m_radios[1]->setChecked(m_nSide == 1);
    m_radios[2]->setChecked(m_nMaintain == 0);
    m_radios[3]->setChecked(m_nMaintain == 1);
}

void COffsetDlg::OnOK()
{
    double distance = 0.0;
    m_editDistance->GetValueDouble(&distance);
    // Compared as whole tenths with the rest dropped: 2.5 mm gives 25, while 0.05 gives 0 and is
    // refused. The tip in OnInitDialog is fixed text, so it has to change along with the two
    // limits.
    const int tenths = TruncToInt(distance * 10.0);
    if (tenths < kMinTenths || tenths > kMaxTenths) {
        dialogs::RefuseField(*m_editDistance);
        return;
    }
    // Nothing is stored before this point, so a refused distance leaves the previous values in
    // place. m_bInward and m_bKeepPitch restate the two indexes as flags and are set with them to
    // stay in step.
    m_dDistance = distance;
    m_nSide = m_radios[1]->isChecked() ? 1 : 0;
    m_nMaintain = m_radios[3]->isChecked() ? 1 : 0;
    m_bInward = m_nSide == 0 ? TRUE : FALSE;
    m_bKeepPitch = m_nMaintain == 0 ? TRUE : FALSE;
    EndOk();
}
