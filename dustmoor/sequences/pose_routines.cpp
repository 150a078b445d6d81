#include "dustmoor/sequences/pose_routines.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/sequences/auto_states.h"
#include "runtime/src/game_program/program_table_names.h"

namespace {

// The empty routine that only the automatic dispatch names, and the two that
// only the kind-state dispatch names: each returns at once.
constexpr uint32_t empty_auto_state = 0x058768;
constexpr uint32_t empty_kind_state_a = 0x0574D4;
constexpr uint32_t empty_kind_state_b = 0x057574;
// Status bits that hold a kind state back for the frame.
constexpr uint16_t kind_state_blocking_status = 0x7E26;

} // namespace

void run_player_auto_state(uint32_t body)
{
    set_player_contact(body, uint16_t(player_contact(body) & 0xFFCF));
    set_player_byte(body, player_countdown, 0);
    uint8_t s = player_byte(body, player_state);
    set_low_word(cell_work, uint16_t(s * 4));
    // A state past the table's copy reads the program bytes that follow it,
    // as the board does; they name no routine unless they hold an address.
    uint32_t entry = program_table_element(code_table_0569fa, s);
    if (entry == empty_auto_state)
        return;
    run_player_state_routine(entry, body);
}

void run_player_kind_state(uint32_t main)
{
    uint16_t status = player_status(main);
    set_low_word(cell_result, status);
    set_low_word(cell_work, uint16_t(status & kind_state_blocking_status));
    if (status & kind_state_blocking_status)
        return;
    uint8_t i = player_byte(main, player_kind_state) & 0x7F;
    set_low_word(cell_work, uint16_t(i * 4));
    uint32_t entry = program_table_element(code_table_05846a, i);
    if (entry == empty_kind_state_a || entry == empty_kind_state_b)
        return;
    run_player_state_routine(entry, main);
}
