#pragma once

#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/StitchPreview.h"

#include <QDialog>
#include <QStackedWidget>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CHFZ_6;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidget;

// The ROM data list (control 1083): one row per program of the selected image, with
// its label ("%02d"), end code, stitch count and size, and a 128 x 128 picture. It
// shows either as a report (columns) or as icons (pictures spaced 150 x 150); both views
// show the same rows.
class CRomDataListCtrl : public QStackedWidget
{
public:
    static constexpr int kColumns = 4;

    explicit CRomDataListCtrl(QWidget* parent = nullptr);

    void SetImageList(const CPreviewImageList* images) { m_images = images; }
    int InsertRow(int position, const QString& label);
    void SetCellText(int row, int column, const QString& text);
    QString CellText(int row, int column) const;
    // Gives the row the picture of that index of the image list.
    void SetPicture(int row, int picture);
    int Picture(int row) const;
    void RemoveAllRows();
    int RowCount() const { return static_cast<int>(m_rows.size()); }

    void SetIconView(bool icons);
    bool IsIconView() const { return currentIndex() == 1; }
    // The first selected row of the view shown, -1 none; selects one (-1 clears).
    int SelectedRow() const;
    void SelectRow(int row);
    // Called after a click on a row or on the empty list.
    std::function<void()> onClick;

private:
    struct Row
    {
        std::array<QString, kColumns> texts;
        int picture = 0;
    };
    void RefreshRow(int row);

    QTreeWidget* m_report;
    QListWidget* m_icons;
    std::vector<Row> m_rows;
    const CPreviewImageList* m_images = nullptr;
};

// "Write to PROM " (mode 4 of the library entry). For the machine model chosen at the
// top it lists the ROM images (".BIN" with its ".ROM" information file) of a folder and
// the programs of the selected image, and offers on the selected image Edit Comment,
// Write ROM (burn it through the ROM writer) and Write to MOT File; independent of the
// selection Duplicate ROM (chip to chip) and the ROM copier's Add Data and Overwrite
// Data (machineio/dialogs/RomCopier.h).
//
// The selection of an image, whether clicked, remembered from the export settings or
// selected again by "Display all model's ROM file", takes the image's own ROM type word
// from its information file; Write ROM compares the chip with it. Edit Comment changes
// only the comment: the image's recorded model and type word stay.
//
// Chip steps go through one CHFZ_6 each (machineio/devices/RomWriter.h) under the wait
// cursor; GetType is retried once at 38400 baud after code 9.
//
// The "ALL" drawing reads one program per event-loop turn; while it runs everything
// that could change the lists or the image is disabled (STOP stays), and closing the
// dialog ends it.
class CWriteToROMDlg : public QDialog
{
public:
    // Control ids (each control's objectName).
    enum : int
    {
        IDC_MODEL = 1000,
        IDC_MEDIA_TYPE = 1081,
        IDC_FOLDER = 1008,
        IDC_BROWSE = 1082,
        IDC_SHOW_ALL = 1079,
        IDC_EDIT_COMMENT = 1090,
        IDC_ROM_FILES = 1072,
        IDC_WRITE_MOT = 1093,
        IDC_WRITE_ROM = 1,
        IDC_CHECKSUM = 1007,
        IDC_DATA_COUNT = 1078,
        IDC_DELETE = 1013,
        IDC_ONE = 1073,
        IDC_ALL = 1074,
        IDC_STOP = 205,
        IDC_REP = 1084,
        IDC_ROM_DATA = 1083,
        IDC_ADD_DATA = 1016,
        IDC_OVERWRITE_DATA = 1019,
        IDC_DUPLICATE = 1088,
        IDC_CLOSE = 1002,
    };

    // The model parameters last loaded for a listing.
    struct ModelParams
    {
        stMachineParamHead head{};
        stFloppyParam floppy{};
        stPromParam prom{};
        stCfParam cf{};
        int mediaClass = kMediaClassRom;
    };

    explicit CWriteToROMDlg(QWidget* parent = nullptr);
    ~CWriteToROMDlg() override;

    // --- as the entry runs it ---
    CIptEptCommonFun& Context() { return m_common; }
    // Initialises, then runs modally; IDOK or IDCANCEL.
    int DoModal();
    // The model the dialog opens with (the record's model).
    void SetModel(const QString& model) { m_strModel = model; }

    // --- set-up and the ROM file group ---
    // False when the picture list cannot be made.
    bool OnInitDialog();
    void OnSelchangeModel();
    void OnBrowse();
    void OnShowAllModels();
    void OnClickRomFileList();
    void OnEditComment();

