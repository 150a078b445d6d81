#include "dustmoor/objects/projectiles.h"

#include "dustmoor/behaviours/flight_and_countdowns.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/contact_tests.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/part_streams.h"
#include "dustmoor/stages/terrain_probe.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

using namespace object_field;

constexpr uint32_t first_slot = projectile_slots_first;
constexpr uint32_t last_slot = projectile_slots_first + object_record_size * (projectile_slot_count - 1);

// The kind routine of a type: a long a kind, indexed by the signed +0x20.
constexpr uint32_t code_table_015608 = 0x015608;

constexpr uint8_t kill_mark = 255;
constexpr uint8_t in_flight = 1;
constexpr uint8_t struck = 0x01, strikes = 0x80;
constexpr uint8_t sound_launch = 81;

// The script a 0x044D40 projectile starts where it lands (but on code 4).
constexpr uint32_t landing_script_044de4 = 0x044DE4;

// Stream tables of the kinds' animations.
constexpr uint32_t streams_a = 0x03E9D6, streams_b = 0x044DF0, streams_d = 0x045518, streams_044cf2 = 0x04553C;

// The screen's bounds in the board's columns (the wide picture adds its
// margins to the upper one): x from 96 to 415, y below 256.
constexpr uint16_t left_edge = 96, right_edge = 416, bottom_edge = 256;

using state_routine = void (*)(uint32_t record);

struct known_state {
    uint32_t address;
    state_routine routine;
};

// A kind: its state table and the state routines it knows.
struct projectile_kind {
    uint32_t state_table;
    const known_state* states;
    uint32_t count;
};

uint16_t pixel(uint32_t record, uint32_t field) { return object_word(record, field); }

void advance_state(uint32_t record) { set_object_byte(record, type_state, uint8_t(object_byte(record, type_state) + 1)); }
void back_state(uint32_t record) { set_object_byte(record, type_state, uint8_t(object_byte(record, type_state) - 1)); }

// The launch data of a kind: +0x02/+0x03 as one word, +0x60 as a word and
// the kind byte +0x6E.
void load_launch_words(uint32_t record, const program_table_record& flags, const program_table_record& contact_word)
{
    uint16_t word = uint16_t(program_table_element(flags, 0));
    set_object_byte(record, status, uint8_t(word >> 8));
    set_object_byte(record, status_2, uint8_t(word));
    set_object_word(record, contact, uint16_t(program_table_element(contact_word, 0)));
}

void load_launch_data(uint32_t record, const program_table_record& flags, const program_table_record& contact_word,
                      const program_table_record& kind_byte)
{
    load_launch_words(record, flags, contact_word);
    set_object_byte(record, kind, uint8_t(program_table_element(kind_byte, 0)));
}

void launch_a_029968(uint32_t record)
{
    set_object_long(record, stream_table, streams_a);
    set_object_byte(record, draw_layer, 64);
    set_object_byte(record, pose, in_flight);
    load_launch_words(record, spawned_object_default_flags, spawned_object_rest_y);
    advance_state(record);
}

// Launch B (0x044A08 and 0x044B18) and launch C (0x044AD0): the pose stays
// as the creator left it.
void launch_with_data(uint32_t record, const program_table_record& flags, const program_table_record& contact_word,
                      const program_table_record& kind_byte)
{
    set_object_long(record, stream_table, streams_b);
    set_object_byte(record, draw_layer, 64);
    load_launch_data(record, flags, contact_word, kind_byte);
    advance_state(record);
}

void launch_b(uint32_t record) { launch_with_data(record, start_values_044a2e, object_start_rest_y, object_start_attack); }

void launch_c_044ad0(uint32_t record)
{
    launch_with_data(record, object_flags_and_contact_mask, table_setup_object_rest_y, table_setup_object_attack);
}

