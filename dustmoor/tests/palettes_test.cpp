// Palette records with their mask bits, the stage steps, the colour bases,
// and the fades over their steps with the six-slot bound.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/tests/print_test_support.h"

namespace {

// Palette lists: list L (0-3) of 32 pointers, pointer p to 16 colours
// 0x0100 L + p (every colour of the palette the same).
constexpr uint32_t lists = 0x0B0000;
// Starts well past the lists, which take 4 * 0x80 bytes and end at 0x0B0200. The colours take 4 *
// 0x400 bytes and end at 0x0B2000, below the fade targets at 0x0B4000.
constexpr uint32_t colours = 0x0B1000;
uint32_t list_address(uint32_t list) { return lists + 0x80 * list; }
// The list is in the high byte and the palette in the low one, so a wrong word tells where it came
// from: 0x0205 is palette 5 of list 2.
uint16_t list_colour(uint32_t list, uint32_t palette) { return uint16_t(0x0100 * list + palette); }

uint16_t palette_word(uint32_t address) { return bus_read_word(address, lane_both); }

// Puts four palette lists into the program data for the tests here and for the fades. Each test
// adds its own records and then calls start(), so new records belong before that call.
struct palettes_test : print_test {
    void SetUp() override
    {
        print_test::SetUp();
        for (uint32_t list = 0; list < 4; ++list)
            for (uint32_t palette = 0; palette < 32; ++palette) {
                // A palette takes 32 bytes and a list 0x400: palette 5 of list 2 lies at 0x0B1000
                // + 0x800 + 0xA0 = 0x0B18A0.
                uint32_t at = colours + 0x400 * list + 32 * palette;
                put_long(program, list_address(list) + 4 * palette, at);
                for (uint32_t k = 0; k < 16; ++k)
                    put_word(program, at + 2 * k, list_colour(list, palette));
            }
    }
    // Gives all 128 palettes from 0x140000 up to 0x141000 one colour, so that a later check can
    // tell written words from those left alone.
    void fill_palette_ram(uint16_t colour)
    {
        for (uint32_t a = 0x140000; a < 0x141000; a += 2)
            bus_write_word(a, colour, lane_both);
    }
};

// A bank of `count` palettes holds list L's first palettes.
void expect_bank(uint32_t bank, uint32_t count, uint32_t list)
{
    for (uint32_t palette = 0; palette < count; ++palette) {
        EXPECT_EQ(palette_word(bank + 32 * palette), list_colour(list, palette)) << std::hex << bank << " " << palette;
        // Offset 30 is the last of the 16 colours; together with the first it shows that the copy
        // ran over the whole palette.
        EXPECT_EQ(palette_word(bank + 32 * palette + 30), list_colour(list, palette));
    }
}

// The end address is exclusive. The function stops at the first differing word, so one wrong bank
// gives one failure instead of hundreds. It also serves to check that a range was painted in a
// single colour.
void expect_untouched(uint32_t start, uint32_t end, uint16_t colour)
{
    for (uint32_t a = start; a < end; a += 2)
        if (palette_word(a) != colour) {
            ADD_FAILURE() << "palette word " << std::hex << a << " changed";
            return;
        }
}

} // namespace

TEST_F(palettes_test, a_record_reads_one_list_for_each_of_its_bank_bits)
{
    // Bits 0 and 2 are set and bit 1 is not. The longs are packed with no gap for the clear bit,
    // so the list for bit 2 comes right after the one for bit 0, at +6.
    put_word(program, 0x0A0000, 0x0005);
    put_long(program, 0x0A0002, list_address(1));
    put_long(program, 0x0A0006, list_address(2));
    // Bits 3 and 4 are set, but one long follows, because bit 4 takes no list.
    put_word(program, 0x0A0010, 0x0018);
    put_long(program, 0x0A0012, list_address(3));
    start();
    fill_palette_ram(0x1234);
    load_palettes(0x0A0000);
    expect_bank(0x140000, 8, 1);
    expect_bank(0x140A00, 8, 2);
    // Eight palettes take 0x100 bytes, so bit 0 ends at 0x140100 and bit 2 at 0x140B00. The gap
    // between the banks and the rest of the palette RAM keep the fill colour.
    expect_untouched(0x140100, 0x140A00, 0x1234);
    expect_untouched(0x140B00, 0x141000, 0x1234);

    // Bit 3 fills 32 palettes from a list; bit 4 paints the last bank without one.
    load_palettes(0x0A0010);
    expect_bank(0x140400, 32, 3);
    expect_untouched(0x140C00, 0x141000, 0x001F);
    expect_untouched(0x140100, 0x140400, 0x1234);
}

