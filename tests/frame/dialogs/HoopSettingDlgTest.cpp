// Machine Model Setting over a program folder of four parameter files (types 31, 130,
// 42 and 120, each a 100 x 50 mm area) and a data folder of its own: the list, the
// reference point by type, the preview, Reset, and what OK and Cancel leave in the
// machine list file.

#include "DialogTestSupport.h"

#include "frame/EditorTexts.h"
#include "frame/dialogs/HoopSettingDlg.h"
#include "model/MachineFiles.h"
#include "model/MachineSelecter.h"
#include "model/MachineTable.h"
#include "model/ProgramFolders.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>

namespace hoop_setting_dlg_test {

using dialog_test::Click;
using dialog_test::Control;
using dialog_test::RunModal;

struct HoopSetting : ::testing::Test
{
    HoopSetting()
        : override_(platform::ScopedFolderOverride::Folders{.program = program.path(),
                                                            .userData = data.path() + "/user"}),
          savedTable(g_MachineTable)
    {
        for (const auto& [name, type] : {std::pair{"M31", 31}, {"M130", 130}, {"M42", 42}, {"M120", 120}})
            machinefiles::Write(program.filePath(QString::fromLatin1(name) + ".PRM"),
                                machinefiles::Make(name, type));
        LoadMachineTable();
    }
    ~HoopSetting() override { g_MachineTable = savedTable; }

    QByteArray ListBytes() const
    {
        QFile f(GetDataFolder() + "MachineList.ml");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The combo's item of a model.
    static int ItemOf(const QComboBox* combo, const char* model)
    {
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).startsWith(QString::fromLatin1(model) + ' '))
                return i;
        }
        return -1;
    }
    static void Choose(QComboBox* combo, int item)
    {
        combo->setFocus();
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    }

    QTemporaryDir program;
    QTemporaryDir data;
    platform::ScopedFolderOverride override_;
    CMachineArray savedTable;
    std::array<COLORREF, 16> custom{};
    CMachineSelecter selection;
};

TEST_F(HoopSetting, TheEmptyFirstItemIsNoMachine)
{
    CHoopSettingDlg dialog(custom);
    dialog.SetDisplayInfo(&selection, 0xFFFFFF, 0x00FF00, 0xC8C8C8, 0x0000FF);
    QStringList items;
    bool otherEnabled = true;
    int current = -2;
    RunModal(dialog, [&] {
        auto* combo = Control<QComboBox>(dialog, CHoopSettingDlg::IDC_MACHINE);
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        current = combo->currentIndex();
        otherEnabled = dialog.Button(CHoopSettingDlg::IDC_OTHER_AREA_COLOR)->isEnabled();
        Click(dialog, IDOK);
    });
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0], QString());
    EXPECT_EQ(current, 0);
    EXPECT_FALSE(otherEnabled);
    // 23 columns of name, the area to column 39, the stitches.
    EXPECT_EQ(items[3], QStringLiteral("M31                    100 x 50        Stitches: 20000"));
    EXPECT_EQ(dialog.m_nMachineIndex, 0);
}

