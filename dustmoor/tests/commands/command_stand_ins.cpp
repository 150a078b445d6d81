// The stand-ins (--wrap) of the commands' tests: a fixed aim, and chosen
// random numbers.
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "dustmoor/objects/object_maths.h"
#include "dustmoor/tests/commands/command_fixture.h"

bool aim_fixed = false;
uint8_t fixed_aim = 0;

extern "C" {

delta_angle __real__Z23aim_angle_toward_objectjjj(uint32_t a, uint32_t b, uint32_t c);

delta_angle __wrap__Z23aim_angle_toward_objectjjj(uint32_t a, uint32_t b, uint32_t c)
{
    if (!aim_fixed)
        return __real__Z23aim_angle_toward_objectjjj(a, b, c);
    put_record_byte(b, 0x28, fixed_aim);
    return {fixed_aim, 0};
}
}

// The random numbers' stand-ins: the chosen values in turn while there are
// any, else the real generator; random_in_range logs its spans.
std::deque<uint16_t> chosen_draws;
std::deque<uint32_t> chosen_ranges;
std::vector<std::pair<uint16_t, uint16_t>> range_calls;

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
