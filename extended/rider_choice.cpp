// CHOOSE YOUR RIDER before a game, over the game's own rider-select picture,
// and the join-in choice inside a running game: which board slot (rider)
// each user player drives.
#include "extended/rider_choice.h"

#include <cstdio>

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "extended/input_routing.h"
#include "extended/menu_picture.h"
#include "extended/menu_screens.h"
#include "extended/overlay.h"
#include "runtime/src/ram_access.h"

const char* const rider_names[4] = {"DARRO", "JEBBO", "LUM", "ESTRAVO"};
const uint32_t player_colours[4] = {0xFF5050, 0x50A0FF, 0x50E050, 0xFFD040};

namespace {

constexpr uint8_t choice_sound = 37;
constexpr uint8_t lock_sound = 1;
// Successive settled frames needed before the game starts; run_rider_choice_frame counts them and
// any unsettled frame sets the count back to 0.
constexpr int32_t choice_start_frames = 45;

const char* const player_labels[4] = {"1P", "2P", "3P", "4P"};

// The forced rider of a VELKOR CODE game with SAME RIDER, or -1.
int forced_rider()
{
    // code_same_rider counts from 1 and riders from 0, so 3 forces rider 2; values outside 1 to 4
    // force none.
    return front_end.velkor_code_game && front_end.code_same_rider >= 1 && front_end.code_same_rider <= 4
               ? front_end.code_same_rider - 1
               : -1;
}

// Only a locked cursor blocks a rider, so players still choosing may share one.
bool locked_by_other(int player, int rider)
{
    for (int k = 0; k < 4; ++k)
        if (k != player && front_end.choice_locked[k] && front_end.choice_cursor[k] == rider)
            return true;
    return false;
}

// Tries start, then the other riders in the direction of step. Three other players can lock at
// most three riders, so the search finds one. A forced rider is returned at once, locked or not.
int next_free_rider(int player, int start, int step)
{
    int forced = forced_rider();
    if (forced >= 0)
        return forced;
    // % keeps the sign of a negative number, so 4 is added before the second %: a start of -1
    // becomes 3.
    int rider = ((start % 4) + 4) % 4;
    for (int tries = 0; tries < 4; ++tries, rider = ((rider + step) % 4 + 4) % 4)
        if (!locked_by_other(player, rider))
            return rider;
    return -1;
}

// The active player closes the choice for everyone, but no longer once somebody has locked in,
// which in coin play must also be paid for. Any other player only drops out and may enter again.
void leave_rider_choice(int player)
{
    if (player == front_end.active_player) {
        bool locked = false;
        for (int k = 0; k < 4; ++k)
            locked = locked || front_end.choice_locked[k];
        if (locked && (!coin_play_active() || front_end.choice_paid))
            return;
        return_to_menu();
        return;
    }
    front_end.choice_cursor[player] = -1;
}

int lowest_undriven_slot()
{
    for (int slot = 0; slot < 4; ++slot)
        if (player_of_slot(slot) < 0)
            return slot;
    return -1;
}

// Rider and slot can differ: the rider's own slot is used unless another player drives it,
// otherwise the lowest undriven one. With rider 0 forced, the first two players to lock get slots
// 0 and 1.
void lock_in(int player)
{
    int rider = front_end.choice_cursor[player];
    int slot = rider;
    int driver = player_of_slot(rider);
    if (driver >= 0 && driver != player)
        slot = lowest_undriven_slot();
    if (slot < 0)
        return;
    assign_player_slot(player, slot);
    front_end.choice_locked[player] = 1;
    front_end.choice_start_timer = 0;
    push_sound_code(lock_sound);
    // Moves unlocked players off the rider just taken. Under a forced rider next_free_rider
    // returns the same rider, so they stay.
    for (int k = 0; k < 4; ++k)
        if (k != player && !front_end.choice_locked[k] && front_end.choice_cursor[k] == rider)
            front_end.choice_cursor[k] = next_free_rider(k, rider, 1);
    // choice_paid is shared: one player locking with a credit pays for the whole choice.
    if (coin_play_active() && has_credit(player))
        front_end.choice_paid = 1;
}

bool join_in_open()
{
    if (front_end.state != state_game || front_end.pause_action || read_work_byte(game_mode) != 2)
        return false;
    uint8_t phase = read_work_byte(game_phase);
    return phase == 4 || phase == 6 || phase == 8 || (phase == 7 && read_work_byte(game_phase_step) <= 2);
}

// A driver without a continue bit does not hold the slot; assign_player_slot later takes it from
// them. With a forced rider two players may point at the same slot, until the first to confirm
// sets its start pulse.
bool slot_joinable(int player, int slot)
{
    if ((slots_in_play() & (1 << slot)) || front_end.start_pulse[slot] != 0)
        return false;
    int driver = player_of_slot(slot);
    if (driver >= 0 && driver != player && (read_work_byte(continue_players) & (1 << slot)))
        return false;
    if (forced_rider() < 0)
        for (int k = 0; k < 4; ++k)
            if (k != player && front_end.joining[k] == slot + 1)
                return false;
    return true;
}

// Unlike the rider search this one can fail, and callers take -1 as no way in.
int next_joinable_slot(int player, int start, int step)
{
    int slot = ((start % 4) + 4) % 4;
    for (int tries = 0; tries < 4; ++tries, slot = ((slot + step) % 4 + 4) % 4)
        if (slot_joinable(player, slot))
            return slot;
    return -1;
}

void swap_bytes(uint32_t a, uint32_t b)
{
    uint8_t t = read_work_byte(a);
    write_work_byte(a, read_work_byte(b));
    write_work_byte(b, t);
}

void swap_words(uint32_t a, uint32_t b)
{
    uint16_t t = read_work_word(a);
    write_work_word(a, read_work_word(b));
    write_work_word(b, t);
}

void swap_longs(uint32_t a, uint32_t b)
{
    uint32_t t = read_work_long(a);
    write_work_long(a, read_work_long(b));
    write_work_long(b, t);
}

// Where a rectangle of the upright picture stands in the picture shown:
// with SCREEN UPSIDE DOWN the board turns its whole picture half a turn, so
// what marks a rider moves with it.
void place_in_picture(int* x, int* y, int w, int h)
{
    // The far corner becomes the near one, hence the subtracted w and h. Rider 0's frame at x 2,
    // 68 wide, goes to 288 - 2 - 68 = 218, which is rider 3's column.
    if (!settings.screen)
        return;
    *x = 288 - *x - w;
    *y = 224 - *y - h;
}

// The bars are two pixels thick and lie inside the rectangle, so frames inset by 3 keep a
// one-pixel gap.
void draw_frame_lines(const frame_canvas_view& canvas, int x, int y, int w, int h, uint32_t colour)
{
    fill_rect(canvas, x, y, w, 2, colour);
    fill_rect(canvas, x, y + h - 2, w, 2, colour);
    fill_rect(canvas, x, y, 2, h, colour);
    fill_rect(canvas, x + w - 2, y, 2, h, colour);
}

int full_width(const frame_canvas_view& canvas) { return canvas.left_extra + 288 + canvas.right_extra; }

} // namespace

