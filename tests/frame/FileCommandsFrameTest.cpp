// The File commands' dialogs reached from the main frame's menus: what the user
// chooses in them comes back into the active view.

#include "FrameTestSupport.h"
#include "frame/ChildFrm.h"
#include "frame/EditorTexts.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/dialogs/HoopSettingDlg.h"
#include "frame/dialogs/OptionDlg.h"
#include "frame/dialogs/PrintSetupDlg.h"
#include "model/MachineFiles.h"
#include "model/MachineSelecter.h"
#include "model/MachineTable.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "support/PlatformSandbox.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace file_commands_frame_test {

struct FileCommandsFrame : ::testing::Test
{
    void SetUp() override
    {
        CPrintSetupDlg::SetPrinterSource([] { return std::vector<CPrintSetupDlg::SPrinter>{}; },
                                         [] { return QString(); });
    }
    void TearDown() override { CPrintSetupDlg::SetPrinterSource(nullptr, nullptr); }
    PlatformSandbox sandbox;
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
};

void ClickBox(QWidget& dialog, int id)
{
    auto* box = dialog.findChild<QCheckBox*>(QString::number(id));
    ASSERT_NE(box, nullptr) << id;
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// From the view's 15 (sewing area, outline, stitch): Sewing Area off and Points on
// give outline 4 + stitch 8 + points 16 = 28.
TEST_F(FileCommandsFrame, PrintSetupChoicesComeBackIntoTheView)
{
    frame.show();
    ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    view->m_PrintContent = 15;
    view->m_PrintHeader = 15;
    bool seen = false;
    QTimer::singleShot(0, &frame, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        ClickBox(*dialog, CPrintSetupDlg::IDC_SEWING_AREA);
        ClickBox(*dialog, CPrintSetupDlg::IDC_POINTS);
        ClickBox(*dialog, CPrintSetupDlg::IDC_HEADER);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
    });
    ASSERT_TRUE(frame.OnCommand(static_cast<int>(ID_FILE_PRINT_SETUP)));
    EXPECT_TRUE(seen);
    EXPECT_EQ(view->m_PrintContent, 28);
    EXPECT_EQ(view->m_PrintHeader, 0);
}

// Only the language changed: the application keeps it for the next start; the open
// view's help file and the language library in effect stay as they were.
TEST_F(FileCommandsFrame, OptionSettingOfTheLanguageLeavesTheOpenViews)
{
    frame.show();
    ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    QStringList opened;
    CQV518KView::SetHelpOpener([&](const QString& path) { opened << path; });
    app.m_Language = 1;
    const ResourceModule library = AfxGetResourceHandle();
    const double scale = view->Document().m_Scale;
    const std::size_t snapshots = static_cast<std::size_t>(view->Document().HistorySize());
    view->OnCommand(ID_HELP_HELP);
    QTimer::singleShot(0, &frame, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* language = dialog->findChild<QComboBox*>(QString::number(COptionDlg::IDC_LANGUAGE));
        ASSERT_NE(language, nullptr);
        language->setFocus();
        QTest::keyClick(language, Qt::Key_Down); // English to Japanese
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
    });
    ASSERT_TRUE(frame.OnCommand(static_cast<int>(ID_TOOL_OPTION_SETTING)));
    view->OnCommand(ID_HELP_HELP);
    CQV518KView::SetHelpOpener(nullptr);
    EXPECT_EQ(app.m_Language, 2);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], opened[0]);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("QV518KENU.chm")));
    EXPECT_EQ(AfxGetResourceHandle(), library);
    EXPECT_EQ(view->Document().m_Scale, scale);
    EXPECT_EQ(static_cast<std::size_t>(view->Document().HistorySize()), snapshots);
}

