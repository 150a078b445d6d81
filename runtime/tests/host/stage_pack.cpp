#include "runtime/tests/host/stage_pack.h"

#include <initializer_list>
#include <vector>

#include "dustmoor/objects/attack_records.h"
#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/rider_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_commands.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_damage.h"
#include "tests/support/object_data_types.h"

namespace {

// The addresses the program's code reads for these objects.
constexpr uint32_t shooter_state_table = 0x023E0E;
constexpr uint32_t shooter_part_list = 0x023F3C;
constexpr uint32_t shooter_streams = 0x03820A;
constexpr uint32_t shooter_attack = 0x0152AC;
constexpr uint32_t death_probe = 0x01C4D0;
constexpr uint32_t death_table = 0x01C4D8;
constexpr uint32_t boss_state_table = 0x020E8A;
constexpr uint32_t boss_part_list = 0x020EBA;
constexpr uint32_t boss_streams = 0x02F98E;
constexpr uint32_t boss_attack = 0x015774;
constexpr uint32_t boss_fade = 0x00E542;
constexpr uint32_t summons_group_1 = 0x0212C6, summons_group_2 = 0x0212D8;
constexpr uint32_t boss_death_script = 0x0213E4;
constexpr uint32_t boss_summonings = 0x0210A0; // by player count
constexpr uint32_t boss_waits = 0x01593C;      // by rank: after a series, after a shot
constexpr uint32_t projectile_streams = 0x044DF0;
constexpr uint32_t projectile_launch_words = 0x044A2E; // +0x02/+0x03, +0x60, then the kind byte

// This pack's own program data, clear of the rider pack's (0x0BC800 on) and
// the attract pack's.
constexpr uint32_t wave_list = 0x0BC000;
constexpr uint32_t shooter_wave_script = 0x0BC080;
constexpr uint32_t boss_wave_script = 0x0BC0C0; // the shooters' two at 0x20 apart before it
constexpr uint32_t shooter_program_header = 0x0BC100;
constexpr uint32_t shooter_program_base = 0x0BC120; // a step entry every 8 bytes
constexpr uint32_t boss_program_header = 0x0BC1C0;
constexpr uint32_t boss_program_base = 0x0BC1E0;
constexpr uint32_t frame_tables = stage_frame_tables;
constexpr uint32_t frame_descriptions = 0x0BC220; // 0x20 bytes each
constexpr uint32_t pose_lists = 0x0BC300;     // 0x10 bytes a list
constexpr uint32_t living_stream = 0x0BC400;
constexpr uint32_t ending_stream = 0x0BC420;
constexpr uint32_t still_stream = 0x0BC440;
constexpr uint32_t launch_stream = 0x0BC450;
constexpr uint32_t boss_stream = 0x0BC460;
constexpr uint32_t attack_tables_at = 0x0BC480; // shooters' tables, then the boss's at + 0x80
constexpr uint32_t projectile_list = stage_projectile_list;

constexpr int16_t shooter_wave_index = 12, boss_wave_index = 14;
constexpr uint8_t wave_shift = 5; // list positions in pixels, even ones, up to 2046
constexpr uint32_t ranks = 8; // the rank tables' entries
// What a state table holds for a state with no routine of its own: code
// bytes, no target of any routine.
constexpr uint32_t no_target = 0x4E754E75;

uint16_t at(uint32_t position) { return uint16_t(position << wave_shift); }

// The objects' frames: 0 and 1 the shooters' body (a 24 x 128 box from the lower floor up past the upper one), 2 a
// small one for their gun and the projectiles, 3 the boss's body (48 x 96).
void put_frames(synthetic_program& program)
{
    const sub_frame frames[4] = {
        {.code = 0x0110, .half_width = 12, .half_height = 64, .box_dy = 40},
        {.code = 0x0111, .half_width = 12, .half_height = 64, .box_dy = 40},
        {.code = 0x0112, .half_width = 4, .half_height = 4},
        {.code = 0x0120, .half_width = 24, .half_height = 48},
    };
    for (uint32_t k = 0; k < 4; ++k) {
        put_long(program, frame_tables + 4 * k, frame_descriptions + 0x20 * k);
        put_inline_frame(program, frame_descriptions + 0x20 * k, 0, {frames[k]});
    }
    put_frame_angle_step(program, 1, 0, 8); // one sub-frame: no angle choice

    // The living pose steps frames 0 and 1 in turn; every other pose shows
    // its frame for 12 frames and ends; a part holds its frame.
    put_bytes(program, living_stream,
              join({display_entry(10, 0), display_entry(10, 1), command_entry(0x40, {long_bytes(living_stream)})}));
    put_ending_stream(program, ending_stream, 0);
    put_bytes(program, still_stream, join({display_entry(255, 2), command_entry(0x40, {long_bytes(still_stream)})}));
}

// A stream table of 16 poses over the frame table: pose 1 `living`, the
// others `ending`, for the head; the parts' `part` stream.
void put_streams(synthetic_program& program, uint32_t table, uint32_t lists, uint32_t records, uint32_t living,
                 uint32_t ending, uint32_t part)
{
    for (uint32_t pose = 0; pose < 2; ++pose) {
        uint32_t list = lists + 0x10 * pose;
        put_long(program, list, pose == 1 ? living : ending);
        for (uint32_t r = 1; r < records; ++r)
            put_long(program, list + 4 * r, part);
    }
    put_stream_table(program, table, frame_tables, frame_tables, {});
    for (uint32_t pose = 0; pose < 16; ++pose)
        put_long(program, table + 4 * pose, lists + 0x10 * (pose == 1 ? 1 : 0));
}

void put_shooters(synthetic_program& program)
{
    put_type_entry(program, int8_t(stage_shooter_type), 0x023DFA);
    put_part_count(program, stage_shooter_type, 2);
    put_score_index(program, int8_t(stage_shooter_type), stage_score_index);
    // Set-up, the living state (the program's), the hit mode, the death.
    put_state_table(program, shooter_state_table,
                    {{0, 0x023E8C}, {1, no_target}, {-1, 0x023F78}, {-2, 0x023FC2}});
    // The body can be struck by the riders' shots (1 hit for its 2 points);
    // the gun is a part without a box of its own in the collisions.
    const part_item body = {0x8020, 0x4000, 0x0002, 0x00, 0x00};
    const part_item gun = {0x8020, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, shooter_part_list, {body, gun});
    put_streams(program, shooter_streams, pose_lists, 2, living_stream, ending_stream, still_stream);
    // The hit modes' death handlers: mode 2 stands and blinks away, mode 3
    // falls first.
    put_bytes(program, death_probe, std::vector<uint8_t>(8, 0));
    put_long(program, death_table + 4 * 2, 0x01C500);
    put_long(program, death_table + 4 * 3, 0x01C574);

    // The program: facing left, a wait of 4-8 frames, aim the gun at the nearest rider,
    // fire a burst and wait for its end, then again from the wait.
    put_object_program(program, stage_shooter_program, shooter_program_header, shooter_program_base,
                       {0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38});
    const uint32_t b = shooter_program_base;
    put_step_entry(program, b + 0x00, 0x045702, {1, 192, 0x20, 1});
    put_step_entry(program, b + 0x08, 0x045920, {0x00, 4, 0x00, 8});
    put_step_entry(program, b + 0x10, 0x045830, {0x00, 0x00});
    put_step_entry(program, b + 0x18, 0x045858, {0x00, 0x80, 0x00, 0x01});
    put_step_entry(program, b + 0x20, 0x0458CC, {0x00, 0x80});
    put_step_entry(program, b + 0x28, 0x0458DA, {0x00, 0x80});
    put_step_entry(program, b + 0x30, 0x0456F6, {0x00, 0xFB}); // given up: back 5 steps
    put_step_entry(program, b + 0x38, 0x0456F6, {0x00, 0xFA}); // finished: back 6 steps

    // The gun's attack: the first shot 4 frames after the signal, bursts
    // of three 8 frames apart, one projectile each along the aim.
    put_attack_record(program, shooter_attack, attack_tables_at,
                      same_attack_at_every_rank(attack_kind_013882, ranks, 0x0408, 3, 0x0200, projectile_list));
}

void put_boss(synthetic_program& program)
{
    put_type_entry(program, int8_t(stage_boss_type), 0x020E76);
    put_part_count(program, stage_boss_type, 3);
    put_score_index(program, int8_t(stage_boss_type), stage_score_index);
    put_state_table(program, boss_state_table, {{0, 0x020E92}, {1, 0x020F0A}, {-1, 0x020F16}, {-2, no_target}});
    // Only the head can be struck (the command opens it to the shots); it
    // is spared the kill of its own defeat. Its hit points by player count.
    const part_item head = {0x8020, 0x0020, 0x0000, 0x00, 0x00};
    const part_item part = {0x8020, 0x0000, 0xFFFF, 0x00, 0x00};
    put_part_list(program, boss_part_list, {head, part, part}, {40, stage_boss_hit_points, 14, 16});
    put_streams(program, boss_streams, pose_lists + 0x20, 3, ending_stream, ending_stream, still_stream);
    // The boss's body frame: the head's streams show frame 3.
    put_ending_stream(program, boss_stream, 3);
    for (uint32_t pose = 0; pose < 2; ++pose)
        put_long(program, pose_lists + 0x20 + 0x10 * pose, boss_stream);

    // A hurt boss blinks on every other frame at each of its levels.
    for (uint16_t level = 0; level <= 8; ++level)
        put_flash_pattern(program, level, 0x5555);
    put_object_program(program, stage_boss_program, boss_program_header, boss_program_base, {0x00});
    put_step_entry(program, boss_program_base, 0x020F3E);
    put_word(program, boss_fade, 0); // a fade of no palettes: done at its first step
    // Each summoning brings one shooter beside the boss, into spawn group 1
    // or 2; the death script ends at once.
    put_object_script(program, summons_group_1,
                      {{0x01, 1, 0x12, stage_shooter_type, stage_shooter_program, 40, 0}, {0x80, 0, 0, 0, 0, 0, 0}});
    put_object_script(program, summons_group_2,
                      {{0x01, 1, 0x22, stage_shooter_type, stage_shooter_program, 64, 0}, {0x80, 0, 0, 0, 0, 0, 0}});
    put_object_script(program, boss_death_script, {{0x80, 0, 0, 0, 0, 0, 0}});
    put_bytes(program, boss_summonings, {1, 2, 2, 2, 2});
    for (uint32_t rank = 0; rank < ranks; ++rank)
        put_bytes(program, boss_waits + 2 * rank, {20, 12});
    // The boss's series: two shots, the first 2 frames after firing is
    // allowed, the second 3 after the first.
    put_attack_record(program, boss_attack, attack_tables_at + 0x80,
                      same_attack_at_every_rank(attack_kind_0139b8, ranks, 0x0203, 2, 0x0200, projectile_list));
}

// The projectiles: kind 0x0449EC, shown and harmless to the riders (no
// strike bit), a small frame, flying along their angle until they leave
// the picture or meet the floor.
void put_projectiles(synthetic_program& program)
{
    put_bytes(program, projectile_list, {1, stage_projectile_kind, 0, 0, 0, 0xFF, 0});
    put_projectile_kind(program, int8_t(stage_projectile_kind), 0x0449EC);
    const projectile_kind_data& kind = projectile_kinds[1];
    for (uint32_t s = 0; s < 2; ++s)
        put_projectile_state(program, kind.state_table, int8_t(s), kind.states[s]);
    put_projectile_state(program, kind.state_table, -1, kind.states[2]);
    put_bytes(program, projectile_launch_words, {0x80, 0x20, 0x00, 0x00, 0x00});
    put_stream_table(program, projectile_streams, frame_tables, frame_tables, {});
    // Pose 0, as the launch leaves it, puts the projectile in flight (pose 1).
    for (uint32_t pose = 0; pose < 8; ++pose)
        put_long(program, projectile_streams + 4 * pose, pose_lists + (pose == 0 ? 0x50 : 0x60));
    put_long(program, pose_lists + 0x50, launch_stream);
    put_long(program, pose_lists + 0x60, still_stream);
    put_bytes(program, launch_stream, join({command_entry(0x08, {word_bytes(1)}), display_entry(1, 2)}));
}

void put_waves(synthetic_program& program)
{
    put_cull_rectangle(program, -64, 448, -64, 288);
    put_slot_group(program, 0, 0x180000 + 0x80 * 8, 0x180000 + 0x80 * 32);
    put_slot_group(program, 2, 0x180000 + 0x80 * 32, 0x180000 + 0x80 * 56);
    // Each wave has its own spawn group (3, 4, then 5 for the boss): a wave
    // whose group still lives is dropped. Its script opens however far the
    // scroll has passed its entry, waits its delay in frames, scrolling or
    // not, and creates its object 48 pixels inside the picture's right edge.
    std::vector<wave_entry> entries;
    for (size_t k = 0; k < stage_shooter_wave_count; ++k)
        entries.push_back({at(stage_shooter_wave_positions[k]), 6, int16_t(shooter_wave_index + k), 0});
    entries.push_back({at(stage_boss_wave_position), 6, boss_wave_index, 0});
    entries.push_back(unreached_wave);
    put_wave_list(program, wave_list, entries);
    for (size_t k = 0; k < stage_shooter_wave_count; ++k) {
        const uint8_t group = uint8_t(3 + k);
        put_wave_script(
            program, int16_t(shooter_wave_index + k), shooter_wave_script + 0x20 * uint32_t(k), 0x14, group,
            stage_wave_delay,
            {{wave_creation(uint8_t(group << 4), stage_shooter_type, int16_t(stage_shooter_program), -48, 0), 0}});
    }
    // The boss comes in the middle of the picture, where its entry waits.
    put_wave_script(program, boss_wave_index, boss_wave_script, 0x14, 5, stage_wave_delay,
                    {{wave_creation(0x50, stage_boss_type, int16_t(stage_boss_program), -140, 16), 0}});
    // Stage 0 has the waves; the others keep the list never reached.
    put_long(program, stage_wave_lists_address, wave_list);
    put_bytes(program, stage_wave_shifts_address, {wave_shift, 0});
}

} // namespace

