// The falling platform: it drops, bounces on the ground with a sound, settles
// as a platform that riders can stand on and, after a while, explodes with a
// colour flash and a screen sway; on sinking ground (code 4) it sinks and
// ends instead.
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/types/explosions.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"

namespace {

using namespace object_field;

// Runs one platform record as a state machine: the type routine receives four times the type
// state, so state 1 arrives as 4 and state 9 as 36. State 1 falls and bounces until settle moves
// it to 2, where a timer runs down and writes 8; the explosion start then steps to 9, which frees
// the record when its animation ends. Sinking ground leads from 1 to 5 instead, and state 3 sends
// the platform back to 1. The pose doubles as memory between calls, telling a first landing from a
// later bounce.
constexpr uint32_t platform_part_list = 0x020B20;
constexpr uint32_t platform_animations = 0x02F568;
constexpr uint32_t explosion_animations = 0x0309CC;
constexpr uint32_t part_1 = object_record_size;
constexpr uint16_t platform_frames = 160;
// The settled platform's last frames, in pose 3 before the explosion.
constexpr uint16_t last_frames = 80;
constexpr uint8_t last_pose = 3, landed_pose = 1, sinking_pose = 2;
constexpr uint8_t landing_sound = 26, explosion_sound = 3;
constexpr uint8_t step_code = 3, sinking_code = 4;
constexpr int16_t fast_fall = -1280;
constexpr int16_t lowest_bounce = 128;
constexpr uint16_t gravity = 0xFFC0;
constexpr uint8_t platform_bit = 0x10;
constexpr uint16_t upper_level_floor = 0x0800;
// Bit 10 of the map's result word: a floor that only a fast fall lands on.
constexpr uint16_t landing_only_fast = 0x0400;
constexpr uint32_t colour_byte = sprite_attributes + 1;

void set_bits(uint32_t record, uint32_t field, uint8_t bits, bool on)
{
    uint8_t value = object_byte(record, field);
    set_object_byte(record, field, on ? uint8_t(value | bits) : uint8_t(value & ~bits));
}

// Falling speeds are negative, so -1400 counts as fast and -1200 does not. After the first impact
// the landed pose keeps this true however slow the later bounces are.
bool landed_or_falling_fast(uint32_t record)
{
    return object_byte(record, pose) == landed_pose || int16_t(object_word(record, y_speed)) <= fast_fall;
}

void show_last_pose_when_due(uint32_t record)
{
    if (object_word(record, countdown_34) <= last_frames)
        set_object_pose(record, last_pose);
}

void set_up_object_020abe(uint32_t record)
{
    set_up_part_chain(record, platform_part_list);
    set_object_long(record, stream_table, platform_animations);
    set_byte_of_records(record, 2, draw_layer, 64);
    // Only the set-up loads this timer, so a platform that falls again keeps the time it had left.
    set_object_word(record, countdown_34, platform_frames);
}

void count_down_settled(uint32_t record)
{
    if (object_byte(record, pose) != last_pose)
        show_last_pose_when_due(record);
    if (count_down_word(record, countdown_34)) {
        // State 8 makes the next call start the explosion; clearing the platform bit ends the
        // footing at once.
        set_object_byte(record, type_state, 8);
        set_bits(record, contact, platform_bit, false);
    }
}

void settle(uint32_t record)
{
    clear_speeds(record);
    set_record_drawn(record + part_1, true);
    set_bits(record, contact, platform_bit, true);
    add_to_type_state(record, 1);
    // Starts at zero so that a word the probe leaves unwritten selects layer 64.
    uint16_t word = 0;
    probe_background_terrain(record, 0, -4, &word);
    set_byte_of_records(record, 2, draw_layer, (word & upper_level_floor) ? 16 : 64);
    uint8_t colour = object_byte(record + part_1, colour_byte);
    set_object_byte(record + part_1, colour_byte, uint8_t((colour & ~0x40) | 0x20));
    // After a second fall the timer may already be at 80 or less, so the last pose replaces the
    // landed one immediately.
    show_last_pose_when_due(record);
}

void land(uint32_t record, int16_t height)
{
    motion_04b894::raise_y(record, height);
    // The sound plays on the first impact of a fall only; restart_fall_020abe resets the pose and
    // so arms it again.
    if (object_byte(record, pose) != landed_pose) {
        set_object_pose(record, landed_pose);
        queue_sound_code(landing_sound);
    }
    set_object_word(record, x_speed, uint16_t(int16_t(object_word(record, x_speed)) >> 2));
    // In 16 bits: -(-32768) stays negative, and such a landing settles.
    int16_t rebound = int16_t(-int16_t(object_word(record, y_speed)));
    // Each bounce returns half the impact speed: -640 gives a rebound of 640 and a launch at 320,
    // while -127 is below the limit and settles.
    if (rebound >= lowest_bounce) {
        set_object_word(record, y_speed, uint16_t(rebound >> 1));
        set_object_word(record, y_accel, gravity);
        return;
    }
    settle(record);
}

void fall_and_land_020abe(uint32_t record)
{
    cap_fall_speed(record);
    if (landed_or_falling_fast(record))
        set_parts_priority_entry(0, -4, record);
    else
        set_parts_priority_normal(record);
    // Angle bit 7 means facing left, so the probe looks 8 ahead on that side; a step there stops
    // the sideways movement but not the fall.
    int16_t ahead = (object_byte(record, angle) & 0x80) ? -8 : 8;
    object_probe_result front = probe_object_terrain(record, ahead, -4);
    if (front.contact && front.code == step_code)
        set_object_word(record, x_speed, 0);
    // While rising or at the top of a bounce no floor is tested, otherwise the floor just left
    // could catch the platform again.
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    object_probe_result below = probe_object_terrain(record, 0, -4);
    if (!below.contact)
        return;
    // These codes and those from 12 up do not stop the fall; 6, 7, 11 and the codes below 5 go on
    // to the tests below.
    switch (below.code) {
    case 5: case 8: case 9: case 10: return;
    default: break;
    }
    if (below.code >= 12)
        return;
    // A step counts as ground only if the second probe, at offset -12, does not find a step too.
    if (below.code == step_code) {
        object_probe_result higher = probe_object_terrain(record, 0, -12);
        if (higher.contact && higher.code == step_code)
            return;
    }
    if (below.code == sinking_code) {
        motion_04b894::raise_y(record, below.depth);
        clear_speeds(record);
        set_object_byte(record, type_state, 5);
        set_object_pose(record, sinking_pose);
        set_record_drawn(record + part_1, true);
        return;
    }
    if ((below.result_word & landing_only_fast) && !landed_or_falling_fast(record))
        return;
    land(record, below.depth);
}

void restart_fall_020abe(uint32_t record)
{
    set_record_drawn(record, true);
    set_record_drawn(record + part_1, false);
    set_object_pose(record, 0);
    set_object_byte(record, type_state, 1);
}

void free_after_part_animation(uint32_t record)
{
    // Waits on the second record's animation, unlike state 9, which tests the head's.
    if (object_byte(record + part_1, stream_flags) & stream_flag_animation_ended)
        free_record(record);
}

void start_explosion_020abe(uint32_t record)
{
    // Undoes the priority that the fall may have taken from the terrain.
    set_parts_priority_normal(record);
    set_record_drawn(record, true);
    set_record_drawn(record + part_1, true);
    set_byte_of_records(record, 2, draw_layer, 64);
    set_bits(record, status_2, 0x30, true);
    set_object_long(record, stream_table, explosion_animations);
    set_object_pose(record, 0);
    add_to_type_state(record, 1);
    queue_sound_code(explosion_sound);
    start_flash_and_sway();
}

} // namespace

// 0x020ABE
void object_type_020abe(uint32_t state4, uint32_t record)
{
    switch (int16_t(state4)) {
    case 0:
        // quirk: the set-up leaves the object in state 4, which has no code,
        // until another routine writes its state.
        set_object_byte(record, type_state, 4);
        set_up_object_020abe(record);
        break;
    case 4: fall_and_land_020abe(record); break;
    case 8: count_down_settled(record); break;
    case 12: restart_fall_020abe(record); break;
    case 20: free_after_part_animation(record); break;
    case 24: case 28: case 32: start_explosion_020abe(record); break;
    case 36: free_record_when_animation_ends(record); break;
    default: break;
    }
}
