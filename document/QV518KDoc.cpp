/*
 * Keeps one embroidery design in memory: appends and inserts outlines under a size limit, gives
 * the design an autosave name no other document of the process holds, and records its undo
 * versions. A history change runs in two stages: a Prepare method does the work that can fail and
 * packs the result into a CDesignChange, then Install moves it into the document without throwing
 * and TakeBack can reverse it. The live outlines, the version list, its byte count and the undo
 * index have to move together, so they change together there. Between preparing and installing a
 * change, the design and its history must stay untouched.
 */
#include "document/QV518KDoc.h"
#include "document/DocumentStrings.h"
#include "document/EditorStringIds.h"

#include "model/CheckedIndex.h"
#include "model/ProgramFolders.h"
#include "platform/FreeMemory.h"
#include "platform/MessageBox.h"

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
    // Built on the first call, so the set exists before any document constructor reserves a name
    // in it.
    static std::set<QString> names;
    return names;
}

} // namespace

const std::array<DWORD, CQV518KDoc::kPaletteSize> CQV518KDoc::kDefaultPalette = kDefaultDesignPalette;

// A name is reserved at once, so GetAutosavePath has one to give even before SetTitle is called.
// The palette is a copy that this document can change without touching the default.
CQV518KDoc::CQV518KDoc() : m_Palette(kDefaultPalette.begin(), kDefaultPalette.end())
{
    ReserveAutosaveName(GetTitle());
}

// Frees the name for another document of the same title. The autosave file itself is not removed
// here but in OnCloseDocument.
CQV518KDoc::~CQV518KDoc()
{
    AutosaveNamesInUse().erase(m_AutosaveName);
}

// The copy is made before the list grows, and the moving overload does the rest, so start point
// and modified flag follow the same rules either way.
void CQV518KDoc::AddOutline(const COutline& outline, bool modified)
{
    AddOutline(COutline(outline), modified);
}

void CQV518KDoc::AddOutline(COutline&& outline, bool modified)
{
    // The start point has to be read before the outline is moved away below. It is set again
    // whenever the list is empty, so also for the first outline after DeleteAllOutlines.
    if (m_Outlines.empty()) {
        CPoint start;
        outline.GetSewingStartPoint(&start);
        m_StartPoint = start;
    }
    m_Outlines.push_back(std::make_unique<COutline>(std::move(outline)));
    // The flag is set to the argument, not merged with it: passing false also clears an earlier
    // modified state.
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
    // The message is named by its id, so the document's strings are registered before the box asks
    // for it.
    RegisterDocumentStrings();
    AfxMessageBox(kIdsCommandDesignTooLarge, MB_OK | MB_ICONEXCLAMATION);
}

void CQV518KDoc::InsertOutline(int index, const COutline& outline)
{
    // The sign is tested first because a negative index cast to size_t would become a huge number.
    // An index equal to the count is allowed and appends. Unlike AddOutline, an insertion into an
    // empty design leaves the start point alone.
    if (index < 0 || static_cast<std::size_t>(index) > m_Outlines.size())
        ThrowInvalidArgument("outline insertion index outside the design");
    m_Outlines.Insert(static_cast<std::size_t>(index), std::make_unique<COutline>(outline));
}

void CQV518KDoc::DeleteAllOutlines()
{
    m_Outlines.clear();
}

void CQV518KDoc::DeleteImageOutlines()
{
    m_ImageOutlines.clear();
}

// List, byte count and index are reset together; PrepareCommit relies on their agreement. The
// outlines shown stay, and the next commit becomes version 1.
void CQV518KDoc::DeleteUndoStocks()
{
    m_History.clear();
    m_HistoryBytes = 0;
    m_UndoIndex = 0;
}

bool CQV518KDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    CAppServices& app = GetAppServices();
    // The settings are loaded again before the limits are taken, so a new design starts with the
    // stored values and not with those read earlier.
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
    // Only the part after the last dot goes: "rose.v2.emb" becomes "rose.v2".
    const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
    const QString cut = dot >= 0 ? title.left(dot) : title;

    // The old path must be taken before the new name is reserved, since GetAutosavePath builds it
    // from the name held at that moment. Without a data folder both paths are empty and no file is
    // touched.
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
    // Clearing the path makes a second call do nothing, so this can be called both after a first
    // drawing and again on closing.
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
    // A title that already holds the prefix is used as it is, so a reopened copy does not collect
    // a second "Autosaved_".
    const QString base = title.contains(kAutosavePrefix) ? title : kAutosavePrefix + title;
    std::set<QString>& inUse = AutosaveNamesInUse();
    // The document keeps its name while its title keeps the same base.
    if (!m_AutosaveName.isEmpty() && base == m_AutosaveBase)
        return;
    // The comparison above is with the base, not the name: a document holding "Autosaved_rose (2)"
    // keeps it when "rose" is set again, even if the plain name has become free. Past that point
    // the old name is released, and the search takes the first free one: "Autosaved_rose", then
    // "Autosaved_rose (2)", then "(3)".
    inUse.erase(m_AutosaveName);
    QString name = base;
    for (int n = 2; inUse.count(name) != 0; ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    inUse.insert(name);
    m_AutosaveName = name;
    m_AutosaveBase = base;
}

