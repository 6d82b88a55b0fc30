/*
 * Keeps one record, m_param, in step with two button groups and the cutter edit. A click or typed
 * text first updates the record, through SetV355NFrame or AcceptCutterSize; Redraw then draws the
 * stream with that record, and CheckFlags turns the record's error flags into a message and the
 * state of the OK button. OnInitDialog fills the controls from the caller's members, runs the same
 * chain once and connects the change handlers last. The order matters, because CheckFlags judges
 * whatever flags the record holds after Redraw.
 */
#include "machineio/dialogs/V355NOutputDlg.h"

#include "controls/NumericEdit.h"
#include "controls/NumericLocale.h"
#include "machineio/dialogs/PreICON.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "model/PlaneGeometry.h"
#include "platform/MessageBox.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// In mm, indexed by work clamp. The entries follow the groups of three that SetV355NFrame uses for
// the width, but the last group starts at 33.0: clamp 6 gives 33.0, clamp 7 21.0 and clamp 8 16.0.
constexpr double kClampHeights[9] = {41.0, 33.0, 21.0, 41.0, 33.0, 21.0, 33.0, 21.0, 16.0};

// Shows a number as "%g" does, with the locale's decimal point as the edit takes it.
QString ShortNumberText(double value)
{
    // "%g" drops trailing zeros and asprintf writes "." whatever the locale, so the replacement
    // below finds it: 2.50 becomes "2.5", or "2,5" with a decimal comma.
    QString text = QString::asprintf("%g", value);
    text.replace(QLatin1Char('.'), QChar(CNumericEdit::s_locale.m_chDecimalPoint));
    return text;
}

void SelectButton(QButtonGroup* group, int index)
{
    // An exclusive group does not let its checked button be unchecked, so index -1 could not clear
    // the selection. With exclusivity off, each button simply gets its own state.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(group->id(button) == index);
    group->setExclusive(true);
}

} // namespace

void SetV355NFrame(int needlePlate, int workClamp, stV355NPreviewParam& param)
{
    if (needlePlate == 0) {
        param.frameWidth = 4.0;
    } else if (needlePlate == 1 && workClamp >= 0 && workClamp <= 8) {
        // Clamp 4 on plate 1 falls in the middle group: width 5.4 here, height 33.0 from the
        // table.
        param.frameWidth = workClamp <= 2 ? 6.0 : workClamp <= 5 ? 5.4 : 4.0;
    }
    if (workClamp >= 0 && workClamp <= 8)
        param.frameHeight = kClampHeights[workClamp];
    // Both indices are recorded even when out of range, so -1 can stand here beside the measures
    // of an earlier choice.
    param.needlePlate = needlePlate;
    param.workClamp = workClamp;
}

V355NOutputDlg::V355NOutputDlg(QWidget* parent) : CConversionDialog(parent)
{
    setWindowTitle(LoadImportExportString(kStrOutputParameterSetting));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    auto* plateBox = new QGroupBox(LoadImportExportString(kStrNeedlePlateSize), this);
    auto* plateLayout = new QVBoxLayout(plateBox);
    m_plates = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* button = new QRadioButton(LoadImportExportString(kStrNeedlePlate0 + i), plateBox);
        button->setObjectName(QString::number(kIdNeedlePlate0 + i));
        m_plates->addButton(button, i);
        plateLayout->addWidget(button);
    }
    left->addWidget(plateBox);

    auto* clampBox = new QGroupBox(LoadImportExportString(kStrWorkClampSize), this);
    auto* clampLayout = new QVBoxLayout(clampBox);
    m_clamps = new QButtonGroup(this);
    for (int i = 0; i < 9; ++i) {
        auto* button = new QRadioButton(LoadImportExportString(kStrWorkClamp0 + i), clampBox);
        // The clamp ids are not consecutive, so the name comes from the table, while the group id
        // stays the plain index that m_nWorkClamp holds.
        button->setObjectName(QString::number(kIdWorkClamps[i]));
        m_clamps->addButton(button, i);
        clampLayout->addWidget(button);
    }
    left->addWidget(clampBox);

    auto* cutterRow = new QHBoxLayout;
    cutterRow->addWidget(new QLabel(LoadImportExportString(kStrCutterSizeLabel), this));
    m_cutter = new CNumericEdit(this);
    m_cutter->setObjectName(QString::number(kIdCutterSize));
    cutterRow->addWidget(m_cutter);
    cutterRow->addWidget(new QLabel(LoadImportExportString(kStrMillimetreUnit), this));
    left->addLayout(cutterRow);
    layout->addLayout(left);

    m_preview = new CPreICON(this);
    m_preview->setObjectName(QString::number(kIdV355NPreview));
    m_preview->setFixedSize(kV355NPreviewWidth, kV355NPreviewHeight);
    layout->addWidget(m_preview);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    m_ok = buttons->addButton(LoadImportExportString(kStrOkButton), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QString::number(IDOK));
    m_ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(LoadImportExportString(kStrCancelButton), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QString::number(IDCANCEL));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

