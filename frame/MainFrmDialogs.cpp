// The main frame's answers to the view's dialog calls: each runs its command dialog
// modal over the frame and hands back what the user confirmed.

#include "controls/NumericEdit.h"
#include "frame/MainFrm.h"
#include "frame/dialogs/InputOutlineDlg.h"
#include "frame/dialogs/InputPointDlg.h"
#include "frame/dialogs/ResizeDlg.h"
#include "frame/dialogs/RotateDlg.h"
#include "frame/dialogs/SearchDlg.h"
#include "frame/dialogs/SewingDataListDlg.h"
#include "platform/MessageBox.h"

// Carries values between a view and the command dialogs, which live on the stack for one call
// each. Inputs go into the dialog's members before DoModal and results are read from them
// afterwards, BOOL members becoming bool where the result type needs it. The frame keeps nothing
// between calls. An empty optional means there is nothing to act on, while the two Run methods
// return true however their dialog ended. Dialogs given m_pView have the view itself at hand while
// they run.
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
    // The mode is fixed at 4 here, whereas AskInputPoint passes on the kind its caller chose.
    dialog.m_nMode = 4;
    dialog.m_dScale = scale;
    // The view writes the numbers as printf does; the fields read the locale's form.
    dialog.m_strX = LocalizeNumberText(x, CNumericEdit::s_locale);
    dialog.m_strY = LocalizeNumberText(y, CNumericEdit::s_locale);
    // OK with an entry that gives no point returns the same empty result as Cancel, so the caller
    // cannot tell the two apart.
    if (dialog.DoModal() != IDOK || !dialog.m_bValid)
        return std::nullopt;
    return SInputPoint{dialog.m_ptResult.x, dialog.m_ptResult.y, dialog.m_bRelative != FALSE};
}

std::optional<double> CMainFrame::AskScaleResize(CQV518KView* /*view*/, double length, CPoint start,
                                                 CPoint end)
{
    // The two points are split into coordinates, and the helper's answer is handed on as it comes.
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
    // Both values are read only after OK; a cancel reports neither the angle nor m_bApplied.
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
    // The values are matched to SResize by position, so their order must follow its fields. The
    // last one turns a choice into a flag: m_nMaintain 1 gives true, 0 or 2 gives false.
    return SResize{
        dialog.m_bChanged != FALSE, dialog.m_bSpecifyPitch != FALSE, dialog.m_dPitch, dialog.m_dScaleX,
        dialog.m_dScaleY,           dialog.m_nMaintain == 1};
}

std::optional<CFrameServices::SOffset> CMainFrame::AskOffset(CQV518KView* /*view*/)
{
    COffsetDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    // Both flags are inverted on the way out. With distance 2, m_bInward TRUE and m_bKeepPitch
    // FALSE the result is {2, false, true}.
    return SOffset{dialog.m_dDistance, dialog.m_bInward == FALSE, dialog.m_bKeepPitch == FALSE};
}

std::optional<CFrameServices::SSearch> CMainFrame::AskSearch(CQV518KView* /*view*/)
{
    CSearchDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    // An empty field is no bound; any other text reads as the C runtime reads it.
    const auto millimetres = [](const QString& text) -> std::optional<double> {
        // Tested before the conversion, which yields a plain number: after it, an empty field
        // could no longer be told from a typed one.
        if (text.isEmpty())
            return std::nullopt;
        return NumericTextToDouble(text, CNumericEdit::s_locale);
    };
    SSearch search;
    search.searchBy = dialog.m_nSearchBy;
    search.stitchType = dialog.m_nStitchKind;
    search.lengthOption = dialog.m_nLengthMode;
    // Each bound is converted by itself, so "2" in the first field and nothing in the second gives
    // fromMm 2 and an empty toMm.
    search.fromMm = millimetres(dialog.m_strFrom);
    search.toMm = millimetres(dialog.m_strTo);
    search.codeSelection = dialog.m_nCode;
    search.codeMask = dialog.m_dwCodeFlags;
    // In the order of the view's criteria.
    search.selectors = {dialog.m_bDeceleration,
                        dialog.m_bChangeSpeed,
                        dialog.m_bPresserFootHeight,
                        dialog.m_bThreadTension,
                        dialog.m_bPresserFootHeightUtp,
                        dialog.m_bSewingSpeed,
                        dialog.m_bThreadTensionAbsolute,
                        dialog.m_bTriggerOn,
                        dialog.m_bTriggerOff};
    return search;
}

std::optional<CFrameServices::ShowHideFlags> CMainFrame::AskShowHide(CQV518KView* /*view*/,
                                                                     const ShowHideFlags& flags)
{
    CShowHideDlg dialog(this);
    // Any nonzero flag becomes TRUE, so a flag of 5 enters the dialog as 1.
    const auto on = [](int flag) { return flag != 0 ? TRUE : FALSE; };
    dialog.m_bImage = on(flags[0]);
    dialog.m_bOutlines = on(flags[1]);
    dialog.m_bStitches = on(flags[2]);
    dialog.m_bFeeds = on(flags[3]);
    dialog.m_bConnections = on(flags[4]);
    dialog.m_bCodes = on(flags[5]);
    dialog.m_bSewingArea = on(flags[6]);
    dialog.m_bStartEnd = on(flags[7]);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    // The order must mirror the indices 0 to 7 used above; a swap would still compile but would
    // exchange two flags.
    return ShowHideFlags{dialog.m_bImage,       dialog.m_bOutlines, dialog.m_bStitches,   dialog.m_bFeeds,
                         dialog.m_bConnections, dialog.m_bCodes,    dialog.m_bSewingArea, dialog.m_bStartEnd};
}

std::optional<int> CMainFrame::AskSelectDataType(CQV518KView* /*view*/)
{
    CSelShowDataTypeDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.m_nChoice;
}

bool CMainFrame::RunSewingDataList(CQV518KView* view, double scale)
{
    CDispSewingDataDlg dialog(this);
    dialog.m_pView = view;
    dialog.m_dScale = scale;
    dialog.DoModal();
    // Says that the dialog was run, not that the user confirmed anything.
    return true;
}

bool CMainFrame::RunInputOutline(CQV518KView* view, double scale, int edit, bool closed)
{
    CInputOutlineDlg dialog(this);
    dialog.m_pView = view;
    dialog.m_dScale = scale;
    dialog.m_bEditExisting = edit != 0 ? TRUE : FALSE;
    // With a nonzero edit the closed argument is not used, and m_nCloseMode keeps the value the
    // dialog gave it.
    if (edit == 0)
        dialog.m_nCloseMode = closed ? 1 : 0;
    dialog.DoModal();
    return true;
}
