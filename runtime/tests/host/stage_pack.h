// The rider pack with a stage that a game plays whole: stage 0, as a game
// starts, on the small stage's floor. Its waves bring shooters (the type
// whose entry is 0x023DFA) that stand, aim at the nearest rider and fire
// bursts from their gun part (attack record 0x0152AC) into the projectile
// slots; a shot one dies through its hit mode's death handler (table
// 0x01C4D8) and is freed. The last wave brings the boss (entry 0x020E76,
// command 0x020F3E): it comes down, summons shooters into spawn groups 1 and
// 2, fires its series (attack record 0x015774) and falls to the riders'
// shots when its hit points for two players are spent; its death ends the
// stage, the tally runs and stage 1 begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

// The types and programs of the pack's objects.
constexpr uint8_t stage_shooter_type = 0x10;
constexpr uint8_t stage_boss_type = 0x11;
constexpr uint16_t stage_shooter_program = 6;
constexpr uint16_t stage_boss_program = 7;
// The projectiles' kind byte (the kind routine 0x0449EC).
constexpr uint8_t stage_projectile_kind = 0x41;
// The projectile list the shooters' attacks hand to the launcher.
constexpr uint32_t stage_projectile_list = 0x0BC580;
// The map positions (pixels of layer A's odometer) of the shooters' waves
// and of the boss's.
constexpr uint16_t stage_shooter_wave_positions[] = {96, 224};
constexpr size_t stage_shooter_wave_count = sizeof(stage_shooter_wave_positions) / sizeof(stage_shooter_wave_positions[0]);
constexpr uint16_t stage_boss_wave_position = 384;
constexpr uint8_t stage_wave_delay = 20;
// The boss's hit points with two players: a rider shot takes 2.
constexpr uint16_t stage_boss_hit_points = 12;
// The score index of both types (amount 1: 100 points).
constexpr uint8_t stage_score_index = 1;

// The objects' frame table: frames 0 and 1 the shooters' body, 2 a small
// frame (their gun, the projectiles), 3 the boss's body.
constexpr uint32_t stage_frame_tables = 0x0BC200;

synthetic_program stage_program();
// What the aiming reads: the angle table and the players' head tables.
void put_aiming(synthetic_program& program);
// Writes the pack; returns the failure's text, or none.
const char* write_stage_pack(const char* path);

// The script's frames: coins and buttons, right held by both players while
// the waves come, their shots, a jump each, a step back left before the
// boss and a tap of right to face it again.
constexpr int stage_coin_frame = 100;
constexpr int stage_hold_right_frame = 520;
constexpr int stage_release_right_frame = 1000;
constexpr int stage_step_back_frames = 50; // left held after the release
constexpr int stage_jump_frames[2] = {560, 580};
constexpr int stage_first_shot_frame = 540;
constexpr int stage_shot_every = 12;
constexpr int stage_last_shot_frame = 2600;
constexpr size_t stage_script_frames = 7000;

// The two players' inputs that the game's lines of the stage script use.
struct stage_game_inputs {
    const char* right[2];
    const char* left[2];
    const char* jump[2];
    const char* shoot[2];
};
// The board's inputs of the two players.
constexpr stage_game_inputs stage_board_inputs = {
    {"right1", "right2"}, {"left1", "left2"}, {"jump1", "jump2"}, {"shoot1", "shoot2"}};
// The stage script's lines from the walk on, `shift` frames later, on the
// given inputs: the play's lines, then the end.
std::string stage_game_lines(const stage_game_inputs& inputs, int shift);
std::string stage_play_lines(const stage_game_inputs& inputs, int shift);
// Two players join with coins and their buttons.
std::string stage_join_lines();
// The join, then the game's lines.
std::string stage_script();
// The extended edition's way into the same game, by keys: the splash left,
// ARCADE, two riders chosen by their shoot keys, then the game's lines
// later by the menus' frames (stage_menu_shift).
constexpr int stage_menu_shift = 60;
// The key presses of that way in, up to the game's start.
std::string arcade_menu_lines();
std::string stage_menu_script();
