// The collapsing platform row: the copies of one piece that a stage places
// in a row, numbered in the order of their creation. Once the camera has
// passed a fixed map position copy 0 starts the release; each copy waits its
// own delay, stops being a platform, falls, lands, sinks for 16 frames and
// is freed.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/set_pieces.h"
#include "dustmoor/types/stage_object_steps.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

// A copy's number, then its release countdown, then its sinking countdown.
constexpr uint32_t copy_timer = 0x30;

constexpr uint32_t cull_0144be = 0x0144BE;
constexpr uint16_t release_map_x = 1752;
constexpr uint8_t sinking_frames = 16;

void land_piece(uint32_t record, int16_t height)
{
    set_object_word(record, y, uint16_t(object_word(record, y) + height));
    set_object_word(record, y_speed, uint16_t(-256));
    set_object_word(record, y_accel, 0);
    set_object_byte(record, copy_timer, sinking_frames);
    add_to_type_state(record, 1);
    start_object_script(record, 0x04255C);
}

} // namespace

// 0x042400
void object_type_042400(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0: {
        add_to_type_state(record, 1);
        set_object_byte(record, draw_layer, 32);
        set_object_long(record, stream_table, 0x044348);
        uint8_t n = read_work_byte(collapse_piece_count_105850);
        write_work_byte(collapse_piece_count_105850, uint8_t(n + 1));
        set_object_byte(record, copy_timer, n);
        // The numbering runs on across every row of the scene, past the end
        // of the offset and delay tables; their reader keeps it in the
        // program data.
        int8_t offset = int8_t(program_table_element(part_group_y_offsets, n));
        set_object_word(record, y, uint16_t(object_word(record, y) + offset));
        set_up_part_chain(record, 0x042474);
        break;
    }
    case 4: {
        uint8_t n = object_byte(record, copy_timer);
        if (n == 0 && read_work_word(map_scroll_x) >= release_map_x)
            write_work_byte(collapse_started_105851, 1);
        // quirk: only copy 0 starts the release, so a row whose copy 0 was
        // culled first never falls.
        else if (read_work_byte(collapse_started_105851) == 0)
            break;
        set_object_byte(record, copy_timer, uint8_t(program_table_element(part_release_timer_reload_values, n)));
        add_to_type_state(record, 1);
        break;
    }
    case 8:
        // quirk: a delay of 0 counts down through 255 and waits 256 frames.
        if (!count_down_byte(record, copy_timer))
            break;
        set_object_byte(record, contact, uint8_t(object_byte(record, contact) & 0xCF));
        set_object_byte(record, kind, 1);
        clear_animation_ended(record);
        set_object_word(record, y_accel, uint16_t(-64));
        add_to_type_state(record, 1);
        break;
    case 12: fall_and_land_piece(record); break;
    case 16:
        if (count_down_byte(record, copy_timer))
            free_set_piece(record);
        break;
    default: break;
    }
    remove_outside_rect(record, cull_0144be);
}

void fall_and_land_piece(uint32_t record)
{
    cap_fall_speed(record);
    object_probe_result first = probe_object_terrain(record, 0, -32);
    if (!first.contact)
        return;
    uint8_t code = first.code;
    // 8, and 10 to 12 on the top of an object: the copy falls on.
    if (code >= 8)
        return;
    if (code == 3 || code == 6) {
        object_probe_result lower = probe_object_terrain(record, 0, -40);
        if (lower.contact && lower.code == 3)
            return;
    }
    land_piece(record, first.depth);
}
