// The wide picture in play: the object-stage pack's game reached as a
// player reaches it, with WIDE chosen on the VIDEO screen first, by
// host-input scripts for the real extended edition.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Writes the object-stage pack's stage without its waves, with the text a
// game prints at its start; returns the failure's text, or none.
const char* write_wide_stage_pack(const char* path);

// A game in play at each of the given WIDE values in turn ("16:9", "20:9"
// or "16:10"): the first is chosen on the VIDEO screen before ARCADE; each
// further one after QUIT GAME, then ARCADE again. With shots, each game
// gets shots named "wide_<n>_<k>" (n the game, k the shot) at
// `wide_shot_frames` after its start.
std::string wide_play_script(const std::vector<std::string>& modes, bool shots);
// The host passes after a game's rider lock at which its shots are taken:
// in the stage's first 300 frames, when layer A's 512-pixel map still
// reaches well beyond the board's view, and 120 frames later, when it ends
// 29 pixels beyond it. Layer B stands 16 pixels into its map all the while.
constexpr int wide_shot_frames[] = {400, 520};
constexpr size_t wide_shot_count = sizeof(wide_shot_frames) / sizeof(wide_shot_frames[0]);
