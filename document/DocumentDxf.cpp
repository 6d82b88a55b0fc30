#include "document/DocumentFiles.h"
#include "document/DocumentStrings.h"
#include "document/DxfImportDialogs.h"
#include "document/EditorStringIds.h"
#include "document/FileMessages.h"
#include "document/QV518KDoc.h"
#include "document/formats/DrawingJoins.h"
#include "document/formats/Dxf.h"
#include "model/PlaneGeometry.h"
#include "model/SafeConvert.h"
#include "platform/MessageBox.h"
#include "platform/ProgressWindow.h"
#include "platform/WaitCursor.h"
#include "platform/WorkProgress.h"
#include "stitch/GenerateNeedlePoints.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>

namespace {

// Message 41619.
constexpr UINT kFailedToGenerate = 41619;
// Returned when the layer choice is cancelled.
constexpr short kCancelled = 0x1000;

// Outlines of a drawing were divided or left apart, as one outline cannot hold them:
// told once for the drawing, when the caller gathers it, else at once.
void TellOutlinesTooLong(bool happened, bool* gathered)
{
    if (!happened)
        return;
    if (gathered != nullptr) {
        *gathered = true;
        return;
    }
    RegisterDocumentStrings();
    AfxMessageBox(kIdsDxfOutlinesTooLong, MB_OK | MB_ICONEXCLAMATION);
}

// How the design takes a drawing (fitted or at its scale, with its pitches and what it
// holds, with stitches or as image outlines, its colours in the design's palette as an
// open or an import takes them), for the layer choice's marks; whether its paths are
// joined is the choice's own.
CDxfOpenSettings LayerChoiceSettings(const CQV518KDoc& doc, bool fitScale, CDesignCount held, bool stitches,
                                     bool import)
{
    CDxfOpenSettings settings;
    settings.palette = doc.m_Palette;
    settings.importColours = import;
    settings.unit = doc.m_Scale * 0.5;
    settings.fitScale = fitScale;
    settings.millimetres = GetAppServices().m_DxfUnit != 1;
    settings.maxPitch = doc.m_MaxPitch;
    settings.minPitch = doc.m_MinPitch;
    settings.held = held;
    settings.limit = doc.m_DrawingLimit;
    settings.stitches = stitches;
    return settings;
}

// The layer choice, asked in the middle of a long open or import: alone, the finished
// window of the read that a command's hold kept up closed first, shown with the ordinary
// cursor, and every window painted again once it has gone, before the conversion that
// follows.
int ChooseLayers(CLayerSelDlg& dialog)
{
    int result = QDialog::Rejected;
    platform::CloseHeldProgressWindow();
    {
        const platform::CScopedWaitPause pause;
        result = dialog.exec();
    }
    platform::PaintWindowsNow();
    return result;
}

} // namespace

short CQV518KDoc::WriteDxfFile(const QString& path)
{
    CNeedlePointArray points;
    BuildNeedlePointArray(points);
    CDXF dxf;
    return dxf.WriteFile(path, m_Scale * 0.5, points, true);
}