TEST_F(palettes_test, colour_base_routines_set_the_two_registers_and_the_last_bank)
{
    start();
    fill_palette_ram(0x1234);
    struct base_case {
        const char* name;
        void (*routine)();
        uint8_t register_9;
        uint8_t register_10;
        // An int rather than a colour word, so that -1 stays apart from 0x0000 and 0x7FFF, which
        // are both expected colours.
        int bank_colour; // -1: the last bank stays
    };
    const base_case cases[] = {
        {"normal", set_colour_bases_normal, 0x04, 0x25, -1},
        {"black out", black_out_layers, 0x0C, 0x36, 0x0000},
        {"36", set_colour_bases_36, 0x04, 0x36, -1},
        {"white out", white_out_layers, 0x0C, 0x36, 0x7FFF},
        {"3f", set_colour_bases_3f, 0x04, 0x3F, -1},
    };
    for (const base_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled again for each case, or the bank colour left by the case before could pass for a
        // result of this one.
        fill_palette_ram(0x1234);
        c.routine();
        EXPECT_EQ(board.priority_registers[9], c.register_9);
        EXPECT_EQ(board.priority_registers[10], c.register_10);
        expect_untouched(0x140000, 0x140C00, 0x1234);
        expect_untouched(0x140C00, 0x141000, c.bank_colour < 0 ? 0x1234 : uint16_t(c.bank_colour));
    }
    fill_palette_ram(0x1234);
    // The bank is split here: 16 palettes become 0x0000, the next 8 become 0x7FFF, and the last 8
    // stay as they were.
    clear_palette_bank_140c00();
    expect_untouched(0x140C00, 0x140E00, 0x0000);
    expect_untouched(0x140E00, 0x140F00, 0x7FFF);
    expect_untouched(0x140F00, 0x141000, 0x1234);
}

TEST_F(palettes_test, stage_steps_run_four_steps_from_the_stage_list)
{
    // Stage 1's list: step s loads bank 0x140800 from the long at 4 s.
    put_long(program, 0x00D3C2 + 4 * 1, 0x0A0000);
    for (uint32_t step = 0; step < 4; ++step) {
        // The mask words sit in a table of their own, one word a step, while the lists come from
        // the stage's longs. Mask 0x0002 selects the bank at 0x140800.
        put_word(program, 0x00D000 + 2 * step, 0x0002);
        put_long(program, 0x0A0000 + 4 * step, list_address(step));
    }
    start();
    write_work_byte(stage_number, 0x41); // stage 1 (the index takes the low six bits)
    write_work_byte(palette_step_counter, 0);
    for (uint32_t step = 0; step < 4; ++step) {
        // The result tells whether more steps follow. The fourth call returns false but has still
        // loaded its palettes, as the bank check shows, so a caller must not take false for
        // nothing done.
        EXPECT_EQ(step_stage_palettes_00d3c2(), step < 3) << step;
        expect_bank(0x140800, 8, step);
    }
    EXPECT_EQ(read_work_byte(palette_step_counter), 4);
}

TEST_F(palettes_test, palette_sets_take_six_byte_steps)
{
    put_long(program, 0x06D6C0 + 4 * 2, 0x0A0000);
    for (uint32_t step = 0; step < 4; ++step) {
        // Unlike the stage steps, each step carries its own mask: a word, then the long at +2. The
        // lists run backwards, so step 0 must load list 3, and a list picked by the step number
        // would show.
        put_word(program, 0x0A0000 + 6 * step, 0x0001);
        put_long(program, 0x0A0002 + 6 * step, list_address(3 - step));
    }
    start();
    write_work_byte(palette_step_counter, 0);
    for (uint32_t step = 0; step < 4; ++step) {
        // The argument 0x4002 has to reach the pointer of set 2, so its bit 14 plays no part in
        // the index.
        EXPECT_EQ(load_next_palette_set(0x4002), step < 3) << step;
        expect_bank(0x140000, 8, 3 - step);
    }
}