std::size_t CQV518KDoc::DefaultHistoryBudget()
{
    // Room for a good many steps of the largest edits (a whole design at the limit packs
    // into about 40 MB), and no more than a share of the machine that leaves the design,
    // its windows and the rest of the system theirs.
    return std::max<std::size_t>(platform::UsableMemoryBytes() / 8, std::size_t{64} << 20);
}

// Must list the same fields as SwapValues. A field missing from either one would not come back on
// undo.
CDesignValues CQV518KDoc::Values() const
{
    CDesignValues values;
    values.maxPitch = m_MaxPitch;
    values.minPitch = m_MinPitch;
    values.maxLength = m_MaxLength;
    values.scale = m_Scale;
    values.viewZoom = m_ViewZoom;
    values.machineSelecter = m_MachineSelecter;
    values.palette = m_Palette;
    values.viewOrigin = m_ViewOrigin;
    values.startPoint = m_StartPoint;
    values.endPoint = m_EndPoint;
    values.designText = m_DesignText;
    values.imagePath = m_ImagePath;
    values.imageRect = m_ImageRect;
    return values;
}

// Being an exchange, it is its own inverse: Install leaves the former values in the change, and
// TakeBack calls it again to return them.
void CQV518KDoc::SwapValues(CDesignValues& values) noexcept
{
    using std::swap;
    swap(m_MaxPitch, values.maxPitch);
    swap(m_MinPitch, values.minPitch);
    swap(m_MaxLength, values.maxLength);
    swap(m_Scale, values.scale);
    swap(m_ViewZoom, values.viewZoom);
    swap(m_MachineSelecter, values.machineSelecter);
    swap(m_Palette, values.palette);
    swap(m_ViewOrigin, values.viewOrigin);
    swap(m_StartPoint, values.startPoint);
    swap(m_EndPoint, values.endPoint);
    swap(m_DesignText, values.designText);
    swap(m_ImagePath, values.imagePath);
    swap(m_ImageRect, values.imageRect);
}

const CDesignVersion& CQV518KDoc::HistoryVersion(int n) const
{
    // Turns the 1-based number into an index; 0 becomes -1, which is why the subtraction is done
    // in a signed type. The reference lasts only while the history holds that version.
    return *CheckedAt(m_History, static_cast<std::ptrdiff_t>(n) - 1).version;
}

