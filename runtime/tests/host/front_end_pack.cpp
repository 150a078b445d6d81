#include "runtime/tests/host/front_end_pack.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "assets/assets_loader.h"
#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/menu_screens.h"
#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/rider_pack.h"
#include "tests/support/bonus_stage_data.h"
#include "tests/support/boot_pack.h"
#include "tools/pictures/window_font_glyphs.h"

namespace {

// The pixel value of the font's glyphs (value 2 of a game colour's entries).
constexpr int font_value = 2;
// The large font's tiles: four a character, from this tile on.
constexpr uint32_t large_font_tiles = 0x100;
constexpr uint32_t large_font_table = 0x9030;

// The small font's tile of each glyph code, as glyph_of_char gives them.
const char small_font_characters[44] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0,   ',', '-', '.', '?',
                                        '!', 0,   'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
                                        'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '\''};

bool glyph_lit(char c, int column, int row)
{
    int r = 0, k = 0;
    for (const char* at = window_font_glyphs[c - 0x20]; *at; ++at) {
        if (*at == '/') {
            ++r;
            k = 0;
            continue;
        }
        if (r == row && k == column)
            return *at == '#';
        ++k;
    }
    return false;
}

void put_tile_pixel(uint8_t* tiles, uint32_t tile, int x, int y, int value)
{
    for (int plane = 0; plane < 4; ++plane) {
        uint8_t& bits = tiles[32 * tile + 4 * uint32_t(y) + uint32_t(plane)];
        bits = uint8_t((value >> plane) & 1 ? bits | (0x80 >> x) : bits & ~(0x80 >> x));
    }
}

// The large characters in the order of their tiles: digits, then letters.
int large_index(char c) { return c <= '9' ? c - '0' : 10 + c - 'A'; }

void paint_front_end_graphics(uint8_t* const* images)
{
    paint_attract_graphics(images);
    uint8_t* tiles = images[region_tiles];
    for (uint32_t tile = 0; tile < 44; ++tile) {
        std::memset(tiles + 32 * tile, 0, 32);
        if (char c = small_font_characters[tile])
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 5; ++x)
                    if (glyph_lit(c, x, y))
                        put_tile_pixel(tiles, tile, x + 1, y, font_value);
    }
    // A large character: the glyph doubled in a 16 x 16 cell of tiles
    // top-left, bottom-left, top-right, bottom-right.
    for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        uint32_t first = large_font_tiles + 4 * uint32_t(large_index(c));
        std::memset(tiles + 32 * first, 0, 4 * 32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (x >= 3 && x < 13 && glyph_lit(c, (x - 3) / 2, y / 2))
                    put_tile_pixel(tiles, first + uint32_t(2 * (x / 8) + y / 8), x % 8, y % 8, font_value);
    }
}

synthetic_program front_end_program()
{
    synthetic_program program = rider_program();
    for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        uint32_t first = large_font_tiles + 4 * uint32_t(large_index(c));
        for (uint32_t k = 0; k < 4; ++k)
            put_word(program, large_font_table + 8 * uint32_t(c) + 2 * k, uint16_t(first + k));
    }
    put_bonus_stage_data(program);
    return program;
}

// ---- Walks ----

// A device's name of each menu input.
struct device_names {
    const char *up, *down, *left, *right, *shoot, *back, *accept;
};
const device_names key_names = {"key:Up", "key:Down", "key:Left", "key:Right", "key:Z", "key:Escape", "key:Return"};
const device_names pad_names = {"pad1:dpup",  "pad1:dpdown", "pad1:dpleft", "pad1:dpright",
                                "pad1:a",     "pad1:b",      "pad1:start"};

// Game colours 3-6 told apart for the shots (their entries 1 and 2 in
// palette RAM, 0x140000 + 2 × (16 × colour + entry)): the game's own
// palette here paints them all alike.
const uint16_t shot_colours[4] = {walk_highlighted_colour, 0x7C1F, 0x7FE0, walk_normal_colour};

struct walk_writer {
    const device_names& names;
    bool with_shots;
    int frame = 0;
    std::string text;

