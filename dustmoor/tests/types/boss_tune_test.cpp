// The boss tune: arming queues 253 and clears the current tune, and the tune
// starts once, in the 128th call after the arming.
#include <gtest/gtest.h>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/ram_access.h"
#include "tests/support/queue_readers.h"
#include "tests/support/type_frames.h"

namespace {

constexpr uint32_t boss = 0x180400;
constexpr uint8_t tune = 0x8C;

TEST(boss_tune, the_tune_starts_once_in_the_128th_call_after_the_arming)
{
    start_type_frames(object_program_data());
    // A tune other than 0 has to be current first, or the check for 0 below would pass even if the
    // arming cleared nothing.
    write_work_byte(current_tune_code, 0x85);
    arm_boss_tune_delay(boss);
    EXPECT_EQ(record_byte(boss, 0x6D), 128);
    EXPECT_EQ(read_work_byte(current_tune_code), 0);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{253});
    // Each call takes 1 off the delay byte: 128 after the arming, 1 after these 127 calls, so the
    // next call brings it to 0 and starts the tune.
    for (int call = 1; call <= 127; ++call)
        start_tune_after_delay(tune, boss);
    EXPECT_EQ(record_byte(boss, 0x6D), 1);
    EXPECT_TRUE(take_queued_sounds().empty());
    EXPECT_EQ(read_work_byte(current_tune_code), 0);
    start_tune_after_delay(tune, boss);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{tune});
    EXPECT_EQ(read_work_byte(current_tune_code), tune);
    EXPECT_EQ(record_byte(boss, 0x6D), 0);
    write_work_byte(current_tune_code, 0x85);
    // The loop runs past 256 calls, so a delay byte that wrapped from 0 to 255 would count down to
    // 0 again inside it and show as a second start.
    for (int call = 0; call < 300; ++call)
        start_tune_after_delay(tune, boss);
    EXPECT_TRUE(take_queued_sounds().empty()) << "a delay of 0 starts nothing";
    EXPECT_EQ(read_work_byte(current_tune_code), 0x85);
    EXPECT_EQ(record_byte(boss, 0x6D), 0);
}

} // namespace
