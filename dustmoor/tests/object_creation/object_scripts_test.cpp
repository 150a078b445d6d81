// Object scripts and the creation of objects in slot groups: the script's
// timing and results, the searches, what a created run holds, the forced
// types' clear and retry, and the part-chain layout.
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/tests/object_creation/creation_stand_ins.h"
#include "runtime/src/ram_access.h"

namespace {

// Record 40 lies outside the slot groups set up below, which end at record 14, so a creation
// cannot take the scripter itself.
constexpr uint32_t scripter = general_record(40);
constexpr uint32_t script_a = 0x0A1000, script_b = 0x0A1100, script_c = 0x0A1200;
constexpr uint32_t positions = 0x0A1300;

struct script_test : creation_test {
    void SetUp() override
    {
        // A group runs from its start record up to, but not including, its end record. Group 2 has
        // equal ends and is kept for the edge cases of the search.
        put_slot_group(program, 0, general_record(0), general_record(8));   // 8 records
        put_slot_group(program, 1, general_record(8), general_record(12));  // 4 records
        put_slot_group(program, 2, general_record(12), general_record(12)); // start = end
        put_slot_group(program, 3, general_record(12), general_record(14)); // 2 records
        // The part count of a type is the number of neighbouring records one object of it needs.
        // Type 0x11 needs three free records in a row, while a count of 0 is a case of its own,
        // tested below.
        put_part_count(program, 0x10, 1);
        put_part_count(program, 0x11, 3);
        put_part_count(program, 0x12, 0);
        put_part_count(program, 0x1D, 2);
        put_part_count(program, 0x2C, 5);
        put_part_count(program, 0xB5, 2);
        put_part_count(program, 0xBF, 0);
    }
    void start_with_scripter()
    {
        start();
        put_head(scripter, 0x81, 1, 0x40);
        put_record_long(scripter, 0x50, 0x00640080); // x 100.5
        put_record_long(scripter, 0x54, 0x00320040); // y 50.25
    }
};

// Checks the fields that each record of a run shares: status 1, type, program number and chain
// length. Group, flags and position belong to the head alone and are checked by the tests.
void expect_created(uint32_t record, uint8_t type, uint16_t program, uint8_t chain, const std::string& what)
{
    EXPECT_EQ(record_byte(record, 0x02), 1) << what;
    EXPECT_EQ(record_byte(record, 0x20), type) << what;
    EXPECT_EQ(record_word(record, 0x22), program) << what;
    EXPECT_EQ(record_byte(record, 0x21), chain) << what;
}

TEST_F(script_test, a_first_delay_of_1_runs_at_once_later_delays_count_steps_and_a_delay_of_0_ends_the_script)
{
    // A script record is 8 bytes: control, delay, groups, type, a program word, dx and dy. Bits
    // 0-3 of control are the value returned and bit 4 asks for an upward search. In the groups
    // byte the high nibble is the spawn group and the low one the slot group, so 0x50 means spawn
    // group 5 in slot group 0.
    put_object_script(program, script_a,
                      {{0x13, 1, 0x50, 0x10, 0x0105, 4, -8},
                       {0x02, 3, 0x00, 0x11, 0x0007, 0, 0},
                       {0x01, 0, 0x00, 0x10, 0x0009, 0, 0}});
    start_with_scripter();
    // A record is free when its +0x02 is 0, whatever else it holds. Stale data here shows whether
    // creation clears the records it takes.
    put_record_long(general_record(6), 0x40, 0xDEADBEEF); // free, but not clean

    object_script_result first = start_object_script(scripter, script_a);
    EXPECT_EQ(first.value, 3);
    EXPECT_EQ(first.control, 0x13);
    ASSERT_EQ(first.new_head, general_record(0)) << "upward: the lowest free run";
    expect_created(general_record(0), 0x10, 0x0105, 1, "the first record's object");
    EXPECT_EQ(record_long(general_record(0), 0x50), 0x00680080u) << "x + 4 pixels, the fraction kept";
    EXPECT_EQ(record_long(general_record(0), 0x54), 0x002A0040u) << "y - 8 pixels";
    EXPECT_EQ(record_byte(general_record(0), 0x2C), 5);
    EXPECT_EQ(read_work_byte(spawn_group_counters + 5), 1);
    // After a record runs, +0x44 points at the next one and +0x3A already holds that one's delay,
    // so a later step needs only the scripter.
    EXPECT_EQ(record_long(scripter, 0x44), script_a + 8);
    EXPECT_EQ(record_byte(scripter, 0x3A), 3);

    // The delay of 3 goes to 2 and then 1 in these two steps; the third step brings it to 0 and
    // runs the record.
    for (int step = 0; step < 2; ++step) {
        object_script_result waiting = step_object_script(scripter);
        EXPECT_EQ(waiting.value, 0) << "step " << step;
        EXPECT_EQ(waiting.control, 0) << "no record ran";
    }
    object_script_result second = step_object_script(scripter);
    EXPECT_EQ(second.value, 2);
    EXPECT_EQ(second.control, 0x02);
    // Record 0 is taken, leaving 1 to 7 free. The search goes down from the group's end, but the
    // head is still the lowest record of the run found.
    ASSERT_EQ(second.new_head, general_record(5)) << "downward: the highest free run, 5-7";
    for (uint32_t k = 5; k < 8; ++k)
        expect_created(general_record(k), 0x11, 0x0007, 3, "record " + std::to_string(k));
    EXPECT_EQ(record_long(general_record(6), 0x40), 0u) << "every record of the run is cleared";
    EXPECT_EQ(record_long(general_record(6), 0x50), 0u) << "only the head is placed";
    EXPECT_EQ(read_work_byte(spawn_group_counters + 0), 1);
    // Record 4 is the one just below the run and must stay free.
    EXPECT_EQ(record_byte(general_record(4), 0x02), 0);

    for (int step = 0; step < 3; ++step)
        EXPECT_EQ(step_object_script(scripter).value, 15) << "the delay of 0 has ended it";
    EXPECT_EQ(record_byte(general_record(1), 0x02), 0) << "the third record never runs";
}

TEST_F(script_test, a_jump_gives_its_own_nibble_and_the_target_the_search_and_a_stop_gives_its_nibble_then_15)
{
    // Bit 6 of control marks a jump, so 0x07 is stored as 0x47. The jump has no object of its own;
    // it sends the script to script_c.
    put_object_script(program, script_b, {script_jump(0x07, 1, script_c)});
    // The target's delay of 5 is not waited for: the target runs in the same step as the jump. In
    // the second record bit 7 of control (0x84) marks a stop, and its delay of 2 is counted as
    // usual.
    put_object_script(program, script_c,
                      {{0x19, 5, 0x01, 0x10, 0x0022, 0, 0}, {0x84, 2, 0x01, 0x10, 0x0033, 0, 0}});
    start_with_scripter();

    object_script_result jump = start_object_script(scripter, script_b);
    EXPECT_EQ(jump.value, 7) << "the jump record's own bits 0-3";
    EXPECT_EQ(jump.control, 0x47);
    // The jump's own control lacks bit 4. Had it steered the search, the object would have landed
    // at record 11, the top of group 1.
    EXPECT_EQ(jump.new_head, general_record(8)) << "the target's bit 4 searches upward in its group 1";
    EXPECT_EQ(record_word(general_record(8), 0x22), 0x0022);
    EXPECT_EQ(record_long(scripter, 0x44), script_c + 8) << "the script goes on after the target";
    EXPECT_EQ(record_byte(scripter, 0x3A), 2);

    EXPECT_EQ(step_object_script(scripter).value, 0);
    object_script_result stop = step_object_script(scripter);
    EXPECT_EQ(stop.value, 4);
    EXPECT_EQ(stop.control, 0x84);
    EXPECT_EQ(record_byte(general_record(9), 0x02), 0) << "a stop record creates nothing";
    // The pointer stays on the stop record, so further steps find the script ended and give 15.
    EXPECT_EQ(record_long(scripter, 0x44), script_c + 8);
    for (int step = 0; step < 2; ++step)
        EXPECT_EQ(step_object_script(scripter).value, 15);
    EXPECT_EQ(step_object_script_entry(scripter).value, 15) << "the second entry is the same step";
}

// One record run by start_object_script on prepared slots.
struct spawn_case {
    const char* name;
    script_record record;
    std::vector<uint32_t> taken; // general records marked taken first
    uint8_t counter_before;      // of the record's spawn group
    uint8_t value;
    uint32_t head; // 0: nothing created
    uint8_t chain;
    uint8_t counter_after;
};

TEST_F(script_test, spawns_take_the_first_run_of_the_search_or_create_nothing_and_give_0)
{
    // A run must be unbroken: three records upward with record 2 taken start at 3, and downward
    // with 7 taken they are 4 to 6. A part count of 0 wraps to 256, more than a group of 8 can
    // hold. With start equal to end one place is still tried, record 12 upward or record 11
    // downward. The spawn group's counter stops at 255 instead of wrapping to 0.
    const spawn_case cases[] = {
        {"a full group", {0x11, 1, 0x23, 0x10, 1, 0, 0}, {12, 13}, 0, 0, 0, 0, 0},
        {"a taken record breaks the run", {0x11, 1, 0x30, 0x11, 1, 0, 0}, {2}, 0, 1, general_record(3), 3, 1},
        {"downward around a taken record", {0x01, 1, 0x30, 0x11, 1, 0, 0}, {7}, 0, 1, general_record(4), 3, 1},
        {"part count 0 asks for 256 records", {0x11, 1, 0x30, 0x12, 1, 0, 0}, {}, 0, 0, 0, 0, 0},
        {"start = end upward: the start record", {0x11, 1, 0x32, 0x10, 1, 0, 0}, {}, 0, 1, general_record(12), 1, 1},
        {"start = end downward: the record below the end", {0x01, 1, 0x32, 0x10, 1, 0, 0}, {}, 0, 1,
         general_record(11), 1, 1},
        {"start = end with its one record taken", {0x11, 1, 0x32, 0x10, 1, 0, 0}, {12}, 0, 0, 0, 0, 0},
        {"a counter at 255 stays", {0x11, 1, 0x30, 0x10, 1, 0, 0}, {}, 255, 1, general_record(0), 1, 255},
        {"type 0xB5 counts from before the table", {0x11, 1, 0x31, 0xB5, 1, 0, 0}, {}, 0, 1, general_record(8), 2,
         1},
    };
    for (const spawn_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second record has delay 0, so the script ends after the one under test.
        put_object_script(program, script_a, {c.record, {0x00, 0, 0, 0, 0, 0, 0}});
        start_with_scripter();
        for (uint32_t k : c.taken)
            put_record_byte(general_record(k), 0x02, 0x01);
        // The high nibble of the groups byte names the spawn group, so 0x23 counts in group 2 and
        // searches slot group 3.
        uint8_t group = c.record.groups >> 4;
        write_work_byte(spawn_group_counters + group, c.counter_before);
        object_script_result result = start_object_script(scripter, script_a);
        EXPECT_EQ(result.value, c.value);
        // The control byte comes back even when nothing was created. That tells a failed spawn
        // from a step that merely waited, which gives 0 for both value and control.
        EXPECT_EQ(result.control, c.record.control) << "the record ran";
        EXPECT_EQ(result.new_head, c.head);
        EXPECT_EQ(read_work_byte(spawn_group_counters + group), c.counter_after);
        EXPECT_EQ(record_long(scripter, 0x44), script_a + 8) << "the script moves on either way";
        if (c.head != 0) {
            for (uint32_t k = 0; k < c.chain; ++k)
                expect_created(c.head + 0x80 * k, c.record.type, 1, c.chain, "part " + std::to_string(k));
            EXPECT_EQ(record_byte(c.head, 0x2C), group);
        }
        // Counting over all the slots below the scripter catches a partial run or a second object.
        // Records marked as taken have type 0 and are not counted.
        int created = 0;
        for (uint32_t k = 0; k < 40; ++k)
            if (record_byte(general_record(k), 0x02) == 1 && record_byte(general_record(k), 0x20) == c.record.type)
                ++created;
        EXPECT_EQ(created, int(c.chain));
    }
}

struct creation_direct_test : script_test {
    // The base position is 256.25, 128 and the flags byte stands for the creator's. A created head
    // is placed at the base plus the offsets in its position word.
    void start_with_base(uint8_t flags)
    {
        start();
        write_work_long(spawn_base_x, 0x01000040);
        write_work_long(spawn_base_y, 0x00800000);
        write_work_byte(spawn_flags_105841, flags);
    }
};

TEST_F(creation_direct_test, a_created_run_gets_type_program_and_chain_and_its_head_the_group_flags_and_position)
{
    // Each creation reads one position word and returns the address after it, so the second word
    // can be used by passing on the first result.
    put_word(program, positions, spawn_position_word(-256, 252, 3));
    put_word(program, positions + 2, spawn_position_word(4, -4));
    start_with_base(0xFF);
    // Argument 0xF0: slot group 0, spawn group 7 (bit 3 of the nibble dropped), downward.
    EXPECT_EQ(create_object_in_slot_group(0xF0, 0x11, 0xFFF5, positions), positions + 2);
    for (uint32_t k = 5; k < 8; ++k)
        expect_created(general_record(k), 0x11, 0xFFF5, 3, "record " + std::to_string(k));
    uint32_t head = general_record(5);
    EXPECT_EQ(record_byte(head, 0x2C), 7);
    EXPECT_EQ(read_work_byte(spawn_group_counters + 7), 1);
    EXPECT_EQ(record_byte(head, 0x03), 0x40) << "only bit 6 of the creator's flags";
    // The flag goes to the head only; the other records of the run stay cleared.
    EXPECT_EQ(record_byte(general_record(6), 0x03), 0);
    EXPECT_EQ(record_long(head, 0x50), 0x00000040u) << "256 - 256 pixels";
    EXPECT_EQ(record_long(head, 0x54), 0x017C0000u) << "128 + 252 pixels";

    // 0xBF is each bit but bit 6, the reverse of the mask just tested, so the new head's +0x03
    // must be 0.
    write_work_byte(spawn_flags_105841, 0xBF);
    EXPECT_EQ(create_object_in_slot_group(0x01, 0x10, 0x0002, positions + 2), positions + 4);
    uint32_t second = general_record(8);
    expect_created(second, 0x10, 0x0002, 1, "upward in group 1");
    EXPECT_EQ(record_byte(second, 0x03), 0);
    // 256.25 + 4 is 260.25, or 0x0104 with fraction 0x40, and y is 128 - 4 = 124, or 0x007C.
    EXPECT_EQ(record_long(second, 0x50), 0x01040040u);
    EXPECT_EQ(record_long(second, 0x54), 0x007C0000u);
    EXPECT_EQ(record_byte(second, 0x2C), 0);
}

TEST_F(creation_direct_test, the_stage_flag_or_a_full_group_creates_nothing_and_moves_the_pointer_on)
{
    put_word(program, positions, spawn_position_word(0, 0));
    start_with_base(0);
    // A set stage flag blocks creation although the group is empty. The pointer moves on all the
    // same, so a caller reading a list stays in step with it.
    write_work_byte(stage_flag_104308, 1);
    EXPECT_EQ(create_object_in_slot_group(0x00, 0x10, 1, positions), positions + 2);
    EXPECT_EQ(record_byte(general_record(0), 0x02), 0);
    // The flag is cleared again so that the next refusal comes from the slots alone. Type 0x11
    // needs three records and group 3 has two, one of them taken; the free record 13 must not be
    // used for part of an object.
    write_work_byte(stage_flag_104308, 0);
    put_record_byte(general_record(12), 0x02, 0x01);
    EXPECT_EQ(create_object_in_slot_group(0x03, 0x11, 1, positions), positions + 2);
    EXPECT_EQ(record_byte(general_record(13), 0x02), 0);
    EXPECT_EQ(record_byte(general_record(12), 0x20), 0) << "the taken record is left alone";
}

TEST_F(creation_direct_test, a_forced_type_frees_its_full_group_and_is_created_there)
{
    put_word(program, positions, spawn_position_word(8, 8));
    start_with_base(0);
    // Records 12 and 13 fill group 3, and 14 lies just past its end. The creation should free the
    // first two and leave the third as it is.
    for (uint32_t k = 12; k < 15; ++k) {
        put_head(general_record(k), 0x83, 1, 0x33, 0x0044);
        put_record_long(general_record(k), 0x04, 0x11223344);
        put_record_word(general_record(k), 0x60, 0xC0C0);
        put_record_long(general_record(k), 0x40, 0x55667788);
    }
    // Argument 0x13 is spawn group 1 in slot group 3. Type 0x1D finds no free run, has the group
    // freed, and is then created by a second search.
    EXPECT_EQ(create_object_in_slot_group(0x13, 0x1D, 0x0009, positions), positions + 2);
    for (uint32_t k = 12; k < 14; ++k)
        expect_created(general_record(k), 0x1D, 0x0009, 2, "record " + std::to_string(k));
    EXPECT_EQ(record_long(general_record(13), 0x40), 0u) << "the run is cleared whole";
    EXPECT_EQ(record_byte(general_record(12), 0x2C), 1);
    EXPECT_EQ(record_byte(general_record(14), 0x02), 0x83) << "records outside the group stay";
    EXPECT_EQ(record_long(general_record(14), 0x04), 0x11223344u);
}

TEST_F(creation_direct_test, a_forced_type_that_cannot_fit_its_group_clears_it_once_and_creates_nothing)
{
    struct forced_case {
        const char* name;
        uint8_t type;
    };
    // Neither type can fit in two records: one needs 5, and a part count of 0 asks for 256. The
    // group is freed once and searched again; when that fails too, creation gives up, so the old
    // objects are gone and nothing replaces them.
    const forced_case cases[] = {{"part count 5 in a group of 2", 0x2C}, {"part count 0", 0xBF}};
    for (const forced_case& c : cases) {
        SCOPED_TRACE(c.name);
        put_word(program, positions, spawn_position_word(0, 0));
        start_with_base(0);
        for (uint32_t k = 12; k < 14; ++k) {
            put_head(general_record(k), 0x81, 1, 0x33);
            // The type at +0x20 and the long at +0x40 tell freeing from clearing. Freeing zeroes
            // just three longs, so both survive it, while a created run is cleared whole.
            put_record_byte(general_record(k), 0x20, 0x33);
            put_record_long(general_record(k), 0x40, 0x55667788);
        }
        EXPECT_EQ(create_object_in_slot_group(0x03, c.type, 1, positions), positions + 2);
        for (uint32_t k = 12; k < 14; ++k) {
            EXPECT_EQ(record_long(general_record(k), 0x00), 0u) << "freed: longs +0x00, +0x04, +0x60";
            EXPECT_EQ(record_byte(general_record(k), 0x20), 0x33) << "but not cleared whole nor created";
            EXPECT_EQ(record_long(general_record(k), 0x40), 0x55667788u);
        }
        // The counter goes up only when an object is created, so a failed retry leaves it at 0.
        EXPECT_EQ(read_work_byte(spawn_group_counters), 0);
    }
}

TEST_F(script_test, the_part_chain_is_laid_out_item_by_item_and_gives_the_last_items_parameter)
{
    constexpr uint32_t list = 0x0A1400;
    // An item is 8 bytes: two flag bytes for +0x02 and +0x03, a word for +0x60, a word for both
    // +0x0A and +0x62, a byte for +0x6E, and the parameter's low byte. The third item is filler
    // that a chain of 2 must not reach.
    put_bytes(program, list, {0x80, 0x40, 0xC0, 0x01, 0x00, 0x20, 0x31, 0x99});
    put_bytes(program, list + 8, {0x24, 0x80, 0x40, 0x02, 0xFF, 0xFF, 0x42, 0x07});
    put_bytes(program, list + 16, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
    start();
    put_head(general_record(20), 0x01, 2, 0x10);
    // Bit 0 is set beforehand, so ORing in the item's 0x24 gives 0x25 while plain replacement
    // would give 0x24.
    put_record_byte(general_record(21), 0x02, 0x01);
    put_record_word(general_record(21), 0x60, 0x0808);
    part_chain_result result = set_up_part_chain(general_record(20), list);
    EXPECT_EQ(result.list_pointer, list + 16) << "just past the chain's two items";
    // The high byte 0x24 is the last item's first byte and the low byte 0x07 its eighth. The first
    // item's 0x99 is dropped.
    EXPECT_EQ(result.parameter, 0x2407) << "the last item's high flag byte and byte 7";
    EXPECT_EQ(record_byte(general_record(20), 0x02), 0x81) << "ORed in";
    EXPECT_EQ(record_byte(general_record(20), 0x03), 0x40);
    EXPECT_EQ(record_word(general_record(20), 0x60), 0xC001) << "replaced";
    EXPECT_EQ(record_word(general_record(20), 0x0A), 0x0020);
    EXPECT_EQ(record_word(general_record(20), 0x62), 0x0020);
    EXPECT_EQ(record_byte(general_record(20), 0x6E), 0x31);
    EXPECT_EQ(record_byte(general_record(21), 0x02), 0x25);
    EXPECT_EQ(record_byte(general_record(21), 0x03), 0x80);
    EXPECT_EQ(record_word(general_record(21), 0x60), 0x4002);
    EXPECT_EQ(record_word(general_record(21), 0x0A), 0xFFFF);
    EXPECT_EQ(record_byte(general_record(22), 0x02), 0) << "a chain of 2 stops there";
}

} // namespace