    void line(const std::string& rest) { text += std::to_string(frame) + " " + rest + "\n"; }
    // A press, and the frames until the next line.
    void press(const char* input, int after = 12)
    {
        line(std::string("press ") + input);
        frame += after;
    }
    void presses(const char* input, int count)
    {
        for (int k = 0; k < count; ++k)
            press(input);
    }
    void wait(int frames) { frame += frames; }
    void shot(const std::string& name)
    {
        if (!with_shots)
            return;
        for (int colour = 3; colour <= 6; ++colour)
            for (uint32_t entry = 1; entry <= 2; ++entry) {
                uint32_t address = 0x140000 + 2 * (16 * uint32_t(colour) + entry);
                uint16_t value = shot_colours[colour - 3];
                char poke[64];
                std::snprintf(poke, sizeof poke, "poke %06X %02X", unsigned(address), unsigned(value >> 8));
                line(poke);
                std::snprintf(poke, sizeof poke, "poke %06X %02X", unsigned(address + 1), unsigned(value & 0xFF));
                line(poke);
            }
        line("shot " + name);
        frame += 4;
    }
};

std::vector<walk_shot> walk_shots;

} // namespace

const char* write_front_end_pack(const char* path)
{
    return write_program_pack(path, front_end_program(), paint_front_end_graphics);
}

std::string menu_walk_script(walk_device device, bool shots)
{
    walk_writer w{device == walk_device::keys ? key_names : pad_names, shots, 0, {}};
    walk_shots.clear();
    auto shot = [&](const char* name, int state) {
        w.shot(name);
        walk_shots.push_back({name, state});
    };
    const device_names& n = w.names;
    w.text = "# the front end walked: every menu screen, a game, PAUSE, EXIT\n";
    w.wait(20);
    shot("splash", state_presentation);
    w.press(n.accept, 10);
    shot("main_menu", state_menu);
    // The secret code opens VELKOR CODE and lists it from now on.
    const char* by_code[8] = {nullptr, n.up, n.down, n.left, n.right, n.shoot, n.back, n.accept};
    for (uint8_t code : velkor_code_sequence)
        w.press(by_code[code]);
    shot("velkor_code", state_velkor_code);
    w.press(n.right);
    shot("velkor_code_stage", state_velkor_code);
    w.press(n.back);
    // BOUNTY HUNT, from VELKOR CODE's row up three.
    w.presses(n.up, 3);
    w.press(n.accept);
    w.press(n.down);
    shot("bounty_hunt", state_bounty_hunt);
    w.press(n.back);
    // OPTIONS: difficulty, lives and continues changed.
    w.presses(n.down, 2);
    w.press(n.accept);
    w.press(n.down);
    w.press(n.right);
    w.press(n.down);
    w.press(n.right);
    w.press(n.down);
    w.press(n.left);
    shot("options", state_options);
    // CONTROLS: the second player's page, auto shoot on.
    w.presses(n.up, 3);
    w.press(n.accept);
    w.press(n.right);
    w.presses(n.down, 9);
    w.press(n.right);
    shot("controls", state_controls);
    w.press(n.back);
    // VIDEO: window scale, smooth pixels, vsync off.
    w.presses(n.down, 4);
    w.press(n.accept);
    w.press(n.right);
    w.presses(n.down, 2);
    w.press(n.right);
    w.presses(n.down, 3);
    w.press(n.right);
    shot("video", state_video);
    w.press(n.back);
    // SOUND: volume down, mono; SOUND TEST's tune and effect.
    w.press(n.down);
    w.press(n.accept);
    w.press(n.down);
    w.press(n.left);
    w.press(n.down);
    w.press(n.right);
    shot("sound", state_sound);
    w.press(n.down);
    w.press(n.accept);
    w.press(n.right);
    w.press(n.down);
    w.press(n.right);
    shot("sound_test", state_sound_test);
    w.press(n.back);
    w.press(n.back);
    w.press(n.back);
    // ARCADE, the rider choice and a game.
    w.presses(n.up, 3);
    w.press(n.accept, 30);
    w.press(n.shoot, 10);
    shot("rider_choice", state_rider_choice);
    w.wait(450);
    w.press(n.accept, 10);
    shot("pause", state_game);
    w.press(n.down);
    w.press(n.down, 8);
    shot("pause_quit_game", state_game);
    w.press(n.shoot, 20);
    shot("menu_after_game", state_menu);
    w.press(n.up, 8);
    shot("exit", state_menu);
    w.press(n.accept);
    w.line("end");
    return w.text;
}

