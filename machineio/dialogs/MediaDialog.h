#pragma once

#include "machineio/formats/IptEptCommonFun.h"
#include "machineio/formats/MediaFileNames.h"
#include "machineio/formats/StitchPreview.h"
#include "model/Machine.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <array>
#include <initializer_list>
#include <map>
#include <memory>

class CMediaProgramList;
class CSortListCtrl;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QLineEdit;
class QToolButton;

// Control ids the two media dialogs share.
inline constexpr int kIdcModel = 1000;
inline constexpr int kIdcMachineId = 1001;
inline constexpr int kIdcFolder = 1008;
inline constexpr int kIdcDelete = 1013;
inline constexpr int kIdcComment = 1014;
inline constexpr int kIdcStop = 1022;
inline constexpr int kIdcRomList = 1072;
inline constexpr int kIdcOne = 1073;
inline constexpr int kIdcAll = 1074;
inline constexpr int kIdcDataCount = 1078;
inline constexpr int kIdcShowAllRom = 1079;
inline constexpr int kIdcBrowse = 1082;
inline constexpr int kIdcPrograms = 1083;
inline constexpr int kIdcRep = 1084;

// What the Write To and Read From Machine Media dialogs share: the embedded context,
// the preview pictures, the ROM and program lists, the picture buttons and the ALL
// pass.
//
// Media are folders (ending in "/"); the process's current folder never changes.
// The ALL pass reads one row per timer tick instead of dispatching events inside a
// loop: while it runs, everything that could change or empty the lists (model,
// machine ID, folder, Browse, Default, Display all, the ROM list, DELETE, the output
// buttons) is disabled; STOP ends it before the next row, REP and ONE end it too, and
// closing the dialog ends it. A row read from the floppy-disk unit waits behind the
// unit's window, whose Cancel ends the pass as STOP does.
class CMediaDialog : public QDialog
{
public:
    explicit CMediaDialog(QWidget* parent = nullptr);
    ~CMediaDialog() override;

    CIptEptCommonFun m_Common;

    // --- state ---
    int m_nDataCount = 0;
    QString m_strFolder;
    bool m_bShowAllRom = false;
    int m_nViewMode = 1; // 1 REP, 2 ONE, 3 ALL
    bool m_bRun = true;
    int m_nRomRow = -1;
    int m_nDataRow = -1;
    int m_nMachineIdIndex = 0;
    int m_nMediaClass = -1; // -1 until a parameter file was loaded
    QString m_strMachineId = QStringLiteral("00");
    QString m_strModel;
    QString m_strRomName;
    QStringList m_arrModelNames;
    // The model copies, after each successful load.
    stMachineParamHead m_head{};
    stFloppyParam m_floppy{};
    stPromParam m_prom{};
    stCfParam m_cf{};
    int m_nProgramCount = 0;
    int m_nFirstProgram = 0;
    int m_nNumberingFlag = 0;

    // --- controls ---
    QComboBox* ModelCombo() const { return m_model; }
    QComboBox* MachineIdCombo() const { return m_machineId; }
    CSortListCtrl* RomList() const { return m_romList; }
    CMediaProgramList* ProgramList() const { return m_programs; }
    CPreviewImageList& Images() { return m_images; }
    QWidget* Control(int id) const;
    bool IsControlEnabled(int id) const;

    // True while the ALL pass reads rows.
    bool IsPassRunning() const { return m_passRunning; }

    // A machine ID chosen: its folder listed (nothing while the ALL pass runs).
    void OnSelchangeMachineId();

    // The folders the dialogs start from.
    QString RomDefaultFolder() const;
    static QString CfDefaultFolder();

protected:
    // Builds the controls shared by both dialogs; the derived dialog lays them out.
    QWidget* MakeControlArea();
    void AddControl(int id, QWidget* widget);
    void EnableControl(int id, bool enable);
    void EnableControls(std::initializer_list<int> ids, bool enable);
    QToolButton* MakePictureButton(int id, const QString& caption);
    // A push button of the dialog: Return presses it while it has the focus, and
    // elsewhere only when it is made the default.
    QPushButton* MakeButton(int id, const QString& text);
    // The view's picture buttons DELETE, ONE, ALL, STOP and REP, in that order.
    std::array<QToolButton*, 5> MakeViewButtons();
    // The top rows' grid, its first row the model and the machine ID with their labels.
    QGridLayout* MakeTopGrid();
    // The "Data" group: the number of data, the picture buttons, the programs' list.
    QGroupBox* MakeDataBox(QWidget* programs, std::initializer_list<QToolButton*> buttons);
    // The dialog's layout: the top grid, the ROM and data groups, the buttons right
    // at the bottom.
    void LayOutDialog(QGridLayout* top, QGroupBox* romBox, QGroupBox* dataBox,
                      std::initializer_list<QPushButton*> buttons);

