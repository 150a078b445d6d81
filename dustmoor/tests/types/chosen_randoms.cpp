/*
 * Two doubles hand out the values a test chose, in order, from one shared state; the lists are
 * filled after forget_chosen_randoms, which also sets both positions back to the start.
 */
#include "dustmoor/tests/types/chosen_randoms.h"

#include "dustmoor/memory/register_cells.h"

chosen_random_state chosen_randoms;

void forget_chosen_randoms() { chosen_randoms = {}; }

extern "C" uint32_t __wrap__Z15random_in_rangett(uint16_t lo, uint16_t hi)
{
    chosen_randoms.ranges.push_back({lo, hi});
    uint16_t offset = chosen_randoms.next_range < chosen_randoms.range_offsets.size()
                          ? chosen_randoms.range_offsets[chosen_randoms.next_range++]
                          : 0;
    // The value is left in the result cell, as the routine leaves it.
    *cell(cell_result) = uint16_t(lo + offset);
    return *cell(cell_result);
}

extern "C" uint16_t __wrap__Z18draw_random_numberPj(uint32_t* result)
{
    // Only the low word changes: 0x12345678 with a draw of 9 becomes 0x12340009.
    uint16_t number =
        chosen_randoms.next_draw < chosen_randoms.draws.size() ? chosen_randoms.draws[chosen_randoms.next_draw++] : 0;
    *result = (*result & 0xFFFF0000u) | number;
    return number;
}
