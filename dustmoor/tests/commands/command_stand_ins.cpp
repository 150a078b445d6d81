// The stand-ins (--wrap) of the commands' tests: a fixed aim, and the
// chosen random numbers that command_random_stand_ins.cpp gives.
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

// The chosen random numbers and the spans random_in_range was asked for.
std::deque<uint16_t> chosen_draws;
std::deque<uint32_t> chosen_ranges;
std::vector<std::pair<uint16_t, uint16_t>> range_calls;
