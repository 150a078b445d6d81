// Recording stand-ins for what the front end's flow calls: the game's frame
// routines and the menu picture's and game modes' steps (each tested on its
// own), so that these tests see the flow alone.
#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "extended/tests/front_end_fixture.h"
#include "runtime/src/ram_access.h"
#include "tests/support/call_log.h"

stand_in_answers answers;

void front_end_test::SetUp()
{
    // The slot pointers are longs four bytes apart. Slot 2's pointer at 0x0049F0 holds 0x600940,
    // and the table ends just before the JOIN? text at 0x0049F8.
    print_test::SetUp();
    for (uint32_t slot = 0; slot < 4; ++slot)
        put_long(program, 0x0049E8 + 4 * slot, join_text_tile(slot));
    put_text(program, 0x0049F8, "JOIN?");
    start();
    front_end = initial_front_end;
    settings = default_settings;
    // Answers and logged calls outlive a test, so both are cleared here. Otherwise a test would
    // start with the last one's answers and count its calls.
    answers = {};
    forget_calls();
    write_work_long(sound_ring_write, sound_ring_start);
    write_work_long(sound_ring_read, sound_ring_start);
    write_work_byte(game_mode, 1);
}

size_t front_end_test::calls_of(const std::string& name) { return calls_named(name).size(); }

// The linker's wrap option sends calls of a symbol to the __wrap_ function of that name, and
// extern "C" keeps the wrapper's name as spelled. The first argument must be the exact mangled
// name. In _Z17run_attract_statev, 17 is the length of the name and v means no parameters, so a
// changed signature needs a new string here.
#define LOGGED(mangled, name)                                                                                     \
    extern "C" void __wrap_##mangled() { log_call(#name, 0, 0); }
#define ANSWERED(mangled, name, field)                                                                            \
    extern "C" bool __wrap_##mangled()                                                                             \
    {                                                                                                              \
        log_call(#name, 0, 0);                                                                                     \
        return answers.field;                                                                                      \
    }

LOGGED(_Z17run_attract_statev, run_attract_state)
LOGGED(_Z14run_play_statev, run_play_state)
LOGGED(_Z18start_menu_picturev, start_menu_picture)
LOGGED(_Z18leave_menu_picturev, leave_menu_picture)
LOGGED(_Z20restore_code_patchesv, restore_code_patches)
LOGGED(_Z16apply_code_startv, apply_code_start)
LOGGED(_Z21run_code_stage_upkeepv, run_code_stage_upkeep)
LOGGED(_Z19reset_mode_countersv, reset_mode_counters)
LOGGED(_Z19back_to_bounty_menuv, back_to_bounty_menu)
ANSWERED(_Z16run_menu_picturev, run_menu_picture, menu_picture_runs_game)
ANSWERED(_Z20menu_picture_pendingv, menu_picture_pending, menu_picture_pending)
ANSWERED(_Z18code_run_up_activev, code_run_up_active, code_run_up)
ANSWERED(_Z14run_mode_rulesv, run_mode_rules, mode_rules_skip)
ANSWERED(_Z18mode_setup_runningv, mode_setup_running, mode_setup)
ANSWERED(_Z17take_lobby_returnv, take_lobby_return, lobby_return)

// The clearing routines, with what the work RAM held when they ran:
// game_in_progress in the record, game_mode in the argument.
extern "C" void __wrap__Z18clear_scene_memoryv()
{
    // Nothing is cleared here, so bytes that the restart test finds at zero were zeroed by other
    // code.
    log_call("clear_scene_memory", read_work_byte(game_in_progress), read_work_byte(game_mode));
}
extern "C" void __wrap__Z20clear_player_recordsv()
{
    log_call("clear_player_records", read_work_byte(game_in_progress), read_work_byte(game_mode));
}

extern "C" void __real__Z15set_screen_flipv();
extern "C" void __wrap__Z15set_screen_flipv()
{
    // The flip byte is logged before the real routine runs, which shows whether the caller had
    // already written it. The real routine then still runs, because the flip test also checks
    // flip_shadow.
    log_call("set_screen_flip", read_work_byte(live_flip_setting), 0);
    __real__Z15set_screen_flipv();
}

extern "C" int __wrap__Z11step_splashi(int32_t menu_input)
{
    log_call("step_splash", 0, uint32_t(menu_input));
    return answers.splash;
}
extern "C" void __wrap__Z14run_menu_framei(int32_t flags) { log_call("run_menu_frame", 0, uint32_t(flags)); }
extern "C" void __wrap__Z22run_rider_choice_framei(int32_t menu_input)
{
    log_call("run_rider_choice_frame", 0, uint32_t(menu_input));
}
extern "C" void __wrap__Z25handle_rider_choice_inputPKhh(const uint8_t new_presses[4], uint8_t start_mask)
{
    // The four press bytes are packed into one word with the first player lowest, so presses {1,
    // 0, 2, 0} are logged as 0x00020001.
    log_call("handle_rider_choice_input",
             uint32_t(new_presses[0]) | uint32_t(new_presses[1]) << 8 | uint32_t(new_presses[2]) << 16 |
                 uint32_t(new_presses[3]) << 24,
             start_mask);
}
extern "C" void __wrap__Z18enter_rider_choicei(int player) { log_call("enter_rider_choice", 0, uint32_t(player)); }
extern "C" bool __wrap__Z13start_join_ini(int player)
{
    log_call("start_join_in", 0, uint32_t(player));
    return answers.join_in_starts;
}
extern "C" void __wrap__Z18run_join_in_choiceihb(int player, uint8_t new_presses, bool start)
{
    // START goes in bit 8, just above the eight press bits. Presses 0x10 with START are logged as
    // 0x110.
    log_call("run_join_in_choice", uint32_t(player), uint32_t(new_presses) | (start ? 0x100u : 0));
}
