#include "runtime/tests/host/attract_pack.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "assets/assets_loader.h"
#include "assets/assets_pack.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/riders/player_shots.h"
#include "dustmoor/tests/attract/attract_fixture.h"
#include "dustmoor/tests/stages/stage_test_support.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/boot_pack.h"
#include "tests/support/font_texts.h"

namespace {

// This pack's own program data, clear of the fixtures' areas.
constexpr uint32_t colour_block = 0x0BE000;       // 16 colours
constexpr uint32_t white_block = 0x0BE020;        // 16 colours, the fades' target
constexpr uint32_t palette_list = 0x0BE040;       // 8 pointers to colour_block
constexpr uint32_t palette_set = 0x0BE060;        // four steps of 6 bytes
constexpr uint32_t stage_lists = 0x0BE0A0;        // the stages' palette lists: one long
constexpr uint32_t title_fade = 0x0BE0B0;
constexpr uint32_t empty_colour_list = 0x0BE0C0;
constexpr uint32_t title_picture = 0x0BE0D0;      // a run-length picture of one run
constexpr uint32_t no_picture = 0x0BE0E0;         // a picture that ends at once
constexpr uint32_t demo_text = 0x0BE0F0;
constexpr uint32_t scene_piece = 0x0BE100;        // a layer-B piece of 8 x 4 metatiles
constexpr uint32_t picture_base = 0x0BE200;       // the pictures of the picture scripts
constexpr uint32_t high_score_picture = 0x0BE300;
constexpr uint32_t high_score_rows = 0x0BE340;    // 21 texts of 8 bytes
constexpr uint32_t scene_sprite_script = 0x0BE400;
constexpr uint32_t unreached_wave = 0x0BE480;     // a wave-list entry at a position never reached
constexpr uint32_t rider_records = 0x0BF000;      // the four player records, 0x20 bytes apart
constexpr uint32_t rider_pose = 0x0BF100;         // the one pose record: two parts
constexpr uint32_t rider_script = 0x0BF120;       // the one pose script: pose 1, held
constexpr uint32_t rider_effect_stream = 0x0BF140; // the entry effect: one frame, then the end
constexpr uint32_t rider_pose_table = 0x0BF200;   // 512 pose numbers, all the one pose
constexpr uint32_t rider_script_table = 0x0BFA00; // 256 pose scripts, all the one script
constexpr uint32_t metatiles = test_base_a;       // the small stage's metatile set

constexpr uint32_t tall_glyphs = 0x0090EC;     // 4 bytes a glyph
constexpr uint32_t big_glyphs = 0x0091B0;      // 8 bytes a glyph, after the tall ones
constexpr uint32_t glyph_count = 49;
constexpr uint32_t stage_count = 8;

void put_words(synthetic_program& program, uint32_t address, std::initializer_list<uint16_t> words)
{
    for (uint16_t word : words) {
        put_word(program, address, word);
        address += 2;
    }
}

// The fonts of the texts: tall glyph g shows tile g over the blank tile,
// big glyph g tile g in its top left cell.
void put_fonts(synthetic_program& program)
{
    put_long(program, 0x0090E4, tall_glyphs);
    put_long(program, 0x0090E8, big_glyphs);
    for (uint32_t g = 0; g < glyph_count; ++g) {
        put_bytes(program, tall_glyphs + 4 * g, {0x00, uint8_t(g), 0x00, 0x10});
        put_bytes(program, big_glyphs + 8 * g, {0x00, uint8_t(g), 0x00, 0x10, 0x00, 0x10, 0x00, 0x10});
    }
}

// The story: every scene loads the same palette set and draws the same
// piece; the two picture scripts show two pictures each; the fades go to
// white in four frames; the layer scripts never fire; the colour-base
// scripts change the bases once; the four texts and two lists of two scene
// sprites each.
void put_story(synthetic_program& program)
{
    for (uint32_t k = 0; k < 16; ++k) {
        put_word(program, colour_block + 2 * k, uint16_t(0x0421 * k));
        put_word(program, white_block + 2 * k, 0x7FFF);
    }
    for (uint32_t k = 0; k < 8; ++k)
        put_long(program, palette_list + 4 * k, colour_block);
    put_word(program, palette_set, 0x0004);
    put_long(program, palette_set + 2, palette_list);
    for (uint32_t s = 1; s < 4; ++s) {
        put_word(program, palette_set + 6 * s, 0);
        put_long(program, palette_set + 6 * s + 2, 0);
    }

    put_long(program, scene_piece, 0x602000);
    put_long(program, scene_piece + 4, 0x603000);
    put_long(program, scene_piece + 8, metatiles);
    put_bytes(program, scene_piece + 12, {8, 4, 0, 0});
    put_long(program, scene_piece + 16, scene_piece + 0x20);
    for (uint32_t k = 0; k < 32; ++k)
        put_bytes(program, scene_piece + 0x20 + k, {uint8_t(k)});
    for (uint32_t scene = 0; scene < 16; ++scene)
        put_story_scene(program, scene);

    put_long(program, 0x05C358, 0x140800);
    for (uint32_t fade : {0x06D83Au, 0x06EE64u, 0x06EE7Au, 0x06EEA2u, 0x06EBBCu, 0x06EECAu})
        put_fade(program, fade);
    for (uint32_t script : {0x07039Eu, 0x0703EAu, 0x070436u, 0x0707DAu})
        put_long(program, script, 0xFFFFFFFF);

    // Pictures: a band of 8 metatiles across layer A, two rows apart.
    for (uint32_t k = 0; k < 2; ++k) {
        uint32_t at = picture_base + 0x20 * k;
        put_long(program, at, 0x601000 + 0x200 * (2 + k));
        put_long(program, at + 4, 0x602000);
        put_long(program, at + 8, metatiles);
        put_bytes(program, at + 12, {8, 1});
        put_bytes(program, at + 14, std::vector<uint8_t>(8, uint8_t(0x40 + k)));
    }
    for (uint32_t script : {0x06FC9Cu, 0x06FCEEu}) {
        put_long(program, script - 4, picture_base);
        put_words(program, script, {0x0006, 0x0000, 0x0005, 0x0020, 0x8000});
    }
    for (uint32_t script : {0x05C18Cu, 0x05C1ACu, 0x05C1E4u}) {
        put_word(program, script, 3);
        put_long(program, script + 2, 0x05C236);
        put_word(program, script + 6, 0xFFFF);
    }

    // Each text has its 10 bytes before the next one.
    put_text_record(program, 0x071072, text_cell(20, 14), 0, "RIDE");
    put_text_record(program, 0x07107E, text_cell(20, 14), 1, "DUST");
    put_text_record(program, 0x07108A, text_cell(20, 14), 0, "MOOR");
    put_text_record(program, 0x071094, text_cell(20, 14), 1, "END");

    // Scene sprites: one frame in the table, a script that shows it and holds.
    put_bytes(program, 0x07086E, {0x01, 0x20, 0x44, 0x44, 0x00, 0x00, 0x00, 0x00});
    put_bytes(program, scene_sprite_script, {0x00, 30, 0x00, 0x00, 0x80, 0x00});
    for (uint32_t list : {0x070C3Cu, 0x070CE2u}) {
        put_word(program, list, 1);
        put_words(program, list + 2, {100, 120});
        put_long(program, list + 6, scene_sprite_script);
        put_words(program, list + 10, {140, 120});
        put_long(program, list + 14, scene_sprite_script);
    }
    put_word(program, 0x010F70, 0);
}

// What the demo's game phases read besides the small stage: the stage
// title (its palettes, its picture, its fade), the set-up's palettes and
// colour animations, the waves, the play screen's jobs and the demo's text.
void put_demo_stage(synthetic_program& program)
{
    put_long(program, stage_lists, palette_list);
    put_words(program, 0x00D000, {0x0004, 0, 0, 0});
    put_words(program, 0x00D046, {0x0004, 0, 0, 0});
    put_word(program, 0x00D1BC, 0);
    put_word(program, empty_colour_list, 0);
    put_fade(program, title_fade);
    put_words(program, unreached_wave, {0xFFC0, 0});
    for (uint32_t stage = 0; stage < stage_count; ++stage) {
        put_long(program, 0x00D3C2 + 4 * stage, stage_lists);
        put_long(program, 0x00D18A + 4 * stage, stage_lists);
        put_long(program, 0x00D16A + 4 * stage, empty_colour_list);
        put_long(program, 0x00D8E2 + 4 * stage, title_fade);
        put_bytes(program, 0x004CF4 + stage, {0x80});
        put_long(program, 0x016D9C + 8 * stage, unreached_wave);
        put_long(program, 0x016D9C + 8 * stage + 4, unreached_wave);
        put_bytes(program, 0x016DDC + 2 * stage, {0, 0});
    }
    // Pictures: run kind 0 ends a picture, kind 1 repeats a cell.
    put_long(program, 0x00C532, 0x00C56A);
    put_long(program, 0x00C532 + 4, 0x00C54A);
    put_long(program, title_picture, 0x601000 + 128 * 8 + 2 * 10);
    put_bytes(program, title_picture + 4, {16, 2, 1, 32, 0x00, 0x21});
    put_long(program, no_picture, 0x601000);
    put_bytes(program, no_picture + 4, {1, 1, 0});
    for (uint32_t i = 0; i < 5; ++i) {
        put_long(program, 0x05A4D0 + 12 * i, no_picture);
        put_long(program, 0x05A4D0 + 12 * i + 4, title_picture);
        put_long(program, 0x05A4D0 + 12 * i + 8, no_picture);
    }
    put_word(program, 0x004FFE, 0xFFFF);
    put_text_record(program, demo_text, text_cell(12, 16), 2, "DEMO");
    put_long(program, 0x009D74 + 4 * 9, demo_text);
}

// What the demo's players are set up from: their player records, the stages'
// entry words (all walk-ins), the routine table of the play frames, and one
// pose of two parts that every pose number and pose script shows. The inputs
// are the latched bytes of the demo streams.
void put_rider_data(synthetic_program& program)
{
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t record = rider_records + 0x20 * n;
        put_long(program, 0x06797E + 4 * n, record);
        put_long(program, record, player_stats_of(n));
        put_words(program, record + 4, {uint16_t(16 * n), 0});
        put_bytes(program, record + 8, {uint8_t(n), 0});
        put_long(program, record + 10, player_shot_record(n));
        put_long(program, record + 14, latched_inputs + n);
        put_long(program, record + 18, previous_inputs + n);
        put_long(program, record + 22, rider_pose_table);
        put_long(program, record + 26, rider_script_table);
    }
    for (uint32_t stage = 0; stage < stage_count; ++stage)
        put_word(program, 0x06796E + 2 * stage, 0);
    put_bytes(program, 0x04F8EE, std::vector<uint8_t>(4, 0));
    const uint32_t routines[6] = {0x04FF58, 0x05016C, 0x0501C4, 0x05026A, 0x050CFE, 0x050DCC};
    for (uint32_t k = 0; k < 16; ++k)
        put_long(program, 0x04FD84 + 4 * k, k < 6 ? routines[k] : 0);
    // The other code tables of the player code name only 0x054176, the
    // dispatch's target that does nothing: an unknown address would run the
    // shot fallback on whatever record the dispatch holds, the main record's
    // pose fields included.
    put_bytes(program, 0x04FF40, std::vector<uint8_t>(24, 0));
    for (uint32_t table : {0x05073Cu, 0x05077Cu, 0x051F60u, 0x053E76u, 0x054B66u, 0x054BA6u, 0x054BE6u,
                           0x0553CAu, 0x058BCEu})
        for (uint32_t k = 0; k < 16; ++k)
            put_long(program, table + 4 * k, 0x054176);
    for (uint32_t k = 0; k < 16; ++k)
        put_long(program, 0x0673A4 + 4 * k, rider_effect_stream);
    put_bytes(program, rider_effect_stream, {0x00, 60, 0x05, 0x03, 0x01, 0x02, 0x00, 0x00, 0xFF, 0x00});
    put_bytes(program, 0x059FB2, std::vector<uint8_t>(32, 0));
    put_words(program, rider_pose, {1});
    put_bytes(program, rider_pose + 2, {0x05, 0x01, 0x01, 0x00, 0xF8, 0x00, 0x05, 0x02, 0x01, 0x01, 0xF8, 0x10});
    put_words(program, rider_script, {1, 0x0000});
    for (uint32_t k = 0; k < 512; ++k)
        put_long(program, rider_pose_table + 4 * k, rider_pose);
    for (uint32_t k = 0; k < 256; ++k)
        put_long(program, rider_script_table + 4 * k, rider_script);
}

