/*
 * Runs the board from its reset with a scripted player 1, or sets up just enough state to call
 * single routines. For a run, run_test_mode stores the script and callbacks in test_drive, and
 * run_boot calls drive_frame, which sets the input ports and notes when test mode and its menu
 * first appear. The script counts from that menu frame, not from the reset. The record is global
 * and replaced by each run, and the program must be loaded beforehand.
 */
#include "dustmoor/tests/test_mode/test_mode_support.h"
#include "dustmoor/memory/work_ram.h"

#include <gtest/gtest.h>

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "runtime/src/game_program/program_tables.h"

test_drive_record test_drive;

namespace {

bool service_run = false;

void drive_frame(int frame)
{
    if (service_run) {
        // Port 5 reads 0 while the switch is held, so frame 3 releases it and frame 4 holds it
        // again.
        if (frame == 3)
            board.input_ports[5] = 1;
        if (frame == 4)
            board.input_ports[5] = 0;
    } else if (frame == 1) {
        board.input_ports[5] = 0;
    }
    if (current_game_mode() == 3 && test_drive.test_mode_frame < 0)
        test_drive.test_mode_frame = frame;
    if (test_drive.menu_ready_frame < 0 && menu_waits_for_input())
        test_drive.menu_ready_frame = frame;
    uint8_t pressed = 0;
    if (test_drive.menu_ready_frame >= 0) {
        size_t k = size_t(frame - test_drive.menu_ready_frame);
        if (k < test_drive.player_1.size())
            pressed = test_drive.player_1[k];
    }
    // The port is active low: no press gives 0xFF.
    board.input_ports[1] = uint8_t(~pressed);
    if (test_drive.each)
        test_drive.each(frame);
    if (test_drive.stop && test_drive.stop())
        boot_probe.done = true;
}

} // namespace

void load_test_mode_program()
{
    // A fatal failure leaves only this function, but when it happens during SetUp gtest skips the
    // test's body.
    ASSERT_EQ(load_boot_program(test_mode_program()), nullptr);
    ASSERT_EQ(load_program_tables(), nullptr);
}

bool menu_waits_for_input()
{
    return current_game_mode() == 3 && work_byte(game_mode_step) == 1 && work_byte(game_phase) == 0 &&
           work_byte(game_phase_step) == 2;
}

int run_test_mode(const std::vector<uint8_t>& player_1, int max_frames, bool (*stop)(), void (*each)(int),
                  bool service, void (*before_reset)())
{
    test_drive = {player_1, -1, -1, stop, each};
    service_run = service;
    run_boot(max_frames, drive_frame, service, before_reset);
    return boot_probe.frames;
}

void start_test_mode_routines()
{
    start_board_for_routines();
    // Equal read and write pointers make the queue empty.
    write_work_long(job_queue_read, job_queue_start);
    write_work_long(job_queue_write, job_queue_start);
    write_work_long(sound_ring_read, sound_ring_start);
    write_work_long(sound_ring_write, sound_ring_start);
    write_work_byte(game_mode, 3);
    write_work_byte(game_mode_step, 1);
}

void set_player_1(uint8_t now, uint8_t before)
{
    write_work_byte(raw_inputs, now);
    write_work_byte(raw_inputs_previous, before);
    write_work_byte(test_menu_presses, uint8_t(now & ~before));
}
