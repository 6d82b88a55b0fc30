// The media dialogs as the runners see them: the library's factory makes the real
// Read From and Write To Machine Media dialogs.
#include "machineio/ImportExportEntry.h"
#include "machineio/dialogs/ExportToMachineDlg.h"
#include "machineio/dialogs/ImportFromMachineDlg.h"

namespace {

// Adapts the real dialog to the runner's interface by reading and setting its members directly.
// The dialog is held by value, so the context handed out by Context() is valid only as long as
// this adapter lives.
class CImportFromMachineEntry final : public CImportFromMachineDialog
{
public:
    CIptEptCommonFun& Context() override { return m_dialog.m_Common; }
    int DoModal() override { return m_dialog.DoModal(); }
    void SetModel(const QString& model) override { m_dialog.m_strModel = model; }
    QString GetMediaFolder() const override { return m_dialog.m_strFolder; }
    QString GetFileName() const override { return m_dialog.m_strSource; }
    QString GetProgramNumber() const override { return m_dialog.m_strProgram; }

private:
    CImportFromMachineDlg m_dialog;
};

// Works as the import adapter does, except that the file name comes from m_strTarget instead of
// m_strSource.
class CExportToMachineEntry final : public CExportToMachineDialog
{
public:
    CIptEptCommonFun& Context() override { return m_dialog.m_Common; }
    int DoModal() override { return m_dialog.DoModal(); }
    void SetModel(const QString& model) override { m_dialog.m_strModel = model; }
    void SetComment(const QString& comment) override { m_dialog.m_strDesignText = comment; }
    void SetEndCode(WORD endCode) override { m_dialog.m_wEndCode = endCode; }
    QString GetMediaFolder() const override { return m_dialog.m_strFolder; }
    QString GetFileName() const override { return m_dialog.m_strTarget; }
    QString GetProgramNumber() const override { return m_dialog.m_strProgram; }

private:
    CExportToMachineDlg m_dialog;
};

} // namespace

// Defined on the base class, so a factory that overrides only the PROM dialogs still makes the
// real media dialogs. Each call builds a new dialog, so nothing entered in one run reaches the
// next unless the runner sets it.
std::unique_ptr<CImportFromMachineDialog> CEntryDialogFactory::MakeImportFromMachine()
{
    return std::make_unique<CImportFromMachineEntry>();
}

std::unique_ptr<CExportToMachineDialog> CEntryDialogFactory::MakeExportToMachine()
{
    return std::make_unique<CExportToMachineEntry>();
}
