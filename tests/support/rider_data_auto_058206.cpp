/*
 * Supplies both halves of a scene-walk setup: a program image with code tables, scripts and poses,
 * and helpers that write a rider or the special object straight into RAM. The halves meet in the
 * table pointers: put_rider_in_play stores the addresses of the pose and script tables, whose
 * contents come from rider_auto_058206_program_data(). A rider put in play therefore needs that
 * image behind it.
 */
#include "tests/support/rider_data_auto_058206.h"

#include "dustmoor/memory/work_ram.h"
#include "runtime/src/ram_access.h"
#include "tests/support/board_fixture.h"

// The listed indexes end at 22, so 0xFF cannot be mistaken for one of them.
uint8_t kind_index_of(uint32_t routine) { return index_of_routine(kind_states_058206, routine, 0xFF); }

synthetic_program rider_auto_058206_program_data()
{
    synthetic_program program = rider_sequence_program_data();
    put_code_entry(program, auto_state_table, state_walk_end, 0x058206);
    put_code_entry(program, auto_state_table, state_walk_setup, 0x05823A);
    put_code_entry(program, auto_state_table, state_walk_left, 0x0582D8);
    put_code_entry(program, auto_state_table, state_walk_delay, 0x058380);
    put_code_entry(program, auto_state_table, state_steer, 0x05839C);
    put_code_entry(program, auto_state_table, state_mount_height, 0x0583E0);
    put_code_entry(program, auto_state_table, state_scene_object, 0x058420);
    // The same routine as state_walk_setup: states 27 and 86 both lead to 0x05823A, so a test can
    // enter it by either value.
    put_code_entry(program, auto_state_table, state_hand_back, 0x05823A);
    for (const routine_entry& entry : kind_states_058206)
        put_code_entry(program, kind_state_table, entry.index, entry.routine);
    // The action routines the walks run: the empty routine for every action.
    for (uint32_t a = 0; a < 16; ++a)
        put_code_entry(program, rider_action_table, a, 0x054176);
    // A stop record: control byte bit 7, timer 1 (the first step stops there).
    put_bytes(program, mount_wait_script, {0x80, 0x01, 0, 0, 0, 0, 0, 0});
    put_bytes(program, special_object_script, {0x80, 0x01, 0, 0, 0, 0, 0, 0});
    // One pose (a part of sprite code 0x0FFF at offset 0) and one script (that
    // pose, held) for every number.
    const uint32_t pose = auto_script_table + 0x400, script = pose + 8;
    // The pose lies just past the script table's 256 longs, at 0x0B0C00. Its count word 0 means
    // one part, which makes the record 8 bytes long and puts the script at 0x0B0C08.
    put_bytes(program, pose, {0x00, 0x00, 0x00, 0x00, 0x0F, 0xFF, 0, 0});
    put_bytes(program, script, {0x00, 0x00, 0x00, 0x00});
    for (uint32_t n = 0; n < 512; ++n)
        put_long(program, auto_pose_table + 4 * n, pose);
    for (uint32_t s = 0; s < 256; ++s)
        put_long(program, auto_script_table + 4 * s, script);
    return program;
}

void put_rider_in_play(uint32_t n, uint8_t routine, uint8_t state, int16_t x, int16_t y)
{
    // This call comes first so that the two table pointers below stand whatever it writes to the
    // player's blocks.
    put_player_in_play(n, routine, state, x, y);
    write_sprite_long(player_heads[n] + 0x4C, auto_pose_table);
    write_sprite_long(player_heads[n] + 0x80 + 0x24, auto_script_table);
}

void put_special_object(uint16_t x, uint8_t state, uint8_t phase)
{
    // Only these four fields are set; the rest of the record keeps what sprite RAM already held.
    write_sprite_byte(special_object + 0x02, 1);
    write_sprite_word(special_object + 0x50, x);
    write_sprite_byte(special_object + 0x31, state);
    write_sprite_byte(special_object + 0x73, phase);
    write_work_long(script_pointer_106158, special_object);
    write_work_long(script_pointer_10615c, special_object);
}
