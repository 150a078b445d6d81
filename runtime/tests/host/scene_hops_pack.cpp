#include "runtime/tests/host/scene_hops_pack.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "dustmoor/tests/stages/stage_test_support.h"
#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/behaviour_table_data.h"
#include "runtime/tests/host/enemy_pack.h"
#include "runtime/tests/host/enemy_programs.h"
#include "runtime/tests/host/object_stage_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/motion_data.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"

namespace {

// This pack's own program data, clear of the object-stage pack's.
constexpr uint32_t wave_list = 0x09F000;
constexpr uint32_t wave_script = 0x09F040;
constexpr uint32_t programs = 0x09F200; // 0x40 bytes a program: header, then the steps
constexpr uint32_t region_end = 0x0A0000;
static_assert(wave_script + 8 + 6 * (hop_enemy_count + 2) <= programs);
static_assert(programs + 0x40 * hop_enemy_count + 0x40 <= region_end);
constexpr uint8_t platform_delay = 10; // frames from the wave's opening to the first platform
constexpr int16_t wave_script_index = 16;
constexpr uint32_t stage_count = 8;
constexpr uint8_t wave_shift = 5;
constexpr uint16_t wave_position = 24 << wave_shift;
constexpr uint8_t entry_y8 = 9; // eights of pixels: 72, above the ground's 63
constexpr uint8_t rightward = 64, leftward = 192;
constexpr uint16_t walk_speed = 0x0100; // a pixel a frame
// Besides the object-stage pack's slot group 0 (records 8 to 39).
constexpr uint8_t second_slot_group = 1;

// Attribute bytes (their attribute words are the bytes themselves): the
// low three bits are the terrain result, bit 7 the jump mark 0x200.
constexpr uint8_t s = solid, face = 0x3B, fall_through = 0x3D, marked = 0xB8, result_4 = 0x3C;
constexpr uint8_t set_step = 9, set_floor_at_step = 10, set_marked = 11, set_gap = 12, set_result_4 = 13,
                  set_rising_left = 14, set_rising_right = 15, set_gap_left_side = 16, set_gap_right_side = 17;

// The map's metatile columns from right to left as the enemies walk: level
// ground from column 13 on, under a ceiling three metatiles up over columns
// 12 and 13; ground of result 4 in column 12; a hill one metatile high in
// columns 8 to 11 (rising leftward in column 11, level in 9 and 10, falling
// in 8); level ground in column 7; in column 6 a gap whose top row is ground
// to fall through, onto ground 8 pixels lower; a step at the right of
// column 5 onto a block of two columns with an edge at its left; in columns
// 2 and 3 a level whose top two rows are marked for a jump up, under an
// overhang three metatiles up and before a wall four metatiles high in
// column 1; then the map's left end.
void put_stage_features(synthetic_program& program)
{
    put_attribute_set(program, set_step, {{s, s, s, face}, {s, s, s, face}, {s, s, s, face}, {s, s, s, face}});
    put_attribute_set(program, set_floor_at_step, {{s, s, s, face}, {s, s, s, face}, {s, s, s, s}, {s, s, s, s}});
    put_attribute_set(program, set_marked,
                      {{marked, marked, marked, marked}, {marked, marked, marked, marked}, {s, s, s, s}, {s, s, s, s}});
    put_attribute_set(program, set_gap, {{fall_through, fall_through, fall_through, fall_through}, {s, s, s, s},
                                         {s, s, s, s}, {s, s, s, s}});
    // The ground beside the gap: its cells at the gap down to the gap's
    // floor are a step's face.
    // Left of the gap the ground is of result 4 up to the face; right of it
    // the slope above ends in a cell of ground to fall through.
    put_attribute_set(program, set_gap_left_side,
                      {{result_4, result_4, result_4, face}, {s, s, s, face}, {s, s, s, s}, {s, s, s, s}});
    put_attribute_set(program, set_gap_right_side,
                      {{face, s, s, fall_through}, {face, s, s, s}, {s, s, s, s}, {s, s, s, s}});

    put_attribute_set(program, set_result_4,
                      {{result_4, result_4, result_4, result_4}, {s, s, s, s}, {s, s, s, s}, {s, s, s, s}});
    constexpr uint8_t l = slope_left, r = slope_right;
    // Above a slope's line its cells hold the slope's result without being
    // solid, so that a walker's look-ahead there finds the slope going on.
    constexpr uint8_t la = slope_left & 7, ra = slope_right & 7;
    put_attribute_set(program, set_rising_left, {{l, la, la, la}, {s, l, la, la}, {s, s, l, la}, {s, s, s, l}});
    put_attribute_set(program, set_rising_right, {{ra, ra, ra, r}, {ra, ra, r, s}, {ra, r, s, s}, {r, s, s, s}});

    for (uint32_t column : {12u, 13u})
        put_map_set(program, column, 3, set_solid);
    put_map_set(program, 13, 6, set_result_4);
    put_map_set(program, 12, 5, set_rising_left);
    put_map_set(program, 11, 5, set_solid);
    put_map_set(program, 10, 5, set_rising_right);
    put_map_set(program, 9, 6, set_gap_right_side);
    for (uint32_t column : {7u, 8u})
        put_map_set(program, column, 6, set_gap);
    put_map_set(program, 6, 6, set_gap_left_side);
    for (uint32_t row : {4u, 5u})
        put_map_set(program, 5, row, set_step);
    put_map_set(program, 5, 6, set_floor_at_step);
    for (uint32_t column : {3u, 4u})
        for (uint32_t row : {4u, 5u})
            put_map_set(program, column, row, set_solid);
    put_map_set(program, 2, 6, set_marked);
    put_map_set(program, 2, 3, set_solid);
    for (uint32_t row = 2; row <= 5; ++row)
        put_map_set(program, 1, row, set_step);
    put_map_set(program, 1, 6, set_floor_at_step);
}

// The tables' handlers by mode. Each table's start (0), walks (1, 2), slope
// walks (3 and 4, or 2 and 3 in the two small tables), and the jumps,
// drops, falls and landings its walkers hand over to; in the two large
// tables also the leaps, two-stage leaps, hops, stands and vertical moves
// the enemies here start in, and the death of a killed enemy (32).
const behaviour_table behaviour_tables[] = {
    behaviour_table_01bdd8(),
    {behaviour_01cb3c,
     {{0, 0x01CBD8}, {1, 0x01CD82}, {2, 0x01CFF2}, {3, 0x01D21C}, {4, 0x01D366}, {5, 0x01D4AE}, {6, 0x01D6E8},
      {7, 0x01D816}, {8, 0x01D894}, {9, 0x01D63A}, {10, 0x01DCCA}, {12, 0x01DDA0}, {13, 0x01DE08}, {14, 0x01DF1A},
      {15, 0x01E04E}, {22, 0x01D4AE}, {23, 0x01DADE}, {24, 0x01DB96}, {32, 0x01E1CE}, {38, 0x01E0D8}}},
    {behaviour_01e9fa,
     {{0, 0x01EA96}, {1, 0x01ECEE}, {2, 0x01EE92}, {3, 0x01F070}, {4, 0x01F1B2}, {5, 0x01F2F2}, {6, 0x01F55E},
      {7, 0x01F66E}, {8, 0x01F6DE}, {9, 0x01F4BE}, {10, 0x01FBC0}, {11, 0x01FF74}, {12, 0x01FC92}, {13, 0x01FB10}, {14, 0x01FDDE},
      {15, 0x01FFCE}, {16, 0x01FCF6}, {17, 0x01FB54}, {22, 0x01F4BE}, {23, 0x01F930}, {24, 0x01F9E8},
      {32, 0x02003A}, {38, 0x01ECEE}}},
    behaviour_table_0205e0(),
};

// The enemies' programs. A walker: facing left along the angle 64 (or
// leftward 192 on the table that walks by its angle), pose 1, its speed,
// then the table's command. The others: in their mode of the table with
// the same facing and angle (and, for a `moving` one, the walker's velocity
// first), then the table's command; the leap of table 0x01BDD8 ends by
// moving the program on, and there the program starts its walk (mode 1).
constexpr uint32_t set_facing_angle_and_pose = 0x045702, set_speed_and_velocity = 0x04599A,
                   start_mode = 0x045786;

void put_mode_start(synthetic_program& program, uint32_t at, uint8_t mode, uint8_t angle)
{
    put_long(program, at, start_mode);
    // Facing left, the angle and layer of every record, the mode, and the
    // speed plus nothing of a random range.
    put_bytes(program, at + 4, {1, angle, 0x20, mode, uint8_t(walk_speed >> 8), uint8_t(walk_speed), 0, 0, 0, 0});
}

void put_program(synthetic_program& program, uint16_t index, uint32_t header, const hop_enemy& e)
{
    const uint8_t angle = e.command == behaviour_0205e0.command ? leftward : rightward;
    if (e.mode == hop_walk) {
        put_walking_enemy_program(program, index, header, angle, walk_speed, e.command);
        return;
    }
    const uint32_t base = header + 0x10;
    put_long(program, base, set_facing_angle_and_pose);
    put_bytes(program, base + 4, {1, leftward, 0x20, 1});
    put_long(program, base + 0x08, set_speed_and_velocity);
    put_word(program, base + 0x0C, walk_speed);
    put_mode_start(program, base + 0x10, e.mode, angle);
    put_long(program, base + 0x20, e.command);
    if (e.moving) {
        put_object_program(program, index, header, base, {0x00, 0x08, 0x10, 0x20, 0x8000});
    } else if (e.command != behaviour_01bdd8.command || e.mode != 8) {
        put_object_program(program, index, header, base, {0x10, 0x20, 0x8000});
    } else {
        put_mode_start(program, base + 0x24, 1, angle);
        put_long(program, base + 0x34, e.command);
        put_object_program(program, index, header, base, {0x10, 0x20, 0x24, 0x34, 0x8000});
    }
}

// The enemies' type: a program-driven object whose set-up starts the stay
// countdown of the tables 0x01CB3C and 0x01E9FA (900 frames), with the
// object-stage type's part list and streams at the addresses it reads.
constexpr uint32_t type_routine = 0x025910, state_table = 0x025924, set_up_state = 0x025994,
                   idle_state = 0x025998, part_list = 0x025A0E, stream_table = 0x03AB8A;
constexpr uint32_t poses = 48;

void copy_bytes(synthetic_program& program, uint32_t from, uint32_t to, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k) {
        program.image[to + k] = program.image[from + k];
        program.presence[to + k] = program.presence[from + k];
    }
}

