// The view's machine commands: Read From and Write To Machine Media, Read From and
// Write To ROM. Each fills the import/export library's parameter record from the
// document, the view and its settings, calls the entry of the language's variant and
// takes back what a read brings.

#include "document/DxfImportDialogs.h"
#include "document/FileMessages.h"
#include "document/QV518KDoc.h"
#include "model/PlaneGeometry.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "view/CommandIds.h"
#include "view/EditTransaction.h"
#include "view/LibraryVariants.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QCursor>

#include <algorithm>

namespace {

// The record's modes.
constexpr WORD kModeReadMedia = 1;
constexpr WORD kModeWriteMedia = 2;
constexpr WORD kModeReadRom = 3;
constexpr WORD kModeWriteRom = 4;

// The machine family whose placing and reading go by its original position.
constexpr int kTypeOriginPlaced = 130;
// The MN985X series' digital thread tension.
constexpr int kTypeDigitalTension = 41;
// Tension level bits 1-9 (codes 1801-1809); bit 0 (1810) switches the tension off and
// is no level.
constexpr WORD kTensionLevelBits = 0x03FE;
constexpr int kMaxTensionCodes = 99;
// The end codes a design holds.
constexpr WORD kFirstEndCode = 111;
constexpr WORD kLastEndCode = 116;
// The file status whose text is "Value overflowed. ".
constexpr short kOverflowStatus = -9;

CPoint ToModel(CPoint p)
{
    ViewToModel(&p);
    return p;
}

} // namespace

bool CQV518KView::OnMachineCommand(int id)
{
    switch (id) {
    case ID_FILE_READ_MACHINE_MEDIA:
        OnFileReadFromMachineMedia();
        return true;
    case ID_FILE_WRITE_MACHINE_MEDIA:
        OnFileWriteToMachineMedia();
        return true;
    case ID_FILE_READ_ROM:
        OnFileReadFromRom();
        return true;
    case ID_FILE_WRITE_ROM:
        OnFileWriteToRom();
        return true;
    case ID_TOOL_PATTERN:
        OnShapePattern();
        return true;
    default:
        return false;
    }
}

bool CQV518KView::FillImportExportParam(stImportExportParam& param, CStitchDataArray& records) const
{
    const CMachineSelecter& machine = m_Document.m_MachineSelecter;
    param.m_strModel = machine.GetModelName();
    param.m_strResult.clear();
    param.m_dScale = m_Document.m_Scale * 0.5;
    CRect extent;
    m_Document.GetNeedlePointsRect(extent);
    ViewToModelRect(&extent);
    param.m_rcExtent = extent;
    CHoop hoop = machine.GetHoop();
    const CPoint upperLeft = ToModel(CPoint(hoop.m_Left, hoop.m_Top));
    const CPoint lowerRight = ToModel(CPoint(hoop.m_Right, hoop.m_Bottom));
    const CPoint home = ToModel(CPoint(hoop.m_HomeX, hoop.m_HomeY));
    hoop.m_Left = upperLeft.x;
    hoop.m_Top = upperLeft.y;
    hoop.m_Right = lowerRight.x;
    hoop.m_Bottom = lowerRight.y;
    hoop.m_HomeX = home.x;
    hoop.m_HomeY = home.y;
    param.m_hoop = hoop;
    param.m_ptStart = ToModel(m_Document.m_StartPoint);
    param.m_strComment = m_Document.m_DesignText;
    param.m_wEndCode = m_Document.m_EndCode;
    param.m_dMaxStitch = m_Document.m_MaxPitch;
    param.m_dMinStitch = m_Document.m_MinPitch;
    param.m_wFloppyPort = static_cast<WORD>(m_Settings.floppyPort);
    param.m_nWriterPort = static_cast<std::int16_t>(m_Settings.romWriterPort);
    param.m_lWriterBaud = m_Settings.romWriterBaudrate;
    param.m_bExportMot = m_Settings.exportMot;
    param.m_strMedia = m_Settings.cfDrive;
    int stitches = 0;
    int feeds = 0;
    int points = 0;
    QString codes;
    m_Document.GetCodeText(&stitches, &feeds, &points, &codes);
    param.m_nStitchCount = stitches;
    if (stitches + feeds <= 0)
        return false;
    return param.m_wMode != kModeWriteMedia || m_Document.BuildStitchDataArray(records);
}

