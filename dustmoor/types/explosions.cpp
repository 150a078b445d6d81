// The explosions, the flying fragments and the landing pieces. None of their
// type routines reads a state table: each switches on its argument (4 × the
// type state) itself.
#include "dustmoor/types/explosions.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t explosion_animations = 0x0309CC;
constexpr uint32_t fragment_animations = 0x038F64;
constexpr uint32_t landing_piece_animations = 0x03AB8A;
constexpr uint32_t explosion_rectangle = 0x01449E;
constexpr uint8_t explosion_sound = 3;
constexpr uint8_t landing_sound = 21;
constexpr uint8_t flash_frames = 32;
constexpr uint8_t sway_frames = 48;
constexpr uint8_t standard_sway = 1;
constexpr uint16_t gravity = 0xFFC0;
constexpr uint8_t full_size = 32;
constexpr uint8_t frames_a_growth_step = 2;
constexpr int16_t landing_probe_y = -9;
// Bit 11 of the probe's result word: a floor of the second level.
constexpr uint16_t second_level_floor = 0x0800;
constexpr uint8_t second_level = 0x20;

// The explosion after its part chain: sound 3, the flash and the sway.
void start_explosion(uint32_t record)
{
    set_object_long(record, stream_table, explosion_animations);
    set_byte_of_records(record, 2, draw_layer, 0x40);
    add_to_type_state(record, 1);
    queue_sound_code(explosion_sound);
    start_flash_and_sway();
}

void run_explosion(uint32_t state4, uint32_t record, void (*set_up)(uint32_t))
{
    switch (int16_t(state4)) {
    case 0: set_up(record); break;
    case 4: free_record_when_animation_ends(record); break;
    default: break;
    }
    remove_outside_rect(record, explosion_rectangle);
}

// One fragment type: its pose, part list and launch speeds.
struct fragment_row {
    uint8_t pose;
    uint32_t part_list;
    uint16_t x_speed;
    uint16_t y_speed;
};

void set_up_fragment(uint32_t record, const fragment_row& row)
{
    set_object_long(record, stream_table, fragment_animations);
    set_object_byte(record, pose, row.pose);
    set_object_byte(record, draw_layer, 0x40);
    set_object_byte(record, zoom_index, full_size);
    set_up_part_chain(record, row.part_list);
    set_object_word(record, x_speed, row.x_speed);
    set_object_word(record, y_speed, row.y_speed);
    set_object_word(record, y_accel, gravity);
    set_object_byte(record, countdown_32, frames_a_growth_step);
    add_to_type_state(record, 1);
}

// 0x025458 and its four neighbours' set-ups.
void set_up_fragment_025458(uint32_t record) { set_up_fragment(record, {46, 0x0254B0, 0xFE00, 0x0600}); }
void set_up_fragment_0254d0(uint32_t record) { set_up_fragment(record, {47, 0x025528, 0x0200, 0x0500}); }
void set_up_fragment_025530(uint32_t record) { set_up_fragment(record, {48, 0x025588, 0xFF00, 0x0600}); }
void set_up_fragment_025590(uint32_t record) { set_up_fragment(record, {49, 0x0255E8, 0x0300, 0x0400}); }
void set_up_fragment_0255f0(uint32_t record) { set_up_fragment(record, {50, 0x025648, 0xFD00, 0x0500}); }

// The scale byte grows by one every second frame of the flight.
void grow_fragment(uint32_t record)
{
    if (count_down_byte(record, countdown_32)) {
        set_object_byte(record, zoom_index, uint8_t(object_byte(record, zoom_index) + 1));
        set_object_byte(record, countdown_32, frames_a_growth_step);
    }
    cap_fall_speed(record);
}

// quirk: a fragment never frees itself; the object loop's cull takes it
// once it has left the cull rectangle.
void run_fragment(uint32_t state4, uint32_t record, void (*set_up)(uint32_t))
{
    if (int16_t(state4) == 0)
        set_up(record);
    else
        grow_fragment(record);
}

void launch_landing_piece(uint32_t record, uint32_t part_list, uint16_t vx, uint16_t vy)
{
    set_up_part_chain(record, part_list);
    set_object_long(record, stream_table, landing_piece_animations);
    set_object_byte(record, draw_layer, 0x40);
    set_object_word(record, x_speed, vx);
    set_object_word(record, y_speed, vy);
    set_object_word(record, x_accel, 0);
    set_object_word(record, y_accel, gravity);
    add_to_type_state(record, 1);
}

