// The event pump: the window's hot keys, the menu flags, the CONTROLS
// screen's bindings, the gamepad slots, the idle mouse cursor and a log of the
// first presses and of every joystick connected.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "runtime/src/host/eeprom_file.h"
#include "runtime/src/host/host_frame.h"
#include "runtime/src/host/host_input.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/host/picture_output.h"
#include "runtime/src/m68k_runtime.h"

#if !DUSTMOOR_ARCADE
#include "extended/host/front_end_calls.h"
#include "extended/host/settings.h"
#endif

namespace {

constexpr int press_log_limit = 48;
int press_log_count;
// SDL_GetTicks milliseconds of the latest mouse event. It starts at 0, so without any mouse
// movement the cursor goes once the tick count reaches 2000.
uint32_t last_mouse_time;

// One line of the press log; the last one the log takes says so after itself.
void log_press(const char* line)
{
    if (press_log_count >= press_log_limit)
        return;
    std::fputs(line, stderr);
    if (++press_log_count == press_log_limit)
        std::fputs("(no more presses in the log)\n", stderr);
}

// Key repeats are left out so that a held key takes one of the 48 lines, not all of them. SDL
// reports a mapped gamepad's button both as a joystick and as a controller event, so one press
// there can take two lines.
void log_presses(const SDL_Event& event)
{
    char line[160];
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        std::snprintf(line, sizeof line, "Key %s (scancode %d)\n", SDL_GetKeyName(event.key.keysym.sym),
                      int(event.key.keysym.scancode));
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(event.cbutton.button));
        std::snprintf(line, sizeof line, "Game controller %d: %s\n", int(event.cbutton.which), name ? name : "?");
    } else if (event.type == SDL_JOYBUTTONDOWN) {
        std::snprintf(line, sizeof line, "Joystick %d: button %d\n", int(event.jbutton.which),
                      int(event.jbutton.button));
    } else {
        return;
    }
    log_press(line);
}

void notice_mouse(const SDL_Event& event)
{
    if (event.type != SDL_MOUSEMOTION && event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEWHEEL)
        return;
    // The time is renewed even while the cursor is already visible; otherwise a mouse in steady
    // use would lose its cursor two seconds after it first moved.
    last_mouse_time = SDL_GetTicks();
    if (SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE)
        SDL_ShowCursor(SDL_ENABLE);
}

// The device index is only good until the list of devices changes, so the line shows the instance
// id instead. The press log prints the same id, which lets a press be matched to its device.
void log_joystick_added(int device_index)
{
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device_index), guid, sizeof guid);
    const char* name = SDL_JoystickNameForIndex(device_index);
    // SDL allocates the mapping string and the caller frees it. Without a mapping the pointer
    // stays null, which SDL_free accepts.
    char* mapping = SDL_IsGameController(device_index) ? SDL_GameControllerMappingForDeviceIndex(device_index)
                                                       : nullptr;
    std::fprintf(stderr, "Joystick %d: %s, GUID %s, %s%s\n", int(SDL_JoystickGetDeviceInstanceID(device_index)),
                 name ? name : "(no name)", guid, mapping ? "a game controller: " : "no game controller (no mapping)",
                 mapping ? mapping : "");
    SDL_free(mapping);
}

bool says_remote(SDL_GameController* gamepad)
{
    const char* name = SDL_GameControllerName(gamepad);
    return name && strcasestr(name, "remote") != nullptr;
}

// The instance id stays with a device for as long as it is connected, unlike its device index, so
// open gamepads are compared by it.
SDL_JoystickID instance_of(SDL_GameController* gamepad)
{
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepad));
}

// Puts a new gamepad into the lowest free slot. A device that already has a slot is left alone,
// since opening it again would give one gamepad to two players. With every slot taken the device
// is not opened at all.
void gamepad_added(int device_index)
{
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    for (SDL_GameController* open : gamepad_slots)
        if (open && instance_of(open) == id)
            return; // already in a slot
    for (int slot = 0; slot < host_player_count; ++slot) {
        if (gamepad_slots[slot])
            continue;
        SDL_GameController* gamepad = SDL_GameControllerOpen(device_index);
        if (!gamepad)
            return;
        gamepad_slots[slot] = gamepad;
        // Real gamepads take the lower players, remote controls the higher ones.
        if (!says_remote(gamepad)) {
            // The new gamepad trades places with the first remote control below it. With a remote
            // in slot 0 and slot 1 free, the gamepad is opened into slot 1, then the remote moves
            // to 1 and the gamepad to 0. Only pointers move, so each open device still sits in
            // exactly one slot.
            for (int earlier = 0; earlier < slot; ++earlier) {
                if (gamepad_slots[earlier] && says_remote(gamepad_slots[earlier])) {
                    gamepad_slots[slot] = gamepad_slots[earlier];
                    gamepad_slots[earlier] = gamepad;
                    break;
                }
            }
        }
        return;
    }
}

