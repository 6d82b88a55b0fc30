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

#include <utility>

using dialogs::Place;

namespace {

constexpr int kBaudRates[] = {9600, 19200, 38400, 57600, 115200};

COptionDlg::VolumeLister& Volumes()
{
    static COptionDlg::VolumeLister lister;
    return lister;
}

// The value in whole hundredths or thousandths as the dialog compares them.
int Hundredths(double v)
{
    return TruncToInt((v + 0.001) * 100.0);
}
int MarginThousandths(double v)
{
    return TruncToInt((v + 0.001) * 1000.0);
}
int ScaleThousandths(double v)
{
    return TruncToInt((v + 0.0001) * 1000.0);
}

double TextValue(const CToolTipEdit* edit)
{
    return NumericTextToDouble(edit->text(), CNumericEdit::s_locale);
}

} // namespace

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
    setFixedSize(dialogs::DialogRect(0, 0, 330, 250).size());
    const auto label = [this](const QString& text, int x, int y, int w) {
        Place(new QLabel(text, this), 0, x, y + 2, w, 8);
    };
    Place(new QGroupBox(LoadFrameString(kIdsCommonStitchLength), this), 0, 7, 4, 150, 76);
    label(LoadFrameString(kIdsOptionMaximum), 14, 16, 60);
    m_editMaxPitch = Place(new CToolTipEdit(this), IDC_MAX_PITCH, 80, 16, 50, 12);
    label(LoadFrameString(kIdsOptionMinimum), 14, 32, 60);
    m_editMinPitch = Place(new CToolTipEdit(this), IDC_MIN_PITCH, 80, 32, 50, 12);
    label(LoadFrameString(kIdsOptionMaximumLength), 14, 48, 64);
    m_editMaxLength = Place(new CToolTipEdit(this), IDC_MAX_LENGTH, 80, 48, 50, 12);
    Place(new QPushButton(LoadFrameString(kIdsCommonDefault), this), IDC_DEFAULT, 80, 63, 50, 13);
    Place(new QGroupBox(LoadFrameString(kIdsOptionTrace), this), 0, 7, 84, 150, 44);
    label(LoadFrameString(kIdsCommonPitchLabel), 14, 96, 60);
    m_editTracePitch = Place(new CToolTipEdit(this), IDC_TRACE_PITCH, 80, 96, 50, 12);
    label(LoadFrameString(kIdsOptionMargin), 14, 112, 60);
    m_editTraceMargin = Place(new CToolTipEdit(this), IDC_TRACE_MARGIN, 80, 112, 50, 12);
    label(LoadFrameString(kIdsOptionScale), 14, 136, 60);
    m_editScale = Place(new CToolTipEdit(this), IDC_SCALE, 80, 136, 50, 12);
    label(LoadFrameString(kIdsOptionAutoSaveMin), 14, 152, 64);
    m_editAutosave = Place(new CToolTipEdit(this), IDC_AUTOSAVE, 80, 152, 50, 12);
    label(LoadFrameString(kIdsOptionLanguage), 14, 168, 60);
    m_comboLanguage = Place(new QComboBox(this), IDC_LANGUAGE, 80, 168, 70, 80);
    Place(new QGroupBox(LoadFrameString(kIdsOptionImportExport), this), 0, 164, 4, 160, 120);
    label(LoadFrameString(kIdsOptionXG855Port), 170, 16, 60);
    m_comboFloppyPort = Place(new QComboBox(this), IDC_FLOPPY_PORT, 240, 16, 76, 80);
    label(LoadFrameString(kIdsOptionHFZ6Port), 170, 32, 60);
    m_comboRomPort = Place(new QComboBox(this), IDC_ROM_PORT, 240, 32, 76, 80);
    label(LoadFrameString(kIdsOptionBaudrate), 170, 48, 60);
    m_comboBaud = Place(new QComboBox(this), IDC_BAUD, 240, 48, 76, 80);
    label(LoadFrameString(kIdsOptionCFDrive), 170, 64, 60);
    m_comboCfDrive = Place(new QComboBox(this), IDC_CF_DRIVE, 240, 64, 76, 80);
    m_checkMot = Place(new QCheckBox(LoadFrameString(kIdsOptionExportROMFileAsMOTFormat), this), IDC_MOT, 170,
                       84, 150, 10);
    Place(new QGroupBox(LoadFrameString(kIdsOptionDXFUnit), this), 0, 164, 128, 160, 30);
    m_radioMm = Place(new QRadioButton(LoadFrameString(kIdsCommonMm), this), IDC_MM, 172, 140, 50, 10);
    m_radioInch = Place(new QRadioButton(LoadFrameString(kIdsOptionInch), this), IDC_INCH, 230, 140, 50, 10);
    auto* unit = new QButtonGroup(this);
    unit->addButton(m_radioMm);
    unit->addButton(m_radioInch);
    AddOkCancel(218, 190, 50, 14, 4);

    connect(Button(IDC_DEFAULT), &QPushButton::clicked, this, [this] {
        m_dMinPitch = m_dMachineMin;
        m_dMaxPitch = m_dMachineMax;
        Show(m_editMinPitch, "%.2f", m_dMinPitch);
        Show(m_editMaxPitch, "%.2f", m_dMaxPitch);
        RefreshToolTips();
    });
    connect(m_comboFloppyPort, &QComboBox::activated, this, [this](int i) { m_nFloppyPort = i + 1; });
    connect(m_comboRomPort, &QComboBox::activated, this, [this](int i) { m_nRomWriterPort = i + 1; });
    connect(m_comboBaud, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < 5)
            m_nBaudrate = kBaudRates[i];
    });
    connect(m_comboCfDrive, &QComboBox::activated, this,
            [this](int i) { m_strCfDrive = m_comboCfDrive->itemText(i); });
    connect(m_comboLanguage, &QComboBox::activated, this, [this](int i) { m_nLanguage = i; });
    connect(m_checkMot, &QCheckBox::clicked, this, [this] { m_bExportMot = m_bExportMot ? FALSE : TRUE; });
    const std::pair<CToolTipEdit*, double*> doubles[] = {{m_editMinPitch, &m_dMinPitch},
                                                         {m_editMaxPitch, &m_dMaxPitch},
                                                         {m_editScale, &m_dScale},
                                                         {m_editTracePitch, &m_dTracePitch},
                                                         {m_editTraceMargin, &m_dTraceMargin},
                                                         {m_editMaxLength, &m_dMaxLength}};
    for (const auto& [edit, member] : doubles)
        connect(edit, &QLineEdit::textChanged, this,
                [edit = edit, member = member] { *member = TextValue(edit); });
    connect(m_editAutosave, &QLineEdit::textChanged, this,
            [this] { m_nAutosave = TruncToInt(TextValue(m_editAutosave)); });
    for (CToolTipEdit* edit : {m_editMinPitch, m_editMaxPitch})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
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

