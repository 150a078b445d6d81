// The continue screen in play: the campaign's program with the stage-4 boss
// striking the riders down (campaign_mode_bosses.h) and the data that the
// screens after the last rider's last life read. Played by a script in
// which the riders stop shooting when the boss comes, so that it knocks
// them down until both are out of lives: the continue screen shows and
// counts, both players put in a coin and press their buttons, and the
// riders come back and beat the boss, whose defeat ends the stage; or,
// with no coin, the countdowns run out into the game over, the high-score
// entry and the attract.
#pragma once

#include <cstddef>
#include <string>

#include "tests/support/board_fixture.h"

// The data of the continue and game-over screens that no pack of the
// campaign's has (each of its runs keeps a rider in play): the tile
// addresses and the tall-font texts of the continue text and the join text,
// the big countdown's pictures and their tile codes, and the screen's three
// bars. Any pack whose riders all run out of lives needs them; they are
// written only by the packs that call this.
void put_continue_screen(synthetic_program& program);

synthetic_program stage_4_boss_02194a_continue_program();
const char* write_stage_4_boss_02194a_continue_pack(const char* path);

// The script: the campaign's two players, who stop shooting (and so hold
// right on, into the boss) from the frame the boss comes in; both lose
// their last life at the same knock-down, about frame 10370. At the coin
// frame each puts in a coin and both press their buttons together, release
// right and shoot from where they come back in; the run ends 120 frames
// into the stage's end.
constexpr int stage_4_boss_02194a_continue_quiet_frame = 8700;
constexpr int stage_4_boss_02194a_continue_coin_frame = 10700;
constexpr size_t stage_4_boss_02194a_continue_frames = 12504;
std::string stage_4_boss_02194a_continue_script();
// The same game with no coin: the script ends 120 frames after the game's
// end has brought back the attract's high-score table (frame 13143).
constexpr size_t stage_4_boss_02194a_game_over_frames = 13264;
std::string stage_4_boss_02194a_game_over_script();
