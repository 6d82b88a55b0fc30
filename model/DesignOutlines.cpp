/*
 * Keeps an editable list of outlines that can be sealed as a version, put back to it or moved to
 * another. Edits flag what they touch and move removed outlines that have a stored form into
 * m_Gone; from these and the base and slot in the entries PutBack rebuilds the sealed list.
 * Sealing and restoring take two steps: a const Prepare step allocates and may throw, then a
 * noexcept step installs by moves and swaps and leaves the old state in the same object for Unseal
 * or Unrestore. Entries are matched by index, so the list must not be edited between these steps.
 */
#include "model/DesignOutlines.h"

#include "model/CheckedIndex.h"

#include <algorithm>
#include <utility>

// Exchanges the six members one for one, so a member added to the class has to be added here too.
void swap(CDesignOutlines& a, CDesignOutlines& b) noexcept
{
    using std::swap;
    swap(a.m_Entries, b.m_Entries);
    swap(a.m_Gone, b.m_Gone);
    swap(a.m_Spare, b.m_Spare);
    swap(a.m_Sealed, b.m_Sealed);
    swap(a.m_ChangedCount, b.m_ChangedCount);
    swap(a.m_Reordered, b.m_Reordered);
}

const COutline* CDesignOutlines::at(std::size_t i) const
{
    return CheckedAt(m_Entries, static_cast<std::ptrdiff_t>(i)).outline.get();
}

// An entry edited twice counts once. The count is not lowered when a changed outline is later
// taken out; that does no harm, as Changed asks just whether it is above zero and a removal sets
// m_Reordered anyway.
void CDesignOutlines::MarkChanged(Entry& entry)
{
    if (!entry.changed) {
        entry.changed = true;
        ++m_ChangedCount;
    }
}

// The outline is flagged before the caller touches it, so asking for it is enough to have it
// stored anew at the next seal. The reference outlives moves of the entry within the list, since
// the outline has its own allocation.
COutline& CDesignOutlines::Edit(std::size_t i)
{
    Entry& entry = CheckedAt(m_Entries, static_cast<std::ptrdiff_t>(i));
    MarkChanged(entry);
    return *entry.outline;
}

void CDesignOutlines::RoomToTakeOut(std::size_t count)
{
    if (m_Gone.capacity() - m_Gone.size() >= count)
        return;
    // Growing by at least half keeps a run of single removals from reallocating each time: with 8
    // held in a capacity of 8, room for one more asks for max(9, 12, 8) = 12.
    m_Gone.reserve(
        std::max({m_Gone.size() + count, m_Gone.capacity() + m_Gone.capacity() / 2, std::size_t{8}}));
}

void CDesignOutlines::Insert(std::size_t i, std::unique_ptr<COutline> outline)
{
    if (!outline)
        ThrowInvalidArgument("no outline to put in the design");
    Entry entry;
    entry.outline = std::move(outline);
    i = std::min(i, m_Entries.size());
    m_Entries.insert(m_Entries.begin() + static_cast<std::ptrdiff_t>(i), std::move(entry));
    // Despite its name the flag stands for any change of the list's make-up, insertions and
    // removals included, which the per-entry changed flags cannot show.
    m_Reordered = true;
}

void CDesignOutlines::Erase(std::size_t i)
{
    const std::size_t one[] = {i};
    Erase(one);
}

