// Recording stand-ins for the routines of other areas that the attract
// sequence calls (linked in their place with --wrap): the join checks, the
// story, the picture script, the high-score table and the demo's game
// phases. Each notes its call and does the least its caller relies on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct attract_stand_in_record {
    std::vector<std::string> calls;
    uint8_t join_mask;        // join_flags that join_from_attract reports (once)
    int story_frames;         // frames the story keeps sequence_flag_106157 set
    int table_frames;         // frames scroll_high_score_table runs before its phase ends
    bool intro_ends_demo;     // run_stage_intro moves the demo to its end (phase 8)
};
extern attract_stand_in_record attract_stand_ins;

void reset_attract_stand_ins();
int attract_calls_of(const std::string& name);
