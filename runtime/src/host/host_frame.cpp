/*
 * Carries out the host's work around each board frame: it feeds a script or reads the controls,
 * finishes the sound, presents the picture and waits for the next frame's time. run_host_frame
 * sets the order, with one form for the arcade build and one for the extended build. The steps
 * share `host`, which holds the script, the pacing deadline and the pause request, and `board`,
 * which holds the input ports and the frame count. A run ends by switching to the main fiber.
 */
#include "runtime/src/host/host_frame.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "runtime/src/board.h"
#include "runtime/src/host/eeprom_file.h"
#include "runtime/src/host/host_input.h"
#include "runtime/src/host/host_services.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/host/picture_output.h"
#include "runtime/src/host/sound_output.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/video/renderer.h"
#include "sound/sound_board.h"

#if !DUSTMOOR_ARCADE
#include "extended/host/front_end_calls.h"
#include "extended/host/settings.h"
#endif

namespace {

// The pacing sleeps until this close to the deadline and waits out the rest
// by reading the counter: long enough for the sleep's wake-up to be late
// without missing the deadline, short enough that the process idles between
// frames.
constexpr uint64_t active_wait_nanoseconds = 200000;

// A signal can cut the sleep short; the loop then sleeps only for the time left over, so the total
// stays the same.
void sleep_nanoseconds(uint64_t nanoseconds)
{
    timespec wait = {time_t(nanoseconds / 1000000000u), long(nanoseconds % 1000000000u)};
    timespec left{};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &wait, &left) == EINTR)
        wait = left;
}

bool host_input_script() { return host.script && host.script->host_input; }

bool shots_due() { return host.script && host.script->shot_count > 0; }

#if !DUSTMOOR_ARCADE
// The players' inputs in one of three ways: the script, the network game or
// the local controls.
void route_inputs()
{
    // The ports are first set back to the script's own last values, so its events build on those
    // and not on what the ports hold now. A pressed button is a 0 bit, hence the inversion: 0xEF
    // becomes 0x10.
    if (host.script && !host.script->host_input) {
        for (int player = 0; player < 4; ++player)
            board.input_ports[1 + player] = host.script_ports[player];
        feed_script(host.script, board.frame_count);
        uint8_t inputs[4];
        for (int player = 0; player < 4; ++player) {
            host.script_ports[player] = board.input_ports[1 + player];
            inputs[player] = uint8_t(~host.script_ports[player] & 0x3F);
        }
        route_player_inputs(inputs, 0);
        return;
    }
    uint8_t inputs[4];
    uint8_t start_presses = 0;
    if (multiplayer_active()) {
        sample_player_inputs(inputs, &start_presses);
        host.menu_keys = 0;
        // Player 0 takes the lowest byte: inputs 1, 2, 0, 0 pack to 0x0201.
        uint32_t packed = uint32_t(inputs[0]) | uint32_t(inputs[1]) << 8 | uint32_t(inputs[2]) << 16 |
                          uint32_t(inputs[3]) << 24;
        // Until the network frame can run, the same inputs are offered again, while events,
        // picture and pacing go on so the window still responds. A pause request leaves the game
        // and ends the wait.
        while (!run_multiplayer_frame(packed, (start_presses & 1) != 0)) {
            next_script_pass();
            pump_events();
            host.menu_keys = 0;
            if (host.pause_request) {
                host.pause_request = false;
                leave_multiplayer();
                break;
            }
            compose_with_shots();
            pace_frame();
        }
        return;
    }
    if (take_defaults_request())
        restore_default_controls(controls_screen_player());
    sample_player_inputs(inputs, &start_presses);
    for (int player = 0; player < 4; ++player) {
        // A START press that opens the pause menu is taken out, so it is not also routed as a
        // start.
        if ((start_presses & (1 << player)) && start_opens_pause(player)) {
            host.pause_request = true;
            start_presses = uint8_t(start_presses & ~(1 << player));
        }
    }
    // While a control waits for its new key, the menu gets no keys.
    add_menu_keys(control_being_bound() < 0 ? host.menu_keys : 0);
    route_player_inputs(inputs, start_presses);
    host.menu_keys = 0;
}
#endif

} // namespace

bool script_has_ended()
{
    if (!host.script || host.script_end_frame == 0)
        return false;
    return (host.script->host_input ? host.script->pass : board.frame_count) >= host.script_end_frame;
}

void next_script_pass()
{
    // A waiting script keeps its pass number, so its later events move back by as long as it
    // waits.
    if (!host_input_script() || script_waits(host.script, host.script->pass))
        return;
    ++host.script->pass;
    feed_script(host.script, host.script->pass);
}

