/*
 * Interprets the small programs that objects carry: run_object_program finds the entry of the
 * head's current step, and run_program_command turns the 68000 address in it into a C++ call with
 * a pointer to the operands. A command that is still waiting returns without advancing the step,
 * so the same command runs again next frame; one that is done calls advance_program_step. One
 * command runs per call unless bit 0 of the rerun flag is set. The map-patch commands work as a
 * pair: the first leaves a countdown in +0x32 and the next script address in +0x40, and the second
 * lives on both.
 */
#include "dustmoor/objects/object_program.h"

#include "dustmoor/behaviours/behaviour_tables.h"
#include "dustmoor/commands/mode_commands.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/motion/motion_engines.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/map_patch_steps.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/objects/program_steps.h"
#include "dustmoor/objects/set_piece_commands.h"
#include "dustmoor/objects/small_commands.h"
#include "dustmoor/stages/scene_routines.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/m68k_runtime.h"

namespace {

using namespace object_field;

constexpr uint32_t program_table = 0x01B826;
constexpr uint32_t rank_wait_frames = 0x01593D;

// Counts +0x32 down; true on the frame it was 1 (a 0 wraps to 255).
bool count_down_32(uint32_t head)
{
    uint8_t count = object_byte(head, countdown_32);
    set_object_byte(head, countdown_32, uint8_t(count - 1));
    // A count of 3 gives true on the third call; a count of 0 takes 256 calls.
    return count == 1;
}

// The commands the interpreter carries out itself.

// 0x0241C6: after the +0x32 countdown, patches the map under the object with
// the tile list that its kind +0x43 selects from the operand's table.
void patch_tiles_after_countdown_0241c6(uint32_t head, uint32_t operands)
{
    // The countdown has to be loaded by an earlier step; until it runs out the program stays on
    // this one.
    if (!count_down_32(head))
        return;
    uint32_t table = m68k_read_long(operands);
    // The table holds one long per kind, so kind 2 takes the tile list whose address stands at
    // table + 8.
    uint32_t tiles = m68k_read_long(table + 4 * uint32_t(object_byte(head, kind_byte_43)));
    // The patch lies at y offset 32 and x offset -16 (0xFFF0) from the object, in layer 0.
    patch_map_tiles_at_object(32, head, 0xFFF0, 0, tiles);
    advance_program_step(head);
}

// 0x0242B4: starts the map-patch script that +0x35 selects from the operand's table.
void start_map_patch_script_0242b4(uint32_t head, uint32_t operands)
{
    uint32_t table = m68k_read_long(operands);
    // The first script step is carried out at once and loads the countdown for the second. If its
    // first word already ends in the mark 255, it has advanced the program itself, and the advance
    // below then makes two steps in all.
    step_map_patch_script(head, m68k_read_long(table + 4 * uint32_t(object_byte(head, table_index_35))));
    advance_program_step(head);
}

// 0x0242CA: after the +0x32 countdown, the next step of the map-patch script
// in +0x40 (which advances the program itself at its end).
void step_map_patch_after_countdown_0242ca(uint32_t head, uint32_t /*operands*/)
{
    // Each script step reloads +0x32 from the high byte of its first word and +0x40 with the
    // address of its successor, so this one program step plays the whole script: a first word of
    // 0x0A00 gives a pause of 10 frames.
    if (count_down_32(head))
        step_map_patch_script(head, object_long(head, type_data));
}

// 0x02430A: waits for the scroll flag while the object flag is clear.
void wait_for_scroll_flag_02430a(uint32_t head, uint32_t /*operands*/)
{
    // Both conditions must hold on the same frame; neither flag is changed here, so a later wait
    // can pass on the same values.
    if (read_work_byte(object_flag_104318) == 0 && read_work_byte(scroll_flag_1060ad) != 0)
        advance_program_step(head);
}

// 0x024320: starts an object script; advances when its result value is not 0.
void start_object_script_024320(uint32_t head, uint32_t operands)
{
    object_script_result result = start_object_script(head, m68k_read_long(operands));
    // Only the low four bits count. While they are 0 the program stays here, and the start is
    // tried again with the same operand next frame.
    if ((result.value & 0x0F) != 0)
        advance_program_step(head);
}

// 0x024354: one step on, two when the record at the operand's distance had
// its signal bit 4 set, which is then cleared.
void skip_on_signal_024354(uint32_t head, uint32_t operands)
{
    // The distance is a signed word: 0x0080 names the record after the head, 0xFF80 the one before
    // it, and 0 the head itself.
    uint32_t record = head + uint32_t(int32_t(int16_t(m68k_read_word(operands))));
    uint8_t signals = object_byte(record, signal_bits);
    if (signals & 0x10)
        advance_program_step(head);
    // The signal is used up by this test, so it cannot make a later skip succeed as well. The
    // other signal bits are written back as they were.
    set_object_byte(record, signal_bits, uint8_t(signals & ~0x10));
    advance_program_step(head);
}

// 0x02436E: waits the rank's frames: a frame to load +0x74, then its countdown.
void wait_rank_countdown_02436e(uint32_t head, uint32_t /*operands*/)
{
    // A 0 means that no wait is running. The countdown ends at 0 again, so the next wait of this
    // kind loads a fresh value.
    uint8_t count = object_byte(head, countdown_74);
    if (count == 0) {
        // quirk: a table value of 0 reloads 0 every frame and never advances.
        uint32_t rank = read_work_byte(difficulty_rank);
        // Entries are two bytes apart and one byte of each is read: rank 3 takes the byte at
        // 0x01593D + 6 = 0x015943.
        set_object_byte(head, countdown_74, *m68k_byte_pointer(rank_wait_frames + 2 * rank));
        return;
    }
    // Loading used a frame of its own, so a table value of 3 advances the program on the fourth
    // run.
    set_object_byte(head, countdown_74, uint8_t(count - 1));
    if (count == 1)
        advance_program_step(head);
}

// Runs the command at a 68000 address; false for an address that is none of
// the known commands.
bool run_program_command(uint32_t command, uint32_t head, uint32_t operands)
{
    // The labels are the command addresses as they stand in the program data, so they must not be
    // changed to suit the functions. A command that programs newly refer to needs a case here.
    switch (command) {
    // The label and the function's name differ for the four behaviour-table commands; the label is
    // what the program data holds.
    case 0x01BDBE: enter_behaviour_table_01bdd8(head, operands); return true;
    case 0x01CAF8: enter_behaviour_table_01cb3c(head, operands); return true;
    case 0x01E9C6: enter_behaviour_table_01e9fa(head, operands); return true;
    case 0x0205C6: enter_behaviour_table_0205e0(head, operands); return true;
    case 0x020F3E: boss_mode_handler_020f3e(head, operands); return true;
    case 0x021A72: enemy_mode_handler_021a72(head, operands); return true;
    case 0x0222AA: enemy_mode_handler_0222aa(head, operands); return true;
    case 0x02306C: boss_mode_handler_02306c(head, operands); return true;
    case 0x02394C: wait_for_hit_02394c(head, operands); return true;
    case 0x023992: wait_for_hit_023992(head, operands); return true;
    case 0x0239FE: free_multi_part_object(head); return true;
    case 0x023A26: start_hit_fall_pose_28_023a26(head, operands); return true;
    case 0x023A2E: start_hit_fall_pose_27_023a2e(head, operands); return true;
    case 0x023A72: rearm_with_timer_023a72(head, operands); return true;
    case 0x023A98: skip_if_player_flag_clear_023a98(head, operands); return true;
    case 0x023AE4: set_countdown_60_023ae4(head, operands); return true;
    case 0x023AF0: behave_until_countdown_023af0(head, operands); return true;
    case 0x023B32: behave_unless_killed_023b32(head, operands); return true;
    case 0x023B6C: wait_anim_end_unless_killed_023b6c(head, operands); return true;
    case 0x023CD4: start_walk_023cd4(head, operands); return true;
    case 0x023D20: set_pose_by_kind_023d20(head, operands); return true;
    case 0x023DC0: pick_speed_023dc0(head, operands); return true;
    case 0x0241BA: set_countdown_32_to_4(head, operands); return true;
    case 0x0241C6: patch_tiles_after_countdown_0241c6(head, operands); return true;
    case 0x0242B4: start_map_patch_script_0242b4(head, operands); return true;
    case 0x0242CA: step_map_patch_after_countdown_0242ca(head, operands); return true;
    case 0x02430A: wait_for_scroll_flag_02430a(head, operands); return true;
    case 0x024320: start_object_script_024320(head, operands); return true;
    case 0x024354: skip_on_signal_024354(head, operands); return true;
    case 0x02436E: wait_rank_countdown_02436e(head, operands); return true;
    case 0x024398: wait_for_part_signal_024398(head, operands); return true;
    case 0x0243C2: set_angles_of_records_0243c2(head, operands); return true;
    case 0x02465C: wait_anim_end_set_timer_02465c(head, operands); return true;
    case 0x024676: wait_x_in_band_024676(head, operands); return true;
    case 0x0246A0: pick_random_x_band_0246a0(head, operands); return true;
    case 0x0246E8: aim_for_rank_frames_0246e8(head, operands); return true;
    case 0x0249C2: wait_for_type_state_0249c2(head, operands); return true;
    case 0x0249D8: become_platform_0249d8(head, operands); return true;
    case 0x025DD8: wait_for_type_state_3(head, operands); return true;
    case 0x025DE6: wait_12_frames(head, operands); return true;
    case 0x02792E: enemy_mode_handler_02792e(head, operands); return true;
    case 0x028788: brother_boss_mode_handler_028788(head, operands); return true;
    case 0x029166: set_angle_mode_and_speed_029166(head, operands); return true;
    case 0x0292A6: object_mode_handler_0292a6(head, operands); return true;
    case 0x029ADC: object_mode_handler_029adc(head, operands); return true;
    case 0x0416A6: run_set_piece_0416a6(head, operands); return true;
    case 0x0456F6: skip_steps_0456f6(head, operands); return true;
    case 0x045702: set_chain_angle_and_pose_045702(head, operands); return true;
    case 0x045736: start_mode_toward_centre_045736(head, operands); return true;
    case 0x045786: start_mode_random_speed_045786(head, operands); return true;
    case 0x0457E4: wait_inside_rect_0457e4(head, operands); return true;
    case 0x045808: skip_if_inside_rect_045808(head, operands); return true;
    case 0x045830: target_nearest_player_045830(head, operands); return true;
    case 0x045842: skip_if_target_set_045842(head, operands); return true;
    case 0x045858: aim_records_at_target_045858(head, operands); return true;
    case 0x04588C: clear_chain_anim_ended_04588c(head, operands); return true;
    case 0x0458AA: wait_anim_end_0458aa(head, operands); return true;
    case 0x0458BA: set_pose_0458ba(head, operands); return true;
    case 0x0458CC: set_signal_0458cc(head, operands); return true;
    case 0x0458DA: wait_signal_bits_0458da(head, operands); return true;
    case 0x045904: skip_unless_signal_045904(head, operands); return true;
    case 0x045920: wait_random_frames_045920(head, operands); return true;
    case 0x045958: wait_rank_frames_045958(head, operands); return true;
    case 0x04599A: set_speed_and_velocity_04599a(head, operands); return true;
    case 0x0459AA: motion_engine_0459aa(head, operands); return true;
    case 0x0490E6: motion_engine_0490e6(head, operands); return true;
    case 0x04AF92: motion_engine_04af92(head, operands); return true;
    case 0x04B894: motion_engine_04b894(head, operands); return true;
    // run_object_program does not look at the result, so an address without a case changes nothing
    // and leaves the object on that step.
    default: return false;
    }
}

} // namespace

