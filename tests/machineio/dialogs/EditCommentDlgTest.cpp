// The Edit Comment dialog: the preset text shown, every change followed, OK and Cancel.
#include "machineio/dialogs/EditCommentDlg.h"
#include "platform/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the dialog, doing act once it is shown.
template <class Act> int RunEditComment(CEditCommentDlg& dialog, Act act)
{
    // The zero timer is queued before DoModal blocks, so act runs from the dialog's own event
    // loop. Capturing by reference holds because act and dialog outlive the DoModal call.
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    return dialog.DoModal();
}

} // namespace

TEST(EditCommentDlg, OkTakesTheEditedTextAndCancelReportsCancel)
{
    CEditCommentDlg dialog;
    // Set before DoModal, since the edit field is expected to show this text by the time act runs.
    dialog.m_strComment = "old comment";
    const int ok = RunEditComment(dialog, [](CEditCommentDlg& d) {
        EXPECT_EQ(d.CommentEdit()->text(), "old comment");
        d.CommentEdit()->setText(QString(300, u'x')); // no length limit here
        // Buttons are found by object name, the command number as text: "1" gives IDOK, "2"
        // IDCANCEL. The click ends the modal loop.
        d.findChild<QPushButton*>("1")->click();
    });
    EXPECT_EQ(ok, IDOK);
    EXPECT_EQ(dialog.m_strComment, QString(300, u'x'));

    CEditCommentDlg empty;
    empty.m_strComment = "text";
    EXPECT_EQ(RunEditComment(empty,
                             [](CEditCommentDlg& d) {
                                 // An emptied field is a valid answer: OK returns "" rather than
                                 // the preset.
                                 d.CommentEdit()->clear();
                                 d.findChild<QPushButton*>("1")->click();
                             }),
              IDOK);
    EXPECT_EQ(empty.m_strComment, "");

    CEditCommentDlg cancelled;
    cancelled.m_strComment = "kept";
    EXPECT_EQ(RunEditComment(cancelled,
                             [](CEditCommentDlg& d) {
                                 // Only the return code is checked after Cancel, not m_strComment.
                                 d.CommentEdit()->setText("typed");
                                 d.findChild<QPushButton*>("2")->click();
                             }),
              IDCANCEL);
}
