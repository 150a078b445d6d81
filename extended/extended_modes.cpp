// None of the modes is in the board's program: the front end changes work RAM
// at chosen moments of the game's flow (the stage to play, a stage ended
// early, a bonus stage passed over) and holds the players' lives and inputs.
#include "extended/extended_modes.h"

#include <algorithm>
#include <cstdio>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "extended/front_end.h"
#include "extended/front_end_hooks.h"
#include "extended/host/settings.h"
#include "extended/input_routing.h"
#include "extended/menu_picture.h"
#include "extended/overlay.h"
#include "extended/rider_choice.h"
#include "runtime/src/board.h"
#include "runtime/src/ram_access.h"

mode_counters_record mode_counters{};

const uint8_t bonus_stage_numbers[2] = {1, 4};
// Indexed by the boss number 0-7; the poster numbers have gaps, so boss 2 takes poster 3 and boss
// 5 takes poster 7.
const int rush_poster_indexes[8] = {0, 1, 3, 4, 5, 7, 8, 9};

namespace {

constexpr uint32_t banner_yellow = 0xF7E700;
// The general object records of sprite RAM, before the players' blocks.
constexpr uint32_t general_records_start = 0x180000;
constexpr uint32_t general_record_count = 57;
// The hit-point table of the set-up that is not a boss's.
constexpr uint32_t not_a_boss_table = 0x02158C;
constexpr uint32_t unlimited_continues = 10;

int32_t mode() { return front_end.bounty_mode; }
bool in_game() { return front_end.state == state_game; }
uint8_t phase() { return read_work_byte(game_phase); }
uint8_t phase_step() { return read_work_byte(game_phase_step); }

// Both the setting and the current flag must be on; continues_limit and run_mode_rules share this
// test.
bool code_lives_infinite() { return settings.velkor_code == 1 && front_end.code_infinite_lives; }

// The BONUS STAGES rules; true when the game is quit this frame.
bool run_bonus_rules()
{
    // One round runs from phase 2 through 30 counted frames of phase 4, then end_stage_now moves
    // the flow on and bonus_active drops until phase 2 comes round again.
    mode_counters_record& m = mode_counters;
    if (!m.bonus_active) {
        if (phase() != 2)
            return false;
        // reset_mode_counters starts with index 0 already active, so the first stage does not pass
        // here. The next phase 2 gives index 1; the one after gives 2, which is put back to 1 to
        // stay inside the two-entry table, and the game is quit.
        if (++m.bonus_index > 1) {
            m.bonus_index = 1;
            request_quit_game();
            return true;
        }
        m.bonus_active = 1;
        m.bonus_play_frames = 0;
        m.bonus_frames = 0;
    }
    ++m.bonus_frames;
    if (phase() < 4) {
        set_stage_to_play(bonus_stage_numbers[m.bonus_index]);
    } else if (phase() == 4) {
        // The first 30 calls in phase 4 only count; the 31st ends the stage.
        if (m.bonus_play_frames >= 30) {
            end_stage_now();
            m.bonus_active = 0;
        } else {
            ++m.bonus_play_frames;
        }
    }
    return false;
}

void run_rush_rules()
{
    mode_counters_record& m = mode_counters;
    uint8_t stage = read_work_byte(stage_number);
    // With rush_boss 2, stage 3 in phase 2 starts the run-up to boss 3. Since rush_boss is then 3,
    // later frames of the same phase do not start it again. Clearing saved_slots makes
    // run_rush_frame take fresh copies of the players' records.
    if (phase() == 2 && stage == m.rush_boss + 1) {
        m.rush_boss = stage;
        m.rush_frames = 0;
        m.saved_slots = 0;
        m.rush_active = 1;
    }
    // The bonus stages after stages 1 and 4 are passed over.
    if (phase() == 5 && phase_step() == 1 && (stage == 1 || stage == 4))
        write_work_byte(game_phase_step, 2);
    if (m.rush_active && phase() == 4) {
        // The counter rises before the test, so calls 1 to 11999 run the frame and call 12000
        // restores the records, which also clears rush_active.
        if (++m.rush_frames < rush_give_up_frames)
            run_rush_frame();
        else
            restore_rush_records();
    }
}

// The stage-clear hold of the modes that play whole stages.
void run_clear_hold()
{
    if (phase() != 8)
        return;
    // Step 2 sets the round flag to 8 only if it was 0 and notes this in clear_hold. Step 3 clears
    // the flag only with that note, so a value set elsewhere is left alone.
    if (phase_step() == 2) {
        if (read_work_byte(round_flag_10430b) == 0) {
            write_work_byte(round_flag_10430b, 8);
            if (read_work_byte(second_round_allowed) == 0)
                write_work_byte(second_round_allowed, 1);
            mode_counters.clear_hold = 1;
        }
    } else if (phase_step() == 3 && mode_counters.clear_hold) {
        write_work_byte(round_flag_10430b, 0);
        mode_counters.clear_hold = 0;
    }
}

// The ports are active low and slot 0 is port 1: a pressed bit 0x01 is written as 0xFE.
void write_slot_port(uint32_t slot, uint8_t bits) { board.input_ports[1 + slot] = uint8_t(~bits); }

void draw_black_canvas(const frame_canvas_view& canvas)
{
    fill_rect(canvas, -canvas.left_extra, 0, canvas.left_extra + 288 + canvas.right_extra, 224, 0x000000);
}

void draw_setup_banner(const frame_canvas_view& canvas, const char* title, const char* count, const char* name)
{
    draw_black_canvas(canvas);
    draw_text_centred(canvas, 64, 2, banner_yellow, title);
    draw_text_centred(canvas, 96, 1, colour_normal, count);
    draw_text_centred(canvas, 120, 1, banner_yellow, name);
}

} // namespace

