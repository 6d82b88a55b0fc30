#pragma once

#include "model/Outline.h"
#include "model/OutlineList.h"
#include "model/StoredOutline.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

// The outlines of an open design, in sewing order, as the editor shows and edits them,
// standing on the versions of the design (OutlineList.h). Reading is const: an outline is
// changed only through Edit, Insert, Erase, Replace and the rest below, so the list knows
// every outline an edit touched and nothing is kept by hand.
//
// Sealing makes the outlines as they are the list's sealed version: each outline then
// stands on its stored form in it (an outline unchanged since the version before keeps the
// stored form it had, so a version costs what changed since). Until the next seal, every
// outline the edit changed, replaced or took out is known, and PutBack returns the list to
// the sealed version: outlines taken out or replaced are held, whole, until then; one
// changed in place is written back from its stored form in its own arrays' room. Restore
// goes to another version (Undo, Redo) the same way: an outline both versions hold stays,
// every other is written from its stored form into an outline the list no longer needs,
// so no second design is built.
//
// The points' selected flags are the view's, not the design's: a version keeps every
// point unselected, and SelectionFlags gives an outline for its flags alone.
class CDesignOutlines
{
    struct Entry
    {
        std::unique_ptr<COutline> outline;
        // The stored form it stood on at the last seal, and its index then; none for an
        // outline put in since.
        CStoredOutlinePtr base;
        std::size_t slot = 0;
        // Changed in place (Edit) since the last seal.
        bool changed = false;
    };

public:
    CDesignOutlines() = default;
    CDesignOutlines(const CDesignOutlines&) = delete;
    CDesignOutlines& operator=(const CDesignOutlines&) = delete;
    CDesignOutlines(CDesignOutlines&&) noexcept = default;
    CDesignOutlines& operator=(CDesignOutlines&&) noexcept = default;
    friend void swap(CDesignOutlines& a, CDesignOutlines& b) noexcept;

    // --- reading ---
    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = const COutline*;
        using difference_type = std::ptrdiff_t;
        using pointer = const COutline* const*;
        using reference = const COutline*;
        const_iterator() = default;
        explicit const_iterator(const Entry* entry) : m_Entry(entry) {}
        const COutline* operator*() const { return m_Entry->outline.get(); }
        const COutline* operator[](difference_type n) const { return m_Entry[n].outline.get(); }
        const_iterator& operator++()
        {
            ++m_Entry;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_Entry;
            return old;
        }
        const_iterator& operator--()
        {
            --m_Entry;
            return *this;
        }
        const_iterator& operator+=(difference_type n)
        {
            m_Entry += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n)
        {
            m_Entry -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.m_Entry - b.m_Entry; }
        friend bool operator==(const_iterator a, const_iterator b) { return a.m_Entry == b.m_Entry; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.m_Entry <=> b.m_Entry; }