void launch_d_044b86(uint32_t record)
{
    set_object_long(record, stream_table, streams_d);
    set_object_byte(record, pose, in_flight);
    set_object_byte(record, draw_layer, 64);
    set_object_byte(record, turn_countdown, 26);
    load_launch_data(record, start_values_044a2e, object_start_rest_y, object_start_attack);
    queue_sound_code(sound_launch);
    advance_state(record);
}

// Kind 0x029948: falls to height 24, then lies there.
void fall_to_rest_029994(uint32_t record)
{
    if (pixel(record, y) > 24)
        return;
    set_object_word(record, y, 24);
    set_object_pose(record, 16);
    advance_state(record);
}

void lie_0299b2(uint32_t record)
{
    set_object_pose(record, 17);
    back_state(record);
}

void do_nothing_044ab2(uint32_t /*record*/) {}

// A landing: the projectile no longer hits players, and takes the pose.
void land(uint32_t record, uint8_t landing_pose)
{
    set_object_byte(record, contact, uint8_t(object_byte(record, contact) & ~strikes));
    set_object_pose(record, landing_pose);
}

// The flights of 0x044A34 and 0x044B2A: a solid object, then the map
// (class 32) at the position. Surface kinds passed over and whether a map
// code 3 lands.
void fly_and_probe_at_position(uint32_t record, uint8_t passed_kind_a, uint8_t passed_kind_b, bool code_3_lands)
{
    if (object_byte(record, pose) != in_flight)
        return;
    box_object_hit solid = find_solid_object_at_point(0, 0, record);
    if (solid.found && solid.surface_kind != passed_kind_a && solid.surface_kind != passed_kind_b) {
        land(record, 2);
        return;
    }
    terrain_probe_result map = probe_terrain_32_plain(record, 0, 0, layer_flag(record));
    if (!map.contact)
        return;
    uint8_t code = uint8_t(map.surface);
    if (code == 4)
        land(record, 3);
    else if (code == 3) {
        if (code_3_lands)
            land(record, 5);
    } else
        land(record, 2);
}

// The falling flights of 0x044BC0 and 0x044D40: while pointing downward and
// low enough, a solid object then the map (class 16) at the box centre;
// where nothing is touched the flight bends toward straight down. A landing
// moves the position onto the probe point. Gives the landing's map code (0
// on a solid object), or -1 when it did not land.
int fly_and_probe_at_box(uint32_t record, uint8_t code_3_pose)
{
    if (object_byte(record, pose) != in_flight)
        return -1;
    uint8_t direction = object_byte(record, angle);
    // quirk: a flight pointing upward never probes.
    if (direction < 72 || direction > 183 || pixel(record, y) >= 128) {
        bend_flight_angle_toward_128(record);
        return -1;
    }
    int16_t dx = int16_t(object_word(record, box_offset_x)), dy = int16_t(object_word(record, box_offset_y));
    auto land_on_point = [&](uint8_t landing_pose) {
        set_object_word(record, x, uint16_t(pixel(record, x) + dx));
        set_object_word(record, y, uint16_t(pixel(record, y) + dy));
        land(record, landing_pose);
    };
    box_object_hit solid = find_solid_object_at_point(dx, dy, record);
    if (solid.found && solid.surface_kind != 10 && solid.surface_kind != 3) {
        land_on_point(2);
        return 0;
    }
    terrain_probe_result map = probe_terrain_16(record, dx, dy, layer_flag(record));
    if (!map.contact) {
        bend_flight_angle_toward_128(record);
        return -1;
    }
    uint8_t code = uint8_t(map.surface);
    land_on_point(code == 4 ? 3 : code == 3 ? code_3_pose : 2);
    return code;
}

// The kinds' state tables: one long a state, the state routine's address.
constexpr uint32_t code_table_02995c = 0x02995C;
constexpr uint32_t code_table_044a00 = 0x044A00;
constexpr uint32_t code_table_044ac8 = 0x044AC8;
constexpr uint32_t code_table_044b10 = 0x044B10;
constexpr uint32_t code_table_044b7e = 0x044B7E;
constexpr uint32_t code_table_044cea = 0x044CEA;