const std::vector<walk_shot>& menu_walk_shots()
{
    if (walk_shots.empty())
        menu_walk_script(walk_device::keys, true);
    return walk_shots;
}

std::string settings_check_script(walk_device device)
{
    walk_writer w{device == walk_device::keys ? key_names : pad_names, true, 0, {}};
    const device_names& n = w.names;
    w.wait(20);
    w.press(n.accept, 10);
    w.presses(n.down, 3);
    w.press(n.accept);
    w.shot("options_read_back");
    w.presses(n.down, 4);
    w.press(n.accept);
    w.shot("video_read_back");
    w.press(n.back);
    w.press(n.down);
    w.press(n.accept);
    w.shot("sound_read_back");
    w.press(n.back);
    w.press(n.back);
    w.presses(n.up, 4);
    w.press(n.accept);
    w.line("end");
    return w.text;
}

std::string rider_menu_script()
{
    walk_writer w{key_names, false, 0, {}};
    w.text = "# the splash left, ARCADE, two riders chosen by their shoot keys\n";
    w.wait(40);
    w.press("key:Return", 50);
    w.press("key:Return", 30);
    w.press("key:Z", 10);  // player 1 locks DARRO
    w.press("key:A", 10);  // player 2 enters on JEBBO
    w.press("key:A", 10);  // and locks it
    // The game starts 45 frames after the last lock; the rider script's
    // game, from its stage poke on, comes that much later than the arcade's.
    w.text += rider_game_lines({{"key:Right", "key:G"}, {"key:X", "key:S"}, {"key:Z", "key:A"}}, 60);
    return w.text;
}

std::string rider_orientation_script()
{
    walk_writer w{key_names, true, 0, {}};
    const device_names& n = w.names;
    w.text = "# the rider choice upright, then SCREEN UPSIDE DOWN and the rider choice again\n";
    w.wait(20);
    w.press(n.accept, 10);
    // ARCADE: 1P choosing on DARRO, its label shown (bit 4 of the state's
    // frames clear) when the shot is taken.
    w.press(n.accept, 36);
    w.shot("rider_choice_upright");
    w.press(n.back, 20);
    // OPTIONS, VIDEO, SCREEN.
    w.presses(n.down, 3);
    w.press(n.accept);
    w.presses(n.down, 4);
    w.press(n.accept);
    w.presses(n.down, 7);
    w.press(n.accept);
    w.press(n.back);
    w.press(n.back);
    w.presses(n.up, 3);
    w.press(n.accept, 36);
    w.shot("rider_choice_upside_down");
    w.line("end");
    return w.text;
}

namespace {

std::vector<walk_shot> extended_shots;
// Host passes the walk waits (the game's stage start takes some 300 frames
// from the start pulses to play; BOSS RUSH's run-up runs its 12000 frames
// unpaced without a boss, as one pass each).
constexpr int splash_and_attract_passes = 900;
constexpr int code_start_passes = 200;
constexpr int code_play_passes = 300;
constexpr int rush_start_passes = 400;
constexpr int rush_run_up_passes = 13000;
constexpr int bonus_start_passes = 100;
// A bonus stage from its banner: the run-up and the set-up, then from about
// this pass on the play, right held and shoot tapped while its targets come
// out, then its tally, whose payments run at the tally's pass. The second
// banner comes while the second run-up runs, as many passes after the first
// as the second bonus stage comes after the first; the game is quit at the
// start of the stage after the second.
constexpr int bonus_aim_passes = 650;
constexpr int bonus_shots = 26;
constexpr int bonus_shot_every = 16;
constexpr int bonus_tally_passes = 1340;
constexpr int bonus_next_banner_passes = 1512;
constexpr int bonus_quit_passes = 304;
constexpr int game_start_passes = 700;

// A bonus stage played from its banner on: right held and shoot tapped
// while the targets come out; the walk waits at the tally.
void play_bonus_stage(walk_writer& w)
{
    const int from = w.frame;
    w.wait(bonus_aim_passes);
    w.line("hold key:Right");
    for (int k = 0; k < bonus_shots; ++k)
        w.press("key:Z", bonus_shot_every);
    w.line("release key:Right");
    w.wait(bonus_tally_passes - (w.frame - from));
}

} // namespace

