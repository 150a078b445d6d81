#include "dustmoor/motion/point_in_rectangle.h"

#include <array>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/motion_probe.h"
#include "dustmoor/objects/object_records.h"

uint16_t test_point_in_rectangle(uint32_t record, uint32_t rectangle)
{
    if (read_work_byte(object_flag_104318) != 0)
        return 0;
    std::array<uint16_t, 4> bounds = read_four_words(rectangle); // x min, x max, y min, y max
    uint16_t px = object_word(record, object_field::x);
    uint16_t py = object_word(record, object_field::y);
    bool inside_x = px >= bounds[0] && px < bounds[1];
    bool inside_y = int16_t(py) >= int16_t(bounds[2]) && py < bounds[3];
    return inside_x && inside_y ? 1 : 0;
}

// Both are the test above on a rectangle of their own.
bool is_inside_rect_04721e(uint32_t record) { return test_point_in_rectangle(record, 0x04721E) != 0; }

bool is_inside_rect_047216(uint32_t record) { return test_point_in_rectangle(record, 0x047216) != 0; }
