#pragma once

#include "frame/dialogs/Dialog.h"
#include "platform/WinTypes.h"

#include <QList>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

// Print Setup (dialog 184): the printer, its paper size and source and the
// orientation, which it writes into the application's printer (one QPrinter); actual
// size or fit to paper and what to print (header, outline, sewing area, stitch,
// points), which the caller takes into the view after IDOK. DoModal answers IDOK for
// OK, Print and Preview (m_nResult 0, 1, 2) and IDCANCEL for Cancel, which makes the
// system's default printer the application's printer again. "Points" needs "Stitch":
// unchecking Stitch unchecks and disables Points; checking Points checks Stitch.
// Of the two orientation pictures only the one of the orientation shown shows.
//
// Beside the system's printers it lists the PDF printer the Print dialog offers (last,
// named as that dialog names it), so that its paper and orientation are set here too;
// it is the default printer where the system has none, as the application's printer
// then prints to PDF. Its first paper is the application's printer's, so that what was
// set shows again and stays on OK.
class CPrintSetupDlg : public CDialog
{
public:
    static constexpr int IDD = 184;
    static constexpr int IDC_PREVIEW = 3;
    static constexpr int IDC_PRINT = 4;
    static constexpr int IDC_SIZE = 1014;
    static constexpr int IDC_SOURCE = 1015;
    static constexpr int IDC_PROPERTIES = 1020;
    static constexpr int IDC_PORTRAIT = 1049;
    static constexpr int IDC_LANDSCAPE = 1050;
    static constexpr int IDC_HEADER = 1051;
    static constexpr int IDC_ACTUAL_SIZE = 1052;
    static constexpr int IDC_FIT_PAPER = 1053;
    static constexpr int IDC_STITCH = 1054;
    static constexpr int IDC_PRINTER = 1055;
    static constexpr int IDC_STATUS = 1056;
    static constexpr int IDC_TYPE = 1057;
    static constexpr int IDC_WHERE = 1058;
    static constexpr int IDC_COMMENT = 1059;
    static constexpr int IDC_PORTRAIT_PICTURE = 1060;
    static constexpr int IDC_LANDSCAPE_PICTURE = 1061;
    // The pictures they show: a page upright and a page on its side (icon resources).
    static constexpr UINT IDI_PORTRAIT_PAGE = 1060;
    static constexpr UINT IDI_LANDSCAPE_PAGE = 1061;
    static constexpr int IDC_POINTS = 1062;
    static constexpr int IDC_OUTLINE = 20267;
    static constexpr int IDC_SEWING_AREA = 20268;

    // One printer as the dialog shows it. state is the printer's status word in the
    // Win32 PRINTER_STATUS_ values (0 ready, 1 paused, 2 error, 1024 printing, ...).
    struct SPrinter
    {
        QString name;
        QString type;
        QString where;
        QString comment;
        DWORD state = 0;
        bool landscape = false;
        QList<QPageSize> papers;
        QList<QPrinter::PaperSource> sources;
    };
    // Where the printers come from: the system's (QPrinterInfo) unless a test sets a
    // lister; the default printer's name is the lister's too.
    using PrinterLister = std::function<std::vector<SPrinter>()>;
    using DefaultNamer = std::function<QString()>;
    static void SetPrinterSource(PrinterLister lister, DefaultNamer defaultName);
    static std::vector<SPrinter> ListPrinters();
    static QString DefaultPrinterName();
    // The PDF printer. Its settings are those of the application's printer, which keeps
    // them on becoming the PDF printer: that printer's paper first (shown first), then the
    // others of a desktop's PDF printer (Letter to JIS B5), one source, that printer's
    // orientation.
    static SPrinter PdfPrinter(const QPrinter& current);
    static QString PdfPrinterName();
    // The status text of a status word; empty unless it is exactly one known state.
    static QString StatusText(DWORD status);
    static QString SourceName(QPrinter::PaperSource source);

    CPrintSetupDlg(QPrinter& printer, QWidget* parent = nullptr);
    ~CPrintSetupDlg() override;

    int m_nResult = 0;
    BOOL m_bHeader = FALSE;
    BOOL m_bOutline = FALSE;
    BOOL m_bSewingArea = TRUE;
    BOOL m_bStitch = TRUE;
    int m_nOrientation = 0; // 0 Portrait, 1 Landscape
    int m_nFit = 0;         // 0 Actual Size, 1 Fit Paper
    BOOL m_bPoints = FALSE;

    // The paper sizes and sources of the shown printer, in list order.
    QList<QPageSize> m_PaperSizes;
    QList<QPrinter::PaperSource> m_PaperSources;

    // The application's printer becomes this one (by name) and the lists show it.
    void SelectPrinter(const QString& name);

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void reject() override;

private:
    // The application's printer becomes the printer of that name (a system one or PDF).
    void MakeApplicationsPrinter(const QString& name);
    void ShowPrinter(const QString& name);
    void ExchangeIn();
    void ExchangeOut();
    void ShowOrientationPicture();
    // A label showing icon iconId centred in the rectangle (dialog units).
    void PlacePicture(int id, UINT iconId, int x, int y, int w, int h);
    // The orientation, paper size and source into the application's printer.
    void Apply();
    void OnStitch();
    void OnPoints();

    QPrinter& m_Printer;
    QString m_DefaultPrinter;
    std::vector<SPrinter> m_Printers;
    QComboBox* m_PrinterCombo = nullptr;
    QComboBox* m_SizeCombo = nullptr;
    QComboBox* m_SourceCombo = nullptr;
    QRadioButton* m_Radios[4] = {};
    QCheckBox* m_Checks[5] = {};
};
