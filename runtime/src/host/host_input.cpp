/*
 * Turns keyboard and gamepad state into the game's input bytes through a table of bindings for
 * each player and control. is_control_down answers for one control, player_input_bits adds the
 * left stick and packs six controls into a byte, and the samplers pass that byte on, active high
 * to a caller or active low to the board's ports. bind_key and bind_pad_input edit the same table,
 * so a new binding counts from the next sample, and they write the controls file after the change.
 * Edge states kept between calls turn a held START or COIN into a single press.
 */
#include "runtime/src/host/host_input.h"

#include <SDL.h>

#include <cstring>
#include <strings.h>

#include "runtime/src/board.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/input_script.h"

#if !DUSTMOOR_ARCADE
#include "extended/host/front_end_calls.h"
#endif

control_binding controls[host_player_count][control_count];
SDL_GameController* gamepad_slots[host_player_count];

namespace {

// In the order of the full list: the arcade edition looks its control 6 up through full_index as
// entry 7, and so gets coin, not start.
constexpr const char* control_names[8] = {"up", "down", "left", "right", "shoot", "jump", "start", "coin"};
// The controls' indexes in the full list of eight (the arcade edition skips start).
#if DUSTMOOR_ARCADE
constexpr int full_index[control_count] = {0, 1, 2, 3, 4, 5, 7};
#else
constexpr int full_index[control_count] = {0, 1, 2, 3, 4, 5, 6, 7};
#endif

// Default keys by full control index and player: two slots each.
constexpr SDL_Scancode default_keys[8][host_player_count][2] = {
    {{SDL_SCANCODE_UP}, {SDL_SCANCODE_R}, {SDL_SCANCODE_I}, {SDL_SCANCODE_KP_8}},
    {{SDL_SCANCODE_DOWN}, {SDL_SCANCODE_F}, {SDL_SCANCODE_K}, {SDL_SCANCODE_KP_2}},
    {{SDL_SCANCODE_LEFT}, {SDL_SCANCODE_D}, {SDL_SCANCODE_J}, {SDL_SCANCODE_KP_4}},
    {{SDL_SCANCODE_RIGHT}, {SDL_SCANCODE_G}, {SDL_SCANCODE_L}, {SDL_SCANCODE_KP_6}},
    {{SDL_SCANCODE_Z, SDL_SCANCODE_LCTRL}, {SDL_SCANCODE_A}, {SDL_SCANCODE_RCTRL}, {SDL_SCANCODE_KP_0}},
    {{SDL_SCANCODE_X, SDL_SCANCODE_LALT}, {SDL_SCANCODE_S}, {SDL_SCANCODE_RSHIFT}, {SDL_SCANCODE_KP_PERIOD}},
    {{SDL_SCANCODE_RETURN, SDL_SCANCODE_1}, {SDL_SCANCODE_2}, {SDL_SCANCODE_3}, {SDL_SCANCODE_4}},
    {{SDL_SCANCODE_5}, {SDL_SCANCODE_6}, {SDL_SCANCODE_7}, {SDL_SCANCODE_8}},
};
// One set of buttons serves all players, since each player reads a gamepad slot of their own.
constexpr int default_pad[8] = {SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                                SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
                                SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_BACK};

#if !DUSTMOOR_ARCADE
// The last frame's START and COIN states, for the press edges.
bool start_was_down[host_player_count];
bool coin_was_down[host_player_count];

// control_being_bound gives a negative number when no binding is being captured. While one is, the
// sampler holds input back, so that the press choosing the binding does not also act in the game.
bool binding_in_progress() { return control_being_bound() >= 0; }
#endif

// The word may stand anywhere in the name and in any case. A null gamepad, or one without a name,
// counts as no remote.
bool name_says_remote(SDL_GameController* gamepad)
{
    const char* name = gamepad ? SDL_GameControllerName(gamepad) : nullptr;
    return name && strcasestr(name, "remote") != nullptr;
}

bool valid_player_control(int player, int control)
{
    return player >= 0 && player < host_player_count && control >= 0 && control < control_count;
}

// A missing gamepad reads as a centred stick, so the thresholds in player_input_bits are not met.
int16_t left_stick(SDL_GameController* gamepad, SDL_GameControllerAxis axis)
{
    return gamepad ? SDL_GameControllerGetAxis(gamepad, axis) : 0;
}

// The player's input byte as the six bits the port carries.
uint8_t player_input_bits(int player, SDL_GameController* gamepad)
{
    // An axis runs to about 32767 each way, so 8000 is roughly a quarter of the travel. SDL's y
    // grows downwards, hence negative y for up.
    int16_t x = left_stick(gamepad, SDL_CONTROLLER_AXIS_LEFTX);
    int16_t y = left_stick(gamepad, SDL_CONTROLLER_AXIS_LEFTY);
    uint8_t bits = 0;
    // Stick and bindings are joined, and opposite directions do not cancel: the left key with the
    // stick at x = 12000 gives 0x03.
    if (is_control_down(player, gamepad, control_left) || x < -8000)
        bits |= 0x01;
    if (is_control_down(player, gamepad, control_right) || x > 8000)
        bits |= 0x02;
    if (is_control_down(player, gamepad, control_up) || y < -8000)
        bits |= 0x04;
    if (is_control_down(player, gamepad, control_down) || y > 8000)
        bits |= 0x08;
    if (is_control_down(player, gamepad, control_shoot))
        bits |= 0x10;
    if (is_control_down(player, gamepad, control_jump))
        bits |= 0x20;
    return bits;
}

} // namespace