constexpr known_state states_029948[] = {
    {0x029968, launch_a_029968}, {0x029994, fall_to_rest_029994}, {0x0299B2, lie_0299b2}};
constexpr known_state states_0449ec[] = {
    {0x044A08, launch_b}, {0x044A34, projectile_state_044a34}, {0x044AA2, projectile_state_044aa2}};
constexpr known_state states_044ab4[] = {{0x044AD0, launch_c_044ad0},
                                         {0x044A34, projectile_state_044a34},
                                         {0x044AA2, projectile_state_044aa2},
                                         {0x044AB2, do_nothing_044ab2}};
constexpr known_state states_044afc[] = {{0x044B18, launch_b},
                                         {0x044B2A, projectile_state_044b2a},
                                         {0x044AA2, projectile_state_044aa2},
                                         {0x044AB2, do_nothing_044ab2}};
constexpr known_state states_044b6a[] = {{0x044B86, launch_d_044b86},
                                         {0x044BC0, projectile_state_044bc0},
                                         {0x044AA2, projectile_state_044aa2},
                                         {0x044AB2, do_nothing_044ab2}};
constexpr known_state states_044cd6[] = {{0x044CF2, projectile_state_044cf2},
                                         {0x044D40, projectile_state_044d40},
                                         {0x044AA2, projectile_state_044aa2},
                                         {0x044AB2, do_nothing_044ab2}};

template <uint32_t N>
constexpr projectile_kind kind_of(uint32_t table, const known_state (&states)[N])
{
    return {table, states, N};
}

// The state routine at the kind's table + 4 × state (the kill mark reads the
// long before the table); an address the kind does not know runs nothing.
void run_kind_state(const projectile_kind& kind, uint32_t state4, uint32_t record)
{
    uint32_t entry = uint32_t(int32_t(kind.state_table) + int16_t(state4));
    uint32_t routine = m68k_read_long(entry) & 0xFFFFFF;
    for (uint32_t k = 0; k < kind.count; ++k)
        if (kind.states[k].address == routine) {
            kind.states[k].routine(record);
            return;
        }
}

using kind_routine = void (*)(uint32_t state4, uint32_t record);

struct known_kind {
    uint32_t address;
    kind_routine routine;
};

constexpr known_kind kinds[] = {
    {0x029948, projectile_kind_029948}, {0x0449EC, projectile_kind_0449ec}, {0x044AB4, projectile_kind_044ab4},
    {0x044AFC, projectile_kind_044afc}, {0x044B6A, projectile_kind_044b6a}, {0x044CD6, projectile_kind_044cd6},
};

void run_kind(uint32_t record)
{
    int32_t type_offset = 4 * int8_t(object_byte(record, type));
    uint32_t routine = m68k_read_long(uint32_t(int32_t(code_table_015608) + type_offset)) & 0xFFFFFF;
    uint32_t state4 = uint16_t(4 * int8_t(object_byte(record, type_state)));
    for (const known_kind& kind : kinds)
        if (kind.address == routine) {
            kind.routine(state4, record);
            return;
        }
}

void run_slot(uint32_t record)
{
    follow_scroll(record);
    uint8_t marks = object_byte(record, contact);
    if (marks & struck) {
        set_object_byte(record, contact, uint8_t(marks & 0x7E));
        set_object_byte(record, type_state, kill_mark);
    }
    run_kind(record);
    // The rest runs even when the state routine freed the slot.
    run_part_streams(record);
    integrate_projectile_motion(record);
    cull_offscreen_projectile(record);
    update_sprite_position(record);
}

} // namespace

void run_projectiles()
{
    run_projectile_slots();
    write_work_byte(burst_launched_105c10, 0);
}

