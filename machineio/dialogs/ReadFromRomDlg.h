#pragma once

#include "machineio/dialogs/RomDialogBase.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/StitchPreview.h"

#include <QString>
#include <QTimer>

#include <utility>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

// "Read From PROM " (mode 3 of the library): reads the chip in the ROM writer into the
// work image "ROM_TEMP.BIN" (with its "ROM_TEMP.ROM"), shows its model, version, program
// count, checksum and program list with pictures, and saves it as a ROM file pair
// (folder + name + ".BIN" and ".ROM") where the user chooses.
//
// Rules kept here:
// - GetType that fails with code 9 is asked once more at 38400 baud, and the read then
//   runs at that baud; a checksum of 0 is a blank chip: "This is a blank ROM.", nothing
//   listed.
// - The rows are numbered from the first program number of the chip's model; when that
//   model's parameter file cannot be loaded, from 0.
// - The name is used as typed ("ABC.BIN" saves "ABC.BIN.BIN") but must be usable
//   (IsUsableRomFileName). Saving over an existing image asks Yes/No (2005); the image
//   and then the information file are copied, each replaced whole, and "Completed!"
//   shows only when both were written; a failed copy shows 41463 and the dialog stays.
// - The ALL pass draws one row per turn of the event loop with everything that could
//   change the list or the work image disabled (STOP stays), as Write to PROM does;
//   closing the dialog stops it.
class CReadFromROMDlg : public CRomDialogBase
{
public:
    // Control ids.
    enum : int
    {
        IDC_READ = 1003,
        IDC_MODEL = 1005,
        IDC_DATA_COUNT = 1007,
        IDC_LIST = 1008,
        IDC_FOLDER = 1009,
        IDC_BROWSE_FOLDER = 1010,
        IDC_ROM_FILE = 1011,
        IDC_BROWSE_FILE = 1012,
        IDC_COMMENT = 1013,
        IDC_CHECKSUM = 1014,
        IDC_VERSION = 1018,
        IDC_STOP = 1022,
        IDC_ONE = 1073,
        IDC_ALL = 1074,
        IDC_REP = 1084,
        IDC_CLOSE = 1002,
    };

    explicit CReadFromROMDlg(QWidget* parent = nullptr);
    ~CReadFromROMDlg() override;

    CIptEptCommonFun& Context() { return m_CommonFun; }

    QString m_strCheckSum;
    QString m_strComment;
    int m_nDataCount = 0;
    QString m_strSaveFolder; // ends in "/"
    QString m_strModel;
    QString m_strRomFile;
    QString m_strRomVersion;
    CPreviewImageList m_imageList;
    WORD m_nRomType = 0;
    int m_bContinue = 1;
    int m_nViewMode = 1; // 1 report (REP), 2 pictures (ONE), 3 pictures filled by ALL
    int m_nFirstProgram = 0;
    CIptEptCommonFun m_CommonFun;
    int m_bWriterInstalled = 0;

    // Handlers, public for the tests.
    void OnRead();
    void OnOne();
    void OnAll();
    void OnRep();
    void OnStop();
    void OnClickList();
    void OnBrowseFolder();
    void OnBrowseFile();
    void OnOK() override;

    // Shows one row's program: its texts and picture.
    void ShowProgramRow(int row);
    bool IsDrawingAll() const { return m_allTimer.isActive(); }
    QTreeWidget* List() const { return m_list; }
    // The work image and its base.
    QString TempImage() const { return m_CommonFun.m_strWorkFolder + QStringLiteral("ROM_TEMP.BIN"); }
    QString TempBase() const { return m_CommonFun.m_strWorkFolder + QStringLiteral("ROM_TEMP"); }

    void done(int result) override;

protected:
    void OnInitDialog() override;

private:
    void UpdateData(bool save);
    void Enable(std::initializer_list<int> ids, bool enable);
    void SetReportView(bool report);
    void ClearFields();
    void DrawNextOfAll();
    void EndDrawingAll();

    QTreeWidget* m_list;
    QLineEdit* m_model;
    QLineEdit* m_version;
    QLineEdit* m_count;
    QLineEdit* m_checksum;
    QLineEdit* m_folder;
    QLineEdit* m_name;
    QPlainTextEdit* m_comment;
    QTimer m_allTimer;
    int m_nAllRow = 0;
    std::vector<std::pair<QWidget*, bool>> m_disabledByAll;
};
