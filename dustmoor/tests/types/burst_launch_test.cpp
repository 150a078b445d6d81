// Projectile bursts: the work-RAM list built from a program list, the
// launch into the free projectile slots and its failure when they run out,
// the list's room of 16, and the shot count, retry and give-up of a burst,
// also through the part attack step that fires them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/attack_records.h"
#include "dustmoor/objects/projectiles.h"
#include "dustmoor/types/projectile_bursts.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/ram_access.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/object_data_commands.h"

namespace {

constexpr uint32_t part = 0x180400;
constexpr uint32_t attack = 0x030000;
constexpr uint32_t attack_tables_at = 0x030100;
constexpr uint32_t list_at = 0x031000;
// The address just past the fourteen slots, 14 * 0x80 = 0x700 bytes after the first; a slot search
// that finds nothing stops here.
constexpr uint32_t last_slot_end = projectile_slots_first + 14 * 0x80;

// A program list entry: kind, dx, dy, own-direction flag, angle mask, add.
using list_entry = std::array<uint8_t, 6>;

uint32_t slot(uint32_t k) { return projectile_slots_first + 0x80 * k; }

// Lists and attack records are written into the program data first, and start then loads it. Work
// RAM and slots are filled after start, and only then does a test call the launch or the attack
// steps.
struct burst_test : ::testing::Test {
    synthetic_program program = object_program_data();

    // A list is one count byte followed by six bytes for each entry. The count is given apart from
    // the entries, so it has to agree with them.
    void put_list(uint32_t address, uint8_t count, const std::vector<list_entry>& entries)
    {
        std::vector<uint8_t> bytes{count};
        for (const list_entry& e : entries)
            bytes.insert(bytes.end(), e.begin(), e.end());
        put_bytes(program, address, bytes);
    }
    void put_burst_attack(uint8_t shots)
    {
        // Each table has one value per rank. Of a delay word, the high byte is the first countdown
        // and the low byte the gap between shots: 0x0107 at rank 2 means 1 frame, then gaps of 7.
        // The low bytes differ so that a wrong rank shows.
        attack_tables tables{};
        tables.kind = attack_kind_0139b8;
        tables.delays = {0x0105, 0x0106, 0x0107};
        tables.bursts = {shots, shots, shots};
        tables.parameters = {0x0300, 0x0300, 0x0300};
        tables.distances = {0, 0, 0};
        tables.launch_points = {};
        tables.projectile_list = list_at;
        put_attack_record(program, attack, attack_tables_at, tables);
    }
    void start()
    {
        ASSERT_EQ(load_program(program), nullptr);
        ASSERT_EQ(load_program_tables(), nullptr);
        start_board_for_routines();
    }
    // Slot k taken, every byte 0x5A but the status's bit 0.
    void take_slot(uint32_t k)
    {
        for (uint32_t offset = 0; offset < 0x80; ++offset)
            put_record_byte(slot(k), offset, 0x5A);
        // Bit 0 of +0x02 marks a slot as taken, so the launch has to pass over it.
        put_record_byte(slot(k), 0x02, 0x01);
    }
    bool slot_untouched(uint32_t k)
    {
        // Compares with the very pattern that take_slot writes; the two have to be changed
        // together.
        for (uint32_t offset = 0; offset < 0x80; ++offset)
            if (record_byte(slot(k), offset) != (offset == 0x02 ? 0x01 : 0x5A))
                return false;
        return true;
    }
};

TEST_F(burst_test, a_launch_fills_the_list_and_the_slot_byte_for_byte)
{
    // The offsets are signed bytes: 0xFD is -3 and 0x85 is -123, while 0x7F is +127. Neither entry
    // uses the part's own direction, so both angles start from the aim 0xF8.
    put_list(list_at, 2, {{0x21, 0xFD, 0x85, 0, 0xFF, 0}, {0x22, 0x7F, 0x01, 0, 0xF0, 0x20}});
    start();
    // A free slot full of old bytes: status 0xFE has bit 0 clear.
    for (uint32_t offset = 0; offset < 0x80; ++offset)
        put_record_byte(slot(0), offset, 0xA7);
    put_record_byte(slot(0), 0x02, 0xFE);
    write_work_byte(burst_launched_105c10, 0x40);
    // Fills the sixteen bytes behind the two entries, so that a third entry, or one written too
    // long, would be seen.
    for (uint32_t k = 0; k < 16; ++k)
        write_work_byte(projectile_launch_list + 8 * 2 + k, 0xEE);

    EXPECT_EQ(launch_projectile_burst(0xF8, 0x0280, 300, 40, part, list_at), 0);

    EXPECT_EQ(read_work_byte(burst_launched_105c10), 0x41) << "bit 0 set, the others kept";
    // The word holds the index of the last entry and not their number: two entries give 1.
    EXPECT_EQ(read_work_word(projectile_list_last_105c12), 1);
    // Entry 0: kind, angle, x 300 - 3, y 40 - 123, the speed.
    const uint8_t first[8] = {0x21, 0xF8, 0x01, 0x29, 0xFF, 0xAD, 0x02, 0x80};
    // Entry 1: (0xF8 & 0xF0) + 0x20 wraps to 0x10; x 300 + 127, y 41.
    const uint8_t second[8] = {0x22, 0x10, 0x01, 0xAB, 0x00, 0x29, 0x02, 0x80};
    // The words are stored high byte first: x 300 - 3 = 297 is 0x0129, and y 40 - 123 = -83 is
    // 0xFFAD.
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(read_work_byte(projectile_launch_list + k), first[k]) << "entry 0 byte " << k;
        EXPECT_EQ(read_work_byte(projectile_launch_list + 8 + k), second[k]) << "entry 1 byte " << k;
    }
    EXPECT_EQ(read_work_byte(projectile_launch_list + 16), 0xEE) << "no third entry";

