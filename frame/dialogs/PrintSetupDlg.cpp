/*
 * Shows a dialog for choosing printer, paper, source, orientation and print options, and writes
 * the page settings into the caller's QPrinter. OnInitDialog takes a snapshot of the printers, and
 * ShowPrinter copies one entry into the labels, the combo boxes and the parallel lists that Apply
 * later indexes. The option members are the shared state: ExchangeIn fills them from the controls
 * and ExchangeOut does the reverse, so a handler that changes a member must call ExchangeOut
 * before anything reads the controls again. Print, Preview and OK each run Apply before closing
 * and differ in m_nResult.
 */
#include "frame/dialogs/PrintSetupDlg.h"

#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "frame/dialogs/FileDialogStrings.h"
#include "platform/Icon.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <utility>

using dialogs::Place;

namespace {

CPrintSetupDlg::PrinterLister& Lister()
{
    // Starts as an empty std::function, which ListPrinters reads as "ask the system". It is
    // returned by reference so that SetPrinterSource can replace it for the whole process.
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

// The papers of the PDF printer, those a desktop's PDF printer offers: Letter, Tabloid,
// Legal, Statement, Executive, A3, A4, A5, B4 and B5 (JIS).
constexpr QPageSize::PageSizeId kPdfPapers[] = {
    QPageSize::Letter,
    QPageSize::Tabloid,
    QPageSize::Legal,
    QPageSize::Statement,
    QPageSize::ExecutiveStandard,
    QPageSize::A3,
    QPageSize::A4,
    QPageSize::A5,
    QPageSize::JisB4,
    QPageSize::JisB5,
};

// Qt's printer state as a status word: idle is ready, active printing, aborted and
// error the error state.
DWORD StatusOf(QPrinter::PrinterState state)
{
    // The words returned are keys of kStatusTexts, so StatusText finds a text for each of them. A
    // state outside the four cases counts as ready.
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
    // Both functions are replaced together, which keeps the default name in step with the list it
    // should be found in. Passing two empty functions brings the system's printers back.
    Lister() = std::move(lister);
    Namer() = std::move(defaultName);
}

std::vector<CPrintSetupDlg::SPrinter> CPrintSetupDlg::ListPrinters()
{
    // Calling an empty std::function throws, hence the test before the call.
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
        // QPrinterInfo does not tell the current source or orientation, so a temporary QPrinter is
        // built on the printer to read both from its settings.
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

QString CPrintSetupDlg::PdfPrinterName()
{
    // The text is also the PDF printer's key: MakeApplicationsPrinter compares names with it, so
    // the entry in the list and that comparison must both take it from here.
    return LoadFrameString(kIdsPrintSetupPdfPrinter);
}

CPrintSetupDlg::SPrinter CPrintSetupDlg::PdfPrinter(const QPrinter& current)
{
    SPrinter pdf;
    pdf.name = PdfPrinterName();
    pdf.type = LoadFrameString(kIdsPrintSetupPdfType);
    pdf.where = LoadFrameString(kIdsPrintSetupPdfWhere);
    pdf.state = 0;
    // Its settings are the application's printer's, which it keeps on becoming the PDF
    // printer: its paper heads the list (the one shown), its orientation is shown.
    const QPageLayout layout = current.pageLayout();
    pdf.landscape = layout.orientation() == QPageLayout::Landscape;
    const QPageSize paper = layout.pageSize();
    // An invalid size would put an unusable row at the top, where ShowPrinter selects it.
    if (paper.isValid())
        pdf.papers.push_back(paper);
    for (const QPageSize::PageSizeId id : kPdfPapers) {
        const QPageSize size(id);
        // Leaves out the paper already at the head. With A4 set, the list runs A4, Letter,
        // Tabloid, Legal, Statement, Executive, A3, A5, B4, B5: ten rows and A4 once. A custom
        // size matching none of them gives eleven.
        if (!size.isEquivalentTo(paper))
            pdf.papers.push_back(size);
    }
    pdf.sources = {QPrinter::Auto};
    return pdf;
}

QString CPrintSetupDlg::StatusText(DWORD status)
{
    // The whole word is compared, not its bits: 2 finds the error text, while 3, which is 1 and 2
    // together, matches no entry and gives an empty string.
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

// Positions are in dialog units, and widths are worked out from left to right before any control
// is placed. The printer lists stay empty until OnInitDialog; m_Printer is held by reference and
// must outlive the dialog.
CPrintSetupDlg::CPrintSetupDlg(QPrinter& printer, QWidget* parent) : CDialog(parent), m_Printer(printer)
{
    setObjectName(dialogs::ControlName(IDD));
    setWindowTitle(LoadFrameString(kIdsPrintSetupPrintSetup));
    // The labels' columns as wide as the language's texts; groups and dialog grow.
    const int lw =
        dialogs::TextUnits({LoadFrameString(kIdsPrintSetupName), LoadFrameString(kIdsPrintSetupStatus),
                            LoadFrameString(kIdsPrintSetupType), LoadFrameString(kIdsPrintSetupWhere),
                            LoadFrameString(kIdsPrintSetupComment)},
                           40);
    // The left edge of the value column: margin 14, the label, a gap of 2. A label width of 40
    // gives 56.
    const int fx = 14 + lw + 2;
    const int pw =
        dialogs::TextUnits({LoadFrameString(kIdsPrintSetupProperties)}, 50, dialogs::kButtonPadding);
    // The printer row needs its field, a combo box of at least 120, a gap of 4 and the button.
    // With fx 56 and pw 50 that is 56 + 120 + 4 + 50 = 230, just the minimum.
    const int gw = std::max(230, fx + 120 + 4 + pw + 7 - 7);
    const int plw =
        dialogs::TextUnits({LoadFrameString(kIdsPrintSetupSize), LoadFrameString(kIdsPrintSetupSource)}, 30);
    // The paper list as wide as the PDF printer's papers need (the system's printers are
    // not listed before the dialog opens).
    int cw = 104;
    for (const QPageSize& paper : PdfPrinter(printer).papers)
        cw = std::max(cw, dialogs::TextUnits({paper.name()}, 0, dialogs::kComboPadding));
    // The paper box holds label, gap, combo box and 7 of margin on each side: 30 + 2 + 104 + 14 =
    // 150. The combo boxes below take back paperW - plw - 16, which is 104 again.
    const int paperW = std::max(150, plw + 2 + cw + 14);
    const int ox = 7 + paperW + 3;
    const int orw = dialogs::TextUnits(
        {LoadFrameString(kIdsPrintSetupPortrait), LoadFrameString(kIdsPrintSetupLandscape)}, 50,
        dialogs::kCheckPadding);
    // The 21 units after the radio button are room for the wider picture, which starts at right -
    // 21, so the two do not overlap.
    const int orientationW = orw + 6 + 18 + 3;
    const int srw = dialogs::TextUnits(
        {LoadFrameString(kIdsPrintSetupActualSize), LoadFrameString(kIdsPrintSetupFitPaper)}, 90,
        dialogs::kCheckPadding);
    const int scaleW = std::max(110, srw + 14);
    const int crw =
        dialogs::TextUnits({LoadFrameString(kIdsPrintSetupHeader), LoadFrameString(kIdsCommonOutline),
                            LoadFrameString(kIdsCommonSewingArea), LoadFrameString(kIdsCommonStitch),
                            LoadFrameString(kIdsPrintSetupPoints)},
                           90, dialogs::kCheckPadding);
    const int px = 7 + scaleW + 5;
    // Three rows compete for the common right edge, and the widest wins. With the smallest widths
    // they ask for 237, 237 and 228, so right is 237, the buttons start at 243 and the dialog is
    // 300 wide.
    const int right = std::max({7 + gw, ox + orientationW, px + crw + 16});
    const int bw =
        dialogs::TextUnits({LoadFrameString(kIdsCommonOK), LoadFrameString(kIdsCommonCancel),
                            LoadFrameString(kIdsPrintSetupPrint), LoadFrameString(kIdsCommonPreview)},
                           50, dialogs::kButtonPadding);
    const int bx = right + 6;
    setFixedSize(dialogs::DialogRect(0, 0, bx + bw + 7, 230).size());
    Place(new QGroupBox(LoadFrameString(kIdsPrintSetupPrinter), this), 0, 7, 4, right - 7, 84);
    Place(new QLabel(LoadFrameString(kIdsPrintSetupName), this), 0, 14, 18, lw, 8);
    m_PrinterCombo = Place(new QComboBox(this), IDC_PRINTER, fx, 16, right - 7 - pw - 4 - fx, 14);
    Place(new QPushButton(LoadFrameString(kIdsPrintSetupProperties), this), IDC_PROPERTIES, right - 7 - pw,
          16, pw, 14);
    const std::pair<int, UINT> infos[] = {{IDC_STATUS, kIdsPrintSetupStatus},
                                          {IDC_TYPE, kIdsPrintSetupType},
                                          {IDC_WHERE, kIdsPrintSetupWhere},
                                          {IDC_COMMENT, kIdsPrintSetupComment}};
    int y = 34;
    // The value label carries the id, since ShowPrinter finds it by the name made from that id.
    // The caption gets 0 because nothing looks it up. The rows stand at 34, 46, 58 and 70.
    for (const auto& [id, text] : infos) {
        Place(new QLabel(LoadFrameString(text), this), 0, 14, y, lw, 8);
        Place(new QLabel(this), id, fx, y, right - 7 - fx, 8);
        y += 12;
    }
    Place(new QGroupBox(LoadFrameString(kIdsPrintSetupPaper), this), 0, 7, 92, paperW, 44);
    Place(new QLabel(LoadFrameString(kIdsPrintSetupSize), this), 0, 14, 104, plw, 8);
    m_SizeCombo = Place(new QComboBox(this), IDC_SIZE, 14 + plw + 2, 102, paperW - plw - 16, 14);
    Place(new QLabel(LoadFrameString(kIdsPrintSetupSource), this), 0, 14, 120, plw, 8);
    m_SourceCombo = Place(new QComboBox(this), IDC_SOURCE, 14 + plw + 2, 118, paperW - plw - 16, 14);
    Place(new QGroupBox(LoadFrameString(kIdsPrintSetupOrientation), this), 0, ox, 92, right - ox, 44);
    m_Radios[0] = Place(new QRadioButton(LoadFrameString(kIdsPrintSetupPortrait), this), IDC_PORTRAIT, ox + 6,
                        104, orw, 10);
    m_Radios[1] = Place(new QRadioButton(LoadFrameString(kIdsPrintSetupLandscape), this), IDC_LANDSCAPE,
                        ox + 6, 118, orw, 10);
    // Both pictures end at right - 5 and are centred on height 112, so they share one spot;
    // ShowOrientationPicture hides one of them.
    PlacePicture(IDC_PORTRAIT_PICTURE, IDI_PORTRAIT_PAGE, right - 17, 104, 12, 16);
    PlacePicture(IDC_LANDSCAPE_PICTURE, IDI_LANDSCAPE_PAGE, right - 21, 106, 16, 12);
    Place(new QGroupBox(LoadFrameString(kIdsPrintSetupScale), this), 0, 7, 140, scaleW, 40);
    m_Radios[2] = Place(new QRadioButton(LoadFrameString(kIdsPrintSetupActualSize), this), IDC_ACTUAL_SIZE,
                        14, 152, srw, 10);
    m_Radios[3] = Place(new QRadioButton(LoadFrameString(kIdsPrintSetupFitPaper), this), IDC_FIT_PAPER, 14,
                        165, srw, 10);
    // All four radio buttons have the dialog as parent, and Qt makes sibling radio buttons exclude
    // each other. Without the two groups, choosing Fit Paper would clear the orientation.
    for (int group = 0; group < 2; ++group) {
        auto* buttons = new QButtonGroup(this);
        buttons->addButton(m_Radios[group * 2]);
        buttons->addButton(m_Radios[group * 2 + 1]);
    }
    Place(new QGroupBox(LoadFrameString(kIdsPrintSetupPrint), this), 0, px, 140, right - px, 84);
    const std::pair<int, UINT> checks[] = {{IDC_HEADER, kIdsPrintSetupHeader},
                                           {IDC_OUTLINE, kIdsCommonOutline},
                                           {IDC_SEWING_AREA, kIdsCommonSewingArea},
                                           {IDC_STITCH, kIdsCommonStitch},
                                           {IDC_POINTS, kIdsPrintSetupPoints}};
    y = 152;
    // The order of checks fixes the meaning of m_Checks: 0 header, 1 outline, 2 sewing area, 3
    // stitch, 4 points. ExchangeIn, ExchangeOut and the connections below rely on these indexes.
    for (int i = 0; i < 5; ++i) {
        m_Checks[i] = Place(new QCheckBox(LoadFrameString(checks[i].second), this), checks[i].first, px + 8,
                            y, crw, 10);
        y += 13;
    }
    AddOkCancel(bx, 7, bw, 14, 4);
    Place(new QPushButton(LoadFrameString(kIdsPrintSetupPrint), this), IDC_PRINT, bx, 43, bw, 14);
    Place(new QPushButton(LoadFrameString(kIdsCommonPreview), this), IDC_PREVIEW, bx, 61, bw, 14);

    // The signal is clicked, not toggled, so setChecked in ExchangeOut does not call the handlers
    // again. ExchangeIn comes first because the picture follows m_nOrientation, not the radio
    // button.
    for (int i = 0; i < 2; ++i)
        connect(m_Radios[i], &QRadioButton::clicked, this, [this] {
            ExchangeIn();
            ShowOrientationPicture();
            Apply();
        });
    // The scale is not a setting of the QPrinter: it stays in m_nFit for the caller, so no Apply
    // is needed.
    for (int i = 2; i < 4; ++i)
        connect(m_Radios[i], &QRadioButton::clicked, this, &CPrintSetupDlg::ExchangeIn);
    for (int i : {0, 1, 2})
        connect(m_Checks[i], &QCheckBox::clicked, this, &CPrintSetupDlg::ExchangeIn);
    // Stitch and Points have their own handlers, which need the members as they were before the
    // click. An ExchangeIn ahead of them would reverse their tests.
    connect(m_Checks[3], &QCheckBox::clicked, this, &CPrintSetupDlg::OnStitch);
    connect(m_Checks[4], &QCheckBox::clicked, this, &CPrintSetupDlg::OnPoints);
    // activated comes from the user's pick, not from setCurrentIndex, so filling the list in
    // OnInitDialog does not switch printers. Apply runs after SelectPrinter so that the new
    // printer gets its own first paper and source.
    connect(m_PrinterCombo, &QComboBox::activated, this, [this](int index) {
        SelectPrinter(m_PrinterCombo->itemText(index));
        Apply();
    });
    // Closes through EndOk directly, as OnOK would set m_nResult back to 0. Apply must come first,
    // while the controls still hold the choice.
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

void CPrintSetupDlg::PlacePicture(int id, UINT iconId, int x, int y, int w, int h)
{
    auto* label = Place(new QLabel(this), id, x, y, w, h);
    // The comparison below uses the label's placed size. A picture of 32 x 32 in a label of 24 x
    // 20 becomes 20 x 20, keeping its proportions; an icon that did not load skips the scaling and
    // leaves the label blank.
    QPixmap picture = QPixmap::fromImage(CIcon::Load(iconId).GetImage());
    // Drawn at its own size; only a face so small that the rectangle cannot hold it
    // shrinks it, so it never reaches the radio buttons beside it.
    if (!picture.isNull() && (picture.width() > label->width() || picture.height() > label->height()))
        picture = picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(picture);
    label->setAlignment(Qt::AlignCenter);
}

// Sets up the state for one showing: the default printer's name, the snapshot of printers, then
// the controls. The caller's options must be in the members beforehand. Showing the default
// printer does not write to m_Printer.
void CPrintSetupDlg::OnInitDialog()
{
    m_nResult = 0;
    m_DefaultPrinter = DefaultPrinterName();
    m_Printers = ListPrinters();
    // Built from m_Printer on each opening, so its first paper and orientation are those in force
    // now.
    m_Printers.push_back(PdfPrinter(m_Printer));
    // Without a system printer the application's printer prints to PDF.
    if (m_DefaultPrinter.isEmpty())
        m_DefaultPrinter = PdfPrinterName();
    m_PrinterCombo->clear();
    for (const SPrinter& printer : m_Printers)
        m_PrinterCombo->addItem(printer.name);
    // findText gives -1 when the default printer is not listed. Qt selects row 0 when the first
    // item is added, so setting -1 is what clears the choice; ShowPrinter then changes nothing and
    // Apply leaves the printer alone.
    const int index = m_PrinterCombo->findText(m_DefaultPrinter);
    m_PrinterCombo->setCurrentIndex(index);
    ShowPrinter(m_DefaultPrinter);
    ShowOrientationPicture();
    // The caller can set the two members independently, so the rule that Points needs Stitch is
    // enforced here before the boxes are filled.
    if (!m_bStitch)
        m_bPoints = FALSE;
    m_Checks[4]->setEnabled(m_bStitch != FALSE);
    ExchangeOut();
}

void CPrintSetupDlg::ShowPrinter(const QString& name)
{
    // The first entry with this name is shown; for an unknown name the controls and members stay
    // as they are. Entries date from the opening, so picking a printer again shows its orientation
    // from then and its first paper, not what was chosen since.
    const auto it = std::find_if(m_Printers.begin(), m_Printers.end(),
                                 [&](const SPrinter& printer) { return printer.name == name; });
    if (it == m_Printers.end())
        return;
    findChild<QLabel*>(dialogs::ControlName(IDC_TYPE))->setText(it->type);
    findChild<QLabel*>(dialogs::ControlName(IDC_COMMENT))->setText(it->comment);
    findChild<QLabel*>(dialogs::ControlName(IDC_STATUS))->setText(StatusText(it->state));
    findChild<QLabel*>(dialogs::ControlName(IDC_WHERE))->setText(it->where);
    m_nOrientation = it->landscape ? 1 : 0;
    // Row i of the combo box must stand for element i of this list, because Apply turns the
    // current row back into a source by index. The paper sizes below follow the same rule.
    m_PaperSources = it->sources;
    m_SourceCombo->clear();
    for (QPrinter::PaperSource source : m_PaperSources)
        m_SourceCombo->addItem(SourceName(source));
    // An empty list leaves no row selected, and Apply then keeps the printer's present source.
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
    // Tested before MakeApplicationsPrinter, so a name that is not listed does not reach
    // m_Printer.
    if (it == m_Printers.end())
        return;
    MakeApplicationsPrinter(name);
    ShowPrinter(name);
    // The printer brings its own orientation, and the picture follows it.
    ShowOrientationPicture();
    // Moves the radio buttons to the orientation ShowPrinter has just stored. Without it the Apply
    // that follows a pick would read the old buttons and undo that orientation.
    ExchangeOut();
}

void CPrintSetupDlg::MakeApplicationsPrinter(const QString& name)
{
    // The PDF printer is no system printer, so it is chosen by output format. The other way needs
    // no format call: setPrinterName with a printer Qt knows returns a PDF QPrinter to native
    // output.
    if (name == PdfPrinterName())
        m_Printer.setOutputFormat(QPrinter::PdfFormat);
    else
        m_Printer.setPrinterName(name);
}

void CPrintSetupDlg::ShowOrientationPicture()
{
    // The two conditions are opposites, so one picture shows for any value of m_nOrientation. The
    // member must be up to date before the call.
    findChild<QLabel*>(dialogs::ControlName(IDC_PORTRAIT_PICTURE))->setVisible(m_nOrientation == 0);
    findChild<QLabel*>(dialogs::ControlName(IDC_LANDSCAPE_PICTURE))->setVisible(m_nOrientation != 0);
}

void CPrintSetupDlg::ExchangeIn()
{
    // One button of each pair is enough, as the groups keep the other opposite.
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
    // Qt ignores unchecking the checked button of an exclusive group; it is checking the partner
    // that clears it. Going from portrait to landscape, the first line does nothing and the second
    // switches both.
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
        // Clearing the member as well as disabling the box keeps Points from staying checked
        // behind a disabled control. When Stitch comes back, Points is enabled but still
        // unchecked.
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
    // m_bPoints still holds the state before the click, so FALSE means that Points is being
    // switched on, which brings Stitch with it. Switching Points off leaves Stitch as it was.
    if (!m_bPoints)
        m_bStitch = TRUE;
    m_bPoints = m_bPoints ? FALSE : TRUE;
    ExchangeOut();
}

void CPrintSetupDlg::Apply()
{
    // Runs before the early return, so the caller gets the current options even when no printer is
    // selected.
    ExchangeIn();
    if (m_PrinterCombo->currentIndex() < 0)
        return;
    m_Printer.setPageOrientation(m_nOrientation == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
    const int source = m_SourceCombo->currentIndex();
    // The guard covers -1, the row of an empty combo box, which would otherwise index outside the
    // list.
    if (source >= 0 && source < m_PaperSources.size())
        m_Printer.setPaperSource(m_PaperSources[source]);
    const int size = m_SizeCombo->currentIndex();
    if (size >= 0 && size < m_PaperSizes.size())
        m_Printer.setPageSize(m_PaperSizes[size]);
}

void CPrintSetupDlg::OnOK()
{
    Apply();
    // Tells the caller that OK closed the dialog, as opposed to 1 for Print and 2 for Preview.
    m_nResult = 0;
    EndOk();
}

// Relies on m_DefaultPrinter from OnInitDialog. Where the system has no default printer that is
// the PDF printer's name, so Cancel selects PDF output.
void CPrintSetupDlg::reject()
{
    // The system's default printer is the application's printer again.
    MakeApplicationsPrinter(m_DefaultPrinter);
    CDialog::reject();
}
