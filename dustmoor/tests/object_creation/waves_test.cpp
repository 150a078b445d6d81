// Waves and stalls: a synthetic stage scrolled through the real object loop
// with its creation log, the list entries' conditions and fields, the wave
// scripts' flags and commands, and the stall timer's counts and gates.
#include <string>
#include <tuple>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/waves.h"
#include "dustmoor/tests/object_creation/creation_stand_ins.h"
#include "runtime/src/ram_access.h"

#if !DUSTMOOR_ARCADE
#include "extended/front_end_hooks.h"
#endif

namespace {

// The two lists lie 0x100 bytes apart, so at 4 bytes an entry list A has room for 64 entries
// before it runs into list B. The longest list here has 22, its unreached end entry included.
constexpr uint32_t list_a = 0x0A2000, list_b = 0x0A2100, scripts = 0x0A3000;
constexpr uint32_t wave_slot(uint32_t i) { return wave_slots + wave_slot_size * i; }
constexpr uint16_t wave_program = 5;
constexpr uint32_t program_header = 0x0A4000;

// A wave-list position word for a list shift: the position P lies in the
// word's high ten bits shifted left by the shift.
uint16_t at(uint32_t position, uint8_t shift) { return uint16_t(position << shift); }

// Shared by the wave and stall tests. They put tables, lists and scripts into the program before
// start(), and write scroll, slots and flags to work RAM after it; new tests should keep that
// order.
struct wave_test : creation_test {
    void SetUp() override
    {
        // The second bound is exclusive: the group holds records 0 to 55. Ordinary creations fill
        // it from record 0 upward, while one with argument bit 7 set takes record 55 first.
        put_slot_group(program, 0, general_record(0), general_record(56));
        // The range covers the wave types 0x10 to 0x18 and the stall types 0x20 to 0x24.
        for (uint8_t type = 0x10; type < 0x30; ++type) {
            put_part_count(program, type, 1);
            put_type_entry(program, int8_t(type), 0); // no type routine
        }
        // A program whose only step word stops it.
        put_object_program(program, wave_program, program_header, program_header, {0x8000});
        // The waves of the 600-frame stage appear at x 371 to 431 and y 12 to 132, well inside
        // these bounds, so they live on unless a test moves them. An x of 700 lies past the bound
        // of 600.
        put_cull_rectangle(program, -64, 600, -200, 400);
    }
    // Scripts stand 0x40 bytes apart, and that must hold the 5-byte header and all the steps. A
    // longer script would run into the one of the next index.
    uint32_t script_address(int16_t index) { return scripts + 0x40 * uint32_t(index); }
    void put_script(int16_t index, uint8_t flags_a, uint8_t flags_b, uint8_t first_delay,
                    const std::vector<wave_step>& steps)
    {
        put_wave_script(program, index, script_address(index), flags_a, flags_b, first_delay, steps);
    }
};

// One row of the creation log.
struct created {
    int frame;
    int wave_slot; // -1: none (the stall timer)
    uint8_t type;
    int16_t x, y;
    uint8_t spawn_group;
    // Byte +0x03 of the record. It carries the tag of the list the wave came from: 0 for list A
    // and 0x40 for list B in the scrolled stage.
    uint8_t status_2;
    uint32_t head;
    bool operator==(const created&) const = default;
};

// Rows are compared as text, so a failure prints readable fields. The record's address is turned
// into a number counted in steps of 0x80 from 0x180000.
std::string describe(const created& c)
{
    return "frame " + std::to_string(c.frame) + " slot " + std::to_string(c.wave_slot) + " type " +
           std::to_string(c.type) + " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") group " +
           std::to_string(c.spawn_group) + " +0x03 " + std::to_string(c.status_2) + " head " +
           std::to_string((c.head - 0x180000) / 0x80);
}

// Takes the new creations into the log.
void log_creations(int frame, size_t& seen, std::vector<created>& log)
{
    // The caller keeps `seen` between frames, so a creation is logged once, under the frame in
    // which it first shows up.
    for (; seen < creation_stand_ins.creations.size(); ++seen) {
        const creation_record& c = creation_stand_ins.creations[seen];
        // With no record address there is nothing to read the position and flags from, so the row
        // is left out of the log.
        if (c.head == 0)
            continue;
        // Position, group and flags are read back from the object's record after the frame's loop
        // has run, so they show what the object really got, not what the script asked for.
        log.push_back({frame, c.wave_slot, c.type, int16_t(record_word(c.head, 0x50)),
                       int16_t(record_word(c.head, 0x54)), record_byte(c.head, 0x2C), record_byte(c.head, 0x03),
                       c.head});
    }
}

