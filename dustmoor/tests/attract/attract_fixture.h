// Small synthetic program data for the attract sequence: the credit screen's
// sprite lists and job lists, the palette records and colour animations of
// its screens, the title's star lists and scale steps, two demo records with
// their input streams, the logo's scene sprites, frame table and picture
// script, and the panel pictures the credit screen draws. With it the
// sequence can run through its ten steps again and again without reading a
// byte the program data lacks, as long as the routines of the story, the
// high-score table and the demo's game phases are stand-ins or stubs. Also
// helpers that stand in for the vertical-blank handler and the main loop
// around run_attract_state.
//
// Not included (data of those routines): the story's scenes, palette sets,
// fades and picture scripts; the high-score table's texts, fonts and the
// picture of job 27; the demo's stage (its stage palettes, title picture,
// scroll record, maps and waves).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/board_fixture.h"

// The credit screen's sprite list of player n (0-3): two entries, laid out
// from record 0x180000 + 0x100 n. Entry k's fields are attract_credit_field.
constexpr uint32_t attract_credit_list(uint32_t player) { return 0x002B66 + 30 * player; }
struct attract_sprite_entry {
    uint16_t words[7]; // word 0 (its high byte is the record's byte 0), code, attributes, y, x, zoom +0x10, zoom +0x14
};
attract_sprite_entry attract_credit_entry(uint32_t player, uint32_t k);

// Job words of the lists the screens queue; all are job 13, which the main
// loop takes and ignores.
constexpr uint16_t attract_credit_jobs[2] = {0x0D01, 0x0D02}; // 0x002C88
constexpr uint16_t attract_credit_jobs_full = 0x0D03;         // 0x002C94 (not with 0x104160 set)
constexpr uint16_t attract_title_jobs = 0x0D04;               // 0x0030D4

// The star list 0x002F2E: the left star starts at x 150, the right at x 106,
// both at y 120; the title list 0x0030A8 has one entry with code 0x2222.
constexpr uint16_t attract_left_star_x = 150;
constexpr uint16_t attract_right_star_x = 106;
constexpr uint16_t attract_title_code = 0x2222;
// The scale steps: x step i = 2 i + 1, y step i = 3 i; scale_table[s] = 0x4000 + s.
constexpr uint16_t attract_star_x_step(uint32_t i) { return uint16_t(2 * i + 1); }
constexpr uint16_t attract_star_y_step(uint32_t i) { return uint16_t(3 * i); }
constexpr uint16_t attract_scale(uint32_t s) { return uint16_t(0x4000 + s); }

// The two demo records (stage, players, lives of players 1-4, riders of
// players 1-4) and their streams: stream of demo d, player n at
// attract_demo_stream(d, n), each 64 pairs {0x00, 0xFF}, longer than the
// demo's 14400-frame timer.
struct attract_demo_record {
    uint8_t bytes[10];
};
constexpr attract_demo_record attract_demos[2] = {
    {{2, 0x05, 3, 0, 4, 0, 3, 2, 1, 0}},
    {{6, 0x0A, 0, 5, 0, 6, 1, 0, 3, 2}},
};
constexpr uint32_t attract_demo_stream(uint32_t demo, uint32_t player) { return 0x0BD000 + 0x400 * demo + 0x100 * player; }
constexpr uint32_t attract_demo_pairs = 64;

// The logo: one scene sprite at x 40, y 60 whose script shows frame 0 for
// attract_logo_delay frames and then holds; the picture script shows one
// picture for attract_logo_picture_frames frames and ends.
constexpr uint8_t attract_logo_delay = 20;
constexpr uint8_t attract_logo_picture_frames = 3;
constexpr uint16_t attract_logo_code = 0x3333;

// The colour of colour animation scripts (palette 0, colour 5) and of the
// palettes the screens load (every colour of bank 0x140000).
constexpr uint32_t attract_animated_colour = 0x14000A;
constexpr uint16_t attract_palette_colour = 0x1234;

// Panel pictures: a one-cell tile list each, code 0x61 (waiting), 0x62
// (credits), 0x63 (playing), 0x64 (expired), 0x65 (countdown); the credit
// line's addresses and the BCD powers of its number.
constexpr uint8_t attract_panel_waiting = 0x61;
constexpr uint8_t attract_panel_credits = 0x62;

// Writes all of the above into the program data. load_program_tables must
// follow load_program.
void put_attract_data(synthetic_program& program);
// A colour-animation list at `list`: one animation, the fixture's colour
// script.
void put_colour_list(synthetic_program& program, uint32_t list);

// After start_board_for_routines: empties the job queue and the sound ring
// and turns the demo sound on, so that queued codes below 0x80 can be seen.
void prepare_attract_board();
// One frame as the vertical-blank handler runs it: vblank_count + 1, the
// attract routine, coin_event_10404c cleared.
void attract_frame();
// The job words queued since the last call; they count as done, so
// pending_jobs becomes 0 (the main loop's turn between two frames).
std::vector<uint16_t> take_attract_jobs();
// The sound codes queued since the last call.
std::vector<uint8_t> take_attract_sounds();
