// The fixture of the death, screen-entry and platform-state tests: the
// motion fixture with the blink pattern tables, the object scripts that the
// handlers start (byte 1 of each a distinct timer, so that +0x3A shows which
// one ran), the rectangle at 0x04720E, a mover at (200, 100) in mode 40 and
// the scripted terrain and random numbers; the score award is recorded.
#pragma once

#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/tests/behaviours/walk_test_support.h"
#include "dustmoor/tests/motion/motion_test_support.h"
#include "runtime/src/ram_access.h"
#include "tests/support/board_fixture.h"
#include "tests/support/queue_readers.h"


namespace death_tests {

// The handlers' probe record: the ground point (2, -12) lies apart from the
// flight point (2, -16) and the point 8 lower (2, -24).
constexpr int16_t gx = 2, gy = -12;
constexpr motion_probe_record death_probe{gx, gy, 20, 8};
constexpr uint8_t dying_mode = 40;
constexpr uint16_t gravity = 0xFFC0;

// The five scripts of start_chosen_object_script and the two by facing.
struct script_data {
    uint32_t address;
    uint8_t timer;
};
constexpr script_data scripts[] = {{0x01E99E, 0x21}, {0x01E9A6, 0x22}, {0x01E9AE, 0x23}, {0x01E9B6, 0x24},
                                   {0x01E9BE, 0x25}, {0x0205B6, 0x26}, {0x0205BE, 0x27}};
// The pattern words 0-3 of the two blink tables.
constexpr uint16_t bit_mask_words[] = {0x0001, 0xA5C3, 0xFFFF, 0x0000};
constexpr uint16_t visibility_words[] = {0x0003, 0x0F0F, 0x0000, 0xFFFF};

struct death_test : motion_test {
    void SetUp() override
    {
        motion_test::SetUp();
        for (uint32_t k = 0; k < 4; ++k) {
            put_word(program, 0x01E57A + 2 * k, bit_mask_words[k]);
            put_word(program, 0x0203A2 + 2 * k, visibility_words[k]);
        }
        for (const script_data& s : scripts)
            put_bytes(program, s.address, {0, s.timer, 0, 0, 0, 0, 0, 0});
        // x 100 to 299, y 0 to 199.
        put_word(program, 0x04720E, 100);
        put_word(program, 0x047210, 300);
        put_word(program, 0x047212, 0);
        put_word(program, 0x047214, 200);
        put_long(program, 0x40, 0); // the carrier motion read from a carrier of 0
        start();
        set_margins(0, 0);
        write_work_byte(stage_number, 3);
    }
    void TearDown() override
    {
        set_margins(0, 0);
        motion_test::TearDown();
    }
    static void set_margins(uint16_t left, uint16_t right) { walk_tests::walk_test::set_margins(left, right); }
    // The mover in `state`, killed and hittable, its pose 0xEE, struck by
    // `hit`, the height byte 0xAA, no script chosen.
    void put_dying(uint8_t state = 0, uint8_t hit = 0x81)
    {
        put_mover(dying_mode, state, 0x40, 0x09);
        put_record_byte(mover, 0x13, 0xEE);
        put_record_byte(mover, 0x60, 0xC0);
        put_record_byte(mover, 0x6F, hit);
        put_record_byte(mover, 0x74, 0xAA);
        put_record_byte(mover_part_1, 0x02, 0x01);
        put_record_byte(mover_part_2, 0x02, 0x01);
        forget_handler_calls();
        forget_motion_terrain();
        take_queued_sounds();
    }
    void fall(int16_t speed = -256) { put_record_word(mover, 0x7C, uint16_t(speed)); }
    void end_animation(uint32_t record = mover)
    {
        put_record_byte(record, 0x16, uint8_t(record_byte(record, 0x16) | 0x04));
    }
    bool animation_ended(uint32_t record) { return (record_byte(record, 0x16) & 0x04) != 0; }
    uint8_t mode() { return record_byte(mover, 0x2A); }
    uint8_t state() { return record_byte(mover, 0x73); }
    uint8_t pose() { return record_byte(mover, 0x13); }
    int16_t y() { return int16_t(record_word(mover, 0x54)); }
    size_t scores() { return calls_named("award_score_for_object").size(); }
    bool stopped()
    {
        for (uint32_t offset : {0x78u, 0x7Au, 0x7Cu, 0x7Eu})
            if (record_word(mover, offset) != 0)
                return false;
        return true;
    }
    void expect_launch(uint8_t angle, int16_t speed)
    {
        velocity_components v = velocity_from_angle(angle, speed);
        EXPECT_EQ(record_word(mover, 0x78), uint16_t(v.x)) << "angle " << int(angle);
        EXPECT_EQ(record_word(mover, 0x7C), uint16_t(v.y)) << "angle " << int(angle);
        EXPECT_EQ(record_word(mover, 0x7A), 0);
        EXPECT_EQ(record_word(mover, 0x7E), gravity);
    }
    uint32_t script() { return uint32_t(record_word(mover, 0x44)) << 16 | record_word(mover, 0x46); }
    bool freed() { return record_byte(mover, 0x02) == 0 && record_word(mover, 0x60) == 0; }
    bool hidden(uint32_t record) { return (record_byte(record, 0x02) & 0x80) != 0; }
};

} // namespace death_tests
