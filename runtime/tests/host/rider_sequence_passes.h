// The passes of a probed rider through its automatic sequence.
#pragma once

#include <utility>
#include <vector>

// Each stay of a rider in its automatic sequence (routine 5) from frame
// `first` to `last`, both taken: the states of the stay in their order, each
// once. `routine_and_state(f)` is the rider's pair at frame f.
template <class Read>
std::vector<std::vector<int>> sequence_passes(int first, int last, Read routine_and_state)
{
    std::vector<std::vector<int>> passes;
    bool in_pass = false;
    for (int f = first; f <= last; ++f) {
        const std::pair<int, int> now = routine_and_state(f);
        if (now.first != 5) {
            in_pass = false;
            continue;
        }
        if (!in_pass)
            passes.emplace_back();
        in_pass = true;
        if (passes.back().empty() || passes.back().back() != now.second)
            passes.back().push_back(now.second);
    }
    return passes;
}
