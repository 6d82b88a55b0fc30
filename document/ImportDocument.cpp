#include "document/QV518KDoc.h"
#include "document/formats/EmbFile.h"
#include "document/formats/ImportedStitches.h"
#include "model/PlaneGeometry.h"
#include "platform/FileAccess.h"

#include <memory>

namespace {

constexpr qint64 kMaxImportedEmbFileSize = qint64{256} << 20;
constexpr WORD kMachineDataColor = 8;

using OpenDesignFn = short (*)(const QString& path, double documentScale, double* newScale,
                               CNeedlePointArray* points);
using ImportDesignFn = short (*)(const QString& path, double documentScale, CNeedlePointArray* points);

// Opens a stitch-only design (DST, IF2) as the document: the file's scale becomes the
// document's and its stitches are added as read.
short ReadStitchDesign(CQV518KDoc& doc, OpenDesignFn open, const QString& path)
{
    double scale = doc.m_Scale;
    CNeedlePointArray points;
    const short status = open(path, doc.m_Scale, &scale, &points);
    if (status < 0)
        return status;
    doc.m_Scale = scale;
    COutlineArray unused;
    doc.AddStitchOutlines(std::move(points), false, unused);
    return status;
}

// Imports a stitch-only design into array at the document's scale.
short ImportStitchDesign(CQV518KDoc& doc, ImportDesignFn import, const QString& path, COutlineArray& array)
{
    CNeedlePointArray points;
    const short status = import(path, doc.m_Scale, &points);
    if (status < 0)
        return status;
    doc.AddStitchOutlines(std::move(points), true, array);
    return status;
}

} // namespace

short CQV518KDoc::ImportEmb(const QString& path, COutlineArray& out)
{
    const std::optional<QByteArray> bytes = platform::ReadRegularFile(path, kMaxImportedEmbFileSize);
    if (!bytes)
        return -3;
    if (bytes->isEmpty())
        return -5;
    const std::span data(reinterpret_cast<const std::uint8_t*>(bytes->constData()),
                         static_cast<std::size_t>(bytes->size()));
    int version = 0;
    EmbSections sections;
    EmbDesignHead head;
    const short status = ReadEmbHeads(data, version, sections, head);
    if (status < 0)
        return status;
    out.clear();
    const short outlines = ReadEmbOutlineSection(data, version, sections, true, &out);
    if (outlines < 0)
        return outlines;
    const short warnings = outlines;
    for (const std::unique_ptr<COutline>& outline : out) {
        // A colour index beyond the file's palette keeps its index.
        if (outline->m_Color >= head.palette.size())
            continue;
        const WORD color = static_cast<WORD>(FindPaletteIndex(head.palette[outline->m_Color]));
        outline->m_Color = color;
        for (CNeedlePoint& point : outline->m_NeedlePoints)
            point.m_Color = color;
    }
    if (RescaleOutlines(head.scale, m_Scale, out) == kRescaleOutOfRange)
        return kRescaleOutOfRange;
    return warnings;
}

bool CQV518KDoc::AddGeneratedPattern(header head, const std::vector<EMBDATA>& records, COutline& out)
{
    return MakeGeneratedPatternOutline(head, records, m_Scale, out);
}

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

void CQV518KDoc::AddStitchOutlines(CNeedlePointArray points, bool toArray, COutlineArray& array)
{
    for (COutline& outline : MakeStitchOnlyOutlines(std::move(points))) {
        if (toArray)
            array.push_back(std::make_unique<COutline>(std::move(outline)));
        else
            AddOutline(std::move(outline), false);
    }
}

bool CQV518KDoc::SetStartPoint(int x, int y)
{
    if (!IsViewPointInRange(x, y))
        return false;
    m_StartPoint = CPoint(x, y);
    return true;
}

short CQV518KDoc::ReadDstFile(const QString& path)
{
    return ReadStitchDesign(*this, OpenDstDesign, path);
}

short CQV518KDoc::ImportDst(const QString& path, COutlineArray& array)
{
    return ImportStitchDesign(*this, ImportDstDesign, path, array);
}

short CQV518KDoc::ReadIf2File(const QString& path)
{
    return ReadStitchDesign(*this, OpenIf2Design, path);
}

short CQV518KDoc::ImportIf2(const QString& path, COutlineArray& array)
{
    return ImportStitchDesign(*this, ImportIf2Design, path, array);
}