void set_stage_to_play(uint8_t stage)
{
    write_work_byte(stage_number, stage);
    // Each comparison adds one for a bonus stage already passed: stage 1 gives 0, stage 4 gives 1
    // and stage 5 gives 2.
    write_work_byte(bonus_stages_played, uint8_t((stage > 4) + (stage > 1)));
}

void raise_lives_of_slots_in_play(uint8_t floor)
{
    uint8_t in_play = slots_in_play();
    for (uint32_t slot = 0; slot < 4; ++slot) {
        uint32_t lives = player_stats_of(slot);
        if ((in_play & (1u << slot)) && read_work_byte(lives) < floor)
            write_work_byte(lives, floor);
    }
}

void end_stage_now()
{
    write_work_byte(game_phase, 5);
    // The step and countdown bytes are cleared with the phase, so phase 5 starts at step 0 and not
    // partway through with values left from play.
    for (uint32_t address : {game_phase_step, flow_substep, sequence_step, flow_countdown_low})
        write_work_byte(address, 0);
}

int continues_limit(int setting)
{
    // The arcade test comes first, so the infinite-lives code does not change the arcade limit
    // here. Modes other than arcade and FREE PLAY allow 3 continues without that code.
    if (mode() == mode_arcade)
        return setting;
    if (mode() == mode_free_play || code_lives_infinite())
        return unlimited_continues;
    return 3;
}

int lives_for_mode(int lives) { return mode() == mode_arcade || mode() == mode_free_play ? lives : 5; }

bool coin_allowed(int player) { return mode() != mode_lone_rider || player == front_end.active_player; }

bool lone_rider_other_slot(int slot)
{
    int player = front_end.active_player;
    // Without a valid active player lone_slot is -1, and all four slots then count as other slots.
    int lone_slot = player >= 0 && player < 4 ? front_end.player_slot[player] : -1;
    return in_game() && mode() == mode_lone_rider && slot != lone_slot;
}

void lone_rider_filter(uint8_t inputs[4], uint8_t new_presses[4], uint8_t* start_mask)
{
    if (mode() != mode_lone_rider)
        return;
    for (int player = 0; player < 4; ++player) {
        if (player == front_end.active_player)
            continue;
        inputs[player] = 0;
        new_presses[player] = 0;
        *start_mask = uint8_t(*start_mask & ~(1 << player));
    }
}