V355NOutputDlg::~V355NOutputDlg() = default;

QRadioButton* V355NOutputDlg::NeedlePlateButton(int index) const
{
    // The cast holds because the constructor adds nothing but radio buttons to the group; an index
    // without a button gives null.
    return static_cast<QRadioButton*>(m_plates->button(index));
}

QRadioButton* V355NOutputDlg::WorkClampButton(int index) const
{
    return static_cast<QRadioButton*>(m_clamps->button(index));
}

void V355NOutputDlg::AcceptCutterSize(double size)
{
    const double previous = m_param.cutterSize;
    m_param.acceptedCutterSize = previous;
    m_param.cutterSize = size;
    // Rounding first removes binary noise, such as 1.1 * 100 landing just above 110, which would
    // leave a remainder. 2.5 gives 250, remainder 0, and is taken; 2.55 gives 255, remainder 5,
    // and the size held before comes back.
    const double hundredths = RoundHalfAway(size * 100);
    m_bCutterOnGrid = std::fmod(hundredths, 10.0) == 0.0;
    if (!m_bCutterOnGrid)
        m_param.cutterSize = previous;
}

void V355NOutputDlg::OnInitDialog()
{
    m_cutter->m_bAllowMinus = FALSE;
    m_cutter->SetDecimals(3);
    m_preview->setFixedSize(kV355NPreviewWidth, kV355NPreviewHeight);
    {
        // When the dialog is initialised again the edit is already connected; the blocker keeps
        // this text from running OnCutterChange.
        const QSignalBlocker block(m_cutter);
        m_cutter->setText(ShortNumberText(m_dCutterSize));
    }
    SelectButton(m_plates, m_nNeedlePlate);
    SelectButton(m_clamps, m_nWorkClamp);
    AcceptCutterSize(m_dCutterSize);
    SetV355NFrame(m_nNeedlePlate, m_nWorkClamp, m_param);
    Redraw();
    CheckFlags();
    // Connecting twice would run each handler twice per change, and show its message twice.
    if (!m_bConnected) {
        m_bConnected = true;
        connect(m_plates, &QButtonGroup::idClicked, this, [this](int id) {
            m_nNeedlePlate = id;
            OnSelectionChange();
        });
        connect(m_clamps, &QButtonGroup::idClicked, this, [this](int id) {
            m_nWorkClamp = id;
            OnSelectionChange();
        });
        connect(m_cutter, &QLineEdit::textChanged, this, [this] { OnCutterChange(); });
    }
}

void V355NOutputDlg::OnSelectionChange()
{
    SetV355NFrame(m_nNeedlePlate, m_nWorkClamp, m_param);
    Redraw();
    CheckFlags();
    if (m_preview->isVisible())
        m_preview->repaint();
}

void V355NOutputDlg::OnCutterChange()
{
    const QString text = m_cutter->text();
    // An emptied edit is no size: the last number, the preview and the state of OK stay until
    // something is typed.
    if (text.isEmpty())
        return;
    m_dCutterSize = NumericTextToDouble(text, CNumericEdit::s_locale);
    AcceptCutterSize(m_dCutterSize);
    Redraw();
    CheckFlags();
    if (m_preview->isVisible())
        m_preview->repaint();
}

void V355NOutputDlg::Redraw()
{
    CIptEptCommonFun common;
    const QString folder = common.GetTempFolder();
    if (folder.isEmpty())
        return;
    CDrawpattern drawing;
    if (!drawing.Open(folder + kDrawDataFileName))
        return;
    if (const std::optional<QByteArray> stream = ReadRegularFile(m_strAllPath)) {
        // The span points into the stream's own buffer, so it is valid just inside this block.
        drawing.DrawV355NPreview({reinterpret_cast<const std::uint8_t*>(stream->constData()),
                                  static_cast<std::size_t>(stream->size())},
                                 m_param);
    }
    drawing.Close();
}

void V355NOutputDlg::CheckFlags()
{
    UINT message = 0;
    if (m_param.firstCutError)
        message = kStrFirstCutError;
    else if (m_param.feedBetweenStitches)
        message = kStrFeedBetweenStitches;
    else if (m_param.frameError)
        message = kStrFrameAreaExceeded;
    if (message != 0)
        AfxMessageBox(LoadImportExportString(message), MB_OK);
    // An off-grid size shows no message and does not count as an error; it merely holds OK back in
    // the next line.
    m_bError = message != 0 ? 1 : 0;
    m_ok->setEnabled(m_bError == 0 && m_bCutterOnGrid);
}

void V355NOutputDlg::OnOK()
{
    // OnOK is public and can be called without the button, so the button's state is checked again
    // before anything is handed back.
    if (!m_ok->isEnabled())
        return;
    m_nNeedlePlate = m_plates->checkedId();
    m_nWorkClamp = m_clamps->checkedId();
    CConversionDialog::OnOK();
}
