/*
 * Makes small shared changes to a rider's block of records. Heights grow upward, so a fall has a
 * negative y acceleration, and the rest height offset 0xFFDF is -33. The slides use two of these
 * routines: they go back to the rest height at start and end, and cancel the running action as the
 * last step of the start.
 */
#include "dustmoor/riders/rider_helpers.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/sequences/pose_routines.h"

using namespace object_field;

void cancel_player_action(uint32_t main)
{
    set_player_status(main, player_status(main) & 0xEDFF);
    const uint8_t held = player_byte(main, player_held_object_flag) & 0x7F;
    set_player_byte(main, player_held_object_flag, held);
    // Bits 0-6 decide: a held byte of 0x81 becomes 1 and keeps stance and object, 0x80 becomes 0
    // and drops both.
    if (held == 0) {
        set_player_byte(main, player_stance_in_use, 0);
        set_player_long(main, player_held_object, 0);
    }
    set_player_byte(main, player_action, 0);
    *cell(cell_work) = 0;
}

void apply_player_height_offset(uint32_t main)
{
    const int16_t height = player_signed_word(main, player_height_offset);
    // An offset of -17 gives y + 16 and one of -33 gives y + 0, so a repeated call moves nothing.
    // The sum of y and offset stays the same.
    set_player_word(main, y, uint16_t(player_word(main, y) + height + 33));
    set_player_word(main, player_height_offset, 0xFFDF);
}

void add_y_delta(uint32_t record)
{
    set_player_word(record, y, uint16_t(player_word(record, y) + player_word(record, player_y_step)));
    set_player_word(record, player_y_fraction, 0);
}

void land_player(uint32_t main)
{
    if (player_byte(main, player_routine) == 4)
        return;
    const uint16_t stance = player_status(main);
    // The mask holds 0x0400, the bit set just below, so a rider already falling is not started
    // again and keeps its speeds.
    if (stance & 0xCC72)
        return;
    set_player_status(main, uint16_t((stance | 0x0400) & 0xFE7A));
    set_player_word(main, x_speed, 0);
    set_player_word(main, y_speed, 0);
    set_player_word(main, y_accel, 0xFF80);
    set_player_byte(main, player_state, 2);
    pose_player_by_direction(main);
    if (player_byte(main, pose) == 0)
        set_player_word(main, player_countdown, 0);
}

void release_part_sprite_bytes(uint32_t main)
{
    for (uint32_t k = 1; k < 6; ++k) {
        const uint32_t record = main + object_record_size * k;
        set_object_byte(record, status_2, object_byte(record, status_2) & ~0x08);
    }
}

void start_second_body(uint32_t main, uint8_t state)
{
    // player_state_057240 relies on this distance: it steps back two records from the second body
    // to reach the main record.
    const uint32_t second = main + 2 * object_record_size;
    set_player_byte(second, player_last_body_record, 3);
    set_player_status(second, player_status(main));
    set_player_byte(second, player_state, state);
    set_object_byte(second, status, object_byte(main, status));
    set_object_byte(second, status_2, object_byte(main, status_2));
    set_object_word(second, zoom_y, object_word(main, zoom_y));
    set_object_word(second, zoom_x, object_word(main, zoom_x));
    set_player_byte(second, player_sprite_priority, player_byte(main, player_sprite_priority));
    set_player_long(second, player_pose_records, player_long(main, player_pose_records));
    set_player_byte(second, player_kind, player_byte(main, player_kind));
    set_player_long(second, player_pose_scripts, player_long(main, player_pose_scripts));
}