void CDesignOutlines::Erase(std::span<const std::size_t> indices)
{
    if (indices.empty())
        return;
    // Checked in full before the first move, so a bad index throws with the list untouched.
    // Strictly ascending order is also what lets the pass below look at just the next index.
    for (std::size_t k = 0; k < indices.size(); ++k)
        if (indices[k] >= m_Entries.size() || (k > 0 && indices[k] <= indices[k - 1]))
            ThrowInvalidArgument("outline indices to take out not ascending within the design");
    RoomToTakeOut(indices.size());
    // One pass: each outline kept moves once to where it now stands.
    std::size_t next = 0;
    // Starts at the first index taken out, so kept stays below i and no entry is moved onto
    // itself. Taking {1, 3} out of five: 2 moves to 1, 4 moves to 2, and the list is cut to 3.
    std::size_t kept = indices.front();
    for (std::size_t i = indices.front(); i < m_Entries.size(); ++i) {
        if (next < indices.size() && indices[next] == i) {
            ++next;
            // An outline put in since the last seal has no base and no place in the sealed
            // version, so it is freed instead of held.
            if (m_Entries[i].base)
                m_Gone.push_back(std::move(m_Entries[i]));
            continue;
        }
        m_Entries[kept++] = std::move(m_Entries[i]);
    }
    m_Entries.resize(kept);
    m_Reordered = true;
}

void CDesignOutlines::Replace(std::size_t i, std::unique_ptr<COutline> outline)
{
    if (!outline)
        ThrowInvalidArgument("no outline to put in the design");
    Entry& entry = CheckedAt(m_Entries, static_cast<std::ptrdiff_t>(i));
    // May throw, so it comes before the entry is moved from; after it the push into m_Gone needs
    // no allocation and the old outline cannot be lost halfway.
    RoomToTakeOut();
    Entry fresh;
    fresh.outline = std::move(outline);
    if (entry.base)
        m_Gone.push_back(std::move(entry));
    entry = std::move(fresh);
    m_Reordered = true;
}

void CDesignOutlines::Reorder(std::span<const std::size_t> order)
{
    std::vector<bool> named(m_Entries.size());
    for (const std::size_t i : order) {
        if (i >= m_Entries.size() || named[i])
            ThrowInvalidArgument("outline order naming an outline outside the design or twice");
        named[i] = true;
    }
    std::vector<Entry> entries;
    entries.reserve(order.size());
    // Cannot wrap: the loop above let no index through twice or out of range, so order is no
    // longer than the list.
    RoomToTakeOut(m_Entries.size() - order.size());
    for (const std::size_t i : order)
        entries.push_back(std::move(m_Entries[i]));
    // What order left out is held if the sealed version has it; the rest is freed with the old
    // vector. Order {2, 0} of A, B, C gives C, A and holds B.
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
        if (!named[i] && m_Entries[i].base)
            m_Gone.push_back(std::move(m_Entries[i]));
    m_Entries.swap(entries);
    m_Reordered = true;
}

void CDesignOutlines::clear()
{
    RoomToTakeOut(m_Entries.size());
    for (Entry& entry : m_Entries)
        if (entry.base)
            m_Gone.push_back(std::move(entry));
    m_Entries.clear();
    m_Reordered = true;
}

