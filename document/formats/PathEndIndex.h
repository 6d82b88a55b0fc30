#pragma once

#include "document/formats/DrawingOutlines.h"
#include "document/formats/JoinStop.h"
#include "model/Outline.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

// The index of path ends of the joins' last stage (ConnectOutlines,
// document/formats/DrawingJoins.h).

// A path's two ends, its first point and its last end; the path has points.
inline std::pair<CPoint, CPoint> PathEnds(const COutline& path)
{
    return {path.m_PunchPoints.front(), path.m_PunchPoints[LastPathEndIndex(path.m_PunchPoints)]};
}

// Where the open paths of the last joining pass can be met: each path under its colour
// and each of its two ends, by its place in the array, taken out once it is joined. One
// sorted array of (colour, end, place), 16 bytes an end, with the next entry not taken
// out found through links that skip the taken (shortened as they are walked).
class CPathEndIndex
{
public:
    // The n paths, endsOf(i) telling path i's colour and two ends, or nothing for a path
    // without points (never joined). Once *stop is set the index is left unbuilt (Stopped).
    template <class EndsOf> CPathEndIndex(std::size_t n, const EndsOf& endsOf, const std::atomic<bool>* stop)
    {
        if (n > std::numeric_limits<std::uint32_t>::max())
            throw std::bad_alloc();
        m_Ends.reserve(2 * n);
        CJoinStopAsks ends(stop, "path ends");
        for (std::size_t i = 0; i < n; ++i) {
            if (ends.Step()) {
                m_Stopped = true;
                return;
            }
            const std::optional<std::tuple<WORD, CPoint, CPoint>> path = endsOf(i);
            if (!path)
                continue; // never joined
            const auto [colour, p, q] = *path;
            const auto place = static_cast<std::uint32_t>(i);
            m_Ends.push_back({p.x, p.y, place, colour});
            if (q != p)
                m_Ends.push_back({q.x, q.y, place, colour});
        }
        if (!SortUnlessStopped(m_Ends, Before, stop, "path ends sorted")) {
            m_Stopped = true;
            return;
        }
        m_Next.reserve(m_Ends.size() + 1);
        CJoinStopAsks links(stop, "path end links");
        for (std::size_t k = 0; k <= m_Ends.size(); ++k) {
            if (links.Step()) {
                m_Stopped = true;
                return;
            }
            m_Next.push_back(static_cast<std::uint32_t>(k));
        }
    }

    bool Stopped() const { return m_Stopped; }

    // The first path at place `from` or later of the colour with an end on either point.
    std::optional<std::size_t> Next(WORD colour, CPoint p, CPoint q, std::size_t from)
    {
        std::optional<std::size_t> next;
        for (const CPoint at : {p, q}) {
            const std::size_t k = Alive(Find(colour, at, from));
            if (k < m_Ends.size() && SameEnd(m_Ends[k], colour, at) && (!next || m_Ends[k].place < *next))
                next = m_Ends[k].place;
        }
        return next;
    }

    // Takes the path at place i out, by the colour and ends it was indexed under.
    void Remove(std::size_t i, WORD colour, CPoint p, CPoint q)
    {
        for (const CPoint at : {p, q}) {
            const std::size_t k = Find(colour, at, i);
            if (k < m_Ends.size() && SameEnd(m_Ends[k], colour, at) && m_Ends[k].place == i)
                m_Next[k] = static_cast<std::uint32_t>(k + 1);
        }
    }

private:
    struct End
    {
        int x, y;
        std::uint32_t place;
        WORD colour;
    };
    static bool Before(const End& a, const End& b)
    {
        return std::tie(a.colour, a.x, a.y, a.place) < std::tie(b.colour, b.x, b.y, b.place);
    }
    static bool SameEnd(const End& e, WORD colour, CPoint at)
    {
        return e.colour == colour && e.x == at.x && e.y == at.y;
    }
    // The first entry at or after (colour, at, from).
    std::size_t Find(WORD colour, CPoint at, std::size_t from) const
    {
        const End key{at.x, at.y,
                      static_cast<std::uint32_t>(
                          std::min<std::size_t>(from, std::numeric_limits<std::uint32_t>::max())),
                      colour};
        return static_cast<std::size_t>(std::lower_bound(m_Ends.begin(), m_Ends.end(), key, Before) -
                                        m_Ends.begin());
    }
    // The first entry at k or after it not taken out (the end when none).
    std::size_t Alive(std::size_t k)
    {
        std::size_t root = k;
        while (m_Next[root] != root)
            root = m_Next[root];
        while (m_Next[k] != k) {
            const std::size_t next = m_Next[k];
            m_Next[k] = static_cast<std::uint32_t>(root);
            k = next;
        }
        return root;
    }

    std::vector<End> m_Ends;
    std::vector<std::uint32_t> m_Next; // an entry's own place, or one nearer the next not taken out
    bool m_Stopped = false;
};
