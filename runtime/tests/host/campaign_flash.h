// The campaign's stage flash: the event that shrinks in, flashes the screen
// four times and launches its pieces, the pieces that drift and burst until
// the flash or the event's end, and the swinging objects that fly their
// figure of eight until the event's closing fade, which turns the picture's
// shadow bits on. All come in one stage, in two waves between the shooters'
// second wave and the boss. In another stage, a piece of scenery stands
// until the camera has carried it out of the picture on the left.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/board_fixture.h"

// One type of the flash (or the scenery): its type number, the routine its
// type entry names and its records.
struct campaign_flash_type {
    uint8_t type;
    uint32_t routine;
    uint8_t records;
    const char* name;
};
constexpr campaign_flash_type campaign_flash_types[] = {
    {0x39, 0x026E82, 1, "flash event"},
    {0x3A, 0x02730A, 1, "piece that bursts until the flash"},
    {0x3B, 0x02739C, 1, "piece that bursts until the event ends"},
    {0x3C, 0x026DFA, 4, "scenery that stands until the scroll"},
    {0x3D, 0x02756C, 1, "swinging object, left first"},
    {0x3E, 0x027584, 1, "swinging object, right first"},
    {0x3F, 0x0277E2, 1, "standing swinging object"},
};
constexpr size_t campaign_flash_type_count = sizeof(campaign_flash_types) / sizeof(campaign_flash_types[0]);
constexpr uint8_t campaign_flash_event_type = 0x39;
constexpr uint8_t campaign_flash_stage = 5;
constexpr uint16_t campaign_flash_position = 232;   // the event's wave
constexpr uint16_t campaign_swinging_position = 240; // the swinging objects' wave
constexpr uint8_t campaign_scroll_scenery_type = 0x3C;
constexpr uint8_t campaign_scroll_scenery_stage = 4;
constexpr uint16_t campaign_scroll_scenery_position = 232;

// How many pieces of each kind the event's two waves of scripts spawn (the
// other script records stop at once): the first wave's signal and burst
// pieces, the second wave's burst pieces. Few, since the stage's walkers and
// its platform wheel, which comes while the event lives, share their slot
// group.
constexpr uint32_t campaign_flash_signal_pieces = 1, campaign_flash_burst_pieces = 1,
                   campaign_flash_second_bursts = 1;
// The flash's four colour pairs.
constexpr uint32_t campaign_flash_colours[4] = {0x7FFF7C00, 0x03E0001F, 0x7C1F03FF, 0x56B52108};

// The flash's program data and its waves.
void put_campaign_flash(synthetic_program& program);
