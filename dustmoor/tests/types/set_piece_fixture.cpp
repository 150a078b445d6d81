/*
 * Lays the set pieces' data into a synthetic program and stands in front of two functions that
 * they call. A test adds its own data after SetUp, calls start, and only then places objects,
 * because start hands the program over and resets the terrain double. Random draws take a queued
 * number first, and class-32 probes are passed on to the class-16 wrapper.
 */
#include "dustmoor/tests/types/set_piece_fixture.h"

#include "dustmoor/stages/terrain_probe.h"
#include "extended/front_end_hooks.h"

std::deque<uint16_t> chosen_random_numbers;

void put_piece(synthetic_program& program, int8_t type, uint32_t routine, uint32_t list, uint32_t records,
               uint16_t contact, uint8_t kind)
{
    put_type_entry(program, type, routine);
    put_part_count(program, uint8_t(type), uint8_t(records));
    for (uint32_t k = 0; k < records; ++k)
        put_part_list(program, list + 8 * k, {{0x0200, contact, 0xFFFF, kind, 0}});
}

void set_margins([[maybe_unused]] uint16_t left, [[maybe_unused]] uint16_t right)
{
#if !DUSTMOOR_ARCADE
    wide_left_margin = left;
    wide_right_margin = right;
#endif
}

void set_piece_test::SetUp()
{
    put_spawn_area(program);
    for (uint32_t rectangle : set_piece_rectangles)
        put_rectangle(program, rectangle, -512, 512, -512, 512);
    // The margins and the number queue are globals that outlive a test, so values left by an
    // earlier one must be cleared here.
    set_margins(0, 0);
    chosen_random_numbers.clear();
}

void set_piece_test::start()
{
    start_type_frames(program);
    terrain_double = {};
}

void set_piece_test::set_up(uint32_t record, int8_t type, uint8_t chain, int16_t x, int16_t y)
{
    put_type_object(record, type, chain, 0, x, y);
    run_type_frames(1);
}

extern "C" uint16_t __real__Z18draw_random_numberPj(uint32_t* result);
extern "C" uint16_t __wrap__Z18draw_random_numberPj(uint32_t* result)
{
    if (chosen_random_numbers.empty())
        return __real__Z18draw_random_numberPj(result);
    // Only the low word of *result changes: with 0x12345678 there and 5 queued, it becomes
    // 0x12340005 and 5 is returned.
    uint16_t number = chosen_random_numbers.front();
    chosen_random_numbers.pop_front();
    *result = (*result & 0xFFFF0000u) | number;
    return number;
}

// The class-32 probe answers (and is logged) as the terrain double does, its
// result code in the surface word's low byte.
extern "C" terrain_probe_result __wrap__Z16probe_terrain_16jssh(uint32_t record, int16_t x_offset, int16_t y_offset,
                                                               uint8_t flags);
extern "C" terrain_probe_result __wrap__Z22probe_terrain_32_plainjssh(uint32_t record, int16_t x_offset,
                                                                     int16_t y_offset, uint8_t flags)
{
    return __wrap__Z16probe_terrain_16jssh(record, x_offset, y_offset, flags);
}
