#pragma once

#include "patterns/dialogs/PageButtonhole.h"

// The buttonhole's fifth page (template 141, tab "TENSION"): the stitch type 11 as four
// rows of whip (index 0) or purl (1), for the front tack (buttons 5025, 5026), rear tack
// (5027, 5028), left zigzag (5029, 5030) and right zigzag (5031, 5032), encoded into the
// code 0 to 15 of the stitch-type table; and the five tension timings 63 to 67 (edits 282,
// 284, 286, 288, 290), signed stitch counts stored as signed bytes. A click on a row is
// checked with index 110; a choice the pattern refuses springs back to the previous rows
// with a beep, so the block never keeps a stitch type that failed its check. The page
// does not move the focus when shown.
class CPPageTension : public CPPatternPage
{
public:
    CPPageTension();

    void SetParameters(CPPattern& pattern) override;
    void GetParameters(CPPattern& pattern) override;

    // The rows of a code; a code outside 0 to 15 leaves them as they are.
    static void DecodeStitchType(int code, int& front, int& rear, int& left, int& right);
    // The code of four rows; -1 when a row is neither 0 nor 1 (no button checked).
    static int EncodeStitchType(int front, int rear, int left, int right);

    int m_code = 0;
    int m_front = 0;
    int m_rear = 0;
    int m_left = 0;
    int m_right = 0;
    short m_63 = 0;
    short m_64 = 0;
    short m_65 = 0;
    short m_66 = 0;
    short m_67 = 0;
};
