#pragma once

#include "machineio/dialogs/RomDialogBase.h"
#include "machineio/formats/IptEptCommonFun.h"

#include <QString>

class CSortListCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Select ROM File": one ROM image of a model, from a folder, for the ROM copier. The
// list shows the folder's images of the chosen model (or of every model) with their
// version, program count, recorded model, comment and date; "MOT,HEX" first converts an
// S-record or Intel HEX file into a ".BIN" image beside it and selects that.
//
// The caller sets m_strFolder and m_strModel; the dialog starts from the model's last
// export settings instead (folder and image name), or empty. After OK the image is
// RomImagePathOf(m_strFolder, m_strSelectedName).
class CSelectRomFileDlg : public CRomDialogBase
{
public:
    explicit CSelectRomFileDlg(QWidget* parent = nullptr);
    ~CSelectRomFileDlg() override;

    int m_bAllModels = 0;
    QString m_strFolder; // ends in "/"
    int m_nSelectedRow = -1;
    QString m_strModel;
    QString m_strSelectedName; // title of the selected image
    CIptEptCommonFun m_CommonFun;

    // Handlers, public for the tests.
    void OnBrowse();
    void OnConvertMotHex();
    void OnShowAllModels();
    void OnSelchangeModel();
    void OnClickRomList();
    void OnDblclkRomList();

    CSortListCtrl& List() const { return *m_list; }
    QComboBox* ModelBox() const { return m_cbModel; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    // Lists the folder's images of the model; selects the rows named m_strSelectedName
    // (the first only, or every one so the last stays selected).
    void FillList(const QString& model, bool firstMatchOnly);
    void UpdateData(bool save);
    void EnableOk(bool enable);

    CSortListCtrl* m_list;
    QComboBox* m_cbModel;
    QLineEdit* m_folder;
    QCheckBox* m_allModels;
};
