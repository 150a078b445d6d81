// The stage-end step by stage: its sub-steps, what each writes and the frame
// on which it hands on by raising game_phase_step; the brightening.
#include "dustmoor/flow/stage_end.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/stage_end/stage_end_support.h"

#include "runtime/src/board.h"

namespace {

struct stage_end_step_test : stage_end_test {
    void SetUp() override
    {
        stage_end_test::SetUp();
        // Stage 2's sequence: its first step starts it, its second ends it
        // (no object is named in 0x10615C).
        const uint32_t steps[8] = {0x05B05E, 0x05B0AA, 0x05B0D2, 0x05B0DA, 0x05B0F0, 0x05B146, 0x05B15C, 0x05B192};
        for (uint32_t k = 0; k < 8; ++k)
            put_long(program, 0x05B03E + 4 * k, steps[k]);
    }
    // Phase 5 step 1 of a game on this stage, the picture three shadow levels
    // dark, the video control bit set.
    void start_stage_end(uint8_t stage)
    {
        start_game();
        write_work_byte(stage_number, stage);
        write_work_byte(game_phase_step, 1);
        write_work_byte(port_1c0300_shadow, 0x35);
        write_work_byte(port_1c0200_shadow, 0x10);
        bus_write_byte(0x1C0201, 0x10);
        write_work_long(scroll_register_shadow, 0x1234);
    }
};

struct stage_end_run {
    int frames = 0;                // the frame that raised game_phase_step; 0 if none did
    std::vector<uint8_t> substeps; // flow_substep at the start of the frames, repeats dropped
    std::vector<uint16_t> jobs;
    std::vector<uint8_t> sounds;
};

// Runs frames as the game does: the main loop finishes every queued job
// between two frames.
stage_end_run run_stage_end_frames(int limit)
{
    stage_end_run run;
    for (int frame = 1; frame <= limit; ++frame) {
        uint8_t substep = read_work_byte(flow_substep);
        if (run.substeps.empty() || run.substeps.back() != substep)
            run.substeps.push_back(substep);
        run_stage_end_step();
        for (uint16_t word : take_queued_jobs())
            run.jobs.push_back(word);
        for (uint8_t code : take_queued_sounds())
            run.sounds.push_back(code);
        write_work_byte(pending_jobs, 0);
        if (read_work_byte(game_phase_step) != 1) {
            run.frames = frame;
            break;
        }
    }
    return run;
}

struct stage_end_case {
    uint8_t stage;
    int frames;
    std::vector<uint8_t> substeps;
    std::vector<uint16_t> jobs;
    std::vector<uint8_t> sounds;
    uint8_t priority; // 0x5C070C afterwards
};

const stage_end_case stage_end_cases[] = {
    // Blank the layers, wait for the job, shadow off.
    {0, 3, {0, 1, 2}, {0x0007}, {0x00}, 0x00},
    {5, 3, {0, 1, 2}, {0x0007}, {0x00}, 0x00},
    {7, 3, {0, 1, 2}, {0x0007}, {0x00}, 0x00},
    // Brighten three levels (25 frames), then the sequence: started, ended.
    {2, 28, {0, 1, 2}, {}, {0x00, 0x8D}, 0x00},
    // Shadow off at once, the sequence over the priority 0x20, then 0x32.
    {3, 4, {0, 1, 2, 3}, {}, {0x00}, 0x32},
    // Past the last stage nothing runs.
    {8, 0, {0}, {}, {}, 0x00},
};

} // namespace

TEST_F(stage_end_step_test, each_stage_runs_its_sub_steps_and_hands_on)
{
    for (const stage_end_case& c : stage_end_cases) {
        SCOPED_TRACE(testing::Message() << "stage " << int(c.stage));
        start_stage_end(c.stage);
        stage_end_run run = run_stage_end_frames(60);
        EXPECT_EQ(run.frames, c.frames);
        EXPECT_EQ(run.substeps, c.substeps);
        EXPECT_EQ(run.jobs, c.jobs);
        EXPECT_EQ(run.sounds, c.sounds);
        EXPECT_EQ(priority_70c(), c.priority);
        if (c.frames == 0) {
            EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x35);
            continue;
        }
        EXPECT_EQ(read_work_byte(game_phase_step), 2) << "raised by one";
        EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x05) << "no shadow, the low bits kept";
        EXPECT_EQ(board.shadow_level, 0);
        EXPECT_EQ(read_work_byte(port_1c0200_shadow), 0x10);
        EXPECT_EQ(board.video_bits_1c0200, 0x10);
    }
}