    // The slot was cleared whole; only the launch's fields are set.
    std::array<uint8_t, 0x80> expected{};
    // Status bit 0 now marks the slot as taken. Every byte not named here must be 0, which proves
    // that the 0xA7 filling was cleared.
    expected[0x02] = 0x01;
    expected[0x20] = 0x21;
    expected[0x21] = 0x01;
    expected[0x26] = 0xF8;
    expected[0x50] = 0x01, expected[0x51] = 0x29;
    expected[0x54] = 0xFF, expected[0x55] = 0xAD;
    expected[0x76] = 0x02, expected[0x77] = 0x80;
    // The speed is in 1/256 steps: 0x0280 multiplies the direction's component by 2.5. The y
    // component is negated before the product is shifted down, and the low 16 bits are kept.
    uint16_t vx = uint16_t((0x0280 * synthetic_velocity_x(0xF8)) >> 8);
    uint16_t vy = uint16_t((0x0280 * -synthetic_velocity_y(0xF8)) >> 8);
    expected[0x78] = uint8_t(vx >> 8), expected[0x79] = uint8_t(vx);
    expected[0x7C] = uint8_t(vy >> 8), expected[0x7D] = uint8_t(vy);
    for (uint32_t offset = 0; offset < 0x80; ++offset)
        EXPECT_EQ(record_byte(slot(0), offset), expected[offset]) << "slot byte +" << offset;
    EXPECT_EQ(record_byte(slot(1), 0x20), 0x22) << "the second projectile in the next slot";
    EXPECT_EQ(record_byte(slot(1), 0x26), 0x10);
}