std::string extended_walk_script()
{
    walk_writer w{key_names, true, 0, {}};
    extended_shots.clear();
    auto shot = [&](const char* name, int state) {
        w.shot(name);
        extended_shots.push_back({name, state});
    };
    const device_names& n = w.names;
    w.text = "# the extended edition walked end to end\n";
    w.wait(20);
    shot("splash", state_presentation);
    w.wait(splash_and_attract_passes);
    shot("attract", state_attract);
    w.press(n.accept, 10);
    shot("main_menu", state_menu);
    const char* by_code[8] = {nullptr, n.up, n.down, n.left, n.right, n.shoot, n.back, n.accept};
    for (uint8_t code : velkor_code_sequence)
        w.press(by_code[code]);
    shot("velkor_code", state_velkor_code);
    w.press(n.right);
    w.press(n.down);
    w.press(n.right); // LIVES INFINITE
    w.presses(n.down, 3);
    w.press(n.right); // SAME RIDER DARRO
    w.press(n.right); // JEBBO
    shot("velkor_code_options", state_velkor_code);
    w.press(n.accept, 30);
    shot("code_rider_choice", state_rider_choice);
    w.press(n.shoot, code_start_passes);
    shot("code_stage_start", state_game);
    w.wait(code_play_passes);
    shot("code_game", state_game);
    w.press(n.accept, 10);
    w.presses(n.down, 2);
    shot("code_pause_quit", state_game);
    w.press(n.shoot, 20);
    shot("menu_after_code_game", state_menu);
    // BOUNTY HUNT: BOSS RUSH's run-up behind its banner.
    w.press(n.down);
    w.press(n.accept);
    shot("bounty_hunt", state_bounty_hunt);
    w.press(n.down);
    w.press(n.accept, 30);
    w.press(n.shoot, rush_start_passes);
    shot("boss_rush_banner", state_game);
    w.wait(rush_run_up_passes);
    shot("boss_rush_game", state_game);
    w.press(n.accept, 10);
    w.presses(n.down, 2);
    w.press(n.shoot, 20);
    shot("bounty_after_boss_rush", state_bounty_hunt);
    // BONUS STAGES: the first bonus stage's run-up behind its banner.
    w.press(n.down);
    w.press(n.accept, 30);
    w.press(n.shoot, bonus_start_passes);
    shot("bonus_stages_banner", state_starting);
    const int bonus_from = w.frame;
    // Stage 1 is ended 30 frames into play and its bonus stage follows.
    play_bonus_stage(w);
    w.wait(bonus_next_banner_passes - (w.frame - bonus_from));
    shot("bonus_stages_banner_2", state_game);
    play_bonus_stage(w);
    w.wait(bonus_quit_passes);
    shot("bounty_after_bonus_stages", state_bounty_hunt);
    // LONE RIDER: its band under the rider choice, a game with the other
    // panels blank, quit from PAUSE.
    w.press(n.down);
    w.press(n.accept, 30);
    shot("lone_rider_choice", state_rider_choice);
    w.press(n.shoot, game_start_passes);
    shot("lone_rider_game", state_game);
    w.press(n.accept, 10);
    w.presses(n.down, 2);
    shot("lone_rider_pause", state_game);
    w.press(n.shoot, 20);
    shot("bounty_after_lone_rider", state_bounty_hunt);
    // An ARCADE game: RESTART from PAUSE, then QUIT GAME.
    w.press(n.back);
    w.press(n.up);
    w.press(n.accept, 30);
    w.press(n.shoot, game_start_passes);
    shot("arcade_game", state_game);
    w.press(n.accept, 10);
    w.press(n.down);
    shot("arcade_pause_restart", state_game);
    w.press(n.shoot, game_start_passes);
    shot("arcade_restarted", state_game);
    w.press(n.accept, 10);
    w.presses(n.down, 2);
    shot("arcade_pause_quit", state_game);
    w.press(n.shoot, 20);
    shot("menu_after_arcade", state_menu);
    w.press(n.up);
    shot("exit", state_menu);
    w.press(n.accept);
    w.line("end");
    return w.text;
}

const std::vector<walk_shot>& extended_walk_shots()
{
    if (extended_shots.empty())
        extended_walk_script();
    return extended_shots;
}
