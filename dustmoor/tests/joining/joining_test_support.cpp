/*
 * Builds the program data and the starting work RAM for the joining tests and fakes the shoot
 * button. SetUp() writes tables and pictures into the program image, start() then sets the queues
 * and settings, and press() or hold() change the inputs before a test calls the routine it checks.
 */
#include "dustmoor/tests/joining/joining_test_support.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"

namespace {

// Where the program's credit pointers lead in these tests: a byte a player.
constexpr uint32_t own_credit_bytes = 0x105100;

} // namespace

void press(uint32_t n)
{
    write_work_byte(raw_inputs + n, 0x10);
    write_work_byte(raw_inputs_previous + n, 0x00);
}

// The button bit is set in both frames, so there is no change from up to down.
void hold(uint32_t n)
{
    write_work_byte(raw_inputs + n, 0x10);
    write_work_byte(raw_inputs_previous + n, 0x10);
}

void joining_test::SetUp()
{
    print_test::SetUp();
    // The panels' pictures, one cell each.
    for (uint32_t list : {0x004A02u, 0x004A2Au, 0x004A52u, 0x004A7Au, 0x004ACAu})
        put_bytes(program, list, {0x00, 0xA0, 0x00, 0xFF});
    for (uint32_t p = 0; p < 4; ++p) {
        put_long(program, 0x004834 + 4 * p, own_credit_bytes + p);
        put_long(program, 0x009940 + 4 * p, 0x600700 + 0x10 * p);
        put_long(program, 0x0049E8 + 4 * p, 0x600900 + 0x10 * p);
    }
    put_text(program, 0x009950, "C?");
    put_text(program, 0x0049F8, "J?");
    for (uint32_t n = 0; n < 16; ++n)
        put_bytes(program, 0x00995A + n, {uint8_t(0xD0 + n)});
    // Each 36-byte picture is filled with its own number, which tells the pictures apart once
    // drawn.
    for (uint32_t n = 0; n < 32; ++n)
        put_bytes(program, 0x00A058 + 36 * n, std::vector<uint8_t>(36, uint8_t(n)));
    for (uint32_t bar = 0; bar < 3; ++bar)
        put_long(program, 0x009892 + 4 * bar, bar_cell(bar));
}

void joining_test::start()
{
    print_test::start();
    // Equal read and write pointers make a queue empty.
    write_work_long(job_queue_read, job_queue_start);
    write_work_long(job_queue_write, job_queue_start);
    write_work_long(sound_ring_read, sound_ring_start);
    write_work_long(sound_ring_write, sound_ring_start);
    write_work_byte(lives_setting, 3);
    write_work_long(first_extend_score, 0x00100000);
    write_work_long(second_extend_score, 0x00300000);
}
