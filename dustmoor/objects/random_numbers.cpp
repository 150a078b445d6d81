#include "dustmoor/objects/random_numbers.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/ram_access.h"

namespace {

// A 16-bit rotation right by (count & 63) single positions: every 16 of
// them give the value back, so the count is taken modulo 16.
uint16_t rotate_right_by_low_bits(uint16_t value)
{
    unsigned count = (value & 63u) % 16u;
    if (count == 0)
        return value;
    return uint16_t((value >> count) | (value << (16u - count)));
}

} // namespace

uint16_t draw_random_number(uint32_t* result)
{
    if (read_work_byte(game_in_progress) != 0) {
        // The register's low byte gives way to the input mix; its bits 8-15
        // stay in the sum.
        uint16_t s = uint16_t((*result & 0xFF00u) | read_work_byte(input_mix));
        s = uint16_t(s + read_work_word(game_random_seed) + read_work_word(vblank_count));
        s = rotate_right_by_low_bits(s);
        write_work_word(game_random_seed, s);
        *result = (*result & 0xFFFF0000u) | s;
        return s;
    }
    // The byte at the attract seed's address is the seed's high byte.
    uint16_t t = rotate_right_by_low_bits(uint16_t(read_work_byte(random_seed) + 0x5555u));
    write_work_word(random_seed, uint16_t(read_work_word(random_seed) ^ t));
    *result = t;
    return t;
}

uint32_t random_in_range(uint16_t lo, uint16_t hi)
{
    uint16_t span = uint16_t(hi - lo);
    uint32_t* result = cell(cell_result);
    *result = span;
    uint32_t product = uint32_t(draw_random_number(result)) * span;
    *result = (product << 16) | uint16_t((product >> 16) + lo);
    return *result;
}