// The high-score table's picture (job 27) and its 21 rows: row r a letter,
// four tile rows below the one before; rows 3-12 are followed by the place's
// initials and score.
void put_high_score_table(synthetic_program& program)
{
    put_long(program, high_score_picture, 0x601000 + 128 * 2 + 2 * 8);
    put_bytes(program, high_score_picture + 4, {20, 1, 1, 20, 0x00, 0x22});
    for (uint32_t i = 0; i < 2; ++i) {
        put_bytes(program, 0x05ADAE + 6 * i, {0x10, 0x32});
        put_long(program, 0x05ADAE + 6 * i + 2, high_score_picture);
    }
    for (uint32_t r = 0; r < 21; ++r) {
        uint32_t at = high_score_rows + 8 * r;
        uint32_t cell = 0x600000 + 128 * ((4 * r) % 32) + 2 * 30;
        put_long(program, 0x00AF0A + 4 * r, at);
        put_bytes(program, at, {uint8_t(cell >> 24), uint8_t(cell >> 16), uint8_t(cell >> 8), uint8_t(cell), 1, 0,
                                uint8_t('A' + r), '?'});
    }
}

// Tiles: a frame of pen 15 around pen 1 + t % 14; the blank tiles 0x10 and
// 0x90 of every bank stay transparent.
void put_tile_patterns(uint8_t* tiles, uint32_t size)
{
    for (uint32_t t = 0; t < size / 32; ++t) {
        if ((t & 0x7F) == 0x10)
            continue;
        for (uint32_t row = 0; row < 8; ++row)
            for (uint32_t plane = 0; plane < 4; ++plane) {
                uint8_t bits = 0;
                for (uint32_t x = 0; x < 8; ++x) {
                    uint32_t pen = (row == 0 || x == 0) ? 15 : 1 + t % 14;
                    if ((pen >> plane) & 1)
                        bits = uint8_t(bits | (0x80 >> x));
                }
                tiles[32 * t + 4 * row + plane] = bits;
            }
    }
}

