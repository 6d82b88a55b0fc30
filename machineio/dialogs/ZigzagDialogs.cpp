/*
 * Two dialogs show the numbers of a zigzag pattern beside a preview: one only displays them for
 * confirmation, the other lets them be edited. OnInitDialog copies the member values into the
 * controls, and OnOK reads them back before passing on to the base class, so the caller sets the
 * members before the first and reads them after the second. The output dialog also keeps a second
 * copy of the values in m_settings, lengths in tenths and counts as they are. Each accepted edit
 * goes into that copy first, and RedrawPreview then draws from it.
 */
#include "machineio/dialogs/ZigzagDialogs.h"

#include "controls/ToolTipEdit.h"
#include "machineio/dialogs/PreICON.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MachineDataFiles.h"
#include "machineio/formats/PreviewRecords.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>
#include <limits>

namespace {

// The order is shared by both dialogs and by the control ids, which run on in the same sequence.
// The input dialog uses entry i for row i; the output dialog takes entry 0 for its mode list and
// entry i + 1 for edit i. Moving an entry puts a label beside the wrong value.
constexpr UINT kZigzagLabels[] = {
    kStrSewingModeLabel,     kStrStitchLengthLabel,    kStrZigzagWidthLabel,
    kStrFixedStitchesLabel,  kStrCondensedPitchLabel,  kStrStartTackStitchesLabel,
    kStrStartTackWidthLabel, kStrEndTackStitchesLabel, kStrEndTackWidthLabel};

// The run-time's text of a number in its data exchange: the shortest form of 15
// significant digits ("0.5", "5").
QString ExchangeText(double value)
{
    return QString::number(value, 'g', 15);
}

// Tenths of a millimetre, truncated toward zero, held inside the int range.
int TruncatedTenths(double millimetres)
{
    // Truncation works alike on both sides of zero: 1.29 gives 12 and -1.29 gives -12.
    const double tenths = std::trunc(millimetres * 10);
    // The test is written negated so that a NaN, for which every comparison is false, also ends
    // here instead of reaching the cast, where it would be undefined.
    if (!(tenths > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (tenths >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(tenths);
}

// The range tool tips, with the locale's decimal point and minus sign as the edits
// show their numbers.
QString LocalNumberText(QString text)
{
    // Every '-' is replaced, the one between the two bounds as well as a sign. With a decimal
    // comma "(-5.0 - 2.5)mm" becomes "(-5,0 - 2,5)mm".
    const NumericLocaleChars& chars = CNumericEdit::s_locale;
    text.replace(QLatin1Char('.'), QChar(chars.m_chDecimalPoint));
    text.replace(QLatin1Char('-'), QChar(chars.m_chMinusSign));
    return text;
}

QString LengthRangeTip(double low, double high)
{
    return LocalNumberText(QString::asprintf("(%.1f - %.1f)mm", low, high));
}

QString CountRangeTip(int low, int high)
{
    return LocalNumberText(QString::asprintf("(%d - %d)", low, high));
}

// True for the five edits that hold a length with one decimal, kept in m_settings as tenths; the
// other edits hold whole counts. The choice of decimals, tool tip, limits and parsing all hang on
// this test, so a new length edit has to be added here.
bool IsLengthId(int id)
{
    return id == kIdZigzagStitchLength || id == kIdZigzagWidth || id == kIdZigzagCondensedPitch ||
           id == kIdZigzagStartTackWidth || id == kIdZigzagEndTackWidth;
}

// The setting each edit of the output dialog drives.
int SettingOfId(int id)
{
    // The ids and the setting indexes are separate numberings, hence the table. The end tack width
    // has no case of its own and is reached through the default, which means that an unlisted id
    // would land on it too.
    switch (id) {
    case kIdZigzagStitchLength:
        return kZigzagStitchLength;
    case kIdZigzagWidth:
        return kZigzagWidth;
    case kIdZigzagFixedStitches:
        return kZigzagFixedStitches;
    case kIdZigzagCondensedPitch:
        return kZigzagCondensedPitch;
    case kIdZigzagStartTackStitches:
        return kZigzagStartTackStitches;
    case kIdZigzagStartTackWidth:
        return kZigzagStartTackWidth;
    case kIdZigzagEndTackStitches:
        return kZigzagEndTackStitches;
    default:
        return kZigzagEndTackWidth;
    }
}

// The accepted signal is left for the caller to connect, since both dialogs send it to their own
// OnOK, which must read the controls first. The object names carry the button ids, as they do for
// the other controls.
QDialogButtonBox* MakeButtons(QDialog* dialog, UINT okText)
{
    auto* buttons = new QDialogButtonBox(Qt::Vertical, dialog);
    QPushButton* ok = buttons->addButton(LoadImportExportString(okText), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(LoadImportExportString(kStrCancelButton), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QString::number(IDCANCEL));
    return buttons;
}

CPreICON* MakePreview(QWidget* parent, int id)
{
    auto* preview = new CPreICON(parent);
    preview->setObjectName(QString::number(id));
    preview->setFixedSize(kZigzagPreviewWidth, kZigzagPreviewHeight);
    return preview;
}

} // namespace

// --- C301NInputDlg ---

C301NInputDlg::C301NInputDlg(QWidget* parent) : CConversionDialog(parent)
{
    setWindowTitle(LoadImportExportString(kStrPatternConfirmation));
    auto* layout = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    // The id of an edit is the id of the first one plus its row, which is what lets Edit() find it
    // by subtraction.
    for (int i = 0; i < 9; ++i) {
        grid->addWidget(new QLabel(LoadImportExportString(kZigzagLabels[i]), this), i, 0);
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QString::number(kIdZigzagSewingModeText + i));
        // The values can be looked at but not typed over, so OnOK gets back the texts that
        // OnInitDialog wrote.
        m_edits[i]->setReadOnly(true);
        grid->addWidget(m_edits[i], i, 1);
    }
    layout->addLayout(grid);
    m_preview = MakePreview(this, kIdZigzagInputPreview);
    layout->addWidget(m_preview);
    QDialogButtonBox* buttons = MakeButtons(this, kStrImportButton);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

C301NInputDlg::~C301NInputDlg() = default;

QLineEdit* C301NInputDlg::Edit(int id) const
{
    // Gives null for an id outside the nine edits. The callers here use the result unchecked, so
    // they must pass only ids of this dialog.
    const int i = id - kIdZigzagSewingModeText;
    return i >= 0 && i < 9 ? m_edits[i] : nullptr;
}

void C301NInputDlg::OnInitDialog()
{
    m_preview->setFixedSize(kZigzagPreviewWidth, kZigzagPreviewHeight);
    Edit(kIdZigzagSewingModeText)->setText(m_strSewingMode);
    Edit(kIdZigzagStitchLength)->setText(ExchangeText(m_dStitchLength));
    Edit(kIdZigzagWidth)->setText(ExchangeText(m_dZigzagWidth));
    Edit(kIdZigzagFixedStitches)->setText(QString::number(m_nFixedStitches));
    Edit(kIdZigzagCondensedPitch)->setText(ExchangeText(m_dCondensedPitch));
    Edit(kIdZigzagStartTackStitches)->setText(QString::number(m_nStartTackStitches));
    Edit(kIdZigzagStartTackWidth)->setText(ExchangeText(m_dStartTackWidth));
    Edit(kIdZigzagEndTackStitches)->setText(QString::number(m_nEndTackStitches));
    Edit(kIdZigzagEndTackWidth)->setText(ExchangeText(m_dEndTackWidth));
}

void C301NInputDlg::OnOK()
{
    // The members are parsed again from the texts, so OnInitDialog must have filled the edits
    // before. A length comes back rounded to 15 significant digits: 0.30000000000000004 is shown
    // as "0.3" and returns as 0.3.
    m_strSewingMode = Edit(kIdZigzagSewingModeText)->text();
    const auto number = [this](int id) { return TextToDouble(Edit(id)->text().toLatin1()); };
    const auto count = [this](int id) { return TextToInt(Edit(id)->text().toLatin1()); };
    m_dStitchLength = number(kIdZigzagStitchLength);
    m_dZigzagWidth = number(kIdZigzagWidth);
    m_nFixedStitches = count(kIdZigzagFixedStitches);
    m_dCondensedPitch = number(kIdZigzagCondensedPitch);
    m_nStartTackStitches = count(kIdZigzagStartTackStitches);
    m_dStartTackWidth = number(kIdZigzagStartTackWidth);
    m_nEndTackStitches = count(kIdZigzagEndTackStitches);
    m_dEndTackWidth = number(kIdZigzagEndTackWidth);
    CConversionDialog::OnOK();
}

// --- C301NOutputDlg ---

C301NOutputDlg::C301NOutputDlg(QWidget* parent) : CConversionDialog(parent)
{
    setWindowTitle(LoadImportExportString(kStrPatternParameterSetting));
    auto* layout = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(LoadImportExportString(kStrSewingModeLabel), this), 0, 0);
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QString::number(kIdZigzagSewingModeList));
    grid->addWidget(m_mode, 0, 1);
    // Edit i stands in grid row i + 1, below the mode list, and takes label i + 1. For i = 2 that
    // is the fixed stitches label in row 3, with the id kIdZigzagStitchLength + 2.
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(LoadImportExportString(kZigzagLabels[i + 1]), this), i + 1, 0);
        m_edits[i] = new CToolTipEdit(this);
        m_edits[i]->setObjectName(QString::number(kIdZigzagStitchLength + i));
        // The filter is how the dialog learns that an edit has lost the focus; see eventFilter.
        m_edits[i]->installEventFilter(this);
        grid->addWidget(m_edits[i], i + 1, 1);
    }
    layout->addLayout(grid);
    m_preview = MakePreview(this, kIdZigzagOutputPreview);
    layout->addWidget(m_preview);
    QDialogButtonBox* buttons = MakeButtons(this, kStrExportButton);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

C301NOutputDlg::~C301NOutputDlg() = default;

CToolTipEdit* C301NOutputDlg::Edit(int id) const
{
    const int i = id - kIdZigzagStitchLength;
    return i >= 0 && i < 8 ? m_edits[i] : nullptr;
}

void C301NOutputDlg::OnInitDialog()
{
    for (int id = kIdZigzagStitchLength; id <= kIdZigzagEndTackWidth; ++id) {
        CToolTipEdit* edit = Edit(id);
        // The condensed pitch is the only value whose lower limit is below zero (-5.0).
        edit->m_bAllowMinus = id == kIdZigzagCondensedPitch;
        edit->SetDecimals(IsLengthId(id) ? 1 : 0);
    }
    // The settings are filled before SetToolTips runs, because the tip of the condensed pitch
    // takes its upper bound from the stitch length stored here.
    m_settings[kZigzagWidth] = static_cast<std::int8_t>(TruncatedTenths(m_dZigzagWidth));
    m_settings[kZigzagStartTackWidth] = static_cast<std::int8_t>(TruncatedTenths(m_dStartTackWidth));
    m_settings[kZigzagCondensedPitch] = static_cast<std::int8_t>(TruncatedTenths(m_dCondensedPitch));
    m_settings[kZigzagStitchLength] = static_cast<std::int8_t>(TruncatedTenths(m_dStitchLength));
    m_settings[kZigzagEndTackWidth] = static_cast<std::int8_t>(TruncatedTenths(m_dEndTackWidth));
    m_settings[kZigzagEndTackStitches] = static_cast<std::int8_t>(m_nEndTackStitches);
    m_settings[kZigzagStartTackStitches] = static_cast<std::int8_t>(m_nStartTackStitches);
    m_settings[kZigzagFixedStitches] = static_cast<std::int8_t>(m_nFixedStitches);
    m_settings[kZigzagSewingMode] = static_cast<std::int8_t>(m_nSewingMode);
    {
        // The texts are written before the edits are watched.
        Edit(kIdZigzagFixedStitches)->SetValueInt(m_nFixedStitches);
        Edit(kIdZigzagStartTackStitches)->SetValueInt(m_nStartTackStitches);
        Edit(kIdZigzagEndTackStitches)->SetValueInt(m_nEndTackStitches);
        Edit(kIdZigzagStitchLength)->SetValueDouble(m_dStitchLength, 1);
        Edit(kIdZigzagWidth)->SetValueDouble(m_dZigzagWidth, 1);
        Edit(kIdZigzagCondensedPitch)->SetValueDouble(m_dCondensedPitch, 1);
        Edit(kIdZigzagStartTackWidth)->SetValueDouble(m_dStartTackWidth, 1);
        Edit(kIdZigzagEndTackWidth)->SetValueDouble(m_dEndTackWidth, 1);
        // Clearing and refilling the list changes its current index. On a repeated call, with the
        // signal already connected, OnModeChange would overwrite m_nSewingMode before it is used
        // to select the entry below.
        const QSignalBlocker block(m_mode);
        m_mode->clear();
        m_mode->addItem(QStringLiteral("NORMAL"));
        m_mode->addItem(QStringLiteral("AUTO"));
        // A mode other than 0 or 1 leaves the list with nothing selected.
        m_mode->setCurrentIndex(m_nSewingMode >= 0 && m_nSewingMode < 2 ? m_nSewingMode : -1);
    }
    m_preview->setFixedSize(kZigzagPreviewWidth, kZigzagPreviewHeight);
    SetToolTips();
    // The connections are made once only. A second set would run the handlers twice for each
    // change.
    if (!m_bInitialised) {
        m_bInitialised = true;
        for (int id = kIdZigzagStitchLength; id <= kIdZigzagEndTackWidth; ++id)
            connect(Edit(id), &QLineEdit::textChanged, this, [this, id] { OnEditChange(id); });
        connect(m_mode, &QComboBox::currentIndexChanged, this, [this](int index) { OnModeChange(index); });
    }
}

void C301NOutputDlg::SetToolTips()
{
    // The bounds shown here are the limits OnEditChange enforces in tenths, for example 5.0 for
    // 50, so the two must be changed together. The condensed pitch may not exceed the stitch
    // length, which is why the tips are rebuilt whenever that changes.
    const double stitchLength = m_settings[kZigzagStitchLength] / 10.0;
    for (int id = kIdZigzagStitchLength; id <= kIdZigzagEndTackWidth; ++id) {
        QString tip;
        if (id == kIdZigzagStitchLength)
            tip = LengthRangeTip(0.0, 5.0);
        else if (id == kIdZigzagCondensedPitch)
            tip = LengthRangeTip(-5.0, stitchLength);
        else if (IsLengthId(id))
            tip = LengthRangeTip(0.0, 10.0);
        else
            tip = CountRangeTip(0, 99);
        Edit(id)->SetToolTipText(&tip, TRUE);
    }
}

void C301NOutputDlg::OnEditChange(int id)
{
    CToolTipEdit* edit = Edit(id);
    // Writes a corrected value without calling OnEditChange again from within itself. The block
    // ends before the focus and selection are set; selecting the whole text lets the next key
    // replace it.
    const auto replace = [&](const auto& write) {
        {
            const QSignalBlocker block(edit);
            write();
        }
        edit->setFocus();
        edit->selectAll();
    };
    int value = 0;
    if (IsLengthId(id)) {
        double typed = 0.0;
        edit->GetValueDouble(&typed);
        value = TruncatedTenths(typed);
        int low = 0, high = id == kIdZigzagStitchLength ? 50 : 100;
        if (id == kIdZigzagCondensedPitch) {
            low = -50;
            high = m_settings[kZigzagStitchLength];
        }
        // A stitch length typed as 12.3 arrives as 123, is held at 50 and is written back as 5.0.
        if (value < low || value > high) {
            value = value < low ? low : high;
            replace([&] { edit->SetValueDouble(value / 10.0, 1); });
        }
    } else {
        edit->GetValueInt(&value);
        if (value < 0 || value > 99) {
            value = value < 0 ? 0 : 99;
            replace([&] { edit->SetValueInt(value); });
        }
    }
    // The value has been held to its range by now, at most 100 in size, so it fits the signed
    // byte.
    m_settings[SettingOfId(id)] = static_cast<std::int8_t>(value);
    if (id == kIdZigzagStitchLength) {
        // A shorter stitch length pulls the condensed pitch down with it. With a pitch of 2.5,
        // going from 3.0 to 2.0 compares 25 with 20 and sets the pitch to 2.0. Its signal is
        // blocked, so its setting has to be stored here by hand; one redraw at the end then serves
        // both changes.
        if (m_settings[kZigzagCondensedPitch] > value) {
            const QSignalBlocker block(Edit(kIdZigzagCondensedPitch));
            Edit(kIdZigzagCondensedPitch)->SetValueDouble(value / 10.0, 1);
            m_settings[kZigzagCondensedPitch] = static_cast<std::int8_t>(value);
        }
        SetToolTips();
    }
    RedrawPreview();
}

void C301NOutputDlg::OnEditKillFocus(int id)
{
    CToolTipEdit* edit = Edit(id);
    // Reads the number and writes it back in its standard form once typing is over; doing so on
    // each key would disturb the text being typed. Signals are not blocked here, so a changed text
    // can run OnEditChange again.
    if (IsLengthId(id)) {
        double value = 0.0;
        edit->GetValueDouble(&value);
        edit->SetValueDouble(value, 1);
    } else {
        int value = 0;
        edit->GetValueInt(&value);
        edit->SetValueInt(value);
    }
}

void C301NOutputDlg::OnModeChange(int index)
{
    // The mode member follows the list at once, whereas the number members wait for OnOK.
    m_nSewingMode = index;
    m_settings[kZigzagSewingMode] = static_cast<std::int8_t>(index);
    RedrawPreview();
}

void C301NOutputDlg::RedrawPreview()
{
    // Draws the program file with the current settings into the drawing data file in the temporary
    // folder, then has the preview paint. Without a folder, or when the drawing file cannot be
    // opened, it returns silently and the preview is not repainted.
    CIptEptCommonFun common;
    const QString folder = common.GetTempFolder();
    if (folder.isEmpty())
        return;
    CDrawpattern drawing;
    if (!drawing.Open(folder + kDrawDataFileName))
        return;
    if (const std::optional<QByteArray> program = ReadRegularFile(m_strProgramFile)) {
        // The drawing gets a view of the bytes held by program, which therefore has to outlive the
        // call. The area is centred on the origin, 128 wide and 400 high.
        drawing.DrawZigzagPreview({reinterpret_cast<const std::uint8_t*>(program->constData()),
                                   static_cast<std::size_t>(program->size())},
                                  m_settings, -64, -200, 64, 200);
    }
    // The drawing is closed before the preview is asked to paint, and also when the program could
    // not be read. repaint() paints immediately instead of queueing as update() would.
    drawing.Close();
    if (m_preview->isVisible())
        m_preview->repaint();
}

bool C301NOutputDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        for (int id = kIdZigzagStitchLength; id <= kIdZigzagEndTackWidth; ++id)
            if (watched == Edit(id))
                OnEditKillFocus(id);
    // The event is passed on after the edit has been tidied, so the edit still handles its own
    // loss of focus.
    return CConversionDialog::eventFilter(watched, event);
}

void C301NOutputDlg::OnOK()
{
    const auto length = [this](int id) {
        double v = 0.0;
        Edit(id)->GetValueDouble(&v);
        return v;
    };
    const auto count = [this](int id) {
        int v = 0;
        Edit(id)->GetValueInt(&v);
        return v;
    };
    // The numbers are taken from the edits, not from m_settings, which holds only truncated
    // tenths.
    m_dStitchLength = length(kIdZigzagStitchLength);
    m_dZigzagWidth = length(kIdZigzagWidth);
    m_dCondensedPitch = length(kIdZigzagCondensedPitch);
    m_dStartTackWidth = length(kIdZigzagStartTackWidth);
    m_dEndTackWidth = length(kIdZigzagEndTackWidth);
    m_nFixedStitches = count(kIdZigzagFixedStitches);
    m_nStartTackStitches = count(kIdZigzagStartTackStitches);
    m_nEndTackStitches = count(kIdZigzagEndTackStitches);
    m_nSewingMode = m_mode->currentIndex();
    CConversionDialog::OnOK();
}
