/*
 * Carries a dying object from its launch to rest, one state step per call. The steps written out
 * here cap the fall speed and test for a floor only while the signed y speed is negative. They
 * then either return, letting the fall go on, or place the object, stop it and advance its state.
 * Bouncing steps add a new upward speed after that; settling steps load a countdown. What must
 * last between calls is kept in the object records, not in variables here.
 */
#include "dustmoor/behaviours/death_steps.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/dying_04b894.h"
#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

constexpr uint8_t status_killed = 0x08;
constexpr uint8_t status_second_scroll_pair = 0x20;
constexpr uint16_t mark_pass_through = 0x400;
constexpr int16_t flight_probe_y = -16;
constexpr int16_t lower_probe_y = -24;
constexpr uint8_t stage_with_floor = 4;
constexpr uint8_t stage_with_high_floor = 1;
constexpr uint16_t blink_frames = 63;
constexpr uint8_t mode_keeping_pose = 32;

// The five object scripts that start_chosen_object_script picks from.
constexpr uint32_t script_choice_2 = 0x01E9AE;
constexpr uint32_t script_choice_3 = 0x01E9B6;
constexpr uint32_t script_of_stage_2 = 0x01E9BE;
constexpr uint32_t script_on_second_pair = 0x01E99E;
constexpr uint32_t script_on_first_pair = 0x01E9A6;

// The cast supplies the sign: 0xFF00 reads as -256 and falls, while 0, the top of an arc, does not
// count.
bool falling(uint32_t record) { return int16_t(object_word(record, y_speed)) < 0; }

void prioritise_at_flight_point(uint32_t record, const motion_probe_record& probe)
{
    set_parts_priority_from_map(record, probe.ground_x_offset, flight_probe_y);
}

object_probe_result probe_flight_point(uint32_t record, const motion_probe_record& probe, int16_t dy = flight_probe_y)
{
    return probe_object_terrain(record, probe.ground_x_offset, dy);
}

bool below_stage_4_floor(uint32_t record)
{
    return read_work_byte(stage_number) == stage_with_floor && int16_t(object_word(record, y)) < 16;
}

// The short hop of a bounce: gravity, straight up at 576.
void hop(uint32_t record)
{
    set_object_word(record, y_accel, gravity);
    set_velocity_from_angle(0, 576, record);
}

void clear_animation_ended_of_parts(uint32_t record)
{
    clear_animation_ended(record + object_record_size);
    clear_animation_ended(record + 2 * object_record_size);
}

// Stopped on the floor: the height step added, stopped, the ended bits
// cleared by `clear_ended`, the next state.
void come_to_rest(uint32_t record, int16_t depth, void (*clear_ended)(uint32_t))
{
    // The speeds are cleared here, so a bounce has to be added after this call or it would be
    // wiped. The ended bits go through a passed function because the handlers differ in which
    // records they clear.
    raise_y(record, depth);
    clear_speeds(record);
    clear_ended(record);
    advance_state(record);
}

// A landing of the fixed-floor steps at height `floor_y`.
void rest_at(uint32_t record, uint16_t floor_y, void (*clear_ended)(uint32_t))
{
    set_object_word(record, y, floor_y);
    come_to_rest(record, 0, clear_ended);
}

// The falls of the handlers with parts onto a floor of result 0-7 at
// (ground x, -16). The re-probe 8 lower runs for result 3 (or for every
// result when `recheck_all`), where a second result-3 floor lets the object
// fall on; `stop_x` zeroes the x speed before it. True with the floor's
// height step in `depth`.
bool finds_low_floor(uint32_t record, const motion_probe_record& probe, bool recheck_all, bool stop_x, int16_t& depth)
{
    object_probe_result ground = probe_flight_point(record, probe);
    if (!ground.contact || ground.code >= 8)
        return false;
    // A second result 3 found lower down means falling on. With recheck_all, a 2 above a 3 also
    // falls on; without it the 2 lands at once.
    if (recheck_all || ground.code == 3) {
        // The x speed is lost even when the lower probe then sends the object on.
        if (stop_x)
            set_object_word(record, x_speed, 0);
        object_probe_result lower = probe_flight_point(record, probe, lower_probe_y);
        if (lower.contact && lower.code == 3)
            return false;
    }
    depth = ground.depth;
    return true;
}