short CQV518KDoc::AddShapeOutlines(CShapeList& shapes, bool toArray, COutlineArray& array, bool* tooLong,
                                   CDesignCount held, bool stitches)
{
    if (!stitches) {
        // Outlines to be joined: what the design gets is counted by the join, so these are
        // made without stitches, and their number is the drawing's, bounded by its shapes.
        std::vector<COutline> made;
        bool cut = false;
        const bool dropped = MakeDxfOutlinesToJoin(
            shapes, m_Scale,
            [&](COLORREF colour) {
                return toArray ? static_cast<WORD>(FindPaletteIndex(colour))
                               : static_cast<WORD>(FindNearestPaletteIndex(colour));
            },
            made, &cut);
        TellOutlinesTooLong(cut, tooLong);
        for (COutline& outline : made) {
            if (toArray)
                array.push_back(std::make_unique<COutline>(std::move(outline)));
            else
                AddOutline(std::move(outline), false);
        }
        return dropped ? 1 : 0;
    }
    // The outlines are made in order, their generations held to what the design has left:
    // a drawing of a few bytes can ask for millions of shapes, each of thousands of
    // stitches, and is refused the moment it passes the limit, having made no more than
    // that. They are made apart, so that a refusal keeps nothing of them.
    const CDesignCount limit = m_DrawingLimit;
    if (held.outlines > limit.outlines || held.needlePoints > limit.needlePoints)
        return kDesignTooLarge;
    // Each outline takes one shape at least, so a drawing of no more shapes than the
    // design has room for outlines needs no other count of them; one of more is first
    // grouped without stitches, so that a drawing of more outlines than a design holds
    // is refused before any stitch is made.
    if (shapes.size() > limit.outlines - held.outlines) {
        std::size_t outlines = 0;
        bool cut = false;
        ForEachDxfPunchGroup(
            shapes, m_Scale, [&](CDxfPunchGroup&&) { return ++outlines <= limit.outlines - held.outlines; },
            &cut);
        if (outlines > limit.outlines - held.outlines)
            return kDesignTooLarge;
    }
    // The outlines are made a batch at a time, each batch on the usable processors.
    COutlineArray made;
    std::vector<short> statuses;
    std::vector<CDxfPunchGroup> batch;
    std::vector<WORD> colours;
    std::size_t batchPoints = 0;
    std::size_t needles = held.needlePoints;
    bool past = false;
    bool cut = false;
    const auto flush = [&] {
        const std::optional<std::size_t> points = MakeDxfOutlines(
            batch, colours, m_MaxPitch, m_MinPitch, m_Scale, limit.needlePoints - needles, made, statuses);
        past = past || !points;
        if (points)
            needles += *points;
        batch.clear();
        colours.clear();
        batchPoints = 0;
    };
    // Behind the progress window its Cancel ends the making between two groups.
    const std::atomic<bool>* stop = platform::CurrentWorkStop();
    bool stopped = false;
    const bool dropped = ForEachDxfPunchGroup(
        shapes, m_Scale,
        [&](CDxfPunchGroup&& group) {
            if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
                stopped = true;
                return false;
            }
            if (made.size() + batch.size() >= limit.outlines - held.outlines) {
                past = true;
                return false;
            }
            colours.push_back(toArray ? static_cast<WORD>(FindPaletteIndex(group.colour))
                                      : static_cast<WORD>(FindNearestPaletteIndex(group.colour)));
            batchPoints += group.points.size();
            batch.push_back(std::move(group));
            if (batch.size() == kDxfOutlineBatch || batchPoints >= kDxfBatchPunchPoints)
                flush();
            return !past;
        },
        &cut);
    if (stopped)
        return CDXF::kStopped;
    if (!past && !batch.empty())
        flush();
    if (past)
        return kDesignTooLarge;
    if (std::any_of(statuses.begin(), statuses.end(), [](short status) { return status < 0; }))
        AfxMessageBox(kFailedToGenerate);
    TellOutlinesTooLong(cut, tooLong);
    for (auto& outline : made) {
        if (toArray)
            array.push_back(std::move(outline));
        else
            AddOutline(std::move(*outline), false); // the design was just read
    }
    return dropped ? 1 : 0;
}

short CQV518KDoc::AddImageShapeOutlines(CShapeList& shapes, COutlineArray& array, bool* tooLong)
{
    // The same outlines as a design's, but no stitch is made: only their number is held
    // to a design's, before any is made.
    std::vector<CDxfPunchGroup> groups;
    const bool dropped = DxfShapesToPunchGroups(shapes, m_Scale, groups);
    const bool cut = CutLongPunchGroups(groups);
    if (!FitsOneDesign({}, CDesignCount{groups.size(), 0}))
        return kDesignTooLarge;
    TellOutlinesTooLong(cut, tooLong);
    array.reserve(array.size() + groups.size());
    for (const CDxfPunchGroup& group : groups) {
        const auto colour = static_cast<WORD>(FindPaletteIndex(group.colour));
        array.push_back(std::make_unique<COutline>(
            MakeDxfOutline(group.points, colour, m_MaxPitch, m_MinPitch, m_Scale, nullptr, false)));
    }
    return dropped ? 1 : 0;
}

