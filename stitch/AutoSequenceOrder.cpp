/*
 * Orders outlines for sewing so that the jumps between them cost little in distance, in turning
 * angle or in a mix of both. The constructor makes one node per outline, or two if it may be sewn
 * backwards, and fills three cost matrices; ComputeOrder then picks a matrix and a search by
 * method number. One search is greedy, the other settles three positions at a time. An order lists
 * node numbers: node v is outline v % m_nWorkCount, sewn backwards when v is m_nWorkCount or more.
 */
#include "stitch/AutoSequenceOrder.h"

#include "model/Outline.h"
#include "model/PlaneGeometry.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The turn between two directions, 0..pi.
double Turn(double x, double y)
{
    // Holds for angles in 0..2pi: 0.1 and 6.2 differ by 6.1, more than pi, so the turn is 2pi less
    // 6.1, about 0.18.
    double t = x > y ? x - y : y - x;
    if (t > kPi)
        t = kTwoPi - t;
    return t;
}

// A direction turned back, kept in 0..2pi.
double Backward(double a)
{
    double d = a - kPi;
    if (d < 0.0)
        d += kTwoPi;
    return d;
}

struct NodeEnds
{
    CPoint entry;
    CPoint exit;
    double exitDirection = 0.0;
    double entryDirection = 0.0;
};

// Either angle of SSewingEnds serves as it stands when the outline is left at that end, and turned
// by pi when it is entered there.
NodeEnds NodeOf(const SSewingEnds& e, bool reversed)
{
    if (!reversed)
        return {e.start, e.end, e.endAngle, Backward(e.startAngle)};
    return {e.end, e.start, e.startAngle, Backward(e.endAngle)};
}

// Ends that touch cost one turn at the shared point. Otherwise the cost is the turn onto the jump
// line plus the turn off it, at most 2pi in all.
double AngleBetween(const NodeEnds& u, const NodeEnds& v)
{
    if (u.exit == v.entry)
        return Turn(u.exitDirection, v.entryDirection);
    const double j = CalcLineAngle(u.exit, v.entry);
    return Turn(u.exitDirection, j) + Turn(j, v.entryDirection);
}

} // namespace

SSewingEnds SewingEndsOf(const COutline& outline)
{
    SSewingEnds e;
    outline.GetSewingStartPoint(&e.start);
    outline.GetSewingEndPoint(&e.end);
    e.startAngle = outline.GetSewingStartAngle();
    e.endAngle = outline.GetSewingEndAngle();
    return e;
}

CAutoSequenceOrder::CAutoSequenceOrder(std::vector<SSewingEnds> ends, CPoint start, bool swapStartEnd)
    : m_Ends(std::move(ends)), m_ptStart(start), m_bSwapStartEnd(swapStartEnd)
{
    m_nWorkCount = static_cast<int>(m_Ends.size());
    m_nNodeCount = swapStartEnd ? 2 * m_nWorkCount : m_nWorkCount;
    BuildCostMatrices();
}

void CAutoSequenceOrder::BuildCostMatrices()
{
    const int k = m_nWorkCount;
    const int m = m_nNodeCount;
    // The matrices are read as [from][to]. The one row beyond the nodes is for the jump from the
    // start point.
    const auto rows = static_cast<std::size_t>(m) + 1;
    m_Distance.assign(rows, std::vector<double>(static_cast<std::size_t>(m), 0.0));
    m_Angle = m_Distance;
    m_Balance = m_Distance;
    std::vector<NodeEnds> nodes(static_cast<std::size_t>(m));
    for (int v = 0; v < m; ++v)
        nodes[v] = NodeOf(m_Ends[v % k], v >= k);
    for (int u = 0; u < m; ++u) {
        for (int v = 0; v < m; ++v) {
            // Both nodes are the same outline, so there is no jump between them. The -100 lies
            // below every real cost, so a search must rule out placed outlines and not rely on
            // cost alone.
            if (u % k == v % k) {
                m_Distance[u][v] = -100.0;
                m_Angle[u][v] = -100.0;
                continue;
            }
            m_Distance[u][v] = CalcDistance(nodes[u].exit, nodes[v].entry);
            m_Angle[u][v] = AngleBetween(nodes[u], nodes[v]);
        }
    }
    // When the start point is already the first outline's start, the extra row stays zero and
    // GetTotalCost leaves it out. Testing k first keeps m_Ends[0] from being read in an empty
    // list.
    m_bStartRow = k == 0 || m_ptStart != m_Ends[0].start;
    if (m_bStartRow) {
        for (int v = 0; v < m; ++v) {
            m_Distance[m][v] = CalcDistance(m_ptStart, nodes[v].entry);
            m_Angle[m][v] = m_ptStart == nodes[v].entry
                                ? 0.0
                                : Turn(CalcLineAngle(m_ptStart, nodes[v].entry), nodes[v].entryDirection);
        }
    }
    for (std::size_t u = 0; u < rows; ++u) {
        for (int v = 0; v < m; ++v) {
            const double d = m_Distance[u][v];
            // The 0.1 keeps length counting when there is no turn: a straight jump of 50 costs 5,
            // not 0. The -100 marks are copied as they are, since multiplying the two negatives
            // would make them a cost of 9990.
            m_Balance[u][v] = d >= 0.0 ? (m_Angle[u][v] + 0.1) * d : d;
        }
    }
}