namespace {

// A fade record: count, duration bits, then entries of (palette word, target long).
void put_fade(synthetic_program& program, uint32_t address, uint16_t count, uint16_t duration,
              std::initializer_list<std::pair<uint16_t, uint32_t>> entries)
{
    // The count is written as given and is not taken from the entries, which lets a test state a
    // count of its own. An entry takes 6 bytes, with the target long at +2.
    put_word(program, address, count);
    put_word(program, address + 2, duration);
    uint32_t at = address + 4;
    for (const auto& entry : entries) {
        put_word(program, at, entry.first);
        put_long(program, at + 2, entry.second);
        at += 6;
    }
}

constexpr uint32_t white = 0x0B4000;
constexpr uint32_t mixed = 0x0B4020;

struct fades_test : palettes_test {
    void SetUp() override
    {
        // The base SetUp comes first because it prepares the program data that the lines below add
        // to.
        palettes_test::SetUp();
        for (uint32_t k = 0; k < 16; ++k) {
            put_word(program, white + 2 * k, 0x7FFF);
            // 0x0421 is 1 in each of the three 5-bit components, so colour k has red k, green k
            // and blue k + 1. With k up to 15, blue reaches 16 and no component spills into its
            // neighbour.
            put_word(program, mixed + 2 * k, uint16_t(k * 0x0421 + 0x0400));
        }
        // Palette banks: 0x140000, 0x140400, 0x140800, 0x140C00.
        for (uint32_t b = 0; b < 4; ++b)
            put_long(program, 0x00CE52 + 4 * b, 0x140000 + 0x400 * b);
        // The offset variant uses this second table, whose eight banks lie 0x200 apart; the
        // ordinary fade uses the four banks above, 0x400 apart. The high byte of a palette word
        // picks the bank.
        for (uint32_t b = 0; b < 8; ++b)
            put_long(program, 0x05C358 + 4 * b, 0x140000 + 0x200 * b);
    }
};

} // namespace

TEST_F(fades_test, eight_steps_reach_white_from_black_exactly)
{
    // Duration 3 means 2 to the power 3, so 8 frames. Palette word 0x0102 is palette 2 of bank 1,
    // at 0x140400 + 0x40 = 0x140440.
    put_fade(program, 0x0A0000, 1, 3, {{0x0102, white}});
    start();
    fill_palette_ram(0x0000);
    start_palette_fade(0x0A0000);
    EXPECT_EQ(read_work_word(fade_frames_left), 8);
    uint32_t palette = 0x140400 + 32 * 2;
    for (int step = 1; step <= 8; ++step) {
        EXPECT_EQ(step_palette_fade(), step == 8) << step;
        // Components are kept with 8 fraction bits: 0x1F00 / 8 gives 0x3E0 a frame. Step 1 shows
        // 0x3E0 >> 8 = 3, step 4 shows 15 and step 8 reaches 0x1F with nothing lost.
        uint16_t component = uint16_t((0x3E0 * step) >> 8);
        EXPECT_EQ(palette_word(palette), component | component << 5 | component << 10) << step;
    }
    expect_untouched(palette, palette + 32, 0x7FFF);
    expect_untouched(0x140000, palette, 0x0000);
    EXPECT_TRUE(step_palette_fade()) << "an ended fade stays ended";
    EXPECT_EQ(palette_word(palette), 0x7FFF);
}

TEST_F(fades_test, each_component_fades_on_its_own)
{
    // From red 2, green 10, blue 20 to red 30, green 4, blue 12 over two frames.
    constexpr uint32_t target = 0x0B4040;
    for (uint32_t k = 0; k < 16; ++k)
        put_word(program, target + 2 * k, 0x309E);
    put_fade(program, 0x0A0000, 1, 1, {{0x0000, target}});
    start();
    fill_palette_ram(0x5142);
    start_palette_fade(0x0A0000);
    // Colour 0's words: red value and step, green, blue.
    const uint16_t slot_words[6] = {0x0200, 0x0E00, 0x0A00, 0xFD00, 0x1400, 0xFC00};
    // The words start at +4, after the long with the palette's address. Red goes from 2 to 30 in
    // two frames, so its step is 0x1C00 / 2 = 0x0E00. Green falls by 6 and blue by 8, so their
    // steps are negative: 0xFD00 and 0xFC00.
    for (uint32_t w = 0; w < 6; ++w)
        EXPECT_EQ(read_work_word(fade_slots + 4 + 2 * w), slot_words[w]) << w;
    EXPECT_FALSE(step_palette_fade());
    EXPECT_EQ(palette_word(0x140000), 0x40F0) << "red 16, green 7, blue 16";
    EXPECT_TRUE(step_palette_fade());
    EXPECT_EQ(palette_word(0x140000), 0x309E);
    EXPECT_EQ(palette_word(0x14001E), 0x309E);
}

