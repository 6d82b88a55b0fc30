// The import/export library in each of its languages: every text of its English table,
// the device, conversion and ROM writer statuses included, has the variant's own, and
// every dialog of the library made in a language shows only that language's texts.
#include "machineio/dialogs/EditCommentDlg.h"
#include "machineio/dialogs/ExportToMachineDlg.h"
#include "machineio/dialogs/ImportFromMachineDlg.h"
#include "machineio/dialogs/ReadFromRomDlg.h"
#include "machineio/dialogs/RomNameDialogs.h"
#include "machineio/dialogs/SelectRomFileDlg.h"
#include "machineio/dialogs/V355NOutputDlg.h"
#include "machineio/dialogs/WriteToRomDlg.h"
#include "machineio/dialogs/ZigzagDialogs.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/variants/ImportExportMain.h"
#include "platform/Resources.h"
#include "support/PlatformSandbox.h"
#include "support/VariantTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <typeinfo>
#include <vector>

namespace {

struct SImportExportVariant
{
    const char* name;
    int (*entry)(stImportExportParam*, CStitchDataArray*);
    int language;
};

void PrintTo(const SImportExportVariant& v, std::ostream* os)
{
    *os << v.name;
}

constexpr SImportExportVariant kTranslatedVariants[] = {
    {"CHS", ImportExportMainCHS, kLanguageChinese},
    {"JPN", ImportExportMainJPN, kLanguageJapanese},
    {"FRA", ImportExportMainFRA, kLanguageFrench},
    {"ESP", ImportExportMainESP, kLanguageSpanish},
};

const QString& ImportExportModule()
{
    static const QString module = QString::fromLatin1(kModuleMachineImportExport);
    return module;
}

// Every variant's entry registers its table; mode 0 shows nothing.
void RegisterEveryVariant()
{
    CStitchDataArray records;
    for (auto entry : {ImportExportMainENU, ImportExportMainCHS, ImportExportMainJPN, ImportExportMainFRA,
                       ImportExportMainESP}) {
        stImportExportParam param;
        param.m_wMode = 0;
        entry(&param, &records);
    }
}

// Texts each language spells as English does, on purpose: the button "OK", the unit "mm"
// (as every dialog of the editor writes it) and the French "Version".
const std::map<int, std::set<UINT>> kAlike = {
    {kLanguageChinese, {kStrMillimetreUnit}},
    {kLanguageJapanese, {kStrOkButton, kStrMillimetreUnit}},
    {kLanguageFrench, {kStrColVersion, kStrOkButton, kStrMillimetreUnit}},
    {kLanguageSpanish, {kStrMillimetreUnit}},
};

class ImportExportVariantLanguagesTest : public ::testing::TestWithParam<SImportExportVariant>
{
protected:
    void SetUp() override { RegisterEveryVariant(); }
    PlatformSandbox sandbox;
};

} // namespace

TEST_P(ImportExportVariantLanguagesTest, EveryTextHasTheVariantsOwnWithTheSameInserts)
{
    const SImportExportVariant v = GetParam();
    const SVariantTexts check =
        CheckVariantTexts(ImportExportModule(), v.language, {}, kAlike.at(v.language));
    EXPECT_TRUE(check.missing.isEmpty()) << v.name << " lacks " << check.missing.size() << ":\n"
                                         << check.missing.join('\n').toStdString();
    EXPECT_TRUE(check.inserts.isEmpty()) << v.name << " inserts differ:\n"
                                         << check.inserts.join('\n').toStdString();
    EXPECT_TRUE(check.uncovered.isEmpty()) << v.name << " outside its face:\n"
                                           << check.uncovered.join('\n').toStdString();
    EXPECT_TRUE(check.identical.isEmpty()) << v.name << " left in English:\n"
                                           << check.identical.join('\n').toStdString();
    // The statuses reach the user through their own look-up: the unit not connected, a
    // ROM data error, a file open error.
    const auto status = [](int language, short code) {
        CResourceModuleScope scope({ImportExportModule(), language});
        return ConvertErrorText(code);
    };
    for (short code : {-752, -209, -1})
        EXPECT_NE(status(v.language, code), status(kLanguageEnglish, code)) << v.name << " " << code;
}

