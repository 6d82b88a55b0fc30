/*
 * Lets the user edit the program's stitch, trace, device, language and file settings, and checks
 * them together on OK. OnInitDialog copies the members into the controls; from then on the change
 * handlers write most edits straight back into the members, before any check. When a pitch field
 * is finished, the values depending on it are clamped and the tool tips rebuilt, since the allowed
 * ranges depend on one another. OnOK compares whole hundredths or thousandths rather than doubles,
 * and stops at the first field out of range. As members change while the user types, they hold
 * accepted values only after IDOK.
 */
#include "frame/dialogs/OptionDlg.h"

#include "controls/NumericEdit.h"
#include "controls/ToolTipEdit.h"
#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "frame/dialogs/FileDialogStrings.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>

#include <algorithm>
#include <utility>

using dialogs::Place;

namespace {

// The index in this table is also the index in the baud combo. The handler and the search in
// OnInitDialog use a literal 5, which has to change with the number of entries.
constexpr int kBaudRates[] = {9600, 19200, 38400, 57600, 115200};

// One lister shared by all dialogs of the process; while it is empty, RemovableVolumes asks the
// system.
COptionDlg::VolumeLister& Volumes()
{
    static COptionDlg::VolumeLister lister;
    return lister;
}

// The value in whole hundredths or thousandths as the dialog compares them.
int Hundredths(double v)
{
    // The added 0.001 is a tenth of a unit and makes up for binary fractions lying just below
    // their decimal value: 0.29 * 100 is 28.999..., which would be cut to 28, while 0.291 * 100 is
    // cut to 29.
    return TruncToInt((v + 0.001) * 100.0);
}
int MarginThousandths(double v)
{
    // Here 0.001 is one whole unit, unlike the slack in the other two helpers, so a margin may be
    // compared only with a limit that went through this function too.
    return TruncToInt((v + 0.001) * 1000.0);
}
int ScaleThousandths(double v)
{
    // The slack is a tenth of a thousandth: 0.005 becomes 5.1 and is cut to 5, 0.5 becomes 500.1
    // and is cut to 500, so both ends of the scale range are accepted.
    return TruncToInt((v + 0.0001) * 1000.0);
}

// Parses with the same locale that Show formats with, so a text written by Show reads back as the
// number it displays.
double TextValue(const CToolTipEdit* edit)
{
    return NumericTextToDouble(edit->text(), CNumericEdit::s_locale);
}

} // namespace

// Has to be called before a dialog opens, because OnInitDialog reads the list once. An empty
// function brings the system's volumes back.
void COptionDlg::SetVolumeLister(VolumeLister lister)
{
    Volumes() = std::move(lister);
}

QStringList COptionDlg::RemovableVolumes()
{
    if (Volumes())
        return Volumes()();
    // A card reader's volume is mounted under the removable-media folders.
    QStringList out;
    // Only ready volumes below one of the three folders are listed. The trailing slash in each
    // prefix keeps out a volume mounted on the folder itself, such as /mnt.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (volume.isValid() && volume.isReady() && !volume.isRoot() &&
            (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")) ||
             root.startsWith(QLatin1String("/mnt/"))))
            out << root;
    }
    return out;
}