// Sprites: every code a solid square of pen 1 + code % 15.
void put_sprite_patterns(uint8_t* sprites, uint32_t size)
{
    for (uint32_t code = 0; code < size / 128; ++code) {
        uint32_t pen = 1 + code % 15;
        for (uint32_t k = 0; k < 128; ++k)
            sprites[128 * code + k] = ((pen >> (k % 4)) & 1) ? 0xFF : 0x00;
    }
}

// The sprites of the attract screens on the picture: the fixture's lists
// leave bit 7 of byte 0 (shown) clear, and its scale steps lie beyond the
// sprite chip's zoom; here scale s draws at s / 32 of the full size.
void show_attract_sprites(synthetic_program& program)
{
    for (uint32_t n = 0; n < 4; ++n)
        for (uint32_t k = 0; k < 2; ++k) {
            uint16_t word = uint16_t(0x8000 | (attract_credit_entry(n, k).words[0] & 0x00FF));
            put_word(program, attract_credit_list(n) + 2 + 14 * k, word);
        }
    for (uint32_t entry : {0x002F30u, 0x002F3Eu, 0x0030AAu})
        put_word(program, entry, 0x8000);
    put_bytes(program, 0x06FC08, {0x80});
    for (uint32_t s = 0; s < 256; ++s)
        put_word(program, 0x0134C0 + 2 * s, uint16_t(s < 4 ? 0x2000 : 0x8000 / s));
}

} // namespace