TEST_F(burst_test, the_angle_comes_from_the_aim_or_the_parts_own_direction_masked_and_added)
{
    struct angle_case {
        const char* what;
        list_entry entry;
        uint8_t expected;
    };
    // The angle is (aim or own direction, AND mask) + add, cut to a byte. With the aim 0xCB, 0xCB
    // + 0x50 = 0x11B gives 0x1B; with the part's own 0x34, (0x34 & 0x0F) + 0x10 gives 0x14.
    const angle_case cases[] = {
        {"mask 0 and add 64: straight along 64 whatever the aim", {1, 0, 0, 0, 0x00, 64}, 64},
        {"the aim, masked", {1, 0, 0, 0, 0xF0, 0}, 0xC0},
        {"the aim, added with wrap", {1, 0, 0, 0, 0xFF, 0x50}, 0x1B},
        {"the part's own direction", {1, 0, 0, 1, 0xFF, 0}, 0x34},
        {"the own direction, any flag value, masked and added", {1, 0, 0, 0x80, 0x0F, 0x10}, 0x14},
    };
    for (const angle_case& c : cases) {
        SCOPED_TRACE(c.what);
        program = object_program_data();
        put_list(list_at, 1, {c.entry});
        start();
        // The part's own direction differs from the aim 0xCB, so a case that used the wrong source
        // would give another angle.
        put_record_byte(part, 0x26, 0x34);
        ASSERT_EQ(launch_projectile_burst(0xCB, 0x0100, 100, 100, part, list_at), 0);
        EXPECT_EQ(read_work_byte(projectile_launch_list + 1), c.expected);
        EXPECT_EQ(record_byte(slot(0), 0x26), c.expected);
        EXPECT_EQ(int16_t(record_word(slot(0), 0x78)), int16_t((0x0100 * synthetic_velocity_x(c.expected)) >> 8));
        EXPECT_EQ(int16_t(record_word(slot(0), 0x7C)), int16_t((0x0100 * -synthetic_velocity_y(c.expected)) >> 8));
    }
}

TEST_F(burst_test, a_launch_without_a_free_slot_fails_and_leaves_the_placed_projectiles)
{
    put_list(list_at, 3, {{0x31, 0, 0, 0, 0, 1}, {0x32, 0, 0, 0, 0, 2}, {0x33, 0, 0, 0, 0, 3}});
    start();
    // Leaves only slots 5 and 11 free for three projectiles, so the search must skip taken slots
    // both before the first free one and between the two.
    for (uint32_t k = 0; k < 14; ++k)
        if (k != 5 && k != 11)
            take_slot(k);
    // 3 is the value for a failed launch and not a count: the sixteen-entry list further down
    // gives it too, after placing fourteen.
    EXPECT_EQ(launch_projectile_burst(0, 0x0100, 100, 100, part, list_at), 3);
    EXPECT_EQ(record_byte(slot(5), 0x20), 0x31);
    EXPECT_EQ(record_byte(slot(11), 0x20), 0x32);
    for (uint32_t k = 0; k < 14; ++k) {
        if (k != 5 && k != 11) {
            EXPECT_TRUE(slot_untouched(k)) << "slot " << k;
        }
    }
    EXPECT_EQ(read_work_word(projectile_list_last_105c12), 2) << "the list was built whole";
    EXPECT_EQ(read_work_byte(projectile_launch_list + 16), 0x33);

    // The slot search by itself: from a taken slot to the end of the slots.
    uint32_t at = slot(12);
    EXPECT_FALSE(launch_projectile_from_list(projectile_launch_list, &at));
    EXPECT_EQ(at, last_slot_end);
}

