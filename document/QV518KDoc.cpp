#include "document/QV518KDoc.h"
#include "document/DocumentStrings.h"
#include "document/EditorStringIds.h"
#include "document/UndoRestart.h"

#include "model/CheckedIndex.h"
#include "model/ProgramFolders.h"
#include "platform/MessageBox.h"
#include "platform/Processors.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <exception>
#include <set>
#include <system_error>

namespace {
const QString kAutosavePrefix = QStringLiteral("Autosaved_");
const QString kAutosaveExtension = QStringLiteral(".ema");

// Autosave names held by the documents of this process, so no two share a file.
std::set<QString>& AutosaveNamesInUse()
{
    static std::set<QString> names;
    return names;
}

// A copy of the outline with its punch points unselected and without its needle points,
// which a snapshot keeps packed beside it. Member by member, so the outline itself is
// only read: a snapshot may be made on another thread while the design is written.
std::unique_ptr<COutline> UnselectedCopyWithoutNeedlePoints(const COutline& outline)
{
    auto copy = std::make_unique<COutline>();
    copy->m_DataType = outline.m_DataType;
    copy->m_Kind = outline.m_Kind;
    copy->m_Color = outline.m_Color;
    copy->m_Connection = outline.m_Connection;
    copy->m_StartIndex = outline.m_StartIndex;
    copy->m_EndIndex = outline.m_EndIndex;
    copy->m_Property = outline.m_Property;
    copy->m_Reverse = outline.m_Reverse;
    copy->m_PunchPoints = outline.m_PunchPoints;
    copy->m_PunchRectPrecise = outline.m_PunchRectPrecise;
    copy->m_PunchRectControl = outline.m_PunchRectControl;
    copy->m_NeedleRect = outline.m_NeedleRect;
    copy->m_StitchesEdited = outline.m_StitchesEdited;
    copy->m_Hitlines = outline.m_Hitlines;
    for (CPunchPoint& point : copy->m_PunchPoints)
        point.selected = 0;
    return copy;
}
// The copy above names every member but the needle points; a member added to COutline
// changes its size and must be copied there.
static_assert(sizeof(COutline) == 184,
              "a member was added to COutline: copy it in UnselectedCopyWithoutNeedlePoints");

// Needle points a run of the undo restart's check looks at: a fraction of a millisecond's
// work, so a thread that takes part late waits little for the runs already taken.
constexpr std::size_t kPointsARun = std::size_t{1} << 14;

void AppendCopies(const COutlineArray& from, COutlineArray& to)
{
    to.reserve(to.size() + from.size());
    for (const auto& outline : from)
        to.push_back(std::make_unique<COutline>(*outline));
}
} // namespace

const std::array<DWORD, CQV518KDoc::kPaletteSize> CQV518KDoc::kDefaultPalette = kDefaultDesignPalette;

CQV518KDoc::CQV518KDoc() : m_Palette(kDefaultPalette.begin(), kDefaultPalette.end())
{
    ReserveAutosaveName(GetTitle());
}

CQV518KDoc::~CQV518KDoc()
{
    DeleteAllOutlines();
    DeleteUndoStocks();
    DeleteImageOutlines();
    AutosaveNamesInUse().erase(m_AutosaveName);
}

void CQV518KDoc::AddOutline(const COutline& outline, bool modified)
{
    AddOutline(COutline(outline), modified);
}

void CQV518KDoc::AddOutline(COutline&& outline, bool modified)
{
    if (m_Outlines.empty()) {
        CPoint start;
        outline.GetSewingStartPoint(&start);
        m_StartPoint = start;
    }
    m_Outlines.push_back(std::make_unique<COutline>(std::move(outline)));
    SetModifiedFlag(modified);
}

bool CQV518KDoc::CanTake(CDesignCount added) const
{
    return FitsOneDesign(CountOutlines(m_Outlines), added);
}