TEST_F(stage_end_step_test, the_blank_out_waits_for_its_job_before_the_scroll_reset)
{
    start_stage_end(5);
    write_sprite_byte(0x180002, 0x41);
    run_stage_end_step();
    EXPECT_EQ(read_work_byte(pending_jobs), 1);
    EXPECT_EQ(read_sprite_byte(0x180002), 0) << "the scene memory is cleared";
    EXPECT_EQ(read_work_byte(flow_substep), 1);

    for (int frame = 0; frame < 3; ++frame)
        run_stage_end_step();
    EXPECT_EQ(read_work_byte(flow_substep), 1) << "the job is not done";
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x35);
    EXPECT_EQ(read_work_long(scroll_register_shadow), 0x1234u);

    write_work_byte(pending_jobs, 0);
    run_stage_end_step();
    EXPECT_EQ(read_work_byte(flow_substep), 2);
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x05);
    EXPECT_EQ(read_work_long(scroll_register_shadow), 0x60000u) << "scroll registers reset";
    EXPECT_EQ(read_work_byte(game_phase_step), 1) << "the next frame hands on";
}

TEST_F(stage_end_step_test, stage_3_clears_the_video_bit_around_its_rider_sequence)
{
    start_stage_end(3);
    write_work_byte(sequence_flag_106157, 1);
    run_stage_end_step();
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x35) << "sub-step 0 does not brighten";
    run_stage_end_step();
    EXPECT_EQ(read_work_byte(flow_substep), 2);
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x05);
    EXPECT_EQ(board.shadow_level, 0);
    EXPECT_EQ(read_work_byte(port_1c0200_shadow), 0x00);
    EXPECT_EQ(board.video_bits_1c0200, 0x00);
    EXPECT_EQ(priority_70c(), 0x20);

    // The rider sequence ends by clearing its flag.
    write_work_byte(sequence_flag_106157, 0);
    write_work_byte(flow_byte_104008, 5);
    run_stage_end_step();
    EXPECT_EQ(read_work_byte(flow_substep), 3);
    EXPECT_EQ(read_work_byte(port_1c0200_shadow), 0x10);
    EXPECT_EQ(board.video_bits_1c0200, 0x10);
    EXPECT_EQ(priority_70c(), 0x32);
    EXPECT_EQ(read_work_byte(flow_byte_104008), 0);
    EXPECT_EQ(read_work_byte(game_phase_step), 1);
}

TEST_F(stage_end_step_test, stage_6_brightens_like_stage_2_before_its_sequence)
{
    start_stage_end(6);
    for (int frame = 0; frame < 25; ++frame)
        run_stage_end_step();
    EXPECT_EQ(read_work_byte(flow_substep), 1);
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x05);
    run_stage_end_step();
    EXPECT_EQ(read_work_byte(flow_substep), 2);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{0x00});
}

TEST_F(stage_end_step_test, the_bonus_stages_hand_on_once_the_tally_raised_the_sub_step)
{
    for (uint8_t stage : {1, 4}) {
        start_stage_end(stage);
        write_work_byte(flow_substep, 1);
        run_stage_end_step();
        EXPECT_EQ(read_work_byte(game_phase_step), 2);
    }
}

TEST_F(stage_end_step_test, the_picture_brightens_one_level_every_8_frames)
{
    start_stage_end(2);
    write_work_byte(flow_substep, 1);
    write_work_byte(port_1c0300_shadow, 0x28);
    bus_write_byte(0x1C0301, 0x28);
    std::vector<int> changes; // frames on which the level changed
    uint8_t level = board.shadow_level;
    int frame = 1;
    for (; frame <= 40 && read_work_byte(flow_substep) == 1; ++frame) {
        brighten_screen_step();
        if (board.shadow_level != level)
            changes.push_back(frame);
        level = board.shadow_level;
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 9}));
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x08) << "the low bits stay";
    EXPECT_EQ(frame - 1, 17) << "the frame after the last level moves on";
    EXPECT_EQ(read_work_byte(flow_substep), 2);

    // No shadow level, only the low bits: nothing to brighten.
    write_work_byte(flow_substep, 1);
    write_work_byte(flow_byte_104008, 0);
    write_work_byte(port_1c0300_shadow, 0x0F);
    brighten_screen_step();
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x0F);
    EXPECT_EQ(read_work_byte(flow_substep), 2);
}
