// The last state of the behaviour tables' death handlers: the dead object
// blinks by a pattern table of the program data, one bit a frame counting
// the word +0x74 down, and its record is freed once the count passes 0.
// Each takes the object and its probe record for the frame.
#pragma once

#include <cstdint>

#include "dustmoor/motion/motion_probe.h"

// The priority step at (ground x, -16); the record and its following part
// blink.
void blink_away_moving(uint32_t record, motion_probe_record& probe);
// Rides a carrier at the ground point; the record and the record at +0x80
// blink.
void blink_away_on_ground(uint32_t record, motion_probe_record& probe);
// Rides a carrier at the ground point; the record blinks, and the record at
// +0x80 too unless +0x21 is 1.
void blink_away_on_ground_with_part(uint32_t record, motion_probe_record& probe);
// The priority step at (ground x, -16); only the records at +0x80 and
// +0x100 blink.
void blink_away_parts(uint32_t record, motion_probe_record& probe);
// The priority step at (ground x, -16), then blink_away_on_ground at that
// point.
void move_and_blink_away(uint32_t record, motion_probe_record& probe);
// The priority step at (ground x, -16), then blink_away_on_ground_with_part
// at (ground x, -16), the point the priority step leaves in the registers.
void move_and_blink_away_with_part(uint32_t record, uint16_t ground_x);
