// The shooters: each hit-mode member's set-up (gun part and attack record,
// colour, nudges, draw-order group) and kill (hit mode, the program stopped,
// sound, score by the killer's kind, then the behaviour entry every frame)
// from one table; the random choice of mode 2 or 3; the attack record by
// round and stage; the scroll following and the free below 0; the figures
// with a set-up only and the countdown command.
#include <gtest/gtest.h>

#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/types/enemy_stand_ins.h"
#include "dustmoor/tests/types/stage_object_fixture.h"
#include "dustmoor/tests/types/type_test_support.h"
#include "dustmoor/types/object_types.h"
#include "runtime/src/ram_access.h"
#include "tests/support/queue_readers.h"

namespace {

// Records of a chain lie 0x80 apart, so with three records the offsets 0x80 and 0x100 used below
// are the second and third, ending at 0x181180.
constexpr uint32_t head = 0x181000;
constexpr int8_t shooter_type = 0x10;
constexpr uint8_t chain = 3;
constexpr uint32_t elsewhere = 0x4E754E75; // code bytes: no target of any routine

using type_routine = void (*)(uint32_t, uint32_t);

struct shooter_row {
    const char* name;
    type_routine routine;
    uint32_t table, set_up, hit, behaviour, part_list;
    // Offset 0 would be the head, so it can stand for no gun; the rows use 0x80 for the second
    // record and 0x100 for the third.
    uint32_t gun_part; // 0 none, else the record offset of the gun
    uint32_t attack;
    uint8_t colour;    // 0: none written
    int16_t dx, dy;
    // In the -1 rows the routine must leave +0x40 at the 0x77 that start() puts there, which a
    // written 0 could not be mistaken for.
    int gun_on_first;  // the byte +0x40; -1 left alone
    uint8_t layer_records; // records given sprite-order group 1
    int mode;          // 0: 2 or 3 at random
    bool scores;
    // 0b011 means the head and the second record carry the bit after the kill while the third does
    // not.
    uint8_t status_bit_2_records; // bit n: record n gets +0x02 bit 2 at the kill
    // The test sets the bit itself before the kill, so finding it 0 afterwards shows that the
    // routine took it away and not that it was never there.
    bool clears_head_bit_2;
};

// Several tests pick rows by index: 0 is 023DDA, 1 is 023DFA, 3 is 023E32, 7 is 0243E2, 8 is
// 024402 and 9 is 0244F6. Add new rows at the end, or those tests will run another routine than
// they mean to.
const shooter_row rows[] = {
    {"023DDA", enemy_type_023dda, 0x023DF2, 0x023E7E, 0x023F6E, 0x023FC2, 0x023F3C, 0x100, 0x0152AC, 40, 0, 0, 0, 0,
     0, true, 0b111, false},
    {"023DFA", enemy_type_023dfa, 0x023E0E, 0x023E8C, 0x023F78, 0x023FC2, 0x023F3C, 0x80, 0x0152AC, 40, 0, 2, 1, 0,
     0, true, 0b011, false},
    {"023E16", enemy_type_023e16, 0x023E2A, 0x023EAE, 0x023F78, 0x023FC2, 0x023F3C, 0x80, 0x0152AC, 40, 0, 5, 1, 0,
     0, true, 0b011, false},
    {"023E32", enemy_type_023e32, 0x023E5A, 0x023EFE, 0x023F78, 0x023FC2, 0x023F54, 0x80, 0x0152AC, 40, 0, 135, 1,
     0, 0, true, 0b011, false},
    {"023E62", enemy_type_023e62, 0x023E76, 0x023EC2, 0x023F78, 0x023FC2, 0x023F3C, 0x80, 0x0152AC, 40, 0, 4, 1, 0,
     0, true, 0b011, false},
    {"023FEC", enemy_type_023fec, 0x024000, 0x024024, 0x024098, 0x0240A4, 0x024076, 0x80, 0x015338, 40, 0, 3, 1, 2,
     6, true, 0b011, false},
    {"024008", enemy_type_024008, 0x02401C, 0x024034, 0x024098, 0x0240A4, 0x024086, 0x80, 0x0152AC, 40, 2, 3, 1, 2,
     6, true, 0b011, false},
    {"0243E2", enemy_type_0243e2, 0x0243FA, 0x024422, 0x0244BA, 0x0244EE, 0x02444E, 0x100, 0x0152AC, 40, 0, 0, -1, 0,
     4, true, 0, true},
    {"024402", enemy_type_024402, 0x02441A, 0x024466, 0x0244CC, 0x0244EE, 0x0244A0, 0x100, 0x015338, 0, 0, 0, -1, 3,
     7, false, 0, false},
    {"0244F6", enemy_type_0244f6, 0x02450A, 0x024512, 0x02456E, 0x024594, 0x024554, 0x100, 0x0152AC, 40, 0, 0, -1, 0,
     5, true, 0, false},
    {"02459C", enemy_type_02459c, 0x0245B0, 0x0245B8, 0x0245F2, 0x024614, 0x0245D8, 0, 0, 41, 0, 0, -1, 0, 8, false,
     0, false},
};

// The second value, 0x00C0, is read back as the word +0x60 of each record, which is how the tests
// know that the whole chain took its parts.
const part_item item = {0x0000, 0x00C0, 0x0004, 0x03, 0x00};

struct shooters_test : ::testing::Test {
    synthetic_program program = object_program_data();

