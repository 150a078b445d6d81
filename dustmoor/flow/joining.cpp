// Joining, lives, continue and game over. A player joins by pressing a button
// while holding credits (or with free play) and all of the credits turn into
// lives at once; a rider's death takes a life, and a player without lives gets
// a continue countdown. When nobody is left the game shows the continue
// screen, then game over, the high-score entry and the way back to attract.
#include "dustmoor/flow/joining.h"

#include <initializer_list>

#include "dustmoor/flow/coins.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/game_modes.h"
#include "dustmoor/flow/high_scores.h"
#include "dustmoor/flow/input_latch.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/flow/scores.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_jobs.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/sprite_order.h"
#include "dustmoor/stages/colour_animations.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"

namespace {

// The output port of the shadow level and its copy; the colour bases.
constexpr uint32_t port_1c0300 = 0x1C0301;
constexpr uint32_t colour_base_sprites = 0x5C0713;
constexpr uint32_t colour_base_layer = 0x5C0715;
// All the level bits at once: the continue screen sets them with OR and lifts them with AND NOT,
// so the level afterwards is 0, not the one from before.
constexpr uint8_t darkest_shadow = 0x70;

// Player record fields.
constexpr uint32_t record_lives = 0x00;
constexpr uint32_t record_next_extend = 0x02;
constexpr uint32_t record_score = 0x06;
constexpr uint32_t record_extends_given = 0x0A;
constexpr uint32_t record_continue_countdown = 0x0B;

constexpr uint8_t continue_seconds = 19;
constexpr uint8_t sound_silence = 0x00;
constexpr uint8_t sound_extra_life = 0x6E;
constexpr uint8_t sound_player_out = 0x39;
constexpr uint8_t sound_countdown_over = 0x85;
constexpr uint8_t sound_game_over = 0x86;

uint32_t record_of(uint32_t player) { return player_stats_of(player); }
// The credit bytes lie two bytes apart, one for each player.
uint32_t credits_of(uint32_t player) { return player_credits + 2 * player; }
uint8_t bit_of(uint32_t player) { return uint8_t(1u << player); }
bool in_game() { return read_work_byte(game_in_progress) != 0; }

void set_bits(uint32_t address, uint8_t bits) { write_work_byte(address, uint8_t(read_work_byte(address) | bits)); }
void clear_bits(uint32_t address, uint8_t bits) { write_work_byte(address, uint8_t(read_work_byte(address) & ~bits)); }

// Stops at 255, where a plain increment would wrap the count to 0.
uint8_t increment_saturated(uint8_t value) { return value == 0xFF ? value : uint8_t(value + 1); }

void go_to_step(uint8_t step) { write_work_byte(game_phase_step, step); }
// The step is reset with the phase, so a new phase begins at its step 0; flow_substep is left
// alone, and callers that need it at 0 clear it themselves.
void go_to_phase(uint8_t phase)
{
    write_work_byte(game_phase, phase);
    write_work_byte(game_phase_step, 0);
}

uint8_t new_presses_of(uint32_t player)
{
    switch (player) {
    case 0: return new_button_presses_1();
    case 1: return new_button_presses_2();
    case 2: return new_button_presses_3();
    default: return new_button_presses_4();
    }
}

void clear_record_of(uint32_t player)
{
    switch (player) {
    case 0: clear_player_1_record(); break;
    case 1: clear_player_2_record(); break;
    case 2: clear_player_3_record(); break;
    default: clear_player_4_record(); break;
    }
}

// A player may join with credits of their own, or with free play.
bool can_pay(uint32_t player)
{
    // Either byte being non-zero is enough; the amount of credits doesn't matter here, because
    // give_lives_to_player uses them all.
    return (read_work_byte(free_play_setting) | read_work_byte(credits_of(player))) != 0;
}

void restart_extra_lives(uint32_t record)
{
    // The threshold and the count belong together: check_player_extra_life stops paying once the
    // count reaches 2, whatever the score.
    write_work_long(record + record_next_extend, read_work_long(first_extend_score));
    write_work_byte(record + record_extends_given, 0);
}

void write_shadow(uint8_t shadow)
{
    // The copy is what later code reads to change single bits, so it must be written whenever the
    // port is.
    write_work_byte(port_1c0300_shadow, shadow);
    bus_write_byte(port_1c0300, shadow);
}

void set_colour_bases(uint8_t sprites, uint8_t layer)
{
    bus_write_byte(colour_base_sprites, sprites);
    bus_write_byte(colour_base_layer, layer);
}

// The plain colour bases and the shadow level off, as the continue screen
// leaves them.
void lift_continue_shade()
{
    set_colour_bases(0x04, 0x25);
    // Removes the level bits and keeps the others: 0x75 becomes 0x05.
    write_shadow(uint8_t(read_work_byte(port_1c0300_shadow) & ~darkest_shadow));
}

// What every frame of the continue screen runs first.
void continue_screen_frame()
{
    step_flagged_colour_animations();
    // Runs before run_continue_countdown tests joined_players, so a press of the button ends the
    // continue screen in the same frame.
    join_during_game();
    draw_player_panels();
}

// The demo has no continue or game over: the phase changes to 8 straight away, with the sub-step,
// sequence step and countdown at zero.
void leave_to_ending_from_demo()
{
    write_work_byte(lost_life_players, 0);
    go_to_phase(8);
    write_work_byte(flow_substep, 0);
    write_work_byte(sequence_step, 0);
    write_work_byte(flow_countdown_low, 0);
}

void start_continue_screen()
{
    continue_screen_frame();
    if (!in_game()) {
        leave_to_ending_from_demo();
        return;
    }
    write_work_byte(phase_countdown, 20);
    write_work_byte(flow_byte_104008, 0);
    write_work_byte(sequence_timer, 0);
    // Counts the calls of run_continue_countdown until its sound, which comes on the 80th; it does
    // not end the screen.
    write_work_byte(flow_countdown, 80);
    write_shadow(uint8_t(read_work_byte(port_1c0300_shadow) | darkest_shadow));
    draw_vertical_bars();
    go_to_step(2);
    write_work_byte(flow_substep, 0);
}

// After a continue, once the layer is clear: the stage resumes with its tune.
void resume_after_continue()
{
    // run_continue_countdown raised pending_jobs and queued a job before coming here; the stage
    // must not resume until that count is back at 0.
    if (read_work_byte(pending_jobs) != 0)
        return;
    queue_job(0x0200);
    queue_job(0x0601);
    write_work_byte(lost_life_players, 0);
    draw_player_panels();
    clear_bits(stage_part_bits, 0x03);
    write_work_byte(stage_flag_104308, 0);
    write_work_byte(object_flag_104317, 0);
    uint8_t tune = read_work_byte(current_tune_code);
    // A tune code of 0 means there is nothing to restart, and the silence queued on leaving the
    // continue screen stays.
    if (tune != 0)
        queue_sound_code(tune);
    go_to_phase(4);
    write_work_byte(flow_substep, 0);
}

void show_game_over()
{
    // Waits for the clearing that run_continue_countdown started at its end, so the message is not
    // queued while that is still pending.
    if (read_work_byte(pending_jobs) != 0)
        return;
    write_shadow(uint8_t(read_work_byte(port_1c0300_shadow) & ~darkest_shadow));
    write_work_byte(phase_countdown, 240);
    queue_job(0x0F41);
    go_to_step(4);
    write_work_byte(lost_life_players, 0);
    queue_sound_code(sound_game_over);
}

void wait_on_game_over()
{
    step_flagged_colour_animations();
    bool pressed = any_new_button_press();
    uint8_t countdown = read_work_byte(phase_countdown);
    write_work_byte(phase_countdown, uint8_t(countdown - 1));
    // Tests the value from before the subtraction: starting at 240, the 240th call reads 1 and
    // ends the wait, unless a button ends it sooner.
    if (pressed || countdown == 1) {
        queue_sound_code(sound_silence);
        go_to_step(5);
    }
}

// A death of a player with lives left or after the stage is cleared, or the
// player's last life.
void take_life(uint32_t player)
{
    uint8_t bit = bit_of(player);
    uint32_t record = record_of(player);
    uint8_t lives = read_work_byte(record + record_lives);
    // Outside step 0 a player on the last life keeps it: the rider is only marked to start again,
    // and the death is not counted.
    if (lives <= 1 && read_work_byte(game_phase_step) != 0) {
        set_bits(players_to_start, bit);
        return;
    }
    uint32_t deaths = deaths_counters + player;
    write_work_byte(deaths, increment_saturated(read_work_byte(deaths)));
    // The test for 0 keeps the byte from wrapping to 255 lives.
    write_work_byte(record + record_lives, lives == 0 ? 0 : uint8_t(lives - 1));
    // Example: 3 lives become 2 and the player starts again; a single life becomes 0 and falls
    // through to the code below.
    if (lives >= 2) {
        set_bits(players_to_start, bit);
        return;
    }
    // check_lives reads joined_players again after this, and that is how it notices that the last
    // player has gone.
    clear_bits(active_players_10404d, bit);
    clear_bits(joined_players, bit);
    // Without a bit in continue_players the continue screen doesn't wait for this player, so
    // neither the demo nor a blocked join starts a countdown.
    if (in_game() && read_work_byte(join_blocked) == 0) {
        set_bits(continue_players, bit);
        write_work_byte(record + record_continue_countdown, continue_seconds);
        queue_sound_code(sound_player_out);
    }
}

} // namespace