bool rider_select_showing()
{
    return read_work_byte(game_mode) == 1 && read_work_byte(game_mode_step) == 1 && read_work_byte(game_phase) == 2 &&
           read_work_byte(game_phase_step) == 1;
}

// Clears earlier claims on the slot first, so no slot has two drivers and player_of_slot has at
// most one answer.
void assign_player_slot(int player, int slot)
{
    for (int k = 0; k < 4; ++k)
        if (front_end.player_slot[k] == slot)
            front_end.player_slot[k] = -1;
    front_end.player_slot[player] = slot;
}

// Bytes 2 to 11 of the two records change places, along with the counters kept outside them. The
// continue bit is moved, not swapped: from 0 to 2 turns binary 0001 into 0100.
void swap_slot_records(int from, int to)
{
    uint32_t a = player_stats_of(uint32_t(from)), b = player_stats_of(uint32_t(to));
    swap_longs(a + 2, b + 2);
    swap_longs(a + 6, b + 6);
    swap_bytes(a + 10, b + 10);
    swap_bytes(a + 11, b + 11);
    swap_bytes(deaths_counters + uint32_t(from), deaths_counters + uint32_t(to));
    swap_words(bounty_share_counters + 2 * uint32_t(from), bounty_share_counters + 2 * uint32_t(to));
    uint8_t bits = read_work_byte(continue_players);
    write_work_byte(continue_players, uint8_t((bits & ~(1 << from)) | (1 << to)));
}

// Wipes every player's slot, cursor and lock before the opening player gets a cursor, so nothing
// carries over from an earlier game.
void start_rider_choice(int player)
{
    set_front_end_state(state_rider_choice);
    for (int k = 0; k < 4; ++k) {
        front_end.player_slot[k] = -1;
        front_end.choice_cursor[k] = -1;
        front_end.choice_locked[k] = 0;
        front_end.joining[k] = 0;
    }
    front_end.active_player = player;
    int forced = forced_rider();
    front_end.choice_cursor[player] = forced > 0 ? forced : 0;
    front_end.choice_start_timer = 0;
    front_end.choice_paid = 0;
    leave_menu_picture();
    set_attract_step(1);
    // rider_select_showing asks for step 1, so presses are ignored until the phase has moved on
    // from this 0.
    write_work_byte(game_phase_step, 0);
}