COptionDlg::COptionDlg(QWidget* parent) : CDialog(parent)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsOptionOptionSetting));
    // Each column of labels as wide as the language's longest; fields, groups and the
    // dialog grow with them.
    const int lw =
        dialogs::TextUnits({LoadFrameString(kIdsOptionMaximum), LoadFrameString(kIdsOptionMinimum),
                            LoadFrameString(kIdsOptionMaximumLength), LoadFrameString(kIdsCommonPitchLabel),
                            LoadFrameString(kIdsOptionMargin), LoadFrameString(kIdsOptionScale),
                            LoadFrameString(kIdsOptionAutoSaveMin), LoadFrameString(kIdsOptionLanguage)},
                           64);
    // Left edge of the left column's fields: label start 14, label width, gap of 2.
    const int fx = 14 + lw + 2;
    const int bw = dialogs::TextUnits({LoadFrameString(kIdsCommonDefault), LoadFrameString(kIdsCommonOK),
                                       LoadFrameString(kIdsCommonCancel)},
                                      50, dialogs::kButtonPadding);
    // The left groups start at 7 and must enclose the fields or the Default button, whichever is
    // wider, plus a margin of 7. With lw 64 and bw 50, fx is 80 and the width is max(150, 130) =
    // 150.
    const int lgw = std::max(150, fx + std::max(50, bw) + 7 - 7);
    // The right column must clear the 70 wide language combo, the widest fixed field on the left:
    // with fx 80, max(164, 157) = 164.
    const int x2 = std::max(164, fx + 70 + 7);
    const int rlw =
        dialogs::TextUnits({LoadFrameString(kIdsOptionXG855Port), LoadFrameString(kIdsOptionHFZ6Port),
                            LoadFrameString(kIdsOptionBaudrate), LoadFrameString(kIdsOptionCFDrive)},
                           60);
    const int cx = x2 + 6 + rlw + 4;
    const int mw = dialogs::TextUnits({LoadFrameString(kIdsOptionExportROMFileAsMOTFormat)}, 150,
                                      dialogs::kCheckPadding);
    // Wide enough for the combos, which end at cx + 76, and for the check box. With x2 164, rlw 60
    // and mw 150, cx is 234 and the width is max(160, 154, 162) = 162.
    const int rgw = std::max({160, cx + 76 + 8 - x2, mw + 12});
    const int uw = dialogs::TextUnits({LoadFrameString(kIdsCommonMm), LoadFrameString(kIdsOptionInch)}, 50,
                                      dialogs::kCheckPadding);
    setFixedSize(dialogs::DialogRect(0, 0, x2 + rgw + 6, 250).size());
    const auto label = [this, lw](const QString& text, int x, int y) {
        Place(new QLabel(text, this), 0, x, y + 2, lw, 8);
    };
    Place(new QGroupBox(LoadFrameString(kIdsCommonStitchLength), this), 0, 7, 4, lgw, 76);
    label(LoadFrameString(kIdsOptionMaximum), 14, 16);
    m_editMaxPitch = Place(new CToolTipEdit(this), IDC_MAX_PITCH, fx, 16, 50, 12);
    label(LoadFrameString(kIdsOptionMinimum), 14, 32);
    m_editMinPitch = Place(new CToolTipEdit(this), IDC_MIN_PITCH, fx, 32, 50, 12);
    label(LoadFrameString(kIdsOptionMaximumLength), 14, 48);
    m_editMaxLength = Place(new CToolTipEdit(this), IDC_MAX_LENGTH, fx, 48, 50, 12);
    Place(new QPushButton(LoadFrameString(kIdsCommonDefault), this), IDC_DEFAULT, fx, 63, bw, 13);
    Place(new QGroupBox(LoadFrameString(kIdsOptionTrace), this), 0, 7, 84, lgw, 44);
    label(LoadFrameString(kIdsCommonPitchLabel), 14, 96);
    m_editTracePitch = Place(new CToolTipEdit(this), IDC_TRACE_PITCH, fx, 96, 50, 12);
    label(LoadFrameString(kIdsOptionMargin), 14, 112);
    m_editTraceMargin = Place(new CToolTipEdit(this), IDC_TRACE_MARGIN, fx, 112, 50, 12);
    label(LoadFrameString(kIdsOptionScale), 14, 136);
    m_editScale = Place(new CToolTipEdit(this), IDC_SCALE, fx, 136, 50, 12);
    label(LoadFrameString(kIdsOptionAutoSaveMin), 14, 152);
    m_editAutosave = Place(new CToolTipEdit(this), IDC_AUTOSAVE, fx, 152, 50, 12);
    label(LoadFrameString(kIdsOptionLanguage), 14, 168);
    m_comboLanguage = Place(new QComboBox(this), IDC_LANGUAGE, fx, 168, 70, 14);
    const auto portLabel = [this, rlw](const QString& text, int x, int y) {
        Place(new QLabel(text, this), 0, x, y + 2, rlw, 8);
    };
    Place(new QGroupBox(LoadFrameString(kIdsOptionImportExport), this), 0, x2, 4, rgw, 120);
    portLabel(LoadFrameString(kIdsOptionXG855Port), x2 + 6, 16);
    m_comboFloppyPort = Place(new QComboBox(this), IDC_FLOPPY_PORT, cx, 16, 76, 14);
    portLabel(LoadFrameString(kIdsOptionHFZ6Port), x2 + 6, 32);
    m_comboRomPort = Place(new QComboBox(this), IDC_ROM_PORT, cx, 32, 76, 14);
    portLabel(LoadFrameString(kIdsOptionBaudrate), x2 + 6, 48);
    m_comboBaud = Place(new QComboBox(this), IDC_BAUD, cx, 48, 76, 14);
    portLabel(LoadFrameString(kIdsOptionCFDrive), x2 + 6, 64);
    m_comboCfDrive = Place(new QComboBox(this), IDC_CF_DRIVE, cx, 64, 76, 14);
    m_checkMot = Place(new QCheckBox(LoadFrameString(kIdsOptionExportROMFileAsMOTFormat), this), IDC_MOT,
                       x2 + 6, 84, mw, 10);
    Place(new QGroupBox(LoadFrameString(kIdsOptionDXFUnit), this), 0, x2, 128, rgw, 30);
    m_radioMm = Place(new QRadioButton(LoadFrameString(kIdsCommonMm), this), IDC_MM, x2 + 8, 140, uw, 10);
    m_radioInch =
        Place(new QRadioButton(LoadFrameString(kIdsOptionInch), this), IDC_INCH, x2 + 10 + uw, 140, uw, 10);
    auto* unit = new QButtonGroup(this);
    unit->addButton(m_radioMm);
    unit->addButton(m_radioInch);
    AddOkCancel(x2 + rgw - bw, 190, bw, 14, 4);

    // Resets only the two pitch limits to the machine's range. The trace pitch and maximum length
    // are left as they are and are still checked against the new limits by OnOK.
    connect(Button(IDC_DEFAULT), &QPushButton::clicked, this, [this] {
        m_dMinPitch = m_dMachineMin;
        m_dMaxPitch = m_dMachineMax;
        Show(m_editMinPitch, "%.2f", m_dMinPitch);
        Show(m_editMaxPitch, "%.2f", m_dMaxPitch);
        RefreshToolTips();
    });
    // activated comes only from a choice by the user, so the setCurrentIndex calls in OnInitDialog
    // do not write to the members. Ports are stored from 1: the first entry, index 0, gives port
    // 1.
    connect(m_comboFloppyPort, &QComboBox::activated, this, [this](int i) { m_nFloppyPort = i + 1; });
    connect(m_comboRomPort, &QComboBox::activated, this, [this](int i) { m_nRomWriterPort = i + 1; });
    connect(m_comboBaud, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < 5)
            m_nBaudrate = kBaudRates[i];
    });
    connect(m_comboCfDrive, &QComboBox::activated, this,
            [this](int i) { m_strCfDrive = m_comboCfDrive->itemText(i); });
    connect(m_comboLanguage, &QComboBox::activated, this, [this](int i) { m_nLanguage = i; });
    // Keeps the flag current between clicks; OnOK takes the final state from the box itself.
    connect(m_checkMot, &QCheckBox::clicked, this, [this] { m_bExportMot = m_bExportMot ? FALSE : TRUE; });
    // Pairs each decimal field with the member its text is written to. A new field of this kind
    // also needs its entry in the decimals table and a Show call in OnInitDialog.
    const std::pair<CToolTipEdit*, double*> doubles[] = {{m_editMinPitch, &m_dMinPitch},
                                                         {m_editMaxPitch, &m_dMaxPitch},
                                                         {m_editScale, &m_dScale},
                                                         {m_editTracePitch, &m_dTracePitch},
                                                         {m_editTraceMargin, &m_dTraceMargin},
                                                         {m_editMaxLength, &m_dMaxLength}};
    // The value follows each keystroke, so on the way to 12.7 the member briefly holds 1 and 12.
    // Clamping therefore waits for editingFinished; doing it here would rewrite the text under the
    // user's hands. The init-captures copy the two pointers, as the loop's bindings end with each
    // pass.
    for (const auto& [edit, member] : doubles)
        connect(edit, &QLineEdit::textChanged, this,
                [edit = edit, member = member] { *member = TextValue(edit); });
    // Parsed as a decimal number and cut to whole minutes; an empty text must read as a number
    // here too, since no separate test for it is made.
    connect(m_editAutosave, &QLineEdit::textChanged, this,
            [this] { m_nAutosave = TruncToInt(TextValue(m_editAutosave)); });
    for (CToolTipEdit* edit : {m_editMinPitch, m_editMaxPitch})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            // Clamping comes before the tips, because the margin's tip is computed from the trace
            // pitch that may just have changed. The margin itself is adjusted only when the trace
            // pitch field is finished.
            ClampPitchAndLength();
            RefreshToolTips();
        });
    connect(m_editTracePitch, &QLineEdit::editingFinished, this, [this] {
        ClampMargin();
        RefreshToolTips();
    });
    for (CToolTipEdit* edit : {m_editAutosave, m_editScale, m_editTraceMargin, m_editMaxLength})
        connect(edit, &QLineEdit::editingFinished, this, &COptionDlg::RefreshToolTips);
}