TEST_F(wave_test, a_stage_scrolled_for_600_frames_creates_its_waves_on_the_expected_frames_and_places)
{
    // List A in pixels (shift 6): 16 waves and a 17th at 116, then one each
    // at 216, 226, 306 and 376. List B (shift 5): at 116 and 426.
    std::vector<wave_entry> entries_a;
    // The second field is y in units of 8 pixels, so the sixteen waves open at y 0, 8, up to 120.
    // Together they take all 16 slots, which forces the next entry at the same position to wait.
    for (uint8_t k = 0; k < 16; ++k)
        entries_a.push_back({at(116, 6), k, 0, 0});
    for (const wave_entry& e : std::vector<wave_entry>{{at(116, 6), 2, 1, 0},
                                                       {at(216, 6), 2, 3, 0},
                                                       {at(226, 6), 0, 4, 0},
                                                       {at(306, 6), 4, 5, 0},
                                                       {at(376, 6), 1, 6, 0},
                                                       unreached_wave})
        entries_a.push_back(e);
    put_wave_list(program, list_a, entries_a);
    // With shift 5 the ten position bits count in steps of 2 pixels: 116 << 5 is 3712, which is 58
    // << 6. Positions in this list must be even, or the lowest bit falls into the six bits below
    // the position.
    put_wave_list(program, list_b, {{at(116, 5), 3, 2, 0}, {at(426, 5), 5, 7, 0}, unreached_wave});
    // 0: wait mode, one creation after 30 frames.
    put_script(0, 0x04, 0, 30, {{wave_creation(0x00, 0x10, wave_program, -8, 12), 0}});
    // 1: the same, run even when late.
    put_script(1, 0x14, 0, 30, {{wave_creation(0x00, 0x11, wave_program, 0, 0), 0}});
    // 2: not to be run late.
    put_script(2, 0x04, 0, 0, {{wave_creation(0x00, 0x12, wave_program, 0, 0), 0}});
    // 3: wait mode, waiting while the next record's spawn group 3 lives.
    put_script(3, 0x04, 0x10, 5,
               {{wave_creation(0x30, 0x13, wave_program, 4, 0), 10}, {wave_creation(0x30, 0x14, wave_program, 8, 0), 0}});
    // 4: a wave of spawn group 3.
    put_script(4, 0x04, 0x03, 1, {{wave_creation(0x00, 0x15, wave_program, 0, 0), 0}});
    // 5: counts only while the map scrolls.
    put_script(5, 0x00, 0, 20, {{wave_creation(0x00, 0x16, wave_program, 0, -4), 0}});
    // 6: two commands (4 sets the wave flag, 9 is none) before a creation.
    put_script(6, 0x04, 0, 0,
               {{wave_command(4), 0}, {wave_command(9), 3}, {wave_creation(0x00, 0x17, wave_program, -4, 4), 0}});
    // 7: list B's wave.
    put_script(7, 0x00, 0, 1, {{wave_creation(0x00, 0x18, wave_program, 0, 0), 0}});
    start();
    write_work_long(wave_list_a, list_a);
    write_work_long(wave_list_b, list_b);
    write_work_byte(wave_shift_a, 6);
    write_work_byte(wave_shift_b, 5);

    std::vector<created> log;
    std::vector<std::string> consumed;
    size_t seen = 0;
    // The last seen pointers are kept so that an advance shows up as a difference after the loop
    // has run.
    uint32_t pointer_a = read_work_long(wave_list_a), pointer_b = read_work_long(wave_list_b);
    uint16_t position = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // One pixel a frame, but the map stands in frames 300-339.
        uint16_t delta = (frame >= 300 && frame < 340) ? 0 : 1;
        // Frame 0 stays at position 0, so the position equals the frame number up to 299. It then
        // stands, and from frame 340 on it is the frame number less 40.
        position = uint16_t(position + (frame == 0 ? 0 : delta));
        // The odometers hold whole pixels in the high word and a fraction in the low word, which
        // stays 0 here.
        write_work_long(odometer_a, uint32_t(position) << 16);
        write_work_long(odometer_b, uint32_t(position) << 16);
        write_work_word(scroll_delta_104110, delta);
        if (frame == 230)
            put_record_word(general_record(17), 0x50, 700); // out of the cull rectangle: group 3 dies
        run_object_loop();
        log_creations(frame, seen, log);
        // The tuples carry pointers to the saved values, so that storing the new pointer at the
        // end updates the variable outside the loop. With a copy, the same advance would be
        // reported again on each later frame.
        for (auto [list, pointer, name] : {std::tuple{wave_list_a, &pointer_a, "A"}, {wave_list_b, &pointer_b, "B"}})
            if (read_work_long(list) != *pointer) {
                // List entries are 4 bytes long, so the difference divided by 4 is the number of
                // entries passed, whether they opened a useful wave or one that was cancelled.
                consumed.push_back(std::to_string(frame) + " " + name + " " +
                                   std::to_string((read_work_long(list) - *pointer) / 4));
                *pointer = read_work_long(list);
            }
    }

    std::vector<created> expected;
    // The slots open on frame 100 at x 432 and follow the scroll for the 30 frames of the delay:
    // 432 - 30 - 8 = 394. The y is 8k from the entry plus 12 from the script.
    for (uint32_t k = 0; k < 16; ++k)
        expected.push_back({130, int(k), 0x10, 394, int16_t(8 * k + 12), 0, 0, general_record(k)});
    // Due on frame 100 but opened on 131, the slot starts at 432 - 31 = 401. The full delay of 30
    // still follows, which gives frame 161 and x 401 - 30 = 371.
    expected.push_back({161, 0, 0x11, 371, 16, 0, 0, general_record(16)});  // late by 31
    // Opened on frame 200 with a delay of 5: x is 432 - 5 + 4 = 431. The argument 0x30 puts the
    // object into spawn group 3.
    expected.push_back({205, 0, 0x13, 431, 16, 3, 0, general_record(17)});
    // The delay of 10 is held while group 3 lives, so it runs from the death on frame 230 and not
    // from 205. The slot keeps scrolling meanwhile: 432 - 40 + 8 = 400. Record 17 is free again
    // and is reused.
    expected.push_back({240, 0, 0x14, 400, 16, 3, 0, general_record(17)});  // after group 3 died
    // Opened on frame 290, it counts 9 frames up to 299, none while the map stands, and 11 more
    // from 340 to 350. That makes the delay of 20, and x is 432 - 20 = 412.
    expected.push_back({350, 0, 0x16, 412, 28, 0, 0, general_record(18)});  // 40 frames frozen
    // Opened on frame 400, where both commands run at once. The second one's delay of 3 then leads
    // to frame 403 and x 432 - 3 - 4 = 425.
    expected.push_back({403, 0, 0x17, 425, 12, 0, 0, general_record(19)});  // after two commands
    expected.push_back({451, 0, 0x18, 431, 40, 0, 0x40, general_record(20)}); // list B's tag
    // An assert, because the loop below indexes both vectors by the length of the log.
    ASSERT_EQ(log.size(), expected.size());
    for (size_t k = 0; k < log.size(); ++k)
        EXPECT_EQ(describe(log[k]), describe(expected[k]));

    // The 17th entry waits for a slot; list B is not walked while list A
    // runs the slots out, so its entry opens late with A's and is cancelled;
    // the wave of the live group 3 is cancelled as it opens.
    std::vector<std::string> expected_consumed = {"100 A 16", "131 A 1", "131 B 1", "200 A 1",
                                                  "210 A 1",  "290 A 1", "400 A 1", "450 B 1"};
    // Entries open 16 pixels ahead of their position, so 116 is reached at 100. From the
    // standstill on, 40 frames come on top: 376 - 16 + 40 = 400. The slots freed in frame 130 are
    // filled in 131, since the lists are walked before the scripts run in a frame.
    EXPECT_EQ(consumed, expected_consumed);
    EXPECT_EQ(read_work_byte(wave_flag_10432b), 1) << "command 4";
    EXPECT_TRUE(creation_stand_ins.calls.empty()) << "command 9 calls nothing";
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(read_work_byte(wave_slot(i)), 0) << "slot " << i << " is free again";
    // The object of frame 205 was culled and the one of frame 240 is still alive, so the counter
    // must have gone up, down and up again.
    EXPECT_EQ(read_work_byte(spawn_group_counters + 3), 1);
    // List A has 16 + 1 + 4 = 21 entries ahead of its end entry.
    EXPECT_EQ(read_work_long(wave_list_a), list_a + 4 * 21) << "waiting at the entry never reached";
}