void compose_with_shots()
{
    complete_host_frame(); // the shots read it, with or without a window
    bool shots = shots_due();
#if DUSTMOOR_ARCADE
    compose_and_present();
    if (shots)
        write_due_shots(host.script, host_frame, frame_width, frame_width, frame_height, "");
#else
    if (shots)
        start_overlay_text_log();
    compose_and_present();
    if (shots)
        write_due_shots(host.script, frame_canvas, canvas_stride, picture_width(), frame_height,
                        take_overlay_text_log());
#endif
}

// Multiplying before dividing keeps the fraction: at 1000000000 ticks a second a frame is 16896000
// ticks.
uint64_t frame_period_ticks() { return SDL_GetPerformanceFrequency() * 101376ull / 6000000ull; }

uint64_t next_pace_deadline(uint64_t deadline, uint64_t now, uint64_t period)
{
    // Counting from the old deadline lets short delays be caught up. With deadline 100 and period
    // 10, now 140 gives 110, already past, so the next frame follows at once; now 141 gives 151
    // and the lost time is dropped. A deadline of 0 means none has been set.
    if (deadline != 0 && now <= deadline + 4 * period)
        return deadline + period;
    return now + period;
}

void pace_frame()
{
    uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t period = frame_period_ticks();
    uint64_t now = SDL_GetPerformanceCounter();
    host.pace_deadline = next_pace_deadline(host.pace_deadline, now, period);
    while (now < host.pace_deadline) {
        uint64_t remaining = (host.pace_deadline - now) * 1000000000ull / frequency;
        if (remaining > active_wait_nanoseconds)
            sleep_nanoseconds(remaining - active_wait_nanoseconds);
        now = SDL_GetPerformanceCounter();
    }
}

bool fast_present_due(uint64_t now, uint64_t last_present, uint64_t frequency, bool last_frame)
{
    return last_frame || last_present == 0 || now - last_present >= frequency / 60;
}

void present_host_frame()
{
    // A frame with a shot due skips the rate limit, since the shot is written only when the
    // picture is composed.
    if (host_options.fast && !shots_due()) {
        uint64_t now = SDL_GetPerformanceCounter();
        if (!fast_present_due(now, host.last_present, SDL_GetPerformanceFrequency(), script_has_ended()))
            return;
        host.last_present = now;
    }
    compose_with_shots();
}

void finish_sound_frame()
{
    if (sound_board_on())
        run_sound_frame(board.cpu_time);
}

void start_script_input()
{
    // The gamepads are attached before frame 0 is fed, so its events already find them.
    if (host.script->host_input && !attach_script_pads(host.script))
        fatal_error("The script's gamepads cannot be attached");
    feed_script(host.script, 0);
    for (int player = 0; player < 4; ++player)
        host.script_ports[player] = board.input_ports[1 + player];
}

#if DUSTMOOR_ARCADE

void run_host_frame()
{
    next_script_pass();
    pump_events();
    if (host.script && !host.script->host_input)
        feed_script(host.script, board.frame_count);
    else
        sample_arcade_inputs();
    finish_sound_frame();
    update_eeprom_file(false);
    queue_frame_sound(5);
    write_hash_lines();
    present_host_frame();
    if (script_has_ended())
        switch_to_main_fiber();
    if (!host_options.fast)
        pace_frame();
}

#else

void run_host_frame()
{
    next_script_pass();
    pump_events();
    route_inputs();
    update_wide_picture();
    finish_sound_frame();
    update_eeprom_file(multiplayer_active());
    if (fast_forward_wanted()) {
        // Presents every eighth frame, queues no sound and does not wait. Moving the deadline up
        // to now makes normal pacing resume from the present.
        bool shown = ++host.fast_forward_count % 8 == 0;
        if (shown)
            host.pace_deadline = SDL_GetPerformanceCounter();
        if (shown || shots_due())
            compose_with_shots();
        return;
    }
    queue_frame_sound(settings.volume);
    write_hash_lines();
    present_host_frame();
    // Comes after the picture has been presented. The request is cleared even when no pause is
    // allowed, so it cannot take effect in a later frame.
    if (host.pause_request) {
        if (multiplayer_active())
            leave_multiplayer();
        else if (pause_allowed())
            run_pause_menu();
        host.pause_request = false;
    }
    // An ordinary frame returns from inside this block; a pending multiplayer start, an exit
    // request or the script's end falls through to the main fiber.
    if (!multiplayer_start_pending()) {
        if (settings.settings_dirty) {
            settings.settings_dirty = false;
            if (!multiplayer_active())
                write_settings_file();
            apply_vsync(settings.vsync && !host_options.fast);
        }
        if (!exit_requested() && !script_has_ended()) {
            if (!host_options.fast)
                pace_frame();
            return;
        }
    }
    switch_to_main_fiber();
}

#endif
