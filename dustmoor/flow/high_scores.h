// The table of the ten best scores and the initials entry.
#pragma once

#include <cstdint>

constexpr uint32_t high_score_table = 0x104400;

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

// The attract sequence's high-score table.
void show_high_score_screen();
void scroll_high_score_table();
