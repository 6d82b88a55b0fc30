/*
 * Gives the routes one place to ask for a dialog run: whichever runner is installed receives the
 * dialog, and DoModal fills the controls before it blocks in exec.
 */
#include "machineio/dialogs/ConversionDialogs.h"

#include "platform/Icon.h"
#include "platform/MessageBox.h"

namespace {

CConversionDialogRunner* g_runner = nullptr;

} // namespace

CConversionDialog::CConversionDialog(QWidget* parent) : QDialog(parent)
{
    setWindowIcon(ProgramIcon());
}

void CConversionDialog::OnOK()
{
    accept();
}

int CConversionDialog::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

CConversionDialogRunner& ConversionDialogRunner()
{
    static CConversionDialogRunner library;
    return g_runner ? *g_runner : library;
}

ScopedConversionDialogRunner::ScopedConversionDialogRunner(CConversionDialogRunner& runner)
    : m_previous(g_runner)
{
    g_runner = &runner;
}

ScopedConversionDialogRunner::~ScopedConversionDialogRunner()
{
    // Scoped runners must end in reverse order of creation, since each puts back the pointer it
    // found.
    g_runner = m_previous;
}
