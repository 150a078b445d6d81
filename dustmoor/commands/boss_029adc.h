// The mode routines of the boss command 0x029ADC (type routine 0x0299C2),
// the last boss: an object of eight records (the head and seven parts) that
// enters with its companion (the record at script_pointer_10615c), then
// volleys, aims, walks, jumps, leaps and moves between the ground and the
// raised floor; its first defeat knocks it down (mode 13), its second
// (mode 12) ends the stage. The command itself is declared with the other
// mode commands in mode_commands.h.
#pragma once

#include <cstdint>

// Shared steps.
void set_mode_1_with_pose_3(uint32_t record);
void start_crouch_029adc(uint32_t record);
void advance_to_state_8_after_animation(uint32_t record);
uint8_t face_by_screen_half(uint32_t record);
bool is_x_outside_bands(uint32_t record);
void stop_x_motion_at_screen_edge(uint32_t record);
// The on-screen test of modes 1, 2 and 3, and the walk bound of modes 4 and
// 14 (true once the walk must stop).
bool is_boss_029adc_on_screen(uint32_t record);
bool is_past_walk_bound(uint32_t record);

// Mode 0, the entrance.
void notify_special_object_10615c(uint32_t record);
void await_special_part_animation(uint32_t record);
void await_part1_then_pause(uint32_t record);
void count_pause_then_pose_1(uint32_t record);
void await_part1_then_start_script(uint32_t record);
void await_part1_then_signal_special(uint32_t record);
void release_parts_when_special_done(uint32_t record);
void reappear_above_and_descend(uint32_t record);
void land_after_entrance(uint32_t record);

// Mode 1, choosing the next move.
void object_029adc_mode_1(uint32_t record);
void choose_next_move(uint32_t record);
void react_to_near_player(uint32_t record);
void choose_mode_by_x_band(uint32_t record);
void choose_next_move_raised(uint32_t record);
void check_ground_ahead_raised(uint32_t record);
void pick_move_near_player(uint32_t record);
void pick_move_near_player_raised(uint32_t record);
bool is_player_shot_near(uint32_t record);

// Modes 2 (volley) and 3 (aimed attack).
void object_029adc_mode_2(uint32_t record);
void start_shots_when_on_screen(uint32_t record);
void wait_then_face_player(uint32_t record);
void clear_flag_bits_39(uint32_t record);
void advance_step_after_animation(uint32_t record);
void object_029adc_mode_3(uint32_t record);
void start_attack_when_on_screen(uint32_t record);

// Modes 4 (timed walk), 14 (walk to the centre) and 11 (leap attack).
void object_029adc_mode_4(uint32_t record);
void start_timed_walk(uint32_t record);
void continue_timed_walk(uint32_t record);
void object_029adc_mode_14(uint32_t record);
uint8_t start_walk_to_centre(uint32_t record);
void object_029adc_mode_11(uint32_t record);
void launch_leap_029adc(uint32_t record);
void land_after_leap(uint32_t record);
void place_part3_at_x(uint32_t record);
void place_part3_beside_until_timer(uint32_t record);
void end_attack_on_anim_end(uint32_t record, uint16_t seed);

// Modes 5 to 10: jumps, climb, drop and landing.
void object_029adc_mode_5(uint32_t record);
void object_029adc_mode_6(uint32_t record);
void object_029adc_mode_7(uint32_t record);
void fall_and_land_029adc(uint32_t record);
void object_029adc_mode_8(uint32_t record);
void rise_to_raised_floor(uint32_t record);
void land_after_climb(uint32_t record);
void object_029adc_mode_9(uint32_t record);
void launch_drop_029adc(uint32_t record);
void drop_to_lower_floor(uint32_t record);
void object_029adc_mode_10(uint32_t record);

// Mode 13, knock-down and recovery.
void object_029adc_mode_13(uint32_t record);
void start_knockdown(uint32_t record);
void knockdown_first_landing(uint32_t record);
void knockdown_second_landing(uint32_t record);

// Mode 12, the final defeat and the end of the stage.
void object_029adc_mode_12(uint32_t record);
void start_final_defeat(uint32_t record);
void hide_scene_and_reset_riders(uint32_t record);
void fill_layers_with_tile_31(uint32_t record);
void start_defeat_scene_script(uint32_t record);
void defeat_sound_countdown(uint32_t record);
void wait_scene_object_then_jump_camera(uint32_t record);
void end_defeat_scene(uint32_t record);
void count_down_then_next_phase(uint32_t record);
void settle_defeated_boss(uint32_t record);
void reset_rider_for_ending(uint32_t head);
void restore_rider_after_ending(uint32_t head);
void stop_player_and_select_auto_state(uint32_t head);
void jump_camera_and_rebuild_map();
