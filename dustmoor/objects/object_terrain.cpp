/*
 * Probes the ground around an object and turns the answer into a position change, a new mode, a
 * launch or the next state. A probe asks the solid objects first and the stage map second, and
 * both give the same result form, so the callers decide by surface code alone. Some functions
 * answer a single contact by switching mode; others are steps of a state sequence, which do their
 * work on each call and advance the state byte once their condition is met. Heights and speeds
 * count upward, so a falling object has a negative y speed.
 */
#include "dustmoor/objects/object_terrain.h"

#include "dustmoor/behaviours/behaviour_stops.h"
#include "dustmoor/commands/command_frame.h"
#include "dustmoor/motion/point_in_rectangle.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/stages/terrain_probe.h"
#include "runtime/src/bus.h"

namespace {

using namespace object_field;

// As a signed word this is -64, a downward acceleration.
constexpr uint16_t gravity = 0xFFC0;
constexpr uint32_t rectangle_04720e = 0x04720E;

void raise_y(uint32_t object, int16_t depth)
{
    // Only the whole part of y changes; the fraction in the low word stays. A negative depth
    // lowers the object.
    set_object_word(object, y, uint16_t(object_word(object, y) + depth));
}

void advance_state(uint32_t object) { set_object_byte(object, state, uint8_t(object_byte(object, state) + 1)); }

void flip_facing(uint32_t object) { set_object_byte(object, facing, uint8_t(object_byte(object, facing) ^ 1)); }

// +1 facing right, -1 facing left.
int16_t facing_sign(uint32_t object) { return object_byte(object, facing) == 0 ? 1 : -1; }

} // namespace

object_probe_result probe_object_terrain(uint32_t object, int16_t dx, int16_t dy)
{
    // A solid object hides the map at the same point. Its record comes back as the carrier, while
    // a map result has carrier 0.
    box_object_hit solid = find_solid_object_at_point(dx, dy, object);
    if (solid.found)
        return {true, solid.surface_kind, solid.surface_kind, int16_t(solid.depth), solid.record, uint8_t(dx)};
    terrain_probe_result map = probe_terrain_16(object, dx, dy, layer_flag(object));
    return {map.contact, uint8_t(map.surface), map.surface, int8_t(map.height), 0, uint8_t(map.point_x)};
}

int16_t probe_background_terrain(uint32_t object, int16_t dx, int16_t dy, uint16_t* result_word)
{
    // Only the high byte of the caller's word is replaced, so the word must be set beforehand:
    // surface 0x1203 turns 0x00FF into 0x12FF. The height is returned even without contact.
    terrain_probe_result map = probe_terrain_16(object, dx, dy, layer_flag(object));
    *result_word = uint16_t((map.surface & 0xFF00) | (*result_word & 0x00FF));
    return int8_t(map.height);
}

bool is_inside_rect_04720e(uint32_t object) { return test_point_in_rectangle(object, rectangle_04720e) != 0; }

object_probe_result probe_object_terrain_and_ride(uint32_t object, int16_t dx, int16_t dy)
{
    object_probe_result probe = probe_object_terrain(object, dx, dy);
    if (probe.contact)
        apply_carrier_motion(probe.code, object, probe.carrier);
    return probe;
}

void apply_carrier_motion(uint8_t code, uint32_t object, uint32_t carrier)
{
    // Only surface codes 11 and 12 carry the object along.
    if (code != 11 && code != 12)
        return;
    // The carrier may lie anywhere: its words are read through the bus.
    int32_t move_x = int16_t(bus_read_word(carrier + carrier_motion_x, lane_both));
    int32_t move_y = int16_t(bus_read_word(carrier + carrier_motion_y, lane_both));
    // The motion word counts 1/256 units and the position 1/65536, hence the factor 256: a motion
    // of 0x0180 adds 0x18000, or 1.5 units.
    set_object_long(object, x, uint32_t(object_long(object, x) + uint32_t(move_x * 256)));
    set_object_long(object, y, uint32_t(object_long(object, y) + uint32_t(move_y * 256)));
}