// The programs' size heads a column of the media dialogs (41455) and of Write to PROM's
// list (42425): one term in every language, the editor's for the design's outer size
// (Spanish "Tamaño total", French "Encombrement"), so a user meets the same word in every
// dialog (tests/languages/SuiteTermsTest.cpp holds it to the editor's own tables).
TEST(ImportExportVariantTerms, MaskSizeIsOneTermInEveryDialog)
{
    RegisterEveryVariant();
    for (const int language :
         {kLanguageEnglish, kLanguageChinese, kLanguageJapanese, kLanguageFrench, kLanguageSpanish}) {
        const auto text = [&](UINT id) { return LoadString({ImportExportModule(), language}, id); };
        EXPECT_EQ(text(kStrMaskSizeColumn).toStdString(), text(kStrColMaskSize).toStdString()) << language;
    }
    EXPECT_EQ(LoadString({ImportExportModule(), kLanguageSpanish}, kStrMaskSizeColumn),
              QString::fromUtf8("Tamaño total"));
}

TEST_P(ImportExportVariantLanguagesTest, EveryDialogShowsOnlyTheLanguagesTexts)
{
    const SImportExportVariant v = GetParam();
    std::set<QString> known;
    for (const UINT id : StringIds(ImportExportModule(), v.language))
        known.insert(LoadString({ImportExportModule(), v.language}, id));
    CResourceModuleScope scope({ImportExportModule(), v.language});
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.push_back(std::make_unique<CWriteToROMDlg>());
    dialogs.push_back(std::make_unique<CReadFromROMDlg>());
    dialogs.push_back(std::make_unique<CSelDstDlg>());
    dialogs.push_back(std::make_unique<CSaveRomFileDlg>());
    dialogs.push_back(std::make_unique<CNewRomNameDlg>());
    dialogs.push_back(std::make_unique<CSelectRomFileDlg>());
    dialogs.push_back(std::make_unique<CEditCommentDlg>());
    dialogs.push_back(std::make_unique<CExportToMachineDlg>());
    dialogs.push_back(std::make_unique<CImportFromMachineDlg>());
    dialogs.push_back(std::make_unique<C301NInputDlg>());
    dialogs.push_back(std::make_unique<C301NOutputDlg>());
    dialogs.push_back(std::make_unique<V355NOutputDlg>());
    int checked = 0;
    for (const auto& dialog : dialogs) {
        const QWidget& widget = *dialog;
        const char* type = typeid(widget).name();
        for (const QString& text : ShownTexts(*dialog)) {
            ++checked;
            EXPECT_TRUE(known.contains(text))
                << v.name << ": " << type << ": \"" << text.toStdString() << '"';
        }
    }
    EXPECT_GT(checked, 100);
}

// A question the library asks reads, text and buttons, in the language in effect: the
// editor sets it at start-up and the library shares it.
TEST_P(ImportExportVariantLanguagesTest, ItsQuestionsReadTheirButtonsInTheLanguage)
{
    const SImportExportVariant v = GetParam();
    const std::map<int, QStringList> yesNo = {
        {kLanguageChinese, {"是(&Y)", "否(&N)"}},
        {kLanguageJapanese, {"はい(&Y)", "いいえ(&N)"}},
        {kLanguageFrench, {"&Oui", "&Non"}},
        {kLanguageSpanish, {"&Sí", "&No"}},
    };
    SetLanguageIndex(v.language);
    CResourceModuleScope scope({ImportExportModule(), v.language});
    CIptEptCommonFun common;
    stImportExportParam param;
    param.m_dScale = 0.1;
    param.m_dMaxStitch = 12.7;
    param.m_dMinStitch = 1.0;
    common.SetParam(param);
    // One stitch of 0.1 mm, shorter than the shortest: the library asks whether to cancel.
    CStitchDataArray design = {{32, 0, 1, 0}};
    QString text;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        buttons << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        box->button(QMessageBox::Yes)->click();
    });
    int warning = 0;
    EXPECT_FALSE(common.ExportData(sandbox.Root(), "VRT001.sew", "01", &design, &warning));
    SetLanguageIndex(kLanguageEnglish);
    EXPECT_EQ(text, LoadString({ImportExportModule(), v.language}, kStrBelowMinimumStitch));
    EXPECT_EQ(buttons, yesNo.at(v.language));
}

// The V355N output dialog writes the cutter size's unit "mm" in every language, as the
// zigzag sizes beside it and every dialog of the editor in that language do.
TEST_P(ImportExportVariantLanguagesTest, TheV355NCutterSizeIsInMm)
{
    const SImportExportVariant v = GetParam();
    CResourceModuleScope scope({ImportExportModule(), v.language});
    V355NOutputDlg dialog;
    dialog.OnInitDialog();
    const QStringList texts = ShownTexts(dialog);
    EXPECT_TRUE(texts.contains(QStringLiteral("mm"))) << v.name << ": " << texts.join(" | ").toStdString();
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QString::fromUtf8("毫米"))) << v.name << ": " << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Variants, ImportExportVariantLanguagesTest, ::testing::ValuesIn(kTranslatedVariants),
                         [](const auto& info) { return std::string(info.param.name); });
