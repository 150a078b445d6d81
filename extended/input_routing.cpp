/*
 * Carries the four user players' controls to the board's ports, where a pressed control is a 0
 * bit. On each call route_player_inputs works out the new presses, puts the coin bits on port 0,
 * moves a starting game on to the game state and then branches on the front end's state. In a game
 * the bits go to the slot each player drives; in the menus they become menu flags. Credits, coin
 * pulses, start pulses and continue counts are kept in front_end between frames, so the coin step
 * has to run before the start pulses that wait for it.
 */
#include "extended/input_routing.h"

#include "dustmoor/flow/player_panels.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/work_ram.h"
#include "extended/extended_modes.h"
#include "extended/front_end.h"
#include "extended/front_end_hooks.h"
#include "extended/host/settings.h"
#include "extended/menu_picture.h"
#include "extended/rider_choice.h"
#include "runtime/src/board.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"

namespace {

// A coin: 2 frames on, 3 off.
constexpr uint8_t coin_pulse_frames = 5;
// A start: 1 frame with shoot released, then 3 with it pressed.
constexpr uint8_t start_pulse_frames = 4;
constexpr uint8_t coin_sound = 1;
constexpr uint8_t panel_text_attribute = 160;

// A player without a slot has a negative one, so the range test must come before the shift.
bool slot_in_play(int slot) { return slot >= 0 && (slots_in_play() & (1 << slot)) != 0; }

uint8_t game_credits_of_slot(int slot) { return read_work_byte(player_credits + 2u * uint32_t(slot)); }

// Holding at 255 keeps a full count from wrapping to 0, which would wipe the credits or forget the
// continues used.
uint8_t add_one_up_to_255(uint8_t count) { return count < 255 ? uint8_t(count + 1) : count; }

uint8_t phase() { return read_work_byte(game_phase); }

// A running game outside its play (4) and continue phases (7 and above).
bool between_plays() { return read_work_byte(game_mode) == 2 && phase() != 4 && phase() < 7; }

// The menu flags of a player's new presses.
int32_t menu_flags_of(uint8_t presses)
{
    int32_t flags = 0;
    if (presses & control_left_bit)
        flags |= menu_left;
    if (presses & control_right_bit)
        flags |= menu_right;
    if (presses & control_up_bit)
        flags |= menu_up;
    if (presses & control_down_bit)
        flags |= menu_down;
    if (presses & control_shoot_bit)
        flags |= menu_press;
    if (presses & control_jump_bit)
        flags |= menu_back;
    return flags;
}

void write_player_port(int slot, uint8_t bits) { board.input_ports[1 + slot] = uint8_t(~bits); }

// Auto shoot while SHOOT is held in play: 3 frames on, 3 off.
uint8_t with_auto_shoot(int player, uint8_t bits)
{
    uint8_t& cycle = front_end.auto_shoot_phase[player];
    // Resetting the cycle here makes the next press of SHOOT begin with its on frames instead of
    // somewhere inside an old cycle.
    if (!settings.auto_shoot[player] || !(bits & control_shoot_bit) || (phase() != 4 && phase() != 8)) {
        cycle = 0;
        return bits;
    }
    if (cycle >= 3)
        bits = uint8_t(bits & ~control_shoot_bit);
    cycle = uint8_t((cycle + 1) % 6);
    return bits;
}

} // namespace

bool coin_play_active() { return settings.coins == 1 && !front_end.velkor_code_game; }

bool has_credit(int player)
{
    if (front_end.credits[player] != 0)
        return true;
    // A credit leaves front_end.credits when its pulse begins, so the pulse and the game's own
    // count are looked at too; otherwise a coin on its way would count as no credit.
    int slot = front_end.player_slot[player];
    return slot >= 0 && (front_end.coin_pulse[slot] != 0 || game_credits_of_slot(slot) != 0);
}

bool has_continues_left(int player)
{
    // With a limit of 3, a player in the game with 2 continues used still has one and with 3 has
    // none. A player not yet in this game always passes.
    int limit = continues_limit(settings.continues);
    return !(limit < 10 && (front_end.players_in_game & (1 << player)) &&
             front_end.continues_used[player] >= limit);
}

uint8_t run_coin_pulses()
{
    int32_t state = front_end.state;
    // Outside these states the pulses are not stepped, so a running one keeps its count.
    if (!coin_play_active() || (state != state_rider_choice && state != state_starting && state != state_game))
        return 0;
    for (int player = 0; player < 4; ++player) {
        int slot = front_end.player_slot[player];
        // One coin at a time for each slot, and none while the player is still joining. The pulse
        // set here is already stepped by the loop below in the same frame.
        if (front_end.credits[player] > 0 && slot >= 0 && front_end.joining[player] == 0 &&
            front_end.coin_pulse[slot] == 0) {
            --front_end.credits[player];
            front_end.coin_pulse[slot] = coin_pulse_frames;
        }
    }
    uint8_t bits = 0;
    for (int slot = 0; slot < 4; ++slot) {
        uint8_t& pulse = front_end.coin_pulse[slot];
        if (pulse == 0)
            continue;
        // Counts 5 and 4 set the bit, and 3, 2 and 1 leave it clear, so two credits go out as
        // 11000 11000 over ten frames.
        if (pulse > 3)
            bits = uint8_t(bits | 1 << slot);
        --pulse;
    }
    return bits;
}