void run_projectile_slots()
{
    for (uint32_t record = first_slot; record <= last_slot; record += object_record_size)
        if (object_byte(record, status) != 0)
            run_slot(record);
}

void integrate_projectile_motion(uint32_t record)
{
    if (object_byte(record, pose) == in_flight)
        integrate_object_motion(record);
}

void cull_offscreen_projectile(uint32_t record)
{
    uint16_t left = 0, right = 0;
#if !DUSTMOOR_ARCADE
    left = wide_left_margin;
    right = wide_right_margin;
#endif
    // 16-bit unsigned sums: a negative x or y lies far beyond the bounds.
    uint16_t shifted_x = uint16_t(left + pixel(record, x));
    bool inside = shifted_x >= left_edge && shifted_x < uint16_t(left + right + right_edge) &&
                  pixel(record, y) < bottom_edge;
    if (!inside)
        free_record_and_sprite(record);
}

void update_sprite_position(uint32_t record)
{
    uint16_t px = pixel(record, x), py = pixel(record, y);
    set_object_word(record, sprite_x, uint16_t(px + object_word(record, sprite_offset_x)));
    set_object_word(record, sprite_y, uint16_t(py + object_word(record, sprite_offset_y)));
    set_object_word(record, box_x, uint16_t(px + object_word(record, box_offset_x)));
    uint16_t centre_y = uint16_t(py + object_word(record, box_offset_y));
    set_object_word(record, box_y, centre_y);
    uint32_t* result = cell(cell_result);
    *result = (*result & 0xFFFF0000u) | centre_y;
}

// 0x029948
void projectile_kind_029948(uint32_t state4, uint32_t record)
{
    run_kind_state(kind_of(code_table_02995c, states_029948), state4, record);
}

// 0x0449EC
void projectile_kind_0449ec(uint32_t state4, uint32_t record)
{
    run_kind_state(kind_of(code_table_044a00, states_0449ec), state4, record);
}

// 0x044AB4
void projectile_kind_044ab4(uint32_t state4, uint32_t record)
{
    run_kind_state(kind_of(code_table_044ac8, states_044ab4), state4, record);
}

// 0x044AFC
void projectile_kind_044afc(uint32_t state4, uint32_t record)
{
    run_kind_state(kind_of(code_table_044b10, states_044afc), state4, record);
}

// 0x044B6A
void projectile_kind_044b6a(uint32_t state4, uint32_t record)
{
    run_kind_state(kind_of(code_table_044b7e, states_044b6a), state4, record);
}

// 0x044CD6
void projectile_kind_044cd6(uint32_t state4, uint32_t record)
{
    run_kind_state(kind_of(code_table_044cea, states_044cd6), state4, record);
}

// 0x044A34
void projectile_state_044a34(uint32_t record) { fly_and_probe_at_position(record, 11, 15, true); }

// 0x044AA2
void projectile_state_044aa2(uint32_t record)
{
    set_object_pose(record, 4);
    back_state(record);
}

// 0x044B2A
void projectile_state_044b2a(uint32_t record) { fly_and_probe_at_position(record, 11, 11, false); }

// 0x044BC0
void projectile_state_044bc0(uint32_t record) { fly_and_probe_at_box(record, 5); }

// 0x044CF2
void projectile_state_044cf2(uint32_t record)
{
    set_object_long(record, stream_table, streams_044cf2);
    set_object_byte(record, pose, in_flight);
    set_object_byte(record, draw_layer, 64);
    set_object_byte(record, turn_countdown, object_byte(record, type) == 4 ? 1 : 26);
    load_launch_data(record, projectile_flags_and_contact_mask, projectile_rest_y, projectile_attack);
    queue_sound_code(sound_launch);
    advance_state(record);
}

// 0x044D40
void projectile_state_044d40(uint32_t record)
{
    int code = fly_and_probe_at_box(record, 2);
    if (code >= 0 && code != 4)
        start_object_script(record, landing_script_044de4);
}
