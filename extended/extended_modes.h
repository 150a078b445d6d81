// The extended game modes (FREE PLAY, BOSS RUSH, BONUS STAGES, LONE RIDER)
// and the rules they lay over the game.
#pragma once

#include <cstdint>

#include "extended/host/front_end_calls.h"

// One slot's player record as BOSS RUSH keeps it over a run-up: the lives
// byte, the slot's deaths counter, the byte at +10 and the longs at +2 and +6
// of its stats record.
struct saved_player_record {
    uint8_t lives;
    uint8_t deaths;
    uint8_t byte_10;
    uint8_t unused;
    uint32_t long_2;
    uint32_t long_6;
};

// The modes' counters, reset at each game start.
struct mode_counters_record {
    uint8_t bonus_active; // BONUS STAGES: the run-up to a bonus stage is under way
    uint8_t rush_active;  // BOSS RUSH: the run-up to the current boss is under way
    uint8_t clear_hold;   // the stage-clear hold is set
    uint8_t saved_slots;  // BOSS RUSH: bit per slot whose record is saved
    int32_t bonus_index;  // BONUS STAGES: 0 or 1
    int32_t bonus_play_frames;
    int32_t bonus_frames;
    int32_t rush_boss;    // BOSS RUSH: the boss 0-7 (its stage number)
    int32_t rush_frames;  // BOSS RUSH: frames of play in the current run-up
    saved_player_record saved_records[4];
};
extern mode_counters_record mode_counters;

// The stage numbers that lead to the two bonus stages.
extern const uint8_t bonus_stage_numbers[2];
// The WANTED poster of each boss.
extern const int rush_poster_indexes[8];

// BOSS RUSH ends a run-up after this many frames of play even without a boss.
constexpr int32_t rush_give_up_frames = 12000;
// The unpaced set-up of a bonus stage shows its banner at most this long.
constexpr int32_t bonus_setup_frames = 1200;

// The continues a player may use (10 unlimited), from the continues setting.
int continues_limit(int setting);
// The lives a game starts with, from the lives setting.
int lives_for_mode(int lives);
// A COIN press of the player counts.
bool coin_allowed(int player);
// The slot is one of LONE RIDER's other slots.
bool lone_rider_other_slot(int slot);
// LONE RIDER: the other players' inputs, new presses and START cleared.
void lone_rider_filter(uint8_t inputs[4], uint8_t new_presses[4], uint8_t* start_mask);
// A mode's unpaced set-up runs.
bool mode_setup_running();
// Each play frame of a game: true when the play routine is skipped.
bool run_mode_rules();
// BOSS RUSH's inputs, after the in-game router.
void rush_auto_inputs();
// The counters of the modes, at each game start.
void reset_mode_counters();
void draw_mode_banners(const frame_canvas_view& canvas);
// Back to the BOUNTY HUNT menu with the mode's row highlighted.
void back_to_bounty_menu();

// One frame of a BOSS RUSH run-up: the players' records saved and their lives
// held, every enemy down to one hit point, the players pushed on.
void run_rush_frame();
// The saved player records written back; the run-up is over.
void restore_rush_records();
// 1 SHOT KILL: a marked object with more than 2 hit points drops to 2.
void apply_one_shot_kill(uint32_t object);

// The stage number the game is to play, with the bonus stages played before it.
void set_stage_to_play(uint8_t stage);
// Each slot in play has at least `floor` lives.
void raise_lives_of_slots_in_play(uint8_t floor);
// The stage being played is ended: the flow goes on to the stage's end and
// the bonus stage that follows it.
void end_stage_now();
