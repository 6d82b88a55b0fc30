#include "machineio/dialogs/RomCopier.h"

#include "machineio/dialogs/RomDataCopier.h"
#include "machineio/dialogs/WriteToRomDlg.h"

namespace {

// The Write to PROM dialog as the copier's host: its chip steps and its window.
class CWriteToRomCopierHost : public CRomCopierHost
{
public:
    explicit CWriteToRomCopierHost(CWriteToROMDlg& dialog) : m_dialog(dialog) {}
    QWidget* Owner() override { return &m_dialog; }
    bool ReadRomForCopy(const QString& base) override { return m_dialog.ReadRomForCopy(base); }
    bool WriteRomCopy(const QString& base) override { return m_dialog.WriteRomCopy(base); }
    // The dialog starts again from its model selection itself after a successful run.
    void OnSelchangeModel() override {}

private:
    CWriteToROMDlg& m_dialog;
};

} // namespace

bool RomCopierAvailable()
{
    return true;
}

bool RunRomCopier(CWriteToROMDlg& dialog, bool add)
{
    CWriteToRomCopierHost host(dialog);
    CRomCopier copier(dialog.Context(), host);
    copier.m_bAddData = add ? 1 : 0;
    copier.m_strRomFolder = dialog.RomFolder();
    copier.m_strModel = dialog.Model();
    copier.m_strTempRom1 = dialog.TempRom(1);
    copier.m_strTempRom2 = dialog.TempRom(2);
    copier.m_strTempRom3 = dialog.TempRom(3);
    return copier.AddOrOverwriteData();
}
