#pragma once

#include "platform/DrawingGuard.h"
#include "platform/WinTypes.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <span>

class CDC;
class QPaintEvent;

// The trace of the records met, written into the per-user data folder at every
// replay that finds its record file.
inline constexpr const char* kDrawTraceFileName = "drawdata.txt";

// The preview of the zigzag and V355N dialogs: replays a drawing-record file
// (PreviewRecords.h: START, END, COLOR, MOVE, LINE, LINE2) into its window at every
// paint. The owner sets the file name and all four sizes before the first paint;
// the record point (0, 0) lands at the centre of the drawing area (each half
// truncated toward zero) and one scale fits the figure around it.
//
// A replay clears the control to white, fits the scale, draws the records with pens
// of their colours (LINE2 dotted in the colour of the last COLOR) and rewrites the
// trace "drawdata.txt". It stops at END, at the end of the file, at a record cut
// short and at a record code outside 1 to 6, with what came before drawn. A record
// file that cannot be read, or a trace that cannot be written, leaves the control
// white. The file is read whole, once per replay, and is never waited on (regular
// files only).
class CPreICON : public QWidget
{
public:
    explicit CPreICON(QWidget* parent = nullptr);
    ~CPreICON() override;

    QString m_strFileName; // the drawing-record file
    double m_dScale = 1.0; // record units to pixels; recomputed at every replay
    int m_nCtrlWidth = 0;  // the white area cleared at each replay
    int m_nCtrlHeight = 0;
    int m_nAreaWidth = 0;  // the drawing area: its centre is the record origin and
    int m_nAreaHeight = 0; // its half sizes bound the figure

    // The replay above, into any device context.
    void ReplayDrawFile(CDC& dc);
    // Fits the scale to the record file (nothing changes when it cannot be read).
    void ComputeScale();
    // The same over record words already read (little-endian 32-bit words).
    void ComputeScale(std::span<const std::uint8_t> records);

    // The colour of a record colour index, taken modulo 9 as an unsigned number.
    static COLORREF GetDrawColor(int index);
    // 10 + 16 (red / 32) + 4 (green / 64) + blue / 64: 10 to 137.
    static int ColorToPaletteIndex(COLORREF colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CDrawingGuard m_DrawingGuard;
};
