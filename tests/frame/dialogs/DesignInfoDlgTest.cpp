/*
 * Each test fills the dialog's public members, runs it modally and then compares members and field
 * texts with known values. The inputs must be in place before RunModal, which queues a callback
 * that acts on the open dialog and has to close it, or DoModal does not return. What holds only
 * while the dialog is open, such as a control's visibility, is copied out inside the callback.
 * Field texts can be read afterwards, since the dialog object and its controls outlive the modal
 * loop. The last test also needs the system's date program.
 */
#include "DialogTestSupport.h"

#include "frame/dialogs/DesignInfoDlg.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <utime.h>

// Design Information: driven through its real controls; the last-version text is
// compared with GNU date's rendering of the same file time in the C locale.

namespace design_info_dlg_test {

using dialog_test::Click;
using dialog_test::Control;
using dialog_test::RunModal;

// The id must belong to a line edit of this dialog, because the lookup's result is used unchecked.
QString FieldText(const CDesignInfoDlg& dialog, int id)
{
    return Control<QLineEdit>(dialog, id)->text();
}

TEST(DesignInfoDlg, EndCodeComboOnlyForType41OrNoMachine)
{
    struct Case
    {
        const char* model;
        int type;
        bool shown;
    };
    // Type 0 stands for no machine here: line by line the flag is derived from it, so only the
    // first case runs with the flag off.
    for (const Case c :
         {Case{"", 0, true}, Case{"M41", 41, true}, Case{"M31", 31, false}, Case{"M120", 120, false}}) {
        SCOPED_TRACE(c.type);
        CDesignInfoDlg dialog;
        dialog.m_strModelName = QString::fromLatin1(c.model);
        dialog.m_bMachineSelected = c.type != 0;
        dialog.m_nMachineType = c.type;
        dialog.m_wEndCode = 114;
        // Visibility is taken inside the loop, as a closed dialog's controls all report themselves
        // invisible.
        bool visible = false;
        QString current;
        const int result = RunModal(dialog, [&] {
            auto* combo = Control<QComboBox>(dialog, CDesignInfoDlg::IDC_END_CODE);
            visible = combo->isVisible();
            current = combo->currentText();
            Click(dialog, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(visible, c.shown);
        if (c.shown) {
            EXPECT_EQ(current, QStringLiteral("114"));
        }
        // Untouched, the end code comes back as given.
        EXPECT_EQ(dialog.m_wEndCode, 114);
    }
}

TEST(DesignInfoDlg, EndCodeOutsideRangeSelects111AndAChoiceIsTaken)
{
    CDesignInfoDlg dialog;
    // 120 lies above the last code of the list, 116, so the combo is expected to open on its first
    // item.
    dialog.m_wEndCode = 120;
    QString shown;
    RunModal(dialog, [&] {
        auto* combo = Control<QComboBox>(dialog, CDesignInfoDlg::IDC_END_CODE);
        shown = combo->currentText();
        combo->setFocus();
        // Down three items from "111": "114".
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(shown, QStringLiteral("111"));
    EXPECT_EQ(dialog.m_wEndCode, 114);
    // Index 0 gives 111 and index 5 gives 116, the two ends of the list; 6 and -1, one step past
    // either end, both fall back to 111.
    for (const auto& [index, code] : {std::pair{0, 111}, {5, 116}, {6, 111}, {-1, 111}}) {
        dialog.SetEndCodeFromIndex(index);
        EXPECT_EQ(dialog.m_wEndCode, code) << index;
    }
}

TEST(DesignInfoDlg, CommentTakesAtMostSixteenCharacters)
{
    CDesignInfoDlg dialog;
    RunModal(dialog, [&] {
        auto* edit = Control<QLineEdit>(dialog, CDesignInfoDlg::IDC_COMMENT);
        edit->setFocus();
        // Seventeen letters are typed; the last, Q, must be dropped.
        QTest::keyClicks(edit, QStringLiteral("ABCDEFGHIJKLMNOPQ"));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(dialog.m_strComment, QStringLiteral("ABCDEFGHIJKLMNOP"));
}

TEST(DesignInfoDlg, TextsWithoutAndWithMachine)
{
    CDesignInfoDlg dialog;
    dialog.m_dScale = 0.025;
    // 1000 x 400 units at 0.025 mm: 25 x 10 mm.
    dialog.m_rcDesign = CRect(100, 200, 1100, 600);
    dialog.m_dMaxStitchLength = 12.7;
    dialog.m_dMinStitchLength = 0.05;
    dialog.m_nStitchCount = 42;
    dialog.m_strSewingArea = QStringLiteral("100 x 50");
    // The machine's values are filled in although no machine is selected, so the empty fields
    // below show that the flag decides and not missing data.
    dialog.m_strModelName = QStringLiteral("M41");
    dialog.m_nMaxStitches = 20000;
    dialog.m_ptOrigin = CPoint(400, -200);
    RunModal(dialog, [&] { Click(dialog, IDOK); });
    EXPECT_EQ(FieldText(dialog, CDesignInfoDlg::IDC_MASK_SIZE), QStringLiteral("25.0 X 10.0(mm)"));
    EXPECT_EQ(FieldText(dialog, CDesignInfoDlg::IDC_MAX_STITCH_LENGTH), QStringLiteral("12.70 mm"));
    EXPECT_EQ(FieldText(dialog, CDesignInfoDlg::IDC_MIN_STITCH_LENGTH), QStringLiteral("0.05 mm"));
    EXPECT_EQ(FieldText(dialog, CDesignInfoDlg::IDC_STITCH_COUNT), QStringLiteral("42"));
    // No machine selected: the machine's fields are empty.
    EXPECT_EQ(FieldText(dialog, CDesignInfoDlg::IDC_MODEL_NAME), QString());
    EXPECT_EQ(FieldText(dialog, CDesignInfoDlg::IDC_SEWING_AREA), QString());
    EXPECT_EQ(FieldText(dialog, CDesignInfoDlg::IDC_MAX_STITCHES), QString());

    CDesignInfoDlg machine;
    machine.m_dScale = 0.025;
    machine.m_bMachineSelected = TRUE;
    machine.m_nMachineType = 41;
    machine.m_strModelName = QStringLiteral("M41");
    machine.m_strSewingArea = QStringLiteral("100 x 50");
    machine.m_nMaxStitches = 20000;
    // At 0.025 mm a unit, 400 is 10.00 mm and -200 is -5.00 mm; the sign must survive into the
    // text.
    machine.m_ptOrigin = CPoint(400, -200);
    RunModal(machine, [&] { Click(machine, IDOK); });
    EXPECT_EQ(FieldText(machine, CDesignInfoDlg::IDC_SEWING_AREA), QStringLiteral("100 x 50(mm)"));
    EXPECT_EQ(FieldText(machine, CDesignInfoDlg::IDC_ORIGINAL_POSITION),
              QStringLiteral("(10.00 mm, -5.00 mm)"));
    EXPECT_EQ(FieldText(machine, CDesignInfoDlg::IDC_MAX_STITCHES), QStringLiteral("20000"));
}

TEST(DesignInfoDlg, LastVersionIsTheFileTimeAsGnuDateWritesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("design.emb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // A fixed time with a one-digit day and an afternoon hour.
    const long mtime = 1709913245; // 2024-03-08 15:54:05 UTC
    struct utimbuf times
    {
        mtime, mtime
    };
    ASSERT_EQ(utime(path.toLocal8Bit().constData(), &times), 0);

    QProcess date;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The C locale fixes the month's name in English, while the rest of the environment is kept so
    // that date uses the same time zone settings as this program.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    date.setProcessEnvironment(env);
    // The @ form hands date the seconds since the epoch; in UTC the result would be "15:54:05,
    // March 08, 2024".
    date.start(QStringLiteral("date"), {QStringLiteral("-d"), QStringLiteral("@%1").arg(mtime),
                                        QStringLiteral("+%H:%M:%S, %B %d, %Y")});
    ASSERT_TRUE(date.waitForFinished(120000));
    const QString expected = QString::fromLocal8Bit(date.readAllStandardOutput()).trimmed();
    // Without this check a date program that printed nothing could match an empty field and let
    // the test pass.
    ASSERT_FALSE(expected.isEmpty());

    CDesignInfoDlg dialog;
    dialog.m_strFilePath = path;
    RunModal(dialog, [&] { Click(dialog, IDOK); });
    EXPECT_EQ(FieldText(dialog, CDesignInfoDlg::IDC_LAST_VERSION), expected);
}

} // namespace design_info_dlg_test
