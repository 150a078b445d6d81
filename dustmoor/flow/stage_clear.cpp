// The steps of a cleared stage. The players' hits on the stage's wanted man
// become shares of the bounty in percent, the player with the largest share
// wins it, the tally screen darkens and names the winner, the reward and each
// player's share, and the reward is then paid into the winner's score in a
// hundred small payments. The world keeps running through all of it.
#include "dustmoor/flow/stage_clear.h"

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/play_frame.h"
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/scrolling.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/ram_access.h"

namespace {

constexpr uint32_t output_port = 0x1C0301;

// Program data: the player bit of each player index, the players' tally
// lines (10 bytes apart) and the line under them.
constexpr uint32_t player_bits = 0x005302;
constexpr uint32_t tally_player_lines = 0x005678;
constexpr uint32_t tally_closing_line = 0x00565E;

constexpr uint8_t shadow_step = 0x10;
constexpr uint8_t shadow_last_step = 0x6F; // the level below full
constexpr uint8_t darken_frames = 8;
constexpr uint16_t reward_payments = 100;
constexpr uint8_t reward_first_wait = 32;
constexpr uint8_t reward_payment_frames = 2;
constexpr uint8_t wait_after_reward = 32;

constexpr uint8_t sound_payment = 0x25;
constexpr uint8_t sound_reward_paid = 0xFE;

constexpr uint8_t percent_attribute = 0x81;
constexpr uint8_t percent_open = 0xF5;
constexpr uint8_t percent_close = 0xF7;
constexpr uint8_t percent_colour = 4;

uint32_t share_counter(uint32_t player) { return bounty_share_counters + 2 * player; }
uint32_t share_word(uint32_t player) { return bounty_share_words + 2 * player; }
// The whole percent of a share: the high byte of its word.
uint8_t whole_percent(uint32_t share) { return read_work_byte(share); }
bool joined(uint32_t player) { return read_work_byte(joined_players) & (1u << player); }

// The colour bases of the priority chip (low byte lanes).
void write_normal_colour_bases()
{
    bus_write_byte(0x5C0713, 0x04);
    bus_write_byte(0x5C0715, 0x25);
    bus_write_byte(0x5C070B, 0x26);
}

// Each player's share of the hits in 8.8 percent; returns what the truncated
// whole percents leave short of 100.
uint8_t compute_share_words()
{
    uint16_t sum = 0;
    for (uint32_t player = 0; player < 4; ++player)
        sum = uint16_t(sum + read_work_word(share_counter(player)));
    if (sum == 0) {
        for (uint32_t player = 0; player < 4; ++player)
            write_work_word(share_word(player), 0);
        return 0;
    }
    uint8_t remainder = 100;
    for (uint32_t player = 0; player < 4; ++player) {
        uint16_t fraction = uint16_t((uint32_t(read_work_word(share_counter(player))) << 8) / sum);
        write_work_word(share_word(player), uint16_t(fraction * 100));
        remainder = uint8_t(remainder - whole_percent(share_word(player)));
    }
    return remainder;
}

// Moves one whole percent from `from` to `to`: the share that gains it loses
// its fraction.
void move_one_percent(uint32_t from, uint32_t to)
{
    write_work_byte(from, uint8_t(whole_percent(from) - 1));
    write_work_word(to, uint16_t((whole_percent(to) + 1) << 8));
}

// The best of the joined players, compared in order against a first best of
// 0; returns the best share's address (the starting word when none joined).
uint32_t pick_best_share(int& best_player)
{
    uint32_t best = bounty_best_share;
    write_work_word(best, 0);
    best_player = -1;
    for (uint32_t player = 0; player < 4; ++player) {
        if (!joined(player))
            continue;
        uint32_t own = share_word(player);
        uint8_t mine = whole_percent(own);
        uint8_t theirs = whole_percent(best);
        if (mine < theirs)
            continue;
        if (mine == theirs) {
            bool smaller = read_work_word(own) < read_work_word(best);
            if (mine < 2) {
                if (smaller)
                    continue;
            } else if (smaller) {
                move_one_percent(own, best);
                continue;
            } else {
                move_one_percent(best, own);
            }
        }
        best = own;
        best_player = int(player);
    }
    return best;
}

// The winner's line, the winner's name, the stage's reward and a line with
// the share of every player who joined or has a share.
void print_tally()
{
    uint32_t index = program_table_element(bounty_winner_player_text_index, read_work_byte(bounty_winner) & 0x0F);
    print_font_text(program_table_element(tally_player_texts, index));
    uint8_t rider = program_byte(program_table_element(bounty_winner_name_record_offset, index));
    print_font_text(program_table_element(tally_name_texts, rider));
    print_font_text(program_table_element(tally_reward_texts, read_work_byte(stage_number)));
    for (uint32_t player = 0; player < 4; ++player) {
        if (read_work_word(share_word(player)) == 0 && !joined(player))
            continue;
        write_work_byte(phase_countdown, uint8_t(read_work_byte(phase_countdown) + 1));
        uint32_t line = tally_player_lines + 10 * player;
        print_share_percent(whole_percent(share_word(player)), print_text_records(line));
    }
    if (read_work_byte(phase_countdown) != 0)
        print_text_records(tally_closing_line);
}

void keep_world_running()
{
    update_scroll_frame();
    run_object_frame_04ff40();
}

} // namespace