// The pixels of a PDF's first page rendered by poppler's pdftoppm that are strongly
// coloured: the stitch lines of the corner design are blue and red; the outlines
// (none here), the point marks (black on white) and the header are not. -1 when the
// page cannot be rendered.
int ColouredPixels(const QString& pdf, const QString& prefix)
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, prefix});
    if (!render.waitForFinished(600000) || render.exitCode() != 0)
        return -1;
    const QImage page(prefix + QStringLiteral(".png"));
    if (page.isNull())
        return -1;
    int n = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            const int high = std::max({c.red(), c.green(), c.blue()});
            const int low = std::min({c.red(), c.green(), c.blue()});
            n += high - low > 100 ? 1 : 0;
        }
    }
    return n;
}

// Print Setup with Outline and Points only (0x14): the print has the point marks but no
// stitch lines; with Stitch (0x1C) the lines are there.
TEST_F(FileCommandsFrame, PointsWithoutStitchPrintNoStitchLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(path));
    frame.show();
    ASSERT_TRUE(frame.OpenDocumentFile(path));
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    view->m_PrintContent = 0x14;
    ASSERT_TRUE(frame.PrintToPdf(dir.filePath(QStringLiteral("points.pdf"))));
    view->m_PrintContent = 0x1C;
    ASSERT_TRUE(frame.PrintToPdf(dir.filePath(QStringLiteral("stitches.pdf"))));
    const int withStitches = ColouredPixels(dir.filePath(QStringLiteral("stitches.pdf")),
                                            dir.filePath(QStringLiteral("stitches")));
    const int pointsOnly =
        ColouredPixels(dir.filePath(QStringLiteral("points.pdf")), dir.filePath(QStringLiteral("points")));
    EXPECT_GT(withStitches, 100);
    EXPECT_EQ(pointsOnly, 0);
}

// Image > Import From File...'s dialog opens in the last image folder, else the pictures
// folder, else the home folder; a folder that is not there counts as none (a fresh
// account has no pictures folder). The program runs in a folder of its own, where the
// dialog stayed when neither was there.
TEST_F(FileCommandsFrame, ImageImportOpensInTheFirstFolderThatIsThere)
{
    QTemporaryDir dir;
    const QString last = dir.filePath(QStringLiteral("last"));
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString pictures = platform::PicturesFolder();
    for (const QString& folder : {last, home, program})
        ASSERT_TRUE(QDir().mkpath(folder));
    // The home and working folders for the test's life.
    struct Place
    {
        Place(const QString& home, const QString& current)
            : home(qgetenv("HOME")), current(QDir::currentPath())
        {
            qputenv("HOME", home.toLocal8Bit());
            QDir::setCurrent(current);
        }
        ~Place()
        {
            QDir::setCurrent(current);
            qputenv("HOME", home);
        }
        QByteArray home;
        QString current;
    } const place(home, program);
    struct Case
    {
        QString image;
        bool picturesThere;
        QString shown;
    };
    const Case cases[] = {
        {last, false, last},
        {dir.filePath(QStringLiteral("gone")), true, pictures},
        {QString(), true, pictures},
        {pictures, false, home},
        {dir.filePath(QStringLiteral("gone")), false, home},
    };
    for (const Case& c : cases) {
        if (c.picturesThere)
            ASSERT_TRUE(QDir().mkpath(pictures));
        else
            ASSERT_TRUE(!QFileInfo::exists(pictures) || QDir(pictures).removeRecursively());
        app.Services().m_ImageFolder = c.image;
        QString shown;
        QTimer::singleShot(0, &frame, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->directory().absolutePath();
            dialog->reject();
        });
        EXPECT_FALSE(frame.AskImageFile(nullptr).has_value());
        EXPECT_EQ(shown.toStdString(), QDir(c.shown).absolutePath().toStdString())
            << "last folder " << c.image.toStdString() << ", pictures folder there " << c.picturesThere;
    }
}

