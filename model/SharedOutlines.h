#pragma once

#include "model/Outline.h"

#include <cstddef>
#include <memory>
#include <utility>

// A value shared by its copies until one of them is changed: a copy costs a pointer, so
// an edit keeps the value as it was by copying the holder, and a change (Edit) copies the
// value first only while another holder shares it.
template <typename T> class CCopyOnWrite
{
public:
    CCopyOnWrite() : m_Value(std::make_shared<T>()) {}
    explicit CCopyOnWrite(T value) : m_Value(std::make_shared<T>(std::move(value))) {}

    const T& operator*() const { return *m_Value; }
    const T* operator->() const { return m_Value.get(); }
    const T& Get() const { return *m_Value; }
    T& Edit()
    {
        if (m_Value.use_count() > 1)
            m_Value = std::make_shared<T>(*m_Value);
        return *m_Value;
    }
    CCopyOnWrite& operator=(T value)
    {
        m_Value = std::make_shared<T>(std::move(value));
        return *this;
    }
    friend void swap(CCopyOnWrite& a, CCopyOnWrite& b) noexcept { a.m_Value.swap(b.m_Value); }

private:
    std::shared_ptr<T> m_Value;
};

// An array of outlines replaced whole, never changed in place (the outline clipboard, the
// outlines waiting to be placed): a copy costs a pointer, so an edit keeps it as it was
// by copying the holder.
class CSharedOutlines
{
public:
    CSharedOutlines() = default;
    explicit CSharedOutlines(COutlineArray outlines) { Set(std::move(outlines)); }

    const COutlineArray& operator*() const { return m_Outlines ? *m_Outlines : Empty(); }
    const COutlineArray* operator->() const { return &**this; }
    bool empty() const { return !m_Outlines || m_Outlines->empty(); }
    std::size_t size() const { return m_Outlines ? m_Outlines->size() : 0; }
    COutlineArray::const_iterator begin() const { return (**this).begin(); }
    COutlineArray::const_iterator end() const { return (**this).end(); }
    const COutline& operator[](std::size_t i) const { return *(**this)[i]; }

    void Set(COutlineArray outlines)
    {
        m_Outlines = outlines.empty() ? nullptr : std::make_shared<COutlineArray>(std::move(outlines));
    }
    // The outlines themselves when no other holder shares them (this one is left empty),
    // else copies.
    COutlineArray Take()
    {
        if (!m_Outlines)
            return {};
        if (m_Outlines.use_count() > 1)
            return Copy();
        COutlineArray outlines = std::move(*m_Outlines);
        m_Outlines.reset();
        return outlines;
    }
    void clear() noexcept { m_Outlines.reset(); }
    // A copy of each outline, to be changed and set again.
    COutlineArray Copy() const
    {
        COutlineArray copies;
        copies.reserve(size());
        for (const auto& outline : *this)
            copies.push_back(std::make_unique<COutline>(*outline));
        return copies;
    }
    friend void swap(CSharedOutlines& a, CSharedOutlines& b) noexcept { a.m_Outlines.swap(b.m_Outlines); }

private:
    static const COutlineArray& Empty()
    {
        static const COutlineArray empty;
        return empty;
    }
    // Never changed while shared: only Take moves out of it, when nothing else holds it.
    std::shared_ptr<COutlineArray> m_Outlines;
};
