// The stage-6 boss (command 0x02792E) with the first rider jumping as it
// shoots: the kept run of the boss's reaction to a rider's shot near it
// while it aims from a spot above the riders.
#pragma once

#include <cstddef>
#include <string>

// The two-player campaign script up to the boss's coming in stage 6, then
// the fight's own lines: both riders shoot every 12 frames to the end, and
// the first jumps 8 frames before every second shot for `jump_frames`
// frames from `jump_from`, so that its shots are fired high, near the boss
// when it stands on its spot above the riders. The campaign's pack plays
// it.
std::string cover_boss_shots_script(size_t frames, int jump_from, int jump_frames);
// The kept run's: the jumps from 13250 for 400 frames, within which a shot
// near the boss while it waits between the shots of a series makes it
// duck (frame 13478); the run ends 13 frames after stage 7's title (frame
// 14887).
std::string cover_boss_shots_script(size_t frames);
constexpr size_t cover_boss_shots_run_frames = 14900;
