// Sprite streams, the colour decoding of a frame, and the rider sprite
// records: the free-record searches, the sprites attached along the aim and
// the rider effect objects.
#include "dustmoor/objects/sprite_streams.h"

#include "dustmoor/sequences/player_parts.h"
#include "dustmoor/tests/object_animation/animation_fixture.h"

namespace {

// Addresses here are those of the emulated program's memory. A record is 0x80 bytes long, and the
// rider's block is a run of such records with the head first, so record n of the block starts at
// rider + 0x80 * n.
constexpr uint32_t rider = 0x181C80; // player 1's block
constexpr uint32_t second = rider + 0x80;
// start_rider stores this address in the head's +0x1C, where the searches under test find it. It
// lies 0xC00 bytes past the rider, well clear of the six block records that the tests mark and
// move.
constexpr uint32_t window = 0x182880; // the records in which attached sprites are sought
constexpr uint32_t record = 0x180400;

constexpr uint32_t streams = 0x0A3000; // the tests' own sprite streams

// Block fields by their offset from the block.
constexpr uint32_t stance = 0x2D, pose_flags = 0x27, status_word = 0x22, flip = 0x0B;
// Both fields belong to the block's second record, but the offset is counted from the head. That
// is why they are added to rider and not to second; adding them to second would land one record
// too far.
constexpr uint32_t aim = 0x80 + 0x4C, offset_index = 0x80 + 0x7F;

// Gives the x offset that the fixture's synthetic table holds for entry k, so an expected position
// is tied to one table and one entry. k may be negative, as the aim tests reach entries -2 and -1;
// riding picks the offset used when status bit 3 is set.
int entry_dx(uint32_t table, int k, bool riding = false) { return synthetic_attached_dx(table, k, riding); }

// What an attached record and its partner both get.
void expect_attached_fields(uint32_t r)
{
    EXPECT_EQ(record_long(r, 0x44), rider);
    EXPECT_EQ(record_byte(r, 0x0F), 32);
    EXPECT_EQ(record_word(r, 0x10), 64);
    EXPECT_EQ(record_word(r, 0x14), 64);
    EXPECT_EQ(record_word(r, 0x78), 0);
    EXPECT_EQ(record_word(r, 0x7C), 0);
    EXPECT_EQ(record_byte(r, 0x6E), 1);
    EXPECT_EQ(record_byte(r, 0x06), 64);
    EXPECT_EQ(record_word(r, 0x64), 8);
    EXPECT_EQ(record_word(r, 0x66), 8);
    EXPECT_EQ(record_byte(r, 0x38), 1);
}

struct sprite_stream_test : animation_test {
    // The rider tables are written into program on top of what the base class sets up, so the base
    // call comes first. One test calls this again for each row after replacing program, so it has
    // to work more than once per test.
    void SetUp() override
    {
        animation_test::SetUp();
        put_rider_sprite_tables(program);
    }
    // Puts the head record in use, with x 50 at +0x0C and y 60 at +0x08, from which attached
    // positions are computed. The row loops call it for each row and depend on start() to drop
    // what the previous row wrote; a row expecting an untouched record would fail otherwise.
    void start_rider()
    {
        start();
        put_record_byte(rider, 0x02, 0x01);
        put_record_long(rider, 0x1C, window);
        put_record_word(rider, 0x0C, 50);
        put_record_word(rider, 0x08, 60);
    }
    // Takes the records of the window whose bits are set in `taken`.
    static void take_window_records(uint32_t taken)
    {
        // Nine records are written although a search covers eight. With taken = 0x0FF the ninth is
        // free and the search must still report none, which shows that it stops at the window's
        // end. A zero at +0x02 means free.
        for (uint32_t i = 0; i < 9; ++i)
            put_record_byte(window + 0x80 * i, 0x02, (taken >> i) & 1 ? 0x01 : 0x00);
    }
};

// The colour byte 0x45 carries the shape in its top three bits, so 0x45 >> 5 gives 2 at +0x72. The
// code word 0xC123 carries 3 in its top two bits, which goes to +0x18, and leaves 0x0123 for
// +0x04. A frame takes 8 bytes, hence the advance of +0x1C.
TEST_F(sprite_stream_test, a_frame_sets_countdown_sprite_bits_colour_code_and_offsets)
{
    put_bytes(program, streams, join({sprite_frame(6, 0x0B, 0x45, 0xC123, -3, 4), sprite_end()}));
    start();
    // Start values that differ from the expected ones, so that the zero at +0x1B and the lost bits
    // 6-7 at +0x00 prove a write by the step.
    put_record_byte(record, 0x1B, 0x77);
    put_record_byte(record, 0x00, 0xC0);
    step_sprite_stream(record, streams);
    EXPECT_EQ(record_byte(record, 0x17), 6);
    EXPECT_EQ(record_byte(record, 0x00), 0x0B) << "bits 6-7 become 0";
    EXPECT_EQ(record_byte(record, 0x19), 0x45);
    EXPECT_EQ(record_byte(record, 0x72), 2);
    EXPECT_EQ(record_word(record, 0x04), 0x0123);
    EXPECT_EQ(record_byte(record, 0x18), 3);
    EXPECT_EQ(record_word(record, 0x5C), 0xFFFD);
    EXPECT_EQ(record_word(record, 0x5E), 4);
    EXPECT_EQ(record_long(record, 0x1C), streams + 8);
    EXPECT_EQ(record_byte(record, 0x1B), 0);

    step_sprite_stream(record, record_long(record, 0x1C));
    EXPECT_EQ(record_byte(record, 0x1B), 0xFF);
    EXPECT_EQ(record_long(record, 0x1C), streams + 8) << "the end leaves +0x1C";
}

// A jump uses up no step: the frame or end it leads to is handled in the same call. After a jump
// to a frame, +0x1C points behind that frame, not behind the jump.
TEST_F(sprite_stream_test, jumps_are_followed_at_once_up_to_the_bound)
{
    const uint32_t to_end = streams, end = streams + 0x10, to_frame = streams + 0x20, frame = streams + 0x30;
    const uint32_t cycle = streams + 0x40;
    put_bytes(program, to_end, sprite_jump(end));
    put_bytes(program, end, sprite_end());
    put_bytes(program, to_frame, sprite_jump(frame));
    put_bytes(program, frame, sprite_frame(2, 0, 0, 0x0444, 0, 0));
    put_bytes(program, cycle, sprite_jump(cycle));
    start();

    // A marker value: reaching an end through a jump must leave +0x1C alone, just as a direct end
    // does, so the jump target must not be stored on the way.
    put_record_long(record, 0x1C, 0x00ABCDEF);
    step_sprite_stream(record, to_end);
    EXPECT_EQ(record_byte(record, 0x1B), 0xFF);
    EXPECT_EQ(record_long(record, 0x1C), 0x00ABCDEFu);

    step_sprite_stream(record, to_frame);
    EXPECT_EQ(record_word(record, 0x04), 0x0444);
    EXPECT_EQ(record_long(record, 0x1C), frame + 8);

    // This jump points at itself and no frame is ever reached, so without a bound the step would
    // not return. Giving up leaves the stream address on the jump and sets the countdown to 1.
    step_sprite_stream(record, cycle);
    EXPECT_EQ(record_long(record, 0x1C), cycle);
    EXPECT_EQ(record_byte(record, 0x17), 1);
}

// Bits 6 and 7 of the frame's byte are keep masks for bits 4 and 5 of the old +0x00, and are not
// stored themselves. For example 0xFF with 0x80 keeps bit 5 alone and gives 0x20, while 0x20 with
// 0x40 asks for bit 4, which was clear, and gives 0.
TEST_F(sprite_stream_test, sprite_bits_6_and_7_keep_bits_4_and_5_that_are_set)
{
    struct row {
        uint8_t before, bits, after;
    };
    const row rows[] = {
        {0x30, 0xC3, 0x33}, {0x10, 0xC3, 0x13}, {0x20, 0x40, 0x00}, {0x30, 0x03, 0x03},
        {0x00, 0xC3, 0x03}, {0x00, 0x30, 0x30}, {0xFF, 0x80, 0x20},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << int(r.before) << " " << int(r.bits));
        // Each row needs other stream bytes, so the program data is rebuilt and the tables are put
        // back before the frame is written. All of this precedes start(), the order the other
        // stream tests also follow.
        program = object_program_data();
        SetUp();
        put_bytes(program, streams, sprite_frame(1, r.bits, 0, 0, 0, 0));
        start();
        put_record_byte(record, 0x00, r.before);
        step_sprite_stream(record, streams);
        EXPECT_EQ(record_byte(record, 0x00), r.after);
    }
}

