// The high-score table: the defaults at the main loop's start, the insertion
// of a score, the check at game over with the initials entry screen, and the
// attract sequence's scrolling table.
#include "dustmoor/flow/high_scores.h"

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/game_modes.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/colour_animations.h"
#include "dustmoor/stages/palettes.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// Program data.
constexpr uint32_t default_high_score_list = 0x00AC54; // the tenth place first
constexpr uint32_t entry_title_text = 0x00A726;
constexpr uint32_t entry_player_texts = 0x00A740; // 10 bytes a player
constexpr uint32_t countdown_label_text = 0x00AA5A;
constexpr uint32_t entry_screen_palettes = 0x00DA40;
constexpr uint32_t entry_screen_colours_1 = 0x010DA4;
constexpr uint32_t entry_screen_colours_2 = 0x011098;

constexpr uint8_t initial_a = 'A';
// Must be a power of two: letter_count - 1 is the mask that wraps the letter numbers and bounds
// them when they are stored.
constexpr uint8_t letter_count = 32;
constexpr uint8_t repeat_frames = 12;
constexpr uint16_t entry_seconds = 20;
// Frames between two steps of the entry countdown. The first step comes at once, so with 20
// seconds the entry times out on its frame 1 + 20 * 59 = 1181.
constexpr uint8_t frames_a_second = 59;
constexpr uint16_t store_delay_frames = 64;
constexpr uint8_t table_rows = 21;
constexpr uint32_t first_score_row = 3;
constexpr uint32_t scroll_row_mask = 0x1FFFFF; // 32 pixels of 16.16

// Entry record fields.
constexpr uint32_t entry_cursor = 0;
constexpr uint32_t entry_letters = 1;
constexpr uint32_t entry_timer = 4;
constexpr uint8_t cursor_done = 0xFF;

// Input bits of the latched bytes.
constexpr uint8_t input_buttons = 0x30;
constexpr uint8_t input_up = 0x04;
constexpr uint8_t input_down = 0x08;

// The low byte is one player's bit; join_during_game builds the same word as 0x0500 + bit to clear
// a single score.
constexpr uint16_t score_clear_jobs[4] = {0x0501, 0x0502, 0x0504, 0x0508};

constexpr uint8_t sound_silence = 0x00;
constexpr uint8_t sound_letter = 0x25;
constexpr uint8_t sound_entry_tune = 0x96;
constexpr uint8_t sound_entry_end = 0xFD;

// There is no range check: `place` must be 0-9, which the callers ensure with player_entered, a
// row range or a comparison with high_score_places.
uint32_t entry_address(uint32_t place) { return high_score_table + high_score_entry_size * place; }
uint8_t place_of(uint32_t player) { return read_work_byte(high_score_player_places + player); }
// This has to be a comparison and not a test for 10, because check_high_scores can leave places
// above 10 for players outside the table.
bool player_entered(uint32_t player) { return place_of(player) < high_score_places; }

const program_table_record& of_player(uint32_t player, const program_table_record& p1,
                                      const program_table_record& p2, const program_table_record& p3,
                                      const program_table_record& p4)
{
    switch (player & 3) {
    case 0: return p1;
    case 1: return p2;
    case 2: return p3;
    default: return p4;
    }
}

uint32_t initials_position(uint32_t player)
{
    return program_table_element(of_player(player, p1_initials_display_tile_position, p2_initials_display_tile_position,
                                           p3_initials_display_tile_position, p4_initials_display_tile_position),
                                 0);
}

uint32_t rank_label_position(uint32_t player)
{
    return program_table_element(of_player(player, p1_rank_label_tile_position, p2_rank_label_tile_position,
                                           p3_rank_label_tile_position, p4_rank_label_tile_position),
                                 0);
}

uint32_t score_position(uint32_t player)
{
    return program_table_element(of_player(player, p1_score_display_tile_position, p2_score_display_tile_position,
                                           p3_score_display_tile_position, p4_score_display_tile_position),
                                 0);
}

