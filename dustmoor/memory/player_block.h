// A player_block: the six object_records (0x300 bytes) of one player in
// sprite RAM. Record 0 is the main record (the rider: routine and state
// bytes, position, speeds, status word, input bytes; the first sprite part of
// the body), record 1 the auxiliary record (pose tables and positions, the
// height offset, aim angle, timers, the player number; the second sprite
// part), records 2-5 the further sprite parts, whose free ones serve as
// effect records. The main record's fields that the object system shares keep
// their object_record names (x +0x50, y +0x54, the speeds +0x78 to +0x7E); the
// long +0x4C is the pose record table, +0x1C the first of the player's shot
// records. Each entry is X(name, offset from the block, width in bytes).
#pragma once

#include <cstdint>

constexpr uint32_t player_block_start = 0x181C80; // player n's block at + n * player_block_size
constexpr uint32_t player_block_size = 0x300;
// The head (main record) of player n + 1's block, n = 0-3.
constexpr uint32_t player_head(uint32_t n) { return player_block_start + player_block_size * n; }
// The players' shot pool after the blocks: player n (0-3) owns the eight
// records from shot_pool_start + 0x400 n; shot_pool_last is the last record.
constexpr uint32_t shot_pool_start = 0x182880;
constexpr uint32_t shot_pool_last = 0x183800;
constexpr uint32_t player_shot_pool_size = 0x400;
// Record k (0-7) of player n's shots.
constexpr uint32_t player_shot_record(uint32_t n, uint32_t k = 0)
{
    return shot_pool_start + player_shot_pool_size * n + 0x80 * k;
}
constexpr uint32_t player_main_record = 0x000;
constexpr uint32_t player_auxiliary_record = 0x080;
constexpr uint32_t player_part_records = 0x100; // records 2-5, 0x80 apart

