// The falling figures and props, the objects that wait for a signal and the
// signalled scenery, run through the object loop: the figures' kill, fall
// and one landing, the support that goes and its credit, the props' single
// set-ups; the waiters' signals, countdowns, sounds and closing scripts; the
// exploder and its partner with the map patches read back from tile RAM,
// the object of two signalled animations and the one that leaves with the
// scroll or the left edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/types/explosion_fixture.h"
#include "dustmoor/tests/types/type_test_support.h"
#include "dustmoor/types/object_types.h"
#include "extended/front_end_hooks.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"
#include "tests/support/child_process.h"

namespace {

// The slots' order matters: the loop reaches the support before the object and the partner after
// it. A change in the support is therefore seen by the object in the same frame, and a signal from
// the object is seen by the partner in that frame too.
constexpr uint32_t object = 0x180400;
constexpr uint32_t support = 0x180200;
constexpr uint32_t partner = 0x180800;
constexpr int8_t object_type = 0x20, partner_type = 0x21;
constexpr part_item taken_part = {0x8100, 0x4012, 0x0005, 0x03, 0x00};
// State -1 times four in 16 bits, as a routine receives it for an object whose state byte is 255.
constexpr uint32_t kill_mark = 0xFFFC;

using type_routine = void (*)(uint32_t, uint32_t);

struct signal_object_test : effect_test {
    void SetUp() override
    {
        effect_test::SetUp();
        put_spawn_area(program);
    }
    // Enters the routine in the type table before the frames start and places the object
    // afterwards. Each call starts afresh, so a test may use it once per row of a loop.
    void start_with(uint32_t routine, uint8_t chain = 2, int16_t x = 100, int16_t y = 100, int8_t type = object_type)
    {
        put_type_entry(program, type, routine);
        start();
        put_type_object(object, type, chain, 0, x, y);
    }
    // List entries are 8 bytes apart, one for each record of the chain.
    void parts(uint32_t list, uint32_t records)
    {
        for (uint32_t k = 0; k < records; ++k)
            put_part_list(program, list + 8 * k, {taken_part});
    }
};

// ---- Falling figures and props ----

TEST_F(signal_object_test, a_killed_figure_falls_unhurtable_lands_once_and_leaves_at_its_angle)
{
    struct figure_row {
        int8_t type;
        uint8_t direction;
        uint8_t sound;
        uint8_t leaving;
    };
    // The type chooses the sound, 80 for 0xCE and 35 for the other; the direction chooses the
    // leaving angle, 16 for 64 and its mirror 240, which is -16 in a byte, for 192.
    const figure_row rows[] = {{object_type, 64, 35, 16}, {object_type, 192, 35, 240}, {int8_t(0xCE), 64, 80, 16}};
    put_state_table(program, 0x024A06, {{0, 0x024A4E}, {1, 0x024AE6}, {-1, 0x024AE8}, {-2, 0x024B12}, {-3, 0x024B62}});
    parts(0x024A9C, 1);
    for (const figure_row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " at " + std::to_string(row.direction));
        // 0xCE is negative as a signed type, so it is cast back to 206 to index the counts.
        put_part_count(program, uint8_t(row.type), 1);
        start_with(0x0249EE, 1, 100, 150, row.type);
        frames(1);
        EXPECT_EQ(record_byte(object, 0x13), 8);
        EXPECT_EQ(record_byte(object, 0x06), 8);
        EXPECT_EQ(record_long(object, 0x4C), 0x038F64u);
        record_image living = record_bytes(object);
        // The argument 4 is state 1; calling the routine directly leaves out whatever the loop
        // does to the record in a frame.
        object_type_0249ee(4, object);
        EXPECT_EQ(record_bytes(object), living) << "its living state does nothing";
        put_record_byte(object, 0x26, row.direction);
        put_record_byte(object, 0x31, 255);
        // Bit 2 is set by hand so that the check after the kill can see the routine clear it.
        put_record_byte(object, 0x16, 0x04);
        frames(1);
        EXPECT_EQ(record_byte(object, 0x31), 254);
        EXPECT_EQ(record_word(object, 0x0A), 0xFFFF);
        EXPECT_EQ(record_word(object, 0x62), 0xFFFF);
        EXPECT_EQ(record_byte(object, 0x60) & 0x80, 0x80);
        // 0xFFD0 is -48 while falling; on landing the same word becomes 0xFFC0, which is -64.
        EXPECT_EQ(record_word(object, 0x7E), 0xFFD0);
        EXPECT_EQ(record_byte(object, 0x06), 64);
        EXPECT_EQ(record_byte(object, 0x16) & 0x04, 0);
        frames(3);
        EXPECT_EQ(record_byte(object, 0x31), 254) << "falling";
        // The terrain double now reports a floor with a correction of 5, which the landing must
        // add to y.
        floor_of(5, 0x0001);
        uint16_t y_before = record_word(object, 0x54);
        // Called directly with state -2 times four, 0xFFF8, so the last terrain query and the
        // change of y belong to this one step.
        object_type_0249ee(uint32_t(-8) & 0xFFFF, object);
        EXPECT_EQ(terrain_double.calls.back().dy, -16);
        EXPECT_EQ(record_byte(object, 0x31), 253);
        EXPECT_EQ(record_word(object, 0x54), y_before + 5);
        EXPECT_EQ(record_byte(object, 0x6E), 4);
        EXPECT_EQ(record_word(object, 0x7E), 0xFFC0);
        // 640 / 256 scales the velocity entry by 2.5. For y the sign is turned before the shift,
        // which matters because the shift rounds down: an entry of 1 gives -640 >> 8 = -3, while
        // negating afterwards would give -2.
        EXPECT_EQ(int16_t(record_word(object, 0x78)), (640 * synthetic_velocity_x(row.leaving)) >> 8);
        EXPECT_EQ(int16_t(record_word(object, 0x7C)), (640 * -synthetic_velocity_y(row.leaving)) >> 8);
        EXPECT_EQ(all_sounds(), std::vector<uint8_t>{row.sound});
        // The floor is still reported, so a second landing would show here as another sound.
        frames(3);
        EXPECT_EQ(record_byte(object, 0x31), 253) << "it lands once";
        EXPECT_EQ(all_sounds(), std::vector<uint8_t>{row.sound});
    }
}