// The default shape at +0x38 goes into the top three bits: 0x05 with shape 2 becomes 0x05 + (2 <<
// 5) = 0x45. The second frame names shape 3 itself (0x65 >> 5), so the default is ignored and
// +0x72 receives 3.
TEST_F(sprite_stream_test, shape_0_takes_the_records_default_shape_while_0x72_stays_0)
{
    put_bytes(program, streams, join({sprite_frame(1, 0, 0x05, 0, 0, 0), sprite_frame(1, 0, 0x65, 0, 0, 0)}));
    start();
    put_record_byte(record, 0x38, 2);
    step_sprite_stream(record, streams);
    EXPECT_EQ(record_byte(record, 0x19), 0x45);
    EXPECT_EQ(record_byte(record, 0x72), 0);
    step_sprite_stream(record, streams + 8);
    EXPECT_EQ(record_byte(record, 0x19), 0x65);
    EXPECT_EQ(record_byte(record, 0x72), 3);
}

TEST_F(sprite_stream_test, the_colour_decoder_adds_the_rider_kind_unmasked_and_hands_on_the_code_word)
{
    put_bytes(program, streams, {0x1F, 0x81, 0x23});
    start();
    const uint32_t source = rider, target = rider + 0x100;
    put_record_byte(source, 0x20, 3);
    // This word works in both directions. On entry its bit 6 asks for the source's kind at +0x20
    // to be added to the colour; on return it holds the whole code word, top bits included. It
    // must therefore be set again before another call.
    uint16_t flags = 0x0040;
    EXPECT_EQ(set_part_colour_and_shape(source, target, &flags, streams), streams + 3);
    // quirk kept: colour 31 and kind 3 make 34, which reaches bit 5.
    EXPECT_EQ(record_byte(target, 0x19), 0x22);
    EXPECT_EQ(record_word(target, 0x04), 0x0123);
    EXPECT_EQ(record_byte(target, 0x18), 2);
    EXPECT_EQ(flags, 0x8123);

    put_record_byte(source, 0x38, 3);
    flags = 0;
    // Colour 0x1F has shape 0, so shape 3 comes from the source's +0x38 and not from the target's:
    // 0x1F + (3 << 5) = 0x7F. The kind is still 3 here but is left out.
    set_part_colour_and_shape(source, target, &flags, streams);
    EXPECT_EQ(record_byte(target, 0x19), 0x7F) << "without bit 6 no kind; shape 0 from the source";
    EXPECT_EQ(record_byte(target, 0x72), 0);
}

