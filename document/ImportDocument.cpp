/*
 * Turns stitch files, EMB designs, generated patterns and machine stitch records into outlines of
 * a document. An import reads into a separate document set up by ImportApart, and its outlines
 * reach the caller's array only once the status is neither negative nor kReadCancelled. What the
 * design already holds is counted before reading, so that old and new together stay within the
 * limits of one design. Statuses travel up unchanged: below zero is a failure, anything else but
 * kReadCancelled a success that may carry warnings.
 */
#include "document/DocumentFiles.h"
#include "document/QV518KDoc.h"
#include "document/formats/EmbFile.h"
#include "document/formats/ImportedStitches.h"
#include "model/PlaneGeometry.h"
#include "platform/FileAccess.h"
#include "platform/ProgressWindow.h"

#include <QFileInfo>

#include <iterator>
#include <memory>

namespace {

constexpr qint64 kMaxImportedEmbFileSize = qint64{256} << 20;
constexpr WORD kMachineDataColor = 8;
// Statuses of the EMB reader and of the stitch-only readers leave through the same return value,
// so a caller may test for either name.
static_assert(kImportTooLarge == kDesignTooLarge);

using OpenDesignFn = short (*)(const QString& path, double documentScale, double* newScale,
                               CNeedlePointArray* points, std::size_t roomForPoints);
using ImportDesignFn = short (*)(const QString& path, double documentScale, CNeedlePointArray* points,
                                 std::size_t roomForPoints);

// The IF2 readers hold a program to its own point limit, far inside a design's: the room
// is counted from what they read.
short OpenIf2WithRoom(const QString& path, double documentScale, double* newScale, CNeedlePointArray* points,
                      std::size_t)
{
    return OpenIf2Design(path, documentScale, newScale, points);
}

short ImportIf2WithRoom(const QString& path, double documentScale, CNeedlePointArray* points, std::size_t)
{
    return ImportIf2Design(path, documentScale, points);
}

// What is left of a design holding `held` for the needle points of a file.
std::size_t RoomForPoints(CDesignCount held)
{
    // Bounds needle points alone; the number of outlines is known once the points are read, and
    // FitsOneDesign checks it then.
    return NeedlePointRoom(held.needlePoints);
}

// Opens a stitch-only design (DST, IF2) as the document: the file's scale becomes the
// document's and its stitches are added as read, once the outlines they become are counted
// to fit one design.
short ReadStitchDesign(CQV518KDoc& doc, OpenDesignFn open, const QString& path)
{
    // Starts as the document's scale and goes to the reader as a separate variable, so a failed
    // read leaves m_Scale as it was.
    double scale = doc.m_Scale;
    CNeedlePointArray points;
    const CDesignCount held = CQV518KDoc::CountOutlines(doc.m_Outlines);
    const short status = open(path, doc.m_Scale, &scale, &points, RoomForPoints(held));
    if (status < 0)
        return status;
    if (!FitsOneDesign(held, CountStitchOnlyOutlines(points)))
        return kDesignTooLarge;
    // From here on nothing is refused: scale and stitches change together, after both checks have
    // passed.
    doc.m_Scale = scale;
    // Needed for the call alone: with toArray false the outlines go through AddOutline and this
    // array stays empty.
    COutlineArray unused;
    doc.AddStitchOutlines(std::move(points), false, unused);
    return status;
}

// Imports a stitch-only design into array at the document's scale, counted with the design
// and the outlines already waiting in array; read apart from the design, behind the
// progress window.
short ImportStitchDesign(CQV518KDoc& doc, ImportDesignFn import, const QString& path, COutlineArray& array)
{
    // The sum of both places: a design of 3 outlines and 1000 points with 2 outlines and 500
    // points waiting counts as 5 and 1500, and the file must fit beside that.
    CDesignCount held = CQV518KDoc::CountOutlines(doc.m_Outlines);
    const CDesignCount waiting = CQV518KDoc::CountOutlines(array);
    held.outlines += waiting.outlines;
    held.needlePoints += waiting.needlePoints;
    COutlineArray imported;
    // The outlines are collected in imported and not in design, which ends with ImportApart.
    const short status = doc.ImportApart(path, [&](CQV518KDoc& design) {
        CNeedlePointArray points;
        const short read = import(path, design.m_Scale, &points, RoomForPoints(held));
        if (read < 0)
            return read;
        if (!FitsOneDesign(held, CountStitchOnlyOutlines(points)))
            return kDesignTooLarge;
        design.AddStitchOutlines(std::move(points), true, imported);
        return read;
    });
    // Cancelling has its own test beside the negative statuses; either way array keeps what it
    // held.
    if (status < 0 || status == kReadCancelled)
        return status;
    // Appends behind the outlines already waiting, unlike ImportEmb, which replaces them. The
    // elements are owning pointers, so they are moved, not copied.
    array.reserve(array.size() + imported.size());
    std::move(imported.begin(), imported.end(), std::back_inserter(array));
    return status;
}

} // namespace

