// The random numbers' stand-ins (--wrap) of the commands' tests, for the
// programs that do not script the draw themselves.
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "dustmoor/tests/commands/command_fixture.h"

// The random numbers' stand-ins: the chosen values in turn while there are
// any, else the real generator; random_in_range logs its spans.

extern "C" {

uint16_t __real__Z18draw_random_numberPj(uint32_t* result);
uint32_t __real__Z15random_in_rangett(uint16_t lo, uint16_t hi);

uint16_t __wrap__Z18draw_random_numberPj(uint32_t* result)
{
    if (chosen_draws.empty())
        return __real__Z18draw_random_numberPj(result);
    uint16_t value = chosen_draws.front();
    chosen_draws.pop_front();
    *result = (*result & 0xFFFF0000u) | value;
    return value;
}

uint32_t __wrap__Z15random_in_rangett(uint16_t lo, uint16_t hi)
{
    range_calls.emplace_back(lo, hi);
    if (chosen_ranges.empty())
        return __real__Z15random_in_rangett(lo, hi);
    uint32_t value = chosen_ranges.front();
    chosen_ranges.pop_front();
    return value;
}
}