TEST_F(burst_test, with_every_slot_taken_the_fire_step_gives_the_burst_up_and_writes_no_slot)
{
    put_list(list_at, 1, {{0x31, 0, 0, 0, 0, 0}});
    put_burst_attack(3);
    start();
    for (uint32_t k = 0; k < 14; ++k)
        take_slot(k);
    // The part is put straight into the firing phase: +0x36 is the phase, +0x37 the countdown,
    // +0x38 the shots left and +0x39 the burst's status. A countdown of 1 runs out in this very
    // call.
    put_record_byte(part, 0x21, 1);
    put_record_byte(part, 0x36, 1);
    put_record_byte(part, 0x37, 1);
    put_record_byte(part, 0x38, 3);
    put_record_byte(part, 0x39, 0x10);
    fire_attack_record_step(part, part, attack);
    // 2 stands for a burst given up and 1 for one that finished; both replace the whole byte, so
    // the 0x10 is gone.
    EXPECT_EQ(record_byte(part, 0x39), 2) << "given up";
    EXPECT_EQ(record_byte(part, 0x36), 0) << "back to arming";
    EXPECT_EQ(record_byte(part, 0x38), 3) << "no shot counted";
    for (uint32_t k = 0; k < 14; ++k)
        EXPECT_TRUE(slot_untouched(k)) << "slot " << k;
}

TEST_F(burst_test, a_burst_of_one_shot_ends_with_its_first_launch)
{
    put_list(list_at, 1, {{0x31, 0, 0, 0, 0, 0}});
    put_burst_attack(1);
    start();
    // Rank 1 selects the second value of each table: the delay 0x0106, whose high byte 1 becomes
    // the first countdown, a burst of one shot and the speed 0x0300.
    write_work_byte(difficulty_rank, 1);
    put_record_byte(part, 0x02, 0x80);
    put_record_byte(part, 0x21, 1);
    put_record_long(part, 0x48, attack);
    run_part_attack_records(part); // armed: the first delay 1, one shot
    ASSERT_EQ(record_byte(part, 0x36), 1);
    ASSERT_EQ(record_byte(part, 0x37), 1);
    // Set between the two calls, so that the 1 checked below must come from the launch and not
    // from the arming.
    put_record_byte(part, 0x39, 0x10);
    // The countdown of 1 ends in this call, which launches the only shot and closes the burst at
    // once.
    run_part_attack_records(part);
    EXPECT_EQ(record_byte(slot(0), 0x20), 0x31) << "launched";
    EXPECT_EQ(record_word(slot(0), 0x76), 0x0300) << "at the rank's speed";
    EXPECT_EQ(record_byte(part, 0x39), 1) << "finished";
    EXPECT_EQ(record_byte(part, 0x36), 0) << "back to arming";
    EXPECT_EQ(record_byte(part, 0x38), 0);
}

TEST_F(burst_test, the_shot_count_the_retry_and_the_give_up_set_the_attack_fields)
{
    put_list(list_at, 1, {{0x31, 0, 0, 0, 0, 0}});
    put_burst_attack(3);
    start();
    write_work_byte(difficulty_rank, 2);

    // A shot with more to come: the gap of rank 2 (0x0107's low byte).
    put_record_byte(part, 0x36, 1);
    put_record_byte(part, 0x37, 0);
    put_record_byte(part, 0x38, 3);
    put_record_byte(part, 0x39, 0x10);
    // One shot of three is counted: 2 are left, the gap 0x07 becomes the new countdown, the phase
    // stays at 1, and the status goes from 0x10 to 0x11.
    EXPECT_EQ(count_shot_of_burst(part, attack), attack);
    EXPECT_EQ(record_byte(part, 0x38), 2);
    EXPECT_EQ(record_byte(part, 0x39), 0x11);
    EXPECT_EQ(record_byte(part, 0x37), 0x07);
    EXPECT_EQ(record_byte(part, 0x36), 1);

    // The last shot: finished, back to arming, the countdown as it was.
    put_record_byte(part, 0x38, 1);
    put_record_byte(part, 0x37, 0x44);
    EXPECT_EQ(count_shot_of_burst(part, attack), attack);
    EXPECT_EQ(record_byte(part, 0x38), 0);
    EXPECT_EQ(record_byte(part, 0x39), 1);
    EXPECT_EQ(record_byte(part, 0x36), 0);
    EXPECT_EQ(record_byte(part, 0x37), 0x44);

    // The retry makes the countdown 1, also from 0, and keeps the phase.
    for (uint8_t count : {uint8_t(0), uint8_t(0x80), uint8_t(0xFF)}) {
        put_record_byte(part, 0x36, 1);
        put_record_byte(part, 0x37, count);
        retry_shot_next_frame(part);
        EXPECT_EQ(record_byte(part, 0x37), 1) << int(count);
        EXPECT_EQ(record_byte(part, 0x36), 1);
    }
    // With the countdown made 1, the next frame's fire step launches.
    put_record_byte(part, 0x21, 1);
    // The phase 1 and the countdown 1 are those left by the last round of the loop above; only the
    // other fields are set here.
    put_record_byte(part, 0x38, 3);
    put_record_byte(part, 0x39, 0x10);
    fire_attack_record_step(part, part, attack);
    EXPECT_EQ(record_byte(slot(0), 0x20), 0x31);

    put_record_byte(part, 0x36, 1);
    // 0x13 has several bits set, so the 2 afterwards shows that giving up replaces the whole byte.
    put_record_byte(part, 0x39, 0x13);
    give_up_burst(part);
    EXPECT_EQ(record_byte(part, 0x39), 2);
    EXPECT_EQ(record_byte(part, 0x36), 0);
}

