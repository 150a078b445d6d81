/*
 * Logs the calls that the code under test makes to routines of other subsystems, and answers in
 * their place. Each wrapper adds an entry to the shared call log. The terrain probe then goes on
 * to the real routine unless an override answers, while the others do nothing further or return a
 * fixed value. Tests read the log back through the two query functions, and the log and the
 * settings must be cleared together between cases.
 */
#include "dustmoor/tests/object_contacts/contact_stand_ins.h"

#include "runtime/src/ram_access.h"

contact_stand_in_record contact_stand_ins;

void forget_contact_stand_ins()
{
    forget_calls();
    // Assigning a fresh record empties the override and sets the rectangle answer back to 0.
    contact_stand_ins = contact_stand_in_record{};
}

std::vector<std::string> step_call_names()
{
    std::vector<std::string> names;
    for (const logged_call& call : call_log.calls)
        if (call.name != "probe_terrain_16")
            names.push_back(call.name);
    return names;
}

std::vector<std::pair<int16_t, int16_t>> probe_offsets()
{
    std::vector<std::pair<int16_t, int16_t>> offsets;
    // The casts bring back the signs: an argument of 0xFFFD0005 reads as dx -3, dy 5.
    for (const logged_call& call : calls_named("probe_terrain_16"))
        offsets.emplace_back(int16_t(call.argument >> 16), int16_t(call.argument));
    return offsets;
}

namespace {

// The record's y pixel when a mode stop is called.
uint32_t y_pixel(uint32_t record) { return read_sprite_word(record + 0x54); }

} // namespace

extern "C" {

// With --wrap the linker sends calls of the symbol to __wrap_ and keeps the original under
// __real_. The names spell out the mangled parameter types, so a changed signature needs a changed
// name here.
terrain_probe_result __real__Z16probe_terrain_16jssh(uint32_t record, int16_t x_offset, int16_t y_offset,
                                                    uint8_t flags);

terrain_probe_result __wrap__Z16probe_terrain_16jssh(uint32_t record, int16_t x_offset, int16_t y_offset,
                                                    uint8_t flags)
{
    // Logged before the override is asked, so overridden probes are listed too.
    log_call("probe_terrain_16", record, offsets_argument(x_offset, y_offset));
    if (contact_stand_ins.probe_override)
        if (std::optional<terrain_probe_result> answer = contact_stand_ins.probe_override(x_offset, y_offset))
            return *answer;
    return __real__Z16probe_terrain_16jssh(record, x_offset, y_offset, flags);
}

void __wrap__Z19set_mode_7_and_stopj(uint32_t record) { log_call("set_mode_7_and_stop", record, y_pixel(record)); }
void __wrap__Z19set_mode_1_and_stopj(uint32_t record) { log_call("set_mode_1_and_stop", record, y_pixel(record)); }
void __wrap__Z20set_mode_38_and_stopj(uint32_t record) { log_call("set_mode_38_and_stop", record, y_pixel(record)); }
void __wrap__Z19ride_object_mode_11jj(uint32_t record, uint32_t carrier)
{
    log_call("ride_object_mode_11", record, carrier);
}
int32_t __wrap__Z23set_velocity_from_anglehsj(uint8_t angle, int16_t speed, uint32_t record)
{
    log_call("set_velocity_from_angle", record, launch_argument(angle, speed));
    return 0;
}
uint16_t __wrap__Z23test_point_in_rectanglejj(uint32_t record, uint32_t rectangle)
{
    log_call("test_point_in_rectangle", record, rectangle);
    return contact_stand_ins.point_in_rectangle;
}

} // extern "C"