bool mode_setup_running()
{
    // fast_forward_wanted uses this to run the set-up unpaced and draw_mode_banners uses it to
    // cover the picture, so both begin and end together.
    const mode_counters_record& m = mode_counters;
    if (mode() == mode_bonus_stages)
        return front_end.state == state_starting ||
               (in_game() && m.bonus_active && m.bonus_frames < bonus_setup_frames);
    if (mode() == mode_boss_rush)
        return in_game() && m.rush_active && (phase() == 3 || phase() == 4);
    return false;
}

bool run_mode_rules()
{
    if (mode() == mode_arcade)
        return false;
    if (code_lives_infinite()) {
        int base = mode() == mode_free_play ? settings.lives : 5;
        // A base below 3 becomes a floor of 2, so a lives setting of 1 holds 2 lives, while 3
        // holds 3 and the other modes' 5 holds 5.
        raise_lives_of_slots_in_play(uint8_t(base < 3 ? 2 : base));
    }
    // BONUS STAGES returns here and so does not use the stage-clear hold. Its true result makes
    // game_frame_hook skip the play routine.
    if (mode() == mode_bonus_stages)
        return run_bonus_rules();
    if (mode() == mode_boss_rush)
        run_rush_rules();
    run_clear_hold();
    return false;
}

void run_rush_frame()
{
    mode_counters_record& m = mode_counters;
    uint8_t in_play = slots_in_play();
    for (uint32_t slot = 0; slot < 4; ++slot) {
        if (!(in_play & (1u << slot)))
            continue;
        uint32_t stats = player_stats_of(slot);
        saved_player_record& saved = m.saved_records[slot];
        // Each slot is saved once per run-up, on the first frame it is in play, so a player who
        // joins late is saved too. The copy must be taken before the lives are raised below, or
        // the raised number would be restored.
        if (!(m.saved_slots & (1u << slot))) {
            saved.lives = read_work_byte(stats);
            saved.deaths = read_work_byte(deaths_counters + slot);
            saved.byte_10 = read_work_byte(stats + 10);
            saved.long_2 = read_work_long(stats + 2);
            saved.long_6 = read_work_long(stats + 6);
            m.saved_slots = uint8_t(m.saved_slots | 1u << slot);
        }
        // The floor is the saved lives but at least 2: a player saved with 1 is held at 2, one
        // saved with 5 at 5.
        uint8_t floor = std::max<uint8_t>(saved.lives, 2);
        if (read_work_byte(stats) < floor)
            write_work_byte(stats, floor);
    }
    for (uint32_t k = 0; k < general_record_count; ++k) {
        uint32_t record = general_records_start + object_record_size * k;
        uint8_t contact_bits = object_byte(record, object_field::contact);
        // Only an occupied record with contact bit 0x40 set, contact_2 bit 0x20 clear and hit
        // points other than 0xFFFF is changed. The contact bit 0x01 set with it is the mark that
        // apply_one_shot_kill tests.
        if (object_byte(record, object_field::status) != 0 && (contact_bits & 0x40) &&
            !(object_byte(record, object_field::contact_2) & 0x20) &&
            object_word(record, object_field::hit_points) != 0xFFFF) {
            set_object_word(record, object_field::hit_points, 1);
            set_object_byte(record, object_field::contact, uint8_t(contact_bits | 0x01));
        }
    }
    write_work_word(push_x_106000, 0x0180);
    write_work_word(push_y_106002, 0x0180);
}

void restore_rush_records()
{
    mode_counters_record& m = mode_counters;
    for (uint32_t slot = 0; slot < 4; ++slot) {
        // A slot that was never saved keeps its current record, since its saved copy holds nothing
        // from this run-up. Clearing saved_slots at the end makes a second call write no player
        // data.
        if (!(m.saved_slots & (1u << slot)))
            continue;
        const saved_player_record& saved = m.saved_records[slot];
        uint32_t stats = player_stats_of(slot);
        write_work_byte(stats, saved.lives);
        write_work_byte(stats + 10, saved.byte_10);
        write_work_long(stats + 2, saved.long_2);
        write_work_long(stats + 6, saved.long_6);
        write_work_byte(deaths_counters + slot, saved.deaths);
    }
    m.saved_slots = 0;
    m.rush_active = 0;
}

