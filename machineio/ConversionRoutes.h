#pragma once

#include "machineio/formats/ZigzagSettings.h"

#include <QString>

class C301NOutputDlg;
class CIptEptCommonFun;
class CPreICON;

// What the zigzag routes of the ROM machine and the UTP flows share.

// Draws the zigzag program file with the settings into "drawdata.tmp" of the work
// folder (an unreadable program gives an empty drawing).
void DrawZigzagPreviewFile(const QString& workFolder, const QString& programPath,
                           const ZigzagSettings& settings);
// The zigzag dialogs' preview: that file, 128 x 400 with the origin at the centre.
void SetZigzagPreview(CPreICON& preview, const QString& workFolder);
// Runs "Pattern Confirmation" with the settings; IDOK or IDCANCEL.
int RunZigzagInputDialog(CIptEptCommonFun& common, const ZigzagSettings& settings);
// Fills "Pattern Parameter Setting " from the settings (lengths in millimetres).
void FillZigzagOutputDialog(C301NOutputDlg& dialog, const ZigzagSettings& settings);
// Takes its values back: each length that differs as the integer part of value x 10,
// each count and the mode that differ. True when anything changed.
bool TakeZigzagOutput(const C301NOutputDlg& dialog, ZigzagSettings& settings);