COptionDlg::~COptionDlg() = default;

// asprintf writes a decimal point whatever the locale, and LocalizeNumberText adapts it. When the
// text changes, the handler stores the displayed number back into the member: 1.237 shown with
// "%.2f" leaves 1.24 there.
void COptionDlg::Show(CToolTipEdit* edit, const char* format, double value)
{
    edit->setText(LocalizeNumberText(QString::asprintf(format, value), CNumericEdit::s_locale));
}

// The cap is decided in whole thousandths. A pitch of 1.5 gives 750 and the limit 0.75; a pitch of
// 3.0 gives 1500, above 1000, and the limit 1.0.
double COptionDlg::MarginLimit() const
{
    const int half = TruncToInt(m_dTracePitch / 2.0 * 1000.0);
    return half > 1000 ? 1.0 : m_dTracePitch / 2.0;
}

// Fills the lists before selecting in them, and sets each field's decimals before its text.
// setText does not emit editingFinished, so nothing is clamped here: a value out of range is shown
// as the caller gave it and is first refused by OnOK.
void COptionDlg::OnInitDialog()
{
    for (int port = 1; port <= 6; ++port)
        m_comboFloppyPort->addItem(LoadFrameString(kIdsOptionCOM1).arg(port));
    for (int port = 1; port <= 9; ++port)
        m_comboRomPort->addItem(LoadFrameString(kIdsOptionCOM1).arg(port));
    for (int rate : kBaudRates)
        m_comboBaud->addItem(QString::number(rate));
    // A port outside the list selects nothing. The member keeps its value until the user picks an
    // entry, so OK without a choice returns it unchanged.
    m_comboFloppyPort->setCurrentIndex(m_nFloppyPort >= 1 && m_nFloppyPort <= 6 ? m_nFloppyPort - 1 : -1);
    m_comboRomPort->setCurrentIndex(m_nRomWriterPort >= 1 && m_nRomWriterPort <= 9 ? m_nRomWriterPort - 1
                                                                                   : -1);
    // Stays -1 for a rate not in the table, which leaves the combo blank and m_nBaudrate as it
    // was.
    int baud = -1;
    for (int i = 0; i < 5; ++i) {
        if (kBaudRates[i] == m_nBaudrate)
            baud = i;
    }
    m_comboBaud->setCurrentIndex(baud);
    const std::pair<CToolTipEdit*, char> decimals[] = {
        {m_editAutosave, 0}, {m_editTraceMargin, 1}, {m_editMaxPitch, 2}, {m_editMinPitch, 2},
        {m_editScale, 3},    {m_editTracePitch, 2},  {m_editMaxLength, 2}};
    for (const auto& [edit, places] : decimals) {
        edit->SetDecimals(places);
        edit->m_bAllowMinus = FALSE;
    }
    m_editAutosave->setText(QString::asprintf("%d", m_nAutosave));
    Show(m_editTraceMargin, "%.1f", m_dTraceMargin);
    Show(m_editMaxPitch, "%.2f", m_dMaxPitch);
    Show(m_editMinPitch, "%.2f", m_dMinPitch);
    Show(m_editTracePitch, "%.2f", m_dTracePitch);
    Show(m_editMaxLength, "%.2f", m_dMaxLength);
    Show(m_editScale, "%.3f", m_dScale);
    RefreshToolTips();
    m_comboCfDrive->addItems(RemovableVolumes());
    // findText gives -1 when the stored folder is not mounted at the moment. The combo is then
    // blank, but m_strCfDrive is kept and goes back to the caller unless another folder is chosen.
    m_comboCfDrive->setCurrentIndex(m_comboCfDrive->findText(m_strCfDrive));
    // The order defines the meaning of m_nLanguage, 0 for Chinese through 4 for Spanish, because
    // the handler stores the bare index.
    for (const UINT language : {kIdsLanguageChinese, kIdsLanguageEnglish, kIdsLanguageJapanese,
                                kIdsLanguageFrench, kIdsLanguageSpanish})
        m_comboLanguage->addItem(LoadFrameString(language));
    m_comboLanguage->setCurrentIndex(m_nLanguage >= 0 && m_nLanguage <= 4 ? m_nLanguage : -1);
    m_radioMm->setChecked(m_nDxfUnit == 0);
    m_radioInch->setChecked(m_nDxfUnit != 0);
    m_checkMot->setChecked(m_bExportMot != FALSE);
}