// Sums the jumps into positions from + 1 to to - 1, and for from 0 also the jump from the start
// point. With from 3 and to 6 these are the jumps 3 to 4 and 4 to 5.
double CAutoSequenceOrder::GetTotalCost(const Order& order, const Matrix& matrix, int from, int to) const
{
    double sum = 0.0;
    if (order.empty())
        return sum;
    if (from == 0 && m_bStartRow)
        sum = matrix[m_nNodeCount][order[0]];
    for (int p = from + 1; p < to; ++p)
        sum += matrix[order[p - 1]][order[p]];
    return sum;
}

// Goes from the last node to the cheapest node of an outline not yet placed, until each outline is
// in the order once, in one direction.
CAutoSequenceOrder::Order CAutoSequenceOrder::GreedyOrder(const Matrix& matrix, int first) const
{
    const int k = m_nWorkCount;
    Order order{first};
    std::vector<char> placed(static_cast<std::size_t>(k), 0);
    placed[first % k] = 1;
    while (static_cast<int>(order.size()) < k) {
        const auto& row = matrix[order.back()];
        // Node 0 is only a place to begin and may be placed already, in which case the first free
        // node replaces it whatever its cost. Among equal costs the lowest node number stays.
        int best = 0;
        for (int v = 0; v < m_nNodeCount; ++v) {
            if (placed[v % k])
                continue;
            if (row[v] < row[best] || placed[best % k])
                best = v;
        }
        order.push_back(best);
        placed[best % k] = 1;
    }
    return order;
}

CAutoSequenceOrder::Order CAutoSequenceOrder::FixedFirstGreedy(const Matrix& matrix) const
{
    Order order = GreedyOrder(matrix, 0);
    // Node m_nWorkCount is outline 0 sewn backwards, so the first outline stays the same. The
    // reversed start is taken only when strictly cheaper.
    if (m_bSwapStartEnd) {
        Order alt = GreedyOrder(matrix, m_nWorkCount);
        if (GetTotalCost(alt, matrix, 0, m_nWorkCount) < GetTotalCost(order, matrix, 0, m_nWorkCount))
            order = std::move(alt);
    }
    return order;
}

CAutoSequenceOrder::Order CAutoSequenceOrder::GreedyOrderBestStart(const Matrix& matrix,
                                                                   const SAutoSequenceControl& control) const
{
    Order best = GreedyOrder(matrix, 0);
    double bestCost = GetTotalCost(best, matrix, 0, m_nWorkCount);
    for (int f = 1; f < m_nNodeCount; ++f) {
        // Cancelling drops the best order found so far and returns an empty one.
        if (control.Cancelled())
            return {};
        Order candidate = GreedyOrder(matrix, f);
        const double cost = GetTotalCost(candidate, matrix, 0, m_nWorkCount);
        if (cost < bestCost) {
            bestCost = cost;
            best = std::move(candidate);
        }
    }
    return best;
}