#define DUSTMOOR_PLAYER_BLOCK(X) \
    X(player_sprite_byte, 0x06, 1) /* 0x20, 8 or 0x10 by the kind of entry */ \
    X(player_body_hold, 0x0A, 1) /* hold byte of the body pose */ \
    X(player_flip, 0x0B, 1) /* bit 4 mirrors the body horizontally (facing left), bit 5 vertically */ \
    X(player_hit_request, 0x0F, 1) /* not 0 when the rider has been hit */ \
    X(player_aim_step, 0x12, 1) /* the aim index + 1, 0 = level */ \
    X(player_shots_in_flight, 0x16, 1) /* survives the clearing of the block at set-up */ \
    X(player_upper_hold, 0x17, 1) /* hold byte of the upper pose; 0xFF hides it */ \
    X(player_shot_limit, 0x1B, 1) \
    X(player_shot_records, 0x1C, 4) /* the first of the player's eight shot records */ \
    X(player_kind, 0x20, 1) /* rider kind 0-3 */ \
    X(player_body_parts, 0x21, 1) /* sprite parts of the composed body, at most 6 */ \
    X(player_status_word, 0x22, 2) /* bit 3 on horseback, bit 1 airborne */ \
    X(player_direction_code, 0x25, 1) /* direction angle >> 5 */ \
    X(player_direction, 0x26, 1) /* 0x40 right, 0xC0 left */ \
    X(player_pose_flags, 0x27, 1) /* the rider's upgrades */ \
    X(player_input, 0x28, 4) /* address of the player's current input byte */ \
    X(player_stance_in_use, 0x2C, 1) \
    X(player_stance, 0x2D, 1) \
    X(player_held_object_flag, 0x2E, 1) \
    X(player_routine, 0x31, 1) /* index (modulo 16) into the routine tables */ \
    X(player_countdown, 0x32, 1) /* a byte, or a word in some states */ \
    X(player_action_timer, 0x34, 1) \
    X(player_state, 0x35, 1) /* the state within the routine */ \
    X(player_contact_word, 0x36, 2) \
    X(player_sprite_priority, 0x38, 1) \
    X(player_show_countdown, 0x39, 1) \
    X(player_last_body_record, 0x3B, 1) \
    X(player_body_pose_script, 0x48, 4) \
    X(player_pose_records, 0x4C, 4) \
    X(player_collision_flags, 0x60, 1) \
    X(player_upper_pose, 0x62, 2) \
    X(player_walks_in, 0x6C, 1) \
    X(player_zone_hold, 0x6D, 1) \
    X(player_control_sub_state, 0x6F, 1) \
    X(player_held_inputs, 0x70, 1) /* bit 0 left, 1 right, 2 up, 3 down, 4 shoot, 5 jump */ \
    X(player_new_inputs, 0x71, 1) \
    X(player_action, 0x75, 1) \
    X(player_y_step, 0x76, 2) \
    X(player_previous_input, 0x80 + 0x20, 4) /* auxiliary: address of the previous input byte */ \
    X(player_pose_scripts, 0x80 + 0x24, 4) \
    X(player_upper_pose_start, 0x80 + 0x28, 4) \
    X(player_target, 0x80 + 0x2C, 2) \
    X(player_height_offset, 0x80 + 0x2E, 2) \
    X(player_stored_x_speed, 0x80 + 0x32, 2) \
    X(player_stored_y_speed, 0x80 + 0x34, 2) \
    X(player_saved_contact_word, 0x80 + 0x36, 2) \
    X(player_saved_x, 0x80 + 0x38, 4) \
    X(player_saved_y, 0x80 + 0x3C, 4) \
    X(player_terrain_flags, 0x80 + 0x40, 1) \
    X(player_picked, 0x80 + 0x41, 1) \
    X(player_held_object, 0x80 + 0x44, 4) \
    X(player_upper_pose_script, 0x80 + 0x48, 4) \
    X(player_aim_angle, 0x80 + 0x4C, 1) \
    X(player_kind_state, 0x80 + 0x4D, 1) \
    X(player_aim_hold, 0x80 + 0x56, 2) \
    X(player_carrier, 0x80 + 0x5C, 4) /* the carrier record: set piece, zone object, mount or walk goal */ \
    X(player_rest_position, 0x80 + 0x60, 2) \
    X(player_saved_sprite_byte, 0x80 + 0x64, 1) \
    X(player_dropping, 0x80 + 0x65, 1) \
    X(player_stats_record, 0x80 + 0x66, 4) \
    X(player_previous_contact_word, 0x80 + 0x6A, 2) \
    X(player_body_pose, 0x80 + 0x6C, 2) \
    X(player_entry_height, 0x80 + 0x6E, 2) \
    X(player_entry_offset, 0x80 + 0x70, 2) \
    X(player_turn_target, 0x80 + 0x73, 1) \
    X(player_beside_object, 0x80 + 0x7A, 1) \
    X(player_stick_hold, 0x80 + 0x7B, 1) \
    X(player_burst_count, 0x80 + 0x7D, 1) \
    X(player_number, 0x80 + 0x7F, 1) /* 0-3 */ \
    X(player_walking_in, 0x24, 1) /* 1 for a rider who walks in; not 0 while a climb jump runs */ \
    X(player_x_fraction, 0x52, 2) \
    X(player_y_fraction, 0x56, 2) \
    X(player_part_priority, 0x72, 1) /* a part's own map priority level, 0 = the main record's +0x38 */ \
    X(player_part_offset_flag, 0x74, 1) /* not 0: the part is offset by the body pose */ \
    X(player_edge_start_x, 0x5C, 4) /* x at the start of the screen-edge step */ \
    X(player_auxiliary_flags, 0x80 + 0x03, 1) /* bit 0: the main record takes this record's sprite byte */ \
    X(player_auxiliary_sprite_byte, 0x80 + 0x06, 1) \
    X(player_half_width, 0x80 + 0x30, 2) /* the edge probes look at x +- this */ \
    X(player_edge_start_y, 0x80 + 0x50, 4) /* y at the start of the screen-edge step */ \
    X(player_zoom_reciprocal, 0x80 + 0x5A, 2) /* 2048 / the zoom word */ \
    X(player_code_6_enable, 0x80 + 0x6B, 1) /* bit 6 enables the reaction to surface kind 6 */ \
    X(player_turn_step, 0x80 + 0x75, 1) /* signed */ \
    X(player_ground_skip, 0x80 + 0x7E, 1) /* not 0: the terrain step skips the ground */ \
    X(player_pose_mark, 0x07, 1) /* a part: 1 before an upper part that marks, -k on that part in record k */ \
    X(player_part_flip, 0x0E, 1) /* a part: its pose entry's flip bits 4-5 */ \
    X(player_part_kind, 0x1A, 1) /* a part: kind 1-10 of its part routine, 0 none, 11 up left alone */ \
    X(player_part_back_x, 0x40, 2) /* kinds 6 and 8: the part's offset back from the rider */ \
    X(player_part_back_y, 0x42, 2) \
    X(player_part_owner, 0x44, 4) /* kinds 6 and 8: the rider's main record */ \
    X(player_part_zone_contact, 0x6A, 2) /* kind 6 in the stage-6 zone: the zone's contact value */ \
    X(player_carrier_offsets, 0x80 + 0x42, 2) /* the rider's x and y bytes from its carrier's sprite position */ \
    X(player_carrier_offset_x, 0x80 + 0x42, 1) \
    X(player_carrier_offset_y, 0x80 + 0x43, 1) \
    X(player_drop_word, 0x80 + 0x54, 2) /* cleared when a mounted rider goes to rest */ \
    X(player_stance_byte, 0x23, 1) /* the status word's low byte: bit 0 crouching, bit 3 on horseback */ \
    X(player_pair_shot_x, 0x80 + 0x76, 2) /* a shot pair's place: the first shot leaves its x and y here, */ \
    X(player_pair_shot_y, 0x80 + 0x78, 2) /* and the second takes them */

#define DUSTMOOR_DEFINE_PLAYER_FIELD(name, offset, width) constexpr uint32_t name = offset;
DUSTMOOR_PLAYER_BLOCK(DUSTMOOR_DEFINE_PLAYER_FIELD)
#undef DUSTMOOR_DEFINE_PLAYER_FIELD

// Fields of the movement, the map-contact reactions and the actions.
constexpr uint32_t player_burst_pair = 0x80 + 0x7C;  // cleared with the burst counter
constexpr uint32_t player_jump_start_y = 0x80 + 0x60; // long: the y long where a jump off a hang began
constexpr uint32_t player_sequence_timer = 0x34;      // the action timer byte (the name of the timed sequence)
constexpr uint32_t player_knockdown_mark = 0x80 + 0x54; // top byte of the auxiliary long +0x54: 1 when a zone knocked the rider down
constexpr uint32_t player_start_signal = 0x80 + 0x54;   // the same byte in the scene events: the start signal that player_state_058864 waits for
constexpr uint32_t player_climb_ground = 0x80 + 0x54;   // the same word in a climb: the ground code found above, with bit 4
// Bit 4 of player_flip: the body mirrored horizontally, facing left.
constexpr uint8_t player_flip_left = 0x10;
