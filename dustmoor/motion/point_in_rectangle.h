// The motion engines' test of an object's position against a rectangle of
// the program data.
#pragma once

#include <cstdint>

// 1 when the record's x and y pixels lie in the 8-byte rectangle {x_min,
// x_max, y_min, y_max} at the 68000 address; 0 while object_flag_104318 is set.
uint16_t test_point_in_rectangle(uint32_t record, uint32_t rectangle);

// The same test with the rectangles at 0x04721E and 0x047216.
bool is_inside_rect_04721e(uint32_t record);
bool is_inside_rect_047216(uint32_t record);