// Layout 1 needs one record per sprite, while layouts 0 and 2 need two adjacent ones and report
// the later of them. Pairs may start at any record: with record 0 taken, records 1 and 2 form the
// pair and 2 is returned. With flag bit 1 a second sprite must fit as well, or the whole search
// fails.
TEST_F(sprite_stream_test, the_attached_record_search_by_layout_and_pose_flags)
{
    struct row {
        const char* name;
        uint8_t layout;    // +0x2D
        uint8_t two;       // +0x27 bit 1
        uint32_t taken;    // window records taken, bit i for record i
        // When two sprites are wanted, taken = 0x0FE leaves record 0 free but nothing after it, so
        // even the first find is given up. With 0x00F the pairs are 4-5 and 6-7, reported as 5 and
        // 7.
        int record, second; // record numbers in the window, -1 none
    };
    const row rows[] = {
        {"single: the first free", 1, 0, 0x003, 2, -1},
        {"single: the window's eighth record", 1, 0, 0x07F, 7, -1},
        {"single: a full window of eight", 1, 0, 0x0FF, -1, -1},
        {"single, two: the next free after it", 1, 2, 0x005, 1, 3},
        {"single, two: none after it", 1, 2, 0x0FE, -1, -1},
        {"pair: given by its second record", 2, 0, 0x000, 1, -1},
        {"pair: only single free records fail", 2, 0, 0x0AA, -1, -1},
        {"pair: on the window's last record it ends one beyond", 2, 0, 0x03F, 7, -1},
        {"pair, two", 2, 2, 0x000, 1, 3},
        {"pair, two: the second pair ends beyond the window", 2, 2, 0x00F, 5, 7},
        {"pair, two: no room left", 2, 2, 0x01F, -1, -1},
        {"layout 0 searches pairs", 0, 0, 0x001, 2, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start_rider();
        put_record_byte(rider, stance, r.layout);
        put_record_byte(rider, pose_flags, r.two);
        take_window_records(r.taken);
        record_search found = find_free_rider_sprite_record(rider);
        EXPECT_EQ(found.none, r.record < 0);
        // The addresses are compared just for rows that expect a find. When none is set, the row
        // makes no claim about what the address fields hold.
        if (r.record >= 0) {
            EXPECT_EQ(found.record, window + 0x80 * uint32_t(r.record));
        }
        if (r.second >= 0) {
            EXPECT_EQ(found.second, window + 0x80 * uint32_t(r.second));
        }
    }
}

// Pose flag bit 1 counts as one more sprite: a count of 2 with the flag reaches 3, and without it
// does not. Bit 0 adds nothing, as the row with count 0 and wanted 1 shows.
TEST_F(sprite_stream_test, the_attached_count_reaches_the_wanted_number)
{
    struct row {
        uint8_t count, flags, wanted;
        bool reached;
    };
    const row rows[] = {{2, 0, 3, false}, {3, 0, 3, true}, {2, 2, 3, true}, {0, 1, 1, false}, {0, 0, 0, true}};
    for (const row& r : rows) {
        start_rider();
        put_record_byte(rider, 0x16, r.count);
        put_record_byte(rider, pose_flags, r.flags);
        put_record_byte(rider, 0x1B, r.wanted);
        EXPECT_EQ(stream_count_reached(rider), r.reached) << int(r.count) << " " << int(r.flags);
    }
}

// Sectors are 32 wide and centred, so v = (aim + 16) / 32: 15 gives 0, 16 gives 1 and 240 gives 8.
// The stream wraps 8 back to sector 0, but the offset entry does not. The sprite's place is the
// followed record's position plus the offset of entry k.
TEST_F(sprite_stream_test, an_attached_sprite_takes_its_stream_and_entry_from_the_aim)
{
    struct row {
        const char* name;
        uint8_t aim_angle;
        uint8_t stance_bits; // the low byte of the status word
        uint8_t flip_bits;
        uint32_t sector;
        uint8_t v;
        // Equals v unless stance bit 0 is set. Then v = 0, 1 and 8 lose 2, giving -2, -1 and 6,
        // whereas v = 4 becomes 10. The negative entries lie in front of the table's address, so a
        // table needs valid data there too.
        int k;
        // Flip bit 4 takes effect at aim 0 and aim 128 but not at 64. Mirroring negates the x
        // offset, leaves y as it is, and shows as bit 4 of the sprite's +0x00.
        bool mirrored;
    };
    const row rows[] = {
        {"aim 0", 0, 0, 0, 0, 0, 0, false},
        {"aim 15", 15, 0, 0, 0, 0, 0, false},
        {"aim 16", 16, 0, 0, 1, 1, 1, false},
        {"aim 128", 128, 0, 0, 4, 4, 4, false},
        {"aim 240: sector 0, entry 8", 240, 0, 0, 0, 8, 8, false},
        {"aim 255", 255, 0, 0, 0, 8, 8, false},
        {"stance bit 0, aim 0: entry -2", 0, 0x01, 0, 0, 0, -2, false},
        {"stance bit 0, aim 16: entry -1", 16, 0x01, 0, 1, 1, -1, false},
        {"stance bit 0, aim 128: entry 10", 128, 0x01, 0, 4, 4, 10, false},
        {"stance bit 0, aim 240: entry 6", 240, 0x01, 0, 0, 8, 6, false},
        {"aim 0 mirrored by flip bit 4", 0, 0, 0x10, 0, 0, 0, true},
        {"aim 128 mirrored by flip bit 4", 128, 0, 0x10, 4, 4, 4, true},
        {"aim 64 is not mirrored", 64, 0, 0x10, 2, 2, 2, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start_rider();
        put_record_byte(rider, stance, 1);
        put_record_byte(rider, status_word + 1, r.stance_bits);
        put_record_byte(rider, flip, r.flip_bits);
        put_record_byte(rider, aim, r.aim_angle);
        put_record_byte(rider, 0x16, 4);
        put_record_word(rider, 0x5C, 0x0102);
        put_record_word(rider, 0x5E, 0x0304);
        const uint32_t t = window + 0x180;
        put_record_word(t, 0x4A, 0x0001);
        put_record_word(t, 0x78, 0x1234);
        put_record_word(t, 0x7C, 0x1234);
        EXPECT_EQ(attach_rider_aim_sprite(0x20, 5, rider, aim_stream_table_067364, attached_frame_table_067aa6, t), t);
        int dx = entry_dx(attached_frame_table_067aa6, r.k);
        if (r.mirrored)
            dx = -dx;
        EXPECT_EQ(record_word(t, 0x04), 0x100 + r.sector) << "the sector's stream";
        // The first argument is an angle added to the aim and stored as a byte, so it wraps: 0x20
        // + 240 = 0x110 is kept as 0x10. It does not alter the sector or the entry, which come
        // from the aim alone.
        EXPECT_EQ(record_byte(t, 0x26), uint8_t(0x20 + r.aim_angle));
        EXPECT_EQ(record_byte(t, 0x25), r.v);
        EXPECT_EQ(int16_t(record_word(t, 0x40)), dx);
        EXPECT_EQ(int16_t(record_word(t, 0x42)), -r.k);
        // Positions are longs with whole pixels in the high word and the fraction below. The cast
        // to 16 bits keeps a negative sum from spreading beyond the high word, and the expected
        // low word is 0.
        EXPECT_EQ(record_long(t, 0x50), uint32_t(uint16_t(50 + dx)) << 16);
        EXPECT_EQ(record_long(t, 0x54), uint32_t(uint16_t(60 - r.k)) << 16);
        EXPECT_EQ(record_byte(t, 0x00), r.mirrored ? 0x11 : 0x01);
        EXPECT_EQ(record_byte(t, 0x60), 0x80);
        EXPECT_EQ(record_byte(t, 0x23), 5);
        EXPECT_EQ(record_byte(t, 0x02), 0x91);
        EXPECT_EQ(record_word(t, 0x48), 0);
        EXPECT_EQ(record_word(t, 0x4A), 0xFFFC);
        expect_attached_fields(t);
        EXPECT_EQ(record_word(t, 0x74), 0x600);
        EXPECT_EQ(record_byte(t, 0x21), 1);
        EXPECT_EQ(record_byte(rider, 0x16), 5);
        EXPECT_EQ(record_word(rider, 0x58), 0x0102);
        EXPECT_EQ(record_word(rider, 0x5A), 0x0304);
    }
}

// With bit 0 set and bit 3 clear, the rider's kind decides between head and second record and
// +0x74 marks are ignored. Otherwise the first marked record of the block is followed, with the
// head as fallback.
TEST_F(sprite_stream_test, an_attached_sprite_follows_the_record_its_status_word_chooses)
{
    struct row {
        const char* name;
        uint16_t status_bits;
        uint8_t kind;
        uint32_t marked; // a record of the block with +0x74 set, or 0
        uint32_t followed;
    };
    const row rows[] = {
        {"bit 0, kind 1: the second record", 0x0001, 1, 0, second},
        {"bit 0, kind 0: the head", 0x0001, 0, rider + 0x200, rider},
        {"no bit 0: the first record with +0x74", 0x0000, 1, rider + 0x200, rider + 0x200},
        {"bits 0 and 3 (riding): the first with +0x74", 0x0009, 1, rider + 0x100, rider + 0x100},
        {"none marked: the head", 0x0000, 0, 0, rider},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start_rider();
        put_record_byte(rider, stance, 1);
        put_record_word(rider, status_word, r.status_bits);
        put_record_byte(rider, 0x20, r.kind);
        // Each of the six records gets its own x, from 100 to 600, so the resulting position tells
        // which one was followed. A mark on rider + 0x200, for instance, must give 500 plus the
        // offset.
        for (uint32_t p = 0; p < 6; ++p)
            put_record_word(rider + 0x80 * p, 0x0C, uint16_t(100 * (p + 1)));
        if (r.marked)
            put_record_byte(r.marked, 0x74, 1);
        uint32_t t = window;
        attach_rider_aim_sprite(0, 0, rider, aim_stream_table_067364, attached_frame_table_067aa6, t);
        bool riding = r.status_bits & 0x08;
        int k = (r.status_bits & 0x01) ? -2 : 0; // aim 0: v = 0
        int dx = entry_dx(attached_frame_table_067aa6, k, riding);
        EXPECT_EQ(record_word(t, 0x50), uint16_t(record_word(r.followed, 0x0C) + dx));
        EXPECT_EQ(record_byte(t, 0x02), riding ? 0x81 : 0x91);
    }
}

// The caller passes the pair's second record, as the search reports it; the function steps back
// 0x80, fills that record as the chain's first and returns it. The count at +0x16 grows by two,
// from 1 to 3, and the partner's +0x23 is one above the given 6.
TEST_F(sprite_stream_test, with_layout_2_the_attached_sprite_is_a_chain_of_two_records)
{
    start_rider();
    put_record_byte(rider, stance, 2);
    put_record_byte(rider, aim, 64);
    put_record_byte(rider, pose_flags, 0x01);
    put_record_byte(rider, 0x16, 1);
    const uint32_t found = window + 0x100; // a pair's second record
    const uint32_t t = window + 0x80, partner = window + 0x100;
    put_record_word(partner, 0x58, 0x1111);
    put_record_word(partner, 0x78, 0x1234);
    put_record_word(partner, 0x31, 0x0909);
    EXPECT_EQ(attach_rider_aim_sprite(0, 6, rider, aim_stream_table_067364, attached_frame_table_067aa6, found), t);
    EXPECT_EQ(record_word(t, 0x04), 0x102);
    EXPECT_EQ(record_byte(t, 0x20), 2);
    EXPECT_EQ(record_byte(t, 0x21), 2);
    EXPECT_EQ(record_byte(t, 0x31), 4);
    EXPECT_EQ(record_word(t, 0x74), 0x7C0) << "pose flag bit 0";
    EXPECT_EQ(record_byte(rider, 0x16), 3);
    EXPECT_EQ(record_byte(partner, 0x23), 7);
    EXPECT_EQ(record_byte(partner, 0x31), 0);
    EXPECT_EQ(record_byte(partner, 0x02), 0x11);
    EXPECT_EQ(record_byte(partner, 0x22), 1);
    EXPECT_EQ(record_byte(partner, 0x20), 2);
    EXPECT_EQ(record_byte(partner, 0x21), 0);
    EXPECT_EQ(record_word(partner, 0x58), 0);
    EXPECT_EQ(record_word(partner, 0x5A), 0);
    EXPECT_EQ(record_byte(partner, 0x26), 64);
    expect_attached_fields(partner);
}

// Stance bit 4 is decided first: its row also has pose flag bit 1 set, yet gets no second sprite.
// Next the pose flag selects its own table, and adds the turned sprite unless status bits 0 and 3
// are both set. The last table serves the remaining case.
TEST_F(sprite_stream_test, the_body_stream_by_stance_with_a_turned_second_sprite)
{
    struct row {
        const char* name;
        uint16_t status_bits;
        uint8_t flags;
        uint32_t table;
        int k; // aim 64: v = 2, entry 8 with stance bit 0
        bool turned;
    };
    const row rows[] = {
        {"stance bit 4", 0x0010, 0x02, attached_frame_table_067fc6, 2, false},
        {"pose flag bit 1: a turned second", 0x0000, 0x02, attached_frame_table_067d36, 2, true},
        {"pose flag bit 1, status bits 0 and 3: none", 0x0009, 0x02, attached_frame_table_067d36, 8, false},
        {"otherwise", 0x0000, 0x00, attached_frame_table_067aa6, 2, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        start_rider();
        put_record_byte(rider, stance, 1);
        put_record_word(rider, status_word, r.status_bits);
        put_record_byte(rider, pose_flags, r.flags);
        put_record_byte(rider, aim, 64);
        const uint32_t first = window, other = window + 0x200;
        select_rider_body_stream(rider, first, other);
        bool riding = r.status_bits & 0x08;
        EXPECT_EQ(int16_t(record_word(first, 0x40)), entry_dx(r.table, r.k, riding));
        EXPECT_EQ(record_byte(first, 0x23), 0);
        if (!r.turned) {
            // The second record was passed in but must stay free when no turned sprite is made, so
            // its status byte is still 0.
            EXPECT_EQ(record_byte(other, 0x02), 0);
            continue;
        }
        // Aim 64 (not above 143): turned by -16, its stream from 0x067384.
        EXPECT_EQ(int16_t(record_word(other, 0x40)), entry_dx(attached_frame_table_068096, 2));
        EXPECT_EQ(record_byte(other, 0x26), 64 - 16);
        EXPECT_EQ(record_word(other, 0x04), 0x202);
        EXPECT_EQ(record_byte(other, 0x23), 2);
        EXPECT_EQ(record_byte(other, 0x02), 1) << "kind 0";
        EXPECT_EQ(record_byte(other, 0x31), 3);
        EXPECT_EQ(record_byte(other, 0x30), 2);
        EXPECT_EQ(record_byte(other, 0x60), 0);
        // Both sprites pass through the attaching code, and each raises the count by one.
        EXPECT_EQ(record_byte(rider, 0x16), 2);
    }
}

// The turn changes the angle at +0x26 but not the stream. Aim 128 mirrored is stored as 144, which
// by itself would be sector 5, yet the code is 0x204, the sector of 128. Codes 0x200 and up come
// from the turned table, 0x102 from the ordinary one.
TEST_F(sprite_stream_test, the_turned_sprite_turns_toward_the_aims_side)
{
    struct row {
        uint8_t aim_angle, flip_bits, layout, kind;
        uint8_t angle;
        uint16_t code;
        uint8_t status;
    };
    const row rows[] = {
        {144, 0, 1, 0, 160, 0x205, 1},   // above 143: +16
        {128, 0x10, 1, 0, 144, 0x204, 1}, // aim 128 mirrored: -16 becomes +16
        {0, 0x10, 1, 0, 16, 0x200, 1},    // aim 0 mirrored: +16 too
        {64, 0, 2, 0, 64, 0x102, 1},      // layout 2: no turn, the first aim table
        {64, 0, 1, 2, 48, 0x202, 0x91},   // kind 2 keeps the attached status
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.aim_angle) << " layout " << int(r.layout));
        start_rider();
        put_record_byte(rider, stance, r.layout);
        put_record_byte(rider, flip, r.flip_bits);
        put_record_byte(rider, aim, r.aim_angle);
        put_record_byte(rider, 0x20, r.kind);
        const uint32_t given = window + 0x100;
        // For layout 2 the given address is the pair's second record, so the fields to check are
        // one record earlier.
        const uint32_t t = r.layout == 2 ? given - 0x80 : given;
        attach_rider_aim_sprite_turned(2, rider, given);
        EXPECT_EQ(record_byte(t, 0x26), r.angle);
        EXPECT_EQ(record_word(t, 0x04), r.code);
        EXPECT_EQ(record_byte(t, 0x02), r.status);
    }
}

// At frame 4 the call returns true and changes nothing. At frame 5 a record in use is cleared and
// the result is false. Frame 6 leaves the record alone, so the mark is matched exactly and a
// caller that skips frame 5 does not get the removal.
TEST_F(sprite_stream_test, the_sixth_record_goes_at_its_stream_mark)
{
    struct row {
        uint8_t frame, status;
        bool flag, cleared;
    };
    const row rows[] = {{4, 0x91, true, false}, {5, 0x91, false, true}, {5, 0x00, false, false}, {6, 0x91, false, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(int(r.frame));
        start_rider();
        const uint32_t sixth = rider + 0x280;
        put_record_byte(sixth, 0x1A, r.frame);
        put_record_byte(sixth, 0x02, r.status);
        put_record_byte(sixth, 0x03, 0x80);
        EXPECT_EQ(remove_part5_at_stream_mark(rider), r.flag);
        EXPECT_EQ(record_byte(sixth, 0x1A), r.cleared ? 0 : r.frame);
        EXPECT_EQ(record_byte(sixth, 0x03), r.cleared ? 0 : 0x80);
    }
}

// The start is seven records above the address in the rider's +0x1C, which is the window's eighth
// record, and the search walks down to the first. Record 4 lies at window + 4 * 0x80 = window +
// 0x200.
TEST_F(sprite_stream_test, the_downward_search_starts_seven_records_up)
{
    start_rider();
    take_window_records(0x1FF);
    EXPECT_TRUE(find_free_record_downward(rider).none);
    take_window_records(0x1EF); // record 4 free, and the ninth taken
    record_search found = find_free_record_downward(rider);
    EXPECT_FALSE(found.none);
    EXPECT_EQ(found.record, window + 0x200);
    take_window_records(0x0FF); // the ninth record lies outside the eight
    EXPECT_TRUE(find_free_record_downward(rider).none);
}

// The stream number is index * 4 + kind: index 3 with kind 3 gives 15, hence code 0x30F, and index
// 2 with kind 1 gives 9. The offset depends on the index alone, and status bit 3 switches to the
// other offset table.
TEST_F(sprite_stream_test, the_rider_effect_object_takes_its_stream_and_place_from_the_offset_index)
{
    struct row {
        uint8_t index, kind, stance_bits;
        uint16_t code;
        int16_t dx, dy;
    };
    const row rows[] = {
        {0, 0, 0x00, 0x300, 10, 20}, {1, 2, 0x00, 0x306, 11, 21}, {3, 3, 0x00, 0x30F, 13, 23},
        {2, 1, 0x08, 0x309, -32, -42}, // riding: the second offset table
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.index) << " kind " << int(r.kind));
        start_rider();
        put_record_byte(rider, offset_index, r.index);
        put_record_byte(rider, 0x20, r.kind);
        put_record_byte(rider, status_word + 1, r.stance_bits);
        // The effect is placed from the rider's long position at +0x50 and +0x54, not from the
        // words at +0x0C and +0x08. The high words are 0x100 and 0x80, to which the table offsets
        // are added.
        put_record_long(rider, 0x50, 0x01000000);
        put_record_long(rider, 0x54, 0x00800000);
        put_record_byte(record, 0x03, 0xFF);
        put_record_byte(record, 0x60, 0xFF);
        start_rider_effect_object(rider, record);
        EXPECT_EQ(record_word(record, 0x04), r.code);
        EXPECT_EQ(record_byte(record, 0x17), 7);
        EXPECT_EQ(int16_t(record_word(record, 0x50)), 0x100 + r.dx);
        EXPECT_EQ(int16_t(record_word(record, 0x54)), 0x80 + r.dy);
        EXPECT_EQ(record_byte(record, 0x02), 0x91);
        EXPECT_EQ(record_byte(record, 0x03), 0x00);
        EXPECT_EQ(record_byte(record, 0x60), 0x00) << "cleared first";
        EXPECT_EQ(record_byte(record, 0x0F), 32);
        EXPECT_EQ(record_word(record, 0x10), 64);
        EXPECT_EQ(record_word(record, 0x14), 64);
        EXPECT_EQ(record_byte(record, 0x1A), 5);
        EXPECT_EQ(record_byte(record, 0x21), 1);
        EXPECT_EQ(record_byte(record, 0x06), 64);
        EXPECT_EQ(record_word(record, 0x30), 120);
        EXPECT_EQ(record_long(record, 0x44), rider);
    }
}