// These bits decide when the entry ends: enter_initials moves on as soon as the whole byte is
// zero.
void set_entering(uint32_t player, bool entering)
{
    uint8_t bits = read_work_byte(initials_entering_players);
    uint8_t bit = uint8_t(1u << player);
    write_work_byte(initials_entering_players, uint8_t(entering ? bits | bit : bits & ~bit));
}

// The four players' scores are cleared from their panels.
void queue_score_clears()
{
    for (uint16_t word : score_clear_jobs)
        queue_job(word);
}

// The countdown's label and its seconds, the number in the label's colour.
void print_countdown(uint16_t seconds)
{
    // The label is printed first because the number takes its colour from cell_text_colour, whose
    // top three bits are shifted down to a colour number.
    print_font_text(countdown_label_text);
    print_two_digit_number_tall(uint8_t(*cell(cell_text_colour) >> 5), seconds,
                                program_table_element(initials_countdown_display_tile_position, 0));
}

// Letter numbers stay in 0-31 and wrap both ways.
uint8_t letter_up(uint8_t letter) { return uint8_t((letter + 1) & (letter_count - 1)); }
uint8_t letter_down(uint8_t letter) { return uint8_t((letter - 1) & (letter_count - 1)); }

void change_letter(uint32_t record, bool up)
{
    // Cursor 0-2 selects record bytes +1 to +3. A finished cursor (0xFF) would point far outside
    // the record, so enter_player_initials returns before it gets here with one.
    uint32_t letter = record + entry_letters + read_work_byte(record + entry_cursor);
    uint8_t value = read_work_byte(letter);
    write_work_byte(letter, up ? letter_up(value) : letter_down(value));
}

// The entry screen's set-up once its layers are clear: the priorities, the
// shadow off, the scroll registers, the palettes and colour animations, and
// the picture job.
void set_up_entry_screen()
{
    bus_write_byte(0x5C0705, 0x24);
    bus_write_byte(0x5C0709, 0x34);
    bus_write_byte(0x5C0707, 0x2C);
    bus_write_byte(0x5C070B, 0x26);
    // Keeps the low four bits and drops the 0x70 bits that the continue screen sets. The RAM copy
    // is written along with the port because later changes of the shadow start from the copy.
    uint8_t shadow = uint8_t(read_work_byte(port_1c0300_shadow) & 0x0F);
    write_work_byte(port_1c0300_shadow, shadow);
    bus_write_byte(0x1C0301, shadow);
    reset_scroll_registers();
    // The next call goes to finish_entry_screen, which waits there until screen_flag_1060ac, set
    // to 1 below, is back at 0.
    write_work_byte(sequence_step, 2);
    load_palettes(entry_screen_palettes);
    start_colour_animations(entry_screen_colours_1);
    start_colour_animations(entry_screen_colours_2);
    queue_job(0x1B00);
    write_work_byte(screen_flag_1060ac, 1);
}

// Once the picture is drawn, the next sub-step starts on a clear sequence word.
void finish_entry_screen()
{
    if (read_work_byte(screen_flag_1060ac) != 0)
        return;
    // In the game-over flow this makes run_continue_and_game_over call run_initials_entry in place
    // of check_high_scores.
    write_work_byte(flow_substep, 1);
    write_work_word(sequence_timer, 0);
}

} // namespace

void load_default_high_scores()
{
    for (uint32_t place = 0; place < high_score_places; ++place) {
        // The list holds longs that point to 8-byte records. As the tenth place comes first, the
        // index runs backwards: place 0 reads the long at offset 36, place 9 the one at offset 0.
        uint32_t record = m68k_read_long(default_high_score_list + 4 * (high_score_places - 1 - place));
        for (uint32_t k = 0; k < high_score_entry_size; ++k)
            write_work_byte(entry_address(place) + k, program_byte(record + k));
    }
    write_work_long(top_score, program_table_element(default_best_high_score, 0));
}