// Pairs the figure with a prop it can stand on. The partner type runs the prop's routine here,
// whereas scenery_test gives the same type number to the exploder's partner.
struct support_test : signal_object_test {
    void SetUp() override
    {
        signal_object_test::SetUp();
        put_state_table(program, 0x024A46, {{0, 0x024A76}, {1, 0x024AAC}, {-1, 0x024AE8}, {-2, 0x024B12}, {-3, 0x024B62}});
        put_state_table(program, 0x024C58, {{0, 0x024C60}, {1, code_bytes}, {2, 0x024C8E}});
        put_part_list(program, 0x024AA4, {{0x8100, 0x4002, 0x0005, 0x03, 0x00}});
        // The prop: solid, its box 40 by 20 about its position.
        put_part_list(program, 0x024C86, {{0x8100, 0x2000, 0xFFFF, 0x00, 0x00}});
        put_type_entry(program, partner_type, 0x024C44);
    }
    // The prop's half sizes are 20 and 10, so its box about 100, 80 ends at y 90, 10 away from the
    // figure at y 100.
    void start_on_prop()
    {
        start_with(0x024A2E, 1, 100, 100);
        put_type_object(support, partner_type, 1, 0, 100, 80);
        put_record_word(support, 0x64, 20);
        put_record_word(support, 0x66, 10);
    }
};