void enter_rider_choice(int player)
{
    if (player >= 0 && player < 4 && front_end.choice_cursor[player] < 0)
        front_end.choice_cursor[player] = next_free_rider(player, 0, 1);
}

void handle_rider_choice_input(const uint8_t new_presses[4], uint8_t start_mask)
{
    if (!rider_select_showing())
        return;
    bool coins = coin_play_active();
    // The state is tested on each pass because a player's back press can end the choice, and later
    // players' presses must then not count.
    for (int i = 0; i < 4 && front_end.state == state_rider_choice; ++i) {
        uint8_t pressed = new_presses[i];
        bool chosen = (pressed & control_shoot_bit) || (start_mask & (1 << i));
        bool back = (pressed & control_jump_bit) != 0;
        int step = (pressed & control_left_bit) ? -1 : (pressed & control_right_bit) ? 1 : 0;
        // A locked player can't move or unlock. In coin play a press with a credit can still pay,
        // and until then the active player may back out.
        if (front_end.choice_locked[i]) {
            if (chosen && coins && has_credit(i))
                front_end.choice_paid = 1;
            else if (coins && !front_end.choice_paid && i == front_end.active_player && back)
                return_to_menu();
            continue;
        }
        // The first press only brings up a cursor; locking in takes another one.
        if (front_end.choice_cursor[i] < 0) {
            if (chosen) {
                front_end.choice_cursor[i] = next_free_rider(i, 0, 1);
                push_sound_code(choice_sound);
            }
            continue;
        }
        if (back) {
            leave_rider_choice(i);
            continue;
        }
        if (step != 0 && forced_rider() < 0) {
            // A left step from rider 0 gives (0 - 1 + 4) % 4 = 3. If the search returns to the
            // player's own rider, no sound is made.
            int rider = next_free_rider(i, (front_end.choice_cursor[i] + step + 4) % 4, step);
            if (rider >= 0 && rider != front_end.choice_cursor[i]) {
                front_end.choice_cursor[i] = rider;
                push_sound_code(choice_sound);
            }
        }
        // A forced rider stays free for everyone: each takes another slot.
        if (chosen && (forced_rider() >= 0 || !locked_by_other(i, front_end.choice_cursor[i])))
            lock_in(i);
    }
}

void run_rider_choice_frame(int32_t menu_input)
{
    bool showing = rider_select_showing();
    if (showing) {
        // Written on every frame that shows the picture, which holds the countdown at 14 however
        // long the players take.
        write_work_byte(mode_countdown, 14);
        if (menu_input & menu_back)
            leave_rider_choice(front_end.active_player);
    }
    if (front_end.state != state_rider_choice)
        return;
    bool coins = coin_play_active();
    if (coins)
        write_work_byte(free_play_setting, showing ? 0 : 1);
    // The mask holds slots, not players: slots 0 and 2 give 1 | 4 = 5. A locked coin player
    // without a credit is left out but holds nobody up, while an unlocked cursor does.
    uint8_t ready = 0;
    bool waiting = false, coins_pending = false;
    for (int k = 0; k < 4; ++k) {
        if (front_end.choice_locked[k]) {
            int slot = front_end.player_slot[k];
            if (slot >= 0 && (!coins || has_credit(k))) {
                ready = uint8_t(ready | 1 << slot);
                if (coins && (front_end.credits[k] || front_end.coin_pulse[slot]))
                    coins_pending = true;
            }
        } else if (front_end.choice_cursor[k] >= 0) {
            waiting = true;
        }
    }
    if (ready == 0 || waiting || (coins && !front_end.choice_paid)) {
        front_end.choice_start_timer = 0;
        return;
    }
    // Pending coins delay the start without resetting the count, so once they clear, a count
    // already past the limit starts the game at once.
    if (++front_end.choice_start_timer >= choice_start_frames && !coins_pending)
        enter_starting_state(ready);
}

// joining stores slot + 1 so that 0 can mean not joining. The search begins at the player's
// earlier slot, which is offered first if it is joinable.
bool start_join_in(int player)
{
    if (!join_in_open() || !has_continues_left(player))
        return false;
    int own = front_end.player_slot[player];
    int slot = next_joinable_slot(player, own >= 0 ? own : 0, 1);
    if (slot < 0)
        return false;
    front_end.joining[player] = slot + 1;
    return true;
}

