// The sprite frame layout: both forms of frame description, the sub-frame by
// angle and facing, zoom and offsets, the colour and its target.
#include "dustmoor/objects/sprite_frame_layout.h"

#include "dustmoor/tests/object_animation/animation_fixture.h"

namespace {

constexpr uint32_t head = 0x180000;
constexpr uint32_t part = 0x180080;
constexpr uint32_t stream_table = 0x0A0000;
constexpr uint32_t first_frames = 0x0A1000, second_frames = 0x0A1100;
constexpr uint32_t inline_frame = 0x0A2000, pointer_frame = 0x0A2200, still_frame = 0x0A2400;
constexpr uint32_t one_frame = 0x0A2600, second_table_frame = 0x0A2800;

// Frame numbers in the first table.
constexpr uint8_t frame_inline = 0, frame_pointer = 1, frame_still = 2, frame_one = 3;

// Sub-frame i of the four-sub-frame frames: every field tells i and the form.
sub_frame numbered(uint32_t i, uint8_t form)
{
    sub_frame s;
    s.control = uint8_t(form | i);
    s.colour = uint8_t(0x08 + i);
    // The shift binds before the ors, so form 0x20 with i = 1 gives 0x2041: the high byte tells
    // the form, the low bits the sub-frame.
    s.code = uint16_t(form << 8 | 0x40 | i);
    s.zoom = uint8_t(0x20 + i);
    s.byte07 = uint8_t(0x70 + i);
    // Small negative values show the rounding: -3 at half zoom must become -2, where a division
    // towards zero would give -1.
    s.dx = int8_t(-3 - int(i));
    s.dy = int8_t(-5 - int(i));
    // From 0xF0 up the top bit is set, so a sign-extending copy into the word at +0x64 would read
    // 0xFFF0 and fail the comparison.
    s.half_width = uint8_t(0xF0 + i);
    s.half_height = uint8_t(0x10 + i);
    s.box_dx = int8_t(-8 - int(i));
    s.box_dy = int8_t(-16 - int(i));
    return s;
}

std::vector<sub_frame> four(uint8_t form)
{
    return {numbered(0, form), numbered(1, form), numbered(2, form), numbered(3, form)};
}

// Puts the frame data in the program image before start_part loads it. The five frames differ in
// their form value, so the code left in a part tells which description was read.
struct frame_layout_test : animation_test {
    void SetUp() override
    {
        animation_test::SetUp();
        put_long(program, stream_table - 4, first_frames);
        put_long(program, stream_table - 8, second_frames);
        put_frame_table(program, first_frames, {inline_frame, pointer_frame, still_frame, one_frame});
        put_frame_table(program, second_frames, {second_table_frame});
        put_inline_frame(program, inline_frame, 0, four(0x00));
        put_pointer_frame(program, pointer_frame, 4, 64, four(0x20));
        put_pointer_frame(program, still_frame, 0, 0, four(0x40));
        put_inline_frame(program, one_frame, 0, {numbered(0, 0xA0)});
        put_inline_frame(program, second_table_frame, 0, {numbered(0, 0x0C)});
        // Four sub-frames: a quarter turn each, centred; one: always the first.
        put_frame_angle_step(program, 4, 32, 6);
        put_frame_angle_step(program, 1, 0, 8);
    }
    // Calls start() itself, so a test changes the program image before this call and record fields
    // after it. The stream table goes in the head, while frame number and angle go in the part.
    void start_part(uint8_t frame, uint8_t part_angle)
    {
        start();
        put_head(head, 0x01, 2, 1);
        put_record_long(head, 0x4C, stream_table);
        put_record_byte(part, 0x02, 0x01);
        put_record_byte(part, 0x1A, frame);
        put_record_byte(part, 0x26, part_angle);
    }
};

TEST_F(frame_layout_test, both_forms_lay_out_the_sub_frame_of_the_angle)
{
    struct row {
        const char* name;
        uint8_t frame;
        uint8_t part_angle;
        bool left;
        uint32_t m;
        uint8_t form;
        uint8_t base;
    };
    // The expected index is (angle - base + 32) >> 6 on a byte. Right is 64, and 96 >> 6 = 1.
    // Facing left, 64 becomes 192, and 224 >> 6 = 3. With base 64, down is 128 - 64 = 64, again 1.
    const row rows[] = {
        {"inline, up", frame_inline, 0, false, 0, 0x00, 0},
        {"inline, right", frame_inline, 64, false, 1, 0x00, 0},
        {"inline, down", frame_inline, 128, false, 2, 0x00, 0},
        {"inline, left", frame_inline, 192, false, 3, 0x00, 0},
        {"inline, right facing left: the angle is negated first", frame_inline, 64, true, 3, 0x00, 0},
        {"pointer form with angle base 64, right", frame_pointer, 64, false, 0, 0x20, 64},
        {"pointer form with angle base 64, down", frame_pointer, 128, false, 1, 0x20, 64},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start_part(r.frame, r.part_angle);
        put_record_byte(head, 0x2B, r.left ? 1 : 0);
        put_record_byte(part, 0x16, 0x01);
        lay_out_part_frame(head, part);
        sub_frame s = numbered(r.m, r.form);
        int dx = r.left ? -s.dx : s.dx;
        int box_dx = r.left ? -s.box_dx : s.box_dx;
        EXPECT_EQ(record_byte(part, 0x16), 0x00) << "bit 0 cleared";
        EXPECT_EQ(record_byte(part, 0x24), 4);
        EXPECT_EQ(record_byte(part, 0x2E), r.base);
        EXPECT_EQ(record_byte(part, 0x25), r.m);
        // Facing left flips bit 4 of the control byte, so 0x03 becomes 0x13.
        EXPECT_EQ(record_byte(part, 0x00), r.left ? (s.control ^ 0x10) : s.control);
        EXPECT_EQ(record_byte(part, 0x19), s.colour);
        EXPECT_EQ(record_word(part, 0x04), s.code);
        EXPECT_EQ(record_byte(part, 0x0F), s.zoom);
        EXPECT_EQ(record_byte(part, 0x07), s.byte07);
        // Offsets scaled by the new zoom index 0x20 + m.
        EXPECT_EQ(int16_t(record_word(part, 0x58)), (dx * int(s.zoom)) >> 5);
        // Sub-frame 3 has zoom 0x23, or 35: dy -8 gives -280 >> 5 = -9, and the mirrored dx 6
        // gives 210 >> 5 = 6. The box offsets below are compared unscaled.
        EXPECT_EQ(int16_t(record_word(part, 0x5A)), (s.dy * int(s.zoom)) >> 5);
        EXPECT_EQ(record_word(part, 0x64), s.half_width);
        EXPECT_EQ(record_word(part, 0x66), s.half_height);
        EXPECT_EQ(int16_t(record_word(part, 0x68)), box_dx) << "mirrored when facing left";
        EXPECT_EQ(int16_t(record_word(part, 0x6A)), s.box_dy) << "never mirrored";
    }
}

TEST_F(frame_layout_test, a_frame_of_no_sub_frames_keeps_the_index_and_one_of_one_computes_it)
{
    start_part(frame_still, 64);
    // This frame has a count of 0 but four stored sub-frames, so the index put here still picks
    // one, whose zoom is 0x20 + 2 = 0x22.
    put_record_byte(part, 0x25, 2);
    lay_out_part_frame(head, part);
    EXPECT_EQ(record_byte(part, 0x24), 0);
    EXPECT_EQ(record_byte(part, 0x25), 2);
    EXPECT_EQ(record_word(part, 0x04), numbered(2, 0x40).code);
    EXPECT_EQ(record_word(part, 0x10), synthetic_scale(0x22)) << "control bit 6: zoom_y from the scale table";

    start_part(frame_one, 64);
    // Starting from 2 lets the 0 expected below show that the index was computed, not kept.
    put_record_byte(part, 0x25, 2);
    lay_out_part_frame(head, part);
    EXPECT_EQ(record_byte(part, 0x24), 1);
    EXPECT_EQ(record_byte(part, 0x25), 0) << "a shift of 8 leaves nothing of the byte";
    EXPECT_EQ(record_word(part, 0x04), numbered(0, 0xA0).code);
}

TEST_F(frame_layout_test, stream_flags_bit_4_takes_the_second_frame_table)
{
    start_part(0, 0);
    // Frame 0 exists in both tables: the second gives code 0x0C40, the first would give 0x0040.
    put_record_byte(part, 0x16, 0x10);
    lay_out_part_frame(head, part);
    EXPECT_EQ(record_word(part, 0x04), numbered(0, 0x0C).code);
}

TEST_F(frame_layout_test, zoom_scales_the_offsets_with_signed_arithmetic_shifts)
{
    // The zoom index kept (stream_flags bit 6); sub-frame 0: dx -3, dy -5.
    struct row {
        uint8_t zoom;
        bool left;
        int16_t dx, dy;
    };
    // Zoom 32 is one to one, as the product is shifted right by 5. The shift rounds down: at 16,
    // -3 gives -48 >> 5 = -2, and at 48, -5 gives -240 >> 5 = -8. Facing left, 3 * 16 = 48 gives
    // 1; scaling before negating would give 2.
    const row rows[] = {
        {32, false, -3, -5}, {16, false, -2, -3}, {48, false, -5, -8},
        {16, true, 1, -3}, // negated before it is scaled
        {0, false, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.zoom) << (r.left ? " left" : ""));
        start_part(frame_inline, 0);
        put_record_byte(head, 0x2B, r.left ? 1 : 0);
        // Without bit 6 the layout would replace the zoom put below with the sub-frame's own 0x20.
        put_record_byte(part, 0x16, 0x40);
        put_record_byte(part, 0x0F, r.zoom);
        put_record_word(part, 0x14, 0x5555);
        lay_out_part_frame(head, part);
        EXPECT_EQ(record_byte(part, 0x0F), r.zoom);
        EXPECT_EQ(int16_t(record_word(part, 0x58)), r.dx);
        EXPECT_EQ(int16_t(record_word(part, 0x5A)), r.dy);
        EXPECT_EQ(record_word(part, 0x14), 0x5555) << "the layout never writes zoom_x";
    }