namespace {

// The ordered choices of w outlines out of pool (ascending) in lexicographic order, each
// handed to visit as the chosen outlines followed by the rest in ascending order.
template <typename Visit> void ForEachOrderedChoice(const std::vector<int>& pool, int w, Visit&& visit)
{
    // For the pool 0 1 2 and w = 1 the visits are 0 1 2, then 1 0 2, then 2 0 1.
    const int n = static_cast<int>(pool.size());
    std::vector<int> pick(static_cast<std::size_t>(w), 0);
    std::vector<char> used(static_cast<std::size_t>(n), 0);
    std::vector<int> arrangement;
    const auto recurse = [&](auto& self, int depth) -> void {
        if (depth == w) {
            // The same vector is refilled for each visit, so visit must copy whatever it wants to
            // keep.
            arrangement.clear();
            for (int i : pick)
                arrangement.push_back(pool[i]);
            for (int i = 0; i < n; ++i)
                if (!used[i])
                    arrangement.push_back(pool[i]);
            visit(arrangement);
            return;
        }
        for (int i = 0; i < n; ++i) {
            if (used[i])
                continue;
            used[i] = 1;
            pick[depth] = i;
            self(self, depth + 1);
            // Freed again on the way back, so that later picks at this depth and above can use it.
            used[i] = 0;
        }
    };
    recurse(recurse, 0);
}

} // namespace

// Tries every choice, order and allowed direction of outlines for positions pos to end - 1 and
// returns the cheapest. Positions before pos stay as they are, and the outlines left over follow
// in ascending order. The jump into the window counts, so pos must be at least 1; the jump out of
// it does not.
CAutoSequenceOrder::Order CAutoSequenceOrder::SearchWindowPlainly(Order tmp, const Matrix& matrix, int pos,
                                                                  int end) const
{
    const int k = m_nWorkCount;
    const int w = end - pos;
    Order result = tmp;
    double best = GetTotalCost(result, matrix, pos - 1, end);
    const auto consider = [&] {
        const double cost = GetTotalCost(tmp, matrix, pos - 1, end);
        if (cost < best) {
            best = cost;
            result = tmp;
        }
    };
    std::vector<int> pool;
    for (int p = pos; p < k; ++p)
        pool.push_back(tmp[p] % k);
    std::sort(pool.begin(), pool.end());
    bool firstChoice = true;
    ForEachOrderedChoice(pool, w, [&](const std::vector<int>& arrangement) {
        std::copy(arrangement.begin(), arrangement.end(), tmp.begin() + pos);
        // The callers pass a tail that is ascending and not reversed, so the first arrangement is
        // tmp as it came in, and its cost is already in best.
        if (!firstChoice)
            consider();
        firstChoice = false;
        // Counter 0 would reverse nothing, which was considered just above. With w = 3, counter 5
        // is binary 101 and reverses the first and third outlines.
        if (m_bSwapStartEnd) {
            // A base-two counter over the window, its first position the lowest digit.
            for (int counter = 1; counter < (1 << w); ++counter) {
                for (int i = 0; i < w; ++i)
                    tmp[pos + i] = (counter >> i) & 1 ? arrangement[i] + k : arrangement[i];
                consider();
            }
            for (int i = 0; i < w; ++i)
                tmp[pos + i] = arrangement[i];
        }
    });
    return result;
}

// Each window is settled for good before the next one starts from its last node. Eight outlines
// and a window of 3 give positions 1 to 3, 4 to 6, and then 7 alone.
CAutoSequenceOrder::Order CAutoSequenceOrder::OrderLookAheadPlain(int window, const Matrix& matrix,
                                                                  int first) const
{
    const int k = m_nWorkCount;
    Order tmp{first};
    for (int v = 0; v < k; ++v)
        if (v != first % k)
            tmp.push_back(v);
    for (int pos = 1; pos < k;) {
        const int end = pos + std::min(window, k - pos);
        tmp = SearchWindowPlainly(tmp, matrix, pos, end);
        pos = end;
    }
    return tmp;
}