// Searches from the best place for the first entry below the score, moves the rest down and fills
// the gap. BCD longs sort correctly as unsigned numbers. A score of 0 can't enter, since any
// stored value is at least 0: the search runs to place 10 and the table stays unchanged.
high_score_place insert_high_score(uint32_t score)
{
    uint32_t place = 0;
    // quirk: an equal score goes below the one already in the table, as on the board.
    while (place < high_score_places && read_work_long(entry_address(place) + 4) >= score)
        ++place;
    if (place == high_score_places)
        return {uint8_t(high_score_places), false};
    // The entries below move down one place; the tenth drops out.
    for (uint32_t to = high_score_places - 1; to > place; --to) {
        // Working from the bottom up copies an entry before it is overwritten: for place 7, entry
        // 8 goes to 9 and then 7 to 8. The two longs carry all 8 bytes.
        write_work_long(entry_address(to), read_work_long(entry_address(to - 1)));
        write_work_long(entry_address(to) + 4, read_work_long(entry_address(to - 1) + 4));
    }
    // The three 'A's stand until store_player_initials replaces them. A score that
    // join_during_game inserts goes through no initials entry and keeps them.
    uint32_t entry = entry_address(place);
    for (uint32_t k = 0; k < 3; ++k)
        write_work_byte(entry + k, initial_a);
    write_work_byte(entry + 3, text_end);
    write_work_long(entry + 4, score);
    return {uint8_t(place), true};
}

namespace {

// Steps 1 and 2 of both entry screens: the set-up once the queued jobs are
// done, then the finish.
void run_entry_screen_step(uint8_t step)
{
    // While jobs are still pending, step 1 does nothing and is tried again on the next call.
    if (step == 1 && read_work_byte(pending_jobs) == 0)
        set_up_entry_screen();
    else if (step == 2)
        finish_entry_screen();
}

} // namespace

// Step 0 ranks all four scores in a single call. If one of them got a place, steps 1 and 2 build
// the entry screen; otherwise the phase step moves on and the entry is skipped.
void check_high_scores()
{
    switch (read_work_byte(sequence_step)) {
    case 0: {
        queue_sound_code(sound_silence);
        clear_scene_memory();
        bool any_entered = false;
        for (uint32_t player = 0; player < 4; ++player) {
            // Slots that were not played need no filter: a score of 0 comes back as place 10.
            high_score_place result = insert_high_score(read_work_long(player_score(player)));
            write_work_byte(high_score_player_places + player, result.place);
            // This stays right even when a later player pushes an earlier one out of the table,
            // because the player who does so has entered.
            any_entered = any_entered || result.entered;
            // An insertion moves the earlier players' places at or below it
            // down one; a place that passes the tenth no longer counts.
            for (uint32_t earlier = 0; earlier < player; ++earlier) {
                // Example: player 1 gets place 2, then player 2 gets place 1, so player 1 moves to
                // 3. A place of 9 becomes 10 and drops out. Four scores that all miss end as 13,
                // 12, 11 and 10.
                uint8_t place = place_of(earlier);
                // quirk: a place past the tenth still counts on, to 11 or 12, as the board does.
                if (place >= result.place)
                    write_work_byte(high_score_player_places + earlier, uint8_t(place + 1));
            }
        }
        if (any_entered) {
            clear_layers();
            write_work_byte(sequence_step, 1);
            queue_sound_code(sound_entry_tune);
        } else {
            queue_score_clears();
            advance_game_phase_step();
            write_work_byte(phase_countdown, 0);
            write_work_word(flow_byte_104008, 0);
            write_work_word(sequence_timer, 0);
        }
        break;
    }
    default:
        run_entry_screen_step(read_work_byte(sequence_step));
        break;
    }
}

