// Feeds arbitrary bytes to the design file reader: every input must give an error
// status or a design, never a crash, a hang or a read outside the bytes. The format
// layer is driven alone and through the document, which builds the outlines; a design
// that opens is then drawn as the view draws it, and saved and read again, which must
// open it once more. What the reader counts of a file before anything is made must be
// what the document then builds, and a design near the limit refuses a file that would
// take it past. The read apart from the document (the Open dialog's) gives the open's
// status and outlines, the question answered No.
#include "document/QV518KDoc.h"
#include "document/formats/EmbDesign.h"
#include "document/formats/EmbFile.h"
#include "model/DesignLimits.h"
#include "platform/DC.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

// Each outline by the calls of the view's paint, then the document's thumbnail.
void Draw(const CQV518KDoc& doc)
{
    static QImage view(256, 256, QImage::Format_RGB32);
    CDC dc(view);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(32767, 32767);
    dc.SetViewportExt(256, 256);
    const CColorArray palette(doc.m_Palette.begin(), doc.m_Palette.end());
    const double unit = doc.m_Scale / 2;
    for (const auto& o : doc.m_Outlines) {
        o->DrawOutline(&dc, palette);
        o->DrawStitchesAndFeeds(&dc, false, false);
        o->DrawSewingData(&dc, palette, doc.m_MaxPitch / unit, doc.m_MinPitch / unit, true, true, true);
        o->DrawStartEndPunchMarks(&dc);
        o->DrawStartEndNeedleMarks(&dc);
    }
    static QImage thumbnail(64, 64, QImage::Format_RGB32);
    CDC tdc(thumbnail);
    doc.DrawThumbnail(&tdc);
}

// The file a save of the document writes, built as CQV518KDoc::WriteEmbFile builds it
// (without the background picture, which a save would copy).
std::vector<std::uint8_t> Saved(const CQV518KDoc& doc)
{
    EmbWriteInput input;
    for (const auto& o : doc.m_Outlines)
        input.outlines.push_back(o);
    EmbDesignHead& head = input.head;
    head.designText = doc.m_DesignText;
    head.palette.assign(doc.m_Palette.begin(), doc.m_Palette.end());
    head.scale = doc.m_Scale;
    head.viewZoom = doc.m_ViewZoom;
    head.viewOrigin = doc.m_ViewOrigin;
    head.endCode = doc.m_EndCode;
    head.startPoint = doc.m_StartPoint;
    head.endPoint = doc.m_EndPoint;
    CRect rect;
    doc.GetOutlinesRect(rect);
    input.outlinesRect = rect;
    input.thumbnail = BuildEmbThumbnail(input.outlines, head.palette, rect);
    return BuildEmbFile(input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    const std::span<const std::uint8_t> bytes(data, size);

    int version = 0;
    if (ReadEmbVersion(bytes, &version) == 0) {
        EmbSections sections;
        EmbDesignHead head;
        std::vector<EmbFileRecord> records;
        if (ReadEmbFileHeader(bytes, version, sections) == 0 &&
            ReadEmbDesignInfo(bytes, version, head) == 0) {
            ReadEmbOutlineSection(bytes, version, sections, 500, records);
            // A design holding all but a few outlines and points: small inputs reach the
            // refusal, which must agree with the count.
            const CDesignCount nearlyFull{kMaxDesignOutlines - 3, kMaxDesignNeedlePoints - 40};
            CDesignCount made;
            const short counted = CountEmbOutlineSection(bytes, version, sections, &made);
            const short fits = CQV518KDoc::CheckEmbDesignFits(bytes, version, sections, nearlyFull);
            if (counted < 0 ? fits != counted : (fits == 0) != FitsOneDesign(nearlyFull, made))
                std::abort();
        }
        ReadEmbPalette(bytes, version);
        ReadEmbScale(bytes, version);
    }

    // Multi-shape records ask whether to regenerate: answer No so that a run stays
    // within the reader.
    CMessageBoxRecorder recorder;
    for (int i = 0; i < 256; ++i)
        recorder.Reply(IDNO);
    CQV518KDoc doc;
    const short status = doc.ParseEmbData(bytes);
    {
        EmbDesign design;
        if (ReadEmbDesign(bytes, design) != status || design.outlines.size() != doc.m_Outlines.size())
            std::abort();
        for (std::size_t i = 0; i < design.outlines.size(); ++i) {
            const COutline& a = *design.outlines[i];
            const COutline& b = *doc.m_Outlines[i];
            if (a.m_DataType != b.m_DataType || a.m_Kind != b.m_Kind || a.m_Color != b.m_Color ||
                a.m_Connection != b.m_Connection || a.m_StartIndex != b.m_StartIndex ||
                a.m_EndIndex != b.m_EndIndex || a.m_NeedlePoints != b.m_NeedlePoints ||
                a.m_PunchPoints.size() != b.m_PunchPoints.size() ||
                !std::equal(a.m_PunchPoints.begin(), a.m_PunchPoints.end(), b.m_PunchPoints.begin(),
                            [](const CPunchPoint& p, const CPunchPoint& q) {
                                return p.x == q.x && p.y == q.y && p.attribute == q.attribute;
                            }))
                std::abort();
        }
        // Read again with a stop (a closed Open dialog's), set before the read when the
        // last byte is odd and never set otherwise: it ends stopped with nothing made, or,
        // where it never reached a point that asks the stop (a damaged head, no records),
        // as the read without one.
        std::atomic<bool> stop{size > 0 && (data[size - 1] & 1) != 0};
        EmbDesign stopped;
        const short got = ReadEmbDesign(bytes, stopped, &stop);
        if (got == kEmbReadStopped ? !stopped.outlines.empty()
                                   : got != status || stopped.outlines.size() != design.outlines.size())
            std::abort();
    }
    if (status < 0)
        return 0;
    {
        // The count the open made before building is what it built.
        int countVersion = 0;
        EmbSections countSections;
        EmbDesignHead countHead;
        CDesignCount counted;
        if (ReadEmbHeads(bytes, countVersion, countSections, countHead) < 0 ||
            CountEmbOutlineSection(bytes, countVersion, countSections, &counted) < 0)
            std::abort();
        const CDesignCount built = CQV518KDoc::CountOutlines(doc.m_Outlines);
        if (counted.outlines != built.outlines || counted.needlePoints != built.needlePoints)
            std::abort();
    }
    Draw(doc);
    const std::vector<std::uint8_t> saved = Saved(doc);
    CQV518KDoc again;
    for (int i = 0; i < 256; ++i)
        recorder.Reply(IDNO);
    if (again.ParseEmbData(saved) < 0 || again.m_Outlines.size() != doc.m_Outlines.size())
        std::abort(); // a design that opens saves into a file that opens again
    return 0;
}