void COptionDlg::Show(CToolTipEdit* edit, const char* format, double value)
{
    edit->setText(LocalizeNumberText(QString::asprintf(format, value), CNumericEdit::s_locale));
}

double COptionDlg::MarginLimit() const
{
    const int half = TruncToInt(m_dTracePitch / 2.0 * 1000.0);
    return half > 1000 ? 1.0 : m_dTracePitch / 2.0;
}

void COptionDlg::OnInitDialog()
{
    for (int port = 1; port <= 6; ++port)
        m_comboFloppyPort->addItem(LoadFrameString(kIdsOptionCOM1).arg(port));
    for (int port = 1; port <= 9; ++port)
        m_comboRomPort->addItem(LoadFrameString(kIdsOptionCOM1).arg(port));
    for (int rate : kBaudRates)
        m_comboBaud->addItem(QString::number(rate));
    m_comboFloppyPort->setCurrentIndex(m_nFloppyPort >= 1 && m_nFloppyPort <= 6 ? m_nFloppyPort - 1 : -1);
    m_comboRomPort->setCurrentIndex(m_nRomWriterPort >= 1 && m_nRomWriterPort <= 9 ? m_nRomWriterPort - 1
                                                                                   : -1);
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
    m_comboCfDrive->setCurrentIndex(m_comboCfDrive->findText(m_strCfDrive));
    for (const UINT language : {kIdsLanguageChinese, kIdsLanguageEnglish, kIdsLanguageJapanese,
                                kIdsLanguageFrench, kIdsLanguageSpanish})
        m_comboLanguage->addItem(LoadFrameString(language));
    m_comboLanguage->setCurrentIndex(m_nLanguage >= 0 && m_nLanguage <= 4 ? m_nLanguage : -1);
    m_radioMm->setChecked(m_nDxfUnit == 0);
    m_radioInch->setChecked(m_nDxfUnit != 0);
    m_checkMot->setChecked(m_bExportMot != FALSE);
}