synthetic_program stage_program()
{
    synthetic_program program = rider_program();
    put_frames(program);
    put_shooters(program);
    put_boss(program);
    put_projectiles(program);
    put_aiming(program);
    put_waves(program);
    return program;
}

const char* write_stage_pack(const char* path)
{
    return write_program_pack(path, stage_program(), paint_attract_graphics);
}

std::string stage_game_lines(const stage_game_inputs& inputs, int shift)
{
    return stage_play_lines(inputs, shift) + std::to_string(int(stage_script_frames) - 1) + " end\n";
}

std::string stage_play_lines(const stage_game_inputs& inputs, int shift)
{
    auto at = [shift](int frame) { return std::to_string(frame + shift) + " "; };
    auto two = [&](int frame, const char* action, const char* const names[2]) {
        return at(frame) + action + " " + names[0] + "\n" + at(frame) + action + " " + names[1] + "\n";
    };
    std::string s = "# both walk right while the waves come, shoot, jump\n";
    s += two(stage_hold_right_frame, "hold", inputs.right);
    s += at(stage_jump_frames[0]) + "press " + inputs.jump[0] + "\n";
    s += at(stage_jump_frames[1]) + "press " + inputs.jump[1] + "\n";
    s += two(stage_release_right_frame, "release", inputs.right);
    s += two(stage_release_right_frame, "hold", inputs.left);
    s += two(stage_release_right_frame + stage_step_back_frames, "release", inputs.left);
    // A tap of right turns them to face the boss again.
    s += two(stage_release_right_frame + stage_step_back_frames + 10, "hold", inputs.right);
    s += two(stage_release_right_frame + stage_step_back_frames + 12, "release", inputs.right);
    for (int frame = stage_first_shot_frame; frame <= stage_last_shot_frame; frame += stage_shot_every)
        s += two(frame, "press", inputs.shoot);
    return s;
}

