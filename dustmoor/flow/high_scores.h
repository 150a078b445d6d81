// The table of the ten best scores and the initials entry.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

// Ten entries of 8 bytes, best first: three initials (text characters), the
// end mark '?', the BCD score long.
constexpr uint32_t high_score_entry_size = 8;
constexpr uint32_t high_score_places = 10;

// The places of players 1-4 (0-9 entered, 10 or more not), the players still
// entering (bit n = player n + 1) and their entry records: +0 cursor (0-2,
// bit 7 set when done), +1..+3 letter numbers (0-31), +4 repeat timer.
constexpr uint32_t initials_entry_record(uint32_t player) { return initials_entry_records + 8 * player; }

// Called once by the main loop when it starts.
void load_default_high_scores();

struct high_score_place {
    uint8_t place; // 0-9 entered, 10 not entered
    bool entered;
};
high_score_place insert_high_score(uint32_t score);

// game_phase 7, step 8: flow_substep 0 and 1.
void check_high_scores();
void run_initials_entry();

// The steps of the initials entry (sequence_step 0, 1 and 2).
void show_entry_ranks();
void enter_initials();
void store_initials();
// One player's frame of the entry.
void enter_player_initials(uint8_t rider, uint8_t input, uint8_t previous_input, uint32_t record);
// The record's three letters into the table entry at `place`.
void store_player_initials(uint8_t place, uint32_t record);

// The attract sequence's high-score table.
void show_high_score_screen();
void scroll_high_score_table();