// A list walk on prepared slots.
struct walk_case {
    const char* name;
    uint16_t word_0;
    // The low six bits of the entry's second word. Bits 0x01, 0x02 and 0x04 ask for at least two,
    // three and four players, and 0x08 asks for the round flag.
    uint8_t conditions;
    uint8_t shift;
    uint8_t players, round_flag;
    uint16_t scroll;
    bool opens;
    // Reached entries are consumed even if their conditions fail. An entry passed over is
    // therefore lost and does not open later when a player joins.
    bool consumed;
};

TEST_F(wave_test, a_list_entry_opens_a_slot_when_reached_and_its_conditions_hold_else_waits_or_is_passed_over)
{
    const walk_case cases[] = {
        {"reached", at(100, 6), 0, 6, 1, 0, 100, true, true},
        {"not reached", at(101, 6), 0, 6, 1, 0, 100, false, false},
        {"the shift is taken modulo 64", at(100, 6), 0, 70, 1, 0, 100, true, true},
        {"modulo 64, not reached", at(101, 6), 0, 70, 1, 0, 100, false, false},
        {"a shift of 16 or more gives 0", 0xFFC0, 0, 16, 1, 0, 0, true, true},
        {"the compare is unsigned", at(512, 6), 0, 6, 1, 0, 0x8000, true, true},
        {"two players needed", at(100, 6), 0x01, 6, 1, 0, 100, false, true},
        {"two players there", at(100, 6), 0x01, 6, 2, 0, 100, true, true},
        {"three needed", at(100, 6), 0x02, 6, 2, 0, 100, false, true},
        {"four needed", at(100, 6), 0x04, 6, 3, 0, 100, false, true},
        {"four there", at(100, 6), 0x07, 6, 4, 0, 100, true, true},
        {"the round flag needed", at(100, 6), 0x08, 6, 4, 0, 100, false, true},
        {"the round flag set", at(100, 6), 0x08, 6, 1, 1, 100, true, true},
    };
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.name);
        put_word(program, list_a, c.word_0);
        // The script index takes the high ten bits of the word and the conditions the low six, so
        // 0xFFC0 is index -1 with no conditions.
        put_word(program, list_a + 2, uint16_t(0xFFC0 | c.conditions)); // script index -1
        // This entry ends the walk in the cases where the tested entry is passed over and the slot
        // is still unused.
        put_wave_list(program, list_a + 4, {unreached_wave});
        start();
        write_work_byte(player_count, c.players);
        write_work_byte(round_flag_10430b, c.round_flag);
        // One slot left, so that the walk ends after one opening.
        wave_walk walk = start_waves_at_scroll(64, c.shift, uint32_t(c.scroll) << 16 | 0xFFFF, {wave_slots, 0, list_a});
        EXPECT_EQ(read_work_byte(wave_slot(0)) != 0, c.opens);
        // An entry not yet reached leaves the pointer on itself, so the next walk tests it again.
        EXPECT_EQ(walk.list_pointer, c.consumed ? list_a + 4 : list_a);
        EXPECT_EQ(walk.slot_pointer, c.opens ? wave_slot(1) : wave_slot(0));
        // The counter is the number of slots left less one. Using the one slot takes it from 0 to
        // 0xFFFF, while an entry passed over uses none.
        EXPECT_EQ(walk.slot_counter, c.opens ? 0xFFFF : 0);
    }
}

