// Every dialog of the two libraries, the machine import/export library's and the
// pattern library's, opened offscreen as each language variant opens it (the variant's
// own texts in its resource module, the language's face) holds each text in its
// control, keeps its controls apart and its combo boxes one line high (WindowFit.h).
// With QV_SCREENSHOTS set, each is saved as <language>/<window>.png beside the
// editor's (tools/screenshots.sh).
#include "FitLanguages.h"
#include "WindowFit.h"

#include "machineio/dialogs/EditCommentDlg.h"
#include "machineio/dialogs/ExportToMachineDlg.h"
#include "machineio/dialogs/ImportFromMachineDlg.h"
#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/ReadFromRomDlg.h"
#include "machineio/dialogs/RomNameDialogs.h"
#include "machineio/dialogs/SelectRomFileDlg.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/dialogs/V355NOutputDlg.h"
#include "machineio/dialogs/WriteToRomDlg.h"
#include "machineio/dialogs/ZigzagDialogs.h"
#include "machineio/formats/AxisTransform.h"
#include "machineio/formats/FormatTesting.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/RomImage.h"
#include "machineio/formats/UtpFile.h"
#include "machineio/formats/V985Stream.h"
#include "machineio/variants/ImportExportMain.h"
#include "model/MachineFiles.h"
#include "patterns/Pattern.h"
#include "patterns/PatternFactory.h"
#include "patterns/StitchPatternsEntry.h"
#include "patterns/dialogs/PatternSelectDlg.h"
#include "patterns/dialogs/PatternStrings.h"
#include "patterns/dialogs/PatternWizard.h"
#include "platform/DialogUnits.h"
#include "platform/Folders.h"
#include "platform/Icon.h"
#include "platform/IconIds.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "support/RomFixtures.h"
#include "support/ScriptedRomWriter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace window_fit_test {