    // Data exchange into the controls: folder, number of data, Display all.
    void UpdateData();
    // Loads program folder + "Machine/" + model + ".PRM"; on success the media class
    // and the model copies.
    bool LoadModel(const QString& model);
    // Empties the ROM list and lists the folder's images for the filter ("ALL" or a
    // model name).
    void FillRomList(const QString& filter);
    // Selects the first ROM row named m_strRomName whose image records m_strModel (or a
    // family name of it, RomModelMatches); false when none.
    bool ReselectRom();
    // The model the information file beside an image records (created where the image
    // can be identified); empty when there is none.
    QString RomInfoModel(const QString& imagePath);
    // True when an image recording infoModel belongs to model: the same name ignoring
    // case, or a family image of it ("V985NPM7" for any model of the type-101 family,
    // "V989NPM7" for "MN989V": IsFamilyImageOf).
    static bool RomModelMatches(const QString& infoModel, const QString& model);
    // The selected ROM row's text of a column; empty without one.
    QString RomRowText(int column) const;
    // Path of the selected ROM image (folder + name + ".BIN", matched whatever its case).
    QString RomImagePath() const;
    QString RomImagePath(const QString& name) const;
    // The path of name in m_strFolder, matched whatever its case: through the folder's
    // index while a list is filled or the ALL pass reads rows (the folder read once for
    // all of them, so a list costs what its rows cost), else FindMediaFile.
    QString MediaFilePath(const QString& name) const;
    // The index of m_strFolder while a list is filled or the pass runs; null otherwise.
    const CMediaFolderIndex* FolderIndex() const;
    // While one lives, m_strFolder is read once for every row filled (scopes nest).
    class CFolderListing
    {
    public:
        explicit CFolderListing(CMediaDialog& dialog);
        ~CFolderListing();
        CFolderListing(const CFolderListing&) = delete;
        CFolderListing& operator=(const CFolderListing&) = delete;

    private:
        CMediaDialog& m_dialog;
    };
    void SetReportView(bool report);
    void FillMachineIds();
    void SetDataColumns();
    void SetRomColumns();
    // The dialog's pick of a folder: Qt's non-native folder dialog; empty when
    // cancelled. Tests override it.
    virtual QString AskFolder(const QString& start);

    // --- what both dialogs do alike ---
    // The programs' list: what each dialog shows of the medium.
    virtual void FillDataList() = 0;
    // Empties both lists and the ROM choice; report view, nothing running.
    void ResetMediaLists();
    // The model names of the program's "Machine" folder, into m_arrModelNames.
    void ScanModelNames();
    // The model list of names, the one named m_strModel (whatever its case) chosen.
    void FillModelCombo(const QStringList& names);
    // The folder the last run remembered for this model: the first line of the work
    // folder's model + suffix ("_OUT.txt", "_IN.txt"); empty when there is none.
    QString RememberedFolder(const QString& suffix) const;
    // The usual folder of a card (CF) or of the UTP machine ID, ending in "/".
    QString CardDefaultFolder() const;
    // The usual folder of the model's medium (the machine ID enabled for UTP only),
    // ending in "/"; unchanged for the floppy-disk unit.
    void SetDefaultFolder();
    // The folder of the chosen machine ID, ending in "/", after a choice in its list.
    void TakeMachineId();
    // Browse: a folder picked, ending in "/"; false when the ALL pass runs or the
    // user cancels.
    bool PickFolder();
    // After a new folder: the ROM list read again, or the UTP machine ID's folder
    // under it (with utpMachineFolder).
    void ListFolder(bool utpMachineFolder);
    // A row's preview read from the medium (ROM image, card folder or floppy-disk
    // unit) into its cells and picture; a failure is shown except in the ALL pass.
    // The unavailable flag the reader gives.
    int ShowProgramDetails(int row);
    // A UTP program file's end code, stitch count, size and picture in its row, its
    // comment returned; false when there is no readable file. A zero end code shows
    // as blank with blankZeroEndCode.
    bool ShowUtpDetails(int row, bool blankZeroEndCode, QString& comment);
    // One row per program slot of the floppy-disk unit.
    void InsertFloppyRows();
    // The REP, ONE and ALL views: a running pass ends first (EndRunningPass); the
    // view is set, nothing selected, the run flag up.
    void EndRunningPass();
    void ShowView(int mode);
    // Before ALL on the floppy-disk unit: every row's picture blank.
    void ClearFloppyPictures();
    // A card's or UTP machine's folder: the one the last run remembered in the work
    // folder's model + suffix, else the usual one; ending in "/".
    void TakeRememberedFolder(const QString& suffix);
    // The chosen ROM image's programs listed with their previews, when the image is
    // the model's.
    void ListRomPrograms();
    // Display all: the ROM list shows every model's images or the model's own again,
    // the chosen image chosen again; false (the data shown) when there is no folder or
    // the ALL pass runs.
    bool ToggleAllRoms();
    // A click in the ROM list: no program chosen or listed; the clicked row, -1 for
    // none.
    int TakeClickedRomRow();
    // The end of the ALL pass: STOP off, the run flag up, the data shown.
    void FinishPass();
    // The model of the list's text loaded into the context; false (the data shown)
    // when its parameter file cannot be loaded.
    bool TakeModel(const QString& text);
    // A card's or UTP machine's folder, remembered (TakeRememberedFolder) or the usual
    // one, listed; folder, Browse and Default (defaultButton) enabled.
    void ShowCardFolder(const QString& suffix, int defaultButton);

    // --- the ALL pass ---
    void StartPass();
    // Ends the pass; its rows read so far keep their texts.
    void EndPass();
    virtual void PassRow(int row) = 0;
    virtual void PassEnded() = 0;
    // Controls that stay disabled while the pass runs; enabled states are put back
    // afterwards.
    virtual std::vector<int> ControlsLockedDuringPass() const;

    void done(int result) override;

private:
    void PassTick();

    CPreviewImageList m_images;
    QComboBox* m_model = nullptr;
    QComboBox* m_machineId = nullptr;
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_dataCount = nullptr;
    QCheckBox* m_showAll = nullptr;
    CSortListCtrl* m_romList = nullptr;
    CMediaProgramList* m_programs = nullptr;
    std::map<int, QWidget*> m_controls;
    QTimer m_pass;
    bool m_passRunning = false;
    int m_passRow = 0;
    std::unique_ptr<CFolderListing> m_passListing;
    std::unique_ptr<CMediaFolderIndex> m_folderIndex;
    int m_listingDepth = 0;
    std::vector<std::pair<int, bool>> m_lockedDuringPass;
};
