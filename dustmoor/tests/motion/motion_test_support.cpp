/*
 * Sets up what the motion tests share. SetUp only changes the program image in memory; start()
 * loads that image, starts the board and empties the sound ring, so image changes come before it
 * and put_mover after it. TearDown drops the recorded handler calls and the scripted terrain, so
 * that they do not carry over into the next test.
 */
#include "dustmoor/tests/motion/motion_test_support.h"

#include <ostream>

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/queue_readers.h"

void motion_test::SetUp()
{
    put_engine_probe(program, engine_0459aa, probe_0459aa);
    put_engine_probe(program, engine_0490e6, probe_0490e6);
    put_engine_probe(program, engine_04af92, probe_04af92);
    put_engine_probe(program, engine_04b894, probe_04b894);
}

void motion_test::TearDown()
{
    forget_handler_calls();
    forget_motion_terrain();
}

void motion_test::start()
{
    // A failed ASSERT returns from start() alone; the calling test runs on.
    ASSERT_EQ(load_program(program), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
    start_board_for_routines();
    write_work_long(sound_ring_write, sound_ring_start);
    write_work_long(sound_ring_read, sound_ring_start);
    write_work_byte(game_in_progress, 1);
    forget_handler_calls();
    forget_motion_terrain();
}

void motion_test::put_mover(uint8_t mode, uint8_t state, uint8_t angle, uint8_t status)
{
    // Clearing has to come first: the head fields written below lie inside these 384 bytes.
    for (uint32_t k = 0; k < 3 * 0x80; ++k)
        write_sprite_byte(mover + k, 0);
    put_head(mover, status, 3, 0);
    put_position(mover, 200, 100);
    put_record_byte(mover, 0x2A, mode);
    put_record_byte(mover, 0x73, state);
    put_record_byte(mover, 0x26, angle);
    put_record_byte(mover, 0x06, 0x77);
}

std::vector<uint8_t> mover_bytes()
{
    std::vector<uint8_t> bytes;
    for (uint32_t k = 0; k < 3 * 0x80; ++k)
        bytes.push_back(read_sprite_byte(mover + k));
    return bytes;
}

void PrintTo(const motion_probe_record& probe, std::ostream* out)
{
    *out << "{" << probe.ground_x_offset << ", " << probe.ground_y_offset << ", " << probe.ahead_x_offset << ", "
         << probe.ahead_y_offset << "}";
}
