// The campaign's stages share their wave lists: each part of the campaign
// (bosses, walkers, stage objects) adds its waves to a stage's current list,
// whatever the other parts have put there, and the list stays in the order
// of its map positions that the wave reader walks.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/board_fixture.h"

// A wave to add: its map position in pixels of layer A's odometer (the
// stage's shift applied here), the height byte, its wave script and its
// conditions.
struct campaign_wave {
    uint16_t position;
    uint8_t y8;
    int16_t script;
    uint8_t conditions;
};
// Rewrites stage `stage`'s wave list with `waves` among its entries, by
// position (an added wave after the entries of its position), into the
// stage's own slot of the campaign's wave lists, and points the stage at it.
void insert_campaign_waves(synthetic_program& program, uint32_t stage, const std::vector<campaign_wave>& waves);
// Points the waves of stage `stage` at map position `position` (pixels, as
// above) at wave script `script`, their height and conditions kept: a stage
// whose boss wave brings a boss of its own.
void replace_campaign_wave_script(synthetic_program& program, uint32_t stage, uint16_t position, int16_t script);
// Checks that no other part of the pack has written the `size` bytes at
// `address` (the base program's zeros of the named tables aside) before
// `part` writes `what` there; throws, naming the first byte taken.
void claim_campaign_bytes(const synthetic_program& program, uint32_t address, uint32_t size, const char* part,
                          const char* what);