TEST_F(support_test, the_figure_dies_when_its_support_loses_its_solid_bit_and_takes_the_breakers_credit)
{
    start_on_prop();
    // The first frame sets both objects up and by the second the figure has its support; the
    // credit byte is written after that.
    frames(2);
    put_record_byte(support, 0x61, 0x34);
    EXPECT_EQ(record_byte(support, 0x13), 29);
    EXPECT_EQ(record_byte(support, 0x06), 8);
    EXPECT_EQ(record_long(object, 0x40), support) << "the support found";
    EXPECT_EQ(record_byte(object, 0x31), 1);
    // State 2 leads to the prop's step that drops its solid bit and returns it to state 1.
    put_record_byte(support, 0x31, 2);
    put_record_byte(support, 0x16, 0x04);
    frames(1);
    EXPECT_EQ(record_byte(support, 0x60) & 0x20, 0) << "no longer solid";
    EXPECT_EQ(record_byte(support, 0x31), 1);
    EXPECT_EQ(record_byte(support, 0x16) & 0x04, 0);
    EXPECT_EQ(record_byte(object, 0x31), 255) << "the kill mark in the same frame";
    // Of the support's 0x34 just the low nibble 4 comes over; the 3 does not.
    EXPECT_EQ(record_byte(object, 0x61), 0x04) << "the support's credit nibble over its own";
    EXPECT_EQ(record_long(object, 0x40), support) << "the link stays";
    // The figure writes its kill mark during its own turn, so the hit step is not reached before
    // the next frame.
    frames(1);
    EXPECT_EQ(record_byte(object, 0x31), 254) << "it falls next frame";

    // Without a support ever found no credit comes over.
    start_with(0x024A2E, 1, 100, 100);
    frames(1);
    // Both nibbles are nonzero so that any copy from a support would change the byte; the figure
    // still dies, since nothing holds it.
    put_record_byte(object, 0x61, 0x52);
    frames(1);
    EXPECT_EQ(record_byte(object, 0x31), 255);
    EXPECT_EQ(record_byte(object, 0x61), 0x52);
}

TEST_F(signal_object_test, the_props_set_up_once_and_idle_on_every_other_entry)
{
    struct prop_row {
        const char* name;
        type_routine routine;
        uint32_t table;
        uint32_t set_up;
        uint32_t parts;
        uint8_t pose;
        uint8_t group;
    };
    const prop_row rows[] = {
        {"02497e", object_type_02497e, 0x0249A2, 0x02499A, 0x0249B4, 0, 0},
        {"024b84", object_type_024b84, 0x024B94, 0x024B9C, 0x024BC2, 28, 8},
        {"024c44", object_type_024c44, 0x024C58, 0x024C60, 0x024C86, 29, 8},
        {"024ca0", object_type_024ca0, 0x024CB0, 0x024CB8, 0x024CD8, 32, 0},
    };
    for (const prop_row& row : rows) {
        SCOPED_TRACE(row.name);
        put_state_table(program, row.table, {{0, row.set_up}, {1, code_bytes}, {-1, row.set_up + 2}});
        parts(row.parts, 1);
        // The routines are called by hand in this test and no frame is run, so the address in the
        // type table is just a filler.
        start_with(0x0B0F00, 1);
        row.routine(0, object);
        EXPECT_EQ(record_long(object, 0x4C), 0x038F64u);
        EXPECT_EQ(record_byte(object, 0x13), row.pose);
        EXPECT_EQ(record_byte(object, 0x06), row.group);
        // The high byte of the part's second word, 0x4012, arrives here.
        EXPECT_EQ(record_byte(object, 0x60), 0x40);
        EXPECT_EQ(record_byte(object, 0x31), 1);
        record_image set_up = record_bytes(object);
        row.routine(4, object);
        // The mark is put in the state byte as a real kill would do, then taken back to 1, because
        // the image to compare with was made in state 1.
        put_record_byte(object, 0x31, 255);
        row.routine(kill_mark, object);
        put_record_byte(object, 0x31, 1);
        EXPECT_EQ(record_bytes(object), set_up);
    }
}