TEST_F(burst_test, an_empty_list_launches_nothing_and_a_long_one_only_its_first_sixteen)
{
    std::vector<list_entry> seventeen;
    // Kind and angle both follow the entry's index, so a slot or list entry shows which program
    // entry it came from.
    for (uint8_t k = 0; k < 17; ++k)
        seventeen.push_back({uint8_t(0x40 + k), 0, 0, 0, 0, k});
    put_list(list_at, 0, {});
    put_list(list_at + 0x100, 17, seventeen);
    start();
    // Sixteen entries of 8 bytes fill 0x80 bytes. These counters lie right behind them, where a
    // seventeenth entry would be written.
    for (uint32_t k = 0; k < 8; ++k)
        write_work_byte(spawn_group_counters + k, uint8_t(0x70 + k));
    write_work_byte(projectile_launch_list, 0xEE);
    write_work_word(projectile_list_last_105c12, 0x1234);

    // An empty list counts as a success and still sets the launched bit. The last index becomes 0,
    // the same as for a list of one entry, so that word alone does not tell the two apart.
    EXPECT_EQ(launch_projectile_burst(0, 0x0100, 100, 100, part, list_at), 0);
    EXPECT_EQ(read_work_byte(burst_launched_105c10), 1);
    EXPECT_EQ(read_work_word(projectile_list_last_105c12), 0);
    EXPECT_EQ(read_work_byte(projectile_launch_list), 0xEE) << "no entry written";
    EXPECT_EQ(record_byte(slot(0), 0x02), 0) << "no slot taken";

    testing::internal::CaptureStderr();
    // Sixteen of the seventeen entries reach work RAM, then the fourteen free slots take kinds
    // 0x40 to 0x4D and the fifteenth projectile finds no room.
    EXPECT_EQ(launch_projectile_burst(0, 0x0100, 100, 100, part, list_at + 0x100), 3) << "14 slots for 16";
    std::string first_log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_work_word(projectile_list_last_105c12), 15);
    EXPECT_EQ(read_work_byte(projectile_launch_list + 8 * 15), 0x4F) << "the sixteenth entry";
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(read_work_byte(spawn_group_counters + k), 0x70 + k) << "the counters after the list stay";
    EXPECT_EQ(record_byte(slot(13), 0x20), 0x4D);
    // The message names the program address of the long list, list_at + 0x100 = 0x031100.
    EXPECT_NE(first_log.find("031100"), std::string::npos) << first_log;

    testing::internal::CaptureStderr();
    // The slots are still full from the first launch, so this one fails as well, but it must not
    // log the same list again.
    launch_projectile_burst(0, 0x0100, 100, 100, part, list_at + 0x100);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "logged once per list";
}

} // namespace
