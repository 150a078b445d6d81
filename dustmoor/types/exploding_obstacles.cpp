// The exploding obstacles, whose second record blinks while they stand and
// which draw one or two blocks over their place when they die, and the block
// drawers, which drift for 32 frames, draw their blocks at fixed rows and
// free themselves 32 frames later. Every block goes into patch layer 0, tiles
// and terrain attributes together, so that the picture and the terrain
// probes change at once.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/stages/map_patches.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "dustmoor/types/stage_obstacles.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint16_t obstacle_screen_bound = 384;
constexpr uint8_t drawer_countdown = 32;

// One block of a block drawer, at (X + dx, y) for the drawer's x word X.
struct drawer_block {
    uint32_t block;
    int16_t dx;
    uint8_t y;
};

void start_scripts(uint32_t record, const uint32_t* scripts, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
        start_object_script(record, scripts[k]);
}

// The drawer's blocks and its terrain block once its countdown runs out;
// then the second record is hidden and the last 32 frames begin.
void patch_drawer_blocks(uint32_t record, const drawer_block* blocks, uint32_t count, uint32_t terrain_block)
{
    if (!count_down_byte(record, countdown_74))
        return;
    uint16_t x_word = object_word(record, x);
    for (uint32_t k = 0; k < count; ++k)
        patch_map_at_point(uint16_t(x_word + blocks[k].dx), blocks[k].y, blocks[k].block);
    patch_terrain_at_point(uint16_t(x_word - 48), 32, terrain_block);
    set_record_drawn(record + object_record_size, false);
    add_to_type_state(record, 1);
    set_object_byte(record, countdown_74, drawer_countdown);
}

void run_block_drawer(uint32_t state4, uint32_t record, void (*patch_blocks)(uint32_t))
{
    switch (int16_t(state4)) {
    case 0: set_up_tile_block_drawer(record); return;
    case 4: patch_blocks(record); return;
    case 8: free_after_countdown(record); return;
    default: return;
    }
}

} // namespace

// 0x02527E
void object_state_02527e(uint32_t record)
{
    set_up_stage_object(record, 44, 2, 0x10, 0x0252AA);
    add_to_type_state(record, 1);
}

// 0x0252BA
void object_state_0252ba(uint32_t record)
{
    if (x_left_of_screen_bound(record, obstacle_screen_bound))
        set_object_byte(record, contact, 0x40);
    uint8_t blink = uint8_t(object_byte(record, countdown_72) + 1);
    set_object_byte(record, countdown_72, blink);
    set_record_drawn(record + object_record_size, (blink & 7) >= 4);
}

// 0x0252EA
void object_state_0252ea(uint32_t record)
{
    static const uint32_t debris[] = {0x0253DA, 0x0253E2, 0x0253EA, 0x0253FA, 0x025402, 0x02540A, 0x025412};
    write_work_byte(breaker_player_1061aa, uint8_t(object_byte(record, contact_2) & 0x0F));
    start_scripts(record, debris, 7);
    if (object_byte(record, type_data) != 0) {
        start_object_script(record, 0x025422);
        patch_map_at_object(136, record, 0x025444, uint16_t(-64));
    } else {
        static const uint32_t more_debris[] = {0x0253F2, 0x02541A};
        start_scripts(record, more_debris, 2);
        patch_map_at_point(uint16_t(object_word(record, x) - 64), uint8_t(object_byte(record, y_low_byte) - 120), 0x02542A);
        patch_map_at_object(40, record, 0x02543E, uint16_t(-32));
    }
    free_multi_part_object(record);
}

// 0x025650
void object_type_025650(uint32_t state4, uint32_t record) { run_block_drawer(state4, record, patch_blocks_025650); }

// 0x025668
void object_type_025668(uint32_t state4, uint32_t record) { run_block_drawer(state4, record, patch_blocks_025668); }

void set_up_tile_block_drawer(uint32_t record)
{
    set_up_stage_object(record, 45, 2, 2, 0x0256BE);
    set_object_word(record, x_speed, 0x0080);
    set_object_word(record, y_speed, 0xFF40);
    set_object_byte(record, countdown_74, drawer_countdown);
    add_to_type_state(record, 1);
}

void patch_blocks_025650(uint32_t record)
{
    static const drawer_block blocks[] = {{0x025746, -48, 160}, {0x02574E, -16, 128}, {0x025762, 80, 96}};
    patch_drawer_blocks(record, blocks, 3, 0x025768);
}

void patch_blocks_025668(uint32_t record)
{
    static const drawer_block blocks[] = {
        {0x025804, -48, 160}, {0x02580C, -16, 128}, {0x025814, 16, 128}, {0x025822, 80, 128}};
    patch_drawer_blocks(record, blocks, 4, 0x025826);
}

void free_after_countdown(uint32_t record)
{
    if (count_down_byte(record, countdown_74))
        free_multi_part_object(record);
}

void patch_map_at_object(uint8_t y_offset, uint32_t record, uint32_t block, uint16_t x_offset)
{
    patch_map_at_point(uint16_t(object_word(record, x) + x_offset), uint8_t(object_byte(record, y_low_byte) + y_offset),
                       block);
}
