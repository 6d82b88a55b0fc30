#pragma once

#include "machineio/dialogs/RomDialogBase.h"
#include "machineio/formats/IptEptCommonFun.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QTextEdit;

// The three small questions of the ROM side: where ROM data comes from or goes to, and
// under which name and model a ROM file is made. They check only that what they need is
// filled in; the dialog that opened them acts on the answer.

// "Select ROM or File ": the chip in the ROM writer or a ROM file. Ends with kSelRom,
// kSelFile, or IDCANCEL for Cancel, Escape and the close box. ROM is disabled when the
// writer's control program is not installed.
class CSelDstDlg : public CRomDialogBase
{
public:
    static constexpr int kSelRom = 1999;
    static constexpr int kSelFile = 2000;

    explicit CSelDstDlg(QWidget* parent = nullptr);

    QString m_strPrompt; // the question, set before DoModal
    int m_bWriterInstalled = 0;
    CIptEptCommonFun m_CommonFun;

protected:
    void OnInitDialog() override;

private:
    QLabel* m_prompt;
};

// "Save ROM File": model, folder, name and comment of a ROM file to make. At opening the
// model box holds the ROM models of the machine list and selects the caller's model
// (letter case aside); the folder is then always the model's remembered output folder
// (work folder + model + "_OUT.txt"), or empty. OK checks, in order: a folder
// ("Please select a folder."), a selected model ("Please select a machine model
// first."), a usable name (IsUsableRomFileName; "Please input a new ROM file name.").
class CSaveRomFileDlg : public CRomDialogBase
{
public:
    explicit CSaveRomFileDlg(QWidget* parent = nullptr);

    QString m_strRomName;
    QString m_strSaveFolder; // ends in "/"
    QString m_strComment;
    QString m_strModel;
    CIptEptCommonFun m_CommonFun;

    // Handlers, public for the tests.
    void OnBrowse();
    void OnSelchangeModel();
    void OnOK() override;

    // The entry chosen in the model box: -1 also when the typed text is no entry's.
    int SelectedModelIndex() const;
    QComboBox* ModelBox() const { return m_cbModel; }

protected:
    void OnInitDialog() override;

private:
    void UpdateData(bool save);

    QComboBox* m_cbModel;
    QLineEdit* m_folder;
    QLineEdit* m_name;
    QLineEdit* m_comment;
};

// "Input New ROM File Name": name and comment of a new ROM file; OK only with a usable
// name ("Please input a new ROM file name." otherwise); the comment may stay empty.
class CNewRomNameDlg : public CRomDialogBase
{
public:
    explicit CNewRomNameDlg(QWidget* parent = nullptr);

    QString m_strRomName;
    QString m_strComment;

    void OnOK() override;

protected:
    void OnInitDialog() override;

private:
    QLineEdit* m_name;
    QLineEdit* m_comment;
};