// Does the work of SearchWindowPlainly for a window of three without costing every candidate in
// full. At least three outlines must be left from pos on.
void CAutoSequenceOrder::ChooseWindowOfThree(Order& tmp, int pos, const Matrix& matrix) const
{
    // The window's cost is ((s + m[l][a]) + m[a][b]) + m[b][c], summed in that order as
    // GetTotalCost sums it; adding a larger c never gives a smaller sum, so the least cost
    // over c is the sum with the least m[b][c]. That gives the least cost V of all
    // candidates; the chosen one is the first candidate in the plain search's order
    // (outlines lexicographic, then the direction counter) whose cost is V exactly.
    const int k = m_nWorkCount;
    const int dirs = m_bSwapStartEnd ? 2 : 1;
    const int l = tmp[pos - 1];
    // The start jump is the same for every candidate, but it belongs in the sum: leaving it out
    // could change the rounding, and with it which candidates tie.
    const double s = pos == 1 && m_bStartRow ? matrix[m_nNodeCount][tmp[0]] : 0.0;
    std::vector<int> pool;
    for (int p = pos; p < k; ++p)
        pool.push_back(tmp[p] % k);
    std::sort(pool.begin(), pool.end());
    const auto node = [k](int outline, int d) { return d ? outline + k : outline; };
    // Per node b of the pool: the three outlines (other than b's) of least cost after b,
    // each at its cheaper direction.
    struct Top
    {
        std::array<double, 3> value;
        std::array<int, 3> outline;
    };
    const auto topIndex = [&](int outline, int d) { return d * k + outline; };
    std::vector<Top> top(static_cast<std::size_t>(dirs) * k);
    for (int ob : pool) {
        for (int db = 0; db < dirs; ++db) {
            Top t;
            t.value.fill(0.0);
            t.outline.fill(-1);
            const auto& row = matrix[node(ob, db)];
            for (int oc : pool) {
                if (oc == ob)
                    continue;
                double c = row[oc];
                if (dirs == 2)
                    c = std::min(c, row[oc + k]);
                for (int i = 0; i < 3; ++i) {
                    // Strictly less, so that among equal costs the lower outline stays ahead.
                    // Costs 7, 4 and 5 arriving in turn give 7, then 4 7, then 4 5 7.
                    if (t.outline[i] < 0 || c < t.value[i]) {
                        for (int j = 2; j > i; --j) {
                            t.value[j] = t.value[j - 1];
                            t.outline[j] = t.outline[j - 1];
                        }
                        t.value[i] = c;
                        t.outline[i] = oc;
                        break;
                    }
                }
            }
            top[topIndex(ob, db)] = t;
        }
    }
    // The least cost of a pair (a, b) over every c, or false when no c is left.
    const auto pairBest = [&](int oa, int da, int ob, int db, double* out) {
        const Top& t = top[topIndex(ob, db)];
        for (int i = 0; i < 3; ++i) {
            if (t.outline[i] < 0)
                return false;
            // The cheapest outline after b may be a itself, which is why more than one is kept.
            // The entries are sorted, so the first that is not a is the best one left.
            if (t.outline[i] == oa)
                continue;
            // Added one term at a time, because floating-point sums grouped in another way can
            // differ in the last bit, and the second pass compares with ==.
            double sum = s;
            sum += matrix[l][node(oa, da)];
            sum += matrix[node(oa, da)][node(ob, db)];
            sum += t.value[i];
            *out = sum;
            return true;
        }
        return false;
    };
    bool any = false;
    double least = 0.0;
    for (int oa : pool)
        for (int da = 0; da < dirs; ++da)
            for (int ob : pool) {
                if (ob == oa)
                    continue;
                for (int db = 0; db < dirs; ++db) {
                    double v = 0.0;
                    if (pairBest(oa, da, ob, db, &v) && (!any || v < least)) {
                        least = v;
                        any = true;
                    }
                }
            }
    // The second pass looks for the first candidate that costs exactly least. Pairs of outlines
    // that cannot reach it in any direction are dropped before any third outline is tried.
    for (int oa : pool)
        for (int ob : pool) {
            if (ob == oa)
                continue;
            bool reaches = false;
            for (int da = 0; da < dirs && !reaches; ++da)
                for (int db = 0; db < dirs && !reaches; ++db) {
                    double v = 0.0;
                    reaches = pairBest(oa, da, ob, db, &v) && v == least;
                }
            if (!reaches)
                continue;
            for (int oc : pool) {
                if (oc == oa || oc == ob)
                    continue;
                for (int counter = 0; counter < dirs * dirs * dirs; ++counter) {
                    // Bit 0 belongs to the first position, as in SearchWindowPlainly, so that
                    // candidates of equal cost are met in the same order there and here.
                    const int a = node(oa, counter & 1);
                    const int b = node(ob, (counter >> 1) & 1);
                    const int c = node(oc, (counter >> 2) & 1);
                    double sum = s;
                    sum += matrix[l][a];
                    sum += matrix[a][b];
                    sum += matrix[b][c];
                    if (sum != least)
                        continue;
                    tmp[pos] = a;
                    tmp[pos + 1] = b;
                    tmp[pos + 2] = c;
                    int p = pos + 3;
                    // The pool is sorted, so the rest goes back ascending and not reversed, the
                    // form in which the next window expects its tail.
                    for (int o : pool)
                        if (o != oa && o != ob && o != oc)
                            tmp[p++] = o;
                    return;
                }
            }
        }
}