void set_default_controls(int player)
{
    if (player < 0 || player >= host_player_count)
        return;
    for (int control = 0; control < control_count; ++control) {
        int full = full_index[control];
        control_binding& binding = controls[player][control];
        binding.name = control_names[full];
        binding.keys[0] = default_keys[full][player][0];
        // A default with a single key leaves this slot at 0, which means none.
        binding.keys[1] = default_keys[full][player][1];
        binding.pad[0] = default_pad[full];
        binding.pad[1] = -1;
        binding.pad[2] = -1;
    }
}

void restore_default_controls(int player)
{
    set_default_controls(player);
    write_controls_file();
}

bool is_control_down(int player, SDL_GameController* gamepad, int control)
{
    if (!valid_player_control(player, control))
        return false;
    const control_binding& binding = controls[player][control];
    int key_count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&key_count);
    // An empty slot holds 0 and is skipped; the upper bound keeps the index inside SDL's array. A
    // script's held keys count like real ones.
    for (int32_t key : binding.keys)
        if (key > 0 && key < key_count && (keys[key] || script_keys_down[key]))
            return true;
    if (!gamepad)
        return false;
    for (int32_t input : binding.pad) {
        if (input == pad_left_trigger || input == pad_right_trigger) {
            SDL_GameControllerAxis axis =
                input == pad_left_trigger ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            // A trigger is an axis from 0 to 32767, so it counts as down from about a quarter of
            // its travel.
            if (SDL_GameControllerGetAxis(gamepad, axis) > 8192)
                return true;
        } else if (input >= 0 && input < SDL_CONTROLLER_BUTTON_MAX) {
            if (SDL_GameControllerGetButton(gamepad, SDL_GameControllerButton(input)))
                return true;
        }
    }
    return false;
}

#if !DUSTMOOR_ARCADE

void sample_player_inputs(uint8_t inputs[4], uint8_t* start_presses)
{
    *start_presses = 0;
    bool binding = binding_in_progress();
    for (int player = 0; player < host_player_count; ++player) {
        SDL_GameController* gamepad = gamepad_slots[player];
        uint8_t bits = player_input_bits(player, gamepad);
        bool start = is_control_down(player, gamepad, control_start);
        // Only the change from up to down counts. A press by player index 1 sets 0x02 in the mask.
        if (start && !start_was_down[player] && !binding)
            *start_presses = uint8_t(*start_presses | 1 << player);
        // Recorded during a capture too, so a button still held when the capture ends is not taken
        // for a new press.
        start_was_down[player] = start;
        // A remote control steers its player but inserts no coins.
        bool coin = is_control_down(player, name_says_remote(gamepad) ? nullptr : gamepad, control_coin);
        if (coin && !coin_was_down[player] && !binding)
            insert_coin(player);
        coin_was_down[player] = coin;
        inputs[player] = binding ? 0 : bits;
    }
}