bool CQV518KView::CheckTensionCodes()
{
    const CMachineSelecter& machine = m_Document.m_MachineSelecter;
    if (!machine.IsMachineSelected())
        return true;
    const CMachine selected = machine.GetMachine();
    if (selected.GetTypeCode() != kTypeDigitalTension || !selected.IsMn985XSeries())
        return true;
    if (m_Document.m_Outlines.empty() || m_Document.m_Outlines.front()->m_NeedlePoints.empty())
        return true;
    const bool headLacksLevel =
        (m_Document.m_Outlines.front()->m_NeedlePoints.front().m_Tension & kTensionLevelBits) == 0;
    int count = 0;
    for (const auto& outline : m_Document.m_Outlines)
        count += static_cast<int>(
            std::count_if(outline->m_NeedlePoints.begin(), outline->m_NeedlePoints.end(),
                          [](const CNeedlePoint& p) { return (p.m_Tension & kTensionLevelBits) != 0; }));
    if (count > kMaxTensionCodes)
        AfxMessageBox(LoadViewString(kIdsTooManyTensionCodes), MB_OK);
    if (headLacksLevel && count > 0) {
        OnShapeSelect(ID_TOOL_SELECT_POINT, CToolState::kModeSelectPoint);
        AfxMessageBox(LoadViewString(kIdsTensionAtHead), MB_OK);
        return false;
    }
    return count <= kMaxTensionCodes;
}

void CQV518KView::OnFileWriteToMachineMedia()
{
    LeaveToolForCommand();
    Invalidate();
    stImportExportParam param;
    param.m_wMode = kModeWriteMedia;
    CStitchDataArray records;
    if (!FillImportExportParam(param, records))
        return;
    if (!CheckTensionCodes())
        return;
    if (!m_Document.m_MachineSelecter.IsMachineSelected()) {
        AfxMessageBox(LoadViewString(kIdsSelectOutputMachine), MB_OK);
        OnToolsMachineModelSetting();
        return;
    }
    // The library empties the result text before its dialog, so a cancelled or failed
    // write would blank the design's name: only a written design takes it.
    const std::optional<int> written = CallImportExportVariant(GetLanguageIndex(), param, records);
    if (written && *written != 0)
        m_Document.m_ResultName = param.m_strResult;
    Invalidate();
}

void CQV518KView::OnFileReadFromMachineMedia()
{
    LeaveToolForCommand();
    Invalidate();
    stImportExportParam param;
    param.m_wMode = kModeReadMedia;
    CStitchDataArray records;
    FillImportExportParam(param, records);
    const std::optional<int> read = CallImportExportVariant(GetLanguageIndex(), param, records);
    if (!read || *read == 0)
        return;
    PlaceReadStitches(param, records);
    Invalidate();
}

void CQV518KView::OnFileReadFromRom()
{
    LeaveToolForCommand();
    Invalidate();
    stImportExportParam param;
    param.m_wMode = kModeReadRom;
    CStitchDataArray records;
    FillImportExportParam(param, records);
    CallImportExportVariant(GetLanguageIndex(), param, records);
    Invalidate();
}

void CQV518KView::OnFileWriteToRom()
{
    LeaveToolForCommand();
    Invalidate();
    stImportExportParam param;
    param.m_wMode = kModeWriteRom;
    CStitchDataArray records;
    FillImportExportParam(param, records);
    CallImportExportVariant(GetLanguageIndex(), param, records);
    Invalidate();
}

