/*
 * Takes a struck object through knock-back, a thrown flight, a short hop and a blink-out that ends
 * by freeing its record. The numbered states hand on to each other with advance_state.
 * knock_back_set_up writes the sub-state and the height mark in countdown_74, and dying_flight
 * reads both to choose which floors to pass. When the hop settles, the same two bytes become one
 * word countdown for the blink. Modes 32/33 and 36/37 share the flight and differ in a flag.
 */
#include "dustmoor/motion/dying_04b894.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/score_awards.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

constexpr uint8_t status_killed = 0x08;
constexpr uint8_t status_layer = 0x20;
constexpr uint8_t status_blink = 0x80;
constexpr uint16_t mark_pass_through = 0x400;
constexpr uint8_t sound_enemy_hit = 6;
constexpr int16_t flight_probe_y = -16;
constexpr int16_t flight_wall_probe_y = -24;
constexpr uint8_t stage_with_floor = 4;
constexpr uint8_t stage_of_deep_walls = 5;
constexpr uint16_t deep_walls_scroll = 2528;
constexpr uint16_t blink_frames = 63;

// The low four bits give the kind of hit; bit 7 is read apart as the side, so 0x85 is kind 5 and
// sends the angle to 64.
uint8_t hit_kind(uint32_t record) { return uint8_t(object_byte(record, struck_by) & 0x0F); }

bool below_stage_floor(uint32_t record)
{
    return read_work_byte(stage_number) == stage_with_floor && int16_t(object_word(record, y)) < 16;
}

// The terrain under the flight's point (ground x, -16) as the flight and
// the hops read it.
enum class flight_ground { none, carrier, passes, wall, floor };

flight_ground classify(const object_probe_result& probe)
{
    if (!probe.contact)
        return flight_ground::none;
    switch (probe.code) {
    case 11: case 12: return flight_ground::carrier;
    case 3: case 6: return flight_ground::wall;
    case 0: case 1: case 2: case 4: case 7: return flight_ground::floor;
    default: return flight_ground::passes; // 5, and every other code of 8 or more
    }
}

// A wall at (ground x, -16) lands the object only where the point 8 lower
// is clear of walls.
bool wall_goes_on_below(uint32_t record, const motion_probe_record& probe)
{
    // Probing at -24 tells a wall's top from its inside: a second wall there means the point is
    // deep in the wall and the fall must go on.
    object_probe_result lower = probe_object_terrain(record, probe.ground_x_offset, flight_wall_probe_y);
    return lower.contact && is_step(lower);
}

// The flight of the dying modes 32/33 (with the stage-4 floor and, unless
// `no_deep_walls`, the deep walls of stage 5) or 36/37.
void dying_flight(uint32_t record, const motion_probe_record& probe, bool modes_32_33, bool no_deep_walls = false)
{
    cap_fall_speed(record);
    if (int16_t(object_word(record, y_speed)) >= 0) {
        set_parts_priority_from_map(record, probe.ground_x_offset, flight_probe_y);
        return;
    }
    uint8_t height_mark = object_byte(record, countdown_74);
    // The mark works in steps of 16 and holds until y >> 4 drops below it. Set from y 200 it is
    // (200 - 24) >> 4 = 11, so the object passes everything down to y 176 and probes again from
    // 175.
    if (object_byte(record, sub_state) != 0 && height_mark <= uint8_t(uint16_t(object_word(record, y)) >> 4)) {
        set_parts_priority_normal(record); // still above the height mark: through floors and walls
        return;
    }
    set_parts_priority_from_map(record, probe.ground_x_offset, flight_probe_y);

    // 0xFF matches no tested code, so a landing on the stage floor keeps its pose in modes 32/33
    // and needs no raise.
    uint8_t code = 0xFF;
    int16_t depth = 0;
    if (modes_32_33 && below_stage_floor(record)) {
        set_object_word(record, y, 16);
    } else {
        object_probe_result ground = probe_object_terrain(record, probe.ground_x_offset, flight_probe_y);
        switch (classify(ground)) {
        case flight_ground::none:
        case flight_ground::passes: return;
        case flight_ground::carrier: break;
        case flight_ground::wall:
            // Returns before the x speed is cleared, so result 3 in the deep walls leaves the
            // flight its sideways motion; result 6 still goes through the check below.
            if (modes_32_33 && !no_deep_walls && ground.code == 3 && read_work_byte(stage_number) == stage_of_deep_walls &&
                read_work_word(map_scroll_x) >= deep_walls_scroll)
                return;
            set_object_word(record, x_speed, 0);
            if (wall_goes_on_below(record, probe))
                return;
            break;
        case flight_ground::floor:
            // Below the height mark a floor with the mark 0x400 is still passed while the
            // sub-state is set; an unmarked floor ends the flight.
            if (object_byte(record, sub_state) != 0 && (ground.result_word & mark_pass_through) != 0)
                return;
            break;
        }
        code = ground.code;
        depth = ground.depth;
    }

    // The bounce: a short hop.
    if (code == 4)
        set_object_pose(record, 33);
    else if (!modes_32_33)
        set_object_pose(record, 37);
    raise_y(record, depth);
    clear_speeds(record);
    clear_animation_ended_of_two(record);
    advance_state(record);
    set_object_word(record, y_accel, gravity);
    set_velocity_from_angle(0, 576, record);
}

} // namespace