TEST_F(wave_test, an_opened_slot_holds_the_entry_and_its_lateness)
{
    // The third entry's y of 48 * 8 = 384 is 0x180, whose low byte 0x80 is the most negative
    // signed value.
    put_wave_list(program, list_a,
                  {{at(100, 6), 50, -1, 0x3F}, {at(90, 6), 0x3F, 0x1FF, 0x30}, {at(80, 6), 48, 0, 0}, unreached_wave});
    start();
    write_work_byte(player_count, 4);
    write_work_byte(round_flag_10430b, 1);
    write_work_byte(wave_slot(0), 0x01); // taken: the walk passes it
    wave_walk walk = start_waves_at_scroll(64, 6, 103u << 16, {wave_slots, 15, list_a});
    EXPECT_EQ(walk.list_pointer, list_a + 12);
    EXPECT_EQ(walk.slot_pointer, wave_slot(4));
    // Four slots are behind the walk, the taken one and the three just opened: 15 - 4 = 11.
    EXPECT_EQ(walk.slot_counter, 11);
    uint32_t s = wave_slot(1);
    EXPECT_EQ(read_work_byte(s), 3) << "open and new";
    EXPECT_EQ(read_work_byte(s + 1), 64) << "the list tag";
    // Lateness is the entry's position less the scroll, with the fraction in the low word: 100 -
    // 103 = -3. It is thus negative when late, and adding it to the starting x puts the wave where
    // it would have scrolled to.
    EXPECT_EQ(read_work_long(s + 0x12), 0xFFFD0000u) << "3 pixels late";
    EXPECT_EQ(read_work_long(s + 0x04), 0x01AD0000u) << "432 - 3";
    EXPECT_EQ(read_work_long(s + 0x08), 0xFF900000u) << "y 400 taken as the signed byte -112";
    EXPECT_EQ(read_work_word(s + 0x16), 0xFFFF) << "script index -1";
    EXPECT_EQ(read_work_byte(s + 0x10), 0x3F);
    EXPECT_EQ(read_work_byte(s + 0x02), 0);
    EXPECT_EQ(read_work_byte(s + 0x03), 0);
    uint32_t t = wave_slot(2);
    EXPECT_EQ(read_work_long(t + 0x12), 0xFFF30000u) << "13 late";
    EXPECT_EQ(read_work_long(t + 0x08), 0xFFF80000u) << "y 504 is -8";
    EXPECT_EQ(read_work_word(t + 0x16), 0x01FF);
    EXPECT_EQ(read_work_byte(t + 0x10), 0x30);
    EXPECT_EQ(read_work_long(wave_slot(3) + 0x08), 0xFF800000u) << "y 384, the first of the signed ones, is -128";
}

