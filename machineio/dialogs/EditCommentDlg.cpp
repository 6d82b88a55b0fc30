/*
 * Builds the one-line comment editor and runs it modally. The text lives in the edit and in a
 * member: DoModal copies the member into the edit, and a signal connection copies each change
 * back, so the caller need only touch the member.
 */
#include "machineio/dialogs/EditCommentDlg.h"

#include "machineio/formats/ImportExportStrings.h"
#include "platform/Icon.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CEditCommentDlg::CEditCommentDlg(QWidget* parent) : QDialog(parent), m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("194"));
    setWindowTitle(LoadImportExportString(kStrEditComment));
    setWindowIcon(ProgramIcon());
    m_edit->setObjectName(QStringLiteral("1013"));
    auto* ok = new QPushButton(LoadImportExportString(kStrOkButton), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(LoadImportExportString(kStrCancelButton), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(LoadImportExportString(kStrCommentLabel), this));
    row->addWidget(m_edit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The member follows every change, so OK takes the text as it stands.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_strComment = text; });
}

int CEditCommentDlg::DoModal()
{
    // Text typed before a Cancel has reached the member too, so a caller that runs the same dialog
    // again must set the member first or the abandoned text comes up.
    m_edit->setText(m_strComment);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