namespace {

// A ROM machine's program (V985 family, 0.1 mm a unit) of a rectangle width by height
// units, sewn in stitches of at most 5 mm from its corner.
QByteArray FitRomProgram(const CMachine& machine, int width, int height)
{
    using formattesting::R;
    stAllHeader h;
    h.kindWord = kAllKindFromStitchData;
    h.unitLength = 0.1;
    h.areaLeft = machine.m_Head.areaLeft;
    h.areaTop = machine.m_Head.areaTop;
    h.areaRight = machine.m_Head.areaRight;
    h.areaBottom = machine.m_Head.areaBottom;
    std::vector<stAllRecord> records{R({0x00}, -width / 2, -height / 2)};
    const auto side = [&](int dx, int dy) {
        const int length = std::max(std::abs(dx), std::abs(dy));
        const int steps = (length + 49) / 50;
        int doneX = 0, doneY = 0;
        for (int i = 1; i <= steps; ++i) {
            const int x = dx * i / steps, y = dy * i / steps;
            records.push_back(R({0xC0}, x - doneX, y - doneY));
            doneX = x;
            doneY = y;
        }
    };
    side(width, 0);
    side(0, height);
    side(-width, 0);
    side(0, -height);
    records.push_back(R({0x80}));
    std::vector<std::uint8_t> program;
    EXPECT_EQ(ConvertAllToV985(formattesting::Stream(h, records), program, machine.m_Head), kV985Done);
    return formattesting::ToQ(program);
}

// A program folder with machine models of long names, a ROM machine and a UTP machine
// among them, and what the media and ROM dialogs list of them, remembered as the last
// ones read and written: a ROM image of six programs up to the widest the ROM machines
// sew (130.0 x 100.0 mm) with a comment; UTP programs up to the widest the UTP machines
// sew (500.0 X 300.0 mm) with comments as long as their files hold; the ROM list's
// column widths as an earlier session stored them; fresh user folders.
struct SFitLibraryFolders
{
    SFitLibraryFolders()
        : settings(root.path() + "/settings"), folders({.program = root.path() + "/program/",
                                                        .userData = root.path() + "/data",
                                                        .documents = root.path() + "/documents",
                                                        .pictures = root.path() + "/pictures"})
    {
        const QString program = root.path() + "/program/";
        for (const auto& [name, type] : {std::pair{"AMS-224EN4530", 31}, {kUtpModel, 41}})
            machinefiles::Write(program + "Machine/" + QString::fromLatin1(name) + ".PRM",
                                machinefiles::Make(name, type));
        const romfixtures::RomModel model{.head = kRomModel, .typeCode = 103, .id = "AMS210EN"};
        CMachine machine = romfixtures::MakeRomMachine(model);
        machine.m_Head.areaLeft = -650;
        machine.m_Head.areaTop = -500;
        machine.m_Head.areaRight = 650;
        machine.m_Head.areaBottom = 500;
        machinefiles::Write(program + "Machine/" + QString::fromLatin1(kRomModel) + ".PRM", machine);
        std::vector<QByteArray> programs;
        for (const auto& [width, height] :
             {std::pair{1300, 1000}, {1032, 550}, {1300, 600}, {400, 300}, {1288, 988}, {100, 50}})
            programs.push_back(FitRomProgram(machine, width, height));
        chip = romfixtures::MakeRomImage(model, programs);
        const QString image = roms() + QString::fromLatin1(kRomImage);
        QDir().mkpath(roms());
        romfixtures::WriteFile(image + ".BIN", chip);
        const auto record = MakeRomInfoRecord(QString::fromLatin1(kRomModel), 6, model.sizeCode,
                                              QStringLiteral("Pockets, left and right"));
        romfixtures::WriteFile(image + ".ROM",
                               QByteArray(reinterpret_cast<const char*>(record.data()), kRomInfoFileSize));
        for (int k = 0; k < 3; ++k) {
            CUTPFile file;
            const int right = k == 0 ? 10000 : 2000 * k, bottom = k == 0 ? 6000 : 1000 * k;
            file.SetStitchData(
                {formattesting::S(32, right, 0), formattesting::S(32, 0, bottom), formattesting::S(4)});
            CUTPFileAttribute attribute;
            file.GetAttribute(attribute);
            attribute.m_left = attribute.m_top = 0;
            attribute.m_right = right;
            attribute.m_bottom = bottom;
            attribute.m_endCode = 116;
            file.SetAttribute(attribute);
            file.SetComment(k == 0 ? QStringLiteral("Collar band, 2 rows, left side 1")
                                   : QStringLiteral("Cuff"));
            QDir().mkpath(utp());
            EXPECT_EQ(file.WriteFile(kUtpTypeStitch, 1 << 20, utp(), QStringLiteral("UTPS000%1").arg(k + 1)),
                      kUtpOk);
        }
        CIptEptCommonFun common;
        common.GetTempFolder();
        for (const bool import : {true, false}) {
            common.SaveLastSettings(QString::fromLatin1(kRomModel), roms(), QString::fromLatin1(kRomImage),
                                    import);
            common.SaveLastSettings(QString::fromLatin1(kUtpModel), utp(), QString(), import);
        }
        // The widths the ROM file list starts with, as a session that never widened them
        // stored them when its dialog closed.
        CSortListCtrl stored;
        stored.AddColumnsFromText(QStringLiteral("a,100;b,80;c,40;d,100;e,80;f,80"));
        stored.SaveColumnWidths(1072);
    }

    QString roms() const { return root.path() + "/roms/"; }
    QString utp() const { return root.path() + "/utp/"; }

    static constexpr const char* kRomModel = "AMS-210EN";
    static constexpr const char* kUtpModel = "PLK-J10050";
    static constexpr const char* kRomImage = "POCKETS-2026";
    QTemporaryDir root;
    ScopedSettingsDirectory settings;
    platform::ScopedFolderOverride folders;
    QByteArray chip; // the image, as a chip in the ROM writer holds it
};

class LibraryWindowFitTest : public ::testing::TestWithParam<SFitLanguage>
{
protected:
    void SetUp() override
    {
        LoadFitLibraries();
        RegisterLibraryVariants();
    }
};

} // namespace