// The slot is tested again on each call, since it may have come into play or been taken meanwhile;
// the cursor then moves on by itself. Cancelling wins over a confirming press in the same call.
void run_join_in_choice(int player, uint8_t new_presses, bool start)
{
    if (!join_in_open() || (new_presses & control_jump_bit)) {
        front_end.joining[player] = 0;
        return;
    }
    int current = front_end.joining[player] - 1;
    int step = (new_presses & control_left_bit) ? -1 : (new_presses & control_right_bit) ? 1 : 0;
    int slot;
    if (step != 0 && forced_rider() < 0) {
        slot = next_joinable_slot(player, current + step, step);
        push_sound_code(choice_sound);
    } else {
        slot = next_joinable_slot(player, current, 1);
    }
    if (slot < 0) {
        front_end.joining[player] = 0;
        return;
    }
    if ((new_presses & control_shoot_bit) || start) {
        front_end.joining[player] = 0;
        int own = front_end.player_slot[player];
        // A player with a continue on the old slot takes its record along to the new one. own must
        // be read before assign_player_slot overwrites it.
        if (own >= 0 && own != slot && (read_work_byte(continue_players) & (1 << own)))
            swap_slot_records(own, slot);
        assign_player_slot(player, slot);
        front_end.start_pulse[slot] = 4;
        return;
    }
    front_end.joining[player] = slot + 1;
}

void draw_rider_choice(const frame_canvas_view& canvas)
{
    if (!rider_select_showing())
        return;
    // Counted before drawing, because centring the labels needs the number of players on each
    // rider.
    int on_rider[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        if (front_end.choice_cursor[k] >= 0 && front_end.choice_cursor[k] < 4)
            ++on_rider[front_end.choice_cursor[k]];
    int drawn[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        int r = front_end.choice_cursor[k];
        if (r < 0 || r > 3)
            continue;
        // Players on the same rider get nested frames, 3 pixels further in on each side: the
        // second starts at 72 * r + 5 and measures 62 by 142.
        int e = drawn[r]++;
        int x = 72 * r + 2 + 3 * e, y = 30 + 3 * e, w = 68 - 6 * e, h = 148 - 6 * e;
        place_in_picture(&x, &y, w, h);
        draw_frame_lines(canvas, x, y, w, h, player_colours[k]);
        // The frame is already drawn, so only an undecided player's label blinks.
        if (!front_end.choice_locked[k] && (front_end.frames_in_state & 0x10))
            continue;
        // Worked out afresh from the upright picture, as x and y may have been turned. Two labels
        // on rider 1 start at 72 + 2 + 16 + 1 = 91 and at 109.
        x = 72 * r + 2 + (68 - 18 * on_rider[r]) / 2 + 18 * e + 1;
        y = 52;
        place_in_picture(&x, &y, text_width(player_labels[k], 1), 8);
        draw_text(canvas, x, y, 1, player_colours[k], player_labels[k]);
    }
    dim_rect(canvas, -canvas.left_extra, 184, full_width(canvas), 32, 96);
    draw_text_centred(canvas, 188, 1, colour_normal, "CHOOSE YOUR RIDER");
    if (!(front_end.frames_in_state & 0x20)) {
        int in_choice = 0;
        for (int k = 0; k < 4; ++k)
            in_choice += front_end.choice_cursor[k] >= 0;
        if (coin_play_active())
            draw_text_centred(canvas, 204, 1, colour_normal, "INSERT COIN AND PRESS START");
        else if (in_choice < 4)
            draw_text_centred(canvas, 204, 1, colour_normal, "PRESS START TO JOIN");
    }
}

void draw_join_in_choice(const frame_canvas_view& canvas)
{
    int joining = 0;
    for (int k = 0; k < 4; ++k)
        joining += front_end.joining[k] != 0;
    if (joining == 0 || !join_in_open())
        return;
    // The strip grows with the rows: two joining players give 28 pixels.
    dim_rect(canvas, -canvas.left_extra, 172, full_width(canvas), 12 * joining + 4, 96);
    int forced = forced_rider(), line = 0;
    for (int k = 0; k < 4; ++k) {
        if (!front_end.joining[k])
            continue;
        // A forced rider's name is shown whatever the slot; otherwise & 3 keeps the index inside
        // rider_names.
        int rider = forced >= 0 ? forced : (front_end.joining[k] - 1) & 3;
        char text[32];
        std::snprintf(text, sizeof text, "%s  < %s >", player_labels[k], rider_names[rider]);
        draw_text_centred(canvas, 176 + 12 * line++, 1, player_colours[k], text);
    }
}

int player_of_slot(int slot)
{
    for (int player = 0; player < 4; ++player)
        if (front_end.player_slot[player] == slot)
            return player;
    return -1;
}
