// Joining and stage entry: a waiting player's block set up from its player
// record in the program data, the way the rider enters (walking in, riding
// in, placed into a story or a scene), and the placing routines that the
// automatic sequences share (horse places, stage places, the rest position of
// a mounted rider, the stage's direction record).
#pragma once

#include <cstdint>

// The set-ups of a player who waits to join: in play frames, and on the
// screens after a stage.
void set_up_joining_player(uint32_t main, uint8_t player);
void set_up_joining_player_after_stage(uint32_t main, uint8_t player);

// +0x25, +0x26, the aim byte and +0x12 facing right, then set_up_player_records.
void init_player_defaults(uint32_t main, uint32_t data, uint16_t status_word);
// Fills the block from the player record's data (record + 10).
void set_up_player_records(uint16_t status_word, uint32_t main, uint32_t data);

struct stage_data {
    uint16_t kind_offset; // 4 × (kind & 3)
    uint16_t x;
};
stage_data load_player_stage_data(uint32_t main);
struct stage_place {
    uint16_t x;
    uint16_t y;
    uint32_t next; // the address after the two words
};
stage_place place_player_for_stage(uint32_t main);
void place_horse_x_for_stage(uint32_t main);
uint16_t mirror_x_for_stage_5(uint16_t x);
void set_horse_y_for_stage(uint32_t main);
void place_mounted_player_at_rest(uint32_t main);
void reset_player_direction(uint32_t main);
void start_player_pose_114(uint32_t main);
void start_player_auto_state_45(uint32_t main);
void pose_player_for_stage_direction(uint32_t main);