void set_up_landing_piece(uint32_t record, uint32_t part_list) { launch_landing_piece(record, part_list, 0xFF80, 0x0300); }

// Lands only on a floor of its own level: the second (+0x03 bit 5) on a
// floor with bit 11, the first on one without; then both records are hidden
// while the animation plays.
void fall_and_land_on_own_level(uint32_t record)
{
    resume_at_top_of_arc(record);
    cap_fall_speed(record);
    object_probe_result probe = probe_object_terrain(record, 0, landing_probe_y);
    if (!probe.contact)
        return;
    bool on_second_level = (object_byte(record, status_2) & second_level) != 0;
    if (on_second_level != ((probe.result_word & second_level_floor) != 0))
        return;
    set_object_word(record, y, uint16_t(object_word(record, y) + int8_t(probe.depth)));
    clear_speeds(record);
    clear_animation_ended(record);
    set_record_drawn(record, false);
    set_record_drawn(record + object_record_size, false);
    add_to_type_state(record, 1);
    queue_sound_code(landing_sound);
}

// State 3 has no code: the piece rests until the cull takes it.
void run_landing_piece(uint32_t state4, uint32_t record, void (*set_up)(uint32_t))
{
    switch (int16_t(state4)) {
    case 0: set_up(record); return;
    case 4: fall_and_land_on_own_level(record); return;
    case 8: advance_state_after_animation(record); return;
    default: return;
    }
}

} // namespace

bool animation_ended(uint32_t record)
{
    return (object_byte(record, stream_flags) & stream_flag_animation_ended) != 0;
}

void free_record_when_animation_ends(uint32_t record)
{
    if (animation_ended(record))
        free_record(record);
}

void advance_state_after_animation(uint32_t record)
{
    if (animation_ended(record))
        add_to_type_state(record, 1);
}

void start_flash_and_sway()
{
    write_work_byte(flash_counter, flash_frames);
    // quirk: a sway that is running starts again at 48 frames.
    if (int8_t(read_work_byte(sway_state_10619d)) >= 0) {
        write_work_byte(sway_state_10619d, sway_frames);
        write_work_byte(sway_script_106184, standard_sway);
    }
}

void resume_at_top_of_arc(uint32_t record)
{
    if (object_word(record, y_speed) == 0)
        clear_animation_ended(record);
}

// 0x02583E
void object_type_02583e(uint32_t state4, uint32_t record)
{
    run_explosion(state4, record, [](uint32_t r) {
        set_up_part_chain(r, 0x0258D2);
        start_explosion(r);
    });
}

// 0x02585E
void object_type_02585e(uint32_t state4, uint32_t record)
{
    run_explosion(state4, record, [](uint32_t r) {
        set_up_part_chain(r, 0x0258E2);
        // quirk: the whole byte of the breaker's number is ORed into +0x61,
        // over what the part chain wrote there.
        set_object_byte(r, contact_2, uint8_t(object_byte(r, contact_2) | read_work_byte(breaker_player_1061aa)));
        start_explosion(r);
    });
}

// 0x025458
void object_type_025458(uint32_t state4, uint32_t record) { run_fragment(state4, record, set_up_fragment_025458); }
// 0x0254D0
void object_type_0254d0(uint32_t state4, uint32_t record) { run_fragment(state4, record, set_up_fragment_0254d0); }
// 0x025530
void object_type_025530(uint32_t state4, uint32_t record) { run_fragment(state4, record, set_up_fragment_025530); }
// 0x025590
void object_type_025590(uint32_t state4, uint32_t record) { run_fragment(state4, record, set_up_fragment_025590); }
// 0x0255F0
void object_type_0255f0(uint32_t state4, uint32_t record) { run_fragment(state4, record, set_up_fragment_0255f0); }

// 0x025A60
void object_type_025a60(uint32_t state4, uint32_t record)
{
    run_landing_piece(state4, record, [](uint32_t r) { set_up_landing_piece(r, 0x025B28); });
}

// 0x025A7C
void object_type_025a7c(uint32_t state4, uint32_t record)
{
    run_landing_piece(state4, record, [](uint32_t r) { set_up_landing_piece(r, 0x025B38); });
}

// 0x025A98
void object_type_025a98(uint32_t state4, uint32_t record)
{
    run_landing_piece(state4, record, [](uint32_t r) { launch_landing_piece(r, 0x025B38, 0xFF00, 0x0380); });
}