// The spares are tried from the block's sixth record down to its fourth. If all three are taken
// the effect is dropped, and the loop below then checks that none of them was written.
TEST_F(sprite_stream_test, the_effect_0678e2_takes_the_first_free_spare_record)
{
    struct row {
        uint8_t taken; // bit 0 record 5, bit 1 record 4, bit 2 record 3
        uint32_t part;
    };
    const row rows[] = {{0, rider + 0x280}, {1, rider + 0x200}, {3, rider + 0x180}, {7, 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(int(r.taken));
        start_rider();
        put_record_long(rider, 0x50, 0x00400000);
        put_record_long(rider, 0x54, 0x00300000);
        put_record_byte(rider, 0x06, 0x10);
        const uint32_t spares[3] = {rider + 0x280, rider + 0x200, rider + 0x180};
        for (uint32_t i = 0; i < 3; ++i) {
            put_record_byte(spares[i], 0x02, (r.taken >> i) & 1 ? 0x81 : 0x00);
            put_record_byte(spares[i], 0x1A, 0x66);
        }
        // The search has to run before the spawn. Spawning sets the record's status byte, so a
        // later search would skip it and report the next spare instead.
        record_search spare = find_free_player_part(rider);
        EXPECT_EQ(spare.none, r.part == 0);
        spawn_rider_effect_0678e2(rider);
        for (uint32_t s : spares) {
            if (s != r.part) {
                EXPECT_EQ(record_byte(s, 0x1A), 0x66) << std::hex << s << " untouched";
                continue;
            }
            EXPECT_EQ(spare.record, s);
            EXPECT_EQ(record_word(s, 0x04), 0x3AB);
            EXPECT_EQ(record_byte(s, 0x17), 3);
            EXPECT_EQ(record_word(s, 0x50), 0x40);
            // The effect sits 22 pixels above the rider's position and has the same x. Its +0x06
            // is copied from the rider, unlike the attached sprites, which get a fixed 64.
            EXPECT_EQ(record_word(s, 0x54), 0x30 - 22);
            EXPECT_EQ(record_byte(s, 0x02), 0x91);
            EXPECT_EQ(record_word(s, 0x10), 64);
            EXPECT_EQ(record_word(s, 0x14), 64);
            EXPECT_EQ(record_byte(s, 0x1A), 10);
            EXPECT_EQ(record_byte(s, 0x21), 1);
            EXPECT_EQ(record_byte(s, 0x06), 0x10);
        }
    }
}

} // namespace