    // Builds a fresh program and object for one row, so rows cannot affect each other. The tables,
    // part list and score bytes are written before the frames start, and the object is placed
    // last, with marker values in fields that a set-up or kill is expected to change or leave.
    void start(const shooter_row& row)
    {
        program = object_program_data();
        // Keys are the signed state byte: 255 is -1, the hit step, and 254 is -2, the dying
        // handler. States 1 and -3 lead to an address that belongs to no routine, so entering
        // either by the table would not pass for real work.
        put_state_table(program, row.table,
                        {{0, row.set_up}, {1, elsewhere}, {-1, row.hit}, {-2, row.behaviour}, {-3, elsewhere}});
        put_part_list(program, row.part_list, {item, item, item});
        // The score amounts by type: index 1 for every type.
        for (uint32_t t = 0; t < 0x20; ++t)
            put_bytes(program, 0x015228 + t, {1});
        start_type_frames(program);
        start_patch_stage();
        forget_calls();
        put_type_object(head, shooter_type, chain);
        put_record_byte(head, 0x40, 0x77);
        // Nonzero values here and at +0x73 below let the kill test see both fields go to 0.
        put_record_word(head, 0x22, 0x0005);
        put_record_byte(head, 0x73, 9);
    }
    // The routine takes four times the signed state, cut to 16 bits: state 1 gives 4, 255 gives
    // 0xFFFC and 254 gives 0xFFF8.
    void run(const shooter_row& row) { row.routine(uint16_t(4 * int8_t(record_byte(head, 0x31))), head); }
    // The kill mark as the hit step leaves it, by a hitter of `kind` of player 1.
    void kill(const shooter_row& row, uint8_t kind)
    {
        // State 255 makes run() enter the hit step. +0x60 starts at 0xC1 so that its clearing
        // shows, and the queues are emptied just before the run so that the sounds and jobs
        // counted later come from the kill alone.
        put_record_byte(head, 0x31, 255);
        put_record_byte(head, 0x6F, uint8_t(0x80 | kind));
        put_record_byte(head, 0x61, 0x01);
        put_record_byte(head, 0x60, 0xC1);
        clear_queues();
        run(row);
    }
};

TEST_F(shooters_test, each_set_up_arms_its_gun_part_and_lays_the_figure_out)
{
    for (const shooter_row& row : rows) {
        SCOPED_TRACE(row.name);
        start(row);
        // The table's attack records hold for this stage and round: 0244F6 uses another one when
        // both are 0.
        write_work_byte(stage_number, 2);
        write_work_byte(round_flag_10430b, 1);
        run(row);
        EXPECT_EQ(record_byte(head, 0x31), 1);
        EXPECT_EQ(record_long(head, 0x4C), 0x03820Au);
        EXPECT_EQ(record_byte(head, 0x6C), row.colour);
        for (uint32_t k = 0; k < chain; ++k) {
            EXPECT_EQ(record_word(head + 0x80 * k, 0x60), 0x00C0) << k;
            uint32_t expected_attack = 0x80 * k == row.gun_part && row.gun_part != 0 ? row.attack : 0;
            EXPECT_EQ(record_long(head + 0x80 * k, 0x48), expected_attack) << k;
            EXPECT_EQ(record_byte(head + 0x80 * k, 0x06), k < row.layer_records ? 1 : 0) << k;
        }
        int16_t dx = row.dx;
        // The table gives this member's offset as 0, which holds outside stage 2; here x goes from
        // 100 to 98.
        if (row.routine == enemy_type_023dfa)
            dx = -2; // stage 2 only
        // The object is placed at 100, 100, so 024008 with its 2 and 3 ends at 102, 103.
        EXPECT_EQ(int16_t(record_word(head, 0x50)), 100 + dx);
        EXPECT_EQ(int16_t(record_word(head, 0x54)), 100 + row.dy);
        EXPECT_EQ(record_byte(head, 0x40), row.gun_on_first < 0 ? 0x77 : row.gun_on_first);
        EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{});

        forget_calls();
        // The second run has state 1. An unchanged image and an empty call log together show that
        // it neither writes the head record nor enters the behaviour table.
        record_image living = record_bytes(head);
        run(row);
        EXPECT_EQ(record_bytes(head), living) << "the living state is the program's";
        EXPECT_TRUE(call_log.calls.empty());
    }
}