TEST_F(wave_test, with_every_slot_taken_the_entry_waits_and_the_counter_runs_out)
{
    put_wave_list(program, list_a, {{at(10, 6), 0, 0, 0}, unreached_wave});
    start();
    for (uint32_t i = 0; i < 16; ++i)
        write_work_byte(wave_slot(i), 0x01);
    wave_walk walk = start_waves_at_scroll(0, 6, 20u << 16, {wave_slots, 15, list_a});
    EXPECT_EQ(walk.list_pointer, list_a);
    // The walk went through all 16 slots without finding a free one, so the entry is not consumed
    // although the scroll is 10 pixels past it.
    EXPECT_EQ(walk.slot_counter, 0xFFFF);
    EXPECT_EQ(walk.slot_pointer, wave_slot(16));
    write_work_byte(wave_slot(9), 0);
    walk = start_waves_at_scroll(0, 6, 20u << 16, {wave_slots, 15, list_a});
    EXPECT_EQ(walk.list_pointer, list_a + 4) << "the first frame a slot is free";
    EXPECT_EQ(read_work_byte(wave_slot(9)), 3);
    // Slots 0 to 8 are passed and slot 9 is used, ten in all: 15 - 10 = 5.
    EXPECT_EQ(walk.slot_counter, 5);
}

#if !DUSTMOOR_ARCADE
TEST_F(wave_test, the_wide_picture_starts_waves_past_its_right_margin)
{
    put_wave_list(program, list_a, {{at(10, 6), 0, 0, 0}, unreached_wave});
    start();
    wide_right_margin = 55;
    start_waves_at_scroll(0, 6, 12u << 16, {wave_slots, 15, list_a});
    // The margin is a global, so it is put back before the check; otherwise later tests would open
    // their waves 55 pixels too far right.
    wide_right_margin = 0;
    EXPECT_EQ(read_work_long(wave_slot(0) + 0x04), uint32_t(432 + 55 - 2) << 16);
}
#endif

// A slot opened by hand on the script of `index`.
void open_slot(uint32_t i, int16_t index, uint32_t lateness = 0, uint8_t tag = 0)
{
    uint32_t s = wave_slot(i);
    // Bit 0 marks the slot open and bit 1 marks it new. The new bit makes the first run read the
    // script's header, and it is gone afterwards.
    write_work_byte(s, 3);
    write_work_byte(s + 1, tag);
    // The sum wraps on purpose for a negative lateness: 0xFFFF0000 is one pixel late and gives x
    // 431.
    write_work_long(s + 0x04, (432u << 16) + lateness);
    write_work_long(s + 0x08, 100u << 16);
    write_work_long(s + 0x12, lateness);
    write_work_word(s + 0x16, uint16_t(index));
}

TEST_F(wave_test, the_script_header_sets_the_slot_flags_and_a_wave_from_the_left_starts_352_further_left)
{
    put_script(0, 0xEC, 0x3F, 2, {{wave_creation(0x00, 0x10, wave_program, 0, 0), 0}});
    start();
    open_slot(0, 0, 0, 64);
    run_wave_scripts();
    uint32_t s = wave_slot(0);
    EXPECT_EQ(read_work_byte(s), 0x01 | 0x04 | 0x08 | 0x20 | 0x40 | 0x80);
    // The slot's second byte joins the list tag in bit 6 with the low six bits of the script's
    // second flag byte, so neither may spill into the other.
    EXPECT_EQ(read_work_byte(s + 1), 64 | 0x3F);
    EXPECT_EQ(read_work_word(s + 0x04), 80) << "432 - 352";
    EXPECT_EQ(read_work_byte(s + 2), 1);
    EXPECT_EQ(read_work_byte(s + 3), 2);
    // The script pointer now stands behind the 5-byte header, at the first step.
    EXPECT_EQ(read_work_long(s + 0x0C), script_address(0) + 5);
}

