/*
 * Carries one import, export or PROM command from the caller's record to its result.
 * ImportExportMain sets up the texts, the resource module and the floppy waiter, then picks the
 * runner by mode. A runner gets its dialog from the current factory, loads the dialog's context
 * with the record and shows it. For media, that same context then converts the data, and its
 * results replace the caller's record only on success. The current factory is shared state that a
 * scoped object can swap for a while.
 */
#include "machineio/ImportExportEntry.h"

#include "machineio/dialogs/ReadFromRomDlg.h"
#include "machineio/dialogs/WriteToRomDlg.h"
#include "machineio/dialogs/XG855TransferWindow.h"
#include "machineio/formats/ImportExportStrings.h"
#include "platform/MessageBox.h"

namespace {

// "Write to PROM " as the runner sees it.
class CWriteToRomEntryDialog : public CRomDialog
{
public:
    CIptEptCommonFun& Context() override { return m_dialog.Context(); }
    int DoModal() override { return m_dialog.DoModal(); }
    void SetModel(const QString& model) override { m_dialog.SetModel(model); }

private:
    CWriteToROMDlg m_dialog;
};

// "Read From PROM " as the runner sees it; it takes no model.
class CReadFromRomEntryDialog : public CRomDialog
{
public:
    CIptEptCommonFun& Context() override { return m_dialog.Context(); }
    int DoModal() override { return m_dialog.DoModal(); }
    // Has to exist to satisfy CRomDialog, but the name is dropped; RunReadFromRom does not call
    // it.
    void SetModel(const QString&) override {}

private:
    CReadFromROMDlg m_dialog;
};

// The library's own dialogs.
class CLibraryDialogFactory : public CEntryDialogFactory
{
public:
    std::unique_ptr<CRomDialog> MakeReadFromRom() override
    {
        return std::make_unique<CReadFromRomEntryDialog>();
    }
    std::unique_ptr<CRomDialog> MakeWriteToRom() override
    {
        return std::make_unique<CWriteToRomEntryDialog>();
    }
};

// The static is built on first use, so the factory exists however early it is asked for.
CEntryDialogFactory& LibraryFactory()
{
    static CLibraryDialogFactory factory;
    return factory;
}

// Borrowed, not owned. Null stands for the library's factory.
CEntryDialogFactory* g_entryFactory = nullptr;

} // namespace

// The runners ask again for each dialog, even on each pass of the import loop, so a replacement
// takes effect from the next dialog on.
CEntryDialogFactory& EntryDialogFactory()
{
    return g_entryFactory ? *g_entryFactory : LibraryFactory();
}

// Keeps only the factory's address, so the factory must outlive this object. Remembering the
// previous one lets scopes nest, provided they end in reverse order.
ScopedEntryDialogFactory::ScopedEntryDialogFactory(CEntryDialogFactory& factory) : m_previous(g_entryFactory)
{
    g_entryFactory = &factory;
}

ScopedEntryDialogFactory::~ScopedEntryDialogFactory()
{
    g_entryFactory = m_previous;
}

int RunImportFromMachine(stImportExportParam& param, CStitchDataArray& records)
{
    // Empty on the first pass. After a retry it holds the head chosen last and takes precedence
    // over the record's model.
    QString lastHeadName;
    for (;;) {
        const std::unique_ptr<CImportFromMachineDialog> dialog = EntryDialogFactory().MakeImportFromMachine();
        if (!dialog)
            return 0;
        dialog->SetModel(lastHeadName.isEmpty() ? param.m_strModel : lastHeadName);
        CIptEptCommonFun& context = dialog->Context();
        context.SetParam(param);
        // Comes after SetParam, so the chosen head has the last word over the model in the record.
        if (!lastHeadName.isEmpty())
            context.m_param.m_strModel = lastHeadName;
        if (dialog->DoModal() != IDOK || dialog->GetFileName().isEmpty())
            return 0;
        // Saved now because the context is destroyed with its dialog when the loop starts over.
        lastHeadName = context.m_strHeadName;
        int warning = 0;
        // A failed import appends nothing, so the caller's array is left as it was.
        if (context.ImportData(dialog->GetMediaFolder(), dialog->GetFileName(), dialog->GetProgramNumber(),
                               &records, &warning)) {
            // The one place where the caller's record changes; a cancelled or failed import
            // returns before it.
            param = context.GetParam(param);
            return 1;
        }
        const int type = context.GetTypeCode();
        // ImportUtpData sets m_bRetry when its preview is not confirmed, and that reopens the
        // media dialog. With any other type, or without the flag, a failed import ends the
        // command.
        if ((type == 120 || type == 42) && context.m_bRetry) {
            context.m_bRetry = false;
            continue;
        }
        return 0;
    }
}

