// The main frame's answers to the view's File, Tools and Image commands: the file
// dialogs with the application's folders, and the Design Information, Print Setup and
// Slow Draw dialogs, each modal over the frame.

#include "document/FileDialogKeepExt.h"
#include "document/OpenDialog.h"
#include "frame/EditorTexts.h"
#include "frame/MainFrm.h"
#include "frame/QV518KApp.h"
#include "frame/dialogs/DesignInfoDlg.h"
#include "frame/dialogs/HoopSettingDlg.h"
#include "frame/dialogs/OptionDlg.h"
#include "frame/dialogs/PrintSetupDlg.h"
#include "frame/dialogs/SlowDrawDlg.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "view/QV518KView.h"

#include <QDir>
#include <QFileInfo>

// Passes values between the views, the application's settings and the dialogs. A method that keeps
// something writes it to m_App or its services first and then calls SaveSettings with a group
// number, because the save has to find the new values in place. Cancel normally returns an empty
// optional with the settings untouched; the import dialog still saves once then, and Slow Draw
// keeps its values however it closes. Design Information and Print Setup store nothing here, so
// their results reach only the caller.
std::optional<QString> CMainFrame::AskImportFile(CQV518KView* /*view*/)
{
    CAppServices& settings = m_App.Services();
    // The position in this array is the dialog's slot number: slot 0 is m_EmbFolder and slot 6 is
    // m_AllFolder. Both loops below rely on it, and kTypeCount must not exceed the seven entries.
    // Pointers are held so that the second loop can write straight into the settings.
    QString* const folders[] = {&settings.m_EmbFolder, &settings.m_DstFolder, &settings.m_DxfFolder,
                                &settings.m_DsbFolder, &settings.m_DszFolder, &settings.m_If2Folder,
                                &settings.m_AllFolder};
    // The mode and the type are copied before the dialog runs, so that they can be put back
    // whatever the run does to the settings.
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
    // Comes before the result test and so runs after Cancel too; the save further down runs only
    // after OK, once the folders are copied back.
    m_App.SaveSettings(1);
    if (result != IDOK)
        return std::nullopt;
    // Every slot is read back, not just that of the chosen file's type. After Cancel the folders
    // in the settings stay as they were.
    for (int slot = 0; slot < CEmbFileDialog::kTypeCount; ++slot)
        *folders[slot] = dialog.GetFolder(slot);
    m_App.SaveSettings(1);
    return dialog.GetPathName();
}

std::optional<QString> CMainFrame::AskImageFile(CQV518KView* /*view*/)
{
    // The last image folder, else the pictures folder, else the home folder: one that is
    // not there (gone, or never made on a fresh account) would leave the dialog in the
    // program's working folder.
    QString folder = m_App.Services().m_ImageFolder;
    // isDir is false for a missing path and for a plain file alike, so a saved folder that has
    // since been deleted also falls through to the pictures folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = platform::PicturesFolder();
    // Tests whichever folder the step above left: a good saved folder passes both tests, and the
    // home folder is used only when the pictures folder is missing as well.
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    CFileDlgEx dialog(true, QString(), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                      LoadFrameString(kIdsImageFileFilter), this);
    dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The chosen folder is not remembered here; that happens when SaveImageFolder is called with a
    // path.
    return dialog.GetPathName();
}

void CMainFrame::SaveImageFolder(const QString& path)
{
    // Keeps the directory without the file name: "/data/pic.bmp" is stored as "/data".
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
    // Starts from the caller's info, because only the comment and the end code are taken from the
    // dialog; all other fields go back as they came.
    SDesignInfo result = info;
    result.comment = dialog.m_strComment;
    result.endCode = dialog.m_wEndCode;
    return result;
}

void CMainFrame::PrintView(CQV518KView* /*view*/, bool preview)
{
    // The view argument is not used: both commands are the frame's own and take no parameter.
    if (preview)
        OnFilePrintPreview();
    else
        OnFilePrint();
}