TEST_F(shooters_test, a_kill_starts_the_hit_mode_and_scores_only_kinds_3_to_5_where_the_member_scores)
{
    for (const shooter_row& row : rows) {
        // Kinds 2 and 6 sit just outside the scoring range 3 to 5, and 11 is well beyond it.
        for (uint8_t kind : {2, 3, 4, 5, 6, 11}) {
            SCOPED_TRACE(testing::Message() << row.name << " kind " << int(kind));
            start(row);
            run(row);
            put_record_byte(head, 0x02, uint8_t(record_byte(head, 0x02) | (row.clears_head_bit_2 ? 0x04 : 0)));
            kill(row, kind);
            int mode = record_byte(head, 0x2A);
            if (row.mode == 0)
                EXPECT_TRUE(mode == 2 || mode == 3) << mode;
            else
                EXPECT_EQ(mode, row.mode);
            EXPECT_EQ(record_byte(head, 0x31), 254);
            EXPECT_EQ(record_word(head, 0x22), 0) << "the program stops";
            EXPECT_EQ(record_byte(head, 0x60), 0);
            // The 0x01 put there by kill() must survive, although its neighbour +0x60 is cleared.
            EXPECT_EQ(record_byte(head, 0x61), 0x01);
            EXPECT_EQ(record_byte(head, 0x73), 0);
            EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{6});
            bool scored = row.scores && kind >= 3 && kind <= 5;
            EXPECT_EQ(queued_jobs().size(), scored ? 1u : 0u);
            for (uint32_t k = 0; k < chain; ++k) {
                bool bit_2 = (row.status_bit_2_records >> k) & 1;
                EXPECT_EQ(record_byte(head + 0x80 * k, 0x02) & 0x04, bit_2 ? 0x04 : 0) << k;
            }
            // The hit step must not enter the behaviour table in its own frame; the two runs below
            // each add one entry, with 0xFFF8 from state 254.
            EXPECT_TRUE(call_log.calls.empty());

            run(row);
            run(row);
            EXPECT_EQ(call_log.calls, (std::vector<logged_call>{{"enter_behaviour_table_01c4d8", head, 0xFFF8},
                                                                {"enter_behaviour_table_01c4d8", head, 0xFFF8}}))
                << "the dying handler runs every frame from state 254";
            EXPECT_EQ(record_byte(head, 0x31), 254);
        }
    }
}

TEST_F(shooters_test, the_choice_of_mode_2_or_3_adds_the_work_cells_bits_8_to_15_and_leaves_them_in_its_low_word)
{
    const shooter_row& row = rows[1];
    std::vector<int> modes;
    // Bits 8 to 15 are 0x00 in the first value and 0x10 in the second; seed, frame count and
    // result cell are the same for both, so a different mode can come from this byte alone.
    for (uint32_t work : {0xABCD0000u, 0xABCD1000u}) {
        start(row);
        run(row);
        write_work_word(game_random_seed, 0x1234);
        write_work_word(vblank_count, 0x0040);
        *cell(cell_work) = work;
        *cell(cell_result) = 0xFFFC;
        // Kind 2 queues no score job, which keeps scoring out of this check of the work cell.
        kill(row, 2);
        modes.push_back(record_byte(head, 0x2A));
        // The high word stays and the low word becomes the old second byte: 0xABCD1000 turns into
        // 0xABCD0010.
        EXPECT_EQ(*cell(cell_work), (work & 0xFFFF0000u) | ((work >> 8) & 0xFF));
    }
    EXPECT_NE(modes[0], modes[1]) << "0x10 more in the sum flips bit 4";
}

TEST_F(shooters_test, the_attack_record_of_0244f6_is_0x015354_only_in_stage_0_of_the_first_round)
{
    struct choice {
        uint8_t round, stage;
        uint32_t attack;
    };
    // All four pairs of round flag and stage being 0 or 1, so that neither cell alone can be
    // enough to choose 0x015354.
    for (const choice& c : {choice{0, 0, 0x015354}, choice{1, 0, 0x0152AC}, choice{0, 1, 0x0152AC},
                            choice{1, 1, 0x0152AC}}) {
        start(rows[9]);
        write_work_byte(round_flag_10430b, c.round);
        write_work_byte(stage_number, c.stage);
        run(rows[9]);
        EXPECT_EQ(record_long(head + 0x100, 0x48), c.attack) << int(c.round) << " " << int(c.stage);
    }
}

