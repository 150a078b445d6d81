// The small object-program commands: waits, skips, poses, signals, angles
// and speeds.
#pragma once

#include <cstdint>

// Object-program commands: (head, operand pointer).
void start_hit_fall_pose_28_023a26(uint32_t head, uint32_t operands);
void start_hit_fall_pose_27_023a2e(uint32_t head, uint32_t operands);
// Leaves 420 in the countdown that behave_until_countdown_023af0 uses.
void rearm_with_timer_023a72(uint32_t head, uint32_t operands);
void skip_if_player_flag_clear_023a98(uint32_t head, uint32_t operands);
void set_countdown_60_023ae4(uint32_t head, uint32_t operands);
// Needs a countdown loaded by an earlier step.
void behave_until_countdown_023af0(uint32_t head, uint32_t operands);
void behave_unless_killed_023b32(uint32_t head, uint32_t operands);
void wait_anim_end_unless_killed_023b6c(uint32_t head, uint32_t operands);
void start_walk_023cd4(uint32_t head, uint32_t operands);
void set_pose_by_kind_023d20(uint32_t head, uint32_t operands);
// Operands: the angle byte, a count byte, then that many signed word offsets.
void set_angles_of_records_0243c2(uint32_t head, uint32_t operands);
void wait_anim_end_set_timer_02465c(uint32_t head, uint32_t operands);
// Takes no operands; pick_random_x_band_0246a0 must have stored the band first.
void wait_x_in_band_024676(uint32_t head, uint32_t operands);
void pick_random_x_band_0246a0(uint32_t head, uint32_t operands);
// Operands: a word, a word of which the low byte counts, and the long address of a rank table.
void aim_for_rank_frames_0246e8(uint32_t head, uint32_t operands);
void skip_steps_0456f6(uint32_t head, uint32_t operands);
void set_chain_angle_and_pose_045702(uint32_t head, uint32_t operands);
void start_mode_toward_centre_045736(uint32_t head, uint32_t operands);
// Operands: four bytes (facing, angle, layer, mode), then the words base, add and range.
void start_mode_random_speed_045786(uint32_t head, uint32_t operands);
// Operands: the words x0, x1, y0 and y1, with the upper limits excluded.
void wait_inside_rect_0457e4(uint32_t head, uint32_t operands);
void skip_if_inside_rect_045808(uint32_t head, uint32_t operands);
void target_nearest_player_045830(uint32_t head, uint32_t operands);
void skip_if_target_set_045842(uint32_t head, uint32_t operands);
// Operands: a signed word offset to the first record, then the number of records to turn.
void aim_records_at_target_045858(uint32_t head, uint32_t operands);
void clear_chain_anim_ended_04588c(uint32_t head, uint32_t operands);
void wait_anim_end_0458aa(uint32_t head, uint32_t operands);
void set_pose_0458ba(uint32_t head, uint32_t operands);
void set_signal_0458cc(uint32_t head, uint32_t operands);
void wait_signal_bits_0458da(uint32_t head, uint32_t operands);
// Pairs with set_signal_0458cc on the same record.
void skip_unless_signal_045904(uint32_t head, uint32_t operands);
// Operands: the two words that bound the draw.
void wait_random_frames_045920(uint32_t head, uint32_t operands);
void wait_rank_frames_045958(uint32_t head, uint32_t operands);
void set_speed_and_velocity_04599a(uint32_t head, uint32_t operands);