// A slot of one wait-mode record after 2 frames, run for 3 frames with
// scroll deltas (dx, dy) on the first pair and (dx2, dy2) on the second.
struct follow_case {
    const char* name;
    // Bit 0x04 is wait mode, counting on frames without scroll too. Bit 0x20 picks the second
    // scroll pair, and 0x40 and 0x80 hold x and y still.
    uint8_t flags_a;
    uint8_t flags_b;
    int16_t dx, dy, dx2, dy2;
    uint8_t flag_104317, flag_104318;
    int16_t x, y; // where the creation is, 0x7FFF for none
};

TEST_F(wave_test, an_open_slot_follows_its_scroll_pair_unless_fixed_counts_in_wait_mode_and_pauses_or_cancels)
{
    // A slot moves against the x scroll and with the y scroll. Over two frames the first pair
    // gives 432 - 2 * 2 = 428 and 100 + 2 * 3 = 106, and the second gives 432 - 2 * 5 = 422 and
    // 100 + 2 * 7 = 114.
    const follow_case cases[] = {
        {"the first pair", 0x04, 0, 2, 3, 5, 7, 0, 0, 428, 106},
        {"the second pair", 0x24, 0, 2, 3, 5, 7, 0, 0, 422, 114},
        {"x fixed", 0x44, 0, 2, 3, 5, 7, 0, 0, 432, 106},
        {"y fixed", 0x84, 0, 2, 3, 5, 7, 0, 0, 428, 100},
        {"no wait mode and no scroll", 0x00, 0, 0, 0, 5, 7, 0, 0, 0x7FFF, 0},
        {"no wait mode, y scroll only", 0x00, 0, 0, 3, 5, 7, 0, 0, 432, 106},
        {"no wait mode, the second pair's scroll", 0x20, 0, 0, 0, 5, 0, 0, 0, 422, 100},
        {"paused while the flag is set", 0x04, 0x20, 2, 3, 5, 7, 0, 1, 0x7FFF, 0},
        {"the pause flag without its bit", 0x04, 0, 2, 3, 5, 7, 0, 1, 428, 106},
        {"cancelled when the flag is set", 0x04, 0x08, 2, 3, 5, 7, 1, 0, 0x7FFF, 0},
    };
    for (const follow_case& c : cases) {
        SCOPED_TRACE(c.name);
        put_script(0, c.flags_a, c.flags_b, 2, {{wave_creation(0x00, 0x10, wave_program, 0, 0), 0}});
        start();
        open_slot(0, 0);
        run_wave_scripts(); // the header; no scroll on this frame
        write_work_word(scroll_delta_104110, uint16_t(c.dx));
        write_work_word(scroll_delta_104112, uint16_t(c.dy));
        write_work_word(scroll_delta_104114, uint16_t(c.dx2));
        write_work_word(scroll_delta_104116, uint16_t(c.dy2));
        write_work_byte(object_flag_104317, c.flag_104317);
        write_work_byte(object_flag_104318, c.flag_104318);
        // The delay of 2 is not counted on the header's frame, so the creation falls on the second
        // of these runs.
        for (int frame = 0; frame < 2; ++frame)
            run_wave_scripts();
        if (c.x == 0x7FFF) {
            EXPECT_EQ(record_byte(general_record(0), 0x02), 0) << "nothing created";
            continue;
        }
        EXPECT_EQ(record_byte(general_record(0), 0x20), 0x10);
        EXPECT_EQ(int16_t(record_word(general_record(0), 0x50)), c.x);
        EXPECT_EQ(int16_t(record_word(general_record(0), 0x54)), c.y);
        EXPECT_EQ(read_work_byte(wave_slot(0)), 0) << "a script of one record frees its slot";
    }
}

TEST_F(wave_test, a_new_wave_is_cancelled_when_late_flagged_or_its_group_lives)
{
    struct cancel_case {
        const char* name;
        uint8_t flags_a, flags_b;
        // A 16.16 value as in the slot. Its whole pixels decide, so 0x0000FFFF counts as on time.
        uint32_t lateness;
        uint8_t flag_104317;
        uint8_t live_in_group_5;
        bool cancelled;
    };
    const cancel_case cases[] = {
        {"on time", 0x00, 0x00, 0, 0, 0, false},
        {"late", 0x00, 0x00, 0xFFFF0000u, 0, 0, true},
        {"late, but run when late", 0x10, 0x00, 0xFFFF0000u, 0, 0, false},
        {"a lateness below a pixel counts not", 0x00, 0x00, 0x0000FFFFu, 0, 0, false},
        {"cancel flag", 0x00, 0x08, 0, 1, 0, true},
        {"cancel bit without the flag", 0x00, 0x08, 0, 0, 0, false},
        {"its group lives", 0x00, 0x05, 0, 0, 2, true},
        {"its group is gone", 0x00, 0x05, 0, 0, 0, false},
    };
    for (const cancel_case& c : cases) {
        SCOPED_TRACE(c.name);
        put_script(0, c.flags_a, c.flags_b, 0, {{wave_creation(0x00, 0x10, wave_program, 0, 0), 0}});
        start();
        open_slot(0, 0, c.lateness);
        write_work_byte(object_flag_104317, c.flag_104317);
        write_work_byte(spawn_group_counters + 5, c.live_in_group_5);
        run_wave_scripts();
        EXPECT_EQ(record_byte(general_record(0), 0x02) == 0, c.cancelled) << "a first delay of 0 runs at once";
        // The slot ends up free in both outcomes: a cancelled wave is dropped, and one that ran
        // had a single step.
        EXPECT_EQ(read_work_byte(wave_slot(0)), 0);
        EXPECT_EQ(read_work_byte(wave_slot(0) + 1), 0);
    }
}