TEST_P(LibraryWindowFitTest, EveryImportExportDialogHoldsItsTexts)
{
    const SFitLanguage l = GetParam();
    const SFitLanguageScope scope(l.index);
    const SFitLibraryFolders folders;
    const CResourceModuleScope module({QString::fromLatin1(kModuleMachineImportExport), l.index});
    CMessageBoxRecorder boxes;
    int checked = 0;
    // The media dialogs and Write to PROM as they first open, with the ROM machine
    // chosen (its image listed, its programs in the data list), and with the UTP machine
    // chosen (its programs listed).
    for (const char* machine : {"", SFitLibraryFolders::kRomModel, SFitLibraryFolders::kUtpModel}) {
        const QString model = QString::fromLatin1(machine);
        const bool rom = model == QLatin1String(SFitLibraryFolders::kRomModel);
        const QString suffix = model.isEmpty() ? QString()
                               : rom           ? QStringLiteral("-ROM")
                                               : QStringLiteral("-UTP");
        // The editor's record: the model and half the document's scale.
        stImportExportParam param;
        param.m_strModel = model;
        param.m_dScale = 0.0125;
        CExportToMachineDlg write;
        write.m_Common.SetParam(param);
        write.m_strModel = model;
        ASSERT_TRUE(write.OnInitDialog());
        CheckWindow(write, QStringLiteral("WriteToMachineMedia") + suffix, l, checked);
        CImportFromMachineDlg read;
        read.m_Common.SetParam(param);
        read.m_strModel = model;
        ASSERT_TRUE(read.OnInitDialog());
        CheckWindow(read, QStringLiteral("ReadFromMachineMedia") + suffix, l, checked);
        if (model == QLatin1String(SFitLibraryFolders::kUtpModel)) {
            EXPECT_EQ(read.ProgramList()->RowCount(), 3);
            continue;
        }
        CWriteToROMDlg prom;
        prom.SetModel(model);
        prom.Context().SetParam(param);
        ASSERT_TRUE(prom.OnInitDialog());
        CheckWindow(prom, QStringLiteral("WriteToPROM") + suffix, l, checked);
        if (rom) {
            EXPECT_EQ(write.RomList()->RowCount(), 1);
            EXPECT_EQ(read.ProgramList()->RowCount(), 6);
            EXPECT_TRUE(read.ProgramList()->Text(0, 3).endsWith(QLatin1String("(mm)")));
            EXPECT_EQ(prom.RomFileList().RowCount(), 1);
        }
    }
    {
        // As it first opens, and after reading the chip of the image.
        CReadFromROMDlg read;
        read.InitialiseOnce();
        CheckWindow(read, QStringLiteral("ReadFromPROM"), l, checked);
        const QString chip = folders.root.path() + QStringLiteral("/chip.bin");
        romfixtures::WriteFile(chip, folders.chip);
        ScriptedRomWriter writer;
        writer.Script({ScriptedRomWriter::Run{QStringLiteral("TYPE OK x 00FFFF")},
                       ScriptedRomWriter::Run{QStringLiteral("VERIFY OK 1A2B"), 0, chip}});
        CReadFromROMDlg filled;
        filled.Context().m_param.m_nWriterPort = 1;
        filled.Context().m_param.m_lWriterBaud = 115200;
        filled.Context().m_param.m_dScale = 0.0125;
        filled.InitialiseOnce();
        filled.OnRead();
        // Each row as a click on it shows it.
        for (int row = 0; row < filled.List()->topLevelItemCount(); ++row)
            filled.ShowProgramRow(row);
        ASSERT_EQ(filled.List()->topLevelItemCount(), 6);
        EXPECT_TRUE(filled.List()->topLevelItem(0)->text(3).endsWith(QLatin1String("(mm)")));
        CheckWindow(filled, QStringLiteral("ReadFromPROM-ROM"), l, checked);
    }
    {
        CSelDstDlg destination;
        destination.InitialiseOnce();
        CheckWindow(destination, QStringLiteral("SelectROMOrFile"), l, checked);
        CSaveRomFileDlg save;
        save.InitialiseOnce();
        CheckWindow(save, QStringLiteral("SaveROMFile"), l, checked);
        CNewRomNameDlg name;
        name.InitialiseOnce();
        CheckWindow(name, QStringLiteral("NewROMFileName"), l, checked);
        CSelectRomFileDlg select;
        select.m_strModel = QString::fromLatin1(SFitLibraryFolders::kRomModel);
        select.InitialiseOnce();
        CheckWindow(select, QStringLiteral("SelectROMFile"), l, checked);
        CEditCommentDlg comment;
        CheckWindow(comment, QStringLiteral("EditComment"), l, checked);
    }
    {
        C301NInputDlg input;
        input.OnInitDialog();
        CheckWindow(input, QStringLiteral("ZigzagInput"), l, checked);
        C301NOutputDlg output;
        output.OnInitDialog();
        CheckWindow(output, QStringLiteral("ZigzagOutput"), l, checked);
        V355NOutputDlg v355n;
        v355n.OnInitDialog();
        CheckWindow(v355n, QStringLiteral("V355NOutput"), l, checked);
    }
    EXPECT_EQ(checked, 18);
}

