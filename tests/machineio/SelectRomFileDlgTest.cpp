// Select ROM File: where it starts, the rows it lists, and the MOT,HEX button's three
// ways (convert and select, select an image as it is, leave everything on No). The
// conversion's own bytes are the S-record tests'; here only its use.
#include "machineio/dialogs/SelectRomFileDlg.h"
#include "RomTesting.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/formats/ImportExportStrings.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using romtest::RomSandbox;

namespace {

// The tests run the ROM file dialog on real files in a sandbox folder. The fixture compiles a
// parameter file for each of two models and puts a scripted shell in place of the file prompt. A
// test then writes images with their information files, and last settings where it needs them,
// before InitialiseOnce() fills the dialog. After that it checks the dialog's fields, its list and
// the bytes on disk, often after calling a button handler. The answers, shell.file and any queued
// box reply, must be set before OnConvertMotHex() asks for them.
const romtest::Model kYn{.name = "YN3035", .id = "YN3035"};
const romtest::Model kV985{.name = "V985NPM7", .id = "V985NPM7"};

// Intel HEX of bytes from address 0, 16 to a line, checksums worked here.
QByteArray IntelHex(const QByteArray& bytes)
{
    QByteArray text;
    // A 20-byte input gives two records, of 16 and 4 bytes, because mid() stops at the end. The
    // address field has two bytes and no extended address record is written, so the input must
    // stay within 64 KiB; the tests pass 256 and 128 bytes.
    for (int at = 0; at < bytes.size(); at += 16) {
        const QByteArray chunk = bytes.mid(at, 16);
        QByteArray record;
        record.append(static_cast<char>(chunk.size()));
        record.append(static_cast<char>(at >> 8));
        record.append(static_cast<char>(at & 0xFF));
        record.append('\0');
        record.append(chunk);
        int sum = 0;
        for (char c : record)
            sum += static_cast<unsigned char>(c);
        // The checksum makes all bytes of the record add up to 0 modulo 256: a sum of 0x130 gives
        // 0x100 - 0x30 = 0xD0. The outer mask turns the 0x100 of a sum ending in 00 into 0.
        record.append(static_cast<char>((0x100 - (sum & 0xFF)) & 0xFF));
        text += ":" + record.toHex().toUpper() + "\r\n";
    }
    return text + ":00000001FF\r\n";
}

struct ScriptedShell : CRomShell
{
    // Read at the time of the call, so a test may set it after the dialog exists; while unset, the
    // answer is an empty optional.
    std::optional<QString> file;
    std::optional<QString> OpenFile(QWidget*, const QString& filter, const QString&) override
    {
        EXPECT_EQ(filter, "ROM file(*.MOT,*.HEX)|*.MOT;*.HEX||");
        return file;
    }
};

class SelectRomFileDlgTest : public ::testing::Test
{
protected:
    RomSandbox sandbox;
    CMessageBoxRecorder boxes;
    ScriptedShell shell;
    // Declared after shell, so it is destroyed first and the scripted shell outlives it.
    ScopedRomShell scopedShell{shell};

    void SetUp() override
    {
        RegisterImportExportStrings();
        // Compile() reports a failed compiler run with ASSERT, which leaves only that function;
        // googletest then skips the test body because SetUp has a fatal failure.
        sandbox.CompileRom(kYn);
        sandbox.CompileRom(kV985);
    }

    // An image of the model with a version of B07 and the programs, and its
    // information file.
    void PutImage(const QString& title, const romtest::Model& model, int programs, const QString& comment)
    {
        QByteArray image = romtest::Image(model, std::vector<QByteArray>(programs, romtest::Program('p')));
        image[4] = 7;
        image[5] = 2;
        romtest::WriteFile(sandbox.Files() + title + ".BIN", image);
        romtest::WriteFile(sandbox.Files() + title + ".ROM",
                           romtest::InfoRecord(model.name, programs, 0x1000, comment));
    }

    QStringList Column(const CSelectRomFileDlg& d, int column) const
    {
        QStringList out;
        for (int r = 0; r < d.List().RowCount(); ++r)
            out << d.List().GetRowTexts(r).value(column);
        return out;
    }
};

} // namespace

TEST_F(SelectRomFileDlgTest, WithoutLastSettingsTheFolderAndListAreEmpty)
{
    PutImage("A", kYn, 2, "c");
    CSelectRomFileDlg dialog;
    dialog.m_strModel = "YN3035";
    // Set to a folder that does hold an image, to show that InitialiseOnce() clears it when no
    // last settings exist.
    dialog.m_strFolder = sandbox.Files();
    dialog.InitialiseOnce();
    EXPECT_EQ(dialog.ModelBox()->currentText(), "YN3035");
    EXPECT_EQ(dialog.m_strFolder, "");
    EXPECT_EQ(dialog.List().RowCount(), 0);
    EXPECT_FALSE(dialog.Button(IDOK)->isEnabled());
}

