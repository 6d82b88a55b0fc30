#include "check/PairedThreadTime.h"
#include "platform/FileAccess.h"
#include "view/ViewRepaintScene.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Fails (exit status 1) when a code search of the editing engine over a design of
// 100,000 needle points (Search: the code rules for every point, the hits listed, one
// result per outline) takes more than the given ratio (default 1.25) times a plain loop
// testing the same flags of the same points and listing the same hits, timed in one run
// as PairedThreadTimes does. Every fifth point has a tack, every seventh a deceleration
// level; the search asks for both.

int main(int argc, char** argv)
{
    platform::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    const double limit = argc > 1 ? std::atof(argv[1]) : 1.25;

    ViewRepaintScene scene; // 100,000 stitches
    CQV518KView& view = *scene.view;
    CQV518KDoc& doc = scene.doc;
    size_t points = 0;
    for (const auto& outline : doc.m_Outlines) {
        CNeedlePointArray& needles = outline->m_NeedlePoints;
        for (size_t i = 0; i < needles.size(); ++i) {
            if ((points + i) % 5 == 0)
                needles[i].m_CodeFlags |= kCodeTack;
            if ((points + i) % 7 == 0)
                needles[i].m_Deceleration = static_cast<WORD>(1u << ((points + i) % 8));
        }
        points += needles.size();
    }
    view.m_Selecter.m_aSelection.clear();
    view.m_Selecter.m_aSearchScope.clear();
    CSearchCriteria& criteria = view.m_SearchCriteria;
    criteria.kind = 0;
    criteria.stitchType = 2;
    criteria.codeMask = kCodeTack;
    criteria.selectors = {};
    criteria.selectors[0] = 1; // deceleration

    // One search takes a fraction of a millisecond, less than the scheduler's slice on
    // a loaded machine: each timed call makes kSearches of them.
    constexpr int kSearches = 25;
    CDataEditor& editor = view.m_DataEditor;
    size_t engineHits = 0;
    const auto engine = [&] {
        for (int k = 0; k < kSearches; ++k) {
            editor.m_SearchResults.clear();
            editor.Search();
        }
        engineHits = 0;
        for (const CSearchResult& r : editor.m_SearchResults)
            engineHits += r.indices.size();
    };
    size_t loopHits = 0;
    const auto loop = [&] {
        std::vector<std::vector<UINT>> lists;
        for (int k = 0; k < kSearches; ++k) {
            lists.clear();
            loopHits = 0;
            for (const auto& outline : doc.m_Outlines) {
                std::vector<UINT> hits;
                const CNeedlePointArray& needles = outline->m_NeedlePoints;
                for (size_t i = 0; i < needles.size(); ++i) {
                    if (needles[i].m_CodeFlags & kCodeTack)
                        hits.push_back(static_cast<UINT>(i));
                    if (needles[i].m_Deceleration & 0xFF)
                        hits.push_back(static_cast<UINT>(i));
                }
                loopHits += hits.size();
                if (!hits.empty())
                    lists.push_back(std::move(hits));
            }
        }
    };
    const ThreadTimes times = PairedThreadTimes(engine, loop);
    if (engineHits == 0 || engineHits != loopHits) {
        std::printf("the search found %zu hits, the plain loop %zu\n", engineHits, loopHits);
        return 1;
    }
    const double engineMs = times.first / kSearches;
    const double loopMs = times.second / kSearches;
    const double ratio = times.ratio;
    std::printf(
        "a code search over %zu needle points (%zu hits), thread processor time: %.3f ms; a plain loop "
        "testing the same flags %.3f ms; ratio %.2f (limit %.2f)\n",
        points, engineHits, engineMs, loopMs, ratio, limit);
    times.PrintRounds();
    return ratio <= limit ? 0 : 1;
}