TEST_P(LibraryWindowFitTest, ThePatternListAndEveryWizardPageHoldTheirTexts)
{
    const SFitLanguage l = GetParam();
    const SFitLanguageScope scope(l.index);
    const SFitLibraryFolders folders;
    const CResourceModuleScope module({QString::fromLatin1(kModuleStitchPatterns), l.index});
    CMessageBoxRecorder boxes;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    int checked = 0;
    {
        CPPatternSelectDlg list;
        list.OnInitDialog();
        CheckWindow(list, QStringLiteral("PatternSelection"), l, checked);
    }
    // One wizard of each page set: the bartack, the eyelet, the half-moon, the series
    // bartack, a buttonhole with a rectangular bartack and one with a radial bartack.
    const std::pair<int, const char*> kinds[] = {{0, "BARTACK"},  {1, "EYELET"},
                                                 {2, "HALFMOON"}, {3, "_BARTACK(355Series)"},
                                                 {4, "_RECTANG"}, {7, "_RADIAL"}};
    for (const auto& [kind, name] : kinds) {
        ASSERT_TRUE(CPPatternFactory::IsPatternKindAvailable(kind)) << kind;
        CPSheetPatternWizard wizard;
        ASSERT_TRUE(wizard.Init(kind, QString::fromLatin1(name), work.path() + QLatin1Char('/'), 3.0))
            << kind;
        wizard.show();
        for (int page = 0; page < wizard.Tabs()->count(); ++page) {
            wizard.Tabs()->setCurrentIndex(page);
            CheckWindow(wizard, QStringLiteral("PatternWizard%1-%2").arg(kind).arg(page), l, checked);
            wizard.show();
        }
        wizard.hide();
    }
    EXPECT_GE(checked, 1 + 1 + 1 + 1 + 3 + 6 + 6);
}

// The wizard's pages size their controls from the face as the editor's dialogs do: a
// number field is as wide as the longest number it takes ("-888.888") needs, never
// above twelve letters' room (48 dialog units), whatever the width of the page; a
// radio group is as tall as its buttons and title need, whatever the height of the
// preview beside it.
TEST_P(LibraryWindowFitTest, TheWizardPagesSizeTheirFieldsAndGroupsToTheirContents)
{
    const SFitLanguage l = GetParam();
    const SFitLanguageScope scope(l.index);
    const SFitLibraryFolders folders;
    const CResourceModuleScope module({QString::fromLatin1(kModuleStitchPatterns), l.index});
    CMessageBoxRecorder boxes;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const int widest = dialogunits::ToPixels(0, 0, 48, 0).width();
    int fields = 0;
    int groups = 0;
    for (const auto& [kind, name] : {std::pair{0, "BARTACK"}, {3, "_BARTACK(355Series)"}, {4, "_RECTANG"}}) {
        CPSheetPatternWizard wizard;
        ASSERT_TRUE(wizard.Init(kind, QString::fromLatin1(name), work.path() + QLatin1Char('/'), 3.0))
            << kind;
        wizard.show();
        for (int page = 0; page < wizard.Tabs()->count(); ++page) {
            wizard.Tabs()->setCurrentIndex(page);
            QCoreApplication::processEvents();
            const QWidget* shown = wizard.Tabs()->currentWidget();
            for (const QLineEdit* edit : shown->findChildren<QLineEdit*>()) {
                if (!edit->isVisible())
                    continue;
                ++fields;
                const QFontMetrics metrics(edit->font());
                EXPECT_LE(edit->width(), widest) << l.name << " " << name << " page " << page << ": field "
                                                 << edit->objectName().toStdString();
                EXPECT_GE(edit->width(), metrics.horizontalAdvance(QStringLiteral("-888.888")) + 6)
                    << l.name << " " << name << " page " << page << ": field "
                    << edit->objectName().toStdString();
            }
            for (const QGroupBox* box : shown->findChildren<QGroupBox*>()) {
                if (!box->isVisible())
                    continue;
                ++groups;
                EXPECT_LE(box->height(), box->sizeHint().height())
                    << l.name << " " << name << " page " << page << ": group " << box->title().toStdString();
            }
        }
        wizard.hide();
    }
    EXPECT_GT(fields, 20);
    EXPECT_GT(groups, 3);
}