void settle_on_landing(uint32_t object, int16_t dx, int16_t dy)
{
    object_probe_result probe = probe_object_terrain(object, dx, dy);
    if (!probe.contact) {
        set_mode_7_and_stop(object);
        return;
    }
    // The object is put on the surface before the mode changes. Codes above 15 get this correction
    // but keep their mode.
    raise_y(object, probe.depth);
    switch (probe.code) {
    case 4: switch_mode_and_stop(object, 15); break;
    case 5: set_mode_7_and_stop(object); break;
    case 8: set_mode_38_and_stop(object); break;
    case 10: ride_object_mode_11(object, probe.carrier); break;
    default:
        if (probe.code <= 15)
            switch_mode_and_stop(object, 14);
        break;
    }
}

void stop_at_step(uint32_t object, int16_t dx, int16_t dy)
{
    object_probe_result probe = probe_object_terrain(object, dx, dy);
    // The x acceleration is left as it is.
    if (probe.contact && probe.code == 3)
        set_object_word(object, x_speed, 0);
}

void turn_or_fall_at_step_ahead(uint32_t object, int16_t dx1, int16_t dy1, int16_t dx2, int16_t dy2)
{
    // The first probe, 72 above the given offset, must meet code 3 or 6; otherwise mode 5 is set
    // and the second point is never tested.
    object_probe_result ahead = probe_object_terrain(object, dx1, int16_t(dy1 + 72));
    if (!ahead.contact || (ahead.code != 3 && ahead.code != 6)) {
        switch_mode_and_stop(object, 5);
        return;
    }
    object_probe_result below = probe_object_terrain(object, dx2, dy2);
    if (below.contact && below.code != 5) {
        flip_facing(object);
        set_mode_1_and_stop(object);
    } else {
        set_mode_7_and_stop(object);
    }
}

bool probe_slope_continues(uint32_t object, int16_t dx, int16_t dy, uint8_t code)
{
    // Looks 24 units ahead in the facing direction. On code 1 the height offset moves with the
    // signed step, on code 2 against it: facing left with code 1, offset (10, 0) becomes (-14,
    // -24).
    int16_t step = int16_t(24 * facing_sign(object));
    int16_t next_x = int16_t(dx + step);
    switch (code) {
    case 1: {
        object_probe_result probe = probe_object_terrain(object, next_x, int16_t(dy + step));
        return probe.contact && probe.code == 1;
    }
    case 2: {
        object_probe_result probe = probe_object_terrain(object, next_x, int16_t(dy - step));
        return probe.contact && probe.code == 2;
    }
    case 6: return false;
    default: {
        object_probe_result probe = probe_object_terrain(object, next_x, dy);
        // Codes 1, 2, 3, 5, 6 and 7 end the run here.
        return probe.contact && (probe.code == 0 || probe.code == 4 || probe.code >= 8);
    }
    }
}

void continue_slope_or_turn(uint32_t object, int16_t dx, int16_t dy, uint8_t code)
{
    if (probe_slope_continues(object, dx, dy, code)) {
        switch_mode_and_stop(object, 24);
    } else {
        flip_facing(object);
        switch_mode_and_stop(object, 5);
    }
}

void launch_leap(uint32_t object, int16_t dx, int16_t dy)
{
    set_object_byte(object, stream_flags, 0);
    object_probe_result ground = probe_object_terrain(object, dx, int16_t(dy + 40));
    // Angles wrap at 256, so 248 is -8, the mirror image of 8 for the other facing.
    uint8_t leap_angle = object_byte(object, facing) != 0 ? 248 : 8;
    launch_with_gravity(leap_angle, ground.contact ? 1600 : 1344, object);
}

