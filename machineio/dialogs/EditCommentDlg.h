#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// "Edit Comment": one comment text, preset by the caller and read back after OK (the
// comment of a ROM image's information file, or the comment a UTP program is written
// with). The edit has no length limit; storage formats cut what they cannot hold.
class CEditCommentDlg : public QDialog
{
public:
    explicit CEditCommentDlg(QWidget* parent = nullptr);

    // Preset before DoModal; after IDOK the edited text (it follows every change of the
    // edit), after IDCANCEL to be ignored.
    QString m_strComment;

    // IDOK or IDCANCEL. The edit shows m_strComment as it is when the run starts.
    int DoModal();

    QLineEdit* CommentEdit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};