void CDesignOutlines::Insert(std::size_t i, std::vector<std::unique_ptr<COutline>>&& array)
{
    for (const auto& outline : array)
        if (!outline)
            ThrowInvalidArgument("no outline to put in the design");
    i = std::min(i, m_Entries.size());
    // Both allocations come before the first outline leaves array, so running out of memory leaves
    // the caller's array and the list as they were.
    std::vector<Entry> entries(array.size());
    m_Entries.reserve(m_Entries.size() + array.size());
    for (std::size_t k = 0; k < array.size(); ++k)
        entries[k].outline = std::move(array[k]);
    array.clear();
    m_Entries.insert(m_Entries.begin() + static_cast<std::ptrdiff_t>(i),
                     std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    m_Reordered = true;
}

CDesignOutlines::SSealing CDesignOutlines::PrepareSeal() const
{
    SSealing sealing;
    const std::size_t count = m_Entries.size();
    sealing.stored.reserve(count);
    for (const Entry& entry : m_Entries) {
        // An unchanged outline shares the stored form it already has, so its points are not copied
        // and it adds nothing to either byte figure.
        if (entry.base && !entry.changed) {
            sealing.stored.push_back(entry.base);
            continue;
        }
        auto stored = std::make_shared<const CStoredOutline>(*entry.outline);
        sealing.madeBytes += stored->Bytes();
        sealing.stored.push_back(std::move(stored));
        if (entry.base)
            sealing.droppedBytes += entry.base->Bytes();
    }
    // Entries enter m_Gone only with a base, so it can be read here without a check.
    for (const Entry& entry : m_Gone)
        sealing.droppedBytes += entry.base->Bytes();
    std::size_t chunkBytes = 0;
    sealing.list = COutlineList::Make(
        count, &m_Sealed, [&](std::size_t i) -> const CStoredOutlinePtr& { return sealing.stored[i]; },
        &chunkBytes);
    sealing.madeBytes += chunkBytes;
    // Room for the entries Seal will push, and below for the list PutBack will build; both of
    // those are noexcept and rely on it.
    sealing.before.reserve(count);
    if (m_Spare.capacity() < count)
        sealing.spare.reserve(count);
    return sealing;
}

void CDesignOutlines::Seal(SSealing& sealing) noexcept
{
    if (sealing.installed || sealing.stored.size() != m_Entries.size())
        return;
    for (std::size_t i = 0; i < m_Entries.size(); ++i) {
        Entry& entry = m_Entries[i];
        // Carries only the bookkeeping Unseal needs; the outline itself stays in the list, so its
        // pointer here is null.
        Entry kept;
        kept.base = std::move(entry.base);
        kept.slot = entry.slot;
        kept.changed = entry.changed;
        sealing.before.push_back(std::move(kept));
        entry.base = sealing.stored[i];
        entry.slot = i;
        entry.changed = false;
    }
    // The held outlines move into the sealing instead of being freed, as Unseal needs them back
    // for the earlier version's put-back.
    sealing.gone.swap(m_Gone);
    if (sealing.spare.capacity() > m_Spare.capacity())
        sealing.spare.swap(m_Spare);
    sealing.sealed = m_Sealed;
    m_Sealed = sealing.list;
    sealing.changedCount = std::exchange(m_ChangedCount, 0);
    sealing.reordered = std::exchange(m_Reordered, false);
    sealing.installed = true;
}

// Restores the bookkeeping alone, since Seal moved no outline. It does nothing unless the seal is
// installed and the list has the same number of entries.
void CDesignOutlines::Unseal(SSealing& sealing) noexcept
{
    if (!sealing.installed || sealing.before.size() != m_Entries.size())
        return;
    for (std::size_t i = 0; i < m_Entries.size(); ++i) {
        Entry& entry = m_Entries[i];
        Entry& kept = sealing.before[i];
        entry.base = std::move(kept.base);
        entry.slot = kept.slot;
        entry.changed = kept.changed;
    }
    sealing.before.clear();
    sealing.gone.swap(m_Gone);
    m_Sealed = sealing.sealed;
    m_ChangedCount = sealing.changedCount;
    m_Reordered = sealing.reordered;
    sealing.installed = false;
}

void CDesignOutlines::SealNow()
{
    SSealing sealing = PrepareSeal();
    Seal(sealing);
}

// Example: A, B, C are sealed, then B is taken out, C edited and X put in front. X is freed, A and
// C go to slots 0 and 2 from the list, B to slot 1 from m_Gone, and C is rewritten from its base.
void CDesignOutlines::PutBack() noexcept
{
    if (!Changed() && m_Gone.empty())
        return;
    // What was put in goes first: its memory may be what the rewriting below needs.
    for (Entry& entry : m_Entries)
        if (!entry.base)
            entry.outline.reset();
    // Every outline of the sealed version is here or among those taken out, and the
    // spare list has its room (made at the seal), so the list is put together again
    // without allocating.
    m_Spare.clear();
    m_Spare.resize(m_Sealed.size());
    const auto place = [this](Entry& entry) {
        if (entry.base && entry.slot < m_Spare.size())
            m_Spare[entry.slot] = std::move(entry);
    };
    for (Entry& entry : m_Entries)
        place(entry);
    for (Entry& entry : m_Gone)
        place(entry);
    for (Entry& entry : m_Spare) {
        if (!entry.changed)
            continue;
        // In its own arrays' room (an edit in place rarely shrinks them); should one have
        // lost it, the memory the edit freed above is there to be had.
        entry.base->AssignTo(*entry.outline);
        entry.changed = false;
    }
    m_Entries.swap(m_Spare);
    m_Spare.clear();
    m_Gone.clear();
    m_ChangedCount = 0;
    m_Reordered = false;
}

CDesignOutlines::SRestoring CDesignOutlines::PrepareRestore(const COutlineList& target) const
{
    SRestoring restoring;
    restoring.target = target;
    const std::size_t n = m_Entries.size();
    const std::size_t m = target.size();
    restoring.steps.resize(m);
    std::vector<bool> used(n);
    restoring.sealed = m_Sealed;
    // Compares stored forms by pointer, not by content; a changed outline no longer matches its
    // base and is left for rewriting or making.
    const auto same = [&](std::size_t e, std::size_t j) {
        const Entry& entry = m_Entries[e];
        return entry.base && !entry.changed && entry.base == target[j];
    };
    // Most versions differ from the next in a few outlines: the outlines before and after
    // them are matched in place, the rest by their stored forms.
    std::size_t prefix = 0;
    while (prefix < n && prefix < m && same(prefix, prefix)) {
        restoring.steps[prefix] = {SRestoring::Kind::kKeep, prefix, nullptr, m_Entries[prefix].slot};
        used[prefix] = true;
        ++prefix;
    }
    std::size_t suffix = 0;
    // The bounds keep the suffix from claiming an entry or target the prefix already has. With 5
    // entries and a target of 6 that has one more at index 2, the prefix takes 2, the suffix 3,
    // and target 2 is left.
    while (suffix < n - prefix && suffix < m - prefix && same(n - 1 - suffix, m - 1 - suffix)) {
        restoring.steps[m - 1 - suffix] = {SRestoring::Kind::kKeep, n - 1 - suffix, nullptr,
                                           m_Entries[n - 1 - suffix].slot};
        used[n - 1 - suffix] = true;
        ++suffix;
    }
    std::unordered_map<const CStoredOutline*, std::size_t> byStored;
    byStored.reserve(n - prefix - suffix);
    for (std::size_t e = prefix; e < n - suffix; ++e)
        if (m_Entries[e].base && !m_Entries[e].changed)
            byStored.emplace(m_Entries[e].base.get(), e);
    std::vector<std::size_t> unmatched;
    for (std::size_t j = prefix; j < m - suffix; ++j) {
        const auto found = byStored.find(target[j].get());
        // The used check matters when the target holds one stored form twice: the entry can be
        // moved only once, so the second place is left unmatched.
        if (found != byStored.end() && !used[found->second]) {
            restoring.steps[j] = {SRestoring::Kind::kKeep, found->second, nullptr,
                                  m_Entries[found->second].slot};
            used[found->second] = true;
        } else {
            unmatched.push_back(j);
        }
    }
    // The outlines no longer needed take the target's outlines in their arrays' room.
    std::size_t free = prefix;
    for (const std::size_t j : unmatched) {
        // Only an outline still as stored can be written back by Unrestore.
        while (free < n - suffix && (used[free] || !m_Entries[free].base || m_Entries[free].changed))
            ++free;
        // When the target does not fit, free stays where it is and the same outline is offered to
        // the next unmatched one. The base is kept in the step so that Unrestore can write the old
        // content back.
        if (free < n - suffix && target[j]->FitsIn(*m_Entries[free].outline)) {
            restoring.steps[j] = {SRestoring::Kind::kRewrite, free, m_Entries[free].base,
                                  m_Entries[free].slot};
            used[free] = true;
            continue;
        }
        restoring.steps[j] = {SRestoring::Kind::kMade, restoring.made.size(), nullptr, 0};
        restoring.made.push_back(std::make_unique<COutline>(target[j]->Make()));
    }
    restoring.entries.reserve(m);
    if (m_Spare.capacity() < m)
        restoring.spare.reserve(m);
    return restoring;
}

void CDesignOutlines::Restore(SRestoring& restoring) noexcept
{
    const COutlineList& target = restoring.target;
    if (restoring.installed || restoring.steps.size() != target.size())
        return;
    for (std::size_t j = 0; j < target.size(); ++j) {
        const SRestoring::Step step = restoring.steps[j];
        Entry entry;
        switch (step.kind) {
        case SRestoring::Kind::kKeep:
            entry = std::move(m_Entries[step.source]);
            break;
        case SRestoring::Kind::kRewrite:
            entry = std::move(m_Entries[step.source]);
            target[j]->AssignTo(*entry.outline); // fits: nothing allocated
            break;
        case SRestoring::Kind::kMade:
            entry.outline = std::move(restoring.made[step.source]);
            break;
        }
        entry.base = target[j];
        entry.slot = j;
        entry.changed = false;
        restoring.entries.push_back(std::move(entry));
    }
    // The outlines left over go with the restoring, freed by its owner.
    m_Entries.swap(restoring.entries);
    if (restoring.spare.capacity() > m_Spare.capacity())
        m_Spare.swap(restoring.spare);
    // Outlines held for a put-back to the former version are freed here and not kept for
    // Unrestore, which is why the list should be sealed beforehand.
    m_Gone.clear();
    m_Sealed = target;
    m_ChangedCount = 0;
    m_Reordered = false;
    restoring.installed = true;
}

void CDesignOutlines::Unrestore(SRestoring& restoring) noexcept
{
    if (!restoring.installed || restoring.steps.size() != m_Entries.size())
        return;
    // The entries go back to their places in the list they came from, which holds the
    // outlines the restore left over where they were.
    for (std::size_t j = 0; j < m_Entries.size(); ++j) {
        const SRestoring::Step& step = restoring.steps[j];
        Entry& entry = m_Entries[j];
        switch (step.kind) {
        case SRestoring::Kind::kKeep:
            // Base is still right, as a kept entry has the same stored form in both versions; just
            // the slot was renumbered by Restore.
            entry.slot = step.slot;
            restoring.entries[step.source] = std::move(entry);
            break;
        case SRestoring::Kind::kRewrite:
            // The arrays kept their room: the outline it was fits again.
            step.base->AssignTo(*entry.outline);
            entry.base = step.base;
            entry.slot = step.slot;
            restoring.entries[step.source] = std::move(entry);
            break;
        case SRestoring::Kind::kMade:
            // Made outlines have no place in the old list, so they return to the restoring, which
            // owns them again.
            restoring.made[step.source] = std::move(entry.outline);
            break;
        }
    }
    m_Entries.swap(restoring.entries);
    restoring.entries.clear();
    m_Sealed = restoring.sealed;
    m_ChangedCount = 0;
    m_Reordered = false;
    restoring.installed = false;
}

std::size_t CDesignOutlines::BytesOf(const COutlineList& list)
{
    std::size_t bytes = 0;
    const CStoredOutline* last = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i].get() != last) {
            last = list[i].get();
            bytes += last->Bytes();
        }
    // The chunk part is an estimate from the list's length: size / kChunk + 1 chunks, so an empty
    // list counts one and an exact multiple of kChunk one more than it fills.
    return bytes +
           (list.size() / COutlineList::kChunk + 1) * (COutlineList::kChunk * sizeof(CStoredOutlinePtr) + 48);
}
