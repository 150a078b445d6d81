// The work-RAM variables that more than one part of the 68000 program uses
// (68000 0x104000-0x107FFF), one name per address, in address order. Each
// entry gives its name, its 68000 address and its width in bytes (an area's
// whole size); a name that two routines use for different things documents
// both uses. Two entries share an address only with different widths (a byte
// and the long or area that starts with it). A variable that one file alone
// uses is named in that file.
#pragma once

#include <cstdint>

#include "runtime/src/calculation_device.h"

// X(name, address, width)
#define DUSTMOOR_WORK_RAM(X) \
    X(game_mode, 0x104001, 1) /* 0 power-on, 1 attract, 2 game, 3 test */ \
    X(game_mode_step_word, 0x104002, 2) /* game_mode_step written as a word by the flow; its high byte stays 0 */ \
    X(game_mode_step, 0x104003, 1) /* the mode's step (the low byte of game_mode_step_word) */ \
    X(mode_countdown, 0x104004, 1) /* the mode's countdown */ \
    X(mode_and_phase_long, 0x104004, 4) /* mode_countdown, game_phase, phase_countdown and game_phase_step as one long */ \
    X(game_phase, 0x104005, 1) /* the phase within the mode's step */ \
    X(phase_countdown, 0x104006, 1) /* the phase's countdown */ \
    X(game_phase_step, 0x104007, 1) /* the step within the phase */ \
    X(flow_byte_104008, 0x104008, 1) /* the flow's spare byte: the stage end's brightening countdown, the ROM check's frames */ \
    X(flow_substep, 0x104009, 1) /* the step within game_phase_step */ \
    X(sequence_timer, 0x10400A, 1) /* with sequence_step also one word */ \
    X(sequence_step, 0x10400B, 1) \
    X(flow_countdown, 0x10400C, 1) /* with its low byte also one word */ \
    X(flow_countdown_low, 0x10400D, 1) /* the low byte of flow_countdown; by itself the story's bounce state, the bonus stage's and the stage-end tally's sub-state, the attract slide's state */ \
    X(countdown_frames, 0x10400E, 1) /* the flow's frame counter: the high-score entry's countdown, the stage-end tally's ticks */ \
    X(flow_byte_10400f, 0x10400F, 1) /* cleared with the flow's countdowns */ \
    X(job_queue_write, 0x104010, 4) /* the job queue's write pointer */ \
    X(job_queue_read, 0x104014, 4) /* the job queue's read pointer */ \
    X(sound_ring_write, 0x104018, 4) /* the sound ring's write pointer */ \
    X(sound_ring_read, 0x10401C, 4) /* the sound ring's read pointer */ \
    X(coin_records, 0x104020, 20) \
    X(coin_counter_records, 0x104034, 6) /* the two coin counters' records of 3 bytes: output on, pulses pending, timer */ \
    X(coin_history, 0x104040, 4) \
    X(player_credits, 0x104044, 8) /* credits of player p at + 2 p */ \
    X(coin_event_10404c, 0x10404C, 1) /* bit p: a coin credited player p this frame */ \
    X(active_players_10404d, 0x10404D, 1) \
    X(coin_presses, 0x10404E, 1) \
    X(coin_inserted_players, 0x10404F, 1) \
    X(set_up_word_104050, 0x104050, 2) /* written only by the set-up (0x00A1) */ \
    X(set_up_byte_104052, 0x104052, 1) /* cleared only by the set-up */ \
    X(coin_service_inputs, 0x104054, 4) /* the coin and service switches, inverted: this frame, then the three frames before */ \
    X(raw_inputs, 0x104058, 4) /* the four players' inputs of this frame, a byte a player */ \
    X(raw_inputs_previous, 0x10405C, 4) /* the inputs of the frame before */ \
    X(raw_inputs_2_frames_before, 0x104060, 4) \
    X(raw_inputs_3_frames_before, 0x104064, 4) \
    X(latched_inputs, 0x104068, 4) /* players 1-4 as the game uses them */ \
    X(previous_inputs, 0x10406C, 4) /* the latched inputs of the frame before */ \
    X(status_inputs, 0x104070, 4) /* the status byte 0x1C0102 inverted (bit 7: the test switch held): this frame, then the three frames before */ \
    X(previous_scroll_shadows, 0x104080, 24) /* the six scroll shadows as applied the frame before */ \
    X(port_1c0300_shadow, 0x1040A0, 1) /* the output port 0x1C0300 as last written */ \
    X(vblank_control_shadow, 0x1040A1, 1) /* the vertical-blank control byte as last written */ \
    X(tile_bank_shadow, 0x1040A4, 2) /* the VT7310's two bank bytes 0x603B00 (high byte) and 0x603E00 as last written */ \
    X(tile_bank_shadow_low, 0x1040A5, 1) /* the low byte of tile_bank_shadow (0x603B00) */ \
    X(flip_shadow, 0x1040A7, 1) \
    X(sprite_register_shadow, 0x1040AC, 1) \
    X(port_1c0200_shadow, 0x1040AD, 1) /* the output port 0x1C0200 as last written */ \
    X(scroll_shadow_a_x_low, 0x1040C9, 1) /* the low byte of the integer word of layer A's x scroll shadow */ \
    X(scroll_register_shadow_a_y, 0x1040CC, 4) /* layer A's y scroll shadow (x is the runtime's scroll_register_shadow) */ \
    X(scroll_shadow_a_y_low, 0x1040CD, 1) /* the low byte of the integer word of layer A's y scroll shadow */ \
    X(scroll_register_shadow_b_x, 0x1040D0, 4) /* layer B's x scroll shadow */ \
    X(scroll_shadow_b_x_low, 0x1040D1, 1) /* the low byte of the integer word of layer B's x scroll shadow */ \
    X(table_scroll_y, 0x1040D4, 4) /* 16.16: layer B's y scroll shadow, which the high-score table scrolls */ \
    X(scroll_shadow_b_y_low, 0x1040D5, 1) /* the low byte of the integer word of layer B's y scroll shadow */ \
    X(scroll_shadow_1040d8, 0x1040D8, 4) /* the third x and y shadow pair, carried along but written to no register */ \
    X(scroll_shadow_1040dc, 0x1040DC, 4) \
    X(applied_scroll_shadows, 0x1040E0, 24) /* the six shadow longs from 0x1040C8 as the vertical-blank handler last applied them */ \
    X(speed_a_x, 0x1040F8, 4) /* the layers' scroll speeds (16.16); the riders' scroll_speed_1040f8 */ \
    X(speed_a_y, 0x1040FC, 4) /* the riders' scroll_speed_1040fc */ \
    X(speed_b_x, 0x104100, 4) \
    X(speed_b_y, 0x104104, 4) /* the riders' scroll_speed_104104 */ \
    X(scroll_delta_104110, 0x104110, 2) /* the frame's first scroll-delta pair (layer A): x */ \
    X(scroll_deltas, 0x104110, 12) /* six words: each scroll shadow's integer part minus the applied one's */ \
    X(scroll_delta_104112, 0x104112, 2) /* y */ \
    X(scroll_delta_104114, 0x104114, 2) /* the frame's second scroll-delta pair (layer B): x */ \
    X(scroll_delta_104116, 0x104116, 2) /* y */ \
    X(top_score, 0x104120, 4) \
    X(message_attribute, 0x104130, 1) \
    X(number_attribute, 0x104131, 1) \
    X(picture_list_pointer, 0x104132, 4) \
    X(pending_jobs, 0x104136, 1) /* jobs queued and not yet carried out by the main loop */ \
    X(last_job_parameter, 0x104138, 1) \
    X(front_end_flag_104160, 0x104160, 1) /* the front end's short-attract flag */ \
    X(input_recording, 0x104161, 1) \
    X(collision_skip_104162, 0x104162, 1) /* not 0: the collision pass leaves out objects and projectiles against the players; cleared by the vertical-blank handler */ \
    X(second_round_allowed, 0x104164, 1) \
    X(joined_players, 0x104170, 1) /* bit p: player p is in the game */ \
    X(game_started_104171, 0x104171, 1) \
    X(players_to_start, 0x104172, 1) \
    X(players_starting, 0x104173, 1) /* bit n: player n waits to be set up (player_join_mask) */ \
    X(lost_life_players, 0x104174, 1) /* bit n set when player n leaves play (player_left_mask_104174) */ \
    X(continue_players, 0x104175, 1) \
    X(vblank_count, 0x104176, 2) \
    X(vblank_count_low, 0x104177, 1) \
    X(demo_countdowns, 0x104178, 4) \
    X(demo_stream_pointers, 0x10417C, 4) \
    X(game_in_progress, 0x10418C, 1) \
    X(game_random_seed, 0x104190, 2) /* the game's random seed; random_seed (next) is the attract one */ \
    X(random_seed, 0x104192, 2) \
    X(input_mix, 0x104194, 1) /* players 1 and 2's inverted inputs added up every frame */ \
    X(demo_number, 0x104195, 1) \
    X(colour_event_bits, 0x10419A, 1) \
    X(tile_event_bits, 0x10419B, 1) \
    X(picture_event_bits, 0x10419C, 1) /* bits 8-11 of the picture-script entries read this frame */ \
    X(last_lost_life_players, 0x10419F, 1) \
    X(join_blocked, 0x1041A0, 1) \
    X(player_count, 0x1041A1, 1) \
    X(continue_screen_active, 0x1041A2, 1) \
    X(rider_of_player, 0x1041A4, 4) /* players 1-4 */ \
    X(set_up_byte_1041b0, 0x1041B0, 1) /* cleared only by the set-up */ \
    X(join_flags, 0x1041E0, 1) \
    X(player_stats, 0x104200, 64) \
    X(player_records_104240, 0x104240, 1) /* per-player records */ \
    X(stage_number, 0x104300, 1) /* the stage being played */ \
    X(stage_part, 0x104301, 1) \
    X(scroll_direction_104302, 0x104302, 1) \
    X(stage_part_bits, 0x104303, 1) /* the stage's part bits */ \
    X(stage_byte_104304, 0x104304, 1) /* cleared with the stage number when the second round starts */ \
    X(current_tune_code, 0x104305, 1) \
    X(players_out_104307, 0x104307, 1) \
    X(stage_flag_104308, 0x104308, 1) \
    X(riders_walk_done, 0x104309, 1) /* the riders' stage-end action is done (action_sequence_done_104309) */ \
    X(round_flag_10430b, 0x10430B, 1) \
    X(deaths_counters, 0x10430C, 4) \
    X(difficulty_rank, 0x104310, 1) \
    X(stall_counter, 0x104314, 2) /* frames without scrolling (word) */ \
    X(object_flag_104317, 0x104317, 1) \
    X(object_flag_104318, 0x104318, 1) \
    X(stall_last_scroll, 0x104326, 2) /* map_scroll_x seen by the stall timer's previous call (word) */ \
    X(wave_flag_10432b, 0x10432B, 1) /* set by wave command 4: the stall timer waits for 14400 frames */ \
    X(bonus_stages_played, 0x10432C, 1) /* the bonus stages played in this game */ \
    X(free_play_setting, 0x104380, 1) /* the first live setting: free play */ \
    X(settings_copy, 0x104380, 32) /* the live settings as read from the EEPROM */ \
    X(price_extra_setting, 0x104381, 1) \
    X(separate_credits_setting, 0x104386, 1) \
    X(lives_setting, 0x104390, 1) \
    X(demo_sound_enabled, 0x104391, 1) \
    X(difficulty_setting, 0x104393, 1) \
    X(stereo_setting, 0x104394, 1) \
    X(second_extend_score, 0x104396, 4) \
    X(first_extend_score, 0x10439A, 4) \
    X(live_flip_setting, 0x10439E, 1) \
    X(high_score_table, 0x104400, 1) \
    X(sound_ring_start, 0x1044C0, 128) /* the ring of sound codes sent one a frame */ \
    X(job_queue_start, 0x104540, 448) /* the ring of job words the main loop carries out */ \
    X(frame_guard, 0x10473E, 1) \
    X(colour_animation_slots, 0x104740, 1) \
    X(stack_area, 0x104A00, 1024) /* the 68000's stack, which the main loop's set-up leaves alone */ \
    X(fade_slots, 0x105300, 1176) /* the palette fades' six slots of 196 bytes (over the tile animations' slots) */ \
    X(tile_animation_slots, 0x105300, 1280) /* 80 tile-animation slots of 16 bytes */ \
    X(palette_step_counter, 0x105800, 1) \
    X(flash_counter, 0x105801, 1) \
    X(fade_frames_left, 0x105802, 2) \
    X(program_rerun_flag, 0x105804, 1) /* bit 0: the object program runs its next step in the same frame */ \
    X(flash_off, 0x105805, 1) \
    X(bounty_winner, 0x105810, 1) /* the winner's player bit; bits 0-3 force the picked player of the hit share (hit_share_pick_105810) */ \
    X(reward_countdown, 0x105812, 1) /* frames to the next payment */ \
    X(reward_payments_left, 0x105814, 2) /* word */ \
    X(targets_released, 0x10581A, 1) \
    X(target_script_delay, 0x10581B, 1) \
    X(target_script_entry, 0x10581C, 4) \
    X(bonus_hits, 0x105820, 4) /* a byte a player */ \
    X(bonus_payments, 0x105824, 8) /* a word a player: ticks of 100 points still due */ \
    X(sight_shortcut_10582c, 0x10582C, 1) /* a pushed stick fires the sight without showing it while this byte is set */ \
    X(scene_event_105830, 0x105830, 1) /* set to 1 by object routines at a scene event; the picked rider's automatic states add 2 */ \
    X(spawn_flags_105841, 0x105841, 1) /* the creator's flags: bit 6 goes into a created head's +0x03 */ \
    X(spawn_base_x, 0x105844, 4) /* base x (16.16) of create_object_in_slot_group */ \
    X(spawn_base_y, 0x105848, 4) /* base y (16.16) */ \
    X(collapse_piece_count_105850, 0x105850, 1) /* the collapsing platform row: copies created so far (cleared with the scene) */ \
    X(collapse_started_105851, 0x105851, 1) /* set by the row's copy 0 when the release begins */ \
    X(set_piece_pointer_105852, 0x105852, 4) /* the set-piece object the riders travel with; 0 = none */ \
    X(carrier_boarded_105856, 0x105856, 1) /* 1 once every rider has boarded the carrier */ \
    X(demo_timer, 0x105858, 2) /* the demo's frames left (word) */ \
    X(bounty_share_counters, 0x10585A, 8) /* words, players 1-4 */ \
    X(bounty_share_words, 0x105862, 8) /* words, percent in 8.8 */ \
    X(bounty_best_share, 0x10586A, 2) /* word */ \
    X(high_score_player_places, 0x105880, 1) \
    X(initials_text_buffer, 0x105884, 1) \
    X(initials_entry_records, 0x105888, 1) \
    X(initials_entering_players, 0x1058A8, 1) \
    X(picture_script_record, 0x105900, 1) \
    X(wave_list_a, 0x105A00, 4) /* the next entry of wave list A */ \
    X(wave_list_b, 0x105A04, 4) /* the next entry of wave list B */ \
    X(wave_shift_a, 0x105A08, 1) /* list A's position shift */ \
    X(wave_shift_b, 0x105A09, 1) /* list B's position shift */ \
    X(wave_slots, 0x105A10, 512) /* 16 wave slots of 32 bytes */ \
    X(burst_launched_105c10, 0x105C10, 1) /* bit 0: a launch request was queued since the projectiles last ran (cleared by run_projectiles) */ \
    X(projectile_list_last_105c12, 0x105C12, 2) /* the entries of the projectile list being launched, minus 1 (word) */ \
    X(projectile_launch_list, 0x105C20, 128) /* 16 entries of 8 bytes: kind, angle, x word, y word, speed word */ \
    X(spawn_group_counters, 0x105CA0, 16) /* a byte a spawn group: its live objects; the stage set-up clears the first 8 */ \
    X(sprite_rom_sums, 0x105E00, 4) /* the graphics-ROM sums: two words for the sprite ROM */ \
    X(rom_check_sums, 0x105E00, 8) /* the ROM check's four sum words: +0 and +2 the sprite ROM, +4 and +6 the tile ROM */ \
    X(tile_rom_sums, 0x105E04, 4) /* two words for the tile ROM */ \
    X(rom_check_running, 0x105E08, 1) \
    X(rom_check_skip, 0x105E09, 1) \
    X(push_x_106000, 0x106000, 2) \
    X(push_y_106002, 0x106002, 2) /* the players' scroll step y (player_scroll_step_y) */ \
    X(layer_mode_106008, 0x106008, 1) \
    X(scroll_direction_106009, 0x106009, 1) /* the scroll direction of the layers' step; bit 0 also has walking riders enter on the right (scroll_flags_106009) */ \
    X(map_width_a, 0x10600A, 2) /* layer A's map width in pixels */ \
    X(map_height_a, 0x10600C, 2) /* layer A's map height word */ \
    X(map_width_b, 0x10600E, 2) /* layer B's map width in pixels */ \
    X(map_height_b, 0x106010, 2) /* layer B's map height word */ \
    X(layer_a_x, 0x106012, 4) /* layer A's x (16.16) */ \
    X(layer_a_y_sway, 0x106016, 4) /* layer A's y with the sway added */ \
    X(layer_b_x, 0x10601A, 4) /* layer B's x (16.16) */ \
    X(layer_b_y_sway, 0x10601E, 4) /* layer B's y with the sway added */ \
    X(previous_a_x, 0x106022, 4) /* the layers' x and y before this frame's move (16.16) */ \
    X(previous_a_y, 0x106026, 4) \
    X(previous_b_x, 0x10602A, 4) \
    X(previous_b_y, 0x10602E, 4) \
    X(map_scroll_x, 0x106032, 2) /* the camera's horizontal map position: odometer_a's pixel word */ \
    X(odometer_a, 0x106032, 4) /* layer A's distance scrolled */ \
    X(odometer_b, 0x106036, 4) /* layer B's distance scrolled */ \
    X(metatile_base_a, 0x10603A, 4) \
    X(metatile_base_b, 0x10603E, 4) \
    X(redraw_count_106042, 0x106042, 1) \
    X(redraw_pending_106043, 0x106043, 1) \
    X(stage_end_106044, 0x106044, 2) \
    X(column_phase_b, 0x10604A, 1) /* layer B's column streamer phase (with row_phase_b one word) */ \
    X(row_phase_b, 0x10604B, 1) /* layer B's row streamer phase */ \
    X(row_stream_enable_a, 0x10604C, 4) /* from the stage scroll record: layer A's row streamer runs while this long is not 0 */ \
    X(row_stream_enable_b, 0x106050, 4) /* the same for layer B */ \
    X(column_phase_a, 0x106054, 1) /* layer A's column streamer phase (with row_phase_a one word) */ \
    X(row_phase_a, 0x106055, 1) /* layer A's row streamer phase */ \
    X(column_terrain_destination_a, 0x106066, 4) /* where layer A's column streamer writes terrain attributes; 0 with byte entries */ \
    X(row_terrain_destination_a, 0x10606A, 4) /* where layer A's row streamer writes terrain attributes; 0 with byte entries */ \
    X(map_end_a, 0x106082, 4) /* the address after layer A's map data; entries from there on are blank */ \
    X(map_end_b, 0x106086, 4) \
    X(scroll_script_a, 0x10608A, 4) /* the next entry of layer A's scroll script */ \
    X(scroll_script_b, 0x10608E, 4) \
    X(map_start_a, 0x106092, 4) /* the first byte of layer A's streamed map data */ \
    X(map_start_b, 0x106096, 4) \
    X(saved_layer_position_10609a, 0x10609A, 4) /* layer A's x (16.16) that a map build comes back to */ \
    X(saved_layer_position_10609e, 0x10609E, 4) /* layer B's */ \
    X(pending_a_x, 0x1060A2, 4) /* the layers' pending moves (16.16) */ \
    X(pending_b_x, 0x1060A6, 4) \
    X(map_build_steps_1060aa, 0x1060AA, 1) /* the 4-pixel steps of both layers that build_stage_map runs (88) */ \
    X(saved_layer_modes_1060ab, 0x1060AB, 1) /* layer_mode_106008 as it was before a map build */ \
    X(screen_flag_1060ac, 0x1060AC, 1) \
    X(scroll_flag_1060ad, 0x1060AD, 1) \
    X(pending_a_y, 0x1060AE, 4) \
    X(pending_b_y, 0x1060B2, 4) \
    X(preload_chunk_count_a, 0x1060C0, 1) /* the chunked map's chunks a strip (layer A) */ \
    X(preload_chunk_list_a, 0x1060C4, 4) /* the chunked map's chunk list (a byte a chunk, negative ends it) */ \
    X(preload_chunk_data_a, 0x1060C8, 4) /* the chunked map's chunk data (64 entries a chunk) */ \
    X(chunk_table_a, 0x1060E6, 4) /* the terrain probe's chunk table pointers (the second map's block index) */ \
    X(chunk_table_b, 0x1060EA, 4) \
    X(map_data_a, 0x1060EE, 4) /* the terrain probe's map data pointers (the second map's entries) */ \
    X(map_data_b, 0x1060F2, 4) \
    X(map_edges_a, 0x1060F8, 4) /* layer A's four map edge bytes, which the terrain probe copies */ \
    X(map_edge_bytes, 0x1060F8, 8) /* the map edge bytes from the stage scroll record */ \
    X(map_edges_b, 0x1060FC, 4) /* layer B's four map edge bytes */ \
    X(probe_edges_106100, 0x106100, 1) \
    X(scroll_state_106104, 0x106104, 1) \
    X(probe_point_x_106106, 0x106106, 2) /* where the terrain probe leaves its point (x) */ \
    X(probe_point_y_106108, 0x106108, 2) /* where the terrain probe leaves its point (y) */ \
    X(background_spawn_list_a, 0x10610C, 4) /* the background records' spawn-list pointers */ \
    X(background_spawn_list_b, 0x106110, 4) \
    X(camera_rate_step_a, 0x106114, 2) /* the camera rate's step words (1/256 pixel a frame) */ \
    X(camera_rate_step_b, 0x106116, 2) \
    X(scroll_mode_106118, 0x106118, 1) \
    X(scroll_mode_106119, 0x106119, 1) \
    X(camera_rate_target_a, 0x10611A, 2) /* the camera rate's target speed words */ \
    X(camera_rate_target_b, 0x10611C, 2) \
    X(scene_flag_10611e, 0x10611E, 1) /* set by two stage scroll events: the players' automatic state (players_auto_request) */ \
    X(scroll_sound_24_mode, 0x106120, 1) /* not 0: the scrolling sound ticks every 24 frames */ \
    X(row_scroll_band_1, 0x106121, 1) /* the entries - 1 of the first row-scroll band */ \
    X(row_scroll_channel_a_1, 0x106122, 4) /* the row-scroll channels (16.16): layer A's first */ \
    X(row_scroll_channel_b_1, 0x106126, 4) /* layer B's first */ \
    X(row_scroll_divisor_a_1, 0x10612A, 2) /* the row-scroll divisors of the channels (words); with row_scroll_divisor_a_2 also one long */ \
    X(band_rates_a, 0x10612A, 4) /* the row-scroll channels' rate words of layer A (bands 1 and 2) */ \
    X(row_scroll_divisor_a_2, 0x10612C, 2) \
    X(row_scroll_divisor_b_1, 0x10612E, 2) \
    X(row_scroll_divisor_b_2, 0x106130, 2) \
    X(row_channel_shadow_a_1, 0x106132, 4) /* the shadows of the channels (channel - 0x15A0000) */ \
    X(band_scroll_a_1, 0x106132, 12) /* layer A's first-band scroll: three longs, newest first */ \
    X(row_channel_shadow_b_1, 0x10613E, 4) \
    X(band_scroll_b_1, 0x10613E, 12) /* layer B's first-band scroll */ \
    X(sway_offset_a, 0x10614A, 4) /* layer A's sway offset; its high word in pixels */ \
    X(sequence_flag_106157, 0x106157, 1) /* set while a scene sequence runs; the story's scene, the palette sequence's number */ \
    X(script_pointer_106158, 0x106158, 4) /* the scene's script pointer; the ending's current credits page record */ \
    X(script_pointer_10615c, 0x10615C, 4) /* the scene's object script pointer; the scene sprites' frame table pointer */ \
    X(probe_layer_y_106160, 0x106160, 2) /* the layer's y the terrain probe leaves */ \
    X(row_scroll_band_2, 0x106163, 1) /* the entries - 1 of the second row-scroll band */ \
    X(row_scroll_channel_a_2, 0x106164, 4) /* layer A's second row-scroll channel */ \
    X(row_scroll_channel_b_2, 0x106168, 4) /* layer B's second row-scroll channel */ \
    X(row_channel_shadow_a_2, 0x10616C, 4) \
    X(band_scroll_a_2, 0x10616C, 12) /* layer A's second-band scroll: three longs, newest first */ \
    X(row_channel_shadow_b_2, 0x106178, 4) \
    X(band_scroll_b_2, 0x106178, 12) /* layer B's second-band scroll */ \
    X(sway_script_106184, 0x106184, 1) /* the index of the sway script step */ \
    X(scene_signal_106185, 0x106185, 1) /* the stage-3 rider sequence's script counter and the objects' signal; in the ending, set once the first credits page is shown, from then on shoot skips the rest of the ending's scenes */ \
    X(layer_a_y, 0x106186, 4) /* layer A's y (16.16) */ \
    X(layer_b_y, 0x10618A, 4) /* layer B's y */ \
    X(frame_step_a_x, 0x10618E, 2) /* the layers' steps of this frame (words) */ \
    X(frame_step_b_x, 0x106190, 2) \
    X(frame_step_a_y, 0x106192, 2) \
    X(frame_step_b_y, 0x106194, 2) \
    X(pending_direction, 0x106196, 1) /* the pending value of scroll_direction_106009 */ \
    X(pending_scroll_direction, 0x106197, 1) /* the pending value of scroll_direction_104302 */ \
    X(scroll_event_a, 0x106198, 1) /* the scroll event code that layer A's script set this frame */ \
    X(scroll_event_b, 0x106199, 1) \
    X(scroll_event_argument_a, 0x10619A, 1) /* the arguments of the two events */ \
    X(scroll_event_argument_b, 0x10619B, 1) \
    X(pending_hold, 0x10619C, 1) /* the pending value of scroll_flag_1060ad (the camera holds) */ \
    X(sway_state_10619d, 0x10619D, 1) \
    X(divisor_step_1061a0, 0x1061A0, 2) /* the word the credits scroll adds to layer B's row-scroll divisors */ \
    X(join_hold_1061a2, 0x1061A2, 1) /* not 0: nobody is set up */ \
    X(test_menu_cursor, 0x1061A3, 1) \
    X(test_menu_presses, 0x1061A4, 1) \
    X(test_item_cursor, 0x1061A5, 1) \
    X(sound_test_line, 0x1061A6, 1) \
    X(sound_test_sent, 0x1061A7, 1) \
    X(sound_test_code, 0x1061A8, 1) \
    X(sound_test_repeat, 0x1061A9, 1) \
    X(breaker_player_1061aa, 0x1061AA, 1) /* the player number of whoever hit the last exploding obstacle */ \
    X(scene_byte_1061ab, 0x1061AB, 1) \
    X(type_ea_list, 0x1061C0, 24) /* six longs: the records of type 0xEA that boss 0x02792E takes cover behind, in slot order (0 = none); they end before background_records_1061d8 */ \
    X(background_records_1061d8, 0x1061D8, 1) \
    X(eeprom_check_failed, 0x106200, 1) \
    X(save_retries, 0x106201, 1) \
    X(settings_asked_flag, 0x106202, 1) \
    X(staging_image, 0x106400, 128) /* the EEPROM image staged for a save */ \
    X(no_rows_106404, 0x106404, 1) /* a long of 0 that streams no row */ \
    X(setting_values, 0x106410, 32) /* the eight longs of setting values a settings record carries */ \
    X(setting_flip_byte, 0x10641E, 1) /* the byte of the setting values whose bit 0 is the flip */ \
    X(terrain_attributes, 0x106800, 2048) /* the terrain attribute map */ \
    X(recording_pointers, 0x107000, 4096) /* + 0x400 n */