// The page size pdfinfo (poppler) reads from a PDF's first page, in points; empty when
// it cannot read it.
QSizeF PdfPageSize(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(600000) || info.exitCode() != 0)
        return {};
    const QRegularExpression line(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = line.match(QString::fromLocal8Bit(info.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// A machine without a printer: Print Setup offers the PDF printer that the Print dialog
// offers; A3 and Landscape set there are what File > Print then prints on. The Print
// dialog opens on its PDF printer; the PDF it writes has a page of 420 x 297 mm, that
// is 1190.55 x 841.89 points.
TEST_F(FileCommandsFrame, PrintSetupOfThePdfPrinterIsWhatPrintUses)
{
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("corner.emb"));
    ASSERT_TRUE(WriteCornerDesign(design));
    frame.show();
    ASSERT_TRUE(frame.OpenDocumentFile(design));
    QString setupPrinter;
    QTimer::singleShot(0, &frame, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* printers = dialog->findChild<QComboBox*>(QString::number(CPrintSetupDlg::IDC_PRINTER));
        setupPrinter = printers->currentText();
        auto* size = dialog->findChild<QComboBox*>(QString::number(CPrintSetupDlg::IDC_SIZE));
        size->setCurrentIndex(size->findText(QPageSize(QPageSize::A3).name()));
        auto* landscape = dialog->findChild<QAbstractButton*>(QString::number(CPrintSetupDlg::IDC_LANDSCAPE));
        QTest::mouseClick(landscape, Qt::LeftButton, Qt::NoModifier, QPoint(6, landscape->height() / 2));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
    });
    ASSERT_TRUE(frame.OnCommand(static_cast<int>(ID_FILE_PRINT_SETUP)));
    EXPECT_EQ(setupPrinter, QStringLiteral("Print to File (PDF)"));

    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    QString printPrinter;
    bool printed = false;
    QTimer::singleShot(0, &frame, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (printers == nullptr || file == nullptr || buttons == nullptr) {
            dialog->reject();
            FAIL() << "the Print dialog's printer list, file name or buttons";
        }
        printPrinter = printers->currentText();
        file->setText(pdf);
        printed = true;
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_TRUE(frame.OnCommand(static_cast<int>(CMainFrame::ID_FILE_PRINT)));
    ASSERT_TRUE(printed);
    EXPECT_EQ(printPrinter, QStringLiteral("Print to File (PDF)"));
    const QSizeF page = PdfPageSize(pdf);
    EXPECT_NEAR(page.width(), 1190.55, 0.5);
    EXPECT_NEAR(page.height(), 841.89, 0.5);
    EXPECT_TRUE(boxes.Boxes().empty());
}

} // namespace file_commands_frame_test

namespace machine_model_frame_test {

// Machine Model Setting from the Tools menu over a program folder of its own: the model
// chosen, its sewing area placed with a click in the design, then the dialog again.
struct MachineModelFrame : ::testing::Test
{
    MachineModelFrame()
    {
        // The shipped models, as the program folder holds them.
        const QDir shipped(QFileInfo(QStringLiteral(QV518K_PROGRAM)).absolutePath() + "/Machine");
        QDir().mkpath(program.filePath("Machine"));
        for (const QString& name : shipped.entryList({QStringLiteral("*.PRM")}, QDir::Files))
            QFile::copy(shipped.filePath(name), program.filePath("Machine/" + name));
        LoadMachineTable();
    }
    ~MachineModelFrame() override { g_MachineTable = savedTable; }

    // Runs the command; inside its dialog, act() reads or changes the combo, then the
    // button closes it.
    void RunDialog(const std::function<void(QComboBox&)>& act, int button)
    {
        bool seen = false;
        QTimer::singleShot(0, &frame, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            auto* combo = dialog->findChild<QComboBox*>(QString::number(CHoopSettingDlg::IDC_MACHINE));
            ASSERT_NE(combo, nullptr);
            act(*combo);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(button)), Qt::LeftButton);
        });
        ASSERT_TRUE(frame.OnCommand(static_cast<int>(ID_TOOL_MACHINE_MODEL_SETTING)));
        EXPECT_TRUE(seen);
        QApplication::processEvents();
    }

    PlatformSandbox sandbox;
    QTemporaryDir program;
    platform::ScopedFolderOverride programFolder{{.program = program.path() + "/"}};
    CMachineArray savedTable{g_MachineTable};
    CMessageBoxRecorder boxes;
    CQV518KApp app;
    CMainFrame frame{app};
};

