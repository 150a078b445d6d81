// The objects' terrain probe and the ground steps that the type routines,
// mode handlers, motion engines and behaviour handlers share: landing,
// leaping, steps, slopes, carriers, the fall-speed cap, gravity launches and
// the screen edges.
//
// Offsets (dx, dy) are pixels from the object's position; y grows upward.
#pragma once

#include <cstdint>

// What lies at a probe point: a solid object first, else the background map.
struct object_probe_result {
    bool contact;
    uint8_t code;         // the solid object's surface kind, or the map's result code
    uint16_t result_word; // the map's result word (code in the low byte, attribute bits 8-11); the code alone on an object
    int16_t depth;        // how far the object must rise to stand on the surface
    uint32_t carrier;     // the solid object found (0 on the map)
    uint8_t x_offset_low; // what the x-offset register's low byte holds after the probe:
                          // dx on a solid object, the probe point's x on the map
};

object_probe_result probe_object_terrain(uint32_t object, int16_t dx, int16_t dy);
// The background map alone (by +0x02 bit 5): bits 8-15 of the result word
// come from the map, its low byte stays the caller's. Gives the height step.
int16_t probe_background_terrain(uint32_t object, int16_t dx, int16_t dy, uint16_t* result_word);
// The object's position lies in the program's rectangle at 0x04720E.
bool is_inside_rect_04720e(uint32_t object);
// probe_object_terrain, then apply_carrier_motion on contact.
object_probe_result probe_object_terrain_and_ride(uint32_t object, int16_t dx, int16_t dy);
// Codes 11 and 12: the object moves by the carrier's words +0x40 and +0x42.
void apply_carrier_motion(uint8_t code, uint32_t object, uint32_t carrier);

// Lands on what lies at the point (mode by its code) or starts to fall.
void settle_on_landing(uint32_t object, int16_t dx, int16_t dy);
// A step (code 3) at the point stops the x speed.
void stop_at_step(uint32_t object, int16_t dx, int16_t dy);
// Ground ahead 72 pixels above the first point, then the second point: mode
// 5 (walk on), 1 (turned about) or 7 (falling).
void turn_or_fall_at_step_ahead(uint32_t object, int16_t dx1, int16_t dy1, int16_t dx2, int16_t dy2);
// Whether the slope (or floor) of the previous probe at (dx, dy) with `code`
// goes on 24 pixels further in the facing direction.
bool probe_slope_continues(uint32_t object, int16_t dx, int16_t dy, uint8_t code);
// Mode 24 where the slope goes on, else turned about and mode 5.
void continue_slope_or_turn(uint32_t object, int16_t dx, int16_t dy, uint8_t code);
// A leap forward, higher with ground 40 pixels above the point.
void launch_leap(uint32_t object, int16_t dx, int16_t dy);
// Falling with the parts' map priority; on landing the state advances.
void fall_with_parts_and_land(uint32_t object, int16_t dx, int16_t dy);
// A floor within 56 (or 24) pixels above the object's position: the state
// advances and gravity starts.
void move_until_floor_within_56(uint32_t object, int16_t dx, int16_t dy);
// A falling speed below -0x700 is held at -0x700 without acceleration.
void cap_fall_speed(uint32_t object);
void launch_with_gravity(uint8_t angle, int16_t speed, uint32_t object);
// +0x7A, +0x78, +0x7E and +0x7C become 0, in this order.
void clear_speeds(uint32_t object);
void clear_state_and_speeds(uint32_t object);
// A leap when the animation has ended.
void launch_when_part_anim_ends(uint32_t object, int16_t dx, int16_t dy);
// The parts' draw bits from the map, then a blink countdown when the
// animation has ended.
void start_blink_after_animation(uint32_t object, int16_t dx);
// The x speed stops at the picture's edge the object faces.
void stop_at_screen_edge(uint32_t object);