// Takes an instance id, because a removed device no longer has an index. The other slots keep
// their places, so no remaining player changes gamepad, and the gap goes to the next one added.
void gamepad_removed(SDL_JoystickID id)
{
    for (SDL_GameController*& gamepad : gamepad_slots) {
        if (gamepad && instance_of(gamepad) == id) {
            SDL_GameControllerClose(gamepad);
            gamepad = nullptr;
        }
    }
}

void hide_idle_cursor()
{
    // The unsigned difference stays right when the tick count wraps past 32 bits.
    if (SDL_GetTicks() - last_mouse_time >= 2000 && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE)
        SDL_ShowCursor(SDL_DISABLE);
}

bool toggles_full_screen(const SDL_Keysym& key)
{
    return key.sym == SDLK_F11 || (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT));
}

// The window's full-screen flag turned over; the new state.
bool toggle_full_screen()
{
    if (!host.window)
        return false;
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this one test
    // recognises both kinds of full screen.
    bool full = (SDL_GetWindowFlags(host.window) & SDL_WINDOW_FULLSCREEN) == 0;
    SDL_SetWindowFullscreen(host.window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return full;
}

// In SDL's added events `which` is a device index, in the removed event an instance id; the
// handlers' parameters differ for that reason and must not be swapped.
void common_event(const SDL_Event& event)
{
    if (event.type == SDL_JOYDEVICEADDED)
        log_joystick_added(event.jdevice.which);
    else if (event.type == SDL_CONTROLLERDEVICEADDED)
        gamepad_added(event.cdevice.which);
    else if (event.type == SDL_CONTROLLERDEVICEREMOVED)
        gamepad_removed(event.cdevice.which);
}

#if !DUSTMOOR_ARCADE

// One bit per direction or action, so several keys pressed in one frame can be combined with OR. A
// key without a menu meaning gives 0 and changes nothing.
uint8_t menu_flag(SDL_Keycode key)
{
    switch (key) {
    case SDLK_BACKSPACE:
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return 0x20;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0x40;
    case SDLK_RIGHT:
        return 8;
    case SDLK_LEFT:
        return 4;
    case SDLK_DOWN:
        return 2;
    case SDLK_UP:
        return 1;
    default:
        return 0;
    }
}

void key_pressed(const SDL_KeyboardEvent& key)
{
    // Comes before the binding test, so a key that is taken for a binding counts as a press here
    // too.
    note_attract_press();
    int row = control_being_bound();
    // While a control waits for its key, the press belongs to that alone: the return keeps it from
    // also moving a menu, asking for a pause or changing the picture. Escape ends the wait and
    // leaves the binding as it was.
    if (row >= 0) {
        if (key.keysym.sym != SDLK_ESCAPE)
            bind_key(controls_screen_player(), row, key.keysym.scancode);
        end_control_binding();
        return;
    }
    // Without the Alt test, Alt+Enter would turn full screen over and also accept the selected
    // menu entry. The flags collect here until the frame's input routing clears them.
    if (!(key.keysym.mod & KMOD_ALT))
        host.menu_keys = uint8_t(host.menu_keys | menu_flag(key.keysym.sym));
    // Only a request: run_host_frame acts on it after the frame has been presented, and the
    // network wait in route_inputs takes it as the wish to leave.
    if ((key.keysym.sym == SDLK_ESCAPE || key.keysym.sym == SDLK_AC_BACK) &&
        (pause_allowed() || multiplayer_active()))
        host.pause_request = true;
    if (toggles_full_screen(key.keysym)) {
        settings.full_screen = toggle_full_screen();
        settings.settings_dirty = true;
    } else if (key.keysym.sym == SDLK_F3) {
        // Steps through 0 to 3 and then starts over: from 3, (3 + 1) % 4 gives 0.
        settings.pixels = (settings.pixels + 1) % 4;
        settings.settings_dirty = true;
    } else if (key.keysym.sym == SDLK_F4) {
        settings.integer_scale = !settings.integer_scale;
        settings.settings_dirty = true;
    }
}

// The gamepad of the player whose page the CONTROLS screen shows, or none.
bool from_controls_gamepad(SDL_JoystickID id)
{
    // The range is tested before the slot is read, so a page without a valid player gives no
    // gamepad, and presses then bind nothing.
    int player = controls_screen_player();
    SDL_GameController* gamepad = player >= 0 && player < host_player_count ? gamepad_slots[player] : nullptr;
    return gamepad && instance_of(gamepad) == id;
}

// Binds a trigger as if it were a button. A trigger rests at 0 and reaches 32767, so the limit of
// 8192 asks for about a quarter of its travel and a light touch does not count. Stick axes are
// ignored.
void axis_moved(const SDL_ControllerAxisEvent& axis)
{
    int row = control_being_bound();
    if (row < 0 || axis.value < 8192 || !from_controls_gamepad(axis.which))
        return;
    if (axis.axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT && axis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return;
    bind_pad_input(controls_screen_player(), row,
                   axis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? pad_left_trigger : pad_right_trigger);
    end_control_binding();
}

void button_pressed(const SDL_ControllerButtonEvent& button)
{
    note_attract_press();
    int row = control_being_bound();
    // With no control waiting, BACK is the one button handled here, and it does not pause during
    // coin play. With one waiting, BACK can be bound like any other button.
    if (row < 0) {
        if (button.button == SDL_CONTROLLER_BUTTON_BACK && (pause_allowed() || multiplayer_active()) &&
            !coin_play_active())
            host.pause_request = true;
        return;
    }
    // A press on another player's gamepad is dropped and the wait goes on.
    if (!from_controls_gamepad(button.which))
        return;
    bind_pad_input(controls_screen_player(), row, button.button);
    end_control_binding();
}

// The PAUSE menu's own events of one pass as menu flags (up 1, down 2,
// back 0x20, accept 0x40); Alt+Enter and F11 turn full screen over here.
int32_t pause_menu_events()
{
    int32_t flags = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        notice_mouse(event);
        switch (event.type) {
        case SDL_QUIT:
            switch_to_main_fiber();
            return 0;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            // A held key moves the selection once, not at the keyboard's repeat rate.
            if (event.key.repeat)
                break;
            bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
            // Stands before the plain Enter case, so Alt+Enter does not also accept the selected
            // entry. The changed setting is handled by run_host_frame after the menu has closed.
            if (key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT))) {
                settings.full_screen = toggle_full_screen();
                settings.settings_dirty = true;
            } else if (key.sym == SDLK_BACKSPACE || key.sym == SDLK_ESCAPE || key.sym == SDLK_AC_BACK) {
                flags |= 0x20;
            } else if (enter) {
                flags |= 0x40;
            } else if (key.sym == SDLK_DOWN) {
                flags |= 2;
            } else if (key.sym == SDLK_UP) {
                flags |= 1;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK && !coin_play_active())
                flags |= 0x20;
            break;
        default:
            // Gamepads can still be connected and removed while the menu is open.
            common_event(event);
            break;
        }
    }
    return flags;
}