void put_enemy_type(synthetic_program& program)
{
    put_type_entry(program, int8_t(hop_type), type_routine);
    put_part_count(program, hop_type, 3);
    put_long(program, state_table, set_up_state);
    put_long(program, state_table + 4, idle_state);
    copy_bytes(program, object_stage_part_list, part_list, 3 * 8);
    copy_bytes(program, object_stage_stream_table - 8, stream_table - 8, 8 + 4 * poses);
    // The players' head records, which the walkers' target choice takes.
    for (uint32_t player = 0; player < 4; ++player)
        put_long(program, player_slots_address + 4 * player, player_heads[player]);
}

// Two platforms lie on the ground, solid objects the terrain probe finds
// before the map: at the left end of the ceiling's top one to ride (surface
// kind 10), whose riders move with it; in the gap a moving floor
// (surface kind 8). Each is one record of a type of its own (the object
// stage's, and a program-driven culled object), standing where it is made,
// with the box of every frame: 16 pixels each way from its x, 3 from its y.
constexpr uint8_t ride_kind = 0xA0, moving_floor_kind = 0x80;
constexpr uint8_t moving_floor_type = 0x63;
constexpr uint32_t moving_floor_routine = 0x02592C, moving_floor_states = 0x025954,
                   moving_floor_set_up = 0x02599C, moving_floor_parts = 0x025A26, moving_floor_rectangle = 0x025944;