void give_lives_to_player(uint8_t player)
{
    player &= 3;
    // Has to come first: the lives byte written below is part of the record.
    clear_record_of(player);
    // Free play counts as one credit, whatever the player's credit byte holds.
    uint32_t credits = read_work_byte(free_play_setting) != 0 ? 1 : read_work_byte(credits_of(player));
    uint32_t lives = credits * read_work_byte(lives_setting);
    // The product is formed in 32 bits and then limited: 3 credits at 3 lives give 9, while 90
    // credits would give 270 and are cut to 255.
    write_work_byte(record_of(player) + record_lives, lives > 0xFF ? 0xFF : uint8_t(lives));
    write_work_byte(credits_of(player), 0);
}

void join_from_attract()
{
    // join_flags collects the players who join in this call; the masks are then set from it in one
    // go.
    write_work_byte(join_flags, 0);
    for (uint32_t player = 0; player < 4; ++player) {
        if (new_presses_of(player) == 0 || !can_pay(player))
            continue;
        give_lives_to_player(uint8_t(player));
        set_bits(join_flags, bit_of(player));
    }
    uint8_t joined = read_work_byte(join_flags);
    if (joined == 0)
        return;
    // Plain assignments here, not ORs, so bits left by the demo's players disappear.
    // join_during_game has to use OR, because others are still playing.
    write_work_byte(active_players_10404d, joined);
    write_work_byte(joined_players, joined);
    write_work_byte(players_to_start, joined);
    write_work_byte(players_starting, 0);
    write_work_byte(game_in_progress, 1);
    write_work_byte(game_started_104171, 1);
    write_work_byte(join_blocked, 0);
    for (uint16_t word : {0x0501, 0x0502, 0x0504, 0x0508})
        queue_job(word);
    for (uint32_t player = 0; player < 4; ++player)
        restart_extra_lives(record_of(player));
    for (uint32_t player = 0; player < 4; ++player)
        if (!(joined & bit_of(player)))
            clear_record_of(player);
}