void knock_back_set_up(uint32_t record, const motion_probe_record& probe)
{
    advance_state(record);
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~status_killed));
    set_object_byte(record, facing, 0);
    clear_speeds(record);
    set_byte_of_three(record, angle, (object_byte(record, struck_by) & 0x80) ? 64 : 192);
    // Set to 0 before the probe so that both early returns leave an object that cannot pass
    // through floors.
    set_object_byte(record, sub_state, 0);
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact)
        return;
    uint16_t drawn = draw_random_number(cell(cell_result));
    // Low bytes 96 to 255 go on, 160 of 256 values. An unmarked floor still gets sub-state 0, and
    // then the flight ignores the height mark.
    if (uint8_t(drawn) < 96)
        return;
    set_object_byte(record, sub_state, (ground.result_word & mark_pass_through) ? 4 : 0);
    set_object_byte(record, countdown_74, uint8_t(uint16_t(object_word(record, y) - 24) >> 4));
}

void motion_04b894_mode_32_state_0(uint32_t record, motion_probe_record& probe)
{
    uint16_t index = object_word(record, program_index);
    // Each redirect writes state 0 so that the new mode starts at its beginning, and returns
    // before the set-up, which leaves the killed bit as it was.
    if (index == 21 || index == 22) {
        set_object_byte(record, mode, 40);
        set_object_byte(record, state, 0);
        return;
    }
    if (read_work_byte(stage_number) != stage_with_floor && (object_byte(record, status) & status_layer)) {
        set_object_byte(record, mode, 42);
        set_object_byte(record, state, 0);
        return;
    }
    set_parts_priority_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    probe_ground(record, probe);
    switch (hit_kind(record)) {
    case 3:
        set_object_byte(record, mode, 34);
        set_object_byte(record, state, 0);
        return;
    case 5:
        queue_sound_code(sound_enemy_hit);
        set_object_byte(record, mode, 36);
        set_object_byte(record, state, 0);
        return;
    default:
        knock_back_set_up(record, probe);
        queue_sound_code(sound_enemy_hit);
        set_object_pose(record, 32);
        return;
    }
}

void motion_04b894_mode_32_state_1(uint32_t record, motion_probe_record& probe)
{
    set_parts_priority_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    if (!animation_ended(record))
        return;
    advance_state(record);
    clear_animation_ended_of_two(record);
    bool thrown = hit_kind(record) == 5;
    if (thrown)
        set_object_byte(record, sub_state, 0);
    // The angles 240 and 224 are 16 and 32 short of a full turn of 256, so the arc leans the
    // opposite way to a jump's angle 8.
    launch_with_gravity(mirrored_if_leftward(record, thrown ? 224 : 240), thrown ? 1600 : 768, record);
}

void motion_04b894_mode_32_state_2(uint32_t record, motion_probe_record& probe)
{
    dying_flight(record, probe, true);
}

void dying_flight_without_deep_walls(uint32_t record, const motion_probe_record& probe)
{
    dying_flight(record, probe, true, true);
}

void motion_04b894_mode_32_state_3(uint32_t record, motion_probe_record& probe)
{
    set_parts_priority_from_map(record, probe.ground_x_offset, flight_probe_y);
    cap_fall_speed(record);
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    if (below_stage_floor(record)) {
        set_object_word(record, y, 16);
    } else {
        object_probe_result ground = probe_object_terrain(record, probe.ground_x_offset, flight_probe_y);
        // Unlike the flight, the hop consults neither the sub-state nor the deep walls, so a floor
        // with the mark 0x400 stops it too.
        switch (classify(ground)) {
        case flight_ground::none:
        case flight_ground::passes: return;
        case flight_ground::wall:
            if (wall_goes_on_below(record, probe))
                return;
            break;
        case flight_ground::carrier:
        case flight_ground::floor: break;
        }
        raise_y(record, ground.depth);
    }
    // Settled: the blink-out follows.
    clear_speeds(record);
    clear_animation_ended_of_two(record);
    advance_state(record);
    // The word covers the height mark and the sub-state, which no longer matter once the object
    // has settled.
    set_object_word(record, countdown_74, blink_frames);
}

void motion_04b894_mode_32_state_4(uint32_t record, motion_probe_record& probe)
{
    set_parts_draw_bits_from_map(record, probe.ground_x_offset, flight_probe_y);
    blink_out_by_platform_pattern(record, probe.ground_x_offset, flight_probe_y);
}

void knock_down_and_award_score(uint32_t record, motion_probe_record& probe)
{
    knock_back_set_up(record, probe);
    set_object_pose(record, 36);
    award_score_for_object(record);
}

void motion_04b894_mode_36_state_2(uint32_t record, motion_probe_record& probe)
{
    dying_flight(record, probe, false);
}

void blink_out_by_platform_pattern(uint32_t record, int16_t dx, int16_t dy)
{
    probe_object_terrain_and_ride(record, dx, dy);
    blink_by_pattern(record, platform_contact_flicker_bit_pattern);
}

void blink_by_pattern(uint32_t record, const program_table_record& pattern_table)
{
    // The countdown is the word +0x74, over the sub-state +0x75. quirk: the
    // 63 written as a word leaves the sub-state 63.
    uint16_t count = object_word(record, countdown_74);
    // Count 63 reads bit 15 of element 3, count 62 bit 14, and count 0 bit 0 of element 0.
    uint16_t pattern = uint16_t(program_table_element(pattern_table, count >> 4));
    bool blink_on = ((pattern >> (count & 15)) & 1) != 0;
    for (uint32_t r : {record, record + object_record_size}) {
        uint8_t bits = object_byte(r, status);
        set_object_byte(r, status, blink_on ? uint8_t(bits | status_blink) : uint8_t(bits & ~status_blink));
    }
    // The countdown is written before the record is freed. At 0 it wraps to 65535, which no longer
    // counts because the test below uses the value read at the start.
    set_object_word(record, countdown_74, uint16_t(count - 1));
    if (count == 0)
        free_record_and_sprite(record);
}