// Has to run again after any change of a pitch, since each pitch limit appears in the ranges of
// other fields. The fixed ranges for autosave and scale repeat the bounds in OnOK and must change
// with them.
void COptionDlg::RefreshToolTips()
{
    const auto tip = [](CToolTipEdit* edit, const QString& text) { edit->SetToolTipText(&text, TRUE); };
    tip(m_editAutosave, QStringLiteral("0 - 30"));
    tip(m_editTracePitch, QString::asprintf("%3.2f - %3.2f mm", m_dMinPitch, m_dMaxPitch));
    // The limit is cut, not rounded, to the field's one decimal. For a pitch of 1.5 the limit 0.75
    // is shown as 0.7; a shown 0.8 would be refused by OnOK.
    tip(m_editTraceMargin,
        QString::asprintf("%3.1f - %3.1f mm", 0.0, TruncToInt(MarginLimit() * 10.0) / 10.0));
    tip(m_editMaxPitch, QString::asprintf("%3.2f - %3.2f mm", m_dMinPitch, m_dMachineMax));
    tip(m_editMinPitch, QString::asprintf("%3.2f - %3.2f mm", m_dMachineMin, m_dMaxPitch));
    tip(m_editScale, QString::asprintf("%3.3f - %3.3f", 0.005, 0.5));
    tip(m_editMaxLength, QString::asprintf("%3.2f - %3.2f mm", m_dMinPitch, m_dMaxPitch));
}