bool CQV518KDoc::CheckCommandGrowth(CDesignCount added) const
{
    return CheckCommandDesign(CountOutlines(m_Outlines), added);
}

bool CQV518KDoc::CheckCommandDesign(CDesignCount held, CDesignCount added)
{
    if (FitsOneDesign(held, added))
        return true;
    TellCommandDesignTooLarge();
    return false;
}

void CQV518KDoc::TellCommandDesignTooLarge()
{
    RegisterDocumentStrings();
    AfxMessageBox(kIdsCommandDesignTooLarge, MB_OK | MB_ICONEXCLAMATION);
}

void CQV518KDoc::InsertOutline(int index, const COutline& outline)
{
    if (index < 0 || static_cast<std::size_t>(index) > m_Outlines.size())
        ThrowInvalidArgument("outline insertion index outside the design");
    m_Outlines.insert(m_Outlines.begin() + index, std::make_unique<COutline>(outline));
}

void CQV518KDoc::DeleteAllOutlines()
{
    m_Outlines.clear();
}

void CQV518KDoc::DeleteImageOutlines()
{
    m_ImageOutlines.clear();
}

void CQV518KDoc::DeleteUndoStocks()
{
    m_UndoStocks.clear();
    m_UndoIndex = 0;
}

bool CQV518KDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    CAppServices& app = GetAppServices();
    app.LoadSettings();
    m_MaxPitch = app.m_MaxPitch;
    m_MinPitch = app.m_MinPitch;
    m_MaxLength = app.m_MaxLength;
    return true;
}

void CQV518KDoc::SetPathName(const QString& path, bool addToRecent)
{
    const bool autosaveCopy = path.right(4).compare(kAutosaveExtension, Qt::CaseInsensitive) == 0;
    CDocument::SetPathName(path, addToRecent && !autosaveCopy);
    UpdateAllViews(nullptr, kHintDescriptionChanged);
}

void CQV518KDoc::SetTitle(const QString& title)
{
    const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
    const QString cut = dot >= 0 ? title.left(dot) : title;

    const QString oldPath = GetAutosavePath();
    ReserveAutosaveName(cut);
    const QString newPath = GetAutosavePath();
    // A failed rename leaves the old copy; the next autosave writes the new one.
    if (!oldPath.isEmpty() && oldPath != newPath && QFile::exists(oldPath))
        QFile::rename(oldPath, newPath);
    CDocument::SetTitle(cut);
}

void CQV518KDoc::OnCloseDocument()
{
    const QString path = GetAutosavePath();
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
    ReleaseRecoveredCopy();
    CDocument::OnCloseDocument();
}

void CQV518KDoc::ReleaseRecoveredCopy()
{
    if (m_RecoveredCopy.isEmpty())
        return;
    QFile::remove(m_RecoveredCopy);
    m_RecoveredCopy.clear();
}

QString CQV518KDoc::GetAutosavePath() const
{
    const QString folder = GetDataFolder();
    if (folder.isEmpty())
        return QString();
    return folder + m_AutosaveName + kAutosaveExtension;
}

