// The part attack records: arming and running by kind tag and kill mark,
// the countdown, the least distance, the launch point by direction sector
// and facing, and the launcher's results through the burst steps'
// stand-ins; kind 0x013882's one launch a frame and its flags.
#include <string>
#include <vector>

#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/attack_records.h"
#include "dustmoor/tests/object_commands/command_test_support.h"

namespace {

constexpr uint32_t head = 0x180400, part = head + 0x80, part_2 = head + 0x100;
constexpr uint32_t attack_a = 0x0B1000, attack_b = 0x0B2000, unknown_kind = 0x0B3000;
constexpr uint32_t projectile_list = 0x0C4400;
// Rank 1 picks the middle entry of each table, so parameter 0x0222 and least distance 20.
constexpr int8_t rank = 1;

// In memory the burst bytes and a pad byte come right before the parameters, and the parameters
// right before the distances. The signed rank test relies on that order when it reads one word in
// front of a table.
attack_tables tables(uint32_t kind)
{
    return {kind, {0x0502, 0x0603, 0x0704}, {3, 4, 5}, {0x0111, 0x0222, 0x0333}, {10, 20, 30},
            numbered_launch_points(), projectile_list};
}

struct attack_test : command_test {
    void start_attacks()
    {
        put_attack_record(program, attack_a, attack_a + 0x40, tables(attack_kind_013882));
        put_attack_record(program, attack_b, attack_b + 0x40, tables(attack_kind_0139b8));
        put_attack_record(program, unknown_kind, unknown_kind + 0x40, tables(0x013884));
        start();
        put_head(head, 0x01, 3, 0);
        put_record_word(head, 0x50, 200);
        put_record_word(head, 0x54, 100);
        write_work_byte(difficulty_rank, uint8_t(rank));
    }
    // A part whose attack runs and comes due this frame, the player at the
    // rank's least distance.
    static void put_due_attack(uint32_t record, uint32_t attack, uint8_t aim = 0)
    {
        // The fields pass each condition just barely: state 1 is running, countdown 1 runs out in
        // this frame, 0x10 is the signal bit, and 20 is the least distance of rank 1. Tests change
        // single fields after this call to make one condition fail.
        put_record_long(record, 0x48, attack);
        put_record_byte(record, 0x36, 1);
        put_record_byte(record, 0x37, 1);
        put_record_byte(record, 0x39, 0x10);
        put_record_word(record, 0x5E, 20);
        put_record_byte(record, 0x28, aim);
    }
    static std::vector<std::string> names()
    {
        std::vector<std::string> n;
        for (const command_call& c : command_stand_ins.calls)
            n.push_back(c.name);
        return n;
    }
};

TEST_F(attack_test, records_to_be_armed_are_armed_by_both_kinds_and_the_kill_mark_stops_only_kind_013882)
{
    // attack_state goes to +0x36 of the part, 0 to be armed and 1 running. type_state goes to
    // +0x31 of the head, where 0x80 and 0xFF, both with the top bit set, act as the kill mark.
    struct row {
        const char* what;
        uint32_t attack;
        uint8_t attack_state;
        uint8_t type_state;
        std::vector<std::string> calls;
    };
    const std::vector<row> rows = {
        {"013882 to be armed", attack_a, 0, 0, {"arm_part_attack_record"}},
        {"013882 running", attack_a, 1, 0, {"launch_projectile_burst", "count_shot_of_burst"}},
        {"013882 in another state", attack_a, 2, 0, {}},
        {"013882 under the kill mark", attack_a, 0, 0x80, {}},
        {"013882 running under the kill mark", attack_a, 1, 0xFF, {}},
        {"0139B8 to be armed under the kill mark", attack_b, 0, 0x80, {"arm_part_attack_record"}},
        {"0139B8 running under the kill mark", attack_b, 1, 0xFF, {"launch_projectile_burst", "count_shot_of_burst"}},
        {"0139B8 in another state", attack_b, 255, 0, {}},
        {"another tag", unknown_kind, 0, 0, {}},
        {"another tag running", unknown_kind, 1, 0, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        start_attacks();
        put_record_byte(head, 0x31, r.type_state);
        put_due_attack(part, r.attack);
        // This must come after put_due_attack, which has just written state 1 here.
        put_record_byte(part, 0x36, r.attack_state);
        run_part_attack_records(head);
        EXPECT_EQ(names(), r.calls);
        // Several rows expect no call at all, and front() of an empty vector is undefined.
        if (!command_stand_ins.calls.empty()) {
            // The part comes first to the arming, fifth to the launcher.
            const command_call& first = command_stand_ins.calls.front();
            EXPECT_EQ(first.arguments.at(first.arguments.size() == 2 ? 0 : 4), part);
        }
    }
}

TEST_F(attack_test, every_record_of_the_chain_is_visited_the_head_too_and_none_past_it)
{
    start_attacks();
    // The head and part_2 get attacks and the part between them none, so the walk must pass over a
    // record without one and go on.
    put_record_long(head, 0x48, attack_a);
    put_record_long(part_2, 0x48, attack_b);
    // The fourth record has an attack, and its byte at +0x02 is set, yet it must not be armed: the
    // walk ends with the chain, whatever lies behind it.
    put_record_long(head + 0x180, 0x48, attack_a);
    put_record_byte(head + 0x180, 0x02, 1);
    run_part_attack_records(head);
    EXPECT_EQ(command_stand_ins.calls, (std::vector<command_call>{{"arm_part_attack_record", {head, attack_a}},
                                                                  {"arm_part_attack_record", {part_2, attack_b}}}));
}

TEST_F(attack_test, the_countdown_fires_on_1_and_never_from_255_or_0_and_needs_the_signal_bit)
{
    // Without the signal bit nothing counts: 0xEF has each bit but 0x10, and the countdown stays
    // at 1. A countdown of 0 wraps to 255 without firing, and 255 stays as it is, so an attack
    // stopped there remains stopped.
    struct row {
        uint8_t countdown;
        uint8_t signals;
        uint8_t countdown_after;
        bool fires;
    };
    const row rows[] = {{1, 0x10, 0, true}, {2, 0x10, 1, false}, {255, 0x10, 255, false},
                        {0, 0x10, 255, false}, {1, 0xEF, 1, false}, {1, 0x13, 0, true}};
    for (uint32_t attack : {attack_a, attack_b})
        for (const row& r : rows) {
            SCOPED_TRACE(testing::Message() << std::hex << attack << " countdown " << int(r.countdown) << " signals "
                                            << int(r.signals));
            start_attacks();
            put_due_attack(part, attack);
            put_record_byte(part, 0x37, r.countdown);
            put_record_byte(part, 0x39, r.signals);
            run_part_attack_records(head);
            EXPECT_EQ(record_byte(part, 0x37), r.countdown_after);
            EXPECT_EQ(calls_of("launch_projectile_burst").size(), r.fires ? 1u : 0u);
        }
}

TEST_F(attack_test, the_player_at_the_least_distance_is_fired_at_and_one_nearer_gives_the_burst_up)
{
    for (uint32_t attack : {attack_a, attack_b}) {
        SCOPED_TRACE(attack);
        start_attacks();
        put_due_attack(part, attack);
        put_record_word(part, 0x5E, 20);
        run_part_attack_records(head);
        EXPECT_EQ(names(), (std::vector<std::string>{"launch_projectile_burst", "count_shot_of_burst"}));

        start_attacks();
        put_due_attack(part, attack);
        // One below the least distance of 20, so the launcher is not called at all, only
        // give_up_burst.
        put_record_word(part, 0x5E, 19);
        run_part_attack_records(head);
        EXPECT_EQ(command_stand_ins.calls, (std::vector<command_call>{{"give_up_burst", {part}}}));
    }
}

TEST_F(attack_test, the_launch_point_is_the_sector_of_the_aim_mirrored_when_the_head_faces_left)
{
    // Sector s of the numbered launch points is (s + 1, -2 (s + 1)).
    struct row {
        uint8_t aim;
        uint8_t facing;
        int sector;
    };
    // The sector is (aim + 8) / 16, with 16 wrapping to 0: 247 gives 15, 248 gives 0 and 8 gives
    // 1. A head facing left turns sector s into (16 - s) mod 16, so aim 64 moves from 4 to 12.
    const row rows[] = {{64, 0, 4}, {64, 1, 12}, {16, 1, 15}, {16, 0, 1}, {0, 1, 0}, {247, 0, 15}, {248, 0, 0},
                        {8, 0, 1}};
    for (uint32_t attack : {attack_a, attack_b})
        for (const row& r : rows) {
            SCOPED_TRACE(testing::Message() << std::hex << attack << std::dec << " aim " << int(r.aim) << " facing "
                                            << int(r.facing));
            start_attacks();
            put_record_byte(head, 0x2B, r.facing);
            put_due_attack(part, attack, r.aim);
            run_part_attack_records(head);
            // Facing left also reverses dx: aim 64 then has sector 12 with the point (13, -26), so
            // x = 200 - 13 = 187 and y = 100 - 26 = 74.
            int dx = r.sector + 1, dy = -2 * (r.sector + 1);
            uint32_t x = uint32_t(200 + (r.facing ? -dx : dx)), y = uint32_t(100 + dy);
            std::vector<command_call> launches = calls_of("launch_projectile_burst");
            EXPECT_EQ(launches, (std::vector<command_call>{
                                    {"launch_projectile_burst", {r.aim, 0x0222, x, y, part, projectile_list}}}))
                << "the aim handed on as it stands, the rank's parameter";
        }
}

// For kind 013882 the launch byte goes before the two flags: with all three set the shot is
// retried, not given up. After a launch both kinds count the shot on result 0 and give the burst
// up on 3.
TEST_F(attack_test, the_launchers_results_lead_to_the_burst_steps)
{
    struct row {
        uint32_t attack;
        uint8_t launched;
        uint8_t stage_flag;
        uint8_t object_flag;
        uint8_t result;
        std::vector<command_call> calls;
    };
    // Aim 0 is sector 0, whose point (1, -2) puts the launch at 200 + 1 = 201 and 100 - 2 = 98.
    auto launch = command_call{"launch_projectile_burst", {0, 0x0222, 201, 98, part, projectile_list}};
    const std::vector<row> rows = {
        {attack_a, 0, 0, 0, 0, {launch, {"count_shot_of_burst", {part, attack_a}}}},
        {attack_a, 0, 0, 0, 3, {launch, {"give_up_burst", {part}}}},
        {attack_a, 1, 0, 0, 0, {{"retry_shot_next_frame", {part}}}},
        {attack_a, 0, 1, 0, 0, {{"give_up_burst", {part}}}},
        {attack_a, 0, 0, 1, 0, {{"give_up_burst", {part}}}},
        {attack_a, 1, 1, 1, 0, {{"retry_shot_next_frame", {part}}}},
        // quirk: kind 0x0139B8 launches whatever the launch byte and the flags hold.
        {attack_b, 1, 1, 1, 0, {launch, {"count_shot_of_burst", {part, attack_b}}}},
        {attack_b, 0, 0, 0, 3, {launch, {"give_up_burst", {part}}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.attack << " launched " << int(r.launched) << " flags "
                                        << int(r.stage_flag) << int(r.object_flag) << " result " << int(r.result));
        start_attacks();
        put_due_attack(part, r.attack);
        write_work_byte(burst_launched_105c10, r.launched);
        write_work_byte(stage_flag_104308, r.stage_flag);
        write_work_byte(object_flag_104318, r.object_flag);
        command_stand_ins.launch_results = {r.result};
        run_part_attack_records(head);
        EXPECT_EQ(command_stand_ins.calls, r.calls);
    }
}

TEST_F(attack_test, the_rank_indexes_the_tables_as_a_signed_byte)
{
    // Rank -1 reads the word before each table: the distance the last
    // parameter 0x0333, the parameter the last burst byte 5 and its pad 0.
    for (uint32_t attack : {attack_a, attack_b}) {
        SCOPED_TRACE(attack);
        start_attacks();
        // Replaces the rank 1 that start_attacks wrote; 0xFF has to index as -1, not as 255.
        write_work_byte(difficulty_rank, 0xFF);
        put_due_attack(part, attack);
        put_record_word(part, 0x5E, 0x0333);
        run_part_attack_records(head);
        std::vector<command_call> launches = calls_of("launch_projectile_burst");
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].arguments[1], 0x0500u);
        // There is no new start_attacks here, so the rank stays -1 and the launch byte is still
        // set from the first run. Kind 013882 gives the burst up all the same instead of retrying,
        // so the distance is tested before the launch byte.
        put_due_attack(part, attack);
        put_record_word(part, 0x5E, 0x0332);
        forget_command_calls();
        run_part_attack_records(head);
        EXPECT_EQ(command_stand_ins.calls, (std::vector<command_call>{{"give_up_burst", {part}}}));
    }
}

TEST_F(attack_test, the_fire_step_gives_the_burst_counts_attack_record_back)
{
    start_attacks();
    put_due_attack(part, attack_b);
    EXPECT_EQ(fire_attack_record_step(head, part, attack_b), attack_b);
    EXPECT_EQ(fire_attack_record_step(head, part, attack_b), attack_b) << "nothing due";
}

TEST_F(attack_test, of_two_kind_013882_attacks_due_in_a_frame_the_second_fires_in_the_next)
{
    start_attacks();
    put_due_attack(part, attack_a, 64);
    put_due_attack(part_2, attack_a, 64);
    run_part_attack_records(head);
    EXPECT_EQ(names(), (std::vector<std::string>{"launch_projectile_burst", "count_shot_of_burst",
                                                 "retry_shot_next_frame"}));
    EXPECT_EQ(calls_of("retry_shot_next_frame").front().arguments, std::vector<uint32_t>{part_2});
    EXPECT_EQ(record_byte(part_2, 0x37), 1);

    // The projectiles' frame clears the launch byte; the first part's
    // countdown is stopped as the burst count leaves it.
    write_work_byte(burst_launched_105c10, 0);
    put_record_byte(part, 0x37, 255);
    forget_command_calls();
    run_part_attack_records(head);
    std::vector<command_call> launches = calls_of("launch_projectile_burst");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].arguments[4], part_2);
}

} // namespace
