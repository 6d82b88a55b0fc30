#pragma once

#include "model/Hoop.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>

#include <cstdint>

// The record the editor hands to the import/export library for each of its four
// machine commands; the one contract between the two. Copied only as a whole
// value (it holds strings and a hoop), never as raw bytes.
struct stImportExportParam
{
    QString m_strModel;        // model name in; head name after an import
    QString m_strResult;       // title of what was read or written
    double m_dScale = 0.0;     // millimetres per stitch-record unit (half the document scale)
    CRect m_rcExtent;          // design extents, model units
    CHoop m_hoop;              // sewing area and machine origin, model units
    CPoint m_ptStart;          // start point of the design, model units
    QString m_strComment;      // design text
    WORD m_wEndCode = 111;     // 111 to 116
    double m_dMaxStitch = 0.0; // mm
    double m_dMinStitch = 0.0; // mm
    WORD m_wFloppyPort = 0;
    std::int16_t m_nWriterPort = 0;
    std::int32_t m_lWriterBaud = 0;
    bool m_bExportMot = false;
    QString m_strMedia; // drive or folder of the medium
    std::int32_t m_nStitchCount = 0;
    WORD m_wMode = 0; // 1 read from media, 2 write to media, 3 read ROM, 4 write ROM
};