// The players' new presses against the last sample as the PAUSE menu's
// flags: up, down, shoot accepts, jump and START back out.
int32_t pause_menu_presses(uint8_t previous[4])
{
    uint8_t inputs[4], start_presses = 0;
    sample_player_inputs(inputs, &start_presses);
    int32_t flags = start_presses ? 0x20 : 0;
    for (int player = 0; player < host_player_count; ++player) {
        // Keeps the bits that are down now and were up at the last sample. With 0x10 held before
        // and 0x14 now, the result is 0x04, which becomes flag 1 (up); the held shoot button does
        // not accept again.
        uint8_t presses = uint8_t(inputs[player] & ~previous[player]);
        previous[player] = inputs[player];
        flags |= (presses & 0x04 ? 1 : 0) | (presses & 0x08 ? 2 : 0) | (presses & 0x10 ? 0x40 : 0) |
                 (presses & 0x20 ? 0x20 : 0);
    }
    return flags;
}

#endif

} // namespace

#if !DUSTMOOR_ARCADE

// Runs its own loop inside the frame callback, so the board stands still until step_pause_menu
// gives a result other than pause_goes_on. Script passes, events, shots and pacing must therefore
// be handled in here as well.
void run_pause_menu()
{
    host.pause_request = false;
    save_eeprom_file();
    if (host.audio_device)
        SDL_PauseAudioDevice(host.audio_device, 1);
    uint8_t previous[4], start_presses = 0;
    // Buttons already down when the menu opens count as old, so they neither move nor accept until
    // released and pressed again. The START presses of this sample are dropped.
    sample_player_inputs(previous, &start_presses);
    frame_canvas_view background = place_frame(frame_canvas);
    draw_front_end_overlay(background);
    // The background with the menu over it, drawn afresh each pass.
    static uint32_t menu_canvas[frame_height * canvas_stride];
    frame_canvas_view view = background;
    // Same layout as the background, but with its own pixels: frame_canvas stays free of the menu
    // and can be copied again for the next pass.
    view.pixels = menu_canvas;
    int selection = 0, result = pause_goes_on;
    for (;;) {
        next_script_pass();
        // A script that ends while the menu is open ends the run here.
        if (script_has_ended())
            switch_to_main_fiber();
        hide_idle_cursor();
        int32_t flags = pause_menu_events();
        flags |= pause_menu_presses(previous);
        result = step_pause_menu(&selection, flags);
        if (result != pause_goes_on)
            break;
        // Wipes out the menu of the pass before; without the copy, old selections would show
        // through.
        std::memcpy(menu_canvas, frame_canvas, sizeof menu_canvas);
        bool shots = host.script && host.script->shot_count > 0;
        // The log must be started before the menu is drawn and taken after it, so that the shots
        // get the text drawn in this pass.
        if (shots)
            start_overlay_text_log();
        draw_pause_menu(view, selection);
        if (shots)
            write_due_shots(host.script, menu_canvas, canvas_stride, picture_width(), frame_height,
                            take_overlay_text_log());
        if (host.renderer && host.frame_texture) {
            // SDL wants the length of a row in bytes, and a pixel has four.
            SDL_UpdateTexture(host.frame_texture, nullptr, menu_canvas, canvas_stride * 4);
            present_picture();
        }
        if (!host_options.fast)
            pace_frame();
    }
    carry_out_pause_choice(result, selection);
    uint8_t inputs[4];
    // Sampled again after the choice, so that the button that made it is stored as already held
    // when play goes on. The menu keys are cleared for the same reason.
    sample_player_inputs(inputs, &start_presses);
    store_previous_inputs(inputs);
    host.menu_keys = 0;
    if (host.audio_device)
        SDL_PauseAudioDevice(host.audio_device, 0);
}

