// The main loop on the running program: its jobs in queue order with one
// frame for each empty turn, the pending_jobs rules, the ring's wrap, the
// restart jobs and the stack area that its set-up keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"

namespace {

// The ring's last word entry.
constexpr uint32_t job_queue_last_word = job_queue_last - 1;

// What a run's probe saw.
struct main_loop_watch_record {
    int attract_frame;             // the first frame in attract mode
    std::string events;            // writes seen by the observer, one letter each
    std::vector<uintptr_t> depths; // native stack addresses of the frame probe
    std::vector<uint8_t> values;
    bool ok;
};
main_loop_watch_record watch;

bool at_attract(int frame)
{
    if (watch.attract_frame == 0 && current_game_mode() == 1)
        watch.attract_frame = frame;
    return watch.attract_frame != 0;
}

void note_event(char letter)
{
    if (watch.events.empty() || watch.events.back() != letter)
        watch.events.push_back(letter);
}

void log_writes(uint32_t address, uint16_t, uint16_t)
{
    if (address >= 0x601000 && address < 0x602000)
        note_event('A');
    else if (address >= 0x602000 && address < 0x603000)
        note_event('B');
    else if (address == 0x1C0200)
        note_event('E');
}

struct main_loop_test : ::testing::Test {
    void SetUp() override
    {
        watch = {};
        ASSERT_EQ(load_boot_program(boot_program()), nullptr);
    }
};

} // namespace

TEST_F(main_loop_test, jobs_run_in_queue_order_before_the_next_frame)
{
    run_boot(
        30,
        [](int frame) {
            if (!at_attract(frame))
                return;
            if (frame == watch.attract_frame) {
                bus_write_byte(0x601001, 0x55);
                bus_write_byte(0x602001, 0x66);
                board.write_observer_hook = log_writes;
                watch.events.clear();
                queue_job(0x0004); // clear layer B
                queue_job(0x2100); // job 33: taken and ignored
                queue_job(0x1E00); // job 30: the EEPROM re-check
                queue_job(0x0D00); // job 13: nothing
                queue_job(0x0002); // clear layer A
                return;
            }
            board.write_observer_hook = nullptr;
            watch.ok = read_work_long(job_queue_read) == read_work_long(job_queue_write);
            boot_probe.done = true;
        });
    ASSERT_NE(watch.attract_frame, 0);
    EXPECT_EQ(boot_probe.frames, watch.attract_frame + 1) << "all five jobs ran within one frame";
    EXPECT_EQ(watch.events, "BEA");
    EXPECT_TRUE(watch.ok);
    EXPECT_EQ(tile_byte(0x601001), 0x10);
    EXPECT_EQ(tile_byte(0x602001), 0x10);
    EXPECT_EQ(read_work_byte(eeprom_check_failed), 0) << "the re-check found the EEPROM good";
}

namespace {

struct pending_case {
    uint16_t job_word;
    uint8_t pending_before;
    uint8_t pending_after;
};
constexpr pending_case pending_cases[] = {
    {0x0007, 2, 1}, // job 0 subtracts one
    {0x1E02, 3, 0}, // job 30 sets it to 0
    {0x1D00, 3, 0}, // job 29 sets it to 0
    {0x0D00, 3, 3}, // job 13 does nothing
    {0x2100, 3, 3}, // job 33 is ignored
    {0x3F00, 3, 3}, // job 63 is ignored
};
constexpr int pending_case_count = int(sizeof pending_cases / sizeof pending_cases[0]);

} // namespace

TEST_F(main_loop_test, pending_jobs_follows_each_jobs_rule)
{
    run_boot(40, [](int frame) {
        if (!at_attract(frame))
            return;
        int step = frame - watch.attract_frame;
        if (step > 0)
            watch.values.push_back(read_work_byte(pending_jobs));
        if (step == pending_case_count) {
            boot_probe.done = true;
            return;
        }
        write_work_byte(pending_jobs, pending_cases[step].pending_before);
        queue_job(pending_cases[step].job_word);
    });
    ASSERT_EQ(watch.values.size(), size_t(pending_case_count));
    for (int i = 0; i < pending_case_count; ++i)
        EXPECT_EQ(watch.values[i], pending_cases[i].pending_after) << "job word " << std::hex << pending_cases[i].job_word;
    EXPECT_EQ(read_work_byte(eeprom_check_failed), 2) << "job 30 keeps its parameter as its result on a good EEPROM";
}

