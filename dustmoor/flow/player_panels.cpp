// The player panels. Each frame of play and of the screens around it the game
// flow redraws all four; a panel shows the player's state from the player's
// record, the credits and the settings, and steps the continue countdown.
#include "dustmoor/flow/player_panels.h"

#include <initializer_list>

#include "dustmoor/flow/coins.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/text_jobs.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/register_cells.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"
#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

// Redraws the four player panels and moves their countdowns on as it draws, so a countdown's speed
// depends on how often the panels are drawn. draw_player_panel picks the idle, playing or
// countdown panel from game_in_progress, the lives byte and the player's bit in continue_players.
// When a countdown runs out, expire_countdown clears that bit, and the idle panel then takes over
// the short hold that follows. Credits come either from one shared count or from one for each
// player, as the setting says.
constexpr uint32_t panel_waiting = 0x004A02;
constexpr uint32_t panel_credits = 0x004A2A;
constexpr uint32_t panel_playing = 0x004A52;
constexpr uint32_t panel_expired = 0x004A7A;
constexpr uint32_t panel_countdown = 0x004ACA;
constexpr uint32_t continue_text = 0x009950;
constexpr uint32_t join_text = 0x0049F8;
constexpr uint32_t countdown_pictures = 0x00A058;
// Counted down once for each drawing of the panel, unlike the continue countdown, which goes by
// the vertical blank count.
constexpr uint8_t expiry_hold_frames = 96;

// Record fields.
constexpr uint32_t lives = 0x00;
// One byte with two uses. While the player's bit in continue_players is set it is the number on
// show; after expiry it holds the frames left of the hold.
constexpr uint32_t countdown = 0x0B;

bool on_continue_screen() { return read_work_byte(continue_screen_active) != 0; }
bool free_play() { return read_work_byte(free_play_setting) != 0; }
bool separate_credits() { return read_work_byte(separate_credits_setting) != 0; }

uint8_t credits_of(uint8_t player)
{
    // With separate credits the address comes from a table by player; otherwise all four players
    // read the same count.
    if (separate_credits())
        return bus_read_byte(program_table_element(player_credits_addresses, player));
    return read_work_byte(player_credits);
}

uint8_t new_presses_of(uint8_t player)
{
    switch (player) {
    case 0: return new_button_presses_1();
    case 1: return new_button_presses_2();
    case 2: return new_button_presses_3();
    // A player number above 3 would also land here and read the fourth player's buttons.
    default: return new_button_presses_4();
    }
}

uint8_t record_byte(uint32_t record, uint32_t field) { return bus_read_byte(record + field); }
void set_record_byte(uint32_t record, uint32_t field, uint8_t value) { bus_write_byte(record + field, value); }

void clear_player_bit(uint32_t address, uint8_t player)
{
    write_work_byte(address, uint8_t(read_work_byte(address) & ~(1u << player)));
}

void draw_join_prompt(uint8_t player)
{
#if DUSTMOOR_ARCADE
    draw_player_join_text(player);
#else
    draw_panel_press_start(player);
#endif
}

// The line above the panel: the separate credits, or FREE with free play.
void draw_credit_line(uint32_t tile_address, uint8_t player)
{
    // The line is blanked first, so with shared credits the early return leaves it empty.
    clear_panel_credit_line(tile_address);
    if (!separate_credits())
        return;
    // A tile row is 128 bytes, so -122 is one row up and three cells to the right.
    uint32_t line = tile_address - 122;
    if (free_play()) {
        for (uint8_t code : {0x16, 0x22, 0x15, 0x15}) {
            write_cell(line, 0xA0, code);
            line += 2;
        }
        return;
    }
    for (uint8_t code : {0x80, 0x81, 0x82}) {
        write_cell(line, 0xA0, code);
        line += 2;
    }
    // The three cells just written took 6 bytes from -122, so the number starts right behind them
    // at -116.
    print_three_digits_at(5, credits_of(player), tile_address - 116);
}

void draw_expiry_hold(uint32_t tile_address, uint8_t player, uint32_t record)
{
    if (on_continue_screen()) {
        uint32_t text_tile = program_table_element(continue_panel_tile_addresses, player);
        set_text_size(0);
        erase_font_text_chars(text_tile, continue_text);
        // The number goes where text_address() points after the erase, so the two calls must keep
        // their order.
        draw_big_countdown_number(20, text_address());
    }
    // Callers make sure the byte is not 0, as it would wrap to 255. expire_countdown sets 96 and
    // draws at once, leaving 95 for the idle panel to use up.
    set_record_byte(record, countdown, uint8_t(record_byte(record, countdown) - 1));
    draw_panel_tile_list(tile_address, panel_expired);
    clear_panel_credit_line(tile_address);
}

void expire_countdown(uint32_t tile_address, uint8_t player, uint32_t record)
{
    // With the bit gone, draw_player_panel goes to the idle panel from the next frame on.
    clear_player_bit(continue_players, player);
    // The coin mark is kept while the player still has credits to use.
    if (credits_of(player) == 0)
        clear_player_bit(coin_inserted_players, player);
    set_record_byte(record, countdown, expiry_hold_frames);
    draw_expiry_hold(tile_address, player, record);
}

void draw_idle_panel(uint32_t tile_address, uint8_t player, uint32_t record)
{
    // Credits are looked at before the hold, so a player who can join sees the credits panel at
    // once, and the hold byte is not counted down meanwhile.
    if (free_play() || credits_of(player) != 0) {
        if (on_continue_screen())
            draw_join_prompt(player);
        draw_panel_tile_list(tile_address, panel_credits);
        draw_credit_line(tile_address, player);
        return;
    }
    if (record_byte(record, countdown) != 0) {
        draw_expiry_hold(tile_address, player, record);
        return;
    }
    if (on_continue_screen())
        draw_join_prompt(player);
    draw_panel_tile_list(tile_address, panel_waiting);
    clear_panel_credit_line(tile_address);
}