namespace {
template <typename Outlines> CDesignCount CountOutlinesOf(const Outlines& outlines)
{
    CDesignCount count;
    count.outlines = outlines.size();
    for (const auto& o : outlines)
        count.needlePoints += o->m_NeedlePoints.size();
    return count;
}
} // namespace

CDesignCount CQV518KDoc::CountOutlines(const COutlineArray& outlines)
{
    return CountOutlinesOf(outlines);
}

CDesignCount CQV518KDoc::CountOutlines(const CDesignOutlines& outlines)
{
    return CountOutlinesOf(outlines);
}

bool CQV518KDoc::ConnectOutlines(COutlineArray& outlines, bool* tooLong, bool stitches, std::size_t budget,
                                 std::size_t mostOutlines)
{
    std::vector<COutline> values;
    values.reserve(outlines.size());
    for (const auto& o : outlines)
        values.push_back(std::move(*o));
    const SConnectResult result = ::ConnectOutlines(values, m_MaxPitch, m_MinPitch, m_Scale, ReverseForJoin,
                                                    stitches, budget, mostOutlines);
    outlines.clear();
    if (result.pastBudget)
        return false;
    for (COutline& o : values)
        outlines.push_back(std::make_unique<COutline>(std::move(o)));
    TellOutlinesTooLong(result.joinsStopped, tooLong);
    if (result.stitchesFailed > 0) {
        RegisterDocumentStrings();
        AfxMessageBox(kFailedToGenerate);
    }
    return true;
}

short CQV518KDoc::JoinDrawingOutlines(CShapeList& shapes, bool toArray, std::vector<COutline>& outlines,
                                      bool* tooLong, CDesignCount held)
{
    const auto colour = [this, toArray](COLORREF c) {
        return toArray ? static_cast<WORD>(FindPaletteIndex(c))
                       : static_cast<WORD>(FindNearestPaletteIndex(c));
    };
    const CDesignCount limit = m_DrawingLimit;
    const CDesignCount room = DesignRoom(held, limit);
    CLeastJoinedOutlines least;
    for (const COutline& o : outlines)
        least.Add(o);
    // Behind the progress window its Cancel ends the count, the making of the paths and
    // their joins, ordering and sewing (the open then keeps nothing of them).
    const std::atomic<bool>* stop = platform::CurrentWorkStop();
    const std::optional<CLeastJoinedOutlines::SDrawingGroups> groups =
        least.AddDrawing(shapes, m_Scale, colour, stop);
    if (stop != nullptr && stop->load()) {
        outlines.clear();
        return CDXF::kStopped;
    }
    const std::optional<std::size_t> fewest = least.Count(stop);
    if (stop != nullptr && stop->load()) {
        outlines.clear();
        return CDXF::kStopped;
    }
    if (groups && groups->dropped)
        ShowSmallOutlineWarning(1);
    if (fewest == std::size_t{0})
        return 0;
    if (held.outlines > limit.outlines || held.needlePoints > limit.needlePoints || !fewest ||
        *fewest > room.outlines) {
        outlines.clear();
        return kDesignTooLarge;
    }
    // Made without stitches: what the design gets is counted by the join. The design's
    // outlines go first, whole; the drawing's paths are held compactly until joined.
    CJoinPaths paths;
    if (!paths.HoldWhole(std::move(outlines), stop)) {
        outlines.clear();
        return CDXF::kStopped;
    }
    bool cut = false;
    MakeDxfPathsToJoin(shapes, m_Scale, colour, paths, &cut, stop, least.Outlines());
    shapes.clear();
    if (stop != nullptr && stop->load())
        return CDXF::kStopped;
    TellOutlinesTooLong(cut, tooLong);
    // Their fewest outlines were held to the room above, before they were made; as many
    // as the paths made, no two share an end and nothing can join.
    const bool apart = *fewest == least.Outlines() && paths.Size() == least.Outlines();
    const SConnectResult result = ::ConnectOutlines(paths, outlines, m_MaxPitch, m_MinPitch, m_Scale, true,
                                                    room.needlePoints, room.outlines, stop, apart);
    if (result.stopped) {
        outlines.clear();
        return CDXF::kStopped;
    }
    if (result.pastBudget) {
        outlines.clear();
        return kDesignTooLarge;
    }
    TellOutlinesTooLong(result.joinsStopped, tooLong);
    if (result.stitchesFailed > 0) {
        RegisterDocumentStrings();
        AfxMessageBox(kFailedToGenerate);
    }
    return 0;
}