void COptionDlg::RefreshToolTips()
{
    const auto tip = [](CToolTipEdit* edit, const QString& text) { edit->SetToolTipText(&text, TRUE); };
    tip(m_editAutosave, QStringLiteral("0 - 30"));
    tip(m_editTracePitch, QString::asprintf("%3.2f - %3.2f mm", m_dMinPitch, m_dMaxPitch));
    tip(m_editTraceMargin,
        QString::asprintf("%3.1f - %3.1f mm", 0.0, TruncToInt(MarginLimit() * 10.0) / 10.0));
    tip(m_editMaxPitch, QString::asprintf("%3.2f - %3.2f mm", m_dMinPitch, m_dMachineMax));
    tip(m_editMinPitch, QString::asprintf("%3.2f - %3.2f mm", m_dMachineMin, m_dMaxPitch));
    tip(m_editScale, QString::asprintf("%3.3f - %3.3f", 0.005, 0.5));
    tip(m_editMaxLength, QString::asprintf("%3.2f - %3.2f mm", m_dMinPitch, m_dMaxPitch));
}

void COptionDlg::ClampPitchAndLength()
{
    const auto cut = [](double v) { return TruncToInt(v * 100.0); };
    for (auto [edit, value] :
         {std::pair{m_editTracePitch, &m_dTracePitch}, {m_editMaxLength, &m_dMaxLength}}) {
        if (cut(*value) > cut(m_dMaxPitch))
            *value = m_dMaxPitch;
        else if (cut(*value) < cut(m_dMinPitch))
            *value = m_dMinPitch;
        Show(edit, "%.2f", *value);
    }
}

void COptionDlg::ClampMargin()
{
    const auto cut = [](double v) { return TruncToInt(v * 100.0); };
    // The margin's odd rule: it is halved only while it does not exceed the maximum
    // stitch length.
    if (cut(m_dTraceMargin) <= cut(m_dMaxPitch) && cut(m_dTracePitch) < 2 * cut(m_dTraceMargin))
        m_dTraceMargin = m_dTracePitch / 2.0;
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

void COptionDlg::OnOK()
{
    const int maxPitch = Hundredths(m_dMaxPitch);
    const int minPitch = Hundredths(m_dMinPitch);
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
    const int margin = MarginThousandths(m_dTraceMargin);
    if (margin < 0 || margin > MarginThousandths(MarginLimit()))
        return Refuse(m_editTraceMargin);
    const int scale = ScaleThousandths(m_dScale);
    if (scale < 5 || scale > 500)
        return Refuse(m_editScale);
    if (m_nAutosave < 0 || m_nAutosave > 30)
        return Refuse(m_editAutosave);
    m_nDxfUnit = m_radioInch->isChecked() ? 1 : 0;
    m_bExportMot = m_checkMot->isChecked() ? TRUE : FALSE;
    for (const CRect& r : {m_rcSewingArea, m_rcPattern, m_rcImage}) {
        if (r.IsRectEmpty() || m_dCurrentScale <= 0.0)
            continue;
        if (!IsScaledRectInRange(m_dCurrentScale, m_dScale, r)) {
            AfxMessageBox(dialogs::LoadFileDialogString(IDS_SCALE_OVERFLOW), MB_OK);
            return Refuse(m_editScale);
        }
    }
    EndOk();
}
