#include "frame/dialogs/PrintSetupDlg.h"

#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "frame/dialogs/FileDialogStrings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <utility>

using dialogs::Place;

namespace {

CPrintSetupDlg::PrinterLister& Lister()
{
    static CPrintSetupDlg::PrinterLister lister;
    return lister;
}

CPrintSetupDlg::DefaultNamer& Namer()
{
    static CPrintSetupDlg::DefaultNamer namer;
    return namer;
}

// The status words a printer can show, each with its string id.
constexpr std::pair<DWORD, UINT> kStatusTexts[] = {
    {0, 41596},        {1, 41586},       {2, 41573},       {4, 41587},       {8, 41583},
    {16, 41584},       {32, 41576},      {64, 41585},      {128, 41579},     {256, 41575},
    {512, 41571},      {1024, 41588},    {2048, 41581},    {4096, 41578},    {8192, 41593},
    {16384, 41589},    {32768, 41574},   {65536, 41594},   {131072, 41591},  {262144, 41577},
    {524288, 41582},   {1048576, 41592}, {2097152, 41580}, {4194304, 41572}, {8388608, 41590},
    {16777216, 41595},
};

// Qt's printer state as a status word: idle is ready, active printing, aborted and
// error the error state.
DWORD StatusOf(QPrinter::PrinterState state)
{
    switch (state) {
    case QPrinter::Idle:
        return 0;
    case QPrinter::Active:
        return 1024;
    case QPrinter::Aborted:
    case QPrinter::Error:
        return 2;
    }
    return 0;
}

} // namespace

void CPrintSetupDlg::SetPrinterSource(PrinterLister lister, DefaultNamer defaultName)
{
    Lister() = std::move(lister);
    Namer() = std::move(defaultName);
}

std::vector<CPrintSetupDlg::SPrinter> CPrintSetupDlg::ListPrinters()
{
    if (Lister())
        return Lister()();
    std::vector<SPrinter> out;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        SPrinter printer;
        printer.name = info.printerName();
        printer.type = info.makeAndModel();
        printer.where = info.location();
        printer.comment = info.description();
        printer.state = StatusOf(info.state());
        printer.papers = info.supportedPageSizes();
        QPrinter probe(info);
        // Qt lists no trays of a printer: its own source is the one choice.
        printer.sources = {probe.paperSource()};
        printer.landscape = probe.pageLayout().orientation() == QPageLayout::Landscape;
        out.push_back(std::move(printer));
    }
    return out;
}

QString CPrintSetupDlg::DefaultPrinterName()
{
    if (Namer())
        return Namer()();
    return QPrinterInfo::defaultPrinterName();
}

QString CPrintSetupDlg::StatusText(DWORD status)
{
    for (const auto& [word, id] : kStatusTexts) {
        if (word == status)
            return dialogs::LoadFileDialogString(id);
    }
    return QString();
}

QString CPrintSetupDlg::SourceName(QPrinter::PaperSource source)
{
    switch (source) {
    case QPrinter::OnlyOne:
        return LoadFrameString(kIdsPrintSetupOnlyOne);
    case QPrinter::Lower:
        return LoadFrameString(kIdsPrintSetupLower);
    case QPrinter::Middle:
        return LoadFrameString(kIdsPrintSetupMiddle);
    case QPrinter::Manual:
        return LoadFrameString(kIdsPrintSetupManual);
    case QPrinter::Envelope:
        return LoadFrameString(kIdsPrintSetupEnvelope);
    case QPrinter::EnvelopeManual:
        return LoadFrameString(kIdsPrintSetupEnvelopeManual);
    case QPrinter::Auto:
        return LoadFrameString(kIdsPrintSetupAutomaticallySelect);
    case QPrinter::Tractor:
        return LoadFrameString(kIdsPrintSetupTractor);
    case QPrinter::SmallFormat:
        return LoadFrameString(kIdsPrintSetupSmallFormat);
    case QPrinter::LargeFormat:
        return LoadFrameString(kIdsPrintSetupLargeFormat);
    case QPrinter::LargeCapacity:
        return LoadFrameString(kIdsPrintSetupLargeCapacity);
    case QPrinter::Cassette:
        return LoadFrameString(kIdsPrintSetupCassette);
    case QPrinter::FormSource:
        return LoadFrameString(kIdsPrintSetupFormSource);
    case QPrinter::CustomSource:
        return LoadFrameString(kIdsPrintSetupCustom);
    default:
        return LoadFrameString(kIdsPrintSetupUpper);
    }
}

