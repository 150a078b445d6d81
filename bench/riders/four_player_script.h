// The four-player game of the riders' benchmarks: the script that the rider
// pack (runtime/tests/host/rider_pack.cpp) plays.
#pragma once

#include <cstdint>
#include <string>

// The players join in the script's first 200 frames and come under control
// some 60 frames after the stage's set-up; the timed frames start here.
constexpr uint64_t four_player_first_timed_frame = 700;

// Four players join (coins and buttons), the stage is 6; from the first timed
// frame on each player repeats a 120-frame round, three frames after the one
// before: right for 40 frames, a jump, left for 40 frames, four shots. The
// script ends the run after `timed_frames` timed frames.
std::string four_player_script(uint64_t timed_frames);