TEST_F(shooters_test, the_stage_sets_the_map_priority_of_0243e2_and_moves_023dfa_in_stage_2_only)
{
    for (uint8_t stage : {1, 2}) {
        start(rows[7]);
        // Starting from all ones shows which bit is lost: 0xDF lacks bit 5 in stage 2, and 0xBF
        // lacks bit 6 in stage 1.
        for (uint32_t k = 0; k < chain; ++k)
            put_record_byte(head + 0x80 * k, 0x19, 0xFF);
        write_work_byte(stage_number, stage);
        run(rows[7]);
        for (uint32_t k = 0; k < chain; ++k)
            EXPECT_EQ(record_byte(head + 0x80 * k, 0x19), stage == 2 ? 0xDF : 0xBF) << k;

        start(rows[1]);
        write_work_byte(stage_number, stage);
        run(rows[1]);
        EXPECT_EQ(record_word(head, 0x50), stage == 2 ? 98 : 100);
    }
}

TEST_F(shooters_test, sprite_words_follow_the_scroll_and_023e32_is_freed_below_0)
{
    struct follow {
        const shooter_row& row;
        uint32_t moved;
    };
    // 023DDA moves its second record and the other two move their head. The two deltas differ, so
    // swapping them would show: 50 + 5 = 55, and 60 - 3 = 57.
    for (const follow& f : {follow{rows[0], head + 0x80}, follow{rows[7], head}, follow{rows[8], head}}) {
        SCOPED_TRACE(f.row.name);
        start(f.row);
        put_record_word(f.moved, 0x08, 50);
        put_record_word(f.moved, 0x0C, 60);
        write_work_word(scroll_delta_104110, 3);
        write_work_word(scroll_delta_104112, 5);
        put_record_byte(head, 0x31, 1);
        run(f.row);
        EXPECT_EQ(record_word(f.moved, 0x08), 55);
        EXPECT_EQ(record_word(f.moved, 0x0C), 57);
    }
    // Zero is the last value kept on either axis; one negative coordinate is enough to free the
    // object, which shows as status byte 0 in place of 0x80.
    for (int16_t x : {0, -1}) {
        for (int16_t y : {0, -1}) {
            start(rows[3]);
            put_record_byte(head, 0x31, 1);
            put_record_word(head, 0x50, uint16_t(x));
            put_record_word(head, 0x54, uint16_t(y));
            run(rows[3]);
            EXPECT_EQ(record_byte(head, 0x02), x < 0 || y < 0 ? 0 : 0x80) << x << " " << y;
        }
    }
}

TEST_F(shooters_test, the_figures_are_set_up_in_state_0_and_do_nothing_in_any_other_state)
{
    struct figure {
        type_routine routine;
        uint32_t part_list;
        uint32_t field;
        uint8_t value;
        int16_t dx;
    };
    const figure figures[] = {
        {enemy_type_0240ac, 0x02411E, 0x43, 0, 0}, {enemy_type_0240c0, 0x02411E, 0x43, 1, 0},
        {enemy_type_0240d4, 0x02411E, 0x43, 2, 1}, {enemy_type_024150, 0x0241B0, 0x35, 2, 0},
        {enemy_type_024164, 0x0241B0, 0x35, 3, 0},
    };
    for (const figure& f : figures) {
        program = object_program_data();
        put_part_list(program, f.part_list, {item, item, item});
        start_type_frames(program);
        put_type_object(head, shooter_type, chain);
        // 0x55 is none of the expected values, so even the row that expects 0 proves that the
        // field was written.
        put_record_byte(head, f.field, 0x55);
        f.routine(0, head);
        EXPECT_EQ(record_byte(head, 0x31), 1);
        EXPECT_EQ(record_long(head, 0x4C), 0x03820Au);
        EXPECT_EQ(record_word(head + 0x100, 0x60), 0x00C0);
        EXPECT_EQ(record_byte(head, f.field), f.value);
        EXPECT_EQ(record_word(head, 0x50), 100 + f.dx);
        record_image set_up = record_bytes(head);
        // These are states 1, 2 and -1 times four, passed directly without touching the state
        // byte, so the whole image must stay equal.
        for (uint32_t state4 : {4u, 8u, 0xFFFCu}) {
            f.routine(state4, head);
            EXPECT_EQ(record_bytes(head), set_up) << state4;
        }
    }
}

TEST_F(shooters_test, set_countdown_32_to_4_writes_the_byte_and_steps_the_program_on)
{
    start(rows[0]);
    // A full word is laid down so that the low byte 0x34 shows a byte write at +0x32 and not a
    // word write.
    put_record_word(head, 0x32, 0x1234);
    put_record_byte(head, 0x71, 6);
    set_countdown_32_to_4(head, 0);
    EXPECT_EQ(record_byte(head, 0x32), 4);
    EXPECT_EQ(record_byte(head, 0x33), 0x34);
    EXPECT_EQ(record_byte(head, 0x71), 7);
}

} // namespace
