// The front end as a player walks it: the rider pack with the game's font
// (tiles 0-43 and a large-font table drawn from the window font's glyphs) and
// the bonus stage's data, and host-input scripts that walk the splash, every
// menu screen, the rider choice, a game and its PAUSE menu by keys or by the
// first gamepad.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes the front-end pack; returns the failure's text, or none.
const char* write_front_end_pack(const char* path);

enum class walk_device { keys, pad };

// The palette words that a walk's shots give game colours 3 (highlighted)
// and 6 (normal text) before each shot (titles and values get their own).
constexpr uint16_t walk_highlighted_colour = 0x03FF; // yellow
constexpr uint16_t walk_normal_colour = 0x5294;      // grey

// One shot of a walk: its name and the front-end state it shows.
struct walk_shot {
    std::string name;
    int state;
};

// The whole walk: the splash left at once, the secret code and a value
// changed on every menu screen, a one-player game through ARCADE and the
// rider choice, PAUSE and QUIT GAME, and EXIT on the main menu. With shots,
// each screen gets a "FRAME shot NAME" line.
std::string menu_walk_script(walk_device device, bool shots);
// The walk's shots in order.
const std::vector<walk_shot>& menu_walk_shots();

// A short walk that reads the settings back: the splash left, OPTIONS,
// VIDEO and SOUND shown, and EXIT.
std::string settings_check_script(walk_device device);

// The rider game reached as a player reaches it: the splash left, ARCADE,
// two players who choose their riders with their shoot keys, then the
// rider script's inputs on their keys, with its stand-in pokes, shifted to
// the game's start.
std::string rider_menu_script();

// The rider choice by keys with 1P choosing: shot "rider_choice_upright",
// then SCREEN UPSIDE DOWN set on VIDEO and shot "rider_choice_upside_down".
std::string rider_orientation_script();

// The whole extended edition in one walk by keys: the splash run to its end,
// the attract, the main menu, the secret code, a VELKOR CODE game started on
// a chosen stage, BOUNTY HUNT with the BOSS RUSH, BONUS STAGES and LONE RIDER
// banners, both bonus stages played through (right held and shoot tapped at
// their targets) and a LONE RIDER game quit from PAUSE, an ARCADE game restarted
// and quit from PAUSE, and EXIT. Every screen gets a "FRAME shot NAME" line.
std::string extended_walk_script();
// The extended walk's shots in order.
const std::vector<walk_shot>& extended_walk_shots();