constexpr uint32_t platform_parts = 0x021738; // the object-stage type's part list
struct platform {
    uint8_t type;
    int16_t x_offset, dy;
};
constexpr platform platforms[] = {{object_stage_type, -52, 84}, {moving_floor_type, -184, -20}};

void put_platforms(synthetic_program& program, uint16_t first_index, uint32_t headers)
{
    put_inline_frame(program, object_stage_frame_description, 0,
                     {sub_frame{.code = 0x0100, .half_width = 16, .half_height = 3}});
    put_part_count(program, object_stage_type, 1);
    put_bytes(program, platform_parts, {0x80, 0x00, 0x20, 0x00, 0x00, 0x00, ride_kind, 0x00});
    put_type_entry(program, int8_t(moving_floor_type), moving_floor_routine);
    put_part_count(program, moving_floor_type, 1);
    put_long(program, moving_floor_states, moving_floor_set_up);
    put_long(program, moving_floor_states + 4, idle_state);
    put_bytes(program, moving_floor_parts, {0x80, 0x00, 0x20, 0x00, 0x00, 0x00, moving_floor_kind, 0x00});
    // The culling rectangle holds the whole map.
    const uint16_t bounds[4] = {0x8000, 0x7FFF, 0x8000, 0x7FFF}; // x from, x to, y from, y to (signed)
    for (uint32_t k = 0; k < 4; ++k)
        put_word(program, moving_floor_rectangle + 2 * k, bounds[k]);
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t header = headers + 0x20 * k, base = header + 0x10;
        put_object_program(program, uint16_t(first_index + k), header, base, {0x00, 0x8000});
        put_long(program, base, set_facing_angle_and_pose);
        put_bytes(program, base + 4, {0, 0, 0x20, 1});
    }
}