int RunExportToMachine(stImportExportParam& param, const CStitchDataArray& records)
{
    const std::unique_ptr<CExportToMachineDialog> dialog = EntryDialogFactory().MakeExportToMachine();
    // The caller's design text is taken away before anything else, as the editor
    // expects it back only from a finished export.
    const QString comment = param.m_strComment;
    param.m_strComment.clear();
    if (!dialog)
        return 0;
    dialog->SetModel(param.m_strModel);
    dialog->SetComment(comment);
    CIptEptCommonFun& context = dialog->Context();
    context.SetParam(param);
    dialog->SetEndCode(param.m_wEndCode);
    if (dialog->DoModal() != IDOK || dialog->GetFileName().isEmpty())
        return 0;
    const QString number = dialog->GetProgramNumber();
    int warning = 0;
    // The conversion may put a feed in front of the records; the caller's stay as given.
    CStitchDataArray copy = records;
    if (!context.ExportData(dialog->GetMediaFolder(), dialog->GetFileName(), number, &copy, &warning))
        return 0;
    param = context.GetParam(param);
    if (warning == 0)
        AfxMessageBox(LoadImportExportString(kStrOutputtedToProgram) + " " + number,
                      MB_OK | MB_ICONINFORMATION);
    return 1;
}

void RunReadFromRom(const stImportExportParam& param)
{
    const std::unique_ptr<CRomDialog> dialog = EntryDialogFactory().MakeReadFromRom();
    if (!dialog)
        return;
    dialog->Context().SetParam(param);
    dialog->DoModal();
}

void RunWriteToRom(const stImportExportParam& param)
{
    const std::unique_ptr<CRomDialog> dialog = EntryDialogFactory().MakeWriteToRom();
    if (!dialog)
        return;
    dialog->SetModel(param.m_strModel);
    dialog->Context().SetParam(param);
    dialog->DoModal();
}

int ImportExportMain(int language, stImportExportParam* param, CStitchDataArray* records)
{
    if (!param || !records)
        return 0;
    RegisterImportExportStrings();
    // Declared first, so it is undone last: the waiter goes, then the transfer window, and only
    // then does the caller's resource module return. Being outside the try, it also covers the
    // catch.
    const CResourceModuleScope scope(
        ResourceModule{QString::fromLatin1(kModuleMachineImportExport), language});
    // Talking to the floppy-disk unit leaves the windows painting and can be cancelled.
    CXG855TransferWindow transferWindow;
    const ScopedXG855Waiter waiter(transferWindow);
    // Copied because a runner may replace the record before something throws; the catch must judge
    // by the mode the command began with.
    const WORD mode = param->m_wMode;
    try {
        switch (mode) {
        case 1:
            return RunImportFromMachine(*param, *records);
        case 2:
            return RunExportToMachine(*param, *records);
        case 3:
            RunReadFromRom(*param);
            return 1;
        case 4:
            RunWriteToRom(*param);
            return 1;
        default:
            return 1;
        }
    } catch (...) {
        // The library's types never leave it: a failure inside ends the command as
        // failed, shown by whatever reported it.
        return mode == 1 || mode == 2 ? 0 : 1;
    }
}

// Files the texts under the module name that ImportExportMain makes current, so the two must stay
// the same.
void RegisterVariantTexts(int language, std::span<const StringResource> texts)
{
    RegisterImportExportStrings();
    RegisterStringTable(QString::fromLatin1(kModuleMachineImportExport), language, texts);
}
