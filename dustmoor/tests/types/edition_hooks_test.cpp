// The calls that the two editions make differently: a boss's hit points by
// player count (through hit_points_hook in the extended edition) and the hit
// step of a part (through object_hit_hook there). Both editions give the same
// effect; the extended one passes the same arguments to its hooks.
#include <gtest/gtest.h>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/ram_access.h"
#include "tests/support/call_log.h"
#include "tests/support/type_frames.h"

#if !DUSTMOOR_ARCADE
// The hooks run as they are, with their calls noted.
extern "C" {
void __real__Z15hit_points_hookjj(uint32_t record, uint32_t table);
void __wrap__Z15hit_points_hookjj(uint32_t record, uint32_t table)
{
    log_call("hit_points_hook", record, table);
    __real__Z15hit_points_hookjj(record, table);
}
void __real__Z15object_hit_hookj(uint32_t record);
void __wrap__Z15object_hit_hookj(uint32_t record)
{
    log_call("object_hit_hook", record, 0);
    __real__Z15object_hit_hookj(record);
}
}
#endif

namespace {

constexpr uint32_t boss = 0x180400;
constexpr uint32_t hit_point_table = 0x0B3000;

TEST(edition_hooks, a_boss_takes_the_hit_points_of_the_player_count_in_either_edition)
{
    struct count_case {
        uint8_t players;
        uint16_t hit_points;
    };
    for (count_case c : {count_case{0, 300}, count_case{1, 300}, count_case{4, 600}}) {
        SCOPED_TRACE(testing::Message() << int(c.players) << " players");
        synthetic_program program = object_program_data();
        put_part_list(program, hit_point_table - 8, {{0, 0, 0, 0, 0}}, {300, 400, 500, 600});
        start_type_frames(program);
        forget_calls();
        write_work_byte(player_count, c.players);
        set_boss_hit_points(boss, hit_point_table);
        EXPECT_EQ(record_word(boss, 0x0A), c.hit_points);
        EXPECT_EQ(record_word(boss, 0x62), c.hit_points);
#if !DUSTMOOR_ARCADE
        EXPECT_EQ(call_log.calls, (std::vector<logged_call>{{"hit_points_hook", boss, hit_point_table}}));
#endif
    }
}

TEST(edition_hooks, a_part_takes_its_hit_through_the_edition_s_hit_step)
{
    start_type_frames(object_program_data());
    forget_calls();
    constexpr uint32_t part = boss + 0x80;
    put_record_byte(part, 0x02, 0x80);
    put_record_byte(part, 0x60, 0x41); // can be struck; struck this frame
    put_record_byte(part, 0x61, 0x10); // no hit flash
    put_record_word(part, 0x0A, 10);
    take_part_hit(part);
    EXPECT_EQ(record_word(part, 0x0A), 8);
    EXPECT_EQ(record_byte(part, 0x60) & 0x01, 0) << "the hit is taken";
#if !DUSTMOOR_ARCADE
    EXPECT_EQ(call_log.calls, (std::vector<logged_call>{{"object_hit_hook", part, 0}}));
#endif
}

} // namespace