TEST_F(wave_test, commands_0_to_6_reach_the_stage_and_the_flags_and_every_command_takes_3_bytes)
{
    // With all delays 0 the eight commands and the creation run in a single call. Commands 255 and
    // 7 do nothing but must still be stepped over.
    put_script(0, 0x00, 0x00, 0,
               {{wave_command(0), 0},
                {wave_command(1), 0},
                {wave_command(2), 0},
                {wave_command(4), 0},
                {wave_command(5), 0},
                {wave_command(6), 0},
                {wave_command(255), 0},
                {wave_command(7), 0},
                {wave_creation(0x00, 0x10, wave_program, 8, 0), 0}});
    // Command 3 clears a flag that the first script leaves set, so it has a script of its own; in
    // the first one it would undo what is checked there.
    put_script(1, 0x00, 0x00, 0, {{wave_command(3), 0}});
    start();
    open_slot(0, 0);
    run_wave_scripts();
    std::vector<creation_call> expected = {
        {"select_scroll_sound_94", 0}, {"select_scroll_sound_14", 0}, {"start_screen_sway", 0}, {"stop_screen_sway", 0}};
    EXPECT_EQ(creation_stand_ins.calls, expected);
    EXPECT_EQ(read_work_byte(object_flag_104318), 1);
    EXPECT_EQ(read_work_byte(wave_flag_10432b), 1);
    // 432 + 8 = 440. The record is found only if the eight commands before it moved the script
    // pointer by exactly 24 bytes.
    EXPECT_EQ(int16_t(record_word(general_record(0), 0x50)), 440) << "the creation after them reads right";
    open_slot(0, 1);
    run_wave_scripts();
    EXPECT_EQ(read_work_byte(object_flag_104318), 0) << "command 3";
}

TEST_F(wave_test, a_creation_record_gives_the_slot_its_base_flags_and_the_packed_program_index)
{
    // The program index -3 is packed into ten bits as 0x3FD and must come back sign-extended as
    // 0xFFFD.
    put_script(0, 0x00, 0x02, 0, {{wave_creation(0x80, 0x10, -3, -256, 252), 0}});
    start();
    open_slot(0, 0, 0, 64);
    write_work_long(wave_slot(0) + 0x04, 0x00500080);
    run_wave_scripts();
    const creation_record& c = creation_stand_ins.creations.at(0);
    EXPECT_EQ(c.argument, 0x80);
    EXPECT_EQ(c.program, 0xFFFD) << "the high ten bits, signed";
    EXPECT_EQ(c.position, script_address(0) + 5 + 3);
    EXPECT_EQ(read_work_byte(spawn_flags_105841), 64 | 2) << "the slot's tags";
    EXPECT_EQ(read_work_long(spawn_base_x), 0x00500080u);
    EXPECT_EQ(read_work_long(spawn_base_y), 100u << 16);
    // The slot's fraction 0x0080 is carried into the object unchanged; only the whole pixels take
    // the script's offset.
    EXPECT_EQ(record_long(c.head, 0x50), 0xFF500080u) << "80 - 256 pixels";
    EXPECT_EQ(record_word(c.head, 0x54), 352);
    // The slot's tags are 0x42, but the record gets just the list tag 0x40; the spawn group bits
    // stay out of it.
    EXPECT_EQ(record_byte(c.head, 0x03), 0x40);
    EXPECT_EQ(c.head, general_record(55)) << "argument bit 7: from the group's end";
}

