// Stage scrolling: the stage scroll record, the camera steps that turn the
// layers' speeds into frame steps, the scroll scripts, the layer steps that
// move and stream the layers, the scroll events, camera rates and the screen
// sway.
#pragma once

#include <cstdint>

constexpr uint32_t stage_scroll_records_06917a = 0x06917A;
constexpr uint32_t scroll_events_04e1fa = 0x04E1FA;
constexpr uint32_t camera_rates_04e430 = 0x04E430;
constexpr uint32_t sway_script_04e5ce = 0x04E5CE;

// Work RAM of the layers (16.16 longs unless noted).
constexpr uint32_t layer_a_x = 0x106012, layer_b_x = 0x10601A;
constexpr uint32_t layer_a_y = 0x106186, layer_b_y = 0x10618A;
constexpr uint32_t layer_a_y_sway = 0x106016, layer_b_y_sway = 0x10601E;
constexpr uint32_t speed_a_x = 0x1040F8, speed_a_y = 0x1040FC, speed_b_x = 0x104100, speed_b_y = 0x104104;
constexpr uint32_t pending_a_x = 0x1060A2, pending_a_y = 0x1060AE, pending_b_x = 0x1060A6, pending_b_y = 0x1060B2;
constexpr uint32_t frame_step_a_x = 0x10618E, frame_step_a_y = 0x106192; // words
constexpr uint32_t frame_step_b_x = 0x106190, frame_step_b_y = 0x106194;
constexpr uint32_t odometer_a = 0x106032, odometer_b = 0x106036;
constexpr uint32_t push_x_106000 = 0x106000, push_y_106002 = 0x106002;
constexpr uint32_t stage_end_106044 = 0x106044;
constexpr uint32_t scroll_direction_104302 = 0x104302;
constexpr uint32_t scroll_flag_1060ad = 0x1060AD;
constexpr uint32_t scroll_mode_106118 = 0x106118, scroll_mode_106119 = 0x106119;
constexpr uint32_t scroll_state_106104 = 0x106104;
constexpr uint32_t sway_state_10619d = 0x10619D;

// The scroll amount of a frame and whether it is taken unscaled.
struct camera_amount {
    int32_t x;
    int32_t y;
    bool fixed;
};

void init_stage_scroll();
void load_stage_scroll_record();
void update_scroll_frame();
void compute_scroll_deltas();
void advance_scroll_positions();
camera_amount camera_amount_a();
camera_amount camera_amount_b();
void step_camera_a();
void step_camera_b();
void set_frame_step_a(int32_t amount, bool fixed);
void set_frame_step_b(int32_t amount, bool fixed);
void step_layer_a();
void step_layer_b();
uint32_t read_long_at(uint32_t address);

void run_scroll_event(uint8_t code, uint32_t flag_byte, uint8_t argument);
void set_camera_rate(uint32_t index, uint32_t flag_byte);
void select_scroll_sound_14();
void select_scroll_sound_94();
void start_screen_sway();
void stop_screen_sway();
void step_screen_sway();
