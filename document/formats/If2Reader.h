#pragma once

#include "model/NeedlePoint.h"
#include "platform/WinTypes.h"

#include <QString>

#include <cstdint>
#include <span>
#include <utility>

class CDC;

// Statuses of CSatra::ReadFile.
inline constexpr short kIf2ReadOk = 0;
inline constexpr short kIf2IncorrectFile = -13;
// The program would make more needle points than kIf2MaxNeedlePoints: its own refusal,
// which names the limit.
inline constexpr short kIf2TooManyPoints = -16;

// Bounds that keep a hostile program from exhausting memory. Larger files are refused
// unread. No straight move inside the model range is longer than the range's diagonal
// (92682 units), so a move is never divided into more points than that; a longer move
// belongs to no design the editor can hold and is not divided at all: its end stitch alone
// gives the extent the import refuses. A program that would make more needle points than
// the limit is refused.
inline constexpr std::size_t kIf2MaxFileBytes = 32u * 1024u * 1024u;
inline constexpr std::int64_t kIf2MaxDivisions = 92682;
inline constexpr std::size_t kIf2MaxNeedlePoints = 1000000;

// Interpreter of IF2 NC programs (G, L and M words with X and Y coordinates, after the first
// line holding "%") into needle points in model units: rapid moves become feeds, straight
// moves are divided into stitches of the current pitch, G7 point runs are stitched along a
// spline, and L and M words set codes on the last needle point. Every point has colour 8.
// Lines and numbers of any length are read whole.
class CSatra
{
public:
    CSatra() = default;
    virtual ~CSatra() = default;

    // Reads the program at millimetres per model unit: 0, kIf2IncorrectFile when the file
    // cannot be opened (regular files only), is too large or has no "%" line, or
    // kIf2TooManyPoints when it makes too many points. The points stay where the program
    // puts them; the extents are measured.
    short ReadFile(const QString& path, double mmPerModelUnit);
    // The same on the program's bytes.
    short ReadData(std::span<const std::uint8_t> bytes, double mmPerModelUnit);

    // Reads the program and draws its needle points as lines into the box (x, y, cx, cy):
    // stitches as lines, feeds as moves, keeping proportions. Nothing for a failed read or a
    // design without extent.
    void DrawThumbnail(const QString& path, double mmPerModelUnit, CDC* dc, const COLORREF* palette, int x,
                       int y, int cx, int cy);

    const CNeedlePointArray& GetNeedlePoints() const { return m_NeedlePoints; }
    // Hands the needle points over, leaving none.
    CNeedlePointArray TakeNeedlePoints() { return std::move(m_NeedlePoints); }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetXOffset() const { return m_XOffset; }
    int GetYOffset() const { return m_YOffset; }

private:
    void DrawPoints(CDC* dc, const COLORREF* palette, int x, int y, int cx, int cy) const;

    CNeedlePointArray m_NeedlePoints;
    int m_Width = 0;
    int m_Height = 0;
    int m_XOffset = 0;
    int m_YOffset = 0;
};
