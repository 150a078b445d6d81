// The arcade edition's boot: its handler calls the game's own mode routines.
#include <gtest/gtest.h>

#include "dustmoor/tests/flow_test_support.h"

TEST(arcade_boot, boots_into_attract_mode)
{
    ASSERT_EQ(load_boot_program(boot_program()), nullptr);
    run_boot(20, [](int) { boot_probe.done = current_game_mode() == 1; });
    ASSERT_TRUE(boot_probe.done);
    EXPECT_EQ(boot_probe.frames, 4);
    // In attract mode the arcade handler runs the game's attract routine and
    // the frames go on.
    run_boot(8);
    EXPECT_EQ(boot_probe.frames, 8);
    EXPECT_EQ(current_game_mode(), 1);
}