// A want of memory anywhere in an open or import is told as the refusal of a file that
// is too large, never as an error that ends the program: what was made of the drawing
// is dropped and the other designs stay.
short CQV518KDoc::ReadDxfFile(const QString& path)
try {
    // The read, the conversion and the joins run under the wait cursor; the layer choice
    // shows the ordinary one.
    const platform::CScopedWaitCursor wait;
    CAppServices& app = GetAppServices();
    if (app.m_DxfLayers.isEmpty() && app.m_DxfColours.empty()) {
        CLayerSelDlg dialog;
        dialog.SetOpenSettings(LayerChoiceSettings(*this, true, CountOutlines(m_Outlines), true, false));
        // When the dialog cannot read the drawing, the opening goes on without a
        // choice, so the read or the conversion below reports its own status; a read
        // the user cancelled ends the opening as a cancelled choice does.
        const short readable = dialog.ReadDxfFile(path);
        if (readable == CDXF::kStopped)
            return kCancelled;
        if (readable >= 0) {
            if (ChooseLayers(dialog) != QDialog::Accepted)
                return kCancelled;
            dialog.GetSelectedLayers(app.m_DxfLayers, app.m_DxfColours);
            app.m_DxfConnect = dialog.m_ConnectAuto;
        }
    }
    // The choice holds for this one opening, whatever its outcome.
    const QStringList layers = app.m_DxfLayers;
    const std::vector<DWORD> colours = app.m_DxfColours;
    const bool connect = app.m_DxfConnect;
    app.m_DxfLayers.clear();
    app.m_DxfColours.clear();
    return ReadApart(path, [&](CQV518KDoc& design) {
        try {
            return design.LoadDxfDrawing(path, layers, colours, connect);
        } catch (const std::bad_alloc&) {
            design.m_Outlines.clear();
            return static_cast<short>(CDXF::kOutOfMemory);
        }
    });
} catch (const std::bad_alloc&) {
    m_Outlines.clear();
    return CDXF::kOutOfMemory;
}

short CQV518KDoc::LoadDxfDrawing(const QString& path, const QStringList& layers,
                                 const std::vector<DWORD>& colours, bool connect)
{
    double unit = m_Scale * 0.5;
    CShapeList shapes;
    short status =
        CDXF::ReadShapes(path, layers, colours, GetAppServices().m_DxfUnit != 1, true, &unit, shapes);
    if (status < 0)
        return status;
    // A drawing fitted only at a scale coarser than a design takes is refused before
    // anything is made of it (it was made whole and then refused, at the cost of the
    // design it would have been).
    if (TruncToInt(unit * 2.0 * 1000.0) > 500)
        return CDXF::kDoesNotFit;
    m_Scale = unit * 2.0;
    COutlineArray unused;
    bool tooLong = false;
    const CDesignCount held = CountOutlines(m_Outlines);
    if (connect) {
        // The design's outlines and the drawing's paths are joined together, as values.
        std::vector<COutline> joined;
        joined.reserve(m_Outlines.size());
        for (const auto& o : m_Outlines)
            joined.push_back(std::move(*o));
        m_Outlines.clear();
        const short result = JoinDrawingOutlines(shapes, false, joined, &tooLong, held);
        shapes.clear();
        if (result < 0)
            return result;
        for (COutline& o : joined)
            AddOutline(std::move(o), false); // the design was just read
    } else {
        const short added = AddShapeOutlines(shapes, false, unused, &tooLong, held);
        shapes.clear();
        if (added < 0) {
            m_Outlines.clear();
            return added;
        }
        if (added == 1)
            ShowSmallOutlineWarning(1);
    }
    TellOutlinesTooLong(tooLong, nullptr);
    if (m_Outlines.empty())
        return CDXF::kNoData;
    CPoint start;
    m_Outlines.front()->GetSewingStartPoint(&start);
    m_StartPoint = start;
    if (status >= 0) {
        for (int i = 0; i < kDisplaySwitchCount; ++i)
            m_DisplaySwitches[static_cast<std::size_t>(i)] = i < 7 ? 1 : 0;
    }
    return status;
}