std::string stage_join_lines()
{
    auto at = [](int frame) { return std::to_string(frame) + " "; };
    std::string s = "# two players join with coins and their buttons\n";
    s += at(stage_coin_frame) + "press coin1\n";
    s += at(stage_coin_frame + 10) + "press coin2\n";
    s += at(stage_coin_frame + 30) + "press shoot1\n";
    s += at(stage_coin_frame + 40) + "press shoot2\n";
    return s;
}

std::string stage_script() { return stage_join_lines() + stage_game_lines(stage_board_inputs, 0); }

std::string arcade_menu_lines()
{
    // As the rider menu walk: the game starts 45 frames after the last lock.
    return "# the splash left, ARCADE, two riders chosen by their shoot keys\n"
           "40 press key:Return\n"
           "90 press key:Return\n"
           "120 press key:Z\n"
           "130 press key:A\n"
           "140 press key:A\n";
}

std::string stage_menu_script()
{
    std::string s = arcade_menu_lines();
    s += stage_game_lines({{"key:Right", "key:G"}, {"key:Left", "key:D"}, {"key:X", "key:S"}, {"key:Z", "key:A"}},
                          stage_menu_shift);
    return s;
}

// What the aiming reads: the angle table and the players' head tables.
void put_aiming(synthetic_program& program)
{
    put_angle_table(program);
    put_long(program, player_objects_address, 0);
    for (uint32_t player = 0; player < 4; ++player) {
        put_long(program, player_objects_address + 4 * (player + 1), player_heads[player]);
        put_long(program, player_slots_address + 4 * player, player_heads[player]);
    }
}
