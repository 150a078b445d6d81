// Game phase 4, by game_phase_step: 0 stage play, 1 the bounty's shares, 2 the
// riders walk off, 3 the tally screen, 4 the reward count, 5 a wait that ends
// with the text layer cleared, 6 the way out to the stage end.
#include "dustmoor/flow/play_frame.h"

#include "dustmoor/flow/difficulty_rank.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/game_modes.h"
#include "dustmoor/flow/input_latch.h"
#include "dustmoor/flow/joining.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/flow/stage_clear.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/player_block.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/collision_pass.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/projectiles.h"
#include "dustmoor/objects/sprite_order.h"
#include "dustmoor/riders/player_loop.h"
#include "dustmoor/sequences/stage_end_sequences.h"
#include "dustmoor/stages/colour_animations.h"
#include "dustmoor/stages/scrolling.h"
#include "runtime/src/bus.h"
#include "runtime/src/ram_access.h"
#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

// Runs one frame of stage play or of the screens after a cleared stage. run_play_frame does the
// shared work, the flash, colours and inputs, then one step chosen by game_phase_step, then the
// lives and join checks. The steps that move the world do so through one of two object frames,
// which differ in how the players are run. Steps hand over by writing game_phase_step, and the
// last one waits on pending_jobs for the main loop's queue before it sets the next game_phase.
constexpr uint32_t projectile_slots = 0x183880, projectile_slots_end = 0x183F80;
// The projectile range is 0x700 bytes, which makes 14 records of this size.
constexpr uint32_t record_size = 0x80;

// The high byte is the job number and the low byte its parameter: 0x0FC3 is job 15 with 0xC3,
// 0x0001 is job 0 with bit 0 set, and 0x0600 is job 6 with 0.
constexpr uint16_t job_erase_start_text = 0x0FC3;
constexpr uint16_t job_clear_text_layer = 0x0001;
constexpr uint16_t job_panel_headers = 0x0600;

// The colour bases of the priority chip (low byte lanes of 0x5C0712 and 0x5C0714).
void write_colour_bases(uint8_t first, uint8_t second)
{
    bus_write_byte(0x5C0713, first);
    bus_write_byte(0x5C0715, second);
}

// The flash shows on every fourth frame of the count, from its first one.
void step_screen_flash()
{
    // With the flash off the registers are not written at all, so they keep their last values and
    // the count stands still.
    if (read_work_byte(flash_off) != 0)
        return;
    uint8_t left = read_work_byte(flash_counter);
    if (left == 0) {
        write_colour_bases(0x04, 0x25);
        return;
    }
    write_work_byte(flash_counter, uint8_t(left - 1));
    // The test uses the count from before the decrement. A count of 8 flashes at 8 and again at 4,
    // with the normal bases on the frames between.
    if (left % 4 == 0)
        write_colour_bases(0x0C, 0x36);
    else
        write_colour_bases(0x04, 0x25);
}

void update_rank()
{
#if DUSTMOOR_ARCADE
    update_difficulty_rank();
#else
    difficulty_rank_hook();
#endif
}

void run_collisions()
{
#if DUSTMOOR_ARCADE
    run_collision_pass();
#else
    collision_pass_hook();
#endif
}

void free_slots(uint32_t first, uint32_t end)
{
    // Only the fields named here are zeroed; the rest of each record keeps its old contents, so a
    // slot taken later must not count on being blank.
    for (uint32_t r = first; r < end; r += record_size) {
        write_sprite_byte(r + object_field::status, 0);
        write_sprite_byte(r + object_field::status_2, 0);
        write_sprite_word(r + 0x60, 0);
        write_sprite_word(r + 0x00, 0);
        write_sprite_byte(r + object_field::draw_layer, 0);
        write_sprite_byte(r + 0x07, 0);
    }
}

} // namespace

void run_play_frame()
{
    step_screen_flash();
    step_colour_animations();
    latch_player_inputs();
    collect_player_starts();
    // The step is read once a frame. When step 5 writes 6, end_play_phase first runs on the next
    // frame.
    switch (read_work_byte(game_phase_step)) {
    case 0: run_stage_play_frame(); break;
    case 1: count_bounty_shares(); break;
    case 2: run_walk_off_frame(); break;
    case 3: run_tally_screen(); break;
    case 4: pay_bounty_reward(); break;
    case 5: wait_then_clear_text_layer(); break;
    case 6: end_play_phase(); break;
    default: break;
    }
    // These checks follow every step, even on the frame in which end_play_phase has already
    // changed game_phase.
    check_extra_lives();
    check_lives();
    join_during_game();
}

void run_stage_play_frame()
{
    draw_player_panels();
    uint8_t left = read_work_byte(phase_countdown);
    if (left != 0) {
        write_work_byte(phase_countdown, uint8_t(left - 1));
        // Queued only on the change from 1 to 0, so the job goes out once; a countdown already at
        // 0 queues nothing.
        if (left == 1)
            queue_job(job_erase_start_text);
    }
    update_scroll_frame();
    run_object_frame();
}

void run_walk_off_frame()
{
    draw_player_panels();
    update_scroll_frame();
    run_object_frame_04ff40();
}

void wait_then_clear_text_layer()
{
    draw_player_panels();
    // quirk: a countdown of 0 wraps to 255 and the step still moves on, as on the board.
    uint8_t left = read_work_byte(phase_countdown);
    write_work_byte(phase_countdown, uint8_t(left - 1));
    if (left < 2) {
        write_work_byte(game_phase_step, 6);
        // The count goes up before the job is queued, and clear_layers_job takes it down again.
        // end_play_phase relies on this pair to know that the layer has been cleared.
        write_work_byte(pending_jobs, uint8_t(read_work_byte(pending_jobs) + 1));
        queue_job(job_clear_text_layer);
    }
    update_scroll_frame();
    run_object_frame_04ff40();
}

void end_play_phase()
{
    // The step repeats until the pending jobs are done. Until then the panels are not redrawn and
    // the objects do not move.
    if (read_work_byte(pending_jobs) != 0)
        return;
    queue_job(job_panel_headers);
    draw_player_panels();
    write_work_byte(game_phase, 5);
    // The step goes back to 0 along with the new phase, so that the 6 left from this one is not
    // carried over.
    write_work_byte(game_phase_step, 0);
}

void run_object_frame()
{
    // The scroll deltas are worked out before objects, projectiles and players take their turns,
    // and the collisions come last, after all three.
    compute_scroll_deltas();
    update_rank();
    run_object_loop();
    run_projectiles();
    run_players();
    trigger_sprite_priority_sort();
    run_collisions();
}

// 0x04FF40
void run_object_frame_04ff40()
{
    compute_scroll_deltas();
    update_rank();
    run_object_loop();
    run_projectiles();
    // This call is the one difference from run_object_frame, so a change of order there belongs
    // here too.
    run_players_after_stage();
    trigger_sprite_priority_sort();
    run_collisions();
}

void clear_shot_and_projectile_slots()
{
    // The two ranges meet at projectile_slots: the second call ends where the first began, and
    // together they cover the shot pool and the projectiles without a gap.
    free_slots(projectile_slots, projectile_slots_end);
    free_slots(shot_pool_start, projectile_slots);
}