// Pulls the trace pitch and the maximum length into the current pitch limits. The limits
// themselves are not corrected here; a maximum below the minimum is left for OnOK to refuse.
void COptionDlg::ClampPitchAndLength()
{
    const auto cut = [](double v) { return TruncToInt(v * 100.0); };
    for (auto [edit, value] :
         {std::pair{m_editTracePitch, &m_dTracePitch}, {m_editMaxLength, &m_dMaxLength}}) {
        // Compared in hundredths, the precision of the fields. If the maximum is lowered to 5.00
        // while the maximum length is 12.70, 1270 > 500 and the length becomes 5.00.
        if (cut(*value) > cut(m_dMaxPitch))
            *value = m_dMaxPitch;
        else if (cut(*value) < cut(m_dMinPitch))
            *value = m_dMinPitch;
        // Runs even when the value was in range, which brings a text such as "2" into the
        // two-decimal form.
        Show(edit, "%.2f", *value);
    }
}

// Fits the margin to a trace pitch just entered. With pitch 0.64 and margin 0.5, 64 < 100 holds
// and the margin becomes 0.32; Show then writes 0.3, and the change handler stores that 0.3 in the
// member.
void COptionDlg::ClampMargin()
{
    const auto cut = [](double v) { return TruncToInt(v * 100.0); };
    // The margin's odd rule: it is halved only while it does not exceed the maximum
    // stitch length.
    if (cut(m_dTraceMargin) <= cut(m_dMaxPitch) && cut(m_dTracePitch) < 2 * cut(m_dTraceMargin))
        m_dTraceMargin = m_dTracePitch / 2.0;
    // Half the pitch in whole tenths, the margin field's precision. Below one tenth no margin fits
    // and it becomes 0. From 11 up it is set to 1.0 whatever it was before: a pitch of 3.0 gives
    // 15, so a margin of 0.5 turns into 1.0.
    const int halfTenths = TruncToInt(m_dTracePitch / 2.0 * 10.0);
    if (halfTenths == 0)
        m_dTraceMargin = 0.0;
    else if (halfTenths >= 11)
        m_dTraceMargin = 1.0;
    Show(m_editTraceMargin, "%.1f", m_dTraceMargin);
}

