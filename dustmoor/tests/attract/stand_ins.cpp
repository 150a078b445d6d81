/*
 * Fills in for routines at link time: a call appends the routine's plain name to one shared record
 * and, for some, writes the few work RAM bytes that the sequence reads next. A test resets the
 * record, sets its counters and masks, runs frames and then counts names in the log. The record is
 * a global that outlives a test, so counts carry over unless it is reset first.
 */
#include "dustmoor/tests/attract/stand_ins.h"
#include "dustmoor/memory/work_ram.h"

#include <algorithm>

#include "dustmoor/stages/tile_animations.h"
#include "runtime/src/ram_access.h"

attract_stand_in_record attract_stand_ins;

// Zeroed counters mean that the story reports its end and the table ends its phase on the first
// call.
void reset_attract_stand_ins() { attract_stand_ins = {}; }

int attract_calls_of(const std::string& name)
{
    return int(std::count(attract_stand_ins.calls.begin(), attract_stand_ins.calls.end(), name));
}

namespace {

void note(const char* name) { attract_stand_ins.calls.emplace_back(name); }

} // namespace

extern "C" {

// join_from_attract clears join_flags and sets the bits of the players who join.
void __wrap__Z17join_from_attractv()
{
    note("join_from_attract");
    write_work_byte(join_flags, attract_stand_ins.join_mask);
    attract_stand_ins.join_mask = 0;
}

void __wrap__Z16join_during_gamev()
{
    note("join_during_game");
    write_work_byte(join_flags, 0);
}

void __wrap__Z18run_story_sequencev()
{
    note("run_story_sequence");
    // The flag is written before the count drops: story_frames 2 gives 1, 1 and then 0 on the
    // third call.
    write_work_byte(sequence_flag_106157, attract_stand_ins.story_frames > 0 ? 1 : 0);
    if (attract_stand_ins.story_frames > 0)
        --attract_stand_ins.story_frames;
}

// Counts the script's delay byte down; 0 is its end.
void __wrap__Z18run_picture_scriptv()
{
    note("run_picture_script");
    uint8_t delay = read_work_byte(picture_script_record + 1);
    if (delay != 0)
        write_work_byte(picture_script_record + 1, uint8_t(delay - 1));
}

// The set-up's end: the next flow_substep and the word 0x10400A cleared.
void __wrap__Z22show_high_score_screenv()
{
    note("show_high_score_screen");
    write_work_byte(flow_substep, 1);
    write_work_word(sequence_timer, 0);
}

// Its end: the next game_phase, 0x104006-0x104009 and the word 0x10400A cleared.
void __wrap__Z23scroll_high_score_tablev()
{
    note("scroll_high_score_table");
    // table_frames 3 returns early twice and ends the phase on the third call; 0 becomes -1 and
    // ends it at once.
    if (--attract_stand_ins.table_frames > 0)
        return;
    write_work_byte(game_phase, uint8_t(read_work_byte(game_phase) + 1));
    // The upper bound is exclusive, so the byte at flow_countdown keeps its value.
    for (uint32_t a = phase_countdown; a < flow_countdown; ++a)
        write_work_byte(a, 0);
}

void __wrap__Z15run_stage_introv()
{
    note("run_stage_intro");
    if (attract_stand_ins.intro_ends_demo)
        write_work_byte(game_phase, 8);
}

void __wrap__Z15run_stage_setupv() { note("run_stage_setup"); }
void __wrap__Z14run_play_framev() { note("run_play_frame"); }
void __wrap__Z13run_stage_endv() { note("run_stage_end"); }
void __wrap__Z19run_all_players_outv() { note("run_all_players_out"); }
void __wrap__Z26run_continue_and_game_overv() { note("run_continue_and_game_over"); }
// The final j encodes the unsigned int parameter; the mangled name has to change with the
// signature, or --wrap no longer binds it.
void __wrap__Z13follow_scrollj(uint32_t) { note("follow_scroll"); }

} // extern "C"