CDesignChange CQV518KDoc::PrepareCommit()
{
    CDesignChange change;
    change.m_Kind = CDesignChange::Kind::kCommit;
    change.m_IndexBefore = m_UndoIndex;
    // Sealing is only prepared here. The lists it yields go into the new version, while the live
    // outlines stay as they are until Install.
    change.m_Outlines = m_Outlines.PrepareSeal();
    change.m_Images = m_ImageOutlines.PrepareSeal();
    auto version = std::make_shared<CDesignVersion>();
    version->outlines = change.m_Outlines.list;
    version->imageOutlines = change.m_Images.list;
    version->values = Values();
    change.m_Step.version = std::move(version);
    // Counts only what this version adds, as unchanged outlines are shared with the version
    // before. What the edit replaced is kept apart, because it becomes free only when the older
    // version goes.
    change.m_Step.bytes = sizeof(CDesignVersion) + change.m_Outlines.madeBytes + change.m_Images.madeBytes;
    change.m_Step.replacedBytes = change.m_Outlines.droppedBytes + change.m_Images.droppedBytes;
    // A change after an undo drops the versions that could have been redone; room for the
    // new version and for those dropped is made here, before anything moves.
    const std::size_t kept = std::min(static_cast<std::size_t>(std::max(m_UndoIndex, 0)), m_History.size());
    // With five versions and the index at 3, kept is 3: versions 4 and 5 will be dropped and the
    // new one becomes version 4.
    change.m_Dropped.reserve(m_History.size() - kept);
    m_History.reserve(kept + 1);
    // Past the budget the oldest versions go, never the new one nor the kStepsKept before
    // it. Dropping one frees what the version after it replaced; the rest of it the
    // version after it still holds, and counts from then on.
    std::size_t total = change.m_Step.bytes;
    for (std::size_t i = 0; i < kept; ++i)
        total += m_History[i].bytes;
    std::size_t carried = 0;
    std::size_t oldest = 0;
    // Example: five kept steps of 100, 10, 10, 10 and 10 bytes, a new one of 10, each replacing
    // 10, budget 120. The total is 150; dropping the first frees 10 and carries 90, dropping the
    // second frees 10 of its 10 + 90 and carries 90 again. Three old steps are left, so the loop
    // stops at 130, still above the budget.
    while (total > m_HistoryBudget && kept - oldest > static_cast<std::size_t>(kStepsKept)) {
        const CHistoryStep& next = oldest + 1 < kept ? m_History[oldest + 1] : change.m_Step;
        const std::size_t held = m_History[oldest].bytes + carried;
        const std::size_t freed = std::min(held, next.replacedBytes);
        total -= freed;
        carried = held - freed;
        ++oldest;
    }
    change.m_Carried = carried;
    change.m_BytesBefore = m_HistoryBytes;
    change.m_BytesAfter = total;
    change.m_OldestCount = oldest;
    change.m_Oldest.reserve(oldest);
    // The new version's 1-based place once the oldest are gone: in the example above 5 + 1 - 2 =
    // 4, which is also the new count.
    change.m_Index = static_cast<int>(kept + 1 - oldest);
    return change;
}
void CQV518KDoc::FreeHistorySteps(std::vector<CHistoryStep> stocks)
{
    if (stocks.empty())
        return;
    // Freeings that have ended are let go; one still running (its thread kept from a
    // processor on a busy machine) is not waited for here.
    std::erase_if(m_StocksFreed, [](const std::future<void>& freeing) {
        // A zero wait only asks for the state. Erasing a future of std::async that is still
        // running would block until its thread ends, so only finished ones are removed.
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

CDesignChange CQV518KDoc::PrepareRestore(int n)
{
    // Looked up first, so a bad number throws before anything is prepared.
    const CDesignVersion& version = HistoryVersion(n);
    CDesignChange change;
    change.m_Kind = CDesignChange::Kind::kRestore;
    change.m_IndexBefore = m_UndoIndex;
    change.m_Index = n;
    change.m_OutlineRestoring = m_Outlines.PrepareRestore(version.outlines);
    change.m_ImageRestoring = m_ImageOutlines.PrepareRestore(version.imageOutlines);
    change.m_Values = version.values;
    // The picture itself is not kept: it comes back from its file (its resolutions stay).
    change.m_Picture = m_Picture;
    // The file is loaded into a copy, so the picture in use stays until Install swaps the two.
    // With no image path the copy stays empty, and the restored design has no picture.
    change.m_Picture.Release();
    if (!change.m_Values.imagePath.isEmpty())
        change.m_Picture.LoadFromFile(change.m_Values.imagePath);
    return change;
}

// Runs without allocating because the Prepare methods reserved the room and built the lists. An
// installed change is left alone, so a repeated call is harmless. What is displaced moves into the
// change, which TakeBack needs to undo it.
void CQV518KDoc::Install(CDesignChange& change) noexcept
{
    if (change.m_Installed)
        return;
    switch (change.m_Kind) {
    case CDesignChange::Kind::kNone:
        // Leaves m_Installed false, so TakeBack ignores an empty change as well.
        return;
    case CDesignChange::Kind::kCommit: {
        m_Outlines.Seal(change.m_Outlines);
        m_ImageOutlines.Seal(change.m_Images);
        const std::size_t kept =
            std::min(static_cast<std::size_t>(std::max(m_UndoIndex, 0)), m_History.size());
        for (std::size_t i = kept; i < m_History.size(); ++i)
            change.m_Dropped.push_back(std::move(m_History[i]));
        // Removes the emptied places of the dropped steps, so that the new step lands directly
        // after the version it was made from.
        m_History.resize(kept);
        m_History.push_back(std::move(change.m_Step));
        for (std::size_t i = 0; i < change.m_OldestCount; ++i)
            change.m_Oldest.push_back(std::move(m_History[i]));
        m_History.erase(m_History.begin(),
                        m_History.begin() + static_cast<std::ptrdiff_t>(change.m_OldestCount));
        // The oldest step left now answers for the outlines it shared with those removed. A front
        // step always exists, since the new one was just added.
        m_History.front().bytes += change.m_Carried;
        m_HistoryBytes = change.m_BytesAfter;
        break;
    }
    case CDesignChange::Kind::kRestore:
        m_Outlines.Restore(change.m_OutlineRestoring);
        m_ImageOutlines.Restore(change.m_ImageRestoring);
        SwapValues(change.m_Values);
        std::swap(m_Picture, change.m_Picture);
        break;
    case CDesignChange::Kind::kRestart:
        m_Outlines.Seal(change.m_Outlines);
        m_ImageOutlines.Seal(change.m_Images);
        // The former history ends up in the change, from where it is either swapped back by
        // TakeBack or handed over to be freed.
        m_History.swap(change.m_History);
        m_HistoryBytes = change.m_BytesAfter;
        break;
    }
    m_UndoIndex = change.m_Index;
    change.m_Installed = true;
}

// Undoes Install step by step in reverse order, so it expects the document as Install left it,
// with any later change taken back first.
void CQV518KDoc::TakeBack(CDesignChange& change) noexcept
{
    if (!change.m_Installed)
        return;
    switch (change.m_Kind) {
    case CDesignChange::Kind::kNone:
        break;
    case CDesignChange::Kind::kCommit:
        // Every step goes back into the room it had: nothing is allocated.
        m_History.front().bytes -= change.m_Carried;
        // The carried bytes were subtracted before this insertion because the front is still the
        // step they were added to; afterwards the front is another one.
        m_History.insert(m_History.begin(), std::make_move_iterator(change.m_Oldest.begin()),
                         std::make_move_iterator(change.m_Oldest.end()));
        change.m_Oldest.clear();
        // The new step is still last here, as the dropped ones are put back only after it has been
        // removed.
        change.m_Step = std::move(m_History.back());
        m_History.pop_back();
        for (CHistoryStep& step : change.m_Dropped)
            m_History.push_back(std::move(step));
        change.m_Dropped.clear();
        m_HistoryBytes = change.m_BytesBefore;
        m_ImageOutlines.Unseal(change.m_Images);
        m_Outlines.Unseal(change.m_Outlines);
        break;
    case CDesignChange::Kind::kRestore:
        std::swap(m_Picture, change.m_Picture);
        SwapValues(change.m_Values);
        m_ImageOutlines.Unrestore(change.m_ImageRestoring);
        m_Outlines.Unrestore(change.m_OutlineRestoring);
        break;
    case CDesignChange::Kind::kRestart:
        m_History.swap(change.m_History);
        m_HistoryBytes = change.m_BytesBefore;
        m_ImageOutlines.Unseal(change.m_Images);
        m_Outlines.Unseal(change.m_Outlines);
        break;
    }
    m_UndoIndex = change.m_IndexBefore;
    change.m_Installed = false;
}

// The change lives only in this call, so the commit cannot be taken back later, and the versions
// it pushed out are released when it returns.
void CQV518KDoc::PushUndoStock()
{
    CDesignChange change = PrepareCommit();
    Install(change);
    UpdateAllViews(nullptr, kHintDescriptionChanged);
}

void CQV518KDoc::RestoreUndoStock(int n)
{
    CDesignChange change = PrepareRestore(n);
    // Install moves the index to n, and it is put back here for the caller to set. Going from
    // version 5 to 4, the caller must store 4; otherwise the next commit would still follow
    // version 5.
    const int index = m_UndoIndex;
    Install(change);
    m_UndoIndex = index;
    UpdateAllViews(nullptr, kHintDescriptionChanged);
}

CDesignChange CQV518KDoc::PrepareRestart()
{
    // The design as it is, sealed (it costs what changed since the last version), and
    // counted whole: it is now the only version holding what it holds.
    CDesignChange change;
    change.m_Kind = CDesignChange::Kind::kRestart;
    change.m_IndexBefore = m_UndoIndex;
    change.m_Index = 1;
    change.m_Outlines = m_Outlines.PrepareSeal();
    change.m_Images = m_ImageOutlines.PrepareSeal();
    auto version = std::make_shared<CDesignVersion>();
    version->outlines = change.m_Outlines.list;
    version->imageOutlines = change.m_Images.list;
    version->values = Values();
    CHistoryStep step;
    // Unlike a commit, this counts every outline and not only the new ones, as no earlier version
    // is left to share them with. The budget is not applied: the single version is kept whatever
    // its size.
    step.bytes = sizeof(CDesignVersion) + CDesignOutlines::BytesOf(version->outlines) +
                 CDesignOutlines::BytesOf(version->imageOutlines);
    step.version = std::move(version);
    change.m_History.reserve(1);
    change.m_History.push_back(std::move(step));
    change.m_BytesBefore = m_HistoryBytes;
    change.m_BytesAfter = change.m_History.front().bytes;
    return change;
}

void CQV518KDoc::RestartUndoHistory()
{
    CDesignChange change = PrepareRestart();
    // Room for one more future is made before Install, so a lack of memory is met while the old
    // history is still in place, and FreeHistorySteps can then store its future without growing
    // the vector.
    m_StocksFreed.reserve(m_StocksFreed.size() + 1);
    Install(change);
    // Comes after Install, because only then does the change hold the old history and not the new
    // one.
    FreeHistorySteps(TakeReplacedHistory(change));
    UpdateAllViews(nullptr, kHintDescriptionChanged);
}