void run_initials_entry()
{
    switch (read_work_byte(sequence_step)) {
    case 0: show_entry_ranks(); break;
    case 1: enter_initials(); break;
    case 2: store_initials(); break;
    default: break;
    }
}

void show_entry_ranks()
{
    print_font_text(entry_title_text);
    for (uint32_t player = 0; player < 4; ++player) {
        if (!player_entered(player))
            continue;
        set_entering(player, true);
        print_font_text(entry_player_texts + 10 * player);
        print_font_text_at(program_table_element(ranking_texts, place_of(player)), rank_label_position(player));
        print_score_with_prefix(score_position(player), player_score(player));
    }
    write_work_byte(sequence_step, 1);
    write_work_word(flow_countdown, entry_seconds);
    // Zero makes the first frame of enter_initials take a second off at once, so the first number
    // shown is 19.
    write_work_byte(countdown_frames, 0);
}

void enter_initials()
{
    for (uint32_t player = 0; player < 4; ++player) {
        if (!player_entered(player))
            continue;
        uint32_t record = initials_entry_record(player);
        enter_player_initials(read_work_byte(rider_of_player + player), read_work_byte(latched_inputs + player),
                              read_work_byte(previous_inputs + player), record);
        // The bit is cleared again on later frames too, which does no harm; the player's letters
        // go on being drawn until the others finish.
        if (read_work_byte(record + entry_cursor) & 0x80)
            set_entering(player, false);
        draw_initials_entry(record, initials_position(player));
    }
    // Once the last player is done this block is skipped, and the entry ends without waiting for
    // the countdown.
    if (read_work_byte(initials_entering_players) != 0) {
        uint8_t frames = read_work_byte(countdown_frames);
        write_work_byte(countdown_frames, uint8_t(frames - 1));
        bool out = false;
        if (frames <= 1) {
            write_work_byte(countdown_frames, frames_a_second);
            uint16_t seconds = read_work_word(flow_countdown);
            write_work_word(flow_countdown, uint16_t(seconds - 1));
            // Tests the value from before the subtraction, so 0 stays on screen for its full 59
            // frames before time runs out.
            out = seconds == 0;
        }
        if (!out) {
            // The low byte of the big-endian word; the count is at most 19 here, so the high byte
            // is 0.
            print_countdown(read_work_byte(flow_countdown + 1));
            return;
        }
    }
    write_work_byte(sequence_step, 2);
    // flow_countdown changes its meaning here, from seconds to the frames that store_initials
    // waits.
    write_work_word(flow_countdown, store_delay_frames);
    queue_sound_code(sound_entry_end);
}

void store_initials()
{
    print_countdown(0);
    for (uint32_t player = 0; player < 4; ++player) {
        if (!player_entered(player))
            continue;
        uint32_t record = initials_entry_record(player);
        // Closes the entry of players who ran out of time as well; their letters are kept as they
        // stood.
        write_work_byte(record + entry_cursor, cursor_done);
        draw_initials_entry(record, initials_position(player));
    }
    uint16_t frames = read_work_word(flow_countdown);
    write_work_word(flow_countdown, uint16_t(frames - 1));
    // The wait starts at 64, so the 64th call reads 1 and goes on to store the initials.
    if (frames > 1)
        return;
    for (uint32_t player = 0; player < 4; ++player)
        if (player_entered(player))
            store_player_initials(place_of(player), initials_entry_record(player));
    queue_score_clears();
    advance_game_phase_step();
    write_work_byte(phase_countdown, 0);
    // Clears up to but not including job_queue_write, which must keep its value because the score
    // clears have just been queued.
    for (uint32_t a = flow_byte_104008; a < job_queue_write; a += 2)
        write_work_word(a, 0);
}

