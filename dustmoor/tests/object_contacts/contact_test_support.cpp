/*
 * Builds the synthetic stage for the contact tests and puts floor into its terrain window. SetUp
 * only edits the program image, and start must run before any cell is put, since it loads that
 * image and empties the window.
 */
#include "dustmoor/tests/object_contacts/contact_test_support.h"

#include "dustmoor/stages/scrolling.h"
#include "dustmoor/tests/stages/stage_test_support.h"
#include "runtime/src/game_program/program_tables.h"
#include "tests/support/boot_fixture.h"

namespace {

constexpr uint32_t attribute_words = 0x05E9DA;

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
    place_test_window(0);
    for (uint32_t k = 0; k < 0x800; ++k)
        write_work_byte(terrain_attributes + k, no_floor);
    // Cleared last, so that calls made while the board starts are not in the log.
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
        // The far end is put separately: 16 to 103 gives 16, 24, ... 96 and then 103.
        for (int v = from; v < to; v += 8)
            put(v);
        put(to);
    };
    each(x_from, x_to, [&](int x) { each(16, top_y, [&](int y) { put_cell(int16_t(x), int16_t(y), attribute); }); });
}
