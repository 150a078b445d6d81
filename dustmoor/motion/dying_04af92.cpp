/*
 * Handles the hits of an enemy built from a chain of six records. In mode 32 the chain splits: the
 * first three records slide to a stop, while the fourth becomes the head of a separate object in
 * mode 34, which hops, lands at the height of the hit and slides out. Mode 36 is a knock-back of
 * the whole object with its own flight and landing. The split fills in the new head's speed,
 * program and landing mark, which mode 34 then relies on.
 */
#include "dustmoor/motion/dying_04af92.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/motion/dying_04b894.h"
#include "dustmoor/motion/shooters_04af92.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

constexpr uint8_t status_blink = 0x80;
constexpr uint8_t sound_split = 19;
constexpr int8_t split_type = 15;
constexpr uint16_t mark_pass_through = 0x400;
constexpr int16_t flight_probe_y = -16;
constexpr int16_t flight_wall_probe_y = -24;
// Byte offsets from the head to the records behind it; the split needs the six to lie next to each
// other.
constexpr uint32_t r1 = object_record_size, r2 = 2 * object_record_size;
constexpr uint32_t r3 = 3 * object_record_size, r4 = 4 * object_record_size, r5 = 5 * object_record_size;

void copy_byte(uint32_t to, uint32_t from, uint32_t offset) { set_object_byte(to, offset, object_byte(from, offset)); }

// The knock-back flight's landing: a hop with the pose.
void land_and_hop(uint32_t record, const object_probe_result& ground, uint8_t pose)
{
    set_object_pose(record, pose);
    raise_y(record, ground.depth);
    // The stop has to come before the gravity and velocity writes, or it would wipe out the hop.
    // Angle 0 sends it straight up.
    clear_speeds(record);
    advance_state(record);
    set_object_word(record, y_accel, gravity);
    set_velocity_from_angle(0, 576, record);
}

} // namespace

void motion_04af92_mode_32_state_1(uint32_t record, motion_probe_record& /*probe*/)
{
    // The head keeps its first three records and slides to a stop.
    set_object_byte(record, chain_length, 3);
    set_object_word(record, y_accel, 0);
    set_object_word(record, y_speed, 0);
    set_object_word(record, x_accel, uint16_t(-32));
    set_object_pose(record, 32);
    for (uint32_t r : {record, record + r1, record + r2})
        set_object_word(r, stream_offset_x, 0);
    // The colours move one by one from here. If the six records hold 1, 2, 3, 4, 5, 6, they end as
    // 2, 2, 0, 3, 3, 4.
    copy_byte(record, record + r1, colour_override);
    advance_state(record);
    queue_sound_code(sound_split);

    // The fourth record heads an object of its own on the same program.
    uint32_t head = record + r3;
    set_object_byte(head, type, uint8_t(split_type));
    set_object_byte(head, chain_length, 3);
    set_object_long(head, stream_table, object_long(record, stream_table));
    set_object_byte(head, mode, 34);
    for (uint32_t r : {head, record + r4, record + r5})
        set_object_word(r, stream_offset_x, 0);
    set_object_word(head, program_index, object_word(record, program_index));
    copy_byte(head, record, program_step);
    set_object_word(head, speed, object_word(record, speed));
    uint16_t hit_y = object_word(record, y);
    set_object_word(head, x, object_word(record, x));
    // With a hit at y 200 the new head starts at 224 and its mark is 168. Mode 34 adds 32 back to
    // the mark, so it comes down at 200.
    set_object_word(head, y, uint16_t(hit_y + 24));
    set_object_word(head, countdown_74, uint16_t(hit_y - 32)); // lands back at the height of the hit

    // The last record must take the head's colour before the head is overwritten, and the third
    // record is read before it is cleared.
    copy_byte(record + r5, head, colour_override);
    uint8_t third = object_byte(record + r2, colour_override);
    set_object_byte(head, colour_override, third);
    set_object_byte(record + r4, colour_override, third);
    set_object_byte(record + r2, colour_override, 0);
}

void motion_04af92_mode_32_state_2(uint32_t record, motion_probe_record& /*probe*/)
{
    // quirk: the test is unsigned, so a leftward slide never ends.
    if (object_word(record, x_speed) >= 32)
        return;
    set_object_word(record, x_accel, 0);
    set_object_word(record, x_speed, 0);
    set_object_byte(record + r2, status, uint8_t(object_byte(record + r2, status) & ~status_blink));
}

