// The work-RAM bytes that the frame routines of the game flow share: the
// game mode with its steps, phases and counters, and the players' state
// bytes; and the small byte operations the flow's steps are made of.
#pragma once

#include <cstdint>

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/ram_access.h"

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
// The game flow's step within its phase + 1 (a phase's steps hand on, and
// a boss's defeat hands its stage on).
inline void advance_game_phase_step() { add_to_byte(game_phase_step, 1); }
// The scene sequences' timer and step (the story's and the ending's).
inline void set_sequence_timer(uint8_t frames) { set_byte(sequence_timer, frames); }
inline void advance_sequence_step() { add_to_byte(sequence_step, 1); }
// Counts sequence_timer down; true on the frame it runs out (old value 1).
inline bool sequence_timer_ran_out() { return count_down(sequence_timer); }
// The scene jobs queued by the sequence are done.
inline bool scene_jobs_done() { return byte_at(screen_flag_1060ac) == 0; }
// The main loop has carried out every job counted in pending_jobs.
inline bool no_jobs_pending() { return byte_at(pending_jobs) == 0; }