short CQV518KDoc::ImportDxf(const QString& path, COutlineArray& out)
try {
    const platform::CScopedWaitCursor wait;
    // The layer choice; when the dialog cannot read the drawing, the import goes on
    // with no choice so that the read or the conversion below gives its own status.
    QStringList layers;
    std::vector<DWORD> colours;
    bool connect = false;
    {
        CDesignCount held = CountOutlines(m_Outlines);
        const CDesignCount waiting = CountOutlines(out);
        held.outlines += waiting.outlines;
        held.needlePoints += waiting.needlePoints;
        CLayerSelDlg dialog;
        dialog.SetOpenSettings(LayerChoiceSettings(*this, false, held, true, true));
        const short readable = dialog.ReadDxfFile(path);
        if (readable == CDXF::kStopped)
            return kCancelled;
        if (readable >= 0) {
            if (ChooseLayers(dialog) != QDialog::Accepted)
                return kCancelled;
            dialog.GetSelectedLayers(layers, colours);
            connect = dialog.m_ConnectAuto;
        }
    }
    // The new outlines go to a list of their own, so a failure leaves the caller's
    // waiting outlines as they were; they are made apart, by a document holding only
    // this design's values (scale, palette, pitches, limits), on the progress window's
    // worker.
    CDesignCount held = CountOutlines(m_Outlines);
    const CDesignCount waiting = CountOutlines(out);
    held.outlines += waiting.outlines;
    held.needlePoints += waiting.needlePoints;
    COutlineArray imported;
    const short status = ImportApart(path, [&](CQV518KDoc& design) {
        try {
            return design.LoadDxfImport(path, layers, colours, connect, held, imported);
        } catch (const std::bad_alloc&) {
            imported.clear();
            return static_cast<short>(CDXF::kOutOfMemory);
        }
    });
    if (status < 0 || status == kCancelled)
        return status;
    std::move(imported.begin(), imported.end(), std::back_inserter(out));
    return status;
} catch (const std::bad_alloc&) {
    return CDXF::kOutOfMemory;
}

short CQV518KDoc::LoadDxfImport(const QString& path, const QStringList& layers,
                                const std::vector<DWORD>& colours, bool connect, CDesignCount held,
                                COutlineArray& imported)
{
    // At this design's scale: no fitting.
    double unit = m_Scale * 0.5;
    CShapeList shapes;
    const short status =
        CDXF::ReadShapes(path, layers, colours, GetAppServices().m_DxfUnit != 1, false, &unit, shapes);
    if (status < 0)
        return status;
    bool tooLong = false;
    if (connect) {
        std::vector<COutline> joined;
        const short result = JoinDrawingOutlines(shapes, true, joined, &tooLong, held);
        if (result < 0)
            return result;
        imported.reserve(joined.size());
        for (COutline& o : joined)
            imported.push_back(std::make_unique<COutline>(std::move(o)));
    } else {
        const short added = AddShapeOutlines(shapes, true, imported, &tooLong, held);
        if (added < 0)
            return added;
        if (added == 1)
            ShowSmallOutlineWarning(1);
    }
    TellOutlinesTooLong(tooLong, nullptr);
    if (imported.empty())
        return CDXF::kNoData;
    return status;
}