TEST_F(signal_object_test, the_special_prop_registers_itself_and_rests)
{
    parts(0x024C22, 4);
    start_with(0x024BCC, 4, 100, 100);
    // The pointer first holds another address, so finding the object in it proves that the set-up
    // wrote it. The set-up also moves x by -6, from 100 to 94.
    write_work_long(script_pointer_10615c, 0x181000);
    frames(1);
    EXPECT_EQ(read_work_long(script_pointer_10615c), object);
    EXPECT_EQ(record_word(object, 0x50), 94);
    EXPECT_EQ(record_byte(object, 0x13), 18);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(record_byte(object + 0x80 * k, 0x06), 2) << "record " << k;
    record_image resting = record_bytes(object);
    object_type_024bcc(4, object);
    EXPECT_EQ(record_bytes(object), resting);
}

// ---- Objects that wait for a signal ----

struct waiter_test : signal_object_test {
    void SetUp() override
    {
        signal_object_test::SetUp();
        parts(0x02616C, 2);
        parts(0x026378, 2);
        put_spawn_script(program, 0x026260, 0x50);
        put_spawn_script(program, 0x02631A, 0x51);
    }
    // The waiters read their signal from +0x42. The value matters to the first waiter, for which 1
    // skips a long wait; the second also accepts 3.
    void signal(uint8_t value = 1) { put_record_byte(object, 0x42, value); }
};

TEST_F(waiter_test, the_first_waiter_steps_through_its_signals_waits_and_sounds_and_starts_its_script)
{
    // The last signal decides the path after state 6: 1 goes straight to state 8, while 2 goes
    // through state 7 and its 180 frames.
    for (uint8_t last_signal : {1, 2}) {
        SCOPED_TRACE(int(last_signal));
        start_with(0x0260E4, 2, 100, 100);
        // The draw has just bit 3 set, which must arrive as 1 in +0x43.
        chosen_randoms.draws = {0x0008};
        frames(1);
        EXPECT_EQ(record_word(object, 0x50), 98);
        EXPECT_EQ(record_byte(object, 0x13), 10);
        EXPECT_EQ(record_byte(object, 0x43), 1) << "bit 3 of the draw";
        EXPECT_EQ(record_byte(object, 0x06), 4);
        EXPECT_EQ(record_long(object, 0x4C), 0x038F64u);
        // Without a signal the object must stay in state 1 however many of these frames pass.
        frames(3);
        EXPECT_EQ(record_byte(object, 0x31), 1);
        signal();
        frames(1);
        EXPECT_EQ(record_byte(object, 0x31), 2);
        EXPECT_EQ(record_byte(object, 0x60), 0) << "contact off";
        signal();
        frames(1);
        EXPECT_EQ(record_byte(object, 0x31), 3);
        animation_ends(object);
        EXPECT_EQ(record_byte(object, 0x31), 4);
        // A signal during the countdown is kept for the next wait.
        signal(last_signal);
        // The 20 frames are the fixed countdown of state 4; the signal already set must neither
        // shorten it nor be lost.
        EXPECT_EQ(frames_until([&] { return record_byte(object, 0x31) == 5; }, 40), 20u);
        animation_ends(object);
        ASSERT_EQ(record_byte(object, 0x31), 6);
        frames(1);
        ASSERT_EQ(record_byte(object, 0x31), last_signal == 1 ? 8 : 7) << "the kept signal taken in the first frame";
        EXPECT_EQ(record_byte(object, 0x42), 0);
        if (last_signal != 1) {
            EXPECT_EQ(frames_until([&] { return record_byte(object, 0x31) == 8; }, 300), 180u);
        }
        // The script must wait for the last animation: nothing has been spawned in state 8, and
        // type 0x50 comes with the step to state 9.
        EXPECT_EQ(spawned_types(), std::vector<uint8_t>{});
        animation_ends(object);
        EXPECT_EQ(record_byte(object, 0x31), 9);
        EXPECT_EQ(spawned_types(), std::vector<uint8_t>{0x50});
        EXPECT_EQ(sounds, (std::vector<uint8_t>{5, 4, 5}));
    }
}

