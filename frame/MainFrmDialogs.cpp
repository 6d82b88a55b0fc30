// The main frame's answers to the view's dialog calls: each runs its command dialog
// modal over the frame and hands back what the user confirmed.

#include "frame/MainFrm.h"
#include "frame/dialogs/InputOutlineDlg.h"
#include "frame/dialogs/InputPointDlg.h"
#include "frame/dialogs/ResizeDlg.h"
#include "frame/dialogs/RotateDlg.h"
#include "frame/dialogs/SewingDataListDlg.h"
#include "platform/MessageBox.h"

std::optional<CFrameServices::SInputPoint> CMainFrame::AskInputPoint(CQV518KView* /*view*/, double scale,
                                                                     int kind)
{
    CInputPointDlg dialog(this);
    dialog.m_nMode = kind;
    dialog.m_dScale = scale;
    // An entry that gives no point places nothing, as a cancel does.
    if (dialog.DoModal() != IDOK || !dialog.m_bValid)
        return std::nullopt;
    return SInputPoint{dialog.m_ptResult.x, dialog.m_ptResult.y, dialog.m_bRelative != FALSE};
}

std::optional<CFrameServices::SInputPoint>
CMainFrame::AskInputPointWithTexts(CQV518KView* /*view*/, double scale, const QString& x, const QString& y)
{
    CInputPointDlg dialog(this);
    dialog.m_nMode = 4;
    dialog.m_dScale = scale;
    dialog.m_strX = x;
    dialog.m_strY = y;
    if (dialog.DoModal() != IDOK || !dialog.m_bValid)
        return std::nullopt;
    return SInputPoint{dialog.m_ptResult.x, dialog.m_ptResult.y, dialog.m_bRelative != FALSE};
}

std::optional<double> CMainFrame::AskScaleResize(CQV518KView* /*view*/, double length, CPoint start,
                                                 CPoint end)
{
    return AskScaleFromMeasurement(this, length, start.x, start.y, end.x, end.y);
}

std::optional<int> CMainFrame::AskStitchNumber(CQV518KView* /*view*/)
{
    CInputPointNumDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.m_nStitchNumber;
}

std::optional<CFrameServices::SRotate> CMainFrame::AskRotate(CQV518KView* view)
{
    CRotateDlg dialog(this);
    dialog.m_pView = view;
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return SRotate{dialog.m_dAngle, dialog.m_bApplied != FALSE};
}

std::optional<CFrameServices::SResize> CMainFrame::AskResize(CQV518KView* view, double widthMm,
                                                             double heightMm)
{
    CResizeDlg dialog(this);
    dialog.m_pView = view;
    dialog.m_dWidth = widthMm;
    dialog.m_dHeight = heightMm;
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return SResize{
        dialog.m_bChanged != FALSE, dialog.m_bSpecifyPitch != FALSE, dialog.m_dPitch, dialog.m_dScaleX,
        dialog.m_dScaleY,           dialog.m_nMaintain == 1};
}

std::optional<CFrameServices::SOffset> CMainFrame::AskOffset(CQV518KView* /*view*/)
{
    COffsetDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return SOffset{dialog.m_dDistance, dialog.m_bInward == FALSE, dialog.m_bKeepPitch == FALSE};
}

bool CMainFrame::RunSewingDataList(CQV518KView* view, double scale)
{
    CDispSewingDataDlg dialog(this);
    dialog.m_pView = view;
    dialog.m_dScale = scale;
    dialog.DoModal();
    return true;
}

bool CMainFrame::RunInputOutline(CQV518KView* view, double scale, int edit, bool closed)
{
    CInputOutlineDlg dialog(this);
    dialog.m_pView = view;
    dialog.m_dScale = scale;
    dialog.m_bEditExisting = edit != 0 ? TRUE : FALSE;
    if (edit == 0)
        dialog.m_nCloseMode = closed ? 1 : 0;
    dialog.DoModal();
    return true;
}