void pump_events()
{
    hide_idle_cursor();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        log_presses(event);
        notice_mouse(event);
        switch (event.type) {
        case SDL_QUIT:
            // The events left in the queue stay there.
            switch_to_main_fiber();
            return;
        case SDL_KEYDOWN:
            // The functions that key_pressed calls on, such as the full-screen switch, act once
            // per press, so repeats must not reach it.
            if (!event.key.repeat)
                key_pressed(event.key);
            break;
        case SDL_CONTROLLERAXISMOTION:
            axis_moved(event.caxis);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            button_pressed(event.cbutton);
            break;
        case SDL_FINGERDOWN:
            note_attract_press();
            break;
        default:
            common_event(event);
            break;
        }
    }
}

#else

void pump_events()
{
    hide_idle_cursor();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        log_presses(event);
        notice_mouse(event);
        // This build has no pause menu, so Escape ends the run just as closing the window does.
        if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) {
            switch_to_main_fiber();
            return;
        }
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            if (toggles_full_screen(event.key.keysym))
                toggle_full_screen();
            else if (event.key.keysym.sym == SDLK_F3)
                arcade_picture.smooth = !arcade_picture.smooth;
            else if (event.key.keysym.sym == SDLK_F4)
                arcade_picture.integer_scale = !arcade_picture.integer_scale;
            continue;
        }
        common_event(event);
    }
}

#endif

// Emptying each slot after closing it keeps a second call, or a late removal event, from closing
// the same gamepad twice.
void close_gamepad_slots()
{
    for (SDL_GameController*& gamepad : gamepad_slots) {
        if (gamepad)
            SDL_GameControllerClose(gamepad);
        gamepad = nullptr;
    }
}