TEST_F(waiter_test, the_second_waiter_animates_both_records_and_leaves_its_last_signal_set)
{
    start_with(0x026268, 2, 100, 100);
    frames(1);
    EXPECT_EQ(record_byte(object + 0x80, 0x06), 4);
    EXPECT_EQ(record_byte(object, 0x13), 12);
    signal();
    frames(1);
    // Both records get the bit because this waiter animates both; the check below looks at the
    // second record, which a routine working on the head alone would miss.
    put_record_byte(object, 0x16, 0x04);
    put_record_byte(object + 0x80, 0x16, 0x04);
    signal();
    frames(1);
    EXPECT_EQ(record_byte(object, 0x31), 3);
    EXPECT_EQ(record_byte(object + 0x80, 0x16), 0);
    animation_ends(object);
    EXPECT_EQ(frames_until([&] { return record_byte(object, 0x31) == 5; }, 40), 20u);
    // Five idle frames show that state 5 waits for a signal and does not run out like the
    // countdown before it.
    frames(5);
    EXPECT_EQ(record_byte(object, 0x31), 5);
    signal(3);
    frames(1);
    EXPECT_EQ(record_byte(object, 0x31), 6);
    EXPECT_EQ(record_byte(object, 0x42), 3) << "quirk: the signal stays set";
    EXPECT_EQ(record_byte(object, 0x06), 1);
    EXPECT_EQ(record_byte(object + 0x80, 0x06), 1);
    animation_ends(object);
    EXPECT_EQ(record_byte(object, 0x31), 7);
    EXPECT_EQ(spawned_types(), std::vector<uint8_t>{0x51});
    EXPECT_EQ(sounds, (std::vector<uint8_t>{60, 60}));
}

TEST_F(waiter_test, the_third_waiter_answers_every_signal_with_sound_60_and_keeps_the_pointer_after_it_leaves)
{
    start_with(0x026322, 2, 100, 100);
    frames(1);
    EXPECT_EQ(read_work_long(script_pointer_10615c), object);
    EXPECT_EQ(record_byte(object, 0x13), 15);
    // Three rounds show that the cycle from state 1 to 2 and back has no end: each signal gives
    // one sound 60 and each ended animation returns to pose 12, not to the first pose 15.
    for (uint32_t k = 0; k < 3; ++k) {
        signal();
        frames(1);
        EXPECT_EQ(record_byte(object, 0x31), 2);
        animation_ends(object);
        EXPECT_EQ(record_byte(object, 0x31), 1);
        EXPECT_EQ(record_byte(object, 0x13), 12);
    }
    EXPECT_EQ(sounds, (std::vector<uint8_t>{60, 60, 60}));
    // An x of 201 is outside the rectangle, so the next frame frees the object.
    put_record_word(object, 0x50, 201);
    frames(1);
    EXPECT_EQ(record_byte(object, 0x02), 0);
    EXPECT_EQ(read_work_long(script_pointer_10615c), object) << "quirk: never cleared";
}

TEST_F(waiter_test, every_waiter_is_culled_outside_its_rectangle_in_every_state)
{
    // The number is how many states are tried from 0 up, so 10 covers states 0 to 9. The cull must
    // also work in state 0, when no set-up has run.
    const std::pair<type_routine, int> routines[] = {{object_type_0260e4, 10}, {object_type_026268, 8}, {object_type_026322, 4}};
    for (auto [routine, states] : routines)
        for (int state = 0; state < states; ++state) {
            SCOPED_TRACE(state);
            start_with(0x0B0F00, 2, 250, 100);
            put_record_byte(object, 0x31, uint8_t(state));
            routine(uint32_t(4 * state), object);
            EXPECT_EQ(record_byte(object, 0x02), 0);
        }
}

// ---- Signalled scenery ----

