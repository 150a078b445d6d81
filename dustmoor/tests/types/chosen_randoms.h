// Chosen random numbers for the type tests: random_in_range and
// draw_random_number stand in (--wrap ${chosen_random_wrapped}: _Z15random_in_rangett
// _Z18draw_random_numberPj) and give the values a test chose, in turn. A
// range's value is an offset from its lo (lo itself once they run out); a
// draw's value is the number (0 once they run out). Each range asked for is
// noted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct chosen_random_state {
    std::vector<uint16_t> range_offsets;
    size_t next_range = 0;
    std::vector<uint16_t> draws;
    size_t next_draw = 0;
    std::vector<std::pair<uint16_t, uint16_t>> ranges; // (lo, hi) of every range asked for
};
extern chosen_random_state chosen_randoms;

// Forgets the chosen values and the noted ranges.
void forget_chosen_randoms();
