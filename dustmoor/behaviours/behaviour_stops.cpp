/*
 * Switches an object to another behaviour mode through one shared call, switch_mode_and_stop, in
 * which each of the functions ends. The mode is fixed, or picked from the facing byte, from the
 * top bit of the direction or from the marks in a probe's result word. The ride also stores the
 * carrier and copies its fractions before the switch.
 */
#include "dustmoor/behaviours/behaviour_stops.h"

#include "dustmoor/behaviours/walking_routines.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_records.h"

namespace {

using namespace object_field;

bool faces_left(uint32_t record) { return object_byte(record, facing) != 0; }
// Directions 0x80 to 0xFF count as leftward: 0xC0 does, 0x40 does not.
bool angle_leftward(uint32_t record) { return (object_byte(record, angle) & 0x80) != 0; }

} // namespace

void set_mode_1_and_stop(uint32_t record) { switch_mode_and_stop(record, 1); }
void set_mode_4_and_stop(uint32_t record) { switch_mode_and_stop(record, 4); }
void set_mode_7_and_stop(uint32_t record) { switch_mode_and_stop(record, 7); }
void set_mode_38_and_stop(uint32_t record) { switch_mode_and_stop(record, 38); }

void set_mode_4_if_facing_else_3(uint32_t record) { switch_mode_and_stop(record, faces_left(record) ? 4 : 3); }
void set_mode_3_if_facing_else_4(uint32_t record) { switch_mode_and_stop(record, faces_left(record) ? 3 : 4); }
void set_behaviour_mode_2_or_3(uint32_t record) { switch_mode_and_stop(record, faces_left(record) ? 2 : 3); }
void set_behaviour_mode_3_or_2(uint32_t record) { switch_mode_and_stop(record, faces_left(record) ? 3 : 2); }
void set_behaviour_mode_3_or_2_by_angle(uint32_t record)
{
    switch_mode_and_stop(record, angle_leftward(record) ? 3 : 2);
}
void set_behaviour_mode_2_or_3_by_angle(uint32_t record)
{
    switch_mode_and_stop(record, angle_leftward(record) ? 2 : 3);
}

void set_behaviour_jump_mode(uint32_t record, uint16_t result_word)
{
    // The up mark is tested first, so a word with both marks (0x600) gives mode 8.
    uint8_t jump = (result_word & jump_mark_up) ? 8 : (result_word & jump_mark_down) ? 9 : 5;
    switch_mode_and_stop(record, jump);
}

void ride_object_mode_11(uint32_t record, uint32_t carrier)
{
    // The carrier goes into the record after the rider's, not into the rider's own.
    set_object_long(record + object_record_size, type_data, carrier);
    set_object_word(record, x_fraction, object_word(carrier, x_fraction));
    set_object_word(record, y_fraction, object_word(carrier, y_fraction));
    switch_mode_and_stop(record, 11);
}
