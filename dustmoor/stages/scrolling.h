// Stage scrolling: the stage scroll record, the camera steps that turn the
// layers' speeds into frame steps, the scroll scripts, the layer steps that
// move and stream the layers, the scroll events, camera rates and the screen
// sway.
#pragma once

#include <cstdint>

#include "dustmoor/memory/work_ram.h"

constexpr uint32_t stage_scroll_records_06917a = 0x06917A;
constexpr uint32_t scroll_events_04e1fa = 0x04E1FA;
constexpr uint32_t camera_rates_04e430 = 0x04E430;
constexpr uint32_t sway_script_04e5ce = 0x04E5CE;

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
