#include "dustmoor/tests/object_contacts/contact_test_support.h"

#include "dustmoor/stages/scrolling.h"
#include "dustmoor/tests/stages/stage_test_support.h"
#include "runtime/src/game_program/program_tables.h"
#include "tests/support/boot_fixture.h"

namespace {

constexpr uint32_t attribute_words = 0x05E9DA;

// With layer A at x 352, y 232 and its x shadow 6, a window point (x, y) in
// probe terms lies in the cell below.
uint32_t window_cell(int x, int y)
{
    return terrain_attributes + 64 * ((0xFFFC - ((y - 40) >> 3)) & 0x1F) + ((x / 8 + 12) & 0x3F);
}

} // namespace

void contact_test::SetUp()
{
    put_test_stage(program);
    put_word(program, attribute_words + 2 * floor_raised, 0x0210);
}

void contact_test::start()
{
    ASSERT_EQ(load_program(program), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
    start_board_for_routines();
    write_work_byte(stage_number, 0);
    init_stage_scroll();
    write_work_long(scroll_register_shadow, (352u << 16) - 0x15A0000);
    write_work_long(scroll_register_shadow_a_y, uint32_t(-(232 << 16) - 0x80000));
    write_work_long(map_data_b, test_map_a);
    for (uint32_t k = 0; k < 0x800; ++k)
        write_work_byte(terrain_attributes + k, no_floor);
    forget_contact_stand_ins();
}

void contact_test::put_cell(int16_t x, int16_t y, uint8_t attribute)
{
    write_work_byte(window_cell(x - 96, y), attribute);
}

void contact_test::put_floor(int16_t x_from, int16_t x_to, int16_t top_y, uint8_t attribute)
{
    // Every 8 pixels and the far ends, so that each cell in the range is hit.
    auto each = [](int from, int to, auto put) {
        for (int v = from; v < to; v += 8)
            put(v);
        put(to);
    };
    each(x_from, x_to, [&](int x) { each(16, top_y, [&](int y) { put_cell(int16_t(x), int16_t(y), attribute); }); });
}