// Runs import on a fresh document that shares this one's scale, palette, pitch and length settings
// but none of its outlines. That document dies on return, so import must put whatever is to last
// into objects of its caller.
short CQV518KDoc::ImportApart(const QString& path,
                              const std::function<short(CQV518KDoc& design)>& import) const
{
    CQV518KDoc design;
    design.m_Scale = m_Scale;
    design.m_Palette = m_Palette;
    design.m_MaxPitch = m_MaxPitch;
    design.m_MinPitch = m_MinPitch;
    design.m_MaxLength = m_MaxLength;
    design.m_DrawingLimit = m_DrawingLimit;
    // Stands for the case that import never gets to set a status.
    short status = kReadCancelled;
    // A false result counts as cancelled even when import has already stored a status.
    if (!platform::RunWithProgress(QFileInfo(path).fileName(), [&] { status = import(design); }))
        return kReadCancelled;
    return status;
}

// Loads into a local array first, so a failed or cancelled import leaves the outlines in out
// untouched.
short CQV518KDoc::ImportEmb(const QString& path, COutlineArray& out)
{
    // Counted with the design alone: the outlines waiting are replaced.
    const CDesignCount held = CountOutlines(m_Outlines);
    COutlineArray imported;
    const short status =
        ImportApart(path, [&](CQV518KDoc& design) { return design.LoadEmbImport(path, held, imported); });
    if (status < 0 || status == kReadCancelled)
        return status;
    out = std::move(imported);
    return status;
}

// Runs on the separate document of ImportApart, whose m_Scale is the target scale. On failure out
// may already hold outlines, so the caller must discard it, as ImportEmb does with its local
// array.
short CQV518KDoc::LoadEmbImport(const QString& path, CDesignCount held, COutlineArray& out)
{
    // No bytes at all gives -3, a file that was read but is empty gives -5.
    const std::optional<QByteArray> bytes = platform::ReadRegularFile(path, kMaxImportedEmbFileSize);
    if (!bytes)
        return -3;
    if (bytes->isEmpty())
        return -5;
    // A view without a copy: bytes has to outlive each use of data.
    const std::span data(reinterpret_cast<const std::uint8_t*>(bytes->constData()),
                         static_cast<std::size_t>(bytes->size()));
    int version = 0;
    EmbSections sections;
    EmbDesignHead head;
    const short status = ReadEmbHeads(data, version, sections, head);
    if (status < 0)
        return status;
    // Decided from the sections before any outline is built, so a design too large is turned down
    // early.
    if (const short fits = CheckEmbDesignFits(data, version, sections, held); fits < 0)
        return fits;
    // A result of zero or more is kept as the warnings and returned once colours and scale are
    // done.
    const short outlines = ReadEmbOutlineSection(data, version, sections, true, &out);
    if (outlines < 0)
        return outlines;
    const short warnings = outlines;
    for (const std::unique_ptr<COutline>& outline : out) {
        // A colour index beyond the file's palette keeps its index.
        if (outline->m_Color >= head.palette.size())
            continue;
        // An outline with colour 3 looks up entry 3 of the file's palette, and the index found
        // replaces the 3. Its needle points all take the outline's new colour, whatever index they
        // had.
        const WORD color = static_cast<WORD>(FindPaletteIndex(head.palette[outline->m_Color]));
        outline->m_Color = color;
        for (CNeedlePoint& point : outline->m_NeedlePoints)
            point.m_Color = color;
    }
    // Brings the outlines from the file's scale to the document's; coordinates that no longer fit
    // fail the whole import.
    if (RescaleOutlines(head.scale, m_Scale, out) == kRescaleOutOfRange)
        return kRescaleOutOfRange;
    return warnings;
}