struct scenery_test : signal_object_test {
    void SetUp() override
    {
        signal_object_test::SetUp();
        put_patch_stage(program);
        parts(0x026CB6, 2);
        // The partner is kept from the loop's cull (+0x02 bit 1): it stands low.
        for (uint32_t k = 0; k < 4; ++k)
            put_part_list(program, 0x026B9C + 8 * k, {{0x8300, 0, 0xFFFF, 0, 0}});
        parts(0x026D90, 2);
        parts(0x026E46, 4);
        put_spawn_script(program, 0x026D16, 0x52);
        put_spawn_script(program, 0x026D1E, 0x53);
        // Three one-cell blocks with different metatiles, 1 to 3, let the tile codes read back
        // later tell which patch landed where.
        put_block(program, 0x026C48, 1, 1, {metatile_word(1, 0)});
        put_block(program, 0x026C56, 1, 1, {metatile_word(2, 0)});
        put_block(program, 0x026C5C, 1, 1, {metatile_word(3, 0)});
        put_type_entry(program, partner_type, 0x026B46);
    }
    // The partner has four records and is placed after both start calls. Its y is a parameter
    // because the patches depend on where it stands, while the other tests need just a plain
    // position.
    void start_pair(int16_t partner_y)
    {
        start_with(0x026C62, 2, 100, 100);
        start_patch_stage();
        put_type_object(partner, partner_type, 4, 0, 160, partner_y);
    }
};

TEST_F(scenery_test, the_exploder_counts_240_frames_explodes_and_signals_its_partner_8_frames_later)
{
    start_pair(300);
    frames(1);
    EXPECT_EQ(read_work_long(script_pointer_106158), object);
    EXPECT_EQ(read_work_long(script_pointer_10615c), partner);
    EXPECT_EQ(record_byte(object, 0x13), 33);
    EXPECT_EQ(record_byte(partner, 0x13), 31);
    // Counted after the set-up frame: state 1 lasts 240 frames, and the explosion's sound, flash
    // and two spawns are all there when state 2 is reached.
    EXPECT_EQ(frames_until([&] { return record_byte(object, 0x31) == 2; }, 300), 240u);
    EXPECT_EQ(sounds, std::vector<uint8_t>{3});
    EXPECT_EQ(read_work_byte(flash_counter), 32);
    EXPECT_EQ(record_long(object, 0x4C), 0x030CCEu);
    EXPECT_EQ(record_byte(object, 0x13), 0);
    EXPECT_EQ(spawned_types(), (std::vector<uint8_t>{0x52, 0x53}));
    EXPECT_EQ(frames_until([&] { return record_byte(partner, 0x40) == 1; }, 20), 8u);
    EXPECT_EQ(record_byte(object, 0x31), 3);
    // The partner in the slot above acts in the same frame.
    EXPECT_EQ(record_byte(partner, 0x31), 2);
    // The partner moves by 64 on each axis, from 160 to 224 and from 300 to 236. The patches are
    // measured from there: x 160 is 224 - 64, 192 is 224 - 32 and 128 is 224 - 96, and y 0xCC is
    // 0xEC - 32.
    EXPECT_EQ(record_word(partner, 0x50), 224);
    EXPECT_EQ(record_word(partner, 0x54), 236);
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(record_byte(partner + 0x80 * k, 0x06), 64) << "record " << k;
    // The patches against the new position; the first one's y wraps in the
    // low byte (0xEC + 32).
    EXPECT_EQ(tile_code_under(1, 160, 0x0C), 0x31);
    EXPECT_EQ(tile_code_under(1, 192, 0xCC), 0x32);
    EXPECT_EQ(tile_code_under(0, 128, 0xCC), 0x33);
    // The explosion is made to end one frame ahead, and two frames leave room for the object to
    // notice it and be freed.
    end_animation_at(object, type_frames.frame + 1);
    frames(2);
    EXPECT_EQ(record_byte(object, 0x02), 0) << "freed once its explosion has ended";
}

TEST_F(scenery_test, a_signal_set_before_the_partner_waits_is_taken_in_its_first_waiting_frame)
{
    start_pair(100);
    // Written before any frame has run, so the partner's set-up must leave +0x40 alone for the
    // signal to survive.
    put_record_byte(partner, 0x40, 1);
    frames(1);
    EXPECT_EQ(record_byte(partner, 0x31), 1);
    frames(1);
    EXPECT_EQ(record_byte(partner, 0x31), 2);
}

