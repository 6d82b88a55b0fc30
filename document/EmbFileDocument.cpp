// The document's side of the design file: what the document hands the writer, and how
// the reader's records become outlines.
#include "document/DocumentFiles.h"
#include "document/DocumentStrings.h"
#include "document/QV518KDoc.h"
#include "document/formats/EmbDesign.h"
#include "document/formats/EmbFile.h"
#include "document/formats/ImageInfoFile.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"

#include <list>
#include <new>
#include <optional>

namespace {

// Design files larger than this are refused as unreadable: the format's counts are
// 16-bit and a design of a few million stitches stays far below it.
constexpr qint64 kMaxEmbFileSize = qint64{256} << 20;

constexpr UINT kIdsMultipleShapes = 41613;
constexpr UINT kIdsGenerateFailed = 41619;

} // namespace

QString CQV518KDoc::StoreImageForDesign()
{
    return ::StoreImageForDesign(GetAppServices().m_CurrentDirectory, m_ImagePath,
                                 {m_ImageRect.x, m_ImageRect.y, m_ImageRect.width, m_ImageRect.height});
}

bool CQV518KDoc::LoadImageForDesign(const QString& name)
{
    const QString path = FindImageForDesign(GetAppServices().m_CurrentDirectory, name);
    m_ImagePath = path;
    if (path.isEmpty())
        return false;
    m_Picture.LoadFromFile(path);
    return true;
}

short CQV518KDoc::WriteEmbFile(const QString& path)
{
    // A save that runs out of memory (the file's buffer, the picture, the thumbnail) is a
    // failed write: nothing was renamed over the old file, which stays as it was.
    try {
        return WriteEmbFileOrThrow(path);
    } catch (const std::bad_alloc&) {
        return -7;
    }
}

short CQV518KDoc::WriteEmbFileOrThrow(const QString& path)
{
    EmbWriteInput input;
    input.outlines.reserve(m_Outlines.size());
    for (const auto& o : m_Outlines)
        input.outlines.push_back(o);
    EmbDesignHead& head = input.head;
    head.designText = m_DesignText;
    head.imageName = StoreImageForDesign();
    head.palette.assign(m_Palette.begin(), m_Palette.end());
    head.palette.resize(kPaletteSize, 0);
    head.scale = m_Scale;
    head.viewZoom = m_ViewZoom;
    head.viewOrigin = m_ViewOrigin;
    head.sewingArea = m_MachineSelecter.GetSewingRect();
    if (m_MachineSelecter.IsMachineSelected())
        head.machineName = m_MachineSelecter.GetMachine().GetHeadName();
    const CHoop hoop = m_MachineSelecter.GetHoop();
    head.hoopHome = CPoint(hoop.m_HomeX, hoop.m_HomeY);
    head.imageX = m_ImageRect.x;
    head.imageY = m_ImageRect.y;
    head.imageWidth = m_ImageRect.width;
    head.imageHeight = m_ImageRect.height;
    head.endCode = m_EndCode;
    head.startPoint = m_StartPoint;
    head.endPoint = m_EndPoint;
    // The needle count comes from the writer's own walk of the points.
    input.needleCountFrom = [this](std::span<const std::size_t> positionChanges) {
        return static_cast<DWORD>(CountNeedlePoints(positionChanges));
    };
    CRect rect;
    GetOutlinesRect(rect);
    input.outlinesRect = rect;
    // The stored picture is the design on palette colour 0: what every reader of the
    // file shows, the open dialog's thumbnails included.
    input.thumbnail = BuildEmbThumbnail(input.outlines, head.palette, rect);
    // Made whole in one buffer reserved up front (four bytes a stitch, small beside the
    // needle points themselves), then written beside the target in one write and renamed
    // over it only when complete, so a failed save keeps the previous file.
    const std::vector<std::uint8_t> bytes = BuildEmbFile(input);
    bool started = false;
    if (!platform::SaveFileAtomically(
            path,
            QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
            &started))
        return started ? -7 : -3;
    return 0;
}

short CQV518KDoc::ReadEmbFile(const QString& path)
{
    return ReadApart(path, [&path](CQV518KDoc& design) { return design.LoadEmbFile(path); });
}

short CQV518KDoc::LoadEmbFile(const QString& path)
{
    const std::optional<QByteArray> bytes = platform::ReadRegularFile(path, kMaxEmbFileSize);
    if (!bytes)
        return -3;
    if (bytes->isEmpty())
        return -5;
    return ParseEmbData(std::span(reinterpret_cast<const std::uint8_t*>(bytes->constData()),
                                  static_cast<std::size_t>(bytes->size())));
}