TEST_F(HoopSetting, ReferencePointAndPreviewFollowTheType)
{
    CHoopSettingDlg dialog(custom);
    dialog.SetDisplayInfo(&selection, 0xFFFFFF, 0x00FF00, 0xC8C8C8, 0x0000FF);
    struct Seen
    {
        bool original = false;
        bool plain = false;
    };
    std::map<std::string, Seen> seen;
    RunModal(dialog, [&] {
        auto* combo = Control<QComboBox>(dialog, CHoopSettingDlg::IDC_MACHINE);
        for (const char* model : {"M130", "M31", "M42", "M120"}) {
            Choose(combo, ItemOf(combo, model));
            const QImage& preview = dialog.PreviewImage();
            // A plain field is white (the sewing area colour) at the centre and the
            // corner alike; a sewing area shows grey (the other area) at the corner.
            const QRgb corner = preview.pixel(3, 3);
            seen[model] = {Control<QRadioButton>(dialog, CHoopSettingDlg::IDC_ORIGINAL_POSITION)->isChecked(),
                           corner == qRgb(255, 255, 255)};
        }
        Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(seen["M130"].original);
    EXPECT_FALSE(seen["M31"].original);
    EXPECT_FALSE(seen["M130"].plain);
    EXPECT_FALSE(seen["M31"].plain);
    EXPECT_TRUE(seen["M42"].plain);
    EXPECT_TRUE(seen["M120"].plain);
}

// Reopened over a design whose machine was chosen and placed, the dialog shows that
// machine in the combo, with "Other Area" on; the model chosen on OK comes first in the
// list next time, and is still the one shown.
TEST_F(HoopSetting, ReopeningSelectsTheDocumentsMachine)
{
    for (const char* model : {"M130", "M31", "M42"}) {
        SCOPED_TRACE(model);
        int chosen = -1;
        {
            CHoopSettingDlg dialog(custom);
            dialog.SetDisplayInfo(&selection, 0xFFFFFF, 0x00FF00, 0xC8C8C8, 0x0000FF);
            RunModal(dialog, [&] {
                auto* combo = Control<QComboBox>(dialog, CHoopSettingDlg::IDC_MACHINE);
                Choose(combo, ItemOf(combo, model));
                Click(dialog, IDOK);
            });
            chosen = dialog.m_nMachineIndex;
        }
        ASSERT_GT(chosen, 0);
        // What the view does with the choice: the document's selection takes the model
        // and the hoop is placed.
        selection.SelectMachine(chosen, 0.1);
        selection.MoveHoopTo(100, 100, kHoopRefUpperLeft);

        CHoopSettingDlg again(custom);
        again.SetDisplayInfo(&selection, 0xFFFFFF, 0x00FF00, 0xC8C8C8, 0x0000FF);
        QString shown;
        int current = -1;
        bool otherEnabled = false;
        RunModal(again, [&] {
            auto* combo = Control<QComboBox>(again, CHoopSettingDlg::IDC_MACHINE);
            shown = combo->currentText();
            current = combo->currentIndex();
            otherEnabled = again.Button(CHoopSettingDlg::IDC_OTHER_AREA_COLOR)->isEnabled();
            Click(again, IDCANCEL);
        });
        EXPECT_TRUE(shown.startsWith(QString::fromLatin1(model) + ' ')) << shown.toStdString();
        EXPECT_EQ(current, 1);
        EXPECT_TRUE(otherEnabled);
        EXPECT_EQ(again.m_nMachineIndex, chosen);
    }
}

// The "Reference Point" group's radio buttons lie inside its frame, below its title and
// the frame's top line, in every language's face.
TEST_F(HoopSetting, TheReferencePointRadiosLieInsideTheirGroup)
{
    CHoopSettingDlg dialog(custom);
    dialog.SetDisplayInfo(&selection, 0xFFFFFF, 0x00FF00, 0xC8C8C8, 0x0000FF);
    dialog.show();
    dialog_test::HideOnExit hide{dialog};
    QGroupBox* group = nullptr;
    for (QGroupBox* g : dialog.findChildren<QGroupBox*>())
        if (g->title() == LoadFrameString(kIdsHoopSettingReferencePoint))
            group = g;
    ASSERT_NE(group, nullptr);
    // Inside the frame: below the title and its line, as the style draws them.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect frame =
        group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
    const QRect label =
        group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const int inside = group->geometry().top() + std::max(frame.top(), label.bottom()) + 1;
    for (const int id : {CHoopSettingDlg::IDC_ORIGINAL_POSITION, CHoopSettingDlg::IDC_CENTER,
                         CHoopSettingDlg::IDC_UPPER_LEFT}) {
        const QWidget* radio = Control<QRadioButton>(dialog, id);
        ASSERT_NE(radio, nullptr);
        EXPECT_GT(radio->geometry().top(), inside) << id;
        EXPECT_LT(radio->geometry().bottom(), group->geometry().bottom()) << id;
    }
}

TEST_F(HoopSetting, ResetRestoresTheFourColours)
{
    CHoopSettingDlg dialog(custom);
    dialog.SetDisplayInfo(&selection, 0x123456, 0x654321, 0x111111, 0x222222);
    RunModal(dialog, [&] {
        Click(dialog, CHoopSettingDlg::IDC_RESET);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(dialog.m_SewingAreaColor, 0xFFFFFFu);
    EXPECT_EQ(dialog.m_OtherAreaColor, 0xC8C8C8u);
    EXPECT_EQ(dialog.m_CenterLineColor, 0x00FF00u);
    EXPECT_EQ(dialog.m_OriginalPositionColor, 0x0000FFu);
}

TEST_F(HoopSetting, CancelLeavesTheListOkMovesTheModelToItsHead)
{
    {
        CHoopSettingDlg dialog(custom);
        dialog.SetDisplayInfo(&selection, 0xFFFFFF, 0x00FF00, 0xC8C8C8, 0x0000FF);
        const QByteArray before = ListBytes();
        ASSERT_FALSE(before.isEmpty());
        RunModal(dialog, [&] {
            auto* combo = Control<QComboBox>(dialog, CHoopSettingDlg::IDC_MACHINE);
            Choose(combo, ItemOf(combo, "M42"));
            Click(dialog, CHoopSettingDlg::IDC_RESET);
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(ListBytes(), before);
    }
    CHoopSettingDlg dialog(custom);
    dialog.SetDisplayInfo(&selection, 0xFFFFFF, 0x00FF00, 0xC8C8C8, 0x0000FF);
    RunModal(dialog, [&] {
        auto* combo = Control<QComboBox>(dialog, CHoopSettingDlg::IDC_MACHINE);
        Choose(combo, ItemOf(combo, "M42"));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(ListBytes(), QByteArray("M42\r\nM120\r\nM130\r\nM31\r\n"));
    CHoopSettingDlg again(custom);
    again.SetDisplayInfo(&selection, 0xFFFFFF, 0x00FF00, 0xC8C8C8, 0x0000FF);
    QString second;
    RunModal(again, [&] {
        second = Control<QComboBox>(again, CHoopSettingDlg::IDC_MACHINE)->itemText(1);
        Click(again, IDCANCEL);
    });
    EXPECT_TRUE(second.startsWith(QStringLiteral("M42 ")));
}

} // namespace hoop_setting_dlg_test
