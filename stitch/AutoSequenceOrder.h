#pragma once

#include "platform/Geometry.h"

#include <atomic>
#include <functional>
#include <vector>

class COutline;

// Where an outline's sewing begins and ends, in view units, with its start angle (from
// the second needle point back to the first) and its end angle (from the second-last
// needle point to the last), radians.
struct SSewingEnds
{
    CPoint start;
    CPoint end;
    double startAngle = 0.0;
    double endAngle = 0.0;
};
SSewingEnds SewingEndsOf(const COutline& outline);

// A stop asked from another thread: a computation that sees it returns an empty order
// at once. progress, when given, is called with the first nodes tried so far of the
// look-ahead searches over their first nodes.
struct SAutoSequenceControl
{
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(int done, int total)> progress;
    bool Cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

// The automatic sewing order: the nine orderings of the Auto Sequence dialog, computed
// from cost matrices between outline ends. Pure computation, no widgets, so it is timed
// and tested alone.
//
// The K work outlines (those with needle points, in document order) give M nodes: node v
// is outline v sewn forward, and with swapping node K + v is outline v reversed. Row u < M,
// column v of a matrix is the cost of sewing node v right after node u; row M is the cost
// of beginning with node v from the pattern start point. Two nodes of one outline cost
// -100 in all three matrices. Every comparison is strictly lower, so equal costs keep the
// lower node (greedy) and the earlier candidate (look-ahead, first-node search).
class CAutoSequenceOrder
{
public:
    using Matrix = std::vector<std::vector<double>>;
    using Order = std::vector<int>;

    // The methods, in the dialog's row order.
    enum EMethod
    {
        kOriginal = 0,
        kMinDistance,
        kMinAngle,
        kMinDistanceAnyStart,
        kMinAngleAnyStart,
        kBalance,
        kBalanceAnyStart,
        kMinDistance3,
        kMinDistance3AnyStart,
        kMethodCount
    };

    // ends: one entry per work outline; start: the pattern start point (view units).
    CAutoSequenceOrder(std::vector<SSewingEnds> ends, CPoint start, bool swapStartEnd);

    int WorkCount() const { return m_nWorkCount; }
    int NodeCount() const { return m_nNodeCount; }
    // False when the start point lies on work outline 0's sewing start: the start row
    // then holds 0.0 and no total counts it.
    bool UsesStartRow() const { return m_bStartRow; }
    const Matrix& Distance() const { return m_Distance; }
    const Matrix& Angle() const { return m_Angle; }
    const Matrix& Balance() const { return m_Balance; }

    // One method's order of node numbers (empty without work outlines or when cancelled).
    Order ComputeOrder(int method, const SAutoSequenceControl& control = {}) const;

    // The sum of matrix[order[p - 1]][order[p]] for p = from + 1 .. to - 1, after the
    // start row's entry of order[0] when from is 0 and the start row is in use.
    double GetTotalCost(const Order& order, const Matrix& matrix, int from, int to) const;
    // Nearest neighbour from node first; ties keep the lower node.
    Order GreedyOrder(const Matrix& matrix, int first) const;
    // GreedyOrder from every first node, the lowest total winning.
    Order GreedyOrderBestStart(const Matrix& matrix, const SAutoSequenceControl& control = {}) const;
    // Look-ahead over window outlines at a time from node first: every ordered choice of
    // the remaining outlines in lexicographic order (each, with swapping, in every
    // direction combination), the cheapest window kept. Windows of three are searched by
    // bounds that give the same choice, ties included, as trying every candidate.
    Order OrderLookAhead(int window, const Matrix& matrix, int first) const;
    // The same look-ahead trying every candidate in turn: the reference of the bounded
    // search.
    Order OrderLookAheadPlain(int window, const Matrix& matrix, int first) const;
    // The plain search of one window, positions pos to end - 1 of tmp (every ordered
    // choice of the outlines from pos on, each with every start/end swap when swapping
    // is on): the order whose cost from pos - 1 to end is least, the first found on ties.
    Order SearchWindowPlainly(Order tmp, const Matrix& matrix, int pos, int end) const;

private:
    void BuildCostMatrices();
    // One window of three at positions pos..pos + 2 of tmp, chosen by bounds; tmp takes
    // the choice (the outlines left behind in ascending order, forward).
    void ChooseWindowOfThree(Order& tmp, int pos, const Matrix& matrix) const;
    Order LookAheadBest(const Matrix& matrix, bool anyStart, const SAutoSequenceControl& control) const;
    Order FixedFirstGreedy(const Matrix& matrix) const;

    std::vector<SSewingEnds> m_Ends;
    CPoint m_ptStart;
    bool m_bSwapStartEnd = false;
    bool m_bStartRow = true;
    int m_nWorkCount = 0;
    int m_nNodeCount = 0;
    Matrix m_Distance;
    Matrix m_Angle;
    Matrix m_Balance;
};