// The work-RAM variables that the runtime names itself (the calculation
// device's and the scroll registers' shadows): Y(name, width).
#define DUSTMOOR_RUNTIME_WORK_RAM(Y) \
    Y(scroll_register_shadow, 4) \
    Y(calc_device_command, 1) \
    Y(calc_device_argument, 1) \
    Y(calc_point_x, 2) \
    Y(calc_point_y, 2)

#define DUSTMOOR_DEFINE_WORK_RAM(name, address, width) constexpr uint32_t name = address;
DUSTMOOR_WORK_RAM(DUSTMOOR_DEFINE_WORK_RAM)
#undef DUSTMOOR_DEFINE_WORK_RAM

// The last entries of the two rings and the ends of the slot and terrain areas.
constexpr uint32_t job_queue_last = job_queue_start + 0x1C0 - 1;
constexpr uint32_t sound_ring_last = sound_ring_start + 0x80 - 1;
constexpr uint32_t tile_animation_slots_end = tile_animation_slots + 0x500;
constexpr uint32_t stack_area_end = stack_area + 0x400;
constexpr uint32_t terrain_attributes_end = terrain_attributes + 0x800;

// Player n's stats record (n 0-3): player_stats + 0x40 n. Its byte 0 is the
// lives, +0x06 the score, +0x10 the flags, +0x11 the saved pose flags, +0x12
// the status word saved when the rider leaves control, +0x14 the saved shot
// limit.
constexpr uint32_t player_stats_size = 0x40;
constexpr uint32_t stats_lives = 0x00;
constexpr uint32_t stats_flags = 0x10;
constexpr uint32_t stats_pose_flags = 0x11;
constexpr uint32_t stats_saved_status = 0x12;
constexpr uint32_t stats_shot_limit = 0x14;
constexpr uint32_t player_stats_of(uint32_t player) { return player_stats + player_stats_size * player; }