void fall_with_parts_and_land(uint32_t object, int16_t dx, int16_t dy)
{
    cap_fall_speed(object);
    // While the object rises or hangs still there is no landing test, so it can't be caught by a
    // surface on its way up.
    if (int16_t(object_word(object, y_speed)) >= 0) {
        set_parts_priority_normal(object);
        return;
    }
    set_parts_priority_from_map(object, dx, dy);
    // The head and the two records after it are written without reading the chain length, so the
    // object must own at least three records.
    for (uint32_t part = 0; part < 3; ++part)
        set_object_byte(object + object_record_size * part, draw_layer, 8);
    object_probe_result probe = probe_object_terrain(object, dx, dy);
    if (!probe.contact)
        return;
    raise_y(object, probe.depth);
    clear_speeds(object);
    advance_state(object);
    // The ended flags of the head and second record are cleared so that the next state doesn't
    // take the old animation's end for its own.
    clear_animation_ended(object);
    clear_animation_ended(object + object_record_size);
}

void move_until_floor_within_56(uint32_t object, int16_t dx, int16_t dy)
{
    set_parts_priority_from_map(object, dx, dy);
    // Code 3 counts as no hit, so the nearer point at 24 is tried as well. The offset dy serves
    // only the priority call.
    object_probe_result probe = probe_object_terrain(object, dx, 56);
    if (!probe.contact || probe.code == 3) {
        probe = probe_object_terrain(object, dx, 24);
        if (!probe.contact || probe.code == 3)
            return;
    }
    advance_state(object);
    set_object_word(object, y_accel, gravity);
}

void cap_fall_speed(uint32_t object)
{
    // A speed of exactly -0x700 passes. Anything lower is set back to it, and the acceleration is
    // zeroed so that it stops growing.
    if (int16_t(object_word(object, y_speed)) < -0x700) {
        set_object_word(object, y_speed, 0xF900);
        set_object_word(object, y_accel, 0);
    }
}

void launch_with_gravity(uint8_t angle, int16_t speed, uint32_t object)
{
    // With no x acceleration, only the vertical speed is set to change after the launch.
    set_object_word(object, x_accel, 0);
    set_object_word(object, y_accel, gravity);
    set_velocity_from_angle(angle, speed, object);
}

void clear_speeds(uint32_t object)
{
    set_object_word(object, x_accel, 0);
    set_object_word(object, x_speed, 0);
    set_object_word(object, y_accel, 0);
    set_object_word(object, y_speed, 0);
}

void clear_state_and_speeds(uint32_t object)
{
    set_object_byte(object, state, 0);
    clear_speeds(object);
}

void launch_when_part_anim_ends(uint32_t object, int16_t dx, int16_t dy)
{
    // The priority is refreshed on every call, even while the animation is still running.
    set_parts_priority_entry(dx, dy, object);
    if ((object_byte(object, stream_flags) & stream_flag_animation_ended) == 0)
        return;
    advance_state(object);
    clear_animation_ended(object);
    clear_animation_ended(object + object_record_size);
    set_object_byte(object, sub_state, 0);
    // Bit 7 of the old angle picks the launch side: 0xC0 gives 32, 0x40 gives 224, which is -32.
    launch_with_gravity((object_byte(object, angle) & 0x80) != 0 ? 32 : 224, 1600, object);
}

void start_blink_after_animation(uint32_t object, int16_t dx)
{
    set_parts_draw_bits_from_map(object, dx, -24);
    if ((object_byte(object, stream_flags) & stream_flag_animation_ended) == 0)
        return;
    advance_state(object);
    // The countdown is loaded once, in the call that sees the animation end.
    set_object_word(object, countdown_74, 63);
}

void stop_at_screen_edge(uint32_t object)
{
    // The facing byte selects the side to test, so an object past one edge can still move away
    // once it has turned round.
    if (is_past_screen_side(object_byte(object, facing), object))
        set_object_word(object, x_speed, 0);
}
