/*
 * Builds the program image of a whole eight-stage game and the input scripts that play it. The
 * image starts as the stage pack's, and each part then writes into that same image in turn, so the
 * order of the calls decides what a later part finds there. The scripts are text, one input to a
 * line under its frame number, closed by an end line. The two-player, four-player and menu scripts
 * share one generator for the game itself; the service pass is built press by press from a running
 * frame count.
 */
#include "runtime/tests/host/campaign_pack.h"

#include <algorithm>

#include "dustmoor/memory/work_ram.h"
#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_bosses.h"
#include "runtime/tests/host/campaign_flash.h"
#include "runtime/tests/host/campaign_last_boss.h"
#include "runtime/tests/host/campaign_late_bosses.h"
#include "runtime/tests/host/campaign_mode_bosses.h"
#include "runtime/tests/host/campaign_modes.h"
#include "runtime/tests/host/campaign_obstacles.h"
#include "runtime/tests/host/campaign_scenery.h"
#include "runtime/tests/host/campaign_set_pieces.h"
#include "runtime/tests/host/campaign_walkers.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data_creation.h"

// Every stage after 0 plays stage 0's wave list, with its shift.
synthetic_program campaign_program()
{
    synthetic_program program = stage_program();
    const uint32_t list = image_long(program, stage_wave_lists_address);
    // A list entry takes 8 bytes and a shift 2, so stage 7's lie at offsets 56 and 14. The stages
    // share the list itself, not copies of it.
    for (uint32_t stage = 1; stage < 8; ++stage) {
        put_long(program, stage_wave_lists_address + 8 * stage, list);
        put_bytes(program, stage_wave_shifts_address + 2 * stage,
                  {program.image[stage_wave_shifts_address], program.image[stage_wave_shifts_address + 1]});
    }
    // Comes after the loop, which writes every later stage's list pointer and would undo one set
    // before it.
    put_campaign_bosses(program);
    // A rider that comes back on the screens after a stage (one that fell as
    // its stage was won) takes its flags and shot limit from its player's
    // stats record.
    for (uint32_t player = 0; player < 4; ++player)
        put_long(program, 0x04FF14 + 4 * player, player_stats_of(player));
    // The difficulty rank's steps by stage and round (the round flag adds
    // 8): one rank more every four stages of the two rounds, whatever the
    // lives lost.
    constexpr uint32_t rank_step_bytes = 0x088A00;
    // All nine pointers lead to one table, which is what keeps the deaths out of the rank.
    for (uint32_t deaths = 0; deaths < 9; ++deaths)
        put_long(program, 0x011D94 + 4 * deaths, rank_step_bytes);
    // Stage 5 gives 16 in the first round (k = 5) and 48 in the second (k = 13).
    for (uint32_t k = 0; k < 16; ++k)
        put_bytes(program, rank_step_bytes + k, {uint8_t(16 * (k / 4))});
    // The service mode: its menu and pages, and the screen test's picture
    // (36 x 28 cells: a frame of framed tiles around blank ones) on the text
    // layer from column 14.
    put_test_mode_data(program);
    put_long(program, 0x05D4FE, 0x600000 + 2 * 14);
    for (uint32_t row = 0; row < 28; ++row)
        for (uint32_t column = 0; column < 36; ++column) {
            const bool edge = row == 0 || row == 27 || column == 0 || column == 35;
            // A row takes 72 bytes, 36 cells of 2, so row 1, column 2 lies 76 bytes in.
            put_bytes(program, 0x05D502 + 72 * row + 2 * column, {0x00, uint8_t(edge ? 0x21 : 0x10)});
        }
    put_campaign_bonus_stages(program);
    put_campaign_stage_ends(program);
    put_campaign_ending(program);
    put_campaign_walkers(program);
    put_campaign_late_bosses(program);
    put_campaign_mode_bosses(program);
    put_campaign_modes(program);
    put_campaign_set_pieces(program);
    put_campaign_obstacles(program);
    put_campaign_scenery(program);
    put_campaign_flash(program);
    put_campaign_last_boss(program);
    return program;
}

const char* write_campaign_pack(const char* path)
{
    return write_program_pack(path, campaign_program(), paint_attract_graphics);
}

std::string campaign_game_lines(const campaign_inputs& inputs, int shift)
{
    auto at = [shift](int frame) { return std::to_string(frame + shift) + " "; };
    std::string s = "# the riders walk right and shoot through every stage and bonus stage\n";
    // Held with no release line, so the riders press right until the script ends.
    for (uint32_t n = 0; n < inputs.players; ++n)
        s += at(campaign_walk_frame) + "hold " + inputs.right[n] + "\n";
    // The shots start at 540: a limit of 34176 is itself a shot's frame, while 32000 makes 31992
    // the last.
    for (int f = campaign_walk_frame + 20; f <= inputs.last_shot_frame; f += 12)
        for (uint32_t n = 0; n < inputs.players; ++n)
            s += at(f) + "press " + inputs.shoot[n] + "\n";
    // The end takes no shift, since `frames` is the whole script's length: 34290 frames end at
    // 34289 in the menu script too.
    s += std::to_string(int(inputs.frames) - 1) + " end\n";
    return s;
}

