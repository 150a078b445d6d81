// The set pieces: scenery built from a head and up to nine parts that stands
// in the stage, pulses, wobbles, cycles a colour or scrolls at a rate of its
// own; the collapsing platform row; the carriers that take riders along and
// publish their motion in +0x40/+0x42; the platform wheel; and the pieces
// that move by angles (the homing flyer, the thrown piece, the liftable
// spawner). Their type routines are declared with the other types in
// object_types.h; here are the steps they name.
#pragma once

#include <cstdint>

#include "dustmoor/objects/object_records.h"

// A set piece frees itself by clearing +0x02 and +0x03 of its head; the
// object loop's placement step then clears the whole chain.
inline void free_set_piece(uint32_t record)
{
    set_object_byte(record, object_field::status, 0);
    set_object_byte(record, object_field::status_2, 0);
}

// A byte countdown lowered by one that acts when the value before was 0 or 1
// (so a count found at 0 acts at once, not after 256 calls).
inline bool count_down_byte_to_0(uint32_t record, uint32_t field)
{
    uint8_t before = object_byte(record, field);
    set_object_byte(record, field, uint8_t(before - 1));
    return before <= 1;
}

// The usual set-up of a set piece: the part chain from its list, the
// animation set, the sprite-order group of the head and the records - 1
// parts after it (none for 0 records) and the type state counted on. The
// fields written lie apart, so their order does not show.
void set_up_piece(uint32_t record, uint32_t part_list, uint32_t animation_set, uint32_t records, uint8_t group);

// Zoom and colour steppers, scrolling strips.
void set_up_zoom_piece_0412be(uint32_t record);
void step_zoom_pulse(uint32_t record);
void step_zoom_wobble_while_map_flag(uint32_t record);
void step_zoom_wobble_timed(uint32_t record);
void set_up_strip_041b40(uint32_t record);
void place_strip_parts(uint32_t record);

// The simple set pieces' shared steps.
void set_up_piece_041024(uint32_t record);
void set_up_piece_04111c(uint32_t record);
void set_up_piece_041d4c(uint32_t record);
void set_up_piece_04227a(uint32_t record);
void set_up_piece_04237c(uint32_t record);
void randomise_stream_delay(uint32_t record);
void land_at_floor_72(uint32_t record);

// The collapsing platform row.
void fall_and_land_piece(uint32_t record);

// The carriers.
void set_up_piece_041ee8(uint32_t record);
void release_on_flag_104318_clear(uint32_t record);
void run_rising_carrier_streams(uint32_t record);
void set_up_piece_04207a(uint32_t record);
void cull_and_set_carrier_motion(uint32_t record);
void set_up_piece_042b06(uint32_t record);
void turn_platform_wheel(uint32_t record);
void trigger_carrier_below(uint32_t record);

// The pieces that move by angles.
void set_up_piece_04144e(uint32_t record);
void turn_and_fly_toward_target(uint32_t record);
// The current angle moved toward the target by at most `step`, the shorter
// way (down when the two lie half a turn apart).
uint8_t turn_angle_toward_target(uint8_t target, uint8_t current, uint8_t step);
void land_thrown_piece(uint32_t record);
void set_up_piece_0427ee(uint32_t record);
void reset_liftable_piece(uint32_t record);
void launch_child_script_by_angle(uint32_t record);