CAutoSequenceOrder::Order CAutoSequenceOrder::OrderLookAhead(int window, const Matrix& matrix,
                                                             int first) const
{
    if (window != 3)
        return OrderLookAheadPlain(window, matrix, first);
    const int k = m_nWorkCount;
    Order tmp{first};
    for (int v = 0; v < k; ++v)
        if (v != first % k)
            tmp.push_back(v);
    int pos = 1;
    // With 9 outlines the windows begin at 1 and 4, and positions 7 and 8 are left for the plain
    // search. With 7 outlines, pos ends at 7 and nothing is left.
    while (pos + 3 <= k) {
        ChooseWindowOfThree(tmp, pos, matrix);
        pos += 3;
    }
    if (pos >= k)
        return tmp;
    // The last window of one or two outlines, searched plainly from where the order is.
    return SearchWindowPlainly(tmp, matrix, pos, k);
}

CAutoSequenceOrder::Order CAutoSequenceOrder::LookAheadBest(const Matrix& matrix, bool anyStart,
                                                            const SAutoSequenceControl& control) const
{
    const int k = m_nWorkCount;
    Order best = OrderLookAhead(3, matrix, 0);
    double bestCost = GetTotalCost(best, matrix, 0, k);
    Order firsts;
    // Node 0 has been tried already. With 4 outlines and swapping allowed, the further first nodes
    // are 1 to 7 for any start, and only node 4, outline 0 reversed, for a fixed one.
    if (anyStart) {
        for (int f = 1; f < m_nNodeCount; ++f)
            firsts.push_back(f);
    } else if (m_bSwapStartEnd) {
        firsts.push_back(k);
    }
    // Starts at 1 to count the order begun at node 0: with 7 further first nodes, the first report
    // is 1 of 8.
    int done = 1;
    for (int f : firsts) {
        if (control.Cancelled())
            return {};
        if (control.progress)
            control.progress(done, 1 + static_cast<int>(firsts.size()));
        Order candidate = OrderLookAhead(3, matrix, f);
        const double cost = GetTotalCost(candidate, matrix, 0, k);
        if (cost < bestCost) {
            bestCost = cost;
            best = std::move(candidate);
        }
        ++done;
    }
    return best;
}

CAutoSequenceOrder::Order CAutoSequenceOrder::ComputeOrder(int method,
                                                           const SAutoSequenceControl& control) const
{
    // An empty order can thus mean either no outlines or a cancelled search; control tells the two
    // apart.
    if (m_nWorkCount == 0 || control.Cancelled())
        return {};
    switch (method) {
    case kMinDistance:
        return FixedFirstGreedy(m_Distance);
    case kMinAngle:
        return FixedFirstGreedy(m_Angle);
    case kMinDistanceAnyStart:
        return GreedyOrderBestStart(m_Distance, control);
    case kMinAngleAnyStart:
        return GreedyOrderBestStart(m_Angle, control);
    case kBalance:
        return FixedFirstGreedy(m_Balance);
    case kBalanceAnyStart:
        return GreedyOrderBestStart(m_Balance, control);
    case kMinDistance3:
        return LookAheadBest(m_Distance, false, control);
    case kMinDistance3AnyStart:
        return LookAheadBest(m_Distance, true, control);
    // Any other method number keeps the outlines in the order given, none reversed.
    default: {
        Order order(static_cast<std::size_t>(m_nWorkCount));
        for (int v = 0; v < m_nWorkCount; ++v)
            order[v] = v;
        return order;
    }
    }
}
