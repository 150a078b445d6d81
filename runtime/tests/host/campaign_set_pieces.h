// The campaign's set pieces: the pieces of scenery that lay themselves out
// from several records, pulse, wobble, cycle a colour, scroll, hop, land,
// swell, run an object script, carry, rise, drift, turn or home, brought in
// by waves at map positions 340-380 of their stages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// One set piece of the campaign: its type, the routine its type entry
// names, its records, the stage and map position of its wave, and where the
// wave creates it (pixels from the picture's right edge and the floor).
// The thrown piece alone has an object program, which sets its pose and
// its direction.
struct campaign_set_piece {
    uint8_t type;
    uint32_t routine;
    uint8_t records;
    uint8_t stage;
    uint16_t position;
    int16_t dx, dy;
    const char* name;
};
constexpr campaign_set_piece campaign_set_pieces[] = {
    // Stage 7: the steppers, while the camera moves.
    {0x40, 0x041256, 1, 7, 340, -48, 96, "zoom pulse"},
    {0x41, 0x04157E, 1, 7, 340, -8, 128, "timed zoom wobble"},
    {0x42, 0x0419F8, 1, 7, 340, -16, 160, "colour cycle"},
    {0x43, 0x041AE2, 4, 7, 340, -96, 184, "scrolling strip"},
    // Stage 7: a collapsing row of three copies (whose release waits for a
    // map position past the campaign's stages), a piece freed by the boss's
    // defeat.
    {0x44, 0x042400, 1, 7, 340, -128, 128, "collapsing row"},
    {0x45, 0x042A62, 1, 7, 340, -160, 96, "piece freed at the boss's defeat"},
    // Stage 1: the simple pieces.
    {0x46, 0x041A5A, 1, 1, 340, -240, 128, "piece landing at 72"},
    {0x47, 0x0422B0, 1, 1, 340, -48, 112, "swelling piece"},
    // Stage 4, where it leaves the second layer pair: the scripted piece.
    {0x48, 0x041D66, 1, 4, 340, -80, 160, "scripted piece"},
    {0x49, 0x042968, 1, 1, 340, -112, 96, "thrown piece"},
    // Stage 3: the carriers that move and rise by themselves.
    {0x4A, 0x0426C8, 3, 3, 340, -64, 160, "self-starting boarding carrier"},
    {0x4B, 0x041E74, 8, 3, 340, -160, 120, "rising carrier"},
    // Stage 1, before its boss: the drifting carrier, a platform at the
    // riders' feet (among the box objects' records, which the walkers of
    // stages 3 to 7 fill), with the exploding piece on it. Stage 5: the
    // wheel.
    {0x4C, 0x041FFA, 10, 1, 340, -48, -20, "drifting carrier"},
    {0x4D, 0x042134, 2, 1, 340, -48, 0, "exploding piece"},
    {0x4E, 0x042AAA, 6, 5, 372, -128, 112, "platform wheel"},
    // Stage 6: the homing flyer.
    {0x4F, 0x0413E4, 1, 6, 340, -240, 128, "homing flyer"},
};
constexpr size_t campaign_set_piece_count = sizeof(campaign_set_pieces) / sizeof(campaign_set_pieces[0]);
constexpr uint32_t campaign_collapsing_copies = 3;
constexpr int8_t campaign_collapsing_offsets[campaign_collapsing_copies] = {0, 8, 16};
constexpr uint16_t campaign_thrown_piece_program = 96;
constexpr uint8_t campaign_thrown_piece_angle = 160; // down and to the left

// The set pieces' program data and their waves.
void put_campaign_set_pieces(synthetic_program& program);
