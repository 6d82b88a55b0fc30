/*
 * Routes acceptance of a command dialog through the virtual OnOK and answers its callers with IDOK
 * or IDCANCEL in place of Qt's result codes.
 */
#include "frame/dialogs/Dialog.h"

#include "frame/EditorTexts.h"
#include "frame/dialogs/DialogSupport.h"
#include "platform/MessageBox.h"

#include <QPushButton>

CDialog::CDialog(QWidget* parent) : QDialog(parent) {}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

QPushButton* CDialog::Button(int id) const
{
    return findChild<QPushButton*>(dialogs::ControlName(id));
}

void CDialog::AddOkCancel(int x, int y, int w, int h, int gap, bool inRow)
{
    auto* ok = dialogs::Place(new QPushButton(LoadFrameString(kIdsCommonOK), this), IDOK, x, y, w, h);
    ok->setDefault(true);
    auto* cancel = dialogs::Place(new QPushButton(LoadFrameString(kIdsCommonCancel), this), IDCANCEL,
                                  inRow ? x + w + gap : x, inRow ? y : y + h + gap, w, h);
    connect(ok, &QPushButton::clicked, this, &CDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CDialog::reject);
}

void CDialog::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        // Set before the call, so that neither a show event raised inside OnInitDialog nor a later
        // show after hiding runs the initialisation again.
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

// EndOk names QDialog::accept explicitly because a plain accept would come back here and call OnOK
// without end.
void CDialog::accept()
{
    OnOK();
}