bool CQV518KDoc::ImportDxfAsImage(const QString& path)
try {
    const platform::CScopedWaitCursor wait;
    CLayerSelDlg dialog;
    dialog.SetOpenSettings(LayerChoiceSettings(*this, true, {}, false, true));
    // A drawing the layer choice cannot read is refused with its reason, as an open is;
    // one whose read the user cancelled, silently.
    if (const short readable = dialog.ReadDxfFile(path); readable < 0) {
        if (readable == CDXF::kStopped)
            return false;
        ShowFileErrorMessage(readable);
        return false;
    }
    if (ChooseLayers(dialog) != QDialog::Accepted)
        return false;
    QStringList layers;
    std::vector<DWORD> colours;
    dialog.GetSelectedLayers(layers, colours);

    // The read, the conversions and the joins run on the progress window's worker; its
    // Cancel ends the read or a conversion (the image outlines then stay as they were).
    // The worker reads this design's values only, and makes the drawing's outlines in
    // lists of its own.
    const QString name = QFileInfo(path).fileName();
    CDXF dxf;
    short read = 0;
    const bool millimetres = GetAppServices().m_DxfUnit != 1;
    double unit = m_Scale * 0.5;
    CShapeList shapes;
    short converted = 0;
    if (!platform::RunWithProgress(name, [&] {
            dxf.SetStop(platform::CurrentWorkStop());
            read = dxf.ReadFile(path);
            if (read >= 0)
                converted = dxf.ConvertToShapes(&layers, &colours, millimetres, true, &unit, shapes);
        }))
        return false;
    if (read == CDXF::kStopped || converted == CDXF::kStopped)
        return false;
    if (read < 0) {
        ShowFileErrorMessage(read);
        return false;
    }
    if (converted < 0) {
        ShowFileErrorMessage(converted);
        return false;
    }
    const double newScale = unit * 2.0;
    if (TruncToInt(newScale * 1000.0) > 500) {
        ShowFileErrorMessage(CDXF::kDoesNotFit);
        return false;
    }
    if (newScale != m_Scale) {
        bool fits = true;
        if (m_MachineSelecter.IsMachineSelected())
            fits = IsScaledRectInRange(m_Scale, newScale, m_MachineSelecter.GetSewingRect());
        if (fits && HasOutlines()) {
            CRect design;
            GetOutlinesRect(design);
            fits = IsScaledRectInRange(m_Scale, newScale, design);
        }
        if (!fits || !CheckFitsMachine(newScale, true)) {
            // The design keeps its scale, so the drawing is converted again at that
            // scale without fitting, or not taken at all.
            unit = m_Scale * 0.5;
            if (!platform::RunWithProgress(name, [&] {
                    converted = dxf.ConvertToShapes(&layers, &colours, millimetres, false, &unit, shapes);
                }))
                return false;
            if (converted == CDXF::kStopped)
                return false;
            if (converted < 0) {
                ShowFileErrorMessage(converted);
                return false;
            }
        }
    }
    ShowDxfImportWarnings(read | converted);
    COutlineArray outlines;
    bool tooLong = false;
    short added = 0;
    if (!platform::RunWithProgress(name, [&] {
            dxf.Clear();
            // The image outlines replace those there are: only the drawing's own are
            // counted.
            added = AddImageShapeOutlines(shapes, outlines, &tooLong);
            shapes.clear();
            if (added >= 0 && !outlines.empty())
                ConnectOutlines(outlines, &tooLong, false);
        }))
        return false;
    if (added < 0) {
        ShowFileErrorMessage(added);
        return false;
    }
    if (added == 1)
        ShowSmallOutlineWarning(1);
    if (outlines.empty()) {
        ShowFileErrorMessage(CDXF::kNoData);
        return false;
    }
    DeleteImageOutlines();
    m_ImageOutlines.Append(std::move(outlines));
    TellOutlinesTooLong(tooLong, nullptr);
    return true;
} catch (const std::bad_alloc&) {
    ShowFileErrorMessage(CDXF::kOutOfMemory);
    return false;
}