void join_during_game()
{
    // Cleared before the early return, so no join from an earlier frame remains in the byte while
    // joining is blocked.
    write_work_byte(join_flags, 0);
    if (!in_game() || read_work_byte(join_blocked) != 0)
        return;
    for (uint32_t player = 0; player < 4; ++player) {
        uint8_t bit = bit_of(player);
        // Presses of players already in the game are skipped, so their credits stay untouched
        // until they are out.
        if (new_presses_of(player) == 0 || (read_work_byte(joined_players) & bit) || !can_pay(player))
            continue;
        set_bits(join_flags, bit);
        // Read before the bit is cleared on the next line, since it decides whether the slot
        // counts as a continue or as a new player.
        bool continuing = (read_work_byte(continue_players) & bit) != 0;
        clear_bits(continue_players, bit);
        if (!continuing) {
            // A new player in this slot: the earlier player's score goes into
            // the table before the slot starts again from nothing.
            uint32_t record = record_of(player);
            // The returned place is ignored, as nobody is asked for initials here. An unused slot
            // with a score of 0 changes nothing in the table.
            insert_high_score(read_work_long(record + record_score));
            queue_job(uint16_t(0x0500 + bit));
            restart_extra_lives(record);
        }
        give_lives_to_player(uint8_t(player));
    }
    uint8_t joined = read_work_byte(join_flags);
    if (joined == 0)
        return;
    set_bits(active_players_10404d, joined);
    set_bits(joined_players, joined);
    set_bits(players_to_start, joined);
}