void restore_players_for_boss_change(uint32_t table)
{
    // A hit-point table other than not_a_boss_table ends the run-up before its frame limit. The
    // restore clears rush_active, so further set-ups of the same boss do not write the records
    // again.
    if (in_game() && mode() == mode_boss_rush && mode_counters.rush_active && table != not_a_boss_table)
        restore_rush_records();
}

void apply_one_shot_kill(uint32_t object)
{
    if (!in_game() || !front_end.velkor_code_game || !front_end.code_one_shot_kill)
        return;
    uint16_t hit_points = object_word(object, object_field::hit_points);
    // An unmarked object, one with 2 hit points or fewer and one holding 0xFFFF are left as they
    // are; a marked object with 40 drops to 2.
    if ((object_byte(object, object_field::contact) & 0x01) && hit_points > 2 && hit_points != 0xFFFF)
        set_object_word(object, object_field::hit_points, 2);
}

void rush_auto_inputs()
{
    const mode_counters_record& m = mode_counters;
    if (mode() != mode_boss_rush || !m.rush_active || phase() != 4)
        return;
    // Right is held throughout, shoot is down for 2 frames in 8 and jump for the last 2 in 64.
    // Frame 62 gives right and jump, frame 64 right and shoot. The gaps release the buttons, so
    // each one is pressed anew.
    uint32_t n = uint32_t(m.rush_frames);
    uint8_t bits = control_right_bit;
    if (n % 8 < 2)
        bits = uint8_t(bits | control_shoot_bit);
    if (n % 64 >= 62)
        bits = uint8_t(bits | control_jump_bit);
    uint8_t in_play = slots_in_play();
    for (int slot = 0; slot < 4; ++slot) {
        int player = player_of_slot(slot);
        // A slot with no player is driven as well, but one whose player has a joining entry other
        // than 0 keeps its own inputs.
        if ((in_play & (1 << slot)) && (player < 0 || front_end.joining[player] == 0))
            write_slot_port(uint32_t(slot), bits);
    }
}

void reset_mode_counters()
{
    mode_counters = mode_counters_record{};
    // The first run-up starts active. Otherwise run_bonus_rules would raise the index to 1 at the
    // first phase 2 and pass over the first bonus stage, and run_rush_rules would wait for stage
    // 1.
    mode_counters.bonus_active = mode() == mode_bonus_stages;
    mode_counters.rush_active = mode() == mode_boss_rush;
}

void draw_mode_banners(const frame_canvas_view& canvas)
{
    if (front_end.state == state_rider_choice && mode() == mode_lone_rider && rider_select_showing()) {
        fill_rect(canvas, -canvas.left_extra, 200, canvas.left_extra + 288 + canvas.right_extra, 14, 0x000000);
        draw_text_centred(canvas, 202, 1, banner_yellow, "LONE RIDER");
        return;
    }
    if (!mode_setup_running())
        return;
    char count[32];
    if (mode() == mode_boss_rush) {
        int boss = mode_counters.rush_boss;
        // The range test keeps the poster index inside the table. Boss 3 shows BOSS 4 OF 8 with
        // poster 4.
        int poster = boss >= 0 && boss < 8 ? rush_poster_indexes[boss] : rush_poster_indexes[0];
        std::snprintf(count, sizeof count, "BOSS %d OF %d", boss + 1, 8);
        draw_setup_banner(canvas, "BOSS RUSH", count, poster_name(poster));
    } else {
        // Before the game runs, the index may still be the last game's, so the banner shows 1.
        int bonus = in_game() ? mode_counters.bonus_index + 1 : 1;
        std::snprintf(count, sizeof count, "%d OF %d", bonus, 2);
        draw_setup_banner(canvas, "BONUS STAGES", count, "SHOOT ENEMIES");
    }
}

void back_to_bounty_menu()
{
    // The mode is read before it is reset to arcade, and the cursor is written after
    // set_front_end_state because that call puts it back to 0. The menu row is the mode's number
    // less 1.
    int32_t left = mode();
    front_end.bounty_mode = mode_arcade;
    set_front_end_state(state_bounty_hunt);
    front_end.cursor = left >= mode_free_play && left <= mode_lone_rider ? left - 1 : 0;
}
