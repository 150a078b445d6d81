#include "dustmoor/objects/small_commands.h"

// 0x023A26
void start_hit_fall_pose_28_023a26(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x023A2E
void start_hit_fall_pose_27_023a2e(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x023A72
void rearm_with_timer_023a72(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x023A98
void skip_if_player_flag_clear_023a98(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x023AE4
void set_countdown_60_023ae4(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x023AF0
void behave_until_countdown_023af0(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x023B32
void behave_unless_killed_023b32(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x023B6C
void wait_anim_end_unless_killed_023b6c(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x023CD4
void start_walk_023cd4(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x023D20
void set_pose_by_kind_023d20(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0243C2
void set_angles_of_records_0243c2(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x02465C
void wait_anim_end_set_timer_02465c(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x024676
void wait_x_in_band_024676(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0246A0
void pick_random_x_band_0246a0(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0246E8
void aim_for_rank_frames_0246e8(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0456F6
void skip_steps_0456f6(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x045702
void set_chain_angle_and_pose_045702(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x045736
void start_mode_toward_centre_045736(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x045786
void start_mode_random_speed_045786(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0457E4
void wait_inside_rect_0457e4(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x045808
void skip_if_inside_rect_045808(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x045830
void target_nearest_player_045830(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x045842
void skip_if_target_set_045842(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x045858
void aim_records_at_target_045858(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x04588C
void clear_chain_anim_ended_04588c(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0458AA
void wait_anim_end_0458aa(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0458BA
void set_pose_0458ba(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0458CC
void set_signal_0458cc(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0458DA
void wait_signal_bits_0458da(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x045904
void skip_unless_signal_045904(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x045920
void wait_random_frames_045920(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x045958
void wait_rank_frames_045958(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x04599A
void set_speed_and_velocity_04599a(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
