#include "dustmoor/behaviours/type_state_steps.h"

#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_terrain.h"

namespace {

using namespace object_field;
using motion_04b894::advance_state;
using motion_04b894::animation_ended;

constexpr uint8_t surface_kind_6 = 0x60;
constexpr uint8_t platform = 0x10;
constexpr uint8_t strikes = 0x80;
constexpr int16_t landing_probe_y = -33;
constexpr uint8_t wait_frames = 180;
constexpr uint16_t blink_frames = 63;

void set_contact_bits(uint32_t record, uint8_t set, uint8_t cleared)
{
    set_object_byte(record, contact, uint8_t((object_byte(record, contact) & ~cleared) | set));
}

// Every frame of the wait: a platform of surface kind 6, the type's state 1.
void stay_a_platform(uint32_t record)
{
    set_object_byte(record, kind, surface_kind_6);
    set_contact_bits(record, platform, 0);
    set_object_byte(record, type_state, 1);
}

} // namespace

void land_when_falling_029028(uint32_t record)
{
    cap_fall_speed(record);
    if (int16_t(object_word(record, y_speed)) >= 0)
        return;
    if (!probe_object_terrain(record, 0, landing_probe_y).contact)
        return;
    // The height step is not added: the piece rests where the contact found it.
    clear_speeds(record);
    set_object_pose(record, 29);
    advance_state(record);
    set_object_byte(record, kind, surface_kind_6);
    set_contact_bits(record, platform, strikes);
}

void start_wait_180_029028(uint32_t record)
{
    stay_a_platform(record);
    // quirk: with the animation-ended bit set the state never advances.
    if (animation_ended(record))
        return;
    set_object_byte(record, countdown_74, wait_frames);
    advance_state(record);
}

void count_down_then_next_029028(uint32_t record)
{
    stay_a_platform(record);
    uint8_t count = object_byte(record, countdown_74);
    set_object_byte(record, countdown_74, uint8_t(count - 1));
    if (count != 1)
        return;
    // The word countdown of the blink, over the sub-state.
    set_object_word(record, countdown_74, blink_frames);
    advance_state(record);
    set_contact_bits(record, 0, platform);
}
