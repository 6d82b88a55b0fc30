#pragma once

#include "machineio/dialogs/MediaDialog.h"

inline constexpr int kIdcInput = 1;
inline constexpr int kIdcImportCancel = 2;
inline constexpr int kIdcImportDefault = 1085;
inline constexpr int kIdcMotHex = 1093;

// "Read From Machine Media": the user picks a model, a medium (a ROM image, a card
// folder, a UTP machine ID's folder or the floppy-disk unit) and one program on it;
// the list previews the programs, DELETE removes one, MOT,HEX turns an S-record or
// Intel HEX file into a ROM image. After OK the runner reads m_strFolder, m_strSource
// and m_strProgram and imports.
class CImportFromMachineDlg : public CMediaDialog
{
public:
    explicit CImportFromMachineDlg(QWidget* parent = nullptr);

    QString m_strProgram;
    QString m_strSource;

    bool OnInitDialog();
    int DoModal();

    void OnSelchangeModel();
    void FillDataList() override;
    void FillRowDetails(int row);
    void FillUtpRowDetails(int row);
    void UpdateSelection();
    void OnRep();
    void OnOne();
    void OnAll();
    void OnStop();
    void OnBrowse();
    void OnDefault();
    void OnDisplayAllRom();
    void OnClickRomList();
    void OnClickDataList();
    void OnDblclkDataList();
    void OnDelete();
    void OnMotHex();
    // Input: names the program and closes with OK; 41471 without a selected row.
    void OnInput();

protected:
    // The S-record or HEX file to convert; empty when cancelled. Tests override it.
    virtual QString AskRomTextFile(const QString& folder);

    void PassRow(int row) override;
    void PassEnded() override;
    std::vector<int> ControlsLockedDuringPass() const override;

private:
    void ResetLists();
    void SelectRomRowNamed(const QString& name);
    bool SelectModelInCombo(const QString& model);
};