// The bounce and the settle of the handlers with parts.
void bounce_on_low_floor(uint32_t record, const motion_probe_record& probe, bool recheck_all,
                         void (*clear_ended)(uint32_t))
{
    int16_t depth = 0;
    if (!finds_low_floor(record, probe, recheck_all, true, depth))
        return;
    come_to_rest(record, depth, clear_ended);
    hop(record);
}

void settle_on_low_floor(uint32_t record, const motion_probe_record& probe, void (*clear_ended)(uint32_t))
{
    prioritise_at_flight_point(record, probe);
    cap_fall_speed(record);
    int16_t depth = 0;
    if (!falling(record) || !finds_low_floor(record, probe, false, false, depth))
        return;
    come_to_rest(record, depth, clear_ended);
    // This word spans +0x74 and +0x75, so it overwrites both the height mark and the sub_state
    // byte that death_flight_step reads.
    set_object_word(record, countdown_74, blink_frames);
}

} // namespace

void next_state_clear_hit_flag(uint32_t record)
{
    advance_state(record);
    set_object_byte(record, status, uint8_t(object_byte(record, status) & ~status_killed));
    // launch_diagonal_by_facing reads this byte, so a launch after this call without a new facing
    // goes out at angle 224.
    set_object_byte(record, facing, 0);
    clear_speeds(record);
    set_object_byte(record, stream_flags, 0);
}

uint32_t following_part(uint32_t record)
{
    return record + (object_byte(record, part_follower) != 0 ? object_record_size : 2 * object_record_size);
}

void clear_anim_end_with_part(uint32_t record)
{
    clear_animation_ended(record);
    clear_animation_ended(following_part(record));
}

void launch_diagonal_by_facing(uint32_t record)
{
    set_object_byte(record, sub_state, 0);
    // Angles wrap at 256, so 224 is -32 and the two launches mirror each other about angle 0, the
    // one hop uses. With sub_state cleared, death_flight_step tests floors at once and ignores
    // their 0x400 mark, unless the byte is set again first.
    launch_with_gravity(object_byte(record, facing) != 0 ? 32 : 224, 1600, record);
}

void start_chosen_object_script(uint32_t record)
{
    uint32_t script = 0;
    switch (object_byte(record, script_choice)) {
    case 2: script = script_choice_2; break;
    case 3: script = script_choice_3; break;
    default:
        // Choices 2 and 3 win over the stage, and stage 2 wins over the flag. The 0x20 tested
        // below is in status_2, not in the status byte whose 0x20 bit
        // bounce_and_switch_scroll_pair flips.
        if (read_work_byte(stage_number) == 2)
            script = script_of_stage_2;
        else
            script = (object_byte(record, status_2) & 0x20) ? script_on_second_pair : script_on_first_pair;
        break;
    }
    start_object_script(record, script);
}

void death_flight_step(uint32_t record, motion_probe_record& probe)
{
    cap_fall_speed(record);
    if (!falling(record)) {
        prioritise_at_flight_point(record, probe);
        return;
    }
    bool passes_marked_floors = object_byte(record, sub_state) != 0;
    // Heights are compared in steps of 16. With a mark of 10, y = 175 gives 10 and the object
    // still passes everything; y = 159 gives 9 and floors are tested.
    if (passes_marked_floors && uint8_t(uint16_t(object_word(record, y)) >> 4) >= object_byte(record, countdown_74)) {
        // Still above the height mark: through every floor.
        set_parts_priority_normal(record);
        return;
    }
    prioritise_at_flight_point(record, probe);
    // Tested before the probe, so terrain has no say below this line, and the bounce leaves the
    // pose as it was.
    if (below_stage_4_floor(record)) {
        rest_at(record, 16, clear_animation_ended_of_two);
        hop(record);
        return;
    }
    object_probe_result ground = probe_flight_point(record, probe);
    if (!ground.contact)
        return;
    switch (ground.code) {
    case 11: case 12: break;
    case 3: case 6: {
        // Results 3 and 6 stop the sideways speed even if the lower probe then lets the object
        // fall on. They do not look at the 0x400 mark.
        set_object_word(record, x_speed, 0);
        object_probe_result lower = probe_flight_point(record, probe, lower_probe_y);
        if (lower.contact && is_step(lower))
            return;
        break;
    }
    case 0: case 1: case 2: case 4: case 7:
        // sub_state stays set below the height mark, so a floor carrying 0x400 is still passed
        // there; with sub_state 0 the same floor is landed on.
        if (passes_marked_floors && (ground.result_word & mark_pass_through) != 0)
            return;
        break;
    default: return; // 5 and the other codes of 8 or more: it keeps falling
    }
    // Result 4 sets its pose in mode 32 too; the other landings leave that mode's pose alone.
    if (ground.code == 4)
        set_object_pose(record, 20);
    else if (object_byte(record, mode) != mode_keeping_pose)
        set_object_pose(record, 24);
    come_to_rest(record, ground.depth, clear_animation_ended_of_two);
    hop(record);
}