TEST_F(MachineModelFrame, ReopenedTheDialogShowsThePlacedMachine)
{
    frame.show();
    ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_NEW));
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    for (const char* model : {"MN989V", "VRT311", "MN989V"}) {
        SCOPED_TRACE(model);
        RunDialog(
            [&](QComboBox& combo) {
                int item = -1;
                for (int i = 0; i < combo.count(); ++i)
                    if (combo.itemText(i).startsWith(QString::fromLatin1(model) + ' '))
                        item = i;
                ASSERT_GE(item, 0);
                combo.setCurrentIndex(item);
                emit combo.activated(item);
            },
            IDOK);
        ASSERT_EQ(view->GetToolMode(), CToolState::kModePlaceHoop);
        const QPoint centre = view->viewport()->rect().center();
        QTest::mouseMove(view->viewport(), centre);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        ASSERT_EQ(view->GetToolMode(), CToolState::kModeSelect);
        const CMachineSelecter& selection = view->Document().m_MachineSelecter;
        ASSERT_EQ(selection.GetModelName(), QString::fromLatin1(model));

        QString shown = QStringLiteral("(not read)");
        RunDialog([&](QComboBox& combo) { shown = combo.currentText(); }, IDCANCEL);
        EXPECT_TRUE(shown.startsWith(QString::fromLatin1(model) + ' ')) << shown.toStdString();
        EXPECT_EQ(view->Document().m_MachineSelecter.GetModelName(), QString::fromLatin1(model));
    }
}

// The editor's texts in a language for the scope's life, as start-up loads them (the
// language's library from the program's folder); then English.
struct SEditorLanguage
{
    explicit SEditorLanguage(int language)
    {
        static constexpr const char* kLibraries[] = {"QV518Kchs", nullptr, "QV518Kjpn", "QV518Kfra",
                                                     "QV518Kesp"};
        RegisterEditorEnglishTexts();
        if (const char* name = kLibraries[language]) {
            QLibrary library(QFileInfo(QStringLiteral(QV518K_PROGRAM)).absolutePath() + '/' + name);
            EXPECT_TRUE(library.load()) << library.errorString().toStdString();
            SetLanguageIndex(language);
            AfxSetResourceHandle({QString::fromLatin1(kModuleEditor), language});
        }
    }
    ~SEditorLanguage()
    {
        AfxSetResourceHandle({});
        SetLanguageIndex(kLanguageEnglish);
    }
    SEditorLanguage(const SEditorLanguage&) = delete;
    SEditorLanguage& operator=(const SEditorLanguage&) = delete;
};

// A design of one stitch line of model x -1000..1000 at y -500 in palette colour 8
// (black), small enough to be rescaled to every sewing area's scale.
bool WriteSmallLineDesign(const QString& path)
{
    CQV518KDoc doc;
    doc.OnNewDocument();
    COutline outline;
    outline.m_DataType = COutline::kDataStitchOnly;
    outline.m_Color = 8;
    for (int i = 0; i <= 10; ++i) {
        CNeedlePoint np;
        np.x = -1000 + 200 * i;
        np.y = -500;
        np.m_Color = 8;
        np.m_StitchOrFeed = i == 0 ? kNeedleFeed : kNeedleStitch;
        outline.m_NeedlePoints.push_back(np);
    }
    outline.UpdateGeometry();
    doc.AddOutline(outline, false);
    return doc.WriteEmbFile(path) == 0;
}