uint8_t start_pulse_input(int slot, uint8_t bits)
{
    uint8_t& pulse = front_end.start_pulse[slot];
    if (pulse == 0)
        return bits;
    // In coin play the start pulse keeps its full count until the player's credits have been sent
    // and the last coin pulse has ended.
    if (coin_play_active()) {
        int player = player_of_slot(slot);
        if (front_end.coin_pulse[slot] != 0 || (player >= 0 && front_end.credits[player] != 0))
            return bits;
    }
    --pulse;
    // The count goes from 4 to 3 on the released frame, then 2, 1 and 0 press shoot. The release
    // comes first so that a player already holding shoot still produces a new press.
    return pulse == 3 ? uint8_t(bits & ~control_shoot_bit) : uint8_t(bits | control_shoot_bit);
}

void insert_coin(int player)
{
    if (!coin_play_active() || player < 0 || player > 3 || !coin_allowed(player))
        return;
    switch (front_end.state) {
    case state_rider_choice: enter_rider_choice(player); break;
    case state_starting: break;
    case state_game:
        if (front_end.player_slot[player] < 0 && front_end.joining[player] == 0)
            start_join_in(player);
        break;
    case state_presentation:
    // Here a coin acts as a menu press and returns before any credit is added.
    case state_attract: front_end.menu_input |= menu_press; return;
    default: return;
    }
    if (front_end.player_slot[player] < 0)
        push_sound_code(coin_sound);
    front_end.credits[player] = add_one_up_to_255(front_end.credits[player]);
}

void store_previous_inputs(const uint8_t inputs[4])
{
    // Takes the inputs as seen without routing them, so a control held now is not a new press at
    // the next route_player_inputs.
    for (int player = 0; player < 4; ++player)
        front_end.previous_input[player] = inputs[player];
}

void count_continues()
{
    uint8_t in_play = slots_in_play();
    // Slots in play now that were not at the last call: seen 0001 and now 0101 gives 0100.
    uint8_t newly = uint8_t(in_play & ~front_end.slots_in_play_seen);
    for (int slot = 0; slot < 4; ++slot) {
        int player = player_of_slot(slot);
        if (!(newly & (1 << slot)) || player < 0)
            continue;
        // A player's first entry only marks them as in the game; each later entry counts as a
        // continue.
        if (front_end.players_in_game & (1 << player))
            front_end.continues_used[player] = add_one_up_to_255(front_end.continues_used[player]);
        front_end.players_in_game = uint8_t(front_end.players_in_game | 1 << player);
    }
    front_end.slots_in_play_seen = in_play;
    // This follows the counting above, so a continue taken this frame already weighs against the
    // limit.
    uint8_t continuing = read_work_byte(continue_players);
    for (int slot = 0; slot < 4; ++slot) {
        int player = player_of_slot(slot);
        if ((continuing & (1 << slot)) && player >= 0 && !has_continues_left(player))
            continuing = uint8_t(continuing & ~(1 << slot));
    }
    write_work_byte(continue_players, continuing);
}

