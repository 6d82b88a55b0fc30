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
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/RomImage.h"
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

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace window_fit_test {

namespace {

// Each variant registers its texts when its entry is called; mode 0 and a missing
// call show nothing.
void RegisterLibraryVariants()
{
    static const bool registered = [] {
        CStitchDataArray records;
        for (auto entry : {ImportExportMainENU, ImportExportMainCHS, ImportExportMainJPN, ImportExportMainFRA,
                           ImportExportMainESP}) {
            stImportExportParam param;
            param.m_wMode = 0;
            entry(&param, &records);
        }
        for (auto entry :
             {StitchPatternsENU, StitchPatternsCHS, StitchPatternsJPN, StitchPatternsFRA, StitchPatternsESP})
            entry(nullptr);
        return true;
    }();
    (void)registered;
}

// A program folder with machine models of long names, a ROM machine among them, a ROM
// image of that machine with six programs and a comment, remembered as the last one
// read and written, and fresh user folders: what the media and ROM dialogs list.
struct SFitLibraryFolders
{
    SFitLibraryFolders()
        : settings(root.path() + "/settings"), folders({.program = root.path() + "/program/",
                                                        .userData = root.path() + "/data",
                                                        .documents = root.path() + "/documents",
                                                        .pictures = root.path() + "/pictures"})
    {
        const QString program = root.path() + "/program/";
        for (const auto& [name, type] : {std::pair{"AMS-224EN4530", 31}, {"PLK-J10050", 41}})
            machinefiles::Write(program + "Machine/" + QString::fromLatin1(name) + ".PRM",
                                machinefiles::Make(name, type));
        const romfixtures::RomModel model{.head = kRomModel, .typeCode = 105, .id = "AMS210EN"};
        romfixtures::WriteRomModel(program, QString::fromLatin1(kRomModel) + ".PRM", model);
        std::vector<QByteArray> programs;
        for (int k = 0; k < 6; ++k)
            programs.push_back(QByteArray(20 + 2 * k, static_cast<char>('A' + k)));
        const QString image = roms() + QString::fromLatin1(kRomImage);
        QDir().mkpath(roms());
        romfixtures::WriteFile(image + ".BIN", romfixtures::MakeRomImage(model, programs));
        const auto record = MakeRomInfoRecord(QString::fromLatin1(kRomModel), 6, model.sizeCode,
                                              QStringLiteral("Pockets, left and right"));
        romfixtures::WriteFile(image + ".ROM",
                               QByteArray(reinterpret_cast<const char*>(record.data()), kRomInfoFileSize));
        CIptEptCommonFun common;
        common.GetTempFolder();
        for (const bool import : {true, false})
            common.SaveLastSettings(QString::fromLatin1(kRomModel), roms(), QString::fromLatin1(kRomImage),
                                    import);
    }

    QString roms() const { return root.path() + "/roms/"; }

    static constexpr const char* kRomModel = "AMS-210EN";
    static constexpr const char* kRomImage = "POCKETS-2026";
    QTemporaryDir root;
    ScopedSettingsDirectory settings;
    platform::ScopedFolderOverride folders;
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
    // The media dialogs and Write to PROM as they first open, and with the ROM machine
    // chosen: its image listed, its programs in the data list.
    for (const bool rom : {false, true}) {
        const QString model = rom ? QString::fromLatin1(SFitLibraryFolders::kRomModel) : QString();
        const QString suffix = rom ? QStringLiteral("-ROM") : QString();
        CExportToMachineDlg write;
        write.m_strModel = model;
        ASSERT_TRUE(write.OnInitDialog());
        CheckWindow(write, QStringLiteral("WriteToMachineMedia") + suffix, l, checked);
        CImportFromMachineDlg read;
        read.m_strModel = model;
        ASSERT_TRUE(read.OnInitDialog());
        CheckWindow(read, QStringLiteral("ReadFromMachineMedia") + suffix, l, checked);
        CWriteToROMDlg prom;
        stImportExportParam param;
        param.m_strModel = model;
        param.m_dScale = 0.1;
        prom.SetModel(model);
        prom.Context().SetParam(param);
        ASSERT_TRUE(prom.OnInitDialog());
        CheckWindow(prom, QStringLiteral("WriteToPROM") + suffix, l, checked);
        if (rom) {
            EXPECT_EQ(write.RomList()->RowCount(), 1);
            EXPECT_EQ(read.ProgramList()->RowCount(), 6);
            EXPECT_EQ(prom.RomFileList().RowCount(), 1);
        }
    }
    {
        CReadFromROMDlg read;
        read.InitialiseOnce();
        CheckWindow(read, QStringLiteral("ReadFromPROM"), l, checked);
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
    EXPECT_EQ(checked, 15);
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