#else

void sample_player_inputs(uint8_t inputs[4], uint8_t* start_presses)
{
    for (int player = 0; player < host_player_count; ++player)
        inputs[player] = player_input_bits(player, gamepad_slots[player]);
    *start_presses = 0;
}

#endif

void sample_arcade_inputs()
{
    // The ports are active low: all bits start at 1 and a coin clears its player's bit, so index 2
    // alone leaves 0xFB.
    uint8_t coins = 0xFF;
    for (int player = 0; player < host_player_count; ++player) {
        SDL_GameController* gamepad = gamepad_slots[player];
        // Inverted for the port: left and shoot together are 0x11 and are written as 0xEE.
        board.input_ports[1 + player] = uint8_t(~player_input_bits(player, gamepad));
        if (is_control_down(player, name_says_remote(gamepad) ? nullptr : gamepad, control_coin))
            coins = uint8_t(coins & ~(1 << player));
    }
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    if (keys[SDL_SCANCODE_9])
        coins = uint8_t(coins & ~0x10);
    board.input_ports[0] = coins;
    // The condition covers both parts before the choice: F2 held or the service option gives 0,
    // otherwise 1.
    board.input_ports[5] = keys[SDL_SCANCODE_F2] || host_options.service ? 0 : 1;
}

void bind_key(int player, int control, int scancode)
{
    if (!valid_player_control(player, control) || scancode <= 0 || scancode >= SDL_NUM_SCANCODES)
        return;
    for (int other = 0; other < control_count; ++other) {
        if (other == control)
            continue;
        int32_t* keys = controls[player][other].keys;
        // Slot 1 is tested before slot 0, so a key found in both is gone from both once slot 1
        // moves down.
        if (keys[1] == scancode)
            keys[1] = 0;
        if (keys[0] == scancode) {
            keys[0] = keys[1];
            keys[1] = 0;
        }
    }
    int32_t* keys = controls[player][control].keys;
    // With keys {X, LALT}, binding C gives {C, X} and drops LALT, while binding LALT swaps the
    // two. A key already in slot 0 changes nothing.
    if (keys[0] != scancode) {
        keys[1] = keys[0];
        keys[0] = scancode;
    }
    write_controls_file();
}

void bind_pad_input(int player, int control, int pad_input)
{
    if (!valid_player_control(player, control) || pad_input < 0 || pad_input > pad_right_trigger)
        return;
    for (int other = 0; other < control_count; ++other) {
        if (other == control)
            continue;
        int32_t* pad = controls[player][other].pad;
        for (int slot = 0; slot < control_pad_slots; ++slot) {
            if (pad[slot] != pad_input)
                continue;
            for (int later = slot; later + 1 < control_pad_slots; ++later)
                pad[later] = pad[later + 1];
            pad[control_pad_slots - 1] = -1;
            // The next input has just moved into this slot, so the slot is looked at again. The -1
            // put at the end never equals pad_input, which ends the loop.
            --slot;
        }
    }
    int32_t* pad = controls[player][control].pad;
    // Only the slots up to the input's old place shift. From {4, 9, 12}, binding 9 gives {9, 4,
    // 12}, and binding 7 gives {7, 4, 9}, dropping 12.
    int from = pad[0] == pad_input ? 0 : pad[1] == pad_input ? 1 : 2;
    for (int slot = from; slot > 0; --slot)
        pad[slot] = pad[slot - 1];
    pad[0] = pad_input;
    write_controls_file();
}
