/*
 * Turns a routine address stored in program data into a call of the matching C++ function.
 * jump_through_code_table takes its index from the work cell, reads the 32-bit address from the
 * table and hands it, with the record named by the object-address cell, to run_code_table_target.
 * Callers therefore have to set both cells first, and the work cell is changed on the way. The two
 * small steps defined here are themselves table targets that choose a player's next climb or jump
 * state.
 */
#include "dustmoor/riders/code_tables.h"

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/riders/control_exits.h"
#include "dustmoor/riders/movement_helpers.h"
#include "dustmoor/riders/player_actions.h"
#include "dustmoor/riders/player_control.h"
#include "dustmoor/riders/player_fields.h"
#include "dustmoor/riders/player_jumps.h"
#include "dustmoor/riders/player_movement.h"
#include "dustmoor/riders/player_shots.h"
#include "dustmoor/riders/ride_in.h"
#include "runtime/src/bus.h"

namespace {

// A table of an edited assets folder may name the dispatch again and again;
// the board would loop for ever, so the program stops after this many.
constexpr int dispatch_reentry_limit = 16;

} // namespace

// 0x054C26
void player_step_054c26(uint32_t main)
{
    // State 25, start_climb_launch, sets this pose byte back to 0 once status bit 0x0200 has
    // cleared.
    set_player_byte(main, object_field::pose, 1);
    set_player_byte(main, player_state, 25);
}

// 0x054C34
void player_step_054c34(uint32_t main)
{
    // The same contact bit that wait_to_jump tests, but here the stick plays no part.
    if (player_contact(main) & 0x0200)
        set_player_state_4_or_27(main);
    else
        start_player_jump_up(main);
}

void run_code_table_target(uint32_t address, uint32_t record)
{
    // The case values are the addresses held in the program tables, so they must match that data
    // exactly. A routine newly named by a table needs its own case, or it ends in the default.
    switch (address) {
    case 0x04FF58: player_routine_04ff58(record); break;
    case 0x05016C: player_routine_05016c(record); break;
    case 0x0501C4: player_routine_0501c4(record); break;
    case 0x05026A: run_player_control(record); break;
    case 0x050C6C: player_routine_050c6c(record); break;
    case 0x050CFE: player_routine_050cfe(record); break;
    case 0x050DCC: player_routine_050dcc(record); break;
    case 0x050852: control_substate_050852(record); break;
    case 0x0508A2: control_substate_0508a2(record); break;
    case 0x0508EE: control_substate_0508ee(record); break;
    case 0x050924: control_substate_050924(record); break;
    case 0x0509DE: control_substate_0509de(record); break;
    case 0x051FA0: move_player_neutral(record); break;
    case 0x05221A: move_player_up(record); break;
    case 0x052534: move_player_down(record); break;
    case 0x052884: move_player_right(record); break;
    case 0x052B5E: move_player_left(record); break;
    case 0x052E82: move_player_up_left(record); break;
    case 0x0530D4: move_player_up_right(record); break;
    case 0x05331E: move_player_down_left(record); break;
    case 0x05366C: move_player_down_right(record); break;
    case 0x053F14: player_action_053f14(record); break;
    case 0x05424E: player_action_05424e(record); break;
    case 0x05428E: player_action_05428e(record); break;
    case 0x054306: player_action_054306(record); break;
    case 0x0543F8: player_action_0543f8(record); break;
    case 0x054410: player_action_054410(record); break;
    case 0x054436: player_action_054436(record); break;
    case 0x054458: player_action_054458(record); break;
    case 0x054468: player_action_054468(record); break;
    case 0x054496: player_action_054496(record); break;
    case 0x054176: break; // an empty routine
    case 0x054568: player_action_054568(record); break;
    case 0x0545EC: player_action_0545ec(record); break;
    case 0x054692: player_action_054692(record); break;
    case 0x054C26: player_step_054c26(record); break;
    case 0x054C34: player_step_054c34(record); break;
    // This entry needs more than the record: the work cell is cleared before the call and a second
    // argument of 1 is passed.
    case 0x054C94:
        *cell(cell_work) = 0;
        player_step_054c94(record, 1);
        break;
    case 0x054CA0: player_step_054ca0(record); break;
    case 0x054D2A: player_step_054d2a(record); break;
    case 0x054D80: player_step_054d80(record); break;
    // Also reached through 0x054C34 when no level above is in reach.
    case 0x054D8C: start_player_jump_up(record); break;
    case 0x054D9A: start_player_jump_right(record); break;
    case 0x054DC0: player_step_054dc0(record); break;
    case 0x054DC8: player_step_054dc8(record); break;
    case 0x054DDE: start_player_jump_left(record); break;
    case 0x054E36: player_step_054e36(record); break;
    case 0x054E3E: player_step_054e3e(record); break;
    case 0x0550E8: player_step_0550e8(record); break;
    case 0x055116: player_step_055116(record); break;
    case 0x055128: player_step_055128(record); break;
    case 0x0551DE: player_step_0551de(record); break;
    case 0x058BEE: shot_state_058bee(record); break;
    case 0x05908A: shot_state_05908a(record); break;
    case 0x0590FC: shot_state_0590fc(record); break;
    case 0x059108: shot_state_059108(record); break;
    case 0x059142: shot_state_059142(record); break;
    case 0x059712: shot_state_059712(record); break;
    case 0x05973C: shot_state_05973c(record); break;
    case 0x059764: shot_state_059764(record); break;
    case 0x05978E: shot_state_05978e(record); break;
    case 0x0597B4: shot_state_0597b4(record); break;
    case 0x05982A: shot_state_05982a(record); break;
    default: shot_state_fallback(record); break;
    }
}

// 0x054B5A
void jump_through_code_table(uint32_t table)
{
    // Kept for the stop message, since table is replaced on a re-entry.
    const uint32_t first_table = table;
    for (int entries = 0;; ++entries) {
        *cell(cell_done_flag) = 0;
        uint32_t& work = *cell(cell_work);
        // Only the low four bits count, so an index cannot go past entry 15: a work cell of
        // 0x00050013 gives index 3 and offset 12, and leaves as 0x0005000C.
        const uint32_t offset = (work & 0x000F) * 4;
        work = (work & 0xFFFF0000u) | offset;
        const uint32_t entry = table + offset;
        // The address is stored high word first and read as two 16-bit words.
        const uint32_t target = (uint32_t(bus_read_word(entry, 0xFFFF)) << 16) | bus_read_word(entry + 2, 0xFFFF);
        if (target != code_table_dispatch) {
            run_code_table_target(target, *cell(cell_object_address));
            return;
        }
        // The entry names the dispatch itself: it runs again on its own
        // table with the index as it now stands.
        if (entries == dispatch_reentry_limit)
            stop_68000("the player code's table at", first_table, " names its own dispatch again and again");
        // The index is not restored, so the old offset is masked and multiplied again: index 3
        // gives offset 12, then 48, then 0. From the second re-entry on the index is 0 whatever it
        // was at first, so if entry 0 here names the dispatch too, the loop can end only at the
        // limit.
        table = code_table_dispatch;
    }
}