struct stall_test : wave_test {
    void SetUp() override
    {
        wave_test::SetUp();
        // Each record has its own type, 0x20 to 0x24, so the type seen in a test tells which
        // record fired. The last two values are offsets added to the base position: 100 + 4 = 104
        // and 50 + 8 = 58 for the first record.
        for (uint32_t k = 0; k < 5; ++k)
            put_stall_record(program, k, uint16_t(100 + 10 * k), uint16_t(50 + k), 0x40, 0x00, uint8_t(0x20 + k), 3, 4,
                             8);
        // This lets the timer run on stage 2. Stage 3 gets no such entry and serves as the closed
        // gate below.
        put_area_byte(program, 2, 1);
    }
    void start_standing()
    {
        start();
        write_work_byte(stage_number, 2);
        write_work_word(map_scroll_x, 0x0345);
        // The last scroll must match the map's, or the first call would take the map as moved,
        // reset the counter and shift each expected call by one.
        write_work_word(stall_last_scroll, 0x0345);
    }
    // The call numbers (from 1) at which stall records created objects, with their types.
    std::vector<std::pair<int, uint8_t>> run(int calls)
    {
        std::vector<std::pair<int, uint8_t>> fired;
        // Counting starts at the first creation in the log, so a test that calls run() twice must
        // clear the log in between if something has already fired.
        size_t seen = 0;
        for (int call = 1; call <= calls; ++call) {
            run_stall_timer();
            for (; seen < creation_stand_ins.creations.size(); ++seen)
                fired.push_back({call, creation_stand_ins.creations[seen].type});
        }
        return fired;
    }
};

TEST_F(stall_test, a_standing_map_gets_its_stall_objects_at_900_1800_2700_and_3600_frames_and_again)
{
    start_standing();
    std::vector<std::pair<int, uint8_t>> expected = {{900, 0x20}, {1800, 0x21}, {2700, 0x22}, {3600, 0x23}};
    EXPECT_EQ(run(899), (std::vector<std::pair<int, uint8_t>>{}));
    EXPECT_EQ(read_work_word(stall_counter), 899);
    // The run is split at 899 to check the counter just before the first record is due. The second
    // part numbers its calls from 1 again, hence the 899 added to each.
    std::vector<std::pair<int, uint8_t>> fired = run(3601 - 899);
    for (auto& [call, type] : fired)
        call += 899;
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(read_work_word(stall_counter), 1) << "the cycle restarts at 3600";
    const creation_record& first = creation_stand_ins.creations.at(0);
    EXPECT_EQ(first.program, 3);
    EXPECT_EQ(first.position, 0x0161EC + 8);
    EXPECT_EQ(record_word(first.head, 0x50), 104);
    EXPECT_EQ(record_word(first.head, 0x54), 58);
    EXPECT_EQ(record_byte(first.head, 0x03), 0x40) << "the record's flags";

    // A counter above 3600 (left by a gate that closed) fires the fourth at once.
    write_work_word(stall_counter, 5000);
    // Without this the four earlier creations would be reported again as fired on call 1.
    creation_stand_ins.creations.clear();
    EXPECT_EQ(run(1), (std::vector<std::pair<int, uint8_t>>{{1, 0x23}}));
    EXPECT_EQ(read_work_word(stall_counter), 0);
}

TEST_F(stall_test, under_the_wave_flag_or_the_scroll_flag_only_the_14400_frame_record_fires)
{
    for (uint32_t flag : {wave_flag_10432b, scroll_flag_1060ad}) {
        SCOPED_TRACE(flag);
        start_standing();
        write_work_byte(flag, 1);
        // The calls at 900, 1800, 2700 and 3600 pass without a creation, and the counter does not
        // restart at 3600. One call past 14400 shows that it restarts there.
        EXPECT_EQ(run(14401), (std::vector<std::pair<int, uint8_t>>{{14400, 0x24}}));
        EXPECT_EQ(read_work_word(stall_counter), 1);
    }
}

TEST_F(stall_test, a_moving_map_or_a_closed_gate_starts_the_count_again)
{
    struct gate_case {
        const char* name;
        uint32_t address;
        uint8_t value;
    };
    // The first case changes the low byte of the big-endian scroll word, from 0x0345 to 0x0346.
    const gate_case cases[] = {
        {"the map moved", map_scroll_x + 1, 0x46},
        {"no stall on this stage", stage_number, 3},
        {"a phase step", game_phase_step, 1},
        {"the object flag", object_flag_104318, 1},
    };
    for (const gate_case& c : cases) {
        SCOPED_TRACE(c.name);
        start_standing();
        // One call short of the first record: if the gate failed to close, the next call would
        // create an object, so both the reset and the missing creation mean something.
        write_work_word(stall_counter, 899);
        write_work_byte(c.address, c.value);
        run_stall_timer();
        EXPECT_EQ(read_work_word(stall_counter), 0);
        EXPECT_TRUE(creation_stand_ins.creations.empty());
        // The last scroll is brought up to date while the count is reset, so a map that stops
        // after moving starts counting from its new place.
        EXPECT_EQ(read_work_word(stall_last_scroll), read_work_word(map_scroll_x));
    }
}

} // namespace