// The ways a placing of the sewing area ends without its click.
enum class EGiveUp
{
    RightButton,
    DialogAgain,
    Save,
};

struct SGiveUpCase
{
    int language;
    EGiveUp way;
    // The status bar's machine pane with MN989V placed, as the language writes it.
    const char* placedText;
};

void PrintTo(const SGiveUpCase& c, std::ostream* os)
{
    *os << "language " << c.language << ", way " << static_cast<int>(c.way);
}

const SGiveUpCase kGiveUpCases[] = {
    {kLanguageEnglish, EGiveUp::RightButton, "Machine model: MN989V Sewing area: 100 x 60"},
    {kLanguageEnglish, EGiveUp::DialogAgain, "Machine model: MN989V Sewing area: 100 x 60"},
    {kLanguageEnglish, EGiveUp::Save, "Machine model: MN989V Sewing area: 100 x 60"},
    {kLanguageSpanish, EGiveUp::RightButton, "Modelo de máquina: MN989V Área de costura: 100 x 60"},
    {kLanguageSpanish, EGiveUp::DialogAgain, "Modelo de máquina: MN989V Área de costura: 100 x 60"},
    {kLanguageSpanish, EGiveUp::Save, "Modelo de máquina: MN989V Área de costura: 100 x 60"},
};

