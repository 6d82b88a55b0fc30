#pragma once

#include "machineio/formats/ZigzagSettings.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Preview drawing records: the zigzag and V355N dialogs do not draw programs
// themselves; CDrawpattern writes a small vector file ("drawdata.tmp" in the work
// folder) of signed 32-bit little-endian words, each record a kind word and its
// operands, which the dialogs' preview control replays.

inline constexpr const char* kDrawDataFileName = "drawdata.tmp";

enum GDrawKind : std::int32_t
{
    GDRAW_START = 1, // first record
    GDRAW_END = 2,   // last record
    GDRAW_COLOR = 3, // colour index of the following lines
    GDRAW_MOVE = 4,  // x, y: move the pen
    GDRAW_LINE = 5,  // x, y: solid line from the pen
    GDRAW_LINE2 = 6, // x, y: line of the second (dotted) style from the pen
};

// Colour indexes the producers use.
inline constexpr int kPreviewColourNormal = 0;    // lines, the V355N frame
inline constexpr int kPreviewColourEndTack = 2;   // zigzag end tack, V355N cutter mark
inline constexpr int kPreviewColourStartTack = 4; // zigzag start tack, V355N moves past the frame
inline constexpr int kPreviewColourOutside = 4;
inline constexpr int kPreviewColourInitial = 7;

// Most records a zigzag preview draws in all its passes, unless its program's first
// pass alone has more.
inline constexpr std::size_t kZigzagPreviewRecordLimit = 1 << 20;

// The V355N output dialog's preview parameters; positions in tenths of a millimetre.
struct stV355NPreviewParam
{
    double cutterSize = 0.0;         // mm
    double acceptedCutterSize = 0.0; // mm, the size accepted before
    double frameWidth = 0.0;         // mm
    double frameHeight = 0.0;        // mm
    int needlePlate = 0;
    int workClamp = 0;
    double originOffsetX = 0.0; // mm
    double originOffsetY = 0.0; // mm
    // Written by the preview: the y of the last cutter mark's ends, the result flags
    // (0 or 1) and the frame.
    double cutMarkY1 = 0.0;
    double cutMarkY2 = 0.0;
    int outsideFrame = 0;
    int markClamped = 0;
    int frameError = 0;
    int firstCutError = 0;
    int feedBetweenStitches = 0;
    std::int16_t frameLeft = 0;
    std::int16_t frameTop = 0;
    std::int16_t frameRight = 0;
    std::int16_t frameBottom = 0;
};

// A line through two points: kind 1 horizontal (slope 0, intercept y1), kind 2
// vertical (slope 1, intercept x1), kind 0 otherwise (y = slope x + intercept).
struct LineEquation
{
    double slope = 0.0;
    double intercept = 0.0;
    int kind = 0;
};

LineEquation GetLineEquation(double x1, double y1, double x2, double y2);
// 0 and the crossing, or -1 for parallel lines.
int IntersectLineEquations(const LineEquation& a, const LineEquation& b, double& x, double& y);

class CDrawpattern
{
public:
    CDrawpattern() = default;
    virtual ~CDrawpattern() = default;

    // Creates or empties the record file and starts the records (colour 7, pen at
    // (0, 0), GDRAW_START). False when the file cannot be made.
    bool Open(const QString& path);
    // Starts the records without a file (for a caller that takes Words()).
    void Begin();
    // Ends the records with GDRAW_END and writes the file. False when it cannot be
    // written (the records stay readable through Words()).
    bool Close();
    const std::vector<std::int32_t>& Words() const { return m_words; }

    // A line in the colour: GDRAW_MOVE when it does not start at the pen, GDRAW_COLOR
    // when the colour changes, then the line.
    void Line(int x1, int y1, int x2, int y2, int colour);
    void Line2(int x1, int y1, int x2, int y2, int colour);
    // The same with each coordinate rounded half away from zero.
    void Line(double x1, double y1, double x2, double y2, int colour);
    void Line2(double x1, double y1, double x2, double y2, int colour);

    // Draws a zigzag program with its settings into the rectangle, repeating it
    // downward as the machine sews it; a pass that moved nothing ends the repeats, and
    // so does kZigzagPreviewRecordLimit. 0 for an empty rectangle, else 1.
    int DrawZigzagPreview(std::span<const std::uint8_t> program, const ZigzagSettings& settings, int left,
                          int top, int right, int bottom);
    // Draws an intermediate stream inside the V355N clamp frame and checks it
    // against the frame and the cutter rules; the outcome is in the flags of param.
    void DrawV355NPreview(std::span<const std::uint8_t> all, stV355NPreviewParam& param);

private:
    void Segment(GDrawKind kind, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                 int colour);

    QString m_path;
    std::vector<std::int32_t> m_words;
    int m_colour = kPreviewColourInitial;
    std::int64_t m_x = 0;
    std::int64_t m_y = 0;
};
