// The document's side of the design file: what the document hands the writer, and how
// the reader's records become outlines.
#include "document/DocumentFiles.h"
#include "document/DocumentStrings.h"
#include "document/QV518KDoc.h"
#include "document/formats/EmbFile.h"
#include "document/formats/ImageInfoFile.h"
#include "model/NeedlePointList.h"
#include "model/OutlineElements.h"
#include "platform/FileAccess.h"
#include "platform/MessageBox.h"
#include "stitch/GenerateNeedlePoints.h"

#include <list>
#include <new>
#include <optional>

namespace {

// Design files larger than this are refused as unreadable: the format's counts are
// 16-bit and a design of a few million stitches stays far below it.
constexpr qint64 kMaxEmbFileSize = qint64{256} << 20;

constexpr UINT kIdsMultipleShapes = 41613;
constexpr UINT kIdsGenerateFailed = 41619;

WORD ConnectionOf(int version, const stEMBAREA_PTNHEADER& header, const CNeedlePoint* reference)
{
    if (version >= 230)
        return header.connection >= 1 && header.connection <= 4 ? header.connection : COutline().m_Connection;
    if (!reference)
        return COutline().m_Connection;
    return reference->m_StitchOrFeed == kNeedleStitch ? COutline::kConnectStitch : COutline::kConnectFeed;
}

// The first needle point is reached by a stitch for connections 2 and 3, by a feed for
// 1 and 4.
void ApplyConnection(COutline& o)
{
    if (o.m_NeedlePoints.empty())
        return;
    const bool stitch =
        o.m_Connection == COutline::kConnectStitch || o.m_Connection == COutline::kConnectRunning;
    o.m_NeedlePoints.front().m_StitchOrFeed = stitch ? kNeedleStitch : kNeedleFeed;
}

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
        input.outlines.push_back(o.get());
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
    CDesignCount made;
    const short status = CountEmbOutlineSection(data, version, sections, &made);
    if (status < 0)
        return status;
    return FitsOneDesign(held, made) ? 0 : kDesignTooLarge;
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
    // A shape that cannot make an outline is damage, found before anything is built.
    for (const EmbFileRecord& record : records) {
        if (record.header.type == COutline::kDataOutline && record.punchPoints.size() > 1 &&
            !ForEachEmbShape(record.punchPoints, record.head.kind, [](EmbShape&&) { return true; }))
            return kEmbErrorIncorrect;
    }
    CDesignCount held = CountOutlines(m_Outlines);
    if (intoArray) {
        const CDesignCount waiting = CountOutlines(*array);
        held.outlines += waiting.outlines;
        held.needlePoints += waiting.needlePoints;
    }
    // Built apart and counted again: stitches generated again on the user's word may make
    // more than the file held. They are made within what the design has left beside what
    // is built before them, so no more than one design may hold is ever made, and a
    // refusal keeps nothing of it.
    COutlineArray built;
    std::size_t builtPoints = 0;
    for (EmbFileRecord& record : records) {
        if (record.hasLeftover && !built.empty() && !built.back()->m_NeedlePoints.empty())
            ApplyEmbPendingCodes(record.leftover, built.back()->m_NeedlePoints.back());
        const std::size_t before = built.size();
        if (record.header.type == COutline::kDataOutline && record.punchPoints.size() > 1) {
            const std::size_t used = held.needlePoints + builtPoints;
            bool tooMany = false;
            if (!BuildEmbOutline(version, record.header, record.head, record.punchPoints, record.needlePoints,
                                 true, &built,
                                 used < kMaxDesignNeedlePoints ? kMaxDesignNeedlePoints - used : 0, &tooMany))
                return tooMany ? kDesignTooLarge : kEmbErrorIncorrect;
        } else if (record.header.type == COutline::kDataStitchOnly && record.needlePoints.size() > 1) {
            BuildEmbStitchOutline(version, record.header, record.needlePoints, true, &built);
        }
        for (std::size_t i = before; i < built.size(); ++i)
            builtPoints += built[i]->m_NeedlePoints.size();
    }
    if (!FitsOneDesign(held, CountOutlines(built)))
        return kDesignTooLarge;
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
    if (tooMany)
        *tooMany = false;
    COutlineArray& target = intoArray ? *array : m_Outlines;
    bool regenerate = false;
    if (CountOutlineElements(points) > 1 && needles.size() > 1) {
        RegisterDocumentStrings();
        regenerate = AfxMessageBox(kIdsMultipleShapes, MB_YESNO) == IDYES;
    }
    // The shapes' outlines are made apart and handed over once all are made: a record
    // whose stitches pass the budget adds nothing.
    COutlineArray shapes;
    std::size_t made = 0;
    bool past = false;
    const bool sound = ForEachEmbShape(points, head.kind, [&](EmbShape&& shape) {
        COutline o;
        o.m_DataType = COutline::kDataOutline;
        o.m_Kind = shape.kind;
        o.m_Color = head.color;
        o.m_Connection = ConnectionOf(version, header, needles.empty() ? nullptr : &needles.front());
        o.m_StitchesEdited = version >= 240 && header.stitchesEdited == 1;
        o.m_Property = head.property;
        o.m_Reverse = head.generator;
        o.m_PunchPoints = std::move(shape.points);
        o.m_StartIndex = shape.start;
        o.m_EndIndex = shape.end;
        // Only the first shape takes the record's stitch data.
        o.m_NeedlePoints = std::move(needles);
        needles.clear();
        if (regenerate) {
            const short status =
                o.GenerateStitches(m_MaxPitch, m_MinPitch, m_Scale, made < budget ? budget - made : 0);
            if (status == kGenerateTooMany) {
                past = true;
                return false;
            }
            if (status < 0) {
                RegisterDocumentStrings();
                AfxMessageBox(kIdsGenerateFailed, MB_OK);
            }
        }
        // A first shape keeping the record's stitches (its generation failed) counts them.
        if (o.m_NeedlePoints.size() > (made < budget ? budget - made : 0)) {
            past = true;
            return false;
        }
        made += o.m_NeedlePoints.size();
        const CPunchPoint& start = o.m_PunchPoints[static_cast<std::size_t>(o.m_StartIndex)];
        if (o.m_NeedlePoints.size() > 2 &&
            RepeatsPreviousEnd(version, o.m_NeedlePoints.size(), o.m_NeedlePoints[0], o.m_NeedlePoints[1],
                               start)) {
            const CNeedlePoint first = o.m_NeedlePoints.front();
            o.m_NeedlePoints.erase(o.m_NeedlePoints.begin());
            CNeedlePoint* into = &o.m_NeedlePoints.front();
            for (const COutlineArray* before : {&shapes, &target}) {
                for (auto it = before->rbegin(); it != before->rend(); ++it) {
                    if ((*it)->m_NeedlePoints.size() > 1) {
                        into = &(*it)->m_NeedlePoints.back();
                        break;
                    }
                }
                if (into != &o.m_NeedlePoints.front())
                    break;
            }
            MergeFunctionCodes(first, into);
        }
        o.UpdateGeometry();
        ApplyConnection(o);
        shapes.push_back(std::make_unique<COutline>(std::move(o)));
        return true;
    });
    needles.clear();
    if (past) {
        if (tooMany)
            *tooMany = true;
        return false;
    }
    for (auto& o : shapes) {
        if (intoArray)
            array->push_back(std::move(o));
        else
            AddOutline(std::move(*o), false);
    }
    return sound;
}

void CQV518KDoc::BuildEmbStitchOutline(int version, const stEMBAREA_PTNHEADER& header,
                                       CNeedlePointArray& needles, bool intoArray, COutlineArray* array)
{
    // The runs take the record's points over rather than copy them.
    for (CNeedlePointArray& run : SplitNeedlePointGroups(std::move(needles))) {
        COutline o;
        o.m_DataType = COutline::kDataStitchOnly;
        o.m_Color = run[1].m_Color;
        o.m_Connection = ConnectionOf(version, header, &run[1]);
        o.m_StitchesEdited = version >= 240 && header.stitchesEdited == 1;
        o.m_NeedlePoints = std::move(run);
        o.UpdateGeometry();
        ApplyConnection(o);
        if (intoArray)
            array->push_back(std::make_unique<COutline>(std::move(o)));
        else
            AddOutline(std::move(o), false);
    }
    needles.clear();
}
