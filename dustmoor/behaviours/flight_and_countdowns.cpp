#include "dustmoor/behaviours/flight_and_countdowns.h"

#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"

namespace {

using namespace object_field;

constexpr uint8_t straight_down = 128;
constexpr int8_t fast_bending_type = 4;

} // namespace

void bend_flight_angle_toward_128(uint32_t record)
{
    uint8_t count = object_byte(record, turn_countdown);
    set_object_byte(record, turn_countdown, uint8_t(count - 1));
    if (count != 1)
        return;
    uint8_t old_angle = object_byte(record, angle);
    // quirk: at 128 the countdown is not reloaded; it wraps, and the next
    // bend comes 256 calls later.
    if (old_angle == straight_down)
        return;
    uint8_t new_angle = (old_angle & 0x80) ? uint8_t(old_angle - 1) : uint8_t(old_angle + 1);
    // A new 16-step sector restarts the pose's animation.
    if (((old_angle + 8) & 0xF0) != ((new_angle + 8) & 0xF0))
        set_object_byte(record, stream_flags, 0);
    set_object_byte(record, angle, new_angle);
    set_velocity_from_own_angle(record);
    set_object_byte(record, turn_countdown, int8_t(object_byte(record, type)) == fast_bending_type ? 1 : 2);
}