CPrintSetupDlg::CPrintSetupDlg(QPrinter& printer, QWidget* parent) : CDialog(parent), m_Printer(printer)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsPrintSetupPrintSetup));
    setFixedSize(dialogs::DialogRect(0, 0, 300, 230).size());
    Place(new QGroupBox(LoadFrameString(kIdsPrintSetupPrinter), this), 0, 7, 4, 230, 84);
    Place(new QLabel(LoadFrameString(kIdsPrintSetupName), this), 0, 14, 18, 40, 8);
    m_PrinterCombo = Place(new QComboBox(this), IDC_PRINTER, 56, 16, 120, 80);
    Place(new QPushButton(LoadFrameString(kIdsPrintSetupProperties), this), IDC_PROPERTIES, 180, 16, 50, 14);
    const std::pair<int, UINT> infos[] = {{IDC_STATUS, kIdsPrintSetupStatus},
                                          {IDC_TYPE, kIdsPrintSetupType},
                                          {IDC_WHERE, kIdsPrintSetupWhere},
                                          {IDC_COMMENT, kIdsPrintSetupComment}};
    int y = 34;
    for (const auto& [id, text] : infos) {
        Place(new QLabel(LoadFrameString(text), this), 0, 14, y, 40, 8);
        Place(new QLabel(this), id, 56, y, 170, 8);
        y += 12;
    }
    Place(new QGroupBox(LoadFrameString(kIdsPrintSetupPaper), this), 0, 7, 92, 150, 44);
    Place(new QLabel(LoadFrameString(kIdsPrintSetupSize), this), 0, 14, 104, 30, 8);
    m_SizeCombo = Place(new QComboBox(this), IDC_SIZE, 46, 102, 104, 80);
    Place(new QLabel(LoadFrameString(kIdsPrintSetupSource), this), 0, 14, 120, 30, 8);
    m_SourceCombo = Place(new QComboBox(this), IDC_SOURCE, 46, 118, 104, 80);
    Place(new QGroupBox(LoadFrameString(kIdsPrintSetupOrientation), this), 0, 160, 92, 77, 44);
    m_Radios[0] = Place(new QRadioButton(LoadFrameString(kIdsPrintSetupPortrait), this), IDC_PORTRAIT, 166,
                        104, 50, 10);
    m_Radios[1] = Place(new QRadioButton(LoadFrameString(kIdsPrintSetupLandscape), this), IDC_LANDSCAPE, 166,
                        118, 50, 10);
    Place(new QLabel(QStringLiteral("A"), this), IDC_PORTRAIT_PICTURE, 220, 104, 12, 16);
    Place(new QLabel(QStringLiteral("A"), this), IDC_LANDSCAPE_PICTURE, 216, 106, 16, 12);
    Place(new QGroupBox(LoadFrameString(kIdsPrintSetupScale), this), 0, 7, 140, 110, 40);
    m_Radios[2] = Place(new QRadioButton(LoadFrameString(kIdsPrintSetupActualSize), this), IDC_ACTUAL_SIZE,
                        14, 152, 90, 10);
    m_Radios[3] = Place(new QRadioButton(LoadFrameString(kIdsPrintSetupFitPaper), this), IDC_FIT_PAPER, 14,
                        165, 90, 10);
    for (int group = 0; group < 2; ++group) {
        auto* buttons = new QButtonGroup(this);
        buttons->addButton(m_Radios[group * 2]);
        buttons->addButton(m_Radios[group * 2 + 1]);
    }
    Place(new QGroupBox(LoadFrameString(kIdsPrintSetupPrint), this), 0, 122, 140, 115, 84);
    const std::pair<int, UINT> checks[] = {{IDC_HEADER, kIdsPrintSetupHeader},
                                           {IDC_OUTLINE, kIdsCommonOutline},
                                           {IDC_SEWING_AREA, kIdsCommonSewingArea},
                                           {IDC_STITCH, kIdsCommonStitch},
                                           {IDC_POINTS, kIdsPrintSetupPoints}};
    y = 152;
    for (int i = 0; i < 5; ++i) {
        m_Checks[i] =
            Place(new QCheckBox(LoadFrameString(checks[i].second), this), checks[i].first, 130, y, 90, 10);
        y += 13;
    }
    AddOkCancel(243, 7, 50, 14, 4);
    Place(new QPushButton(LoadFrameString(kIdsPrintSetupPrint), this), IDC_PRINT, 243, 43, 50, 14);
    Place(new QPushButton(LoadFrameString(kIdsCommonPreview), this), IDC_PREVIEW, 243, 61, 50, 14);

    for (int i = 0; i < 2; ++i)
        connect(m_Radios[i], &QRadioButton::clicked, this, [this] {
            ExchangeIn();
            ShowOrientationPicture();
            Apply();
        });
    for (int i = 2; i < 4; ++i)
        connect(m_Radios[i], &QRadioButton::clicked, this, &CPrintSetupDlg::ExchangeIn);
    for (int i : {0, 1, 2})
        connect(m_Checks[i], &QCheckBox::clicked, this, &CPrintSetupDlg::ExchangeIn);
    connect(m_Checks[3], &QCheckBox::clicked, this, &CPrintSetupDlg::OnStitch);
    connect(m_Checks[4], &QCheckBox::clicked, this, &CPrintSetupDlg::OnPoints);
    connect(m_PrinterCombo, &QComboBox::activated, this, [this](int index) {
        SelectPrinter(m_PrinterCombo->itemText(index));
        Apply();
    });
    connect(Button(IDC_PRINT), &QPushButton::clicked, this, [this] {
        Apply();
        m_nResult = 1;
        EndOk();
    });
    connect(Button(IDC_PREVIEW), &QPushButton::clicked, this, [this] {
        Apply();
        m_nResult = 2;
        EndOk();
    });
}