void draw_playing_panel(uint32_t tile_address, uint8_t player, uint32_t record)
{
    draw_panel_tile_list(tile_address, panel_playing);
    print_player_score(player);
    clear_panel_credit_line(tile_address);
    // The panel shows the lives in reserve, without the one being played: 3 lives give two marks,
    // while 6 give one mark and the number 5. Lives must not be 0 here, or this would wrap to 255;
    // draw_player_panel sees to that.
    uint8_t more = uint8_t(record_byte(record, lives) - 1);
    uint32_t address = tile_address - 120;
    if (more == 0)
        return;
    if (more <= 4) {
        for (uint32_t k = 0; k < more; ++k)
            address = put_tile(0x5E, address);
        return;
    }
    put_tile(0x5E, address);
    print_three_digit_number(0, more, tile_address - 118);
}

void draw_countdown_panel(uint32_t tile_address, uint8_t player, uint32_t record)
{
    // A new press on the continue screen takes one extra off the count. It stops at 0 and does not
    // expire the countdown by itself.
    if (on_continue_screen() && new_presses_of(player) != 0 && record_byte(record, countdown) != 0)
        set_record_byte(record, countdown, uint8_t(record_byte(record, countdown) - 1));
    // True when the low six bits of the count are 0, once in 64 counts. The 0 stays up until the
    // next such moment, so a count of 9 with no presses needs nine steps to reach 0 and a tenth to
    // expire.
    if ((read_work_byte(vblank_count_low) & 0x3F) == 0) {
        uint8_t left = record_byte(record, countdown);
        if (left == 0) {
            expire_countdown(tile_address, player, record);
            return;
        }
        set_record_byte(record, countdown, uint8_t(left - 1));
    }
    if (on_continue_screen()) {
        print_font_text_chars(4, 0, continue_text, program_table_element(continue_panel_tile_addresses, player));
        draw_big_countdown_number(record_byte(record, countdown), text_address());
        // The big number stands apart from the panel here, which leaves the panel free to show
        // credits or the waiting picture.
        if (free_play() || credits_of(player) != 0) {
            draw_panel_tile_list(tile_address, panel_credits);
            draw_credit_line(tile_address, player);
        } else {
            draw_panel_tile_list(tile_address, panel_waiting);
            clear_panel_credit_line(tile_address);
        }
        return;
    }
    draw_panel_tile_list(tile_address, panel_countdown);
    // The digits must be worked out first, as the print call is not given the value.
    value_to_decimal_digits(record_byte(record, countdown));
    print_two_tall_digits(4, tile_address + 14);
    draw_credit_line(tile_address, player);
}

} // namespace

void draw_player_panels()
{
    for (uint8_t player = 0; player < 4; ++player) {
        uint32_t tile_address = panel_tile_address(player);
        uint32_t record = player_stats_of(player);
#if DUSTMOOR_ARCADE
        // The arcade build draws directly; other builds pass the same three values to a hook.
        draw_player_panel(tile_address, player, record);
#else
        player_panel_hook(tile_address, player, record);
#endif
    }
}

void draw_player_panel(uint32_t tile_address, uint8_t player, uint32_t record)
{
    // The order of the tests matters. Outside a game the record is ignored for this choice, and
    // lives come before the continue bit, so a player with lives gets the playing panel even if
    // that bit is still set.
    if (read_work_byte(game_in_progress) == 0)
        draw_idle_panel(tile_address, player, record);
    else if (record_byte(record, lives) != 0)
        draw_playing_panel(tile_address, player, record);
    else if (!(read_work_byte(continue_players) & (1u << player)))
        draw_idle_panel(tile_address, player, record);
    else
        draw_countdown_panel(tile_address, player, record);
}

void draw_player_join_text(uint8_t player)
{
    print_font_text_chars(5, 0, join_text, program_table_element(player_join_text_tile_addresses, player));
}

void clear_panel_credit_line(uint32_t tile_address)
{
    // Five blank cells from -122 to -114, and then a sixth at -112 with a tile of its own.
    for (uint32_t k = 0; k < 5; ++k)
        write_cell(tile_address - 122 + 2 * k, 0, blank_tile);
    write_cell(tile_address - 112, 0x21, 0x7A);
}

void draw_big_countdown_number(uint8_t value, uint32_t address)
{
    // A picture is 9 rows of 4 bytes, 36 in all, so value 20 starts 720 bytes in. The mask keeps
    // the value within 0 to 31.
    uint32_t picture = countdown_pictures + 36u * (value & 0x1F);
    // 496 is four rows of 128 bytes less 16, so the picture starts four rows down and eight cells
    // to the left of the address.
    uint32_t row_start = address + 496;
    for (uint32_t row = 0; row < 9; ++row, row_start += 128)
        for (uint32_t k = 0; k < 4; ++k) {
            uint8_t byte = program_byte(picture + 4 * row + k);
            // Each byte gives two cells, high half first: 0x3A draws the codes at table entries 3
            // and 10. Four bytes make a row eight cells wide.
            write_cell(row_start + 4 * k, 0x40, uint8_t(program_table_element(big_digit_tile_codes, byte >> 4)));
            write_cell(row_start + 4 * k + 2, 0x40, uint8_t(program_table_element(big_digit_tile_codes, byte & 0x0F)));
        }
}