void put_enemies(synthetic_program& program)
{
    for (uint32_t at = wave_list; at < region_end; ++at)
        if (program.presence[at]) {
            std::fprintf(stderr, "the hop stage's program data at %06X is taken\n", at);
            std::abort();
        }
    put_stage_features(program);
    put_walking_enemy_objects(program);
    put_enemy_type(program);
    put_slot_group(program, second_slot_group, hop_second_group_start, hop_second_group_end);
    const motion_probe_record probe{0, 0, 8, 0};
    for (const behaviour_table& t : behaviour_tables) {
        put_behaviour_probe(program, t.entry.probe_record, probe);
        for (uint32_t mode = 0; mode < t.entry.room; ++mode)
            put_handler_entry(program, t.entry.table, uint8_t(mode), 0);
        for (const auto& [mode, handler] : t.handlers)
            put_handler_entry(program, t.entry.table, mode, handler);
    }

    // The platforms first, then the enemies.
    const uint16_t platform_index = uint16_t(hop_first_program + hop_enemy_count);
    put_platforms(program, platform_index, programs + 0x40 * hop_enemy_count);
    std::vector<wave_step> steps;
    for (uint32_t k = 0; k < 2; ++k)
        steps.push_back({wave_creation(0, platforms[k].type, int16_t(platform_index + k), platforms[k].x_offset,
                                       platforms[k].dy),
                         k == 0 ? uint8_t(1) : hop_first_delay});
    for (uint32_t k = 0; k < hop_enemy_count; ++k) {
        const hop_enemy& e = hop_enemies[k];
        const uint16_t index = uint16_t(hop_first_program + k);
        put_program(program, index, programs + 0x40 * k, e);
        // Every third enemy takes a record run of the second slot group.
        const uint8_t group = k % 3 == 2 ? second_slot_group : 0;
        steps.push_back({wave_creation(group, hop_type, int16_t(index), e.x_offset, e.dy), hop_enemy_gap});
    }
    // The delay counts every frame (0x04), and the slot holds its place in
    // the picture while the camera still moves (0x40, 0x80).
    put_wave_script(program, wave_script_index, wave_script, 0xC4, 0, platform_delay, steps);
    put_wave_list(program, wave_list, {{wave_position, entry_y8, wave_script_index, 0}, unreached_wave});
    for (uint32_t stage = 0; stage < stage_count; ++stage) {
        put_long(program, stage_wave_lists_address + 8 * stage, wave_list);
        put_bytes(program, stage_wave_shifts_address + 2 * stage, {wave_shift, 0});
    }
}

} // namespace

synthetic_program hop_program()
{
    synthetic_program program = object_stage_program(false);
    put_enemies(program);
    return program;
}

const char* write_hop_pack(const char* path)
{
    return write_program_pack(path, hop_program(), paint_attract_graphics);
}

const char hop_script[] = "# no coins: into the first demo's stage\n"
                          "5799 end\n";