void CQV518KDoc::ReserveAutosaveName(const QString& title)
{
    const QString base = title.contains(kAutosavePrefix) ? title : kAutosavePrefix + title;
    std::set<QString>& inUse = AutosaveNamesInUse();
    // The document keeps its name while its title keeps the same base.
    if (!m_AutosaveName.isEmpty() && base == m_AutosaveBase)
        return;
    inUse.erase(m_AutosaveName);
    QString name = base;
    for (int n = 2; inUse.count(name) != 0; ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    inUse.insert(name);
    m_AutosaveName = name;
    m_AutosaveBase = base;
}

void CQV518KDoc::FinishUndoStock(CDataStock& stock) const
{
    stock.m_MaxPitch = m_MaxPitch;
    stock.m_MinPitch = m_MinPitch;
    stock.m_MaxLength = m_MaxLength;
    stock.m_Scale = m_Scale;
    stock.m_ViewZoom = m_ViewZoom;
    stock.m_MachineSelecter = m_MachineSelecter;
    stock.m_Palette = m_Palette;
    stock.m_ViewOrigin = m_ViewOrigin;
    stock.m_EndPoint = m_EndPoint;
    stock.m_StartPoint = m_StartPoint;
    stock.m_DesignText = m_DesignText;
    stock.m_ImagePath = m_ImagePath;
    stock.m_ImageRect = m_ImageRect;
    AppendCopies(m_ImageOutlines, stock.m_ImageOutlines);
}

const CDataStock* CQV518KDoc::CurrentUndoStock() const
{
    if (m_UndoIndex < 1 || static_cast<std::size_t>(m_UndoIndex) > m_UndoStocks.size())
        return nullptr;
    return m_UndoStocks[static_cast<std::size_t>(m_UndoIndex) - 1].get();
}

void CQV518KDoc::PushUndoStock()
{
    std::vector<std::unique_ptr<CDataStock>> dropped;
    PushUndoStock(dropped);
    UpdateAllViews(nullptr, kHintDescriptionChanged);
}

void CQV518KDoc::PushUndoStock(std::vector<std::unique_ptr<CDataStock>>& dropped)
{
    auto stock = std::make_unique<CDataStock>();
    stock->m_Outlines.reserve(m_Outlines.size());
    stock->m_NeedlePoints.reserve(m_Outlines.size());
    for (const auto& outline : m_Outlines) {
        // The outline is copied without its needle points, which are kept packed: a
        // snapshot of a large design then costs a fraction of the design.
        stock->m_NeedlePoints.emplace_back(outline->m_NeedlePoints, true);
        stock->m_Outlines.push_back(UnselectedCopyWithoutNeedlePoints(*outline));
    }
    FinishUndoStock(*stock);
    // A change after an undo drops the states that could have been redone. Room for the
    // new snapshot and for the dropped ones is made before anything moves.
    const std::size_t kept =
        std::min(static_cast<std::size_t>(std::max(m_UndoIndex, 0)), m_UndoStocks.size());
    dropped.reserve(dropped.size() + (m_UndoStocks.size() - kept));
    m_UndoStocks.reserve(kept + 1);
    for (std::size_t i = kept; i < m_UndoStocks.size(); ++i)
        dropped.push_back(std::move(m_UndoStocks[i]));
    m_UndoStocks.resize(kept);
    m_UndoStocks.push_back(std::move(stock));
    m_UndoIndex = std::max(m_UndoIndex, 0) + 1;
}

void CQV518KDoc::PopUndoStock(std::vector<std::unique_ptr<CDataStock>>& dropped, int index) noexcept
{
    if (!m_UndoStocks.empty())
        m_UndoStocks.pop_back();
    for (auto& stock : dropped)
        m_UndoStocks.push_back(std::move(stock));
    dropped.clear();
    m_UndoIndex = index;
}

void CQV518KDoc::RestartUndoHistory()
{
    CUndoRestart(*this, false).Finish();
}

CQV518KDoc::CUndoRestart::CUndoRestart(CQV518KDoc& doc, bool helpers)
    : m_Doc(doc), m_Source(doc.CurrentUndoStock()),
      m_Changed(std::make_unique<std::atomic<bool>[]>(doc.m_Outlines.size())),
      m_Packed(doc.m_Outlines.size()), m_Packs(doc.m_Outlines.size())
{
    const COutlineArray& outlines = doc.m_Outlines;
    m_Runs.push_back({Run::kCopy});
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const std::size_t points = outlines[i]->m_NeedlePoints.size();
        if (!m_Source || i >= m_Source->m_NeedlePoints.size() ||
            m_Source->m_NeedlePoints[i].size() != points) {
            m_Changed[i] = true;
            m_Packed[i] = true;
            m_Runs.push_back({Run::kPack, i});
            continue;
        }
        for (std::size_t first = 0; first < points; first += kPointsARun)
            m_Runs.push_back({Run::kCheck, i, first, std::min(points, first + kPointsARun)});
    }
    if (!helpers)
        return;
    // Up to four helpers, one processor left to the saving thread: each takes a share of
    // the runs, so on a busy machine, where each gets its turns, the work is mostly done
    // before the write ends and the saving thread seldom waits for a helper's last run.
    // Counted among the processors the process may use, not all the machine has. What a
    // helper's run throws is kept in its future and thrown again by Finish on the saving
    // thread.
    const unsigned processors = platform::UsableProcessorCount();
    const unsigned count = processors > 5 ? 4 : processors > 1 ? processors - 1 : 0;
    try {
        for (unsigned n = 0; n < count; ++n)
            m_Helpers.push_back(std::async(std::launch::async, [this] { TakeRuns(); }));
    } catch (const std::system_error&) {
        // No thread to be had: the saving thread does the work left.
    }
}

