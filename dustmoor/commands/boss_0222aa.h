// The mode routines of the boss command 0x0222AA (type routine 0x0221C2):
// the entry, the target search that dodges shots by changing stance, firing
// from a stance, the jump and the hop toward the riders, and the defeat that
// ends the stage (the command itself is declared with the other mode
// commands in mode_commands.h).
#pragma once

#include <cstdint>

// A probe record of four program words: the foot point and the point ahead,
// offsets from the object's position (the ahead x negated while it faces
// left).
struct fall_probe_record {
    int16_t foot_x;
    int16_t foot_y;
    int16_t ahead_x;
    int16_t ahead_y;
};
// The jump's and hop's record (0x02279A) and the defeat's (0x022A62).
fall_probe_record enemy_walk_fall_probe();
fall_probe_record boss_wave_probe();

void object_0222aa_mode_0(uint32_t record);

// Mode 1, the target search.
void object_0222aa_mode_1(uint32_t record);
void find_shot_in_search_window(uint32_t record);

// Modes 2 and 3 (fire from a stance) and 4 and 5 (take a stance).
void resume_parts_after_countdown(uint32_t record);
void advance_when_part1_anim_ends(uint32_t record);
void return_to_search_by_difficulty(uint32_t record);
void return_to_search_after_countdown(uint32_t record);

// Modes 6 (jump) and 7 (hop).
void object_0222aa_mode_6(uint32_t record);
void object_0222aa_mode_7(uint32_t record);
void crouch_before_jump(uint32_t record);
void jump_toward_ledge_after_part6(uint32_t record, const fall_probe_record& probe);
void fly_until_falling(uint32_t record, const fall_probe_record& probe);
// The fall to the ground under the foot point; on landing the next state.
void fall_until_landing(uint32_t record, const fall_probe_record& probe);
// The same, and +0x72 = 133 on landing.
void fall_until_landing_wait_133(uint32_t record, const fall_probe_record& probe);
void land_and_set_dynamite_countdown(uint32_t record);

// Mode 8, the defeat.
void object_0222aa_mode_8(uint32_t record);
void start_boss_wave_jump(uint32_t record);
void walk_or_stop_at_wall(uint32_t record, const fall_probe_record& probe);
void pick_boss_wave_target(uint32_t record);
void start_script_022c4c_after_part6(uint32_t record);
void set_order_group_after_part6(uint32_t record);
void bounce_at_ground_level(uint32_t record);