    // Bit 7 keeps the offsets.
    start_part(frame_inline, 0);
    put_record_byte(part, 0x16, 0x80);
    put_record_word(part, 0x58, 0x1234);
    put_record_word(part, 0x5A, 0x5678);
    lay_out_part_frame(head, part);
    EXPECT_EQ(record_word(part, 0x58), 0x1234);
    EXPECT_EQ(record_word(part, 0x5A), 0x5678);
}

TEST_F(frame_layout_test, the_colour_takes_the_override_and_goes_to_its_target)
{
    // Sub-frame 0 of the inline frame has colour 0x08.
    struct row {
        const char* name;
        uint8_t override, flags, part_flash, head_flash, contact_2, status_2, head_status;
        uint8_t colour_before; // +0x19 and +0x0E before
        uint8_t colour_19, colour_0e;
    };
    // A nonzero flash byte in the part or the head sends the colour to +0x0E and leaves +0x19 as
    // it was, unless +0x61 bit 4 or +0x03 bit 7 is set. With head status bit 2, the low five bits
    // come from the new colour and bits 5-6 from the one before: 0x7F over 0x40 gives 0x1F | 0x40
    // = 0x5F.
    const row rows[] = {
        {"no override", 0, 0, 0, 0, 0, 0, 0x01, 0x55, 0x08, 0x55},
        {"override", 0x2A, 0, 0, 0, 0, 0, 0x01, 0x55, 0x2A, 0x55},
        {"override but bit 5", 0x2A, 0x20, 0, 0, 0, 0, 0x01, 0x55, 0x08, 0x55},
        {"the record's flash: held in +0x0E", 0x2A, 0, 3, 0, 0, 0, 0x01, 0x55, 0x55, 0x2A},
        {"the head's flash", 0, 0, 0, 1, 0, 0, 0x01, 0x55, 0x55, 0x08},
        {"flash, but +0x61 bit 4", 0, 0, 1, 0, 0x10, 0, 0x01, 0x55, 0x08, 0x55},
        {"flash, but blinking", 0, 0, 1, 0, 0, 0x80, 0x01, 0x55, 0x08, 0x55},
        {"map priority keeps bits 5-6", 0x7F, 0, 0, 0, 0, 0, 0x05, 0x40, 0x5F, 0x40},
        {"map priority, held colour", 0x3F, 0, 1, 0, 0, 0, 0x05, 0x40, 0x40, 0x5F},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start_part(frame_inline, 0);
        put_record_byte(head, 0x02, r.head_status);
        put_record_byte(head, 0x2F, r.head_flash);
        put_record_byte(part, 0x6C, r.override);
        put_record_byte(part, 0x16, r.flags);
        put_record_byte(part, 0x2F, r.part_flash);
        put_record_byte(part, 0x61, r.contact_2);
        put_record_byte(part, 0x03, r.status_2);
        // Both cells start with the same value, so the one the layout does not choose must still
        // read colour_before.
        put_record_byte(part, 0x19, r.colour_before);
        put_record_byte(part, 0x0E, r.colour_before);
        lay_out_part_frame(head, part);
        EXPECT_EQ(record_byte(part, 0x19), r.colour_19);
        EXPECT_EQ(record_byte(part, 0x0E), r.colour_0e);
    }
}

TEST_F(frame_layout_test, an_inline_frame_of_128_sub_frames_counts_128)
{
    std::vector<sub_frame> subs(128);
    for (uint32_t i = 0; i < 128; ++i)
        subs[i].code = uint16_t(0x300 + i);
    // Has to come before start_part loads the image. A count of 128 sets the top bit of its byte,
    // so a signed read would make it -128.
    put_inline_frame(program, inline_frame, 0, subs);
    // A shift of 1 gives each sub-frame two angle units: 0x0A >> 1 = 5, whose code is 0x305.
    put_frame_angle_step(program, 128, 0, 1);
    start_part(frame_inline, 0x0A);
    lay_out_part_frame(head, part);
    EXPECT_EQ(record_byte(part, 0x24), 128);
    EXPECT_EQ(record_byte(part, 0x25), 5);
    EXPECT_EQ(record_word(part, 0x04), 0x305);
}

} // namespace