TEST_F(scenery_test, the_exploder_without_a_partner_stops_at_the_record_access)
{
    start_pair(100);
    frames(1);
    // The pointer is cleared after the first frame because the partner registers itself during
    // set-up. State 2 with a count of 1 then makes the very next frame the one that signals
    // through the empty pointer.
    write_work_long(script_pointer_10615c, 0);
    put_record_byte(object, 0x31, 2);
    put_record_byte(object, 0x72, 1);
    // The stop message contains the status register, so its value is taken before the child runs.
    // The child process is needed because the stop ends the process, here with status 3.
    unsigned sr = register_file.sr;
    child_result result = run_in_child([] { run_type_frames(1); });
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.error_text, stop_line("an object of the sprite RAM's at", 0x000000, ", outside the sprite RAM", 0, sr, 0));
}

TEST_F(scenery_test, the_object_of_two_signals_plays_an_animation_with_sound_4_then_one_with_sound_5)
{
    start_with(0x026D3E, 2, 100, 100);
    frames(1);
    EXPECT_EQ(read_work_long(script_pointer_10615c), object);
    EXPECT_EQ(record_byte(object, 0x13), 34);
    frames(2);
    // The value 7 shows that this object does not insist on a signal of 1.
    put_record_byte(object, 0x42, 7);
    put_record_byte(object + 0x80, 0x16, 0x04);
    frames(1);
    EXPECT_EQ(record_byte(object, 0x31), 2);
    EXPECT_EQ(record_byte(object, 0x42), 0);
    EXPECT_EQ(record_byte(object + 0x80, 0x16), 0);
    // Sent while the first animation is still running; it must be kept until state 3, which takes
    // it in its first frame.
    put_record_byte(object, 0x42, 1);
    animation_ends(object);
    EXPECT_EQ(record_byte(object, 0x31), 3);
    frames(1);
    EXPECT_EQ(record_byte(object, 0x31), 4) << "the second signal was waiting";
    frames(3);
    EXPECT_EQ(sounds, (std::vector<uint8_t>{4, 5}));
}

TEST_F(scenery_test, the_leaving_object_is_freed_left_of_the_picture_or_by_the_scroll_flag)
{
    struct exit_row {
        int16_t x;
        uint16_t margin;
        bool scroll;
        bool kept;
    };
    // The left limit is x + 48 + margin below 0: -48 stays and -49 goes, and with a margin of 112
    // the limit moves to -160. The sum is a signed 16-bit one, so 0x7FCF + 48 = 0x7FFF stays while
    // 0x7FD0 + 48 = 0x8000 counts as negative and goes. The last row is well inside and leaves by
    // the scroll flag.
    const exit_row rows[] = {{-48, 0, false, true},    {-49, 0, false, false},  {0x7FCF, 0, false, true},
                             {0x7FD0, 0, false, false}, {-160, 112, false, true}, {-161, 112, false, false},
                             {100, 0, true, false}};
    for (const exit_row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + " margin " + std::to_string(row.margin));
        start_with(0x026DFA, 4, 100, 100);
        object_type_026dfa(0, object);
        EXPECT_EQ(record_byte(object, 0x13), 43);
        EXPECT_EQ(record_byte(object + 0x180, 0x06), 64);
        // Margin, flag and x are set after the set-up call, so the result comes from the state 1
        // call alone.
        wide_left_margin = row.margin;
        write_work_byte(scroll_flag_1060ad, row.scroll ? 1 : 0);
        put_record_word(object, 0x50, uint16_t(row.x));
        object_type_026dfa(4, object);
        EXPECT_EQ(record_byte(object, 0x02) != 0, row.kept);
        EXPECT_EQ(record_byte(object + 0x180, 0x02) != 0, row.kept) << "the whole chain";
        // The margin outlives the row, so it goes back to 0 to keep it out of later tests.
        wide_left_margin = 0;
    }
}

} // namespace
