// The 68000 program on its task: frames, interrupts, restarts, stops and the
// write watch, with small native programs standing in for the game's routines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "runtime/src/tasks.h"
#include "tests/support/board_fixture.h"
#include "tests/support/child_process.h"

namespace {

// empty_queue points the program's job pointer here, so the handlers can queue a job by writing
// this one word. The watchdog's stop message reports the same address.
constexpr uint32_t queue_start = 0x104540;

// What the test programs and probes observed.
struct observations {
    int frames;
    int frames_wanted;
    int vblanks;
    int resets;
    int restarts_memory_tests;
    int restarts_main_loop;
    std::vector<uint64_t> early_times;
    std::vector<uint64_t> late_times;
    std::vector<uint64_t> frame_numbers;
    uint32_t a7_at_restart;
    uint16_t queued_job; // queued by the vertical-blank handler once
};
observations seen;

// Leaves 0x8000 at the head of the queue, where the two jobs the tests queue (0x1F00 and 0x2005)
// have the top bit clear. The reset and restart probes call it first, so no job left from earlier
// runs.
void empty_queue()
{
    write_work_long(0x104014, queue_start);
    write_work_word(queue_start, 0x8000);
}

// A main loop as the game's has it: interrupts on, then turns of the frame
// hook and interrupt delivery.
[[noreturn]] void run_test_main_loop()
{
    // Supervisor mode with interrupt mask 0. A higher mask would hold the vertical blank back.
    set_status_register(0x2000);
    for (;;) {
        main_loop_frame_hook();
        deliver_interrupts();
    }
}

void test_reset()
{
    ++seen.resets;
    empty_queue();
    bus_write_byte(0x603A00, 0x04); // vertical blank on
    run_test_main_loop();
}

void test_reset_without_vblank()
{
    ++seen.resets;
    empty_queue();
    run_test_main_loop();
}

// Puts the wanted job in the queue at most once: queued_job is cleared as it is written, so the
// blanks after the restart do not ask for it again.
void test_vblank()
{
    ++seen.vblanks;
    if (seen.queued_job) {
        write_work_word(queue_start, seen.queued_job);
        seen.queued_job = 0;
    }
    bus_write_byte(0x603A00, 0x00); // acknowledge
    // Bit 2 has to be set again after the acknowledge, or no further vertical blank would come.
    bus_write_byte(0x603A00, 0x04);
    return_from_interrupt();
}

// Notes the stack pointer before anything else runs, so the test can see that the restart put it
// back to 0x104E00, then keeps the loop going until the wanted frames have passed.
void restart_memory_tests_probe()
{
    ++seen.restarts_memory_tests;
    seen.a7_at_restart = register_file.a7;
    empty_queue();
    run_test_main_loop();
}

void restart_main_loop_probe()
{
    ++seen.restarts_main_loop;
    seen.a7_at_restart = register_file.a7;
    empty_queue();
    run_test_main_loop();
}

void record_early() { seen.early_times.push_back(board.cpu_time); }
void record_late() { seen.late_times.push_back(board.cpu_time); }

// Runs on the host's side at the end of each frame. Switching to the main fiber is what lets
// run_program return, so a run lasts until the total in seen.frames reaches frames_wanted.
void count_frames_probe()
{
    seen.frame_numbers.push_back(board.frame_count);
    if (++seen.frames >= seen.frames_wanted)
        switch_to_main_fiber();
}

struct program_runtime_test : ::testing::Test {
    void SetUp() override
    {
        // The observations are global, so they are cleared before each test. frames_wanted must be
        // set after that, since 0 would end a run at its first frame.
        seen = {};
        seen.frames_wanted = 3;
        ASSERT_EQ(load_program(base_program()), nullptr);
        set_vector_target(0x001EF2, test_vblank);
        set_vector_target(0x001EA4, restart_memory_tests_probe);
        set_vector_target(0x001EBC, restart_main_loop_probe);
        board.video_callback_early = record_early;
        board.video_callback_late = record_late;
    }
    void TearDown() override
    {
        board.video_callback_early = nullptr;
        board.video_callback_late = nullptr;
        restore_vector_targets();
    }
    // run_program restores the vector targets it replaced; keep ours for the run.
    void run(native_routine reset_routine)
    {
        set_vector_target(0x001EF2, test_vblank);
        set_vector_target(0x001EA4, restart_memory_tests_probe);
        set_vector_target(0x001EBC, restart_main_loop_probe);
        ASSERT_EQ(run_program(reset_routine, count_frames_probe), nullptr);
    }
};

} // namespace