bool CQV518KDoc::AddGeneratedPattern(header head, const std::vector<EMBDATA>& records, COutline& out)
{
    return MakeGeneratedPatternOutline(head, records, m_Scale, out);
}

// Counts at m_Scale, the scale AddGeneratedPattern builds with, and as one outline. When it
// returns false, added is not written.
bool CQV518KDoc::CountGeneratedPattern(header head, const std::vector<EMBDATA>& records,
                                       CDesignCount* added) const
{
    std::size_t points = 0;
    if (!CountGeneratedPatternPoints(head, records, m_Scale, &points))
        return false;
    *added = CDesignCount{1, points};
    return true;
}

// The leading :: below reaches the free function; without it the name would mean this method.
CNeedlePoint CQV518KDoc::MakeGeneratedNeedlePoint(header head, EMBDATA record) const
{
    CNeedlePoint point;
    if (!::MakeGeneratedNeedlePoint(head, record, m_Scale, &point)) {
        // Out of the model range: the nearest position in range, never a wrapped one.
        point.x = record.x2 < 0 ? -32768 : 32767;
        point.y = record.y2 < 0 ? -32768 : 32767;
        point.m_StitchOrFeed = record.code == kEmbStitch ? kNeedleStitch : kNeedleFeed;
        point.m_Color = 8;
    }
    return point;
}

// With toArray false the points enter the document as converted, and sourceScale plays no part.
void CQV518KDoc::AddMachineStitchData(int x, int y, const CStitchDataArray& records, bool toArray,
                                      double sourceScale, COutlineArray& array)
{
    // Machine data without any record adds nothing.
    if (records.empty())
        return;
    CNeedlePointArray points;
    StitchDataToNeedlePoints(x, y, records, points);
    AddStitchOutline(points, kMachineDataColor, toArray, array);
    if (toArray)
        RescaleOutlines(sourceScale, m_Scale, array);
}

// Uses the same conversion as AddMachineStitchData, so the count matches what that adds: 500
// points give one outline and 500 points, records that yield no points give zero of both.
CDesignCount CQV518KDoc::CountMachineStitchData(int x, int y, const CStitchDataArray& records)
{
    if (records.empty())
        return {};
    CNeedlePointArray points;
    StitchDataToNeedlePoints(x, y, records, points);
    return CDesignCount{points.empty() ? 0u : 1u, points.size()};
}

// All points become one outline of one colour; without points no empty outline is added.
void CQV518KDoc::AddStitchOutline(const CNeedlePointArray& points, WORD color, bool toArray,
                                  COutlineArray& array)
{
    if (points.empty())
        return;
    const COutline outline = MakeStitchOnlyOutline(points, color);
    if (toArray) {
        array.push_back(std::make_unique<COutline>(outline));
        return;
    }
    // Read from a file: the design is as stored.
    AddOutline(outline, false);
}

// Takes the points by value so that a caller can move a large array in.
void CQV518KDoc::AddStitchOutlines(CNeedlePointArray points, bool toArray, COutlineArray& array)
{
    for (COutline& outline : MakeStitchOnlyOutlines(std::move(points))) {
        if (toArray)
            array.push_back(std::make_unique<COutline>(std::move(outline)));
        else
            AddOutline(std::move(outline), false);
    }
}

// A point out of range leaves the former start point in place.
bool CQV518KDoc::SetStartPoint(int x, int y)
{
    if (!IsViewPointInRange(x, y))
        return false;
    m_StartPoint = CPoint(x, y);
    return true;
}

short CQV518KDoc::ReadDstFile(const QString& path)
{
    return ReadApart(path,
                     [&path](CQV518KDoc& design) { return ReadStitchDesign(design, OpenDstDesign, path); });
}

short CQV518KDoc::ImportDst(const QString& path, COutlineArray& array)
{
    return ImportStitchDesign(*this, ImportDstDesign, path, array);
}

// Goes through the wrapper because the IF2 reader has no parameter for the room, which
// OpenDesignFn requires.
short CQV518KDoc::ReadIf2File(const QString& path)
{
    return ReadApart(path,
                     [&path](CQV518KDoc& design) { return ReadStitchDesign(design, OpenIf2WithRoom, path); });
}

short CQV518KDoc::ImportIf2(const QString& path, COutlineArray& array)
{
    return ImportStitchDesign(*this, ImportIf2WithRoom, path, array);
}