void motion_04af92_mode_34(uint32_t record, motion_probe_record& probe)
{
    switch (object_byte(record, state)) {
    case 0:
        set_object_pose(record, 34);
        // The sideways speed comes from the word that the split copied from the struck object, so
        // the rear part moves on at that pace.
        set_object_word(record, x_speed, object_word(record, speed));
        set_object_word(record, y_speed, 768);
        set_object_word(record, y_accel, gravity);
        set_object_byte(record, state, 1);
        break;
    case 1: motion_04af92_mode_34_state_1(record, probe); break;
    case 2: motion_04af92_mode_34_state_2(record, probe); break;
    default: break;
    }
}

void motion_04af92_mode_34_state_1(uint32_t record, motion_probe_record& /*probe*/)
{
    cap_fall_speed(record);
    // countdown_74 is used here as a signed height, not as a count; mode 36 reads a byte at the
    // same place as a mark in units of 16.
    int16_t mark = int16_t(object_word(record, countdown_74));
    if (mark < int16_t(object_word(record, y) - 32))
        return;
    // Snaps to the landing height, as the fall may have carried the object past it.
    set_object_word(record, y, uint16_t(mark + 32));
    set_object_word(record, x_accel, uint16_t(-16));
    set_object_word(record, y_accel, 0);
    set_object_word(record, y_speed, 0);
    for (uint32_t r : {record, record + r1, record + r2})
        clear_animation_ended(r);
    // The new object's three colours go from 3, 3, 4 to 3, 4, 4 here, and to 4, 4, 3 when the
    // slide ends.
    copy_byte(record + r1, record + r2, colour_override);
    set_object_byte(record, state, 2);
}

void motion_04af92_mode_34_state_2(uint32_t record, motion_probe_record& /*probe*/)
{
    // The limit lies just under the drag of 16 set on landing, so the slide is ended while the
    // speed is still small.
    if (object_word(record, x_speed) > 15)
        return;
    set_object_byte(record, state, 3);
    set_object_word(record, x_accel, 0);
    set_object_word(record, x_speed, 0);
    set_object_pose(record, 38);
    // The last record takes the head's colour first; in the other order the head's old colour
    // would be lost.
    copy_byte(record + r2, record, colour_override);
    copy_byte(record, record + r1, colour_override);
}

void motion_04af92_mode_36(uint32_t record, motion_probe_record& probe)
{
    switch (object_byte(record, state)) {
    case 0: motion_04af92_mode_36_state_0(record, probe); break;
    case 1: launch_when_part_anim_ends(record, probe.ground_x_offset, probe.ground_y_offset); break;
    case 2: motion_04af92_mode_36_state_2(record, probe); break;
    case 3:
    case 4:
        // quirk: the hop never lands; only a new kill moves the object on.
        enter_mode_32_if_killed(record);
        break;
    default: break;
    }
}

void motion_04af92_mode_36_state_0(uint32_t record, motion_probe_record& probe)
{
    knock_back_set_up(record, probe);
    set_object_pose(record, 36);
}

void motion_04af92_mode_36_state_2(uint32_t record, motion_probe_record& probe)
{
    cap_fall_speed(record);
    if (int16_t(object_word(record, y_speed)) >= 0) {
        set_parts_priority_from_map(record, probe.ground_x_offset, flight_probe_y);
        return;
    }
    bool passing = object_byte(record, sub_state) != 0;
    // With a mark of 20, y 320 gives 20 and keeps passing, while y 319 gives 19 and lets the floor
    // test run.
    if (passing && object_byte(record, countdown_74) <= uint8_t(uint16_t(object_word(record, y)) >> 4)) {
        set_parts_priority_normal(record); // still above the height mark: through floors
        return;
    }
    set_parts_priority_from_map(record, probe.ground_x_offset, flight_probe_y);
    object_probe_result ground = probe_object_terrain(record, probe.ground_x_offset, flight_probe_y);
    if (!ground.contact || ground.code >= 8)
        return; // carriers included: it keeps falling
    if (ground.code == 3) {
        set_object_word(record, x_speed, 0);
        // The second point is 8 lower. If it also gives code 3 the object is still against the
        // wall and keeps falling without sideways speed; otherwise it lands with pose 37.
        object_probe_result lower = probe_object_terrain(record, probe.ground_x_offset, flight_wall_probe_y);
        if (lower.contact && lower.code == 3)
            return;
        land_and_hop(record, ground, 37);
        return;
    }
    // Surfaces with this mark stop only an object whose sub_state is 0.
    if (passing && (ground.result_word & mark_pass_through) != 0)
        return;
    land_and_hop(record, ground, ground.code == 4 ? 33 : 37);
}