TEST_F(program_runtime_test, frames_end_with_their_timing_and_vblanks)
{
    run(test_reset);
    EXPECT_EQ(seen.resets, 1);
    EXPECT_EQ(seen.frames, 3);
    ASSERT_EQ(seen.early_times.size(), 3u);
    for (uint64_t n = 0; n < 3; ++n) {
        // A frame lasts 0x42000 units of CPU time, with the callbacks 0x4000 and 0x3C000 into it.
        // For n = 2 that is 0x88000 and 0xC0000.
        EXPECT_EQ(seen.early_times[n], n * 0x42000 + 0x4000);
        EXPECT_EQ(seen.late_times[n], n * 0x42000 + 0x3C000);
        EXPECT_EQ(seen.frame_numbers[n], n + 1);
    }
    // Each frame's vertical blank runs after the host frame, back on the program's task.
    EXPECT_EQ(seen.vblanks, 2);
    EXPECT_EQ(register_file.a7, 0x104E00u);
    EXPECT_EQ(interrupt_depth(), 0u);
}

TEST_F(program_runtime_test, no_vblank_without_interrupt_control_bit_2)
{
    seen.frames_wanted = 5;
    run(test_reset_without_vblank);
    EXPECT_EQ(seen.frames, 5);
    EXPECT_EQ(seen.vblanks, 0);
    EXPECT_FALSE(board.irq_pending);
}

TEST_F(program_runtime_test, a_second_start_runs_a_new_task)
{
    run(test_reset);
    task* main = current_task();
    // The observations carry over from the first run: its 3 frames are counted already, so the
    // second run adds 3 more to reach 6.
    seen.frames_wanted = 6;
    run(test_reset);
    EXPECT_EQ(seen.resets, 2);
    EXPECT_EQ(current_task(), main);
    EXPECT_EQ(seen.frames, 6);
}

TEST_F(program_runtime_test, jobs_31_and_32_restart_through_their_vectors)
{
    // A job word holds the job's number in its high byte and a parameter in the low one: 0x1F is
    // 31, and 0x2005 below is job 32 with parameter 5.
    seen.frames_wanted = 4;
    seen.queued_job = 0x1F00; // job 31
    run(test_reset);
    EXPECT_EQ(seen.restarts_memory_tests, 1);
    EXPECT_EQ(seen.restarts_main_loop, 0);
    EXPECT_EQ(seen.a7_at_restart, 0x104E00u);

    seen = {};
    seen.frames_wanted = 4;
    seen.queued_job = 0x2005; // job 32 with a parameter
    run(test_reset);
    EXPECT_EQ(seen.restarts_main_loop, 1);
    EXPECT_EQ(seen.restarts_memory_tests, 0);
}

TEST(task_switching, switching_to_the_current_task_returns_at_once)
{
    task* main = get_main_task();
    switch_to_task(main);
    EXPECT_EQ(current_task(), main);
}

namespace {

// Queues job 31 and calls the main loop's hook while the handler is still running, so the restart
// is asked for at interrupt depth 1.
void restart_inside_an_interrupt_vblank()
{
    write_work_word(queue_start, 0x1F00);
    main_loop_frame_hook();
}

void nesting_vblank()
{
    // Lower the mask with the interrupt still pending: the same level is taken again.
    set_status_register(0x2000);
    deliver_interrupts();
}

void rte_with_no_frame_reset()
{
    empty_queue();
    return_from_interrupt();
}

// Status 0 clears the supervisor bit, so the RTE is refused although an interrupt is still open.
// The expected stop shows status 0x0000 together with depth 1.
void rte_after_leaving_supervisor_vblank()
{
    set_status_register(0x0000);
    return_from_interrupt();
}

// Reads the watchdog's address without ever calling the frame hook, so no frame comes in between.
// Reaching the "survived" line proves that the given number of accesses is still allowed.
void watchdog_reset(uint32_t accesses)
{
    empty_queue();
    for (uint32_t i = 0; i < accesses; ++i)
        bus_read_word(0x1C0400, lane_both);
    std::fputs("survived\n", stderr);
    switch_to_main_fiber();
}
void watchdog_200000() { watchdog_reset(200000); }
void watchdog_200001() { watchdog_reset(200001); }

void returning_reset() { empty_queue(); }

// Writes one byte lane at a time. On the 68000 the high lane is the even address 0x104000 and the
// low lane the odd 0x104001, so a watch on 104001 must report just the second write.
void write_both_lanes_reset()
{
    empty_queue();
    bus_write_word(0x104000, 0x1234, lane_high);
    std::fputs("high lane passed\n", stderr);
    bus_write_word(0x104000, 0x5678, lane_low);
    std::fputs("low lane passed\n", stderr);
    switch_to_main_fiber();
}

// A stop ends the whole process, so the program runs in a child whose exit status and error text
// can be compared. A failed start is printed too and so shows up as unexpected text.
child_result run_child_program(native_routine reset, native_routine vblank = test_vblank)
{
    return run_in_child([&] {
        set_vector_target(0x001EF2, vblank);
        if (const char* message = run_program(reset, count_frames_probe))
            std::fprintf(stderr, "start failed: %s\n", message);
    });
}

} // namespace