void COptionDlg::Refuse(CToolTipEdit* edit)
{
    dialogs::RefuseField(*edit);
}

// Checks the two pitch limits first, as the maximum length, trace pitch and margin are measured
// against them. Each refusal returns before EndOk, so the dialog stays open and only the first
// wrong field is marked.
void COptionDlg::OnOK()
{
    const int maxPitch = Hundredths(m_dMaxPitch);
    const int minPitch = Hundredths(m_dMinPitch);
    // A minimum above the maximum is reported at the maximum field. With a machine limit of 12.7,
    // an entry of 12.70 gives 1270 and passes, while 12.71 gives 1271 and is refused.
    if (maxPitch < minPitch || maxPitch > Hundredths(m_dMachineMax))
        return Refuse(m_editMaxPitch);
    if (minPitch < Hundredths(m_dMachineMin))
        return Refuse(m_editMinPitch);
    const int maxLength = Hundredths(m_dMaxLength);
    if (maxLength < minPitch || maxLength > maxPitch)
        return Refuse(m_editMaxLength);
    const int pitch = Hundredths(m_dTracePitch);
    if (pitch < minPitch || pitch > maxPitch)
        return Refuse(m_editTracePitch);
    // Uses the limit for the trace pitch as it stands now, which matters when a change of the
    // pitch limits moved that pitch after the margin was typed.
    const int margin = MarginThousandths(m_dTraceMargin);
    if (margin < 0 || margin > MarginThousandths(MarginLimit()))
        return Refuse(m_editTraceMargin);
    // 5 and 500 thousandths are the 0.005 and 0.5 shown in the tool tip.
    const int scale = ScaleThousandths(m_dScale);
    if (scale < 5 || scale > 500)
        return Refuse(m_editScale);
    if (m_nAutosave < 0 || m_nAutosave > 30)
        return Refuse(m_editAutosave);
    // The radio buttons have no handler, so the unit is taken from them here. Any nonzero unit
    // from the caller was shown as inch and comes back as 1.
    m_nDxfUnit = m_radioInch->isChecked() ? 1 : 0;
    m_bExportMot = m_checkMot->isChecked() ? TRUE : FALSE;
    // Tests whether the design still fits the model range when moved from its current scale to the
    // new one. An empty rectangle is skipped, and a current scale of 0, the default, skips the
    // test altogether.
    for (const CRect& r : {m_rcSewingArea, m_rcPattern, m_rcImage}) {
        if (r.IsRectEmpty() || m_dCurrentScale <= 0.0)
            continue;
        if (!IsScaledRectInRange(m_dCurrentScale, m_dScale, r)) {
            AfxMessageBox(dialogs::LoadFileDialogString(IDS_SCALE_OVERFLOW), MB_OK);
            // The scale is the only value here that the user can correct, so its field gets the
            // focus once the message is closed.
            return Refuse(m_editScale);
        }
    }
    EndOk();
}