void check_extra_lives()
{
    if (!in_game())
        return;
    uint8_t joined = read_work_byte(joined_players);
    for (uint32_t player = 0; player < 4; ++player)
        if (joined & bit_of(player))
            check_player_extra_life(record_of(player));
}

// Gives at most one life a call, so a score that leaps over both thresholds gets the second life
// on the next call.
void check_player_extra_life(uint32_t record)
{
    uint8_t given = read_work_byte(record + record_extends_given);
    // Two extra lives are the limit: after the second the threshold is still second_extend_score,
    // and this count alone stops further lives.
    if (given > 1)
        return;
    // BCD longs compare as plain unsigned numbers.
    if (read_work_long(record + record_score) < read_work_long(record + record_next_extend))
        return;
    write_work_byte(record + record_lives, increment_saturated(read_work_byte(record + record_lives)));
    queue_sound_code(sound_extra_life);
    write_work_byte(record + record_extends_given, increment_saturated(given));
    write_work_long(record + record_next_extend, read_work_long(second_extend_score));
}

void check_lives()
{
    if (!in_game()) {
        uint16_t timer = read_work_word(demo_timer);
        write_work_word(demo_timer, uint16_t(timer - 1));
        // The demo ends when its timer runs out, whether or not its players still have lives.
        if (timer <= 1) {
            go_to_phase(6);
            return;
        }
    }
    // With nobody joined, the block is skipped. That is also the way back in when the last player
    // went out on an odd frame and the phase change had to wait.
    if (read_work_byte(joined_players) != 0) {
        uint8_t lost = read_work_byte(lost_life_players);
        if (lost == 0)
            return;
        for (uint32_t player = 0; player < 4; ++player)
            if (lost & bit_of(player))
                take_life(player);
        write_work_byte(last_lost_life_players, lost);
        // Cleared after take_life has seen all the bits; otherwise the same death would cost
        // another life on the next call.
        write_work_byte(lost_life_players, 0);
        if (read_work_byte(joined_players) != 0)
            return;
    }
    // Everyone is out: the phase changes on an even frame.
    if (read_work_byte(vblank_count_low) & 0x01)
        return;
    go_to_phase(6);
}