    // --- writing ---
    void OnOK();
    void OnDuplicateRom();
    void OnWriteToMotFile();
    // Reads the chip into base + ".BIN" and writes its information file (the chip's
    // reported type word for a chip of no known model); false after a message.
    bool ReadRomForCopy(const QString& base);
    // Burns base + ".BIN" into a blank chip of its recorded type; false after a message.
    bool WriteRomCopy(const QString& base);

    // --- the ROM copier (machineio/dialogs/RomCopier.h) ---
    void OnAddData();
    void OnOverwriteData();

    // --- the ROM data list ---
    void FillRomDataList();
    void ShowProgramRow(int row);
    void OnClickRomDataList();
    void OnOne();
    void OnAll();
    void OnRep();
    void OnStop();
    void OnDelete();
    bool IsDrawingAll() const { return m_allTimer.isActive(); }

    // --- state, for the copier and the tests ---
    CSortListCtrl& RomFileList() { return *m_listRomFile; }
    CRomDataListCtrl& RomDataList() { return *m_listRomData; }
    QComboBox& ModelCombo() { return *m_comboModel; }
    CPreviewImageList& ImageList() { return *m_pImageList; }
    const QString& RomFolder() const { return m_strRomFolder; }
    void SetRomFolder(const QString& folder) { m_strRomFolder = folder; }
    const QString& RomFileName() const { return m_strRomFileName; }
    const QString& Model() const { return m_strModel; }
    const QString& CheckSum() const { return m_strCheckSum; }
    unsigned DataCount() const { return m_nDataCount; }
    WORD RomFileType() const { return m_nRomFileType; }
    int RomFileRow() const { return m_nRomFileRow; }
    int ProgramRow() const { return m_nProgramRow; }
    int ViewMode() const { return m_nViewMode; }
    bool ShowAllModels() const { return m_bShowAllModels; }
    bool AddData() const { return m_bAddData; }
    bool WriterInstalled() const { return m_bWriterInstalled; }
    const ModelParams& LoadedModelParams() const { return m_modelParams; }
    // The work images' base paths (work folder + "ROM_TEMP1" ...) and the one-program
    // transfer file.
    const QString& TempRom(int i) const { return m_strTempRom.at(static_cast<std::size_t>(i - 1)); }
    const QString& TempProgram() const { return m_strTempProgram; }
    // The control of an id.
    QWidget* Control(int id) const;
    // The image path of a listed name in the folder (".BIN", or ".bin" when only that
    // exists).
    QString ImagePathOf(const QString& name) const;
    // Transfers the fields to the controls.
    void UpdateData();

protected:
    // CEditCommentDlg preset with comment: true with the new comment after OK.
    virtual bool AskComment(QString& comment);
    // The folder browser: the chosen folder, empty when cancelled.
    virtual QString ChooseFolder(const QString& start);
    void done(int result) override;

private:
    void Enable(std::initializer_list<int> ids, bool enable);
    void SetReportView();
    void ListRomFolder(const QString& model);
    // Selects the row named m_strRomFileName (exact), taking its type word; false when
    // it is not listed.
    bool SelectRememberedRow();
    void TakeRomFileType();
    void KeepLoadedParams();
    void RestoreLoadedParams();
    // GetType, again at 38400 after code 9; false after the error box.
    bool IdentifyChip(CHFZ_6& driver);
    void DrawNextOfAll();
    void EndDrawingAll();

    CIptEptCommonFun m_common;
    CSortListCtrl* m_listRomFile = nullptr;
    CRomDataListCtrl* m_listRomData = nullptr;
    QComboBox* m_comboModel = nullptr;
    QLineEdit* m_editMediaType = nullptr;
    QLineEdit* m_editFolder = nullptr;
    QLineEdit* m_editCheckSum = nullptr;
    QLineEdit* m_editDataCount = nullptr;
    QCheckBox* m_checkShowAll = nullptr;

    QString m_strRomFolder;
    QString m_strMediaType;
    QString m_strCheckSum;
    unsigned m_nDataCount = 0;
    bool m_bShowAllModels = false;
    int m_nViewMode = 1;
    bool m_bRunning = true;
    int m_nRomFileRow = -1;
    int m_nProgramRow = -1;
    int m_nMediaClass = kMediaClassRom;
    QString m_strModel;
    QString m_strRomFileName;
    QString m_strComment;
    QStringList m_arrModels;
    WORD m_nRomFileType = 0;
    bool m_bAddData = false;
    ModelParams m_modelParams;
    bool m_bWriterInstalled = false;
    std::unique_ptr<CPreviewImageList> m_pImageList;
    int m_nPreviewOption = 1;
    std::array<QString, 3> m_strTempRom;
    QString m_strTempProgram;

    // The "ALL" drawing: the next row, and the controls it disabled.
    QTimer m_allTimer;
    int m_nAllRow = 0;
    std::vector<std::pair<QWidget*, bool>> m_disabledByAll;
};