void run_object_program(uint32_t head)
{
    // The upper four bits are cleared before any of the exits below, so they do not outlast the
    // frame even for an object that has no program.
    set_object_byte(head, stream_control, uint8_t(object_byte(head, stream_control) & 0x0F));
    // The limit ends the frame's work for programs whose commands keep asking for another pass;
    // the next frame goes on from the step reached.
    for (int pass = 0; pass < program_pass_limit; ++pass) {
        // Cleared before each command, so a request for another pass holds for one pass only and
        // must be made anew.
        write_work_byte(program_rerun_flag, 0);
        // Tested on every pass because the command of an earlier pass may have freed the head. The
        // object loop also calls this for a head that was removed earlier in the frame.
        if (object_byte(head, status) == 0 && object_byte(head, status_2) == 0)
            return;
        uint16_t index = object_word(head, program_index);
        // Index 0 means that the object has no program, so table entry 0 is not used.
        if (index == 0)
            return;
        // The offset is cut to 16 bits and then sign-extended: index 3 reads at table + 12, while
        // index 0x2000 would read 0x8000 bytes before the table.
        uint32_t header = m68k_read_long(program_table + uint32_t(int32_t(int16_t(uint16_t(4 * index)))));
        // quirk: the step is signed, so a step of 128 or more reads before the header.
        int16_t step_offset = int16_t(2 * int8_t(object_byte(head, program_step)));
        // A header is a long with the base address of the entries, followed by one word per step:
        // step 3 reads its word at header + 4 + 6.
        uint16_t step_word = m68k_read_word(header + 4 + uint32_t(int32_t(step_offset)));
        // Bit 15 marks the program's end. The step is left alone, so later frames stop here too
        // until something gives the object another step or program.
        if (step_word & 0x8000)
            return;
        // The step word is the entry's distance from the base, so several steps can share one
        // entry. It cannot be negative here, as bit 15 was ruled out above.
        uint32_t entry = m68k_read_long(header) + uint32_t(int32_t(int16_t(step_word)));
        uint32_t* result = cell(cell_result);
        *result = (*result & 0xFFFF0000u) | step_word;
        // An entry is the command's address as a long, of which the low 24 bits count, with its
        // operands from byte 4 on.
        run_program_command(m68k_read_long(entry) & 0xFFFFFF, head, entry + 4);
        // Without a request the frame's work ends here, even when the command has advanced the
        // step; the new step then waits for the next frame.
        if ((read_work_byte(program_rerun_flag) & 1) == 0)
            return;
    }
}
