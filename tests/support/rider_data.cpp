/*
 * Prepares rider tests in two separate steps: rider_program_data builds the program's tables, and
 * put_player_in_play fills a player's block in RAM. The tables start out without routines, so a
 * test adds those it expects to be dispatched with put_code_entry.
 */
#include "tests/support/rider_data.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/player_shots.h"
#include "runtime/src/ram_access.h"

namespace {

void put_zeros(synthetic_program& program, uint32_t address, uint32_t length)
{
    put_bytes(program, address, std::vector<uint8_t>(length, 0));
}

} // namespace

synthetic_program rider_program_data()
{
    synthetic_program program = object_program_data();
    // 64 bytes make 16 longs, the number of entries put_code_entry can fill here.
    put_zeros(program, rider_routine_table, 64);
    put_zeros(program, rider_routine_table_after_stage, 24);
    put_zeros(program, rider_exit_table, 64);
    put_zeros(program, rider_exit_table_riding, 64);
    put_zeros(program, rider_movement_table, 64);
    put_zeros(program, rider_action_table, 64);
    put_zeros(program, rider_dispatch_entry, 0x054C26 - rider_dispatch_entry);
    put_zeros(program, rider_part_table, 64);
    put_zeros(program, rider_shot_table, 32);
    // The entries run from 0x40 to 0xBF, all different, so a result shows which one was read.
    for (uint32_t i = 0; i < 128; ++i)
        put_word(program, rider_scale_table + 2 * i, uint16_t(0x40 + i));
    // One run of 68 bytes covers all three offset tables, from the first to 32 bytes into the
    // last.
    put_zeros(program, rider_pose_offset_tables, 0x0505EE + 32 - rider_pose_offset_tables);
    put_zeros(program, rider_sound_bytes, 8);
    return program;
}

void put_code_entry(synthetic_program& program, uint32_t table, uint32_t index, uint32_t routine)
{
    put_long(program, table + 4 * index, routine);
}

void clear_player_block(uint32_t n)
{
    // 0x300 bytes are six records of 0x80.
    for (uint32_t a = player_heads[n]; a < player_heads[n] + 0x300; ++a)
        write_sprite_byte(a, 0);
}

void put_player_in_play(uint32_t n, uint8_t routine, uint8_t state, int16_t x, int16_t y)
{
    // Must come first, as it would wipe the fields set below; it also removes what an earlier
    // set-up left in the block.
    clear_player_block(n);
    const uint32_t main = player_heads[n], auxiliary = main + 0x80;
    put_record_byte(main, 0x02, 0x11);
    put_record_byte(main, 0x31, routine);
    put_record_byte(main, 0x35, state);
    put_record_byte(main, 0x3B, 5);
    // Stores only the pointer; the shot records themselves are not touched, and neither are the
    // stats pointed at below.
    put_record_long(main, 0x1C, player_shot_record(n));
    put_record_word(main, 0x50, uint16_t(x));
    put_record_word(main, 0x54, uint16_t(y));
    put_record_byte(auxiliary, 0x7F, uint8_t(n));
    put_record_long(auxiliary, 0x66, player_stats_of(n));
    // 0xFFDF is -33 as a signed word.
    put_record_word(auxiliary, 0x2E, 0xFFDF);
    put_record_word(auxiliary, 0x30, 8);
}