bool CMainFrame::RunSlowDraw(CQV518KView* view)
{
    CSlowDrawDlg dialog(this);
    dialog.m_pView = view;
    // The four values live in the application object, so each run starts from where the last one
    // ended, whichever view asks.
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
    // The view is the parent when there is one, else the frame. The cast gives both branches of
    // the conditional a common pointer type, which the two classes lack.
    CPrintSetupDlg dialog(m_App.Printer(), view != nullptr ? static_cast<QWidget*>(view) : this);
    dialog.m_bHeader = setup.header ? TRUE : FALSE;
    dialog.m_nFit = setup.scaleMode;
    dialog.m_bSewingArea = setup.sewingArea ? TRUE : FALSE;
    dialog.m_bOutline = setup.outline ? TRUE : FALSE;
    dialog.m_bStitch = setup.stitch ? TRUE : FALSE;
    dialog.m_bPoints = setup.points ? TRUE : FALSE;
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    // Built afresh rather than copied from setup, so a field added to SPrintSetup needs its own
    // line here or its input value is lost.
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

std::optional<CFrameServices::SOptions> CMainFrame::AskOptions(CQV518KView* /*view*/, const SOptions& options)
{
    CAppServices& services = m_App.Services();
    COptionDlg dialog(this);
    dialog.m_nAutosave = options.autosaveMinutes;
    dialog.m_dScale = options.scale;
    // Both scale members start equal, and only m_dScale is read back after OK.
    dialog.m_dCurrentScale = options.scale;
    // The ports, baud rate, drive, language, DXF unit and export flag come from the application,
    // not from the view's options.
    dialog.m_nFloppyPort = m_App.m_FloppyPort;
    dialog.m_nRomWriterPort = m_App.m_RomWriterPort;
    dialog.m_nBaudrate = m_App.m_RomWriterBaudrate;
    dialog.m_dMaxPitch = options.maxPitch;
    dialog.m_dMinPitch = options.minPitch;
    dialog.m_dMaxLength = options.maxLength;
    dialog.m_dTraceMargin = options.traceMargin;
    dialog.m_dTracePitch = options.tracePitch;
    dialog.m_strCfDrive = m_App.m_CfDrive;
    dialog.m_nLanguage = m_App.m_Language;
    dialog.m_nDxfUnit = services.m_DxfUnit;
    dialog.m_bExportMot = m_App.m_ExportMot ? TRUE : FALSE;
    dialog.m_rcPattern = options.pattern;
    dialog.m_rcSewingArea = options.sewingArea;
    dialog.m_rcImage = options.image;
    dialog.m_dMachineMax = options.machineMax;
    dialog.m_dMachineMin = options.machineMin;
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    // The language takes effect at the next start: the open views and the language
    // library keep theirs.
    m_App.m_AutoTime = dialog.m_nAutosave;
    services.m_MaxPitch = dialog.m_dMaxPitch;
    services.m_MinPitch = dialog.m_dMinPitch;
    services.m_MaxLength = dialog.m_dMaxLength;
    m_App.m_FloppyPort = dialog.m_nFloppyPort;
    m_App.m_RomWriterPort = dialog.m_nRomWriterPort;
    m_App.m_RomWriterBaudrate = dialog.m_nBaudrate;
    m_App.m_TraceMargin = dialog.m_dTraceMargin;
    m_App.m_TracePitch = dialog.m_dTracePitch;
    m_App.m_CfDrive = dialog.m_strCfDrive;
    m_App.m_ExportMot = dialog.m_bExportMot != FALSE;
    m_App.m_Language = dialog.m_nLanguage;
    services.m_DxfUnit = dialog.m_nDxfUnit;
    // One save after all the assignments; a value assigned below this line would miss it.
    m_App.SaveSettings(7);
    // The copy carries the rectangles and the machine's limits back unchanged, as they are only
    // input to the dialog.
    SOptions result = options;
    result.autosaveMinutes = dialog.m_nAutosave;
    // The scale is not put into the application's settings above; the caller gets it only through
    // this result.
    result.scale = dialog.m_dScale;
    result.maxPitch = dialog.m_dMaxPitch;
    result.minPitch = dialog.m_dMinPitch;
    result.maxLength = dialog.m_dMaxLength;
    result.traceMargin = dialog.m_dTraceMargin;
    result.tracePitch = dialog.m_dTracePitch;
    // These are read from m_App after the assignments above, so they are already the confirmed
    // values.
    result.floppyPort = m_App.m_FloppyPort;
    result.romWriterPort = m_App.m_RomWriterPort;
    result.romWriterBaudrate = m_App.m_RomWriterBaudrate;
    result.exportMot = m_App.m_ExportMot;
    result.cfDrive = m_App.m_CfDrive;
    return result;
}

std::optional<CFrameServices::SMachineModel>
CMainFrame::AskMachineModel(CQV518KView* /*view*/, CMachineSelecter& selection, const SMachineModel& current)
{
    CHoopSettingDlg dialog(m_App.m_CustomColors, this);
    // The selection goes in by pointer, so the dialog works with the caller's own object. The
    // colours are matched by position, with the hoop first and the background third, unlike the
    // order in which the result is filled below.
    dialog.SetDisplayInfo(&selection, current.hoop, current.centreLine, current.background,
                          current.machineStart);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    // Only the custom colours are kept by the application here; the machine index, the four
    // display colours and the reference point go to the caller alone.
    m_App.m_CustomColors = dialog.m_CustomColors;
    m_App.SaveSettings(6);
    SMachineModel result;
    result.machineIndex = dialog.m_nMachineIndex;
    result.background = dialog.m_OtherAreaColor;
    result.hoop = dialog.m_SewingAreaColor;
    result.centreLine = dialog.m_CenterLineColor;
    result.machineStart = dialog.m_OriginalPositionColor;
    result.reference = dialog.GetReferencePoint();
    return result;
}