TEST_F(main_loop_test, the_queue_wraps_at_its_end)
{
    run_boot(30, [](int frame) {
        if (!at_attract(frame))
            return;
        if (frame == watch.attract_frame) {
            bus_write_byte(0x601001, 0x55);
            write_work_long(job_queue_read, job_queue_last_word);
            write_work_long(job_queue_write, job_queue_last_word);
            queue_job(0x0002);
            watch.ok = read_work_long(job_queue_write) == job_queue_start;
            return;
        }
        watch.ok = watch.ok && read_work_long(job_queue_read) == job_queue_start &&
                   read_work_word(job_queue_last_word) == 0xFFFF && tile_byte(0x601001) == 0x10;
        boot_probe.done = true;
    });
    EXPECT_TRUE(boot_probe.done);
    EXPECT_TRUE(watch.ok);
}

TEST(job_queue, the_ring_has_no_full_test)
{
    ASSERT_EQ(load_boot_program(boot_program()), nullptr);
    start_board_for_routines();
    write_work_long(job_queue_write, job_queue_start);
    for (uint32_t i = 0; i < 225; ++i)
        queue_job(uint16_t(0x0100 + i));
    EXPECT_EQ(read_work_long(job_queue_write), job_queue_start + 2);
    EXPECT_EQ(read_work_word(job_queue_start), 0x0100 + 224) << "the 225th word overwrote the oldest";
    EXPECT_EQ(read_work_word(job_queue_start + 2), 0x0101);
}

namespace {

// A byte just above the stack area, which the set-up clears.
constexpr uint32_t set_up_marker = stack_area_end + 0x10;

// After each main-loop set-up (the marker set_up_marker is gone): checks the
// stack area's marks and notes the probe's native stack address, then marks
// the stack area and two places the set-up clears and queues the restart job
// again; three restarts in a row.
void restart_three_times(uint16_t restart_job)
{
    static uint16_t job;
    job = restart_job;
    run_boot(60, [](int) {
        volatile int here = 0;
        if (read_work_byte(set_up_marker) != 0)
            return;
        if (watch.ok) {
            bool kept = true;
            for (uint32_t a = stack_area; a < stack_area_end; ++a)
                kept = kept && read_work_byte(a) == 0x5A;
            watch.values.push_back(kept && read_work_byte(speed_b_x) == 0 ? 1 : 0);
            watch.depths.push_back(reinterpret_cast<uintptr_t>(&here));
        }
        watch.ok = true;
        if (watch.depths.size() == 3) {
            boot_probe.done = true;
            return;
        }
        for (uint32_t a = stack_area; a < stack_area_end; ++a)
            write_work_byte(a, 0x5A);
        write_work_byte(speed_b_x, 0xA5);
        write_work_byte(set_up_marker, 0xA5);
        queue_job(job);
    });
}

} // namespace

TEST_F(main_loop_test, job_32_restarts_the_main_loop_and_keeps_the_stack_area)
{
    restart_three_times(0x2000);
    ASSERT_TRUE(boot_probe.done);
    ASSERT_EQ(watch.values.size(), 3u);
    for (uint8_t kept : watch.values)
        EXPECT_EQ(kept, 1) << "the set-up cleared work RAM but the stack area";
    EXPECT_EQ(watch.depths[1], watch.depths[0]) << "a restart nests nothing on the native stack";
    EXPECT_EQ(watch.depths[2], watch.depths[0]);
    EXPECT_EQ(read_work_long(job_queue_read), job_queue_start);
}

TEST_F(main_loop_test, the_restart_stubs_take_the_same_long_jump)
{
    // With other addresses in the job table the runtime lets jobs 31 and 32
    // run: their own routines restart the program.
    synthetic_program program = boot_program();
    put_long(program, 0x00158E + 4 * 31, 0x05B030);
    put_long(program, 0x00158E + 4 * 32, 0x05B032);
    ASSERT_EQ(load_boot_program(program), nullptr);
    restart_three_times(0x2000);
    ASSERT_TRUE(boot_probe.done);
    ASSERT_EQ(watch.values.size(), 3u);
    for (uint8_t kept : watch.values)
        EXPECT_EQ(kept, 1);
    EXPECT_EQ(watch.depths[1], watch.depths[0]);
    EXPECT_EQ(watch.depths[2], watch.depths[0]);
}

TEST_F(main_loop_test, job_31_runs_the_memory_tests_again)
{
    run_boot(60, [](int frame) {
        if (!at_attract(frame))
            return;
        if (watch.values.empty()) {
            watch.values.push_back(0);
            for (uint32_t a = stack_area; a < stack_area_end; ++a)
                write_work_byte(a, 0x5A);
            queue_job(0x1F00);
            watch.attract_frame = 0;
            return;
        }
        // Back in attract after the boot tests: the work RAM test rewrote the stack area.
        watch.ok = read_work_byte(stack_area + 5) == 0x05 && read_work_byte(stack_area_end - 1) == 0xFF;
        boot_probe.done = true;
    });
    EXPECT_TRUE(boot_probe.done);
    EXPECT_TRUE(watch.ok);
}
