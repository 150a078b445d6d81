// The work-RAM bytes that the frame routines of the game flow share: the
// game mode with its steps, phases and counters, and the players' state
// bytes; and the small byte operations the flow's steps are made of.
#pragma once

#include <cstdint>

#include "dustmoor/flow/main_loop.h"
#include "runtime/src/ram_access.h"

// The mode, its phase and their steps and counters.
constexpr uint32_t game_mode = 0x104001;      // 0 power-on, 1 attract, 2 game, 3 test
constexpr uint32_t game_mode_step = 0x104002; // written as a word; its high byte stays 0
constexpr uint32_t mode_countdown = 0x104004;
constexpr uint32_t game_phase = 0x104005;
constexpr uint32_t phase_countdown = 0x104006;
constexpr uint32_t game_phase_step = 0x104007;
constexpr uint32_t flow_substep = 0x104009;
constexpr uint32_t sequence_timer = 0x10400A; // with sequence_step also one word
constexpr uint32_t sequence_step = 0x10400B;
constexpr uint32_t flow_countdown = 0x10400C; // with its low byte also one word
constexpr uint32_t flow_countdown_low = 0x10400D;

// The frame's coin event and the players.
constexpr uint32_t coin_event_10404c = 0x10404C; // bit p: a coin credited player p this frame
constexpr uint32_t active_players_10404d = 0x10404D;
constexpr uint32_t latched_inputs = 0x104068; // players 1-4 as the game uses them
constexpr uint32_t port_1c0300_shadow = 0x1040A0;
constexpr uint32_t joined_players = 0x104170;
constexpr uint32_t players_to_start = 0x104172;
constexpr uint32_t players_starting = 0x104173;
constexpr uint32_t lost_life_players = 0x104174;
constexpr uint32_t vblank_count_low = 0x104177;
constexpr uint32_t rider_of_player = 0x1041A4; // players 1-4
constexpr uint32_t join_flags = 0x1041E0;

// The game record.
constexpr uint32_t stage_number = 0x104300;
constexpr uint32_t round_flag_10430b = 0x10430B;

constexpr uint32_t flash_counter = 0x105801;
constexpr uint32_t sequence_flag_106157 = 0x106157; // set while a scene sequence runs

inline uint8_t byte_at(uint32_t address) { return read_work_byte(address); }
inline void set_byte(uint32_t address, uint8_t value) { write_work_byte(address, value); }
inline void add_to_byte(uint32_t address, int delta) { set_byte(address, uint8_t(byte_at(address) + delta)); }
// Counts a byte down; true when it was 1 (0 wraps to 255 and is not the end).
inline bool count_down(uint32_t address)
{
    uint8_t left = byte_at(address);
    set_byte(address, uint8_t(left - 1));
    return left == 1;
}
// The main loop has carried out every job counted in pending_jobs.
inline bool no_jobs_pending() { return byte_at(pending_jobs) == 0; }
