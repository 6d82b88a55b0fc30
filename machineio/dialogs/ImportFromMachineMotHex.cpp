// MOT,HEX of the read dialog: an S-record or Intel HEX file becomes a ROM image with
// its information file beside it, which the dialog then lists.
#include "machineio/dialogs/ImportFromMachineDlg.h"
#include "machineio/dialogs/MediaProgramList.h"
#include "machineio/dialogs/RomImageLinks.h"
#include "machineio/dialogs/SortListCtrl.h"
#include "machineio/formats/ImportExportStrings.h"
#include "machineio/formats/RomBookkeeping.h"
#include "machineio/formats/SRecord.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QFileInfo>

namespace {

constexpr UINT kStrConvertedToImage =
    2009; // "The file which you have selected have been converted to BIN file."
constexpr UINT kStrAskOverwriteImage = 2010; // "The file you have selected will be converted to BIN file ..."

} // namespace

void CImportFromMachineDlg::OnMotHex()
{
    if (IsPassRunning())
        return;
    const QString chosen = AskRomTextFile(m_strFolder);
    if (chosen.isEmpty())
        return;
    const QFileInfo file(chosen);
    const QString extension = file.suffix().toUpper();
    const QString base = file.path() + u'/' + file.completeBaseName();
    if (extension == QLatin1String("MOT") || extension == QLatin1String("HEX")) {
        const QString image = base + QLatin1String(".BIN");
        if (RefuseRomImageLink(image))
            return;
        if (QFileInfo(image).isFile() &&
            AfxMessageBox(LoadImportExportString(kStrAskOverwriteImage), MB_YESNO) != IDYES)
            return;
        // The image is written whole or not at all, so a failure changes nothing.
        if (!ConvertRomTextToBin(chosen, image)) {
            AfxMessageBox(LoadImportExportString(kStrFileOpenError), MB_OK);
            return;
        }
        CreateRomInfoForImage(m_Common, image);
        AfxMessageBox(LoadImportExportString(kStrConvertedToImage), MB_OK);
    }
    m_nDataCount = 0;
    m_strRomName.clear();
    m_strSource.clear();
    m_nRomRow = m_nDataRow = -1;
    RomList()->RemoveAllRows();
    ProgramList()->DeleteAllRows();
    m_nViewMode = 1;
    m_bRun = true;
    m_bShowAllRom = false;
    EnableControls({kIdcStop, kIdcDelete, kIdcAll, kIdcRep, kIdcOne, kIdcInput}, false);
    EnableControls({kIdcRomList, kIdcFolder, kIdcBrowse, kIdcShowAllRom}, true);
    SetReportView(true);

    m_strRomName = file.completeBaseName().toUpper();
    m_strFolder = file.path() + u'/';
    QString headName;
    // A family image renamed by normalisation no longer carries its member's
    // identification: its recorded family name names the member.
    if (GetModelPrmName(m_Common, base + QLatin1String(".BIN"), headName) == kRomModelOther)
        headName = RomParameterModelName(m_Common, RomInfoModel(base + QLatin1String(".BIN")));
    const QString model = CIptEptCommonFun::FindModelPrmPath(headName);
    int index = -1;
    for (int i = 0; i < ModelCombo()->count(); ++i)
        if (ModelCombo()->itemText(i).compare(model, Qt::CaseInsensitive) == 0)
            index = i;
    if (headName.isEmpty() || index < 0) {
        UpdateData();
        return;
    }
    ModelCombo()->setCurrentIndex(index);
    m_strModel = m_Common.GetHeadNameOfModel(model);
    m_Common.m_strHeadName = m_strModel;
    LoadModel(m_strModel);
    FillRomList(m_strModel);
    // The listed title keeps its case on disk: the row is matched ignoring case.
    for (int row = 0; row < RomList()->RowCount(); ++row)
        if (RomList()->GetRowTexts(row).value(0).compare(m_strRomName, Qt::CaseInsensitive) == 0) {
            m_strRomName = RomList()->GetRowTexts(row).value(0);
            RomList()->setCurrentItem(RomList()->topLevelItem(row));
            m_nRomRow = row;
            break;
        }
    FillDataList();
    UpdateData();
}
