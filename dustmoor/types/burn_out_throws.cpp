// The thrown objects that land and burn out: a thrown one, one that falls
// under whatever speeds it was given, and one placed already lying.
#include "dustmoor/types/burn_out_throws.h"

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/object_terrain.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/types/explosions.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t flight_animations = 0x03AB8A;
// The shot state tells a lying object from one in flight by finding this address in its stream
// table, so each way of lying down has to store it.
constexpr uint32_t lying_animations = 0x038F64;
constexpr uint8_t lying_pose = 16;
constexpr uint8_t burning_pose = 17;
constexpr uint8_t landing_sound = 21;
// As a signed word this is -64; y grows upwards, so adding it to the y speed pulls the object
// down.
constexpr uint16_t gravity = 0xFFC0;
constexpr int16_t landing_probe_y = -9;
constexpr uint8_t on_a_carrier = 11;
constexpr uint16_t second_level_floor = 0x0800;
constexpr uint8_t second_level = 0x20, first_level = 0x10;
constexpr uint8_t map_priority = 0x04;
// The fuse is a byte: it shares the word field at +0x34.
constexpr uint32_t fuse = countdown_34;

void set_status_bits(uint32_t record, uint32_t field, uint8_t bits, bool on)
{
    uint8_t value = object_byte(record, field);
    set_object_byte(record, field, on ? uint8_t(value | bits) : uint8_t(value & ~bits));
}

bool on_second_level(uint32_t record) { return (object_byte(record, status_2) & second_level) != 0; }

// The map call comes first, so the layer is chosen by status_2 as that call leaves it.
void set_draw_level(uint32_t record, int16_t dy)
{
    set_parts_draw_bits_from_map(record, 0, dy);
    set_object_byte(record, draw_layer, on_second_level(record) ? 0x10 : 0x40);
}

// The object lies down where it landed, takes the map's priority and gets
// its fuse.
void lie_down(uint32_t record, int16_t height_step)
{
    // The step is signed: with y at 100 and a step of -3 the object lies at 121.
    set_object_word(record, y, uint16_t(object_word(record, y) + height_step + 24));
    // The falling state passes a message in this bit: set for a landing on terrain, whose level
    // comes from the map, and clear for a new rider, which keeps the second-level bits just given
    // to it. The bit is set for both afterwards, so the test has to come first.
    if (object_byte(record, status) & map_priority)
        set_draw_level_from_map_36(record);
    set_status_bits(record, status, map_priority, true);
    clear_speeds(record);
    set_status_bits(record, contact, 0x80, true);
    set_object_byte(record, kind, 3);
    set_object_long(record, stream_table, lying_animations);
    set_object_pose(record, lying_pose);
    set_object_word(record, initial_hit_points, 0xFFFF);
    set_object_word(record, hit_points, 0xFFFF);
    set_status_bits(record, status_2, 0x80, true);
    queue_sound_code(landing_sound);
    set_object_byte(record, fuse, uint8_t(random_in_range(56, 80)));
    add_to_type_state(record, 1);
    // The ride starts in the landing call itself, not with the first call of the lying state.
    follow_carrier_record(record);
}

// 0x025EA2
void object_state_025ea2(uint32_t record)
{
    set_up_part_chain(record, 0x025EDA);
    set_object_long(record, stream_table, flight_animations);
    // Signed words in 1/256 pixel: -384 is 1.5 pixels to the left and 0x0480 is 4.5 pixels up.
    // Gravity takes 64 off the rise at each step, so it is used up after 1152 / 64 = 18 steps.
    set_object_word(record, x_speed, 0xFE80);
    set_object_word(record, y_speed, 0x0480);
    set_object_word(record, x_accel, 0);
    set_object_word(record, y_accel, gravity);
    add_to_type_state(record, 1);
    set_draw_level_from_map_9(record);
}

// 0x025EEC
void object_state_025eec(uint32_t record)
{
    // This has to run before the falling state: a landing there takes its level with the deeper
    // probe, which a later call from here would overwrite.
    set_draw_level_from_map_9(record);
    resume_at_top_of_arc(record);
    object_state_025efa(record);
}

// Counts the fuse: true in the call that ends it.
bool burn_fuse(uint32_t record)
{
    // The ride comes before the count, so the object still moves with its carrier in the call that
    // ends the fuse.
    follow_carrier_record(record);
    return count_down_byte(record, fuse);
}

} // namespace

// 0x025E14
void object_type_025e14(uint32_t state4, uint32_t record)
{
    // The entry is a program address used as a key. Entries other than the two flight states go to
    // run_burn_out_state.
    uint32_t entry = state_table_entry(0x025E38, state4);
    if (entry == 0x025EA2)
        object_state_025ea2(record);
    else if (entry == 0x025EEC)
        object_state_025eec(record);
    else
        run_burn_out_state(entry, record);
    remove_outside_rect(record, 0x025E2C);
}

// 0x025E48
void object_type_025e48(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(0x025E58, state4);
    if (entry == 0x025E6C) {
        set_up_part_chain(record, 0x025E92);
        set_object_long(record, stream_table, flight_animations);
        // This type takes no level from the map while it falls, so layer 8 holds until a landing
        // on terrain replaces it.
        set_byte_of_records(record, 2, draw_layer, 8);
        add_to_type_state(record, 1);
        return;
    }
    if (entry == 0x025EFA)
        object_state_025efa(record);
    else
        run_burn_out_state(entry, record);
}