CPrintSetupDlg::~CPrintSetupDlg() = default;

void CPrintSetupDlg::OnInitDialog()
{
    m_nResult = 0;
    m_DefaultPrinter = DefaultPrinterName();
    m_Printers = ListPrinters();
    m_PrinterCombo->clear();
    for (const SPrinter& printer : m_Printers)
        m_PrinterCombo->addItem(printer.name);
    const int index = m_PrinterCombo->findText(m_DefaultPrinter);
    m_PrinterCombo->setCurrentIndex(index);
    ShowPrinter(m_DefaultPrinter);
    ShowOrientationPicture();
    if (!m_bStitch)
        m_bPoints = FALSE;
    m_Checks[4]->setEnabled(m_bStitch != FALSE);
    ExchangeOut();
}

void CPrintSetupDlg::ShowPrinter(const QString& name)
{
    const auto it = std::find_if(m_Printers.begin(), m_Printers.end(),
                                 [&](const SPrinter& printer) { return printer.name == name; });
    if (it == m_Printers.end())
        return;
    findChild<QLabel*>(dialogs::ControlName(IDC_TYPE))->setText(it->type);
    findChild<QLabel*>(dialogs::ControlName(IDC_COMMENT))->setText(it->comment);
    findChild<QLabel*>(dialogs::ControlName(IDC_STATUS))->setText(StatusText(it->state));
    findChild<QLabel*>(dialogs::ControlName(IDC_WHERE))->setText(it->where);
    m_nOrientation = it->landscape ? 1 : 0;
    m_PaperSources = it->sources;
    m_SourceCombo->clear();
    for (QPrinter::PaperSource source : m_PaperSources)
        m_SourceCombo->addItem(SourceName(source));
    m_SourceCombo->setCurrentIndex(m_PaperSources.isEmpty() ? -1 : 0);
    m_PaperSizes = it->papers;
    m_SizeCombo->clear();
    for (const QPageSize& size : m_PaperSizes)
        m_SizeCombo->addItem(size.name());
    m_SizeCombo->setCurrentIndex(m_PaperSizes.isEmpty() ? -1 : 0);
}