// On every wizard page each unit ("mm", "Stitch", "Count") stands beside its number
// field, a layout spacing (6 pixels here) right of it: a row wider than the fields'
// columns, as the UNDERLAY page's radio group of four choices, widens only the room
// past them.
TEST_P(LibraryWindowFitTest, TheWizardPagesUnitsStandBesideTheirFields)
{
    const SFitLanguage l = GetParam();
    const SFitLanguageScope scope(l.index);
    const SFitLibraryFolders folders;
    const CResourceModuleScope module({QString::fromLatin1(kModuleStitchPatterns), l.index});
    CMessageBoxRecorder boxes;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QStringList units{PatternText(pattern_text::kUnitMm), PatternText(pattern_text::kUnitStitch),
                            PatternText(pattern_text::kUnitCount)};
    constexpr int kMostGap = 10;
    int checked = 0;
    const std::pair<int, const char*> kinds[] = {{0, "BARTACK"},  {1, "EYELET"},
                                                 {2, "HALFMOON"}, {3, "_BARTACK(355Series)"},
                                                 {4, "_RECTANG"}, {7, "_RADIAL"}};
    for (const auto& [kind, name] : kinds) {
        CPSheetPatternWizard wizard;
        ASSERT_TRUE(wizard.Init(kind, QString::fromLatin1(name), work.path() + QLatin1Char('/'), 3.0))
            << kind;
        wizard.show();
        for (int page = 0; page < wizard.Tabs()->count(); ++page) {
            wizard.Tabs()->setCurrentIndex(page);
            QCoreApplication::processEvents();
            const QWidget* shown = wizard.Tabs()->currentWidget();
            const auto placed = [shown](const QWidget* w) {
                return QRect(w->mapTo(shown, QPoint(0, 0)), w->size());
            };
            for (const QLabel* unit : shown->findChildren<QLabel*>()) {
                if (!unit->isVisible() || !units.contains(unit->text()))
                    continue;
                const QRect u = placed(unit);
                // The field of its row: the nearest one on its left.
                const QLineEdit* field = nullptr;
                for (const QLineEdit* edit : shown->findChildren<QLineEdit*>()) {
                    const QRect e = placed(edit);
                    if (edit->isVisible() && e.top() <= u.center().y() && u.center().y() <= e.bottom() &&
                        e.right() < u.left() && (field == nullptr || e.right() > placed(field).right()))
                        field = edit;
                }
                const std::string where = std::string(l.name) + " " + name + " " +
                                          wizard.Tabs()->tabText(page).toStdString() + ": unit " +
                                          unit->text().toStdString() + " at " + std::to_string(u.left());
                ASSERT_NE(field, nullptr) << where << " has no field on its left";
                ++checked;
                EXPECT_LE(u.left() - placed(field).right() - 1, kMostGap)
                    << where << ", field " << field->objectName().toStdString() << " ends at "
                    << placed(field).right();
            }
        }
        wizard.hide();
    }
    // The buttonhole pages alone have 27 units, the series bartack's some more.
    EXPECT_GE(checked, 27);
}