TEST_F(SelectRomFileDlgTest, ListsTheModelsImagesAndSelectsTheRememberedOne)
{
    PutImage("A", kYn, 2, "first");
    PutImage("B", kYn, 3, "second");
    PutImage("V", kV985, 1, "other model");
    // An image recorded for a model no parameter file names.
    romtest::WriteFile(sandbox.Files() + "X.BIN", romtest::Image(kYn, {}));
    romtest::WriteFile(sandbox.Files() + "X.ROM", romtest::InfoRecord("ZZ999", 0, 0x1000, ""));
    // The remembered name carries its extension here, yet the selected name comes out as B without
    // it.
    sandbox.LastSettings("YN3035", "_OUT.txt", sandbox.Files(), "B.BIN");
    CSelectRomFileDlg dialog;
    dialog.m_strModel = "YN3035";
    dialog.InitialiseOnce();
    EXPECT_EQ(dialog.m_strFolder, sandbox.Files());
    EXPECT_EQ(Column(dialog, 0), (QStringList{"A", "B"}));
    EXPECT_EQ(dialog.List().GetRowTexts(1).mid(0, 5), (QStringList{"B", "MN-B07", "03", "YN3035", "second"}));
    EXPECT_EQ(dialog.m_nSelectedRow, 1);
    EXPECT_EQ(dialog.m_strSelectedName, "B");
    EXPECT_TRUE(dialog.Button(IDOK)->isEnabled());

    // Every model's images; the check box follows the flag both ways.
    dialog.OnShowAllModels();
    EXPECT_EQ(dialog.m_bAllModels, 1);
    // X stays out even now, since no compiled model is called ZZ999.
    EXPECT_EQ(Column(dialog, 0), (QStringList{"A", "B", "V"}));
    EXPECT_EQ(Column(dialog, 3), (QStringList{"YN3035", "YN3035", "V985NPM7"}));
    dialog.OnShowAllModels();
    EXPECT_EQ(dialog.m_bAllModels, 0);
    EXPECT_EQ(Column(dialog, 0), (QStringList{"A", "B"}));
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("1079")->isChecked());
}

TEST_F(SelectRomFileDlgTest, AHexFileIsConvertedAndItsImageSelected)
{
    // No model is set on the dialog and no information file is written, so the YN3035 expected
    // below has to come from the image. The two programs end at byte 90 (64 + 2 + 12 + 6 + 6),
    // well inside 256.
    QByteArray image = romtest::Image(kYn, {romtest::Program('a'), romtest::Program('b')}, 256);
    romtest::WriteFile(sandbox.Files() + "NEW.HEX", IntelHex(image));
    shell.file = sandbox.Files() + "NEW.HEX";
    CSelectRomFileDlg dialog;
    dialog.InitialiseOnce();
    dialog.OnConvertMotHex();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "The file which you have selected have been converted to BIN file.");
    const QByteArray bin = romtest::ReadFile(sandbox.Files() + "NEW.BIN");
    ASSERT_EQ(bin.size(), 0x40000);
    EXPECT_EQ(bin.left(256), image);
    EXPECT_EQ(bin.mid(256), QByteArray(0x40000 - 256, '\xFF'));
    EXPECT_EQ(ReadRomInfoFile(sandbox.Files() + "NEW.BIN")->modelName, "YN3035");
    EXPECT_EQ(dialog.m_strModel, "YN3035");
    EXPECT_EQ(dialog.ModelBox()->currentText(), "YN3035");
    EXPECT_EQ(dialog.m_strFolder, sandbox.Files());
    EXPECT_EQ(Column(dialog, 0), QStringList{"NEW"});
    EXPECT_EQ(dialog.List().GetRowTexts(0).value(2), "02");
    EXPECT_EQ(dialog.m_nSelectedRow, 0);
    EXPECT_EQ(dialog.m_strSelectedName, "NEW");
}

TEST_F(SelectRomFileDlgTest, AnImageChosenThroughMotHexIsSelectedWithoutConversion)
{
    PutImage("OLD", kYn, 1, "");
    const QByteArray before = romtest::ReadFile(sandbox.Files() + "OLD.BIN");
    shell.file = sandbox.Files() + "OLD.BIN";
    CSelectRomFileDlg dialog;
    dialog.InitialiseOnce();
    dialog.OnConvertMotHex();
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(romtest::ReadFile(sandbox.Files() + "OLD.BIN"), before);
    EXPECT_EQ(dialog.m_strSelectedName, "OLD");
    EXPECT_EQ(dialog.m_nSelectedRow, 0);
    EXPECT_EQ(dialog.m_strModel, "YN3035");
}

TEST_F(SelectRomFileDlgTest, NoToAHexWhoseImageExistsChangesNothing)
{
    PutImage("A", kYn, 2, "kept");
    // Unlike A.BIN this has no programs and only 128 bytes, so a conversion that went ahead would
    // change the files compared below.
    romtest::WriteFile(sandbox.Files() + "A.HEX", IntelHex(romtest::Image(kYn, {}, 128)));
    sandbox.LastSettings("YN3035", "_OUT.txt", sandbox.Files(), "A");
    const QByteArray bin = romtest::ReadFile(sandbox.Files() + "A.BIN");
    const QByteArray info = romtest::ReadFile(sandbox.Files() + "A.ROM");
    CSelectRomFileDlg dialog;
    dialog.m_strModel = "YN3035";
    dialog.InitialiseOnce();
    shell.file = sandbox.Files() + "A.HEX";
    boxes.Reply(IDNO);
    dialog.OnConvertMotHex();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The mask drops the icon and default-button bits, leaving the button set.
    EXPECT_EQ(boxes.Boxes()[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_TRUE(
        boxes.Boxes()[0].text.startsWith("The file you have selected will be converted to BIN file \n"));
    EXPECT_EQ(romtest::ReadFile(sandbox.Files() + "A.BIN"), bin);
    EXPECT_EQ(romtest::ReadFile(sandbox.Files() + "A.ROM"), info);
    EXPECT_EQ(dialog.m_strFolder, sandbox.Files());
    EXPECT_EQ(Column(dialog, 0), QStringList{"A"});
    EXPECT_EQ(dialog.m_nSelectedRow, 0);
}