namespace {

// The players join with coins and their buttons, then the game's lines.
std::string joined_campaign_script(uint32_t players, int last_shot_frame, size_t frames)
{
    std::string s = "# the players join with coins and their buttons\n";
    for (uint32_t n = 0; n < players; ++n)
        s += std::to_string(100 + 10 * n) + " press coin" + std::to_string(n + 1) + "\n";
    // Two players' coins fall at 100 and 110 and their buttons at 130 and 140; four players'
    // buttons run from 150 to 180, still well before the walk at 520.
    for (uint32_t n = 0; n < players; ++n)
        s += std::to_string(100 + 10 * players + 10 + 10 * n) + " press shoot" + std::to_string(n + 1) + "\n";
    return s + campaign_game_lines({players, last_shot_frame, frames, {"right1", "right2", "right3", "right4"},
                                    {"shoot1", "shoot2", "shoot3", "shoot4"}}, 0);
}

} // namespace

std::string campaign_script() { return joined_campaign_script(2, campaign_last_shot_frame, campaign_script_frames); }

std::string campaign_script(size_t frames)
{
    // Keeps the shots before the end line at frames - 1: with 1000 frames the limit is 998 and the
    // end 999. The joins and the hold at 520 are not trimmed, so `frames` must be at least 522.
    return joined_campaign_script(2, std::min(campaign_last_shot_frame, int(frames) - 2), frames);
}

std::string campaign_four_player_script()
{
    return joined_campaign_script(4, campaign_four_last_shot_frame, campaign_script_frames);
}

std::string campaign_menu_script()
{
    // Only two keys are given for each array; the other two pointers are null and are not read, as
    // the loops stop at `players`.
    return arcade_menu_lines() +
           campaign_game_lines({2, campaign_last_shot_frame, campaign_script_frames, {"key:Right", "key:G"}, {"key:Z", "key:A"}}, stage_menu_shift);
}

std::string campaign_service_script()
{
    int frame = 40;
    std::string s = "# the test switch in the attract\n" + std::to_string(frame) + " press test\n";
    // `wait` counts from the previous input, so changing one wait moves every later line of the
    // pass.
    auto press = [&](int wait, const char* input) {
        frame += wait;
        s += std::to_string(frame) + " press " + input + "\n";
    };
    frame = 100;
    s += "# the game settings: to the exit item and out, nothing changed\n";
    press(0, "shoot1");
    for (int k = 0; k < 8; ++k)
        press(20, "down1");
    press(20, "shoot1");
    s += "# the coin settings (item 2): the extra coins raised, the exit item, and the prompt's\n"
         "# choice not to save\n";
    // One step down is enough here and before each later page, as the script counts on the menu's
    // cursor resting on the page just left.
    press(40, "down1");
    press(10, "shoot1");
    press(40, "down1");
    press(20, "right1");
    // Five steps, from item 2 to the exit item, 7.
    for (int item = 3; item <= 7; ++item)
        press(20, "down1");
    press(20, "shoot1");
    press(40, "right1");
    press(20, "shoot1");
    // With the next press's own wait, 180 frames pass between the prompt's answer and the next
    // menu step.
    frame += 140;
    s += "# the text page (item 3): open and leave\n";
    press(40, "down1");
    press(10, "shoot1");
    press(40, "shoot1");
    s += "# the input test: both players hold shoot to leave\n";
    press(40, "down1");
    press(10, "shoot1");
    frame += 40;
    // A hold lasts until its release, so both are let go before shoot1 is needed again for the
    // menu.
    s += std::to_string(frame) + " hold shoot1\n" + std::to_string(frame) + " hold shoot2\n";
    frame += 10;
    s += std::to_string(frame) + " release shoot1\n" + std::to_string(frame) + " release shoot2\n";
    s += "# the sound test, the ROM check and the screen picture: open and leave\n";
    for (int item = 5; item <= 7; ++item) {
        press(40, "down1");
        press(10, "shoot1");
        // Item 6, the ROM check, is given 300 frames before the press that leaves it, the others
        // 40.
        press(item == 6 ? 300 : 40, "shoot1");
    }
    s += "# the exit\n";
    press(40, "down1");
    press(10, "shoot1");
    // The exit is pressed at 1480, which leaves over 300 frames for the restart into the attract.
    s += std::to_string(int(campaign_service_frames) - 1) + " end\n";
    return s;
}