CQV518KDoc::CUndoRestart::~CUndoRestart()
{
    m_Stop = true;
    for (std::future<void>& helper : m_Helpers)
        if (helper.valid())
            helper.wait();
}

void CQV518KDoc::CUndoRestart::TakeRuns()
{
    while (!m_Stop.load(std::memory_order_relaxed)) {
        const std::size_t next = m_Next.fetch_add(1);
        if (next >= m_Runs.size())
            return;
        Do(m_Runs[next]);
    }
}

void CQV518KDoc::CUndoRestart::Do(const Run& run)
{
    const COutlineArray& outlines = m_Doc.m_Outlines;
    switch (run.kind) {
    case Run::kCopy:
        m_Copies.reserve(outlines.size());
        for (const auto& outline : outlines)
            m_Copies.push_back(UnselectedCopyWithoutNeedlePoints(*outline));
        break;
    case Run::kCheck:
        // A run of an outline found changed already need not be looked at.
        if (!m_Changed[run.outline].load(std::memory_order_relaxed) &&
            !m_Source->m_NeedlePoints[run.outline].Holds(outlines[run.outline]->m_NeedlePoints, run.first,
                                                         run.last, true))
            m_Changed[run.outline] = true;
        break;
    case Run::kPack:
        m_Packs[run.outline] = CPackedNeedlePoints(outlines[run.outline]->m_NeedlePoints, true);
        break;
    }
}

void CQV518KDoc::CUndoRestart::Finish()
{
    TakeRuns();
    // Every run has ended once the helpers have; a failure of theirs comes out here.
    for (std::future<void>& helper : m_Helpers)
        helper.get();
    CQV518KDoc& doc = m_Doc;
    auto stock = std::make_unique<CDataStock>();
    stock->m_Outlines = std::move(m_Copies);
    stock->m_NeedlePoints.resize(doc.m_Outlines.size());
    // The source is in the history still (nothing changes it during a save); should it
    // be gone, its points are packed here instead.
    const auto source = std::find_if(doc.m_UndoStocks.begin(), doc.m_UndoStocks.end(),
                                     [&](const auto& kept) { return kept.get() == m_Source; });
    // All that can fail (packing, copying, memory for the new history) is done before
    // the source gives up any points, so a failure leaves the history as it was.
    std::vector<bool> takeOver(doc.m_Outlines.size());
    for (std::size_t i = 0; i < doc.m_Outlines.size(); ++i) {
        if (m_Packed[i])
            stock->m_NeedlePoints[i] = std::move(m_Packs[i]);
        else if (m_Changed[i] || source == doc.m_UndoStocks.end())
            stock->m_NeedlePoints[i] = CPackedNeedlePoints(doc.m_Outlines[i]->m_NeedlePoints, true);
        else
            takeOver[i] = true;
    }
    doc.FinishUndoStock(*stock);
    std::vector<std::unique_ptr<CDataStock>> history;
    history.reserve(1);
    doc.m_StocksFreed.reserve(doc.m_StocksFreed.size() + 1);
    for (std::size_t i = 0; i < doc.m_Outlines.size(); ++i)
        if (takeOver[i])
            stock->m_NeedlePoints[i] = std::move((*source)->m_NeedlePoints[i]);
    history.push_back(std::move(stock));
    history.swap(doc.m_UndoStocks);
    doc.m_UndoIndex = 1;
    doc.FreeUndoStocks(std::move(history));
    doc.UpdateAllViews(nullptr, kHintDescriptionChanged);
}