void count_bounty_shares()
{
    draw_player_panels();
    write_work_byte(game_phase_step, 2);
    write_work_byte(riders_walk_done, 0);
    write_work_byte(phase_countdown, 0);
    write_normal_colour_bases();
    update_scroll_frame();
    run_object_frame();
    clear_shot_and_projectile_slots();

    uint8_t remainder = compute_share_words();
    int best_player;
    uint32_t best = pick_best_share(best_player);
    write_work_byte(best, uint8_t(whole_percent(best) + remainder));
    write_work_byte(bounty_winner, best_player < 0 ? 0 : program_byte(player_bits + uint32_t(best_player)));
}

void run_tally_screen()
{
    draw_player_panels();
    if (read_work_byte(riders_walk_done) != 0) {
        uint8_t left = read_work_byte(phase_countdown);
        write_work_byte(phase_countdown, uint8_t(left - 1));
        if (left < 2) {
            uint8_t shadow = read_work_byte(port_1c0300_shadow);
            if (shadow <= shadow_last_step) {
                shadow = uint8_t(shadow + shadow_step);
                write_work_byte(port_1c0300_shadow, shadow);
                bus_write_byte(output_port, shadow);
                write_work_byte(phase_countdown, darken_frames);
            } else {
                write_work_byte(game_phase_step, 4);
                print_tally();
                write_work_byte(phase_countdown, 0);
                write_work_word(reward_payments_left, reward_payments);
                write_work_byte(reward_countdown, reward_first_wait);
            }
        }
    }
    keep_world_running();
}

uint32_t print_share_percent(uint8_t percent, uint32_t cursor)
{
    write_cell(cursor, percent_attribute, percent_open);
    cursor = print_three_digits_at(percent_colour, percent, cursor + 2);
    write_cell(cursor, percent_attribute, percent_close);
    return cursor + 2;
}

void pay_bounty_reward()
{
    draw_player_panels();
    uint8_t wait = read_work_byte(reward_countdown);
    write_work_byte(reward_countdown, uint8_t(wait - 1));
    if (wait < 2) {
        uint8_t players = uint8_t(read_work_byte(bounty_winner) << 4);
        uint8_t amount = uint8_t(program_table_element(bounty_stage_reward_codes, read_work_byte(stage_number)));
        queue_job(uint16_t(0x0400 | players | amount));
        if (!(read_work_byte(reward_payments_left + 1) & 1))
            queue_sound_code(sound_payment);
        write_work_byte(reward_countdown, reward_payment_frames);
        uint16_t left = read_work_word(reward_payments_left);
        write_work_word(reward_payments_left, uint16_t(left - 1));
        if (left == 1) {
            write_work_byte(game_phase_step, 5);
            write_work_byte(phase_countdown, wait_after_reward);
            queue_sound_code(sound_reward_paid);
        }
    }
    keep_world_running();
}