    private:
        const Entry* m_Entry = nullptr;
    };
    using value_type = const COutline*;

    std::size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    const COutline* operator[](std::size_t i) const { return m_Entries[i].outline.get(); }
    // Throws CInvalidArgumentException for an index outside the list.
    const COutline* at(std::size_t i) const;
    const COutline* front() const { return m_Entries.front().outline.get(); }
    const COutline* back() const { return m_Entries.back().outline.get(); }
    const_iterator begin() const { return const_iterator(m_Entries.data()); }
    const_iterator end() const { return const_iterator(m_Entries.data() + m_Entries.size()); }

    // --- changing ---
    // The outline at i to be changed in place.
    COutline& Edit(std::size_t i);
    // The outline at i for its points' selected flags alone.
    COutline& SelectionFlags(std::size_t i) { return *m_Entries[i].outline; }
    // Puts outline in at i (at the end when i is past it).
    void Insert(std::size_t i, std::unique_ptr<COutline> outline);
    void push_back(std::unique_ptr<COutline> outline) { Insert(size(), std::move(outline)); }
    void Append(COutline&& outline) { push_back(std::make_unique<COutline>(std::move(outline))); }
    // Takes the outline at i out.
    void Erase(std::size_t i);
    // Takes out the outlines at the indices (ascending, each once), in one pass.
    void Erase(std::span<const std::size_t> indices);
    // Puts outline in place of the one at i, which is held whole (a put-back takes it
    // back without writing anything).
    void Replace(std::size_t i, std::unique_ptr<COutline> outline);
    // The outlines in a new order: order[k] is the index of the outline to stand k-th;
    // an outline it does not name is taken out. Each index at most once.
    void Reorder(std::span<const std::size_t> order);
    void clear();
    void reserve(std::size_t count) { m_Entries.reserve(count); }
    // The outlines of array appended (moved in), as a read makes them.
    void Append(std::vector<std::unique_ptr<COutline>>&& array) { Insert(size(), std::move(array)); }
    // The outlines of array put in at i, in their order (at the end when i is past it).
    void Insert(std::size_t i, std::vector<std::unique_ptr<COutline>>&& array);

    // --- versions ---
    // Whether anything changed since the last seal (selected flags aside).
    bool Changed() const { return m_Reordered || m_ChangedCount > 0; }
    const COutlineList& Sealed() const { return m_Sealed; }

    // A seal made ready: the version of the outlines as they are, with what installing it
    // replaces, so the seal can be taken back.
    struct SSealing
    {
        COutlineList list;
        // The memory of the stored outlines and chunks the seal made, and of those of the
        // sealed version that the new one no longer holds.
        std::size_t madeBytes = 0;
        std::size_t droppedBytes = 0;

    private:
        friend class CDesignOutlines;
        std::vector<CStoredOutlinePtr> stored; // per outline, its stored form in list
        std::vector<Entry> before;             // the entries' bases as they were, after Seal
        std::vector<Entry> spare;
        std::vector<Entry> gone;
        COutlineList sealed;
        std::size_t changedCount = 0;
        bool reordered = false;
        bool installed = false;
    };
    // All that can fail: the changed outlines stored, the list made. Nothing changes here.
    SSealing PrepareSeal() const;
    // The prepared version becomes the sealed one. Allocates nothing.
    void Seal(SSealing& sealing) noexcept;
    // Takes a seal back: the list stands as it was before Seal.
    void Unseal(SSealing& sealing) noexcept;
    // PrepareSeal and Seal at once.
    void SealNow();

    // Back to the sealed version: what was put in is dropped, what was taken out or
    // replaced goes back, and each outline changed in place is written from its stored
    // form. Writing one allocates only when its arrays lost the room it needs.
    void PutBack() noexcept;

    // Going to another version (Undo, Redo), made ready: all that can fail, nothing
    // changed. The list is expected sealed (a changed outline is written anew too).
    struct SRestoring
    {
    private:
        friend class CDesignOutlines;
        enum class Kind : unsigned char
        {
            kKeep,    // the entry of source, as it is
            kRewrite, // the entry of source, written from the target's stored form
            kMade,    // made here
        };
        struct Step
        {
            Kind kind = Kind::kKeep;
            std::size_t source = 0;
            // What the source entry stood on, for Unrestore.
            CStoredOutlinePtr base;
            std::size_t slot = 0;
        };
        COutlineList target;
        COutlineList sealed;
        std::vector<Step> steps;
        std::vector<std::unique_ptr<COutline>> made;
        std::vector<Entry> entries;
        std::vector<Entry> spare;
        bool installed = false;
    };
    SRestoring PrepareRestore(const COutlineList& target) const;
    void Restore(SRestoring& restoring) noexcept;
    // Takes a restore back, the list standing as before it; exact from a sealed list.
    void Unrestore(SRestoring& restoring) noexcept;
    // The memory of the stored outlines and chunks of a list, each counted once.
    static std::size_t BytesOf(const COutlineList& list);

private:
    void MarkChanged(Entry& entry);
    // Room to hold one more entry taken out, made before anything changes.
    void RoomToTakeOut(std::size_t count = 1);

    std::vector<Entry> m_Entries;
    // Entries taken out or replaced since the last seal, held for a put-back.
    std::vector<Entry> m_Gone;
    // Room for a put-back's list, made when a version is sealed.
    std::vector<Entry> m_Spare;
    COutlineList m_Sealed;
    std::size_t m_ChangedCount = 0;
    bool m_Reordered = false;
};
