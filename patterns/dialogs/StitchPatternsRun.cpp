/*
 * Shows the pattern list and the parameter wizard as modal dialogs in turn until a pattern is
 * accepted or the list is closed. A second function wraps that loop for the language variants: it
 * holds the resource module for the length of the call, turns exceptions into -2 and passes the
 * result to the call's sink.
 */
#include "patterns/dialogs/StitchPatternsRun.h"

#include "patterns/StitchPatternsEntry.h"
#include "patterns/dialogs/PatternResources.h"
#include "patterns/dialogs/PatternSelectDlg.h"
#include "patterns/dialogs/PatternWizard.h"
#include "platform/Resources.h"

#include <QApplication>

#include <memory>

int RunStitchPatterns(const QString& folder, double limit, int& lastRow, header& head,
                      std::vector<EMBDATA>& records, QWidget* parent)
{
    EnsurePatternResources();
    if (parent == nullptr) {
        parent = QApplication::activeWindow();
    }
    CPPatternSelectDlg list(parent);
    list.m_nRow = lastRow;
    if (list.exec() != QDialog::Accepted) {
        return 0;
    }
    for (;;) {
        // Reported before Init, so the caller learns the confirmed row even when the wizard then
        // fails with -2.
        lastRow = list.m_nRow;
        auto wizard = std::make_unique<CPSheetPatternWizard>(parent);
        if (!wizard->Init(list.m_nKind, list.m_strName, folder, limit)) {
            return -2;
        }
        if (wizard->exec() == QDialog::Accepted) {
            // A failed save does not drop the pattern: the result is copied either way, and only
            // the return value tells 1 from 2.
            const bool saved = wizard->SaveParameters();
            wizard->GetResult(head, records);
            return saved ? 1 : 2;
        }
        // The cancelled wizard is destroyed before the list opens again, and the next round builds
        // a new one, so no edits carry over through the object.
        wizard.reset();
        list.m_nRow = lastRow;
        if (list.exec() != QDialog::Accepted) {
            return 0;
        }
    }
}

int StitchPatternsMain(int language, const StitchPatternsCall* call)
{
    if (call == nullptr || call->folderUtf8 == nullptr || call->lastRow == nullptr) {
        return -2;
    }
    try {
        const CResourceModuleScope scope(
            ResourceModule{QString::fromLatin1(kModuleStitchPatterns), language});
        header head;
        std::vector<EMBDATA> records;
        const int result = RunStitchPatterns(QString::fromUtf8(call->folderUtf8), call->limit, *call->lastRow,
                                             head, records);
        // The sink may be null. It must copy what it wants during the call, since head and records
        // are locals that end with this block.
        if (result > 0 && call->deliver != nullptr) {
            call->deliver(call->context, &head, records.data(), static_cast<int>(records.size()));
        }
        return result;
    } catch (...) {
        return -2;
    }
}