short CQV518KDoc::ParseEmbData(std::span<const std::uint8_t> data)
{
    int version = 0;
    EmbSections sections;
    EmbDesignHead head;
    const short status = ReadEmbHeads(data, version, sections, head);
    if (status < 0)
        return status;
    // What the file makes is counted before anything of it is taken.
    if (const short fits = CheckEmbDesignFits(data, version, sections, CountOutlines(m_Outlines)); fits < 0)
        return fits;
    m_DesignText = head.designText;
    m_ImagePath = head.imageName;
    if (!m_ImagePath.isEmpty())
        LoadImageForDesign(m_ImagePath);
    m_Palette.assign(head.palette.begin(), head.palette.end());
    m_Scale = head.scale;
    m_ViewZoom = head.viewZoom;
    m_ViewOrigin = head.viewOrigin;
    if (version >= 200 && !head.machineName.isEmpty() &&
        m_MachineSelecter.SelectMachineByName(head.machineName, m_Scale)) {
        m_MachineSelecter.MoveHoopTo(head.hoopHome.x, head.hoopHome.y, kHoopRefHome);
        m_MaxPitch = m_MachineSelecter.GetMaxStitchLength();
        m_MinPitch = m_MachineSelecter.GetMinStitchLength();
        m_MaxLength = m_MachineSelecter.GetMaxStitchLength();
    }
    if (version >= 230)
        m_ImageRect = {head.imageX, head.imageY, head.imageWidth, head.imageHeight};
    if (version >= 240)
        m_EndCode = head.endCode;
    const short outlines = ReadEmbOutlineSection(data, version, sections, false, nullptr);
    if (outlines < 0)
        return outlines;
    // The file's start and end points hold over the first outline's sewing start.
    if (head.startPointRead)
        m_StartPoint = head.startPoint;
    if (head.endPointRead)
        m_EndPoint = head.endPoint;
    return static_cast<short>(status | outlines);
}

short CQV518KDoc::CheckEmbDesignFits(std::span<const std::uint8_t> data, int version,
                                     const EmbSections& sections, CDesignCount held)
{
    return ::CheckEmbDesignFits(data, version, sections, held);
}

EmbResewing CQV518KDoc::AskedResewing() const
{
    EmbResewing resewing;
    resewing.ask = [] {
        RegisterDocumentStrings();
        return AfxMessageBox(kIdsMultipleShapes, MB_YESNO) == IDYES;
    };
    resewing.failed = [] {
        RegisterDocumentStrings();
        AfxMessageBox(kIdsGenerateFailed, MB_OK);
    };
    resewing.maxPitch = m_MaxPitch;
    resewing.minPitch = m_MinPitch;
    resewing.scale = m_Scale;
    return resewing;
}

short CQV518KDoc::ReadEmbOutlineSection(std::span<const std::uint8_t> data, int version,
                                        const EmbSections& sections, bool intoArray, COutlineArray* array)
{
    std::vector<EmbFileRecord> records;
    // Every record is read and checked before any outline is built, so a damaged file
    // adds nothing and asks nothing.
    const short status = ::ReadEmbOutlineSection(data, version, sections, GetMaxAbsoluteTension(), records);
    if (status < 0)
        return status;
    CDesignCount held = CountOutlines(m_Outlines);
    if (intoArray) {
        const CDesignCount waiting = CountOutlines(*array);
        held.outlines += waiting.outlines;
        held.needlePoints += waiting.needlePoints;
    }
    // Built apart and counted again with the design: a refusal keeps nothing of it.
    COutlineArray built;
    if (const short result = BuildEmbOutlines(records, version, held, AskedResewing(), built); result < 0)
        return result;
    for (auto& outline : built) {
        if (intoArray)
            array->push_back(std::move(outline));
        else
            AddOutline(std::move(*outline), false);
    }
    return status;
}

bool CQV518KDoc::BuildEmbOutline(int version, const stEMBAREA_PTNHEADER& header,
                                 const EmbOutlineHeadValues& head, const CPunchPointArray& points,
                                 CNeedlePointArray& needles, bool intoArray, COutlineArray* array,
                                 std::size_t budget, bool* tooMany)
{
    COutlineArray shapes;
    // Into the design, the outline a repeated first point merges into (the last one with
    // stitches) is worked on as a copy and written back through the design's list.
    COutlineArray last;
    std::size_t lastIndex = m_Outlines.size();
    if (!intoArray) {
        while (lastIndex > 0 && m_Outlines[lastIndex - 1]->m_NeedlePoints.size() <= 1)
            --lastIndex;
        if (lastIndex > 0)
            last.push_back(std::make_unique<COutline>(*m_Outlines[lastIndex - 1]));
    }
    const EmbShapesBuilt result = BuildEmbShapeOutlines(
        version, header, head, points, needles, intoArray ? *array : last, shapes, budget, AskedResewing());
    if (!intoArray && !last.empty() && result == EmbShapesBuilt::kBuilt &&
        last.front()->m_NeedlePoints != m_Outlines[lastIndex - 1]->m_NeedlePoints)
        m_Outlines.Edit(lastIndex - 1).m_NeedlePoints = std::move(last.front()->m_NeedlePoints);
    if (tooMany)
        *tooMany = result == EmbShapesBuilt::kTooMany;
    for (auto& o : shapes) {
        if (intoArray)
            array->push_back(std::move(o));
        else
            AddOutline(std::move(*o), false);
    }
    return result == EmbShapesBuilt::kBuilt;
}

void CQV518KDoc::BuildEmbStitchOutline(int version, const stEMBAREA_PTNHEADER& header,
                                       CNeedlePointArray& needles, bool intoArray, COutlineArray* array)
{
    COutlineArray runs;
    BuildEmbStitchOnlyOutlines(version, header, needles, runs);
    for (auto& o : runs) {
        if (intoArray)
            array->push_back(std::move(o));
        else
            AddOutline(std::move(*o), false);
    }
}