// A message box is as wide as a window manager's title bar needs to show its caption,
// the program's name, whole (the title in a 12-point bold sans-serif face, with room for
// the window's icon and three buttons, a line high each), however short its text: the
// library's shortest, a status shown by its number ("-774"), and "Completed!".
TEST_P(LibraryWindowFitTest, AMessageBoxShowsItsTitleWhole)
{
    const SFitLanguage l = GetParam();
    const SFitLanguageScope scope(l.index);
    const CResourceModuleScope module({QString::fromLatin1(kModuleMachineImportExport), l.index});
    struct SProgramName
    {
        SProgramName() : saved(QCoreApplication::applicationName())
        {
            QCoreApplication::setApplicationName(QStringLiteral("QV518K"));
        }
        ~SProgramName() { QCoreApplication::setApplicationName(saved); }
        QString saved;
    } name;
    QFont bold(QStringLiteral("Sans Serif"));
    bold.setPointSize(12);
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (const auto& [text, picture] :
         {std::pair{ConvertErrorText(kAxisOutOfRange), "MessageBoxStatus"},
          std::pair{LoadImportExportString(kStrCompleted), "MessageBoxCompleted"}}) {
        // A copy for the lambda below: clang before 16 captures no structured binding.
        const char* const pictureName = picture;
        QString title;
        int width = -1;
        // The box is looked at and closed once it shows, whatever the outcome.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                title = box->windowTitle();
                width = box->width();
                EXPECT_TRUE(
                    window_fit::SaveScreenshot(*box, ScreenshotFolder(l), QString::fromLatin1(pictureName)));
            }
            if (modal)
                modal->close();
        });
        AfxMessageBox(text, MB_OK);
        EXPECT_EQ(title, "QV518K") << text.toStdString();
        EXPECT_GE(width, metrics.horizontalAdvance(title) + 4 * metrics.height())
            << l.name << ": \"" << text.toStdString() << "\"";
    }
}

// Every dialog of both libraries carries the program's icon (icon resource 128), as the
// editor's windows do: none is left with the window manager's default.
TEST(LibraryWindowIcons, EveryLibraryDialogCarriesTheProgramsIcon)
{
    LoadFitLibraries();
    RegisterLibraryVariants();
    const SFitLibraryFolders folders;
    CMessageBoxRecorder boxes;
    const QImage program = CIcon::Load(IDI_MAINFRAME).GetImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(program.isNull());
    std::vector<std::unique_ptr<QWidget>> dialogs;
    {
        const CResourceModuleScope module(
            {QString::fromLatin1(kModuleMachineImportExport), kLanguageEnglish});
        dialogs.push_back(std::make_unique<CExportToMachineDlg>());
        dialogs.push_back(std::make_unique<CImportFromMachineDlg>());
        dialogs.push_back(std::make_unique<CWriteToROMDlg>());
        dialogs.push_back(std::make_unique<CReadFromROMDlg>());
        dialogs.push_back(std::make_unique<CSelDstDlg>());
        dialogs.push_back(std::make_unique<CSaveRomFileDlg>());
        dialogs.push_back(std::make_unique<CNewRomNameDlg>());
        dialogs.push_back(std::make_unique<CSelectRomFileDlg>());
        dialogs.push_back(std::make_unique<CEditCommentDlg>());
        dialogs.push_back(std::make_unique<C301NInputDlg>());
        dialogs.push_back(std::make_unique<C301NOutputDlg>());
        dialogs.push_back(std::make_unique<V355NOutputDlg>());
    }
    {
        const CResourceModuleScope module({QString::fromLatin1(kModuleStitchPatterns), kLanguageEnglish});
        dialogs.push_back(std::make_unique<CPPatternSelectDlg>());
        dialogs.push_back(std::make_unique<CPSheetPatternWizard>());
    }
    for (const auto& dialog : dialogs) {
        const char* name = dialog->metaObject()->className();
        ASSERT_TRUE(dialog->isWindow()) << name;
        const QIcon icon = dialog->windowIcon();
        EXPECT_FALSE(icon.isNull()) << name;
        EXPECT_EQ(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), program) << name;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, LibraryWindowFitTest, ::testing::ValuesIn(kFitLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace window_fit_test