struct MachineModelGiveUp : ::testing::WithParamInterface<SGiveUpCase>, MachineModelFrame
{
    // Chooses the model in the dialog's combo.
    static std::function<void(QComboBox&)> Choose(const char* model)
    {
        return [model](QComboBox& combo) {
            int item = -1;
            for (int i = 0; i < combo.count(); ++i)
                if (combo.itemText(i).startsWith(QString::fromLatin1(model) + ' '))
                    item = i;
            ASSERT_GE(item, 0) << model;
            combo.setCurrentIndex(item);
            emit combo.activated(item);
        };
    }
    // What the view shows now, painted.
    static QImage Shown(CQV518KView& view)
    {
        QApplication::processEvents();
        return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The pixels of the placing frame: drawn exclusive-or in yellow, they read pure
    // blue on the white that a design without a machine is drawn on.
    static int FramePixels(const QImage& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
        return count;
    }

    QTemporaryDir designs;
    SEditorLanguage language{GetParam().language};
};

// MN989V placed, then MN985D chosen and its placing given up: the design keeps MN989V
// where it stood, at its scale with its data, the status bar says so, the view paints
// its sewing area and no placing frame, and a save writes the model. Undo then goes back
// one state: to the design before MN989V.
TEST_P(MachineModelGiveUp, TheDesignKeepsItsMachine)
{
    const SGiveUpCase c = GetParam();
    const QString path = designs.filePath(QStringLiteral("line.emb"));
    ASSERT_TRUE(WriteSmallLineDesign(path));
    frame.show();
    ASSERT_TRUE(frame.OpenDocumentFile(path));
    CQV518KView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    auto* child = qobject_cast<CChildFrame*>(frame.MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    CQV518KDoc& doc = view->Document();
    const int undoBefore = doc.m_UndoIndex;
    const double openedScale = doc.m_Scale;

    RunDialog(Choose("MN989V"), IDOK);
    ASSERT_EQ(view->GetToolMode(), CToolState::kModePlaceHoop);
    const QPoint centre = view->viewport()->rect().center();
    QTest::mouseMove(view->viewport(), centre);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_EQ(view->GetToolMode(), CToolState::kModeSelect);
    ASSERT_EQ(doc.m_MachineSelecter.GetModelName(), QStringLiteral("MN989V"));
    EXPECT_EQ(child->InfoPane(0)->text(), QString::fromUtf8(c.placedText));
    const double scale = doc.m_Scale;
    const CRect area = doc.m_MachineSelecter.GetSewingRect();
    const CNeedlePointArray points = doc.m_Outlines.at(0)->m_NeedlePoints;
    const int undoPlaced = doc.m_UndoIndex;
    EXPECT_EQ(undoPlaced, undoBefore + 1);

    RunDialog(Choose("MN985D"), IDOK);
    ASSERT_EQ(view->GetToolMode(), CToolState::kModePlaceHoop);
    // MN985D's 40 x 30 mm sewing area asks for a finer scale: the line is rescaled.
    EXPECT_LT(doc.m_Scale, scale);
    QTest::mouseMove(view->viewport(), centre + QPoint(7, 5));
    EXPECT_GT(FramePixels(Shown(*view)), 100) << "the placing frame follows the mouse";

    switch (c.way) {
    case EGiveUp::RightButton:
        QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, centre + QPoint(7, 5));
        break;
    case EGiveUp::DialogAgain: {
        QString shown = QStringLiteral("(not read)");
        RunDialog([&](QComboBox& combo) { shown = combo.currentText(); }, IDCANCEL);
        EXPECT_TRUE(shown.startsWith(QStringLiteral("MN989V "))) << shown.toStdString();
        break;
    }
    case EGiveUp::Save:
        ASSERT_TRUE(frame.OnCommand(CMainFrame::ID_FILE_SAVE));
        break;
    }
    QApplication::processEvents();
    EXPECT_EQ(view->GetToolMode(), CToolState::kModeSelect);

    EXPECT_EQ(doc.m_MachineSelecter.GetModelName(), QStringLiteral("MN989V"));
    EXPECT_EQ(doc.m_MachineSelecter.GetSewingRect(), area);
    EXPECT_EQ(doc.m_Scale, scale);
    EXPECT_EQ(doc.m_Outlines.at(0)->m_NeedlePoints, points);
    EXPECT_EQ(child->InfoPane(0)->text(), QString::fromUtf8(c.placedText));
    // A save starts the history again at the saved state.
    EXPECT_EQ(doc.m_UndoIndex, c.way == EGiveUp::Save ? 1 : undoPlaced);

    // What is shown is what the design paints, with no placing frame left over.
    const QImage shown = Shown(*view);
    EXPECT_EQ(FramePixels(shown), 0);
    view->Invalidate();
    EXPECT_EQ(Shown(*view), shown);
    {
        // MN989V's sewing area: its own colour inside, the background's outside.
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc(probe);
        view->OnPrepareDC(&dc);
        CRect device = area;
        dc.LPtoDP(&device);
        device.NormalizeRect();
        const int y = device.top + device.Height() / 4;
        ASSERT_TRUE(QRect(0, 0, shown.width(), shown.height()).contains(device.left - 4, y));
        const COLORREF hoop = view->Settings().hoop;
        const COLORREF background = view->Settings().background;
        EXPECT_EQ(shown.pixel(device.left + 4, y), qRgb(GetRValue(hoop), GetGValue(hoop), GetBValue(hoop)));
        EXPECT_EQ(shown.pixel(device.left - 4, y),
                  qRgb(GetRValue(background), GetGValue(background), GetBValue(background)));
    }

    if (c.way == EGiveUp::Save) {
        CQV518KDoc saved;
        ASSERT_EQ(saved.ReadEmbFile(path), 0);
        EXPECT_EQ(saved.m_MachineSelecter.GetModelName(), QStringLiteral("MN989V"));
        EXPECT_EQ(saved.m_Scale, scale);
    } else {
        // Undo goes back one state: the design before MN989V.
        ASSERT_TRUE(frame.OnCommand(static_cast<int>(ID_EDIT_UNDO)));
        EXPECT_EQ(doc.m_UndoIndex, undoPlaced - 1);
        EXPECT_FALSE(doc.m_MachineSelecter.IsMachineSelected());
        EXPECT_EQ(doc.m_Scale, openedScale);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, MachineModelGiveUp, ::testing::ValuesIn(kGiveUpCases));

} // namespace machine_model_frame_test
