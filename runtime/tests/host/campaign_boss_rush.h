// BOSS RUSH on the campaign pack, in the extended edition reached through its
// menus: the splash left, BOUNTY HUNT, BOSS RUSH and two riders chosen by
// their shoot keys. Each stage's run-up plays itself; in each boss fight the
// riders hold right and shoot, and turn to shoot behind them as well: a
// wave's place follows the camera while the wave waits its delay, so the
// run-up's quicker camera brings a boss out further left than the riders'
// own walk would, among the riders or behind them.
#pragma once

#include <cstddef>
#include <string>

// The script's host passes: the riders' walk, their last press (in the
// ending, which their shots cut short) and the whole script.
constexpr int boss_rush_walk_frame = 620;
constexpr int boss_rush_last_press_frame = 19140;
constexpr size_t boss_rush_script_frames = 19300;
// The hash files' lines: the passes of the run-ups, which run fast-forwarded,
// write none.
constexpr size_t boss_rush_hashed_frames = 17106;
std::string boss_rush_script();
