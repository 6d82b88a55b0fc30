#pragma once

#include "machineio/dialogs/MediaDialog.h"

class QPushButton;

// Ids of the write dialog's own controls.
inline constexpr int kIdcEndCode = 1085;
inline constexpr int kIdcExportDefault = 1087;
inline constexpr int kIdcEditRomComment = 1090;
inline constexpr int kIdcOutputNew = 1;
inline constexpr int kIdcOutput = 1086;
inline constexpr int kIdcCancel = 2;

// "Write To Machine Media": where the design goes and under which program number. The
// medium follows from the model's media class: ROM images in a folder (0), program
// files of a card folder (1), program slots of the floppy-disk unit (2), UTP files in
// a machine ID's folder of a card (3). The list shows what every slot holds.
//
// The dialog writes no program itself: Output and Output As New File name the target
// (m_strTarget; empty: no output), the program number and the values of m_Common,
// and the runner exports after OK. It does delete programs, copy ROM images and
// rewrite their information files.
class CExportToMachineDlg : public CMediaDialog
{
public:
    explicit CExportToMachineDlg(QWidget* parent = nullptr);

    // Set by the runner before the run.
    QString m_strDesignText;
    WORD m_wEndCode = 111;

    // Outputs, read after OK.
    QString m_strTarget;
    QString m_strProgram;
    QString m_strResultProgram;
    QString m_strRomComment;
    // The comment a UTP output writes, chosen with COMMENT; empty: the design text.
    QString m_strProgramComment;
    // The selected class-3 row's own comment, put back when the selection moves.
    QString m_strUtpComment;
    QString m_strEndCodeText;

    // Start-up (the dialog's initialisation), run by DoModal; tests call it directly.
    bool OnInitDialog();
    int DoModal();

    // --- 7.101: model set-up, lists, views, folders, ROM files ---
    void OnSelchangeModel();
    void FillDataList() override;
    int FillRowDetails(int row, bool fill);
    int FillUtpDataList(int row, bool fill);
    void UpdateSelection();
    int CountUsedPrograms() const;
    bool IsUsedRow(int row) const;
    void OnRep();
    void OnOne();
    void OnAll();
    void OnStop();
    void OnClickDataList();
    void OnBrowse();
    void OnDefault();
    void OnSelchangeEndCode();
    void OnDisplayAllRom();
    void OnClickRomList();

    // --- 7.110: output and program-slot commands ---
    void OnOutput();
    void OnOutputNewFile();
    void OnDblclkDataList();
    void OnDelete();
    void OnComment();
    void OnEditRomComment();

    bool IsMasterFile() const;

protected:
    // The dialogs the commands open; tests override them. False when cancelled.
    // CEditCommentDlg, preset with comment.
    virtual bool AskComment(QString& comment);
    // CNewRomNameDlg: the name starts empty, the comment as given; it refuses an
    // unusable name itself and stays open.
    virtual bool AskNewRomName(QString& name, QString& comment);

    void PassRow(int row) override;
    void PassEnded() override;
    std::vector<int> ControlsLockedDuringPass() const override;

private:
    void ResetLists();
    bool CheckRomModel();
    void RefreshRomInfo(const QString& name);
    QString ResultText(const QString& romName, const QString& number) const;
    void FinishOutput(const QString& romName, const QString& number);
    void SaveOutputSettings(const QString& romName);
};