void CPrintSetupDlg::SelectPrinter(const QString& name)
{
    const auto it = std::find_if(m_Printers.begin(), m_Printers.end(),
                                 [&](const SPrinter& printer) { return printer.name == name; });
    if (it == m_Printers.end())
        return;
    m_Printer.setPrinterName(name);
    ShowPrinter(name);
    ExchangeOut();
}

void CPrintSetupDlg::ShowOrientationPicture()
{
    findChild<QLabel*>(dialogs::ControlName(IDC_PORTRAIT_PICTURE))->setVisible(m_nOrientation == 0);
    findChild<QLabel*>(dialogs::ControlName(IDC_LANDSCAPE_PICTURE))->setVisible(m_nOrientation != 0);
}

void CPrintSetupDlg::ExchangeIn()
{
    m_nOrientation = m_Radios[1]->isChecked() ? 1 : 0;
    m_nFit = m_Radios[3]->isChecked() ? 1 : 0;
    m_bHeader = m_Checks[0]->isChecked() ? TRUE : FALSE;
    m_bOutline = m_Checks[1]->isChecked() ? TRUE : FALSE;
    m_bSewingArea = m_Checks[2]->isChecked() ? TRUE : FALSE;
    m_bStitch = m_Checks[3]->isChecked() ? TRUE : FALSE;
    m_bPoints = m_Checks[4]->isChecked() ? TRUE : FALSE;
}

void CPrintSetupDlg::ExchangeOut()
{
    m_Radios[0]->setChecked(m_nOrientation == 0);
    m_Radios[1]->setChecked(m_nOrientation != 0);
    m_Radios[2]->setChecked(m_nFit == 0);
    m_Radios[3]->setChecked(m_nFit != 0);
    m_Checks[0]->setChecked(m_bHeader != FALSE);
    m_Checks[1]->setChecked(m_bOutline != FALSE);
    m_Checks[2]->setChecked(m_bSewingArea != FALSE);
    m_Checks[3]->setChecked(m_bStitch != FALSE);
    m_Checks[4]->setChecked(m_bPoints != FALSE);
}

void CPrintSetupDlg::OnStitch()
{
    // The click has flipped the box already: the member holds the state before it.
    if (m_bStitch) {
        m_bPoints = FALSE;
        m_Checks[4]->setEnabled(false);
    } else {
        m_Checks[4]->setEnabled(true);
    }
    m_bStitch = m_bStitch ? FALSE : TRUE;
    ExchangeOut();
}

void CPrintSetupDlg::OnPoints()
{
    if (!m_bPoints)
        m_bStitch = TRUE;
    m_bPoints = m_bPoints ? FALSE : TRUE;
    ExchangeOut();
}

void CPrintSetupDlg::Apply()
{
    ExchangeIn();
    if (m_PrinterCombo->currentIndex() < 0)
        return;
    m_Printer.setPageOrientation(m_nOrientation == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
    const int source = m_SourceCombo->currentIndex();
    if (source >= 0 && source < m_PaperSources.size())
        m_Printer.setPaperSource(m_PaperSources[source]);
    const int size = m_SizeCombo->currentIndex();
    if (size >= 0 && size < m_PaperSizes.size())
        m_Printer.setPageSize(m_PaperSizes[size]);
}

void CPrintSetupDlg::OnOK()
{
    Apply();
    m_nResult = 0;
    EndOk();
}

void CPrintSetupDlg::reject()
{
    // The system's default printer is the application's printer again.
    m_Printer.setPrinterName(m_DefaultPrinter);
    CDialog::reject();
}
