#include "document/DxfImportDialogs.h"
#include "document/formats/DxfTesting.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace dxftesting;

namespace {

// Layer A: a red line; layer B: a blue circle; layer C: only a line too short to
// draw, so it gets no preview.
QByteArray ThreeLayers()
{
    return Pairs({"0",  "SECTION", "2",  "ENTITIES", "0",  "LINE", "8",  "B",      "62", "5",
                  "10", "0",       "20", "0",        "11", "0",    "21", "0",      "0",  "CIRCLE",
                  "8",  "B",       "62", "5",        "10", "5",    "20", "5",      "40", "3",
                  "0",  "LINE",    "8",  "C",        "10", "1",    "20", "1",      "11", "1",
                  "21", "1",       "0",  "LINE",     "8",  "A",    "62", "1",      "10", "0",
                  "20", "0",       "11", "10",       "21", "10",   "0",  "ENDSEC", "0",  "EOF"});
}

QPushButton* Button(QDialog& dialog, int id)
{
    return dialog.findChild<QPushButton*>(QString::number(id));
}

// Closes the dialog on every way out of a test, so a failing test leaves no modal
// box behind.
struct CloseOnExit
{
    QDialog& dialog;
    ~CloseOnExit()
    {
        if (dialog.isVisible())
            dialog.reject();
    }
};

class LayerSelDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(dialog.ReadDxfFile(WriteText(dir, QStringLiteral("three.dxf"), ThreeLayers())), 0);
        dialog.show();
        layers = dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_LAYER_LIST));
        colours = dialog.findChild<QListWidget*>(QString::number(CLayerSelDlg::IDC_COLOUR_LIST));
        ASSERT_NE(layers, nullptr);
        ASSERT_NE(colours, nullptr);
    }

    QTemporaryDir dir;
    CLayerSelDlg dialog;
    CloseOnExit closer{dialog};
    QListWidget* layers = nullptr;
    QListWidget* colours = nullptr;
};

TEST_F(LayerSelDlgTest, ShowsLayersThatDrawAndTicksEveryColour)
{
    ASSERT_EQ(layers->count(), 2);
    EXPECT_EQ(layers->item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(layers->item(1)->text(), QStringLiteral("B"));
    EXPECT_TRUE(layers->item(0)->isSelected());
    EXPECT_TRUE(layers->item(1)->isSelected());
    // Colours in first-seen order blue, red (the short lines give no shape and no
    // colour), each put in at the top.
    ASSERT_EQ(colours->count(), 2);
    EXPECT_EQ(colours->item(0)->data(Qt::UserRole).toUInt(), RGB(255, 0, 0));
    EXPECT_EQ(colours->item(1)->data(Qt::UserRole).toUInt(), RGB(0, 0, 255));
    for (int i = 0; i < colours->count(); ++i)
        EXPECT_EQ(colours->item(i)->checkState(), Qt::Checked);

    // Layer A's preview shows its red line on white, within the frame.
    const QImage preview = layers->item(0)->icon().pixmap(128, 128).toImage();
    int red = 0;
    for (int y = 5; y < 123; ++y)
        for (int x = 5; x < 123; ++x)
            red += (preview.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    EXPECT_GT(red, 100);
}

TEST_F(LayerSelDlgTest, OkNeedsALayerAndAColour)
{
    layers->clearSelection();
    Button(dialog, IDOK)->click();
    EXPECT_TRUE(dialog.isVisible());

    QTest::mouseClick(Button(dialog, CLayerSelDlg::IDC_SELECT_ALL), Qt::LeftButton);
    EXPECT_TRUE(layers->item(0)->isSelected() && layers->item(1)->isSelected());
    for (int i = 0; i < colours->count(); ++i)
        colours->item(i)->setCheckState(Qt::Unchecked);
    Button(dialog, IDOK)->click();
    EXPECT_TRUE(dialog.isVisible());

    layers->item(1)->setSelected(false);
    colours->item(0)->setCheckState(Qt::Checked);
    dialog.findChild<QCheckBox*>(QString::number(CLayerSelDlg::IDC_CONNECT_AUTO))->setChecked(true);
    Button(dialog, IDOK)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QStringList names{QStringLiteral("old")};
    std::vector<DWORD> chosen{1, 2, 3};
    dialog.GetSelectedLayers(names, chosen);
    EXPECT_EQ(names, QStringList{QStringLiteral("A")});
    EXPECT_EQ(chosen, std::vector<DWORD>{RGB(255, 0, 0)});
    EXPECT_TRUE(dialog.m_ConnectAuto);
}

TEST(LayerSelDlgModalTest, ExecEndsWithOkAndCancel)
{
    QTemporaryDir dir;
    const QString path = WriteText(dir, QStringLiteral("three.dxf"), ThreeLayers());
    for (const int button : {IDOK, IDCANCEL}) {
        CLayerSelDlg dialog;
        CloseOnExit closer{dialog};
        ASSERT_EQ(dialog.ReadDxfFile(path), 0);
        QTimer::singleShot(0, &dialog, [&dialog, button] { Button(dialog, button)->click(); });
        EXPECT_EQ(dialog.exec(), button == IDOK ? QDialog::Accepted : QDialog::Rejected);
        if (button == IDOK) {
            QStringList names;
            std::vector<DWORD> chosen;
            dialog.GetSelectedLayers(names, chosen);
            EXPECT_EQ(names, (QStringList{"A", "B"}));
            EXPECT_EQ(chosen.size(), 2u);
            EXPECT_FALSE(dialog.m_ConnectAuto);
        }
    }
}

TEST(LayerSelDlgReadTest, DrawingsWithoutShapesAreRefused)
{
    QTemporaryDir dir;
    CLayerSelDlg dialog;
    const QByteArray shortLine =
        Pairs({"0",  "SECTION", "2",  "ENTITIES", "0",  "LINE", "8", "C",      "10", "1",
               "20", "1",       "11", "1",        "21", "1",    "0", "ENDSEC", "0",  "EOF"});
    EXPECT_EQ(dialog.ReadDxfFile(WriteText(dir, QStringLiteral("short.dxf"), shortLine)), CDXF::kNoData);
    EXPECT_EQ(dialog.ReadDxfFile(WriteText(dir, QStringLiteral("short.dx"), shortLine)), CDXF::kBadExtension);
}

TEST(ImportDesignDlgTest, ButtonsSetTheModeAndEndTheDialog)
{
    struct Case
    {
        int button;
        int result;
        int mode;
    } cases[] = {{CImportDesignDlg::IDC_OVERWRITE, QDialog::Accepted, 0},
                 {CImportDesignDlg::IDC_IMPORT, QDialog::Accepted, 1},
                 {IDCANCEL, QDialog::Rejected, 0}};
    for (const Case& c : cases) {
        CImportDesignDlg dialog;
        CloseOnExit closer{dialog};
        QTimer::singleShot(0, &dialog, [&dialog, &c] { Button(dialog, c.button)->click(); });
        EXPECT_EQ(dialog.exec(), c.result) << c.button;
        EXPECT_EQ(dialog.m_ImportMode, c.mode) << c.button;
    }
    // The OK button is there but hidden; Enter ends the dialog with OK and mode 0.
    CImportDesignDlg dialog;
    CloseOnExit closer{dialog};
    ASSERT_NE(Button(dialog, IDOK), nullptr);
    QTimer::singleShot(0, &dialog, [&dialog] {
        EXPECT_FALSE(Button(dialog, IDOK)->isVisible());
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_ImportMode, 0);
}

} // namespace