void enter_player_initials(uint8_t rider, uint8_t input, uint8_t previous_input, uint32_t record)
{
    uint8_t cursor = read_work_byte(record + entry_cursor);
    if (cursor & 0x80)
        return;
    // Bits that are down now and were up a frame ago, so a held button accepts one letter only. A
    // button wins over a direction, and up wins over down.
    uint8_t pressed = uint8_t(input & ~previous_input);
    if (pressed & input_buttons) {
        // Three presses finish the entry: the cursor goes 0, 1, 2 and then 0xFF, whose bit 7 marks
        // it as done.
        write_work_byte(record + entry_cursor, cursor >= 2 ? cursor_done : uint8_t(cursor + 1));
        queue_sound_code(uint8_t(program_table_element(initials_accept_sound_by_player, rider & 3u)));
    } else if (pressed & (input_up | input_down)) {
        // Restarting the timer here puts the first repeat twelve frames after the press, and the
        // next one twelve frames after that.
        write_work_byte(record + entry_timer, repeat_frames);
        change_letter(record, (pressed & input_up) != 0);
        queue_sound_code(sound_letter);
    } else if (input & (input_up | input_down)) {
        // A held direction repeats on every twelfth frame, without the click.
        uint8_t timer = read_work_byte(record + entry_timer);
        write_work_byte(record + entry_timer, uint8_t(timer - 1));
        if (timer <= 1) {
            write_work_byte(record + entry_timer, repeat_frames);
            change_letter(record, (input & input_up) != 0);
        }
    }
}

void store_player_initials(uint8_t place, uint32_t record)
{
    // Entry 10 would lie just past the table's 80 bytes.
    if (place >= high_score_places)
        return;
    uint32_t entry = entry_address(place);
    // The record holds letter numbers, the table holds text characters; the font map turns one
    // into the other, and the mask keeps the lookup within its 32 letters.
    for (uint32_t k = 0; k < 3; ++k)
        write_work_byte(entry + k,
                        uint8_t(program_table_element(initials_letter_font_map,
                                                      read_work_byte(record + entry_letters + k) & (letter_count - 1))));
    write_work_byte(entry + 3, text_end);
}

// Shares steps 1 and 2 with check_high_scores, so it also ends by setting flow_substep to 1.
void show_high_score_screen()
{
    switch (read_work_byte(sequence_step)) {
    case 0:
        clear_layers();
        clear_scene_memory();
        write_work_byte(sequence_step, 1);
        break;
    default:
        run_entry_screen_step(read_work_byte(sequence_step));
        break;
    }
}

void scroll_high_score_table()
{
    step_colour_animations();
    uint32_t scroll = read_work_long(table_scroll_y);
    // In this screen sequence_timer counts the rows already printed.
    uint8_t row = read_work_byte(sequence_timer);
    // The scroll grows by one pixel a call, so a new row is due on every 32nd call; the row limit
    // stops the printing after row 20.
    if ((scroll & scroll_row_mask) == 0 && row < table_rows) {
        print_font_text(program_table_element(high_score_texts, row));
        // Rows 3 to 12 carry places 0 to 9; the other rows are plain text.
        if (row >= first_score_row && row < first_score_row + high_score_places) {
            uint32_t entry = entry_address(row - first_score_row);
            // Both positions are offsets from text_address(), so the row's own text has to be
            // printed before them.
            print_font_text_chars(6, uint8_t(*cell(cell_text_size)), entry, text_address() - 56);
            // Takes the address just past the 8-byte entry, where its score long ends, not the
            // address of the score.
            print_big_score_with_prefix(3, text_address() + 4, entry + 8);
        }
        ++row;
        write_work_byte(sequence_timer, row);
    }
    write_work_long(table_scroll_y, scroll + 0x10000);
    // True in the same call that prints row 20, as `row` has already been raised to 21.
    if (row >= table_rows) {
        write_work_byte(game_phase, uint8_t(read_work_byte(game_phase) + 1));
        write_work_word(phase_countdown, 0);
        write_work_word(flow_byte_104008, 0);
        write_work_word(sequence_timer, 0);
    }
}
