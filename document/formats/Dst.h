#pragma once

#include "model/NeedlePoint.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QString>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class CDC;

// Kinds a stitch-file record decodes to.
enum EStitchRecordKind
{
    kDstStitch = 0,
    kDstJump = 1,
    kDstColorChange = 2,
    kDstTrim = 3,
    kDstEnd = 4,
    kDstSkip = 5,
};

// Which of the three record encodings a file uses, chosen by its extension.
enum class EStitchFileKind
{
    Dst,
    Dsb,
    Dsz,
};

// Statuses of CDst::ReadFile.
inline constexpr short kDstReadOk = 0;
inline constexpr short kDstCannotOpen = -6;
inline constexpr short kDstIncorrectFile = -13;

// The header every stitch file has, of which only its first three bytes ("LA:") are read.
inline constexpr std::size_t kDstHeaderBytes = 512;
// Larger files are refused unread: a stitch file of a machine's size is far smaller, and
// each record may become one needle point in memory.
inline constexpr std::size_t kDstMaxFileBytes = 8u * 1024u * 1024u;

// Record decoders: the displacement in file units of 0.1 mm with dy in the model's direction
// (a file's +y runs up, the model's down). FALSE for a record the encoding rejects.
bool DecodeDstRecord(BYTE b0, BYTE b1, BYTE b2, int* kind, int* dx, int* dy);
bool DecodeDsbRecord(BYTE b0, BYTE b1, BYTE b2, int* kind, int* dx, int* dy);
bool DecodeDszRecord(BYTE b0, BYTE b1, BYTE b2, int* kind, int* dx, int* dy);

// TRUE when the string equals the 8-bit text widened (case-sensitive).
bool IsEqualToAnsiText(const QString& string, const char* text);

// The encoding of a path by its last four characters, upper-cased (".DST", ".DSB", ".DSZ");
// false for any other ending.
bool StitchFileKindOfPath(const QString& path, EStitchFileKind* kind);

// The bytes of a stitch file and its encoding by the path's ending, as CDst::ReadFile
// takes them: 0, kDstCannotOpen, or kDstIncorrectFile for a file too large, without the
// magic or of an unknown ending. Regular files only.
short ReadStitchFileBytes(const QString& path, std::vector<std::uint8_t>& bytes, EStitchFileKind* kind);

// Reader of DST, DSB and DSZ stitch files (a 512-byte header, then three-byte records) into
// needle points in model units: runs of jumps become feeds and trims, colour changes count
// up the colour index from 8. Also draws a line thumbnail of such a file.
class CDst
{
public:
    CDst() = default;
    virtual ~CDst() = default;

    // Reads the file at millimetres per model unit. jumpsForTrim (1..255) is how many jumps
    // in a row make a trim. 0, kDstCannotOpen or kDstIncorrectFile; on failure the needle
    // points stay as they were. Regular files only.
    short ReadFile(const QString& path, BYTE jumpsForTrim, double mmPerModelUnit);
    // The same on the file's bytes, with the encoding given.
    short ReadData(std::span<const std::uint8_t> bytes, EStitchFileKind kind, BYTE jumpsForTrim,
                   double mmPerModelUnit);

    // The bounds of the needle points ReadData would give (GetNeedlePointsRect of them),
    // without storing any: what opening a stitch file measures before it chooses the
    // design's scale. The same status as ReadData; the extent is set as ReadData sets it,
    // the needle points stay as they were. pointsAfterStart, when given, is how many points
    // ReadData stores after the start point (the same decoding counts them).
    short MeasureData(std::span<const std::uint8_t> bytes, EStitchFileKind kind, BYTE jumpsForTrim,
                      double mmPerModelUnit, CRect* pointsRect, std::size_t* pointsAfterStart = nullptr);

    // Draws the file's stitches as lines into the box (x, y, cx, cy), keeping proportions and
    // anchored at its top-left corner; stitches in palette[8] and, after each colour change,
    // the next of the 16 palette entries. Draws nothing for a file it cannot read or a design
    // without extent.
    void DrawThumbnail(const QString& path, CDC* dc, const COLORREF* palette, int x, int y, int cx, int cy);
    void DrawThumbnailData(std::span<const std::uint8_t> bytes, EStitchFileKind kind, CDC* dc,
                           const COLORREF* palette, int x, int y, int cx, int cy);

    const CNeedlePointArray& GetNeedlePoints() const { return m_NeedlePoints; }
    // Hands the needle points over, leaving none.
    CNeedlePointArray TakeNeedlePoints() { return std::move(m_NeedlePoints); }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetXOffset() const { return m_XOffset; }
    int GetYOffset() const { return m_YOffset; }

private:
    void SetExtent(int width, int height, int xOffset, int yOffset);

    CNeedlePointArray m_NeedlePoints;
    int m_Width = 0; // model units (file units after a thumbnail)
    int m_Height = 0;
    int m_XOffset = 0; // minus the smallest x: the start point's x in the result
    int m_YOffset = 0;
};
