// The main frame's answers to the view's File, Tools and Image commands: the file
// dialogs with the application's folders, and the Design Information, Print Setup and
// Slow Draw dialogs, each modal over the frame.

#include "document/FileDialogKeepExt.h"
#include "document/OpenDialog.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/dialogs/DesignInfoDlg.h"
#include "frame/dialogs/PrintSetupDlg.h"
#include "frame/dialogs/SlowDrawDlg.h"
#include "platform/Folders.h"
#include "view/QV518KView.h"

#include <QFileInfo>

std::optional<QString> CMainFrame::AskImportFile(CQV518KView* /*view*/)
{
    CAppServices& settings = m_App.Services();
    QString* const folders[] = {&settings.m_EmbFolder, &settings.m_DstFolder, &settings.m_DxfFolder,
                                &settings.m_DsbFolder, &settings.m_DszFolder, &settings.m_If2Folder,
                                &settings.m_AllFolder};
    const bool thumbnails = settings.m_Thumbnails;
    const int type = settings.m_Extention;
    CEmbFileDialog dialog(this);
    dialog.SetThumbnails(thumbnails);
    dialog.SetFileType(type);
    for (int slot = 0; slot < CEmbFileDialog::kTypeCount; ++slot)
        dialog.SetFolder(slot, *folders[slot]);
    const int result = dialog.DoModal();
    // The open dialog's list mode and file type are File Open's: an import leaves them.
    settings.m_Thumbnails = thumbnails;
    settings.m_Extention = type;
    m_App.SaveSettings(1);
    if (result != IDOK)
        return std::nullopt;
    for (int slot = 0; slot < CEmbFileDialog::kTypeCount; ++slot)
        *folders[slot] = dialog.GetFolder(slot);
    m_App.SaveSettings(1);
    return dialog.GetPathName();
}

std::optional<QString> CMainFrame::AskImageFile(CQV518KView* /*view*/)
{
    QString folder = m_App.Services().m_ImageFolder;
    if (folder.isEmpty())
        folder = platform::PicturesFolder();
    CFileDlgEx dialog(true, QString(), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      QStringLiteral("Image Files (*.bmp *.jpg)|*.bmp;*.jpg|DXF Files (*.dxf)|*.dxf|"), this);
    dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetPathName();
}

void CMainFrame::SaveImageFolder(const QString& path)
{
    m_App.Services().m_ImageFolder = QFileInfo(path).absolutePath();
    m_App.SaveSettings(1);
}

std::optional<CFrameServices::SDesignInfo> CMainFrame::AskDesignInfo(CQV518KView* /*view*/,
                                                                     const SDesignInfo& info)
{
    CDesignInfoDlg dialog(this);
    dialog.m_strComment = info.comment;
    dialog.m_strDesignName = info.designName;
    dialog.m_strFilePath = info.filePath;
    dialog.m_nStitchCount = info.stitches;
    dialog.m_nFeedCount = info.feeds;
    dialog.m_nNeedlePointCount = info.needlePoints;
    dialog.m_strCodes = info.codes;
    dialog.m_dScale = info.scale;
    dialog.m_wEndCode = info.endCode;
    dialog.m_dMaxStitchLength = info.maxStitchLength;
    dialog.m_dMinStitchLength = info.minStitchLength;
    dialog.m_rcDesign = info.design;
    dialog.m_bMachineSelected = info.machineSelected ? TRUE : FALSE;
    dialog.m_strModelName = info.modelName;
    dialog.m_strSewingArea = info.sewingArea;
    dialog.m_ptOrigin = info.origin;
    dialog.m_nMaxStitches = info.maxStitches;
    dialog.m_nMachineType = info.machineType;
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    SDesignInfo result = info;
    result.comment = dialog.m_strComment;
    result.endCode = dialog.m_wEndCode;
    return result;
}

void CMainFrame::PrintView(CQV518KView* /*view*/, bool preview)
{
    if (preview)
        OnFilePrintPreview();
    else
        OnFilePrint();
}

bool CMainFrame::RunSlowDraw(CQV518KView* view)
{
    CSlowDrawDlg dialog(this);
    dialog.m_pView = view;
    dialog.m_bCount = m_App.m_SlowDrawCount ? TRUE : FALSE;
    dialog.m_bMarker = m_App.m_SlowDrawMarker ? TRUE : FALSE;
    dialog.m_nSpeed = m_App.m_SlowDrawSlider;
    dialog.m_nStep = m_App.m_SlowDrawNumber;
    // Closed by its close box or Escape: the values are kept either way.
    dialog.DoModal();
    m_App.m_SlowDrawCount = dialog.m_bCount != FALSE;
    m_App.m_SlowDrawMarker = dialog.m_bMarker != FALSE;
    m_App.m_SlowDrawSlider = dialog.m_nSpeed;
    m_App.m_SlowDrawNumber = dialog.m_nStep;
    m_App.SaveSettings(2);
    return true;
}

std::optional<CFrameServices::SPrintSetup> CMainFrame::AskPrintSetup(CQV518KView* view,
                                                                     const SPrintSetup& setup)
{
    CPrintSetupDlg dialog(m_App.Printer(), view != nullptr ? static_cast<QWidget*>(view) : this);
    dialog.m_bHeader = setup.header ? TRUE : FALSE;
    dialog.m_nFit = setup.scaleMode;
    dialog.m_bSewingArea = setup.sewingArea ? TRUE : FALSE;
    dialog.m_bOutline = setup.outline ? TRUE : FALSE;
    dialog.m_bStitch = setup.stitch ? TRUE : FALSE;
    dialog.m_bPoints = setup.points ? TRUE : FALSE;
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    SPrintSetup result;
    result.header = dialog.m_bHeader != FALSE;
    result.scaleMode = dialog.m_nFit;
    result.sewingArea = dialog.m_bSewingArea != FALSE;
    result.outline = dialog.m_bOutline != FALSE;
    result.stitch = dialog.m_bStitch != FALSE;
    result.points = dialog.m_bPoints != FALSE;
    result.button = dialog.m_nResult;
    return result;
}
