// The campaign's stage flash: the event that shrinks in, flashes the screen
// four times and launches its pieces, the pieces that drift and burst until
// the flash or the event's end, and the swinging objects that fly their
// figure of eight until the event's closing fade, which turns the picture's
// shadow bits on. All come in one stage, in two waves between the shooters'
// second wave and the boss.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// One type of the flash: its type number and the routine its type entry
// names.
struct campaign_flash_type {
    uint8_t type;
    uint32_t routine;
    const char* name;
};
constexpr campaign_flash_type campaign_flash_types[] = {
    {0x39, 0x026E82, "flash event"},
    {0x3A, 0x02730A, "piece that bursts until the flash"},
    {0x3B, 0x02739C, "piece that bursts until the event ends"},
    {0x3C, 0x0273B4, "launched piece"},
    {0x3D, 0x02756C, "swinging object, left first"},
    {0x3E, 0x027584, "swinging object, right first"},
    {0x3F, 0x0277E2, "standing swinging object"},
};
constexpr size_t campaign_flash_type_count = sizeof(campaign_flash_types) / sizeof(campaign_flash_types[0]);
constexpr uint8_t campaign_flash_event_type = 0x39;
constexpr uint8_t campaign_flash_stage = 5;
constexpr uint16_t campaign_flash_position = 232;   // the event's wave
constexpr uint16_t campaign_swinging_position = 240; // the swinging objects' wave

// How many pieces of each kind the event's two waves of scripts spawn (the
// other script records stop at once): the first wave's signal, burst and
// launched pieces, the second wave's launched pieces.
constexpr uint32_t campaign_flash_signal_pieces = 1, campaign_flash_burst_pieces = 1,
                   campaign_flash_first_launched = 0, campaign_flash_second_launched = 1;
// The flash's four colour pairs.
constexpr uint32_t campaign_flash_colours[4] = {0x7FFF7C00, 0x03E0001F, 0x7C1F03FF, 0x56B52108};

// The flash's program data and its waves.
void put_campaign_flash(synthetic_program& program);
