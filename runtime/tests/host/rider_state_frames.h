// Frame searches over a probed run's riders, for the probes whose frame
// states hold `riders[n]` with `live`, `routine` and `state`: where a rider
// enters or leaves one of its automatic states (routine 5).
#pragma once

#include <algorithm>
#include <vector>

inline bool starts_with(const std::vector<int>& states, const std::vector<int>& prefix)
{
    return states.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), states.begin());
}

// The first frame from `from` on where rider `n` is in automatic state
// `state` (0: none).
template <typename run_record> int first_in_state(const run_record& run, int n, int state, int from = 1)
{
    for (int f = from; f <= run.frames; ++f) {
        const auto& r = run.states[f].riders[n];
        if (r.live && r.routine == 5 && r.state == state)
            return f;
    }
    return 0;
}

// The first frame from `from` on where rider `n` is no longer in `state`
// (0: none).
template <typename run_record> int first_out_of_state(const run_record& run, int n, int state, int from)
{
    for (int f = from; f <= run.frames; ++f) {
        const auto& r = run.states[f].riders[n];
        if (!(r.routine == 5 && r.state == state))
            return f;
    }
    return 0;
}
