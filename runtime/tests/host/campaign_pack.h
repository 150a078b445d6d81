// A whole game on synthetic program data: the stage pack's stage 0 and,
// after it, stages 1 to 7 in the game's order, each with stage 0's waves
// (two shooters, then the boss whose defeat ends the stage; a stage of its
// own boss, campaign_bosses.h, has that boss in its boss wave), the tally,
// the end that each stage's number gives it (the bonus stages after stages
// 1 and 4, stage 2's step sequence, stage 3's scene entry and rider
// sequence, stage 6's rider sequence), and the ending after stage 7.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/board_fixture.h"

synthetic_program campaign_program();
// The bonus stages' program data.
void put_campaign_bonus_stages(synthetic_program& program);
// Stops the pack's writer when bytes [from, from + bytes) already hold
// another part's data.
void expect_free_program_bytes(const synthetic_program& program, uint32_t from, uint32_t bytes);
// The stage ends' program data.
void put_campaign_stage_ends(synthetic_program& program);
// The ending's program data.
void put_campaign_ending(synthetic_program& program);
// Writes the pack; returns the failure's text, or none.
const char* write_campaign_pack(const char* path);

// The campaign script: two players join with coins and their buttons, hold
// right from the first stage's walk on and shoot every 12 frames (which
// also aims and fires their sights on the bonus stages, cuts the endings
// short from their first credits page on and takes the initials' letters)
// through both rounds, the game over and the initials entry; the game is
// over, back in the attract, before the last frame. The four players'
// shots stop in the second round's last tally, well before their second
// ending's first credits page, so that the ending plays to its end (the
// rider groups and the last rider's zoom); their run ends in the initials
// entry.
constexpr int campaign_walk_frame = 520;
constexpr int campaign_last_shot_frame = 34176;
constexpr int campaign_four_last_shot_frame = 32000;
constexpr size_t campaign_script_frames = 34290;
// The players' inputs of the game's lines (the first `players`), and the
// script's length in frames.
struct campaign_inputs {
    uint32_t players;
    int last_shot_frame;
    size_t frames;
    const char* right[4];
    const char* shoot[4];
};
// The campaign's lines from the walk on, `shift` frames later.
std::string campaign_game_lines(const campaign_inputs& inputs, int shift);
std::string campaign_script();
// The same script's first `frames` frames (fewer than the whole script's):
// its lines before its last frame, then its end.
std::string campaign_script(size_t frames);
// The same game of four players, who join with their coins and buttons.
std::string campaign_four_player_script();
// A pass through the service mode on the same pack: the test switch in the
// attract, then every page of the menu, opened and left in turn (on the
// settings pages values changed and changed back), and the exit, which
// restarts the program into the attract.
constexpr size_t campaign_service_frames = 1800;
std::string campaign_service_script();

// The extended edition's way into the same game: the splash left, ARCADE,
// two riders chosen by their shoot keys, then the game's lines later by
// the menus' frames (stage_menu_shift).
std::string campaign_menu_script();