TEST_F(program_runtime_test, stops_of_the_program)
{
    struct stop_case {
        const char* what;
        native_routine reset;
        native_routine vblank;
        std::string expected;
    };
    // The last three values of each expected line follow from the case. A stop before the first
    // frame has 0, status 0x2700 and depth 0, while the nesting case has 16 interrupts open when
    // the 17th arrives.
    const stop_case cases[] = {
        {"restart inside an interrupt", test_reset, restart_inside_an_interrupt_vblank,
         stop_line("the program starts again inside an interrupt, at", 0x05B024, "", 1, 0x2400, 1)},
        {"17th nested interrupt", test_reset, nesting_vblank,
         stop_line("more interrupts nest than the runtime keeps, at", 0x001EF2, "", 1, 0x2000, 16)},
        {"RTE with no frame", rte_with_no_frame_reset, test_vblank,
         stop_line("an RTE finds no interrupt's frame; the stack in RAM is at", 0x104E00, "", 0, 0x2700, 0)},
        {"RTE after leaving supervisor mode", test_reset, rte_after_leaving_supervisor_vblank,
         stop_line("an RTE finds no interrupt's frame; the stack in RAM is at", 0x104E00, "", 1, 0x0000, 1)},
        {"the reset routine returns", returning_reset, test_vblank,
         stop_line("the program came to its end; its stack in RAM is at", 0x104E00, "", 0, 0x2700, 0)},
        {"200,001 watchdog accesses", watchdog_200001, test_vblank,
         stop_line("no frame comes (the program waits for one where dustmoor/frame does not say, or is on an "
                   "error page); the pointer to its next job is",
                   queue_start, "", 0, 0x2700, 0)},
    };
    for (const stop_case& c : cases) {
        child_result result = run_child_program(c.reset, c.vblank);
        EXPECT_EQ(result.exit_status, 3) << c.what;
        EXPECT_EQ(result.error_text, c.expected) << c.what;
    }
}

TEST_F(program_runtime_test, the_watchdog_allows_200000_accesses)
{
    child_result result = run_child_program(watchdog_200000);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.error_text, "survived\n");
}

TEST_F(program_runtime_test, write_watch)
{
    // The variables are set inside the child, so they do not leak into the tests that follow.
    child_result result = run_in_child([] {
        setenv("DUSTMOOR_WATCH", "104001", 1);
        unsetenv("DUSTMOOR_WATCH_ALL");
        run_program(write_both_lanes_reset, count_frames_probe);
    });
    // Without DUSTMOOR_WATCH_ALL the first hit ends the process with status 4, so "low lane
    // passed" is missing. With it, the next run reports the write and goes on.
    EXPECT_EQ(result.exit_status, 4);
    EXPECT_EQ(result.error_text, "high lane passed\nwrite 5678 (mask 00FF) at 104000 (frame 0)\n");

    result = run_in_child([] {
        setenv("DUSTMOOR_WATCH", "104001", 1);
        setenv("DUSTMOOR_WATCH_ALL", "1", 1);
        run_program(write_both_lanes_reset, count_frames_probe);
    });
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.error_text, "high lane passed\nwrite 5678 (mask 00FF) at 104000 (frame 0)\nlow lane passed\n");

    // From a later first frame on, nothing is reported yet.
    result = run_in_child([] {
        setenv("DUSTMOOR_WATCH", "104001", 1);
        setenv("DUSTMOOR_WATCH_FRAME", "5", 1);
        unsetenv("DUSTMOOR_WATCH_ALL");
        run_program(write_both_lanes_reset, count_frames_probe);
    });
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.error_text, "high lane passed\nlow lane passed\n");
}

// The stack pointer drops by 4 after each turn, so the second hook sees 104DFC. It keeps falling
// through the later frames, yet one line is expected.
TEST_F(program_runtime_test, the_stack_check_reports_a_change_once)
{
    child_result result = run_in_child([] {
        seen.frames_wanted = 3;
        run_program(
            [] {
                empty_queue();
                set_status_register(0x2000);
                for (;;) {
                    main_loop_frame_hook();
                    register_file.a7 -= 4;
                }
            },
            count_frames_probe);
    });
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.error_text, "the stack in RAM is at 104DFC in the main loop, and was at 104E00 (frame 1)\n");
}

// Here the program never calls the main loop's hook. The idle point alone has to end the frames,
// or the run would not return.
TEST_F(program_runtime_test, idle_point_ends_frames_while_the_test_switch_is_held)
{
    seen.frames_wanted = 2;
    ASSERT_EQ(run_program(
                  [] {
                      empty_queue();
                      for (;;)
                          idle_point_hook(0x00170E);
                  },
                  count_frames_probe, true),
              nullptr);
    EXPECT_EQ(seen.frames, 2);
    EXPECT_EQ(board.input_ports[5], 0);
}
