// Score awards: the score jobs that a defeated or hurt object queues for the
// players who hit it, and the score-display object of the bonus scenes.
#pragma once

#include <cstdint>

// Job 4 for the players credited in +0x61, with the amount index of the
// object's type; the job word is left in the result register's low word.
void award_score_for_object(uint32_t record);
// Job 4 with amount index 1 for the credited players.
void award_score_index_1(uint32_t record);
// Type 1 of the scene object loop: (4 × state, record).
void run_score_display(uint32_t state4, uint32_t record);
// The display's set-up: place, stream table and the count 0 printed.
void start_score_display(uint32_t record);
// The display's count printed anew and shown in colour 44 for 12 frames.
void update_score_display(uint32_t record);