TEST_F(fades_test, a_fade_of_one_frame_sets_the_targets)
{
    put_fade(program, 0x0A0000, 1, 0x40, {{0x0000, mixed}}); // duration bits 0x40: n = 0
    start();
    fill_palette_ram(0x7FFF);
    start_palette_fade(0x0A0000);
    EXPECT_TRUE(step_palette_fade());
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_EQ(palette_word(0x140000 + 2 * k), uint16_t(k * 0x0421 + 0x0400)) << k;
}

TEST_F(fades_test, an_empty_record_starts_no_fade)
{
    put_fade(program, 0x0A0000, 0, 3, {});
    put_fade(program, 0x0A0100, 1, 3, {{0x0000, white}});
    start();
    fill_palette_ram(0x1234);
    start_palette_fade(0x0A0100);
    // The empty record comes after a fade that is already set up, so it has to cancel that fade as
    // well as start none of its own.
    start_palette_fade(0x0A0000);
    EXPECT_EQ(read_work_word(fade_frames_left), 0);
    EXPECT_TRUE(step_palette_fade());
    expect_untouched(0x140000, 0x141000, 0x1234);
    EXPECT_EQ(read_work_long(fade_slots), 0u) << "the slots are emptied";
}

TEST_F(fades_test, a_record_with_seven_entries_fades_six_palettes)
{
    put_fade(program, 0x0A0000, 7, 1,
             {{0x0000, white}, {0x0001, white}, {0x0002, white}, {0x0003, white}, {0x0004, white},
              {0x0005, white}, {0x0006, white}});
    start();
    fill_palette_ram(0x0000);
    write_work_byte(palette_step_counter, 3);
    write_work_word(fade_frames_left + 2, 0x5A5A); // the work RAM after the slots
    start_palette_fade(0x0A0000);
    EXPECT_EQ(read_work_word(fade_frames_left), 2);
    EXPECT_EQ(read_work_byte(palette_step_counter), 3);
    EXPECT_EQ(read_work_word(fade_frames_left + 2), 0x5A5A);
    EXPECT_FALSE(step_palette_fade());
    EXPECT_TRUE(step_palette_fade());
    // Six palettes end at 0x1400C0. The seventh entry is dropped, so its palette stays black, and
    // the marked word after fade_frames_left shows that no seventh slot was written there.
    expect_untouched(0x140000, 0x1400C0, 0x7FFF);
    expect_untouched(0x1400C0, 0x1400E0, 0x0000);
}

TEST_F(fades_test, the_offset_variant_takes_its_palette_from_the_calculation_device)
{
    put_fade(program, 0x0A0000, 1, 0, {{0x0305, white}});
    start();
    fill_palette_ram(0x0000);
    // A stale count, which the start has to replace. Duration 0 is one frame, so the single step
    // below returns true; with 9 left in place it would not.
    write_work_word(fade_frames_left, 9);
    start_palette_fade_offset(0x0A0000);
    EXPECT_EQ(read_work_word(calc_device_command), 0x6007);
    EXPECT_EQ(read_work_long(fade_slots), 0x140600u + 32 * 5);
    EXPECT_TRUE(step_palette_fade());
    expect_untouched(0x1406A0, 0x1406C0, 0x7FFF);
    expect_untouched(0x140000, 0x1406A0, 0x0000);
}

TEST_F(fades_test, long_fades_truncate_their_steps_toward_minus_infinity)
{
    put_fade(program, 0x0A0000, 1, 10, {{0x0000, white}});
    start();
    fill_palette_ram(0x0000);
    start_palette_fade(0x0A0000);
    EXPECT_EQ(read_work_word(fade_frames_left), 1024);
    // Each component: 0x1F00 >> 10 = 7 a frame, 7168 after 1024 frames (0x1C00).
    for (int step = 0; step < 1023; ++step)
        ASSERT_FALSE(step_palette_fade());
    EXPECT_TRUE(step_palette_fade());
    // The exact step would be 7.75, and the lost fraction adds up: the fade ends at 0x1C in each
    // component, not at the target's 0x1F. The last step does not copy the target.
    EXPECT_EQ(palette_word(0x140000), 0x1C | 0x1C << 5 | 0x1C << 10);
}