// 0x026062
void object_type_026062(uint32_t state4, uint32_t record)
{
    uint32_t entry = state_table_entry(0x02607E, state4);
    if (entry == 0x02608A) {
        set_up_part_chain(record, 0x0260D4);
        set_object_long(record, stream_table, lying_animations);
        set_object_byte(record, pose, lying_pose);
        uint8_t rank = read_work_byte(difficulty_rank) & 0x0F;
        // The rank is masked to 0 to 15 and adds 4 frames a step: rank 5 adds 20 to the random
        // part. Even rank 15 adds just 60, so the sum stays well inside the byte.
        set_object_byte(record, fuse, uint8_t(rank * 4 + random_in_range(64, 96)));
        set_object_byte(record, draw_layer, 0x40);
        set_draw_level_from_map_36(record);
        add_to_type_state(record, 1);
    } else {
        run_burn_out_state(entry, record);
    }
    remove_outside_rect(record, 0x025944);
}

bool run_burn_out_state(uint32_t entry, uint32_t record)
{
    switch (entry) {
    case 0x025FFE: object_state_025ffe(record); return true;
    case 0x026016: object_state_026016(record); return true;
    case 0x026028: object_state_026028(record); return true;
    default: return false;
    }
}

// 0x025EFA
void object_state_025efa(uint32_t record)
{
    cap_fall_speed(record);
    object_probe_result probe = probe_object_terrain(record, 0, landing_probe_y);
    if (!probe.contact)
        return;
    int16_t height_step = int8_t(probe.depth);
    bool on_object = probe.code == on_a_carrier;
    uint32_t last_carrier = object_long(record, type_data);
    // The test for 0 comes first, since 0 names no record whose status_2 could be read. In this
    // branch a refused contact changes nothing but the capped speed, so the object falls on and
    // probes again in the next call.
    if (last_carrier == 0 || !on_second_level(last_carrier)) {
        if (on_object || (probe.result_word & second_level_floor) != 0)
            return;
        set_status_bits(record, status, map_priority, true);
        lie_down(record, height_step);
        return;
    }
    // A carrier of the second level: every contact lands, on an object as
    // its new rider.
    set_object_long(record, type_data, 0);
    if (on_object) {
        // The address goes where follow_carrier_record looks for it, so the ride at the end of
        // lie_down already uses the new carrier.
        set_object_long(record, type_data, probe.carrier);
        set_object_byte(record, status_2, uint8_t((object_byte(record, status_2) & ~first_level) | second_level));
        // Together with the 24 that lie_down adds, a rider ends 20 pixels up plus the height step,
        // 4 lower than on terrain.
        set_object_word(record, y, uint16_t(object_word(record, y) - 4));
        // The bit is set just for the priority call and cleared again, so that lie_down leaves out
        // the map's level.
        set_status_bits(record, status, map_priority, true);
        set_parts_priority_normal(record);
        set_status_bits(record, status, map_priority, false);
    } else {
        set_status_bits(record, status, map_priority, true);
    }
    lie_down(record, height_step);
}

// 0x025FFE
void object_state_025ffe(uint32_t record)
{
    if (burn_fuse(record)) {
        add_to_type_state(record, 1);
        set_object_pose(record, burning_pose);
    }
}

// 0x026016
void object_state_026016(uint32_t record)
{
    // The ride writes to the record, so it has to come before the call that may free it.
    follow_carrier_record(record);
    free_record_when_animation_ends(record);
}

// 0x026028
void object_state_026028(uint32_t record)
{
    if (object_long(record, stream_table) != lying_animations) {
        // quirk: a shot in flight sets state 2, the lying state, on an object
        // that falls on with gravity.
        set_object_word(record, y_accel, gravity);
        set_status_bits(record, contact, 0x40, false);
        set_object_byte(record, type_state, 2);
        return;
    }
    // The pose marks the phase here. Until it is the burning one, the fuse goes on from its
    // present count, as nothing in this state reloads it.
    if (object_byte(record, pose) == burning_pose) {
        object_state_026016(record);
        return;
    }
    // The state stays: the next frames take the burning branch.
    if (burn_fuse(record))
        set_object_pose(record, burning_pose);
}

// The landing probe finds the floor 9 pixels below and lie_down then lifts the object by 24, so
// with a height step of 0 the floor is 33 below, within reach of this deeper probe.
void set_draw_level_from_map_36(uint32_t record) { set_draw_level(record, -36); }
void set_draw_level_from_map_9(uint32_t record) { set_draw_level(record, -9); }

void follow_carrier_record(uint32_t record)
{
    // The offset +0x40 has two uses: in a rider it holds the carrier's address as a long, in a
    // carrier the two motion words. 0 means no carrier.
    uint32_t carrier = object_long(record, type_data);
    if (carrier == 0)
        return;
    // The words count 1/256 pixel and positions are 16.16, hence the factor 256: a motion of -128
    // becomes -0x8000, half a pixel back. The signed cast has to come before the widening, or
    // 0xFF80 would count as a large forward step.
    int32_t dx = int32_t(int16_t(object_word(carrier, carrier_motion_x))) * 256;
    int32_t dy = int32_t(int16_t(object_word(carrier, carrier_motion_y))) * 256;
    set_object_long(record, x, object_long(record, x) + uint32_t(dx));
    set_object_long(record, y, object_long(record, y) + uint32_t(dy));
}
