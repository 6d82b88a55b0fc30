// Terms the editor and both libraries share: what one thing is called reads the same in
// every window of the suite, in each language, whichever string table the window takes
// it from.
#include "FitLanguages.h"

#include "document/EditorStringIds.h"
#include "machineio/formats/ImportExportStrings.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

namespace suite_terms_test {

// A label's term: without the colon (ASCII or full-width) and the spaces around it.
QString Term(const QString& label)
{
    QString term = label.trimmed();
    while (term.endsWith(QLatin1Char(':')) || term.endsWith(QChar(0xFF1A)))
        term = term.chopped(1).trimmed();
    return term;
}

// The outer size of a design: Design Information's label (47164) and the print header
// (47012) in the editor's table, the program lists' column of the media dialogs and
// Read From PROM (41455) and of Write to PROM (42425) in the import/export library's.
TEST(SuiteTerms, MaskSizeIsOneTermInTheEditorAndTheLibrary)
{
    window_fit_test::LoadFitLibraries();
    window_fit_test::RegisterLibraryVariants();
    for (const window_fit_test::SFitLanguage& l : window_fit_test::kFitLanguages) {
        const auto editor = [&](UINT id) {
            return LoadString({QString::fromLatin1(kModuleEditor), l.index}, id);
        };
        const auto library = [&](UINT id) {
            return LoadString({QString::fromLatin1(kModuleMachineImportExport), l.index}, id);
        };
        const QString term = Term(editor(kIdsDesignInfoMaskSize));
        EXPECT_FALSE(term.isEmpty()) << l.name;
        EXPECT_EQ(Term(editor(kIdsPrintMaskSize)).toStdString(), term.toStdString()) << l.name;
        EXPECT_EQ(library(kStrColMaskSize).toStdString(), term.toStdString()) << l.name;
        EXPECT_EQ(library(kStrMaskSizeColumn).toStdString(), term.toStdString()) << l.name;
    }
}

} // namespace suite_terms_test