void run_continue_and_game_over()
{
    switch (read_work_byte(game_phase_step)) {
    case 0:
        continue_screen_frame();
        go_to_step(1);
        queue_job(0x0FC3);
        break;
    case 1:
        start_continue_screen();
        break;
    case 2:
        switch (read_work_byte(flow_substep)) {
        case 0: run_continue_countdown(); break;
        case 1: resume_after_continue(); break;
        default: break;
        }
        break;
    case 3:
        show_game_over();
        break;
    case 4:
        wait_on_game_over();
        break;
    case 5:
    // Steps 5 and 6 just pass a frame each before the clearing in step 7.
    case 6:
        go_to_step(uint8_t(read_work_byte(game_phase_step) + 1));
        break;
    case 7:
        // Stops below job_queue_write, so the queue's write position survives the clearing.
        for (uint32_t a = flow_byte_104008; a < job_queue_write; ++a)
            write_work_byte(a, 0);
        go_to_step(8);
        break;
    case 8:
        // The initials entry finds new presses by comparing latched_inputs with previous_inputs. A
        // second latch in the same frame would make the two equal and lose the press.
        latch_player_inputs();
        switch (read_work_byte(flow_substep)) {
        case 0: check_high_scores(); break;
        case 1: run_initials_entry(); break;
        default: break;
        }
        break;
    case 9:
        end_game();
        break;
    default:
        break;
    }
}

void run_continue_countdown()
{
    continue_screen_frame();

    // The counter is set to 2 further down, when the low six bits of the frame count are 0. The
    // next two calls find 2 and then 1 and show the flash colours, so it flashes for two frames in
    // 64.
    uint8_t flash = read_work_byte(flash_counter);
    if (flash != 0)
        write_work_byte(flash_counter, uint8_t(flash - 1));
    if (flash != 0)
        set_colour_bases(0x0C, 0x36);
    else
        set_colour_bases(0x04, 0x25);
    if ((read_work_byte(vblank_count_low) & 0x3F) == 0)
        write_work_byte(flash_counter, 2);

    uint8_t countdown = read_work_byte(flow_countdown);
    // The count rests at 0 after its sound, so the sound is not queued a second time.
    if (countdown != 0) {
        write_work_byte(flow_countdown, uint8_t(countdown - 1));
        if (countdown == 1)
            queue_sound_code(sound_countdown_over);
    }

    // Tested before continue_players, so one player's return resumes the stage even while others
    // are still counting down.
    if (read_work_byte(joined_players) != 0) {
        lift_continue_shade();
        // Raised by hand so that resume_after_continue, which runs from the next frame on, finds
        // the count above 0 and waits.
        write_work_byte(pending_jobs, uint8_t(read_work_byte(pending_jobs) + 1));
        write_work_byte(continue_screen_active, 0);
        write_work_byte(phase_countdown, 0);
        write_work_byte(flow_byte_104008, 0);
        write_work_byte(sequence_timer, 0);
        write_work_byte(flow_countdown, 0);
        write_work_byte(flash_counter, 0);
        queue_job(0x0001);
        queue_sound_code(sound_silence);
        go_to_step(2);
        // Step 2 stays in force; the sub-step alone moves the control to resume_after_continue.
        write_work_byte(flow_substep, 1);
        return;
    }
    // While a player's bit is still set, the screen stays up.
    if (read_work_byte(continue_players) != 0)
        return;

    // Every countdown is out: game over.
    lift_continue_shade();
    // Step 3 is show_game_over, which holds back until pending_jobs is 0 after the clearing below.
    go_to_step(3);
    write_work_word(flow_byte_104008, 0);
    write_work_byte(continue_screen_active, 0);
    write_work_byte(phase_countdown, 0);
    write_work_byte(sequence_timer, 0);
    write_work_byte(flow_countdown, 0);
    write_work_byte(flash_counter, 0);
    queue_sound_code(sound_silence);
    clear_colour_animation_slots();
    wait_and_clear_sprite_ram();
    number_sprite_slots();
    queue_job(0x0200);
    clear_layers();
}

void end_game()
{
    clear_scene_memory();
    // From here latch_player_inputs takes the inputs from the demo streams again, unless the
    // recorder is on.
    write_work_byte(game_in_progress, 0);
    clear_player_records();
    write_work_byte(joined_players, 0);
    write_work_byte(game_started_104171, 0);
    write_work_byte(game_mode, 1);
    write_work_word(game_mode_step_word, 7);
    write_work_byte(game_phase, 0);
    write_work_byte(game_phase_step, 0);
    write_work_byte(flow_substep, 0);
}