void route_game_inputs(const uint8_t inputs[4], const uint8_t new_presses[4], uint8_t start_mask)
{
    bool late_continue = phase() == 7 && read_work_byte(game_phase_step) >= 3;
    count_continues();
    if (!between_plays())
        front_end.skip_between_plays = 0;
    uint8_t slot_bits[4] = {0, 0, 0, 0};
    for (int player = 0; player < 4; ++player) {
        int slot = front_end.player_slot[player];
        bool in_play = slot_in_play(slot);
        bool start = (start_mask & (1 << player)) != 0;
        uint8_t bits = inputs[player];
        if (front_end.joining[player] != 0) {
            run_join_in_choice(player, new_presses[player], start);
            continue;
        }
        if (start && !in_play) {
            // A player with a slot and credit in coin play goes straight to the start pulse.
            // Others try to join in first, and a successful join ends their turn for this frame.
            if (!(coin_play_active() && slot >= 0 && has_credit(player)) && start_join_in(player))
                continue;
            if (slot >= 0 && has_continues_left(player))
                front_end.start_pulse[slot] = start_pulse_frames;
        } else if (start && in_play) {
            // In phases 4 and 8 a start from a player in play has no effect, as the pulse would
            // only press shoot.
            if (phase() != 4 && phase() != 8)
                front_end.start_pulse[slot] = start_pulse_frames;
            if (between_plays())
                front_end.skip_between_plays = 1;
        }
        // A player out of play keeps only the directions, except late in the continue phase. A
        // start pulse still gets through because it is added after this.
        if (!in_play && !late_continue)
            bits = uint8_t(bits & ~(control_shoot_bit | control_jump_bit));
        bits = with_auto_shoot(player, bits);
        if (slot >= 0) {
            slot_bits[slot] = uint8_t(slot_bits[slot] | bits);
        } else if (late_continue) {
            // The first slot that no user player drives; with all four
            // driven the bits go nowhere.
            for (int free_slot = 0; free_slot < 4; ++free_slot)
                if (player_of_slot(free_slot) < 0) {
                    slot_bits[free_slot] = uint8_t(slot_bits[free_slot] | bits);
                    break;
                }
        }
    }
    // Writes all four ports, so a slot nobody drives reads as released. The start pulse comes last
    // and overrides both the player's shoot bit and auto shoot.
    for (int slot = 0; slot < 4; ++slot)
        write_player_port(slot, start_pulse_input(slot, slot_bits[slot]));
}

void route_player_inputs(const uint8_t inputs[4], uint8_t start_mask)
{
    uint8_t in[4], new_presses[4];
    for (int player = 0; player < 4; ++player) {
        in[player] = inputs[player];
        // Previous 0x11 and current 0x13 give 0x02. The unfiltered inputs are stored, so
        // lone_rider_filter cannot create false presses in the next frame.
        new_presses[player] = uint8_t(inputs[player] & ~front_end.previous_input[player]);
        front_end.previous_input[player] = inputs[player];
    }
    board.input_ports[0] = uint8_t(~run_coin_pulses());

    if (front_end.state == state_starting && read_work_byte(game_mode) == 2) {
        set_front_end_state(state_game);
        front_end.players_in_game = 0;
        for (int player = 0; player < 4; ++player) {
            int slot = front_end.player_slot[player];
            if (slot >= 0 && (front_end.start_slots & (1 << slot)))
                front_end.players_in_game = uint8_t(front_end.players_in_game | 1 << player);
            front_end.joining[player] = 0;
            front_end.continues_used[player] = 0;
        }
        // The starting slots count as already seen and their players as in the game, so
        // count_continues does not take their first entry for a continue.
        front_end.slots_in_play_seen = front_end.start_slots;
        apply_code_start();
        reset_mode_counters();
    }
    if (front_end.state == state_rider_choice || front_end.state == state_game)
        lone_rider_filter(in, new_presses, &start_mask);

    switch (front_end.state) {
    case state_game:
        route_game_inputs(in, new_presses, start_mask);
        rush_auto_inputs();
        return;
    case state_rider_choice:
        // The board sees every control released during the choice, so the presses stay with the
        // front end.
        for (int slot = 0; slot < 4; ++slot)
            write_player_port(slot, 0);
        handle_rider_choice_input(new_presses, start_mask);
        return;
    case state_starting:
        for (int slot = 0; slot < 4; ++slot)
            write_player_port(slot, start_pulse_input(slot, 0));
        return;
    default:
        for (int player = 0; player < 4; ++player) {
            write_player_port(player, 0);
            bool start = (start_mask & (1 << player)) != 0;
            // 0x3F covers the six control bits. If several players press in one frame, the
            // highest-numbered one becomes active.
            if (start || (new_presses[player] & 0x3F))
                front_end.active_player = player;
            front_end.menu_input |= menu_flags_of(new_presses[player]) | (start ? menu_accept : 0);
        }
        return;
    }
}

void draw_panel_press_start(uint8_t slot)
{
    draw_player_join_text(slot);
    int player = player_of_slot(slot);
    bool blank = lone_rider_other_slot(slot) ||
                 (front_end.state == state_game && player >= 0 && !has_continues_left(player));
    // In coin play the text from draw_player_join_text stays, unless the slot has to be blank.
    if (coin_play_active() && !blank)
        return;
    // Each text is eight characters long, so it covers the whole of the one before; PRESS and
    // START change places every 32 counts.
    const char* text = blank                                  ? "@@@@@@@@"
                       : (read_work_byte(vblank_count_low) & 0x20) ? "@PRESS@@"
                                                                 : "@START@@";
    uint32_t address = program_table_element(player_join_text_tile_addresses, slot);
    uint32_t font = program_table_element(font_table_0090e4, 0);
    set_text_colour(panel_text_attribute);
    for (const char* c = text; *c; ++c)
        address = draw_glyph(0, glyph_of(uint8_t(*c)), address, font);
}