void CQV518KView::PlaceReadStitches(const stImportExportParam& param, const CStitchDataArray& records)
{
    int choice = 0;
    if (m_Document.HasOutlines()) {
        CImportDesignDlg dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        choice = dialog.m_ImportMode;
    }
    // What the read adds is counted before anything changes: with the design when it is
    // imported into it, alone when it replaces it. Where its points start moves them all
    // alike (the running position is held only far beyond any design), so they are
    // counted from the origin.
    const CDesignCount read = CQV518KDoc::CountMachineStitchData(0, 0, records);
    if (!CQV518KDoc::CheckCommandDesign(
            choice == 1 ? CQV518KDoc::CountOutlines(m_Document.m_Outlines) : CDesignCount{}, read))
        return;
    // Taken only once the user chose, so Cancel leaves the design as it was.
    m_Document.m_EndCode = std::clamp(param.m_wEndCode, kFirstEndCode, kLastEndCode);
    const double readScale = param.m_dScale * 2.0;
    CMachineSelecter& machine = m_Document.m_MachineSelecter;

    if (choice == 1) {
        DeletePendingOutlines();
        // Built at the read scale, then brought to the design's: a read that leaves the
        // range at this scale is refused as one that lands outside it.
        COutlineArray read;
        m_Document.AddMachineStitchData(0, 0, records, true, m_Document.m_Scale, read);
        const bool rescaled = CQV518KDoc::RescaleOutlines(readScale, m_Document.m_Scale, read) == 0;
        m_PendingOutlines.Set(std::move(read));
        const CRect data = GetPendingOutlinesRect();
        if (!rescaled || !IsViewPointInRange(data.left, data.top) ||
            !IsViewPointInRange(data.right, data.bottom)) {
            ShowFileErrorMessage(kOverflowStatus);
            DeletePendingOutlines();
            return;
        }
        if (m_PendingOutlines.empty())
            return;
        const CRect placing = data;
        m_ToolState.m_ToolMode = CToolState::kModePlacePending;
        int anchorKind = 1;
        CPoint anchor(0, 0);
        if (machine.IsMachineSelected() && machine.GetMachine().GetTypeCode() == kTypeOriginPlaced) {
            anchorKind = 6;
            CPoint first = m_PendingOutlines[0].GetFirstNeedlePoint();
            ModelToView(&first);
            anchor = first;
        }
        ZoomToRect(GetPlacingZoomRect(placing));
        const QPoint client = viewport()->mapFromGlobal(QCursor::pos());
        const CPoint cursor = ToViewUnits(CPoint(client.x(), client.y()));
        DrawOnClient([&](CDC& dc) {
            m_Rubberband.SetPlacingRect(&dc, kRubberbandColor, cursor.x, cursor.y, placing, anchorKind,
                                        anchor.x, anchor.y);
        });
        UpdateRulers(true, CPoint(client.x(), client.y()));
        return;
    }

    // Replace the design.
    m_Document.DeleteAllOutlines();
    m_Document.m_Picture.Release();
    m_Document.m_ImageRect = CImageRect();
    m_Document.m_ImagePath.clear();
    m_Document.CheckFitsMachine(readScale, true);
    const auto selectReadMachine = [&] {
        if (machine.SelectMachineByName(param.m_strModel, m_Document.m_Scale))
            machine.MoveHoopTo(16384, 16384, kHoopRefCentre);
    };
    selectReadMachine();
    m_Document.m_MaxPitch = machine.GetMaxStitchLength();
    m_Document.m_MaxLength = m_Document.m_MaxPitch;
    m_Document.m_MinPitch = machine.GetMinStitchLength();
    GetMainFrame().UpdateCodeLists(this);

    CPoint offset(16384, 16384);
    if (machine.IsMachineSelected() && machine.GetMachine().GetTypeCode() == kTypeOriginPlaced) {
        const CHoop hoop = machine.GetHoop();
        offset = CPoint(hoop.m_HomeX, hoop.m_HomeY);
    }
    ViewToModel(&offset);
    COutlineArray unused;
    m_Document.AddMachineStitchData(param.m_ptStart.x + offset.x, param.m_ptStart.y + offset.y, records,
                                    false, m_Document.m_Scale, unused);

    const bool hoopShown = machine.IsMachineSelected() && !machine.m_NoHoop;
    CRect design;
    m_Document.GetOutlinesRect(design);
    if (hoopShown) {
        const CRect sewing = machine.GetSewingRect();
        design = CRect(std::min(design.left, sewing.left), std::min(design.top, sewing.top),
                       std::max(design.right, sewing.right), std::max(design.bottom, sewing.bottom));
    }
    const double scale =
        ChooseDesignScale(design.Width() * m_Document.m_Scale, design.Height() * m_Document.m_Scale);
    m_Document.CheckFitsMachine(scale, true);
    selectReadMachine();
    m_Document.GetSewingStartPoint(m_Document.m_StartPoint);

    CRect shown;
    if (machine.IsMachineSelected() && !machine.m_NoHoop)
        shown = machine.GetSewingRect();
    else
        m_Document.GetOutlinesRect(shown);
    shown.InflateRect(100, 100);
    ZoomToRect(shown);
    UpdateRulers(false, CPoint());

    // The user chose to overwrite: the read design starts a history of its own and
    // counts as unmodified. The command's edit takes it all back should anything after
    // fail.
    m_Document.m_DesignText = param.m_strComment;
    CEditTransaction edit(*this, CEditTransaction::kCommand);
    edit.Install(m_Document.PrepareRestart());
    UpdateFrameAndToolWindows();
    m_Document.SetModifiedFlag(false);
    m_Document.m_ResultName = param.m_strResult;
    m_ToolState.m_ToolMode = CToolState::kModeSelect;
    m_SetState.Update(ID_TOOL_SELECT);
    edit.Commit();
}