void CQV518KDoc::FreeUndoStocks(std::vector<std::unique_ptr<CDataStock>> stocks)
{
    if (stocks.empty())
        return;
    // Freeings that have ended are let go; one still running (its thread kept from a
    // processor on a busy machine) is not waited for here.
    std::erase_if(m_StocksFreed, [](const std::future<void>& freeing) {
        return freeing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    try {
        m_StocksFreed.push_back(
            std::async(std::launch::async, [dropped = std::move(stocks)]() mutable { dropped.clear(); }));
    } catch (const std::exception&) {
        // No thread or no memory to start one: they are freed here, with the task that
        // was not started.
    }
}

void CQV518KDoc::RestoreUndoStock(int n)
{
    // The design replaced is freed here, after the new one is in.
    TakeUndoStock(n);
    UpdateAllViews(nullptr, kHintDescriptionChanged);
}

CDesignState CQV518KDoc::TakeUndoStock(int n)
{
    const CDataStock& stock = *CheckedAt(m_UndoStocks, static_cast<std::ptrdiff_t>(n) - 1);
    CDesignState state;
    state.maxPitch = stock.m_MaxPitch;
    state.minPitch = stock.m_MinPitch;
    state.maxLength = stock.m_MaxLength;
    state.scale = stock.m_Scale;
    state.viewZoom = stock.m_ViewZoom;
    state.machineSelecter = stock.m_MachineSelecter;
    state.palette = stock.m_Palette;
    state.viewOrigin = stock.m_ViewOrigin;
    AppendCopies(stock.m_Outlines, state.outlines);
    for (std::size_t i = 0; i < state.outlines.size() && i < stock.m_NeedlePoints.size(); ++i)
        state.outlines[i]->m_NeedlePoints = stock.m_NeedlePoints[i].Unpack();
    state.endPoint = stock.m_EndPoint;
    state.startPoint = stock.m_StartPoint;
    state.designText = stock.m_DesignText;
    state.imagePath = stock.m_ImagePath;
    // The picture itself is not kept: it comes back from its file (its resolutions stay).
    state.picture = m_Picture;
    state.picture.Release();
    if (!state.imagePath.isEmpty())
        state.picture.LoadFromFile(state.imagePath);
    state.imageRect = stock.m_ImageRect;
    AppendCopies(stock.m_ImageOutlines, state.imageOutlines);
    SwapDesignState(state);
    return state;
}

void CQV518KDoc::SwapDesignState(CDesignState& state) noexcept
{
    using std::swap;
    swap(m_MaxPitch, state.maxPitch);
    swap(m_MinPitch, state.minPitch);
    swap(m_MaxLength, state.maxLength);
    swap(m_Scale, state.scale);
    swap(m_ViewZoom, state.viewZoom);
    swap(m_MachineSelecter, state.machineSelecter);
    swap(m_Palette, state.palette);
    swap(m_ViewOrigin, state.viewOrigin);
    swap(m_Outlines, state.outlines);
    swap(m_EndPoint, state.endPoint);
    swap(m_StartPoint, state.startPoint);
    swap(m_DesignText, state.designText);
    swap(m_ImagePath, state.imagePath);
    swap(m_Picture, state.picture);
    swap(m_ImageRect, state.imageRect);
    swap(m_ImageOutlines, state.imageOutlines);
}
