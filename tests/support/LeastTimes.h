#pragma once

#include <algorithm>
#include <utility>

// The costs of a small and a large run of one piece of work, for a check that the large
// run's processor time is at most `limit` times the small run's (the small taken as at
// least `floor` seconds, so noise cannot fail it). Each measure returns a cost with `ok`
// and `seconds` (a run in a child process). A loaded machine can slow either run on its
// own (a busy sibling core, memory bandwidth shared with other programs), so while the
// pair is over the limit both are measured again, up to `rounds` pairs in all, each side
// keeping its least time: a cost that really grows faster than its input stays over in
// every pair. Everything but the time is the first pair's; a failed run ends the
// measuring with that run's cost.
template <typename MeasureSmall, typename MeasureLarge>
auto LeastTimes(MeasureSmall&& small, MeasureLarge&& large, double limit, double floor, int rounds = 3)
{
    auto one = small();
    auto other = large();
    for (int round = 1; round < rounds && one.ok && other.ok; ++round) {
        if (other.seconds <= limit * std::max(one.seconds, floor))
            break;
        const auto again = small();
        const auto againLarge = large();
        if (!again.ok || !againLarge.ok)
            return std::make_pair(again.ok ? one : again, againLarge.ok ? other : againLarge);
        one.seconds = std::min(one.seconds, again.seconds);
        other.seconds = std::min(other.seconds, againLarge.seconds);
    }
    return std::make_pair(one, other);
}