// The settle of the knock-back is that of engine 0x04b894's dying modes:
// the same floors, the stage-4 floor line and the countdown 63.
void death_landing_step(uint32_t record, motion_probe_record& probe) { motion_04b894_mode_32_state_3(record, probe); }

void death_01c574_state_2(uint32_t record, motion_probe_record& probe)
{
    cap_fall_speed(record);
    prioritise_at_flight_point(record, probe);
    // Passing true for recheck_all makes every floor of result 0 to 7 take the x speed and a
    // second probe, not just result 3.
    if (falling(record))
        bounce_on_low_floor(record, probe, true, clear_anim_end_with_part);
}

void death_01c574_state_3(uint32_t record, motion_probe_record& probe)
{
    settle_on_low_floor(record, probe, clear_anim_end_with_part);
}

void death_01c716_state_2(uint32_t record, motion_probe_record& probe)
{
    cap_fall_speed(record);
    // Catches the exact top of the arc; a speed that steps from positive to negative without being
    // 0 skips this early clearing.
    if (object_word(record, y_speed) == 0)
        clear_animation_ended_of_parts(record);
    prioritise_at_flight_point(record, probe);
    if (falling(record))
        bounce_on_low_floor(record, probe, false, clear_animation_ended_of_parts);
}

void death_01c716_state_3(uint32_t record, motion_probe_record& probe)
{
    settle_on_low_floor(record, probe, clear_animation_ended_of_parts);
}

void bounce_at_height_152(uint32_t record, motion_probe_record& /*probe*/)
{
    cap_fall_speed(record);
    if (!falling(record)) {
        if (object_word(record, y_speed) == 0)
            clear_animation_ended_of_parts(record);
        return;
    }
    // The same as y > 152: at 153 the difference is 137 and the fall goes on, at 152 it is 136 and
    // the object lands.
    if (int16_t(object_word(record, y) - 16) > 136)
        return;
    rest_at(record, 152, clear_animation_ended_of_parts);
    hop(record);
}

void land_at_height_152(uint32_t record, motion_probe_record& /*probe*/)
{
    cap_fall_speed(record);
    if (!falling(record) || int16_t(object_word(record, y) - 16) > 136)
        return;
    rest_at(record, 152, clear_animation_ended_of_parts);
    set_object_word(record, countdown_74, blink_frames);
}

void bounce_and_switch_scroll_pair(uint32_t record, motion_probe_record& /*probe*/)
{
    cap_fall_speed(record);
    if (!falling(record))
        return;
    bool high_floor = read_work_byte(stage_number) == stage_with_high_floor;
    // Each limit is 16 less than the height set next, 104 for 120 and 8 for 24, so the pairs must
    // change together or the object jumps on landing.
    if (int16_t(object_word(record, y) - 16) > (high_floor ? 104 : 8))
        return;
    set_object_word(record, y, high_floor ? 120 : 24);
    // This flips the bit, so a second run would switch back. The state advance below keeps it to
    // one run for a caller that dispatches on the state.
    set_object_byte(record, status, uint8_t(object_byte(record, status) ^ status_second_scroll_pair));
    set_object_word(record, x_accel, 0);
    set_object_word(record, x_speed, 0);
    clear_anim_end_with_part(record);
    advance_state(record);
    set_object_word(record, y_accel, gravity);
    set_object_word(record, y_speed, 384);
}
