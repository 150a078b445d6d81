/*
 * Puts player 1 in play on a started board: the program and its tables load first, the player
 * blocks are cleared before the rider is placed, and the call log is emptied last.
 */
#include "dustmoor/tests/riders_auto_states/auto_state_fixture.h"

#include "runtime/src/game_program/program_tables.h"
#include "tests/support/boot_fixture.h"

void auto_state_test::start(uint8_t routine, uint8_t state, int16_t x, int16_t y)
{
    ASSERT_EQ(load_program(program), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
    start_board_for_routines();
    for (uint32_t n = 0; n < 4; ++n)
        clear_player_block(n);
    put_player_in_play(0, routine, state, x, y);
    forget_calls();
}

extern "C" {
void __wrap__Z16queue_sound_codeh(uint8_t code) { log_call("queue_sound_code", 0, code); }
}