void put_fade(synthetic_program& program, uint32_t at)
{
    put_words(program, at, {1, 2, 0});
    put_long(program, at + 6, white_block);
}

void put_story_scene(synthetic_program& program, uint32_t scene)
{
    put_long(program, 0x06D6C0 + 4 * scene, palette_set);
    uint32_t record = 0x05A938 + 24 * scene;
    put_words(program, record, {0, 0, 0, 0});
    put_bytes(program, record + 8, {0x00, 0x90, 0x00, 0x00});
    put_long(program, record + 12, 0xFFFFFFFF);
    put_long(program, record + 16, scene_piece);
    put_long(program, record + 20, 0);
}

void put_stage_text(synthetic_program& program, uint32_t entry, uint32_t at, uint32_t cell, uint8_t colour,
                    const char* text)
{
    put_long(program, 0x009D74 + 4 * entry, at);
    put_text_record(program, at, cell, colour, text);
}

void put_play_text(synthetic_program& program, uint32_t at)
{
    put_long(program, 0x009D74 + 4 * 3, at);
    put_bytes(program, at, {0x00, 0x60, 0x06, 0x20, 0x02, 'G', 'O', '?'});
}

synthetic_program attract_program()
{
    synthetic_program program = boot_program();
    put_test_stage(program);
    put_attract_data(program);
    show_attract_sprites(program);
    put_fonts(program);
    put_story(program);
    put_demo_stage(program);
    put_high_score_table(program);
    put_rider_data(program);
    return program;
}

void paint_attract_graphics(uint8_t* const* images)
{
    put_tile_patterns(images[region_tiles], uint32_t(assets_pack_spec.regions[region_tiles].size));
    put_sprite_patterns(images[region_sprites], uint32_t(assets_pack_spec.regions[region_sprites].size));
}

const char* write_attract_pack(const char* path)
{
    return write_program_pack(path, attract_program(), paint_attract_graphics);
}

const char attract_coin_script[] = "# attract mode with coins, nobody joins\n"
                                   "3200 press coin1\n"
                                   "3400 press coin3 6\n"
                                   "4600 press coin4\n"
                                   "+200 press coin2\n"
                                   "4999 end\n";
const char attract_plain_script[] = "3199 end\n";
