// The carriers and the pieces that move by angles, through the real object
// loop: the boarding carriers' wait for the camera and the riders, their
// journeys, sounds and published motion; the rising carrier's hold, its
// streams and its rise; the drifting carrier's acceleration, spawn and cull;
// the wheel's platforms; the exploding piece that sets a carrier off; the
// homing flyer's round of the players; the thrown piece's launch and
// landing; the liftable spawner's taking, launch and reset. Riders and
// takers are the bytes they write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/tests/types/set_piece_fixture.h"
#include "dustmoor/types/set_pieces.h"
#include "runtime/src/ram_access.h"
#include "tests/support/child_process.h"
#include "tests/support/queue_readers.h"

namespace {

// The head record that most tests use. A piece's further parts follow it at steps of 0x80, so part
// k is read at carrier + 0x80 * k.
constexpr uint32_t carrier = 0x180400;

constexpr int8_t boarding_type = 0x40, second_boarding_type = 0x41, rising_type = 0x42, drifting_type = 0x43;
constexpr int8_t wheel_type = 0x44, exploding_type = 0x45, flyer_type = 0x46, thrown_type = 0x47;
constexpr int8_t liftable_type = 0x48;
// The base of a run of type numbers: the sector scripts below spawn 0x50 to 0x5F, so a new piece
// type in this fixture has to stay out of that range.
constexpr uint8_t spawned_type = 0x50;
constexpr uint32_t sector_scripts = 0x0A8000;

// Writes the type entries, part lists and spawn scripts of the pieces into the program image
// before each test. A test then calls start(), places a piece with set_up() and the same part
// count as given here, and drives it by writing record bytes between frames.
struct carrier_test : set_piece_test {
    void SetUp() override
    {
        set_piece_test::SetUp();
        put_piece(program, boarding_type, 0x0425C4, 0x042618, 3);
        put_type_entry(program, second_boarding_type, 0x0426C8);
        put_piece(program, rising_type, 0x041E74, 0x041EE8, 8);
        // The closing 0xC0 is the kind that the exploding piece looks for at +0x6E of what lies
        // below it; the case table for that piece swaps it for 0xA0 to show a refusal.
        put_piece(program, drifting_type, 0x041FFA, 0x04207A, 10, 0x2000, 0xC0);
        put_spawn_script(program, 0x0420F4, spawned_type);
        put_piece(program, wheel_type, 0x042AAA, 0x042B06, 6);
        put_piece(program, exploding_type, 0x042134, 0x042180, 2);
        put_piece(program, flyer_type, 0x0413E4, 0x04144E, 1);
        put_type_entry(program, thrown_type, 0x042968);
        put_part_list(program, 0x0429AC, {{0x0200, 0x8010, 0xFFFF, 0, 0}});
        // State 0 is the set-up, 1 waits for the pose, 2 flies and settles, and 3 frees the
        // record. The tests enter states 2 and 3 by writing +0x31 themselves.
        put_state_table(program, 0x042978, {{0, 0x042984}, {1, 0x0429B4}, {2, 0x0429E4}, {3, 0x042A5C}});
        put_piece(program, liftable_type, 0x04278C, 0x0427EE, 3, 0x0000);
        // Sixteen scripts, 16 bytes apart, behind a table of longs. Each spawns a type of its own,
        // so the spawned type alone tells which sector was chosen: sector 6 gives 0x50 + 6 = 0x56.
        for (uint32_t k = 0; k < 16; ++k) {
            put_long(program, 0x0428A8 + 4 * k, sector_scripts + 16 * k);
            put_spawn_script(program, sector_scripts + 16 * k, uint8_t(spawned_type + k));
        }
    }
    // Reads the state byte of the head at 0x180400 unless told otherwise. Tests that put their
    // pieces elsewhere must pass the record.
    uint8_t state(uint32_t record = carrier) { return record_byte(record, 0x31); }
};

// ------------------------------------------------------- boarding carriers

TEST_F(carrier_test, the_boarding_carrier_waits_for_the_camera_then_for_every_player_in_one_frame)
{
    start();
    write_work_byte(player_count, 2);
    set_up(carrier, boarding_type, 3);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_long(carrier, 0x4C), 0x044470u);
    // One pixel short of the threshold: three frames here must change nothing, neither the state
    // nor the published pointer, while 2496 moves both in a single frame.
    write_work_word(map_scroll_x, 2495);
    run_type_frames(3);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(read_work_long(set_piece_pointer_105852), 0u);
    write_work_word(map_scroll_x, 2496);
    run_type_frames(1);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(read_work_long(set_piece_pointer_105852), carrier);

    // One rider a frame never adds up: the count is cleared every frame.
    for (uint32_t frame = 0; frame < 4; ++frame) {
        // With two players in the game, a count of 1 written in four successive frames would board
        // the carrier if it were summed. The zero read back after each frame shows why riders have
        // to write it anew every time.
        put_record_byte(carrier, 0x35, 1);
        run_type_frames(1);
        EXPECT_EQ(record_byte(carrier, 0x35), 0);
    }
    EXPECT_EQ(state(), 2);
    // Marks all three parts as held, so that the checks after boarding can tell which of them were
    // resumed and which were left alone.
    for (uint32_t k = 0; k < 3; ++k)
        put_record_byte(carrier + 0x80 * k, 0x16, 0x04);
    put_record_byte(carrier, 0x35, 2);
    run_type_frames(1);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(read_work_byte(carrier_boarded_105856), 1);
    EXPECT_EQ(record_byte(carrier, 0x16), 0);
    EXPECT_EQ(record_byte(carrier + 0x80, 0x16), 0x04) << "only the head and the part +0x100 resume";
    EXPECT_EQ(record_byte(carrier + 0x100, 0x16), 0);
    // 0xFF80 is -128. Speeds are in 1/256 pixel a frame, so the carrier starts down at half a
    // pixel a frame, and the word at +0x42 publishes the same value for its riders.
    EXPECT_EQ(record_word(carrier, 0x7C), 0xFF80);
    EXPECT_EQ(record_word(carrier, 0x42), 0xFF80);
    EXPECT_EQ(record_word(carrier, 0x40), 0);
    run_type_frames(1);
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_word(carrier, 0x78), 128);
    EXPECT_EQ(record_word(carrier, 0x40), 128);

    // Empties the queue, so that the sounds counted below come from the journey and not from the
    // boarding.
    take_queued_sounds();
    std::vector<uint32_t> sound_frames;
    // The sound falls on frames whose vblank count is a multiple of 64. Any 128 frames in a row
    // hold two of those, so the test need not know the count it starts from.
    for (uint32_t frame = 0; frame < 128; ++frame) {
        run_type_frames(1);
        if (take_queued_sounds() == std::vector<uint8_t>{86}) {
            EXPECT_EQ(read_work_byte(vblank_count_low) & 63, 0);
            sound_frames.push_back(frame);
        }
    }
    EXPECT_EQ(sound_frames.size(), 2u);
    EXPECT_EQ(sound_frames[1] - sound_frames[0], 64u);
    // At scroll 4096 the journey ends without a change of state: the carrier stays in 4 with both
    // speeds and both published words at zero, so riders are no longer carried along.
    write_work_word(map_scroll_x, 4096);
    run_type_frames(1);
    EXPECT_EQ(state(), 4);
    for (uint32_t field : {0x78u, 0x7Cu, 0x40u, 0x42u})
        EXPECT_EQ(record_word(carrier, field), 0) << field;
}

TEST_F(carrier_test, the_boarding_carrier_wants_the_count_to_equal_the_player_count)
{
    // The test is for equality, not for enough riders: two aboard with one player in the game
    // keeps the carrier waiting just as three of four does.
    struct count_case {
        uint8_t players;
        uint8_t aboard;
        bool boards;
    } cases[] = {{2, 2, true}, {4, 3, false}, {1, 2, false}, {4, 4, true}};
    for (const count_case& c : cases) {
        start();
        write_work_byte(player_count, c.players);
        write_work_word(map_scroll_x, 3000);
        set_up(carrier, boarding_type, 3);
        // This frame takes the carrier from state 1 to 2, as the scroll is already past 2496. The
        // riders are written only afterwards, because a count written earlier would be cleared by
        // it.
        run_type_frames(1);
        put_record_byte(carrier, 0x35, c.aboard);
        run_type_frames(1);
        EXPECT_EQ(state(), c.boards ? 3 : 2) << int(c.aboard) << " of " << int(c.players);
        EXPECT_EQ(read_work_byte(carrier_boarded_105856), c.boards ? 1 : 0);
    }
}

TEST_F(carrier_test, the_second_boarding_carrier_sinks_to_176_then_two_frames_more)
{
    // At one pixel a frame the stay in state 3 is y - 176 frames, but never under two: 200 gives
    // 24, 179 gives 3, and 178, 176 and 150 all give 2. A start below 176 is therefore not raised
    // back to it.
    struct sink_case {
        int16_t y;
        uint32_t frames_in_state_3;
    } cases[] = {{200, 24}, {179, 3}, {178, 2}, {176, 2}, {150, 2}};
    for (const sink_case& c : cases) {
        start();
        set_up(carrier, second_boarding_type, 3, 100, c.y);
        EXPECT_EQ(record_byte(carrier, 0x13), 1);
        EXPECT_EQ(record_long(carrier, 0x4C), 0x044470u);
        // Unlike the first boarding carrier, this one leaves state 1 with no scroll set and no
        // rider count written.
        run_type_frames(3);
        EXPECT_EQ(state(), 2) << "three frames in state 1";
        EXPECT_EQ(record_word(carrier, 0x7C), 0xFF00);
        EXPECT_EQ(record_word(carrier, 0x42), 0xFF00);
        run_type_frames(1);
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(record_word(carrier, 0x78), 256);
        uint32_t frames = 0;
        // The limit of 100 ends the loop if the state never changes, so a failure shows up as a
        // wrong count and not as a hang.
        while (state() == 3 && frames < 100) {
            run_type_frames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames_in_state_3) << c.y;
        // Once low enough, the descent drops from 256 to 128, half a pixel a frame, and in state 5
        // the sideways speed is halved to match.
        EXPECT_EQ(record_word(carrier, 0x7C), 0xFF80);
        run_type_frames(1);
        EXPECT_EQ(state(), 5);
        EXPECT_EQ(record_word(carrier, 0x78), 128);
        EXPECT_EQ(record_word(carrier, 0x40), 128);
        write_work_word(map_scroll_x, 4096);
        run_type_frames(1);
        EXPECT_EQ(record_word(carrier, 0x78), 0);
        EXPECT_EQ(record_word(carrier, 0x7C), 0);
    }
}

// ------------------------------------------------------- the rising carrier

TEST_F(carrier_test, the_rising_carrier_is_held_by_the_flag_and_publishes_its_placed_motion)
{
    start();
    // A nonzero flag holds the carrier in state 1; clearing it further down is what releases it.
    write_work_byte(object_flag_104318, 1);
    set_up(carrier, rising_type, 8);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(carrier, 0x18), 1);
    // All eight parts are marked as held. The mark must survive the whole wait and go from every
    // part on release, in contrast to the boarding carrier, where one part keeps it.
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(record_byte(carrier + 0x80 * k, 0x06), 8) << k;
        put_record_byte(carrier + 0x80 * k, 0x16, 0x04);
    }
    write_work_word(scroll_delta_104110, 3);
    write_work_word(scroll_delta_104112, 2);
    type_frames.stream_heads.clear();
    // Twenty frames must record 40 stream heads, two a frame. Dropping either step would halve the
    // number and change how fast the streams run.
    run_type_frames(20);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(carrier + 0x380, 0x16), 0x04);
    EXPECT_EQ(record_long(carrier, 0x4C), 0u) << "left without an animation set";
    EXPECT_EQ(type_frames.stream_heads.size(), 40u) << "its own stream step and the loop's";
    // The carrier has no speed of its own here, so the words show the scroll deltas alone: +3
    // pixels becomes 768 across, and 2 becomes -512 upwards, with the sign turned.
    EXPECT_EQ(record_word(carrier, 0x40), 3 * 256);
    EXPECT_EQ(record_word(carrier, 0x42), uint16_t(-2 * 256));
    // A box offset moved since the last placement (as the streams move it)
    // shows in the words for one frame.
    put_record_word(carrier, 0x68, 5);
    run_type_frames(1);
    // The 5 pixels of the box offset add to the scroll's 3, giving 8 * 256. In the next frame the
    // offset no longer differs from the last placement, and the word falls back to 3 * 256.
    EXPECT_EQ(record_word(carrier, 0x40), 8 * 256);
    run_type_frames(1);
    EXPECT_EQ(record_word(carrier, 0x40), 3 * 256);

    write_work_byte(object_flag_104318, 0);
    run_type_frames(1);
    EXPECT_EQ(state(), 2);
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(record_byte(carrier + 0x80 * k, 0x16), 0) << k;

    // The stream's marked entry, on its last frame, once the game flow has advanced.
    write_work_word(scroll_delta_104110, 0);
    // With both deltas at zero, the motion checked further down is the carrier's own.
    write_work_word(scroll_delta_104112, 0);
    // Each case misses one of the three conditions: the game phase is still 0, the countdown is 2
    // and not 1, or the frame flags lack bit 0x08. None may move the carrier on.
    struct entry_case {
        uint8_t phase;
        uint8_t frame_flags;
        uint8_t countdown;
    } waits[] = {{0, 0x48, 1}, {1, 0x48, 2}, {1, 0x40, 1}};
    for (const entry_case& c : waits) {
        write_work_byte(game_phase_step, c.phase);
        put_record_byte(carrier, 0x1A, c.frame_flags);
        put_record_byte(carrier, 0x17, c.countdown);
        run_type_frames(1);
        EXPECT_EQ(state(), 2);
    }
    // Now all three conditions hold together; the game phase is still 1 from the last case.
    put_record_byte(carrier, 0x1A, 0x48);
    put_record_byte(carrier, 0x17, 1);
    // A nonzero value, so that the zero read after the change of state proves that the byte was
    // cleared.
    put_record_byte(carrier, 0x16, 0x08);
    run_type_frames(1);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(carrier, 0x13), 2);
    EXPECT_EQ(record_byte(carrier, 0x16), 0);

    // The animation ends at the third frame from here, and the state follows one frame later,
    // hence three frames without a change and a fourth with it.
    end_animation_at(carrier, type_frames.frame + 3);
    run_type_frames(3);
    EXPECT_EQ(state(), 3);
    run_type_frames(1);
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_word(carrier, 0x7C), 128);

    // Moved by hand, the carrier publishes the move from its placed position.
    uint16_t placed_y = record_word(carrier, 0x3E);
    // The position is a long with whole pixels in its upper word, so 380 is shifted by 16. The
    // placed position is read beforehand, because the published word is the difference from it.
    put_record_long(carrier, 0x54, 380u << 16);
    run_type_frames(1);
    EXPECT_EQ(record_word(carrier, 0x42), uint16_t((380 - placed_y) * 256));
    // Together with the frame above this makes eight frames at half a pixel, so 380 rises to 384.
    // The state changes one frame after that height is reached.
    run_type_frames(7);
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_word(carrier, 0x54), 384) << "half a pixel a frame";
    EXPECT_EQ(record_word(carrier, 0x42), 0) << "its own rise is placed after the words";
    run_type_frames(1);
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(record_word(carrier, 0x7C), 0);
    uint16_t words[2] = {record_word(carrier, 0x40), record_word(carrier, 0x42)};
    // A new scroll delta would change the words if state 5 still computed them, so unchanged words
    // show that the last values stay in place.
    write_work_word(scroll_delta_104110, 9);
    run_type_frames(3);
    EXPECT_EQ(record_word(carrier, 0x40), words[0]) << "state 5 does nothing at all";
    EXPECT_EQ(record_word(carrier, 0x42), words[1]);
    EXPECT_EQ(record_word(carrier, 0x54), 384);
}

// ----------------------------------------------------- the drifting carrier

TEST_F(carrier_test, the_drifting_carrier_sets_off_with_its_spawn_and_holds_its_speed_at_512)
{
    start();
    set_up(carrier, drifting_type, 10, 500, 100);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_long(carrier, 0x4C), 0x043FACu);
    // The parts fall into two groups, 0 to 4 and 5 to 9, with different values at +0x06. Parts 2
    // and 6 are the ones marked at +0x18.
    for (uint32_t k = 0; k < 10; ++k) {
        EXPECT_EQ(record_byte(carrier + 0x80 * k, 0x06), k < 5 ? 4 : 64) << k;
        EXPECT_EQ(record_byte(carrier + 0x80 * k, 0x18), k == 2 || k == 6 ? 1 : 0) << k;
    }
    run_type_frames(10);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(spawned_types(), std::vector<uint8_t>{});

    // The carrier never leaves state 1 by itself; state 2 is written from outside, here by the
    // test and in play by the exploding piece.
    put_record_byte(carrier, 0x31, 2);
    run_type_frames(1);
    EXPECT_EQ(state(), 3);
    // 0xFFFE is -2, added to the speed every frame. The first step is already applied in the frame
    // that sets off.
    EXPECT_EQ(record_word(carrier, 0x7A), 0xFFFE);
    EXPECT_EQ(record_word(carrier, 0x40), 0xFFFE) << "the speed that the motion step applies";
    ASSERT_EQ(spawned_types(), std::vector<uint8_t>{spawned_type});
    EXPECT_EQ(record_word(0x180C00, 0x50), 256);
    EXPECT_EQ(record_word(0x180C00, 0x54), 160);

    std::vector<int16_t> speeds;
    // The frame above left the speed at -2, so speeds[n] is -2 * (n + 2) until the limit: index
    // 254 gives -512 and 255 gives -514. The check comes before the next addition, so the speed
    // overshoots for one frame, then is set to -512 and the acceleration is cleared.
    for (uint32_t frame = 0; frame < 260; ++frame) {
        run_type_frames(1);
        int16_t speed = int16_t(record_word(carrier, 0x78));
        speeds.push_back(speed);
        ASSERT_EQ(record_word(carrier, 0x40), uint16_t(speed)) << frame;
    }
    EXPECT_EQ(speeds[254], -512);
    EXPECT_EQ(speeds[255], -514) << "the frame before the check";
    EXPECT_EQ(speeds[256], -512);
    EXPECT_EQ(speeds[259], -512);
    EXPECT_EQ(record_word(carrier, 0x7A), 0);
}

TEST_F(carrier_test, a_script_step_that_spawns_nothing_writes_no_record)
{
    // Replaces the fixture's spawn script with a lone 0x80 step, which creates no object. It has
    // to be written before start() and set_up().
    put_object_script(program, 0x0420F4, {{0x80, 0, 0, 0, 0, 0, 0}});
    start();
    set_up(carrier, drifting_type, 10);
    put_record_byte(carrier, 0x31, 2);
    // Its result is 15, with no new object whose position could be set.
    child_result result = run_in_child([this] {
        run_type_frames(1);
        EXPECT_EQ(state(), 3);
        EXPECT_EQ(spawned_types(), std::vector<uint8_t>{});
    });
    EXPECT_EQ(result.exit_status, 0) << result.error_text;
}

TEST_F(carrier_test, the_drifting_carrier_is_freed_past_the_left_edge_with_the_margin)
{
    // Without a margin the last position kept is -47. A margin moves the edge left by its own
    // size: 56 puts it at -48 - 56 = -104, so -103 is kept and -48 is well inside. The arcade
    // build leaves these cases out.
    struct edge_case {
        int16_t x;
        uint16_t margin;
        bool kept;
    } cases[] = {{-47, 0, true}, {-48, 0, false},
#if !DUSTMOOR_ARCADE
                 {-103, 56, true}, {-104, 56, false}, {-48, 56, true},
#endif
    };
    for (const edge_case& c : cases) {
        start();
        set_margins(c.margin, 0);
        set_up(carrier, drifting_type, 10);
        // The position is written after the set-up, straight into the record, so the first frame
        // that follows already tests the edge.
        put_record_word(carrier, 0x50, uint16_t(c.x));
        run_type_frames(1);
        EXPECT_EQ(live(carrier), c.kept) << c.x << " " << c.margin;
    }
    // Takes back the margin of the last case, so that it does not outlast this test.
    set_margins(0, 0);
}

// ------------------------------------------------------------------ wheel

TEST_F(carrier_test, the_wheel_moves_its_platforms_to_opposite_points_every_eighth_frame)
{
    start();
    set_up(carrier, wheel_type, 6);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_long(carrier, 0x4C), 0x04483Eu);
    for (uint32_t k = 0; k < 6; ++k)
        EXPECT_EQ(record_byte(carrier + 0x80 * k, 0x06), 16);
    // The platforms are parts 4 and 5 of the wheel's six, at 4 * 0x80 and 5 * 0x80 from the head.
    const uint32_t a = carrier + 0x200, b = carrier + 0x280;
    uint32_t moves = 0;
    for (uint32_t frame = 0; frame < 512; ++frame) {
        // The offsets are saved before the frame, because the published motion is checked against
        // how far they moved in it.
        int16_t old_a[2] = {int16_t(record_word(a, 0x58)), int16_t(record_word(a, 0x5A))};
        int16_t old_b[2] = {int16_t(record_word(b, 0x58)), int16_t(record_word(b, 0x5A))};
        uint8_t angle_before = record_byte(carrier, 0x26);
        run_type_frames(1);
        uint8_t turned = record_byte(carrier, 0x26);
        // The angle steps in the first frame and then every second one.
        ASSERT_EQ(turned, uint8_t(angle_before + (frame % 2 == 0 ? 1 : 0))) << frame;
        for (uint32_t platform : {a, b}) {
            ASSERT_EQ(record_word(platform, 0x64), 56);
            ASSERT_EQ(record_word(platform, 0x66), 8);
        }
        // The platforms move when the angle has just reached a multiple of 4. The angle needs two
        // frames a step, so that is every eighth frame, and 512 frames give 64 moves.
        bool moved = turned != angle_before && (turned & 3) == 0;
        if (!moved) {
            // In a frame without a move, the words at +0x40 and +0x42 hold the platform's offset
            // itself, not shifted by 8 and not a motion. Only a move replaces them with the change
            // times 256.
            ASSERT_EQ(record_word(a, 0x40), uint16_t(old_a[0])) << frame;
            ASSERT_EQ(record_word(a, 0x42), uint16_t(old_a[1])) << frame;
            ASSERT_EQ(record_word(b, 0x58), uint16_t(old_b[0]));
            continue;
        }
        ++moves;
        // 0x3800 is 56 * 256, so the angle helper serves here to get a point on a circle of 56
        // pixels, and the shift by 8 leaves whole pixels. The second platform takes the same point
        // with both signs turned.
        velocity_components v = velocity_from_angle(turned, 0x3800);
        int16_t cx = int16_t(v.x >> 8), cy = int16_t(v.y >> 8);
        ASSERT_EQ(record_word(a, 0x58), uint16_t(cx)) << frame;
        // The platform sits 8 pixels below its point on the circle and its box offset another 8
        // below that, for both platforms alike.
        ASSERT_EQ(record_word(a, 0x5A), uint16_t(cy - 8));
        ASSERT_EQ(record_word(a, 0x68), uint16_t(cx));
        ASSERT_EQ(record_word(a, 0x6A), uint16_t(cy - 16));
        ASSERT_EQ(record_word(b, 0x58), uint16_t(-cx));
        ASSERT_EQ(record_word(b, 0x5A), uint16_t(-cy - 8));
        ASSERT_EQ(record_word(b, 0x6A), uint16_t(-cy - 16));
        ASSERT_EQ(record_word(a, 0x40), uint16_t((cx - old_a[0]) * 256)) << frame;
        ASSERT_EQ(record_word(a, 0x42), uint16_t((cy - 8 - old_a[1]) * 256));
        ASSERT_EQ(record_word(b, 0x40), uint16_t((-cx - old_b[0]) * 256));
        ASSERT_EQ(record_word(b, 0x42), uint16_t((-cy - 8 - old_b[1]) * 256));
        // Shifting rounds each coordinate down to a whole pixel, so the distance from the hub may
        // differ a little from 56. The bounds allow 54 to 57.
        ASSERT_GE(cx * cx + cy * cy, 54 * 54);
        ASSERT_LE(cx * cx + cy * cy, 57 * 57);
        if (turned == 64) {
            EXPECT_EQ(cx, 56) << "a quarter turn puts A on the right";
            EXPECT_EQ(cy, 0);
        }
    }
    EXPECT_EQ(moves, 64u);
    // The angle is a byte: 512 frames make 256 steps, which wrap to 0.
    EXPECT_EQ(record_byte(carrier, 0x26), 0) << "a whole turn in 512 frames";
    EXPECT_EQ(record_word(a, 0x5A), 56 - 8) << "A back at the top";
}

// -------------------------------------------------------- exploding piece

constexpr uint32_t drifting = 0x180200; // among the solid objects' slots
// The carrier's ten parts fill 0x180200 to 0x1806FF, so this record is clear of them. As it comes
// later in slot order, a state it writes into the carrier is acted on in the next frame. The
// fixture's default record lies among those parts, so these tests name the record they read.
constexpr uint32_t exploding = 0x180800; // after it in slot order

struct exploding_test : carrier_test {
    // The carrier at (150, 100), its head's box 32 by 8 around it; the piece
    // 15 above, so that its probe point (0, -10) lies in that box.
    void set_up_pair()
    {
        start();
        put_type_object(drifting, drifting_type, 10, 0, 150, 100);
        put_type_object(exploding, exploding_type, 2, 0, 150, 115);
        run_type_frames(1);
        // The box is written after the first frame, which runs the set-up of both pieces. The
        // probe is at 115 - 10 = 105, five pixels above the carrier's centre and so within the box
        // height of 8.
        put_record_word(drifting, 0x64, 32);
        put_record_word(drifting, 0x66, 8);
    }
};

TEST_F(exploding_test, the_piece_waits_for_the_screen_then_explodes_and_sets_the_carrier_below_off)
{
    set_up_pair();
    EXPECT_EQ(state(exploding), 1);
    EXPECT_EQ(record_long(exploding, 0x4C), 0x0440D6u);
    EXPECT_EQ(record_byte(exploding, 0x06), 32);
    EXPECT_EQ(record_byte(exploding + 0x80, 0x06), 32);
    EXPECT_EQ(record_word(exploding, 0x34), 4);
    // At x 352 the piece counts as off the screen. It waits in state 1, and bit 0x02 at +0x02
    // stays set until it has been seen.
    put_record_word(exploding, 0x50, 352);
    run_type_frames(2);
    EXPECT_EQ(state(exploding), 1);
    EXPECT_EQ(record_byte(exploding, 0x02) & 0x02, 0x02);
    put_record_word(exploding, 0x50, 150);
    run_type_frames(1);
    EXPECT_EQ(state(exploding), 2);
    EXPECT_EQ(record_byte(exploding, 0x02) & 0x02, 0) << "the loop's own cull from now on";
    // The word 4 at +0x34 gives the length of this state: three frames leave it unchanged and the
    // fourth ends it.
    run_type_frames(3);
    EXPECT_EQ(state(exploding), 2);
    take_queued_sounds();
    run_type_frames(1);
    EXPECT_EQ(state(exploding), 3);
    run_type_frames(1);
    EXPECT_EQ(state(exploding), 4);
    EXPECT_EQ(record_byte(exploding, 0x03) & 0x30, 0x30);
    EXPECT_EQ(record_long(exploding, 0x4C), 0x0309CCu);
    EXPECT_EQ(record_byte(exploding, 0x13), 0);
    EXPECT_EQ(record_byte(exploding + 0x80, 0x06), 64);
    EXPECT_EQ(read_work_byte(flash_counter), 32);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{3});
    EXPECT_EQ(read_work_byte(sway_state_10619d), 48);
    EXPECT_EQ(read_work_byte(sway_script_106184), 1);

    // The animation ends two frames on. The piece sets the carrier off and frees itself together,
    // one frame later.
    end_animation_at(exploding, type_frames.frame + 2);
    run_type_frames(2);
    EXPECT_EQ(state(drifting), 1) << "not before the explosion's animation ends";
    EXPECT_TRUE(live(exploding));
    run_type_frames(1);
    EXPECT_EQ(state(drifting), 2);
    EXPECT_FALSE(live(exploding));
    // The explosion only wrote state 2; the carrier's own step now turns that into 3, the
    // travelling state.
    run_type_frames(1);
    EXPECT_EQ(state(drifting), 3) << "the carrier is on its way";
}

TEST_F(exploding_test, only_a_waiting_carrier_under_the_piece_is_set_off_and_the_piece_ends_all_the_same)
{
    // Only a carrier in state 1, of kind 0xC0 and under the probe, goes to state 2. Any other
    // state is left as it was, so a carrier on its way is not started twice.
    struct below_case {
        const char* name;
        uint8_t carrier_state;
        uint8_t kind;
        int16_t piece_x;
        uint8_t after;
    } cases[] = {{"waiting", 1, 0xC0, 150, 2},  {"travelling", 3, 0xC0, 150, 3}, {"idle", 4, 0xC0, 150, 4},
                 {"another kind", 1, 0xA0, 150, 1}, {"beside it", 1, 0xC0, 250, 1}};
    for (const below_case& c : cases) {
        SCOPED_TRACE(c.name);
        set_up_pair();
        put_record_byte(drifting, 0x31, c.carrier_state);
        put_record_byte(drifting, 0x6E, c.kind);
        put_record_word(exploding, 0x50, uint16_t(c.piece_x));
        // Starts directly in the last state, so each case needs a single frame. The fields filled
        // below would keep their values if the piece were not freed.
        put_record_byte(exploding, 0x31, 4);
        for (uint32_t field : {0x00u, 0x06u})
            put_record_word(exploding, field, 0x0101);
        put_record_word(exploding, 0x60, 0x0010);
        put_record_byte(exploding, 0x16, 0x04);
        run_type_frames(1);
        EXPECT_EQ(state(drifting), c.after);
        for (uint32_t field : {0x00u, 0x02u, 0x06u, 0x22u, 0x60u})
            EXPECT_EQ(record_word(exploding, field), 0) << field;
        // The probe asks the objects first and the map only when no box is hit. A carrier of the
        // wrong kind or state still counts as a hit, so only the piece at x 250 reaches the map.
        EXPECT_EQ(terrain_double.calls.size(), c.piece_x == 250 ? 1u : 0u) << "the map only beside the carrier";
    }
}

TEST_F(exploding_test, a_sway_that_may_not_start_is_left_alone)
{
    set_up_pair();
    put_record_byte(exploding, 0x31, 3);
    // A sway state of 0x80 refuses a new sway, and the script number 7 must survive with it. The
    // flash and the sound do not depend on that and happen all the same.
    write_work_byte(sway_state_10619d, 0x80);
    write_work_byte(sway_script_106184, 7);
    take_queued_sounds();
    run_type_frames(1);
    EXPECT_EQ(read_work_byte(sway_state_10619d), 0x80);
    EXPECT_EQ(read_work_byte(sway_script_106184), 7);
    EXPECT_EQ(read_work_byte(flash_counter), 32);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{3});
}

// ------------------------------------------------------------ homing flyer

struct flyer_test : carrier_test {
    // Joined players stand live (+0x02 bit 0) 100 pixels above the flyer.
    void set_up_flyer(uint8_t joined)
    {
        start();
        write_work_byte(joined_players, joined);
        // Bit n of the argument stands for player n + 1, so 0x05 puts players 1 and 3 in the game.
        for (uint32_t n = 0; n < 4; ++n) {
            put_record_byte(player_heads[n], 0x02, (joined >> n) & 1);
            put_record_word(player_heads[n], 0x3C, 100);
            put_record_word(player_heads[n], 0x3E, 200);
        }
        // The flyer is set up last, because it copies the joined players into +0x34 at that
        // moment.
        set_up(carrier, flyer_type, 1);
    }
};

TEST_F(flyer_test, the_flyer_flies_48_frames_straight_along_angle_96)
{
    set_up_flyer(0x0F);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_long(carrier, 0x4C), 0x042F9Au);
    EXPECT_EQ(record_byte(carrier, 0x06), 128);
    EXPECT_EQ(record_byte(carrier, 0x34), 0x0F);
    EXPECT_EQ(record_byte(carrier, 0x29), 4);
    // 832 / 256 is 3.25 pixels a frame. The speed stays the same for the whole flight; turning
    // only splits it anew between the two axes.
    EXPECT_EQ(record_word(carrier, 0x76), 832);
    EXPECT_EQ(record_byte(carrier, 0x26), 96);
    velocity_components v = velocity_from_angle(96, 832);
    EXPECT_EQ(record_word(carrier, 0x78), uint16_t(v.x));
    EXPECT_EQ(record_word(carrier, 0x7C), uint16_t(v.y));
    run_type_frames(47);
    EXPECT_EQ(state(), 1);
    run_type_frames(1);
    EXPECT_EQ(state(), 2);
}

TEST_F(flyer_test, with_no_joined_players_the_flyer_leaves_toward_angle_32_at_once)
{
    set_up_flyer(0);
    run_type_frames(48);
    run_type_frames(1);
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_byte(carrier, 0x27), 32);
    EXPECT_EQ(record_byte(carrier, 0x32), 4);
    run_type_frames(1);
    // The turn from 96 toward 32 goes 4 at a time, so the first step gives 92.
    EXPECT_EQ(record_byte(carrier, 0x26), 92);
    EXPECT_EQ(record_byte(carrier, 0x16) & 1, 1);
    put_record_word(carrier, 0x50, 352);
    run_type_frames(1);
    EXPECT_FALSE(live(carrier)) << "out of the object loop's rectangle";
}

TEST_F(flyer_test, the_flyer_homes_on_each_joined_player_and_takes_the_next_when_one_is_lost)
{
    set_up_flyer(0x05);
    // 48 frames of straight flight and one more to choose a target. The number at +0x12 counts
    // players from 1.
    run_type_frames(49);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(carrier, 0x12), 1);
    // Puts the player exactly above wherever the flyer has got to, so that the wanted angle is 0
    // whatever the straight flight covered.
    put_record_word(player_heads[0], 0x3C, record_word(carrier, 0x3C));
    put_record_word(player_heads[0], 0x3E, uint16_t(record_word(carrier, 0x3E) + 100));
    run_type_frames(1);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(carrier, 0x27), 0) << "the player straight above";
    EXPECT_EQ(record_byte(carrier, 0x26), 92);
    velocity_components v = velocity_from_angle(92, 832);
    EXPECT_EQ(record_word(carrier, 0x78), uint16_t(v.x));

    // Losing bit 0 at +0x02 drops the target: one frame goes back to state 2, and the next picks
    // player 3.
    put_record_byte(player_heads[0], 0x02, 0);
    run_type_frames(1);
    EXPECT_EQ(state(), 2);
    run_type_frames(1);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(record_byte(carrier, 0x12), 3) << "player 2 is not in the game";
    // 0x80 leaves bit 0 clear, so a nonzero byte alone does not make a player a target. With
    // nobody left, the two frames go through state 2 to the departure.
    put_record_byte(player_heads[2], 0x02, 0x80);
    run_type_frames(2);
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_byte(carrier, 0x27), 32);
}

TEST_F(flyer_test, while_collisions_are_skipped_the_flyer_steps_through_every_player_and_leaves)
{
    set_up_flyer(0x0F);
    run_type_frames(48);
    write_work_byte(collision_skip_104162, 1);
    std::vector<int> targets;
    // Each target is chosen in one frame and dropped in the next. Four players take eight frames,
    // and the ninth finds nobody left and leaves.
    for (uint32_t frame = 0; frame < 9; ++frame) {
        run_type_frames(1);
        EXPECT_EQ(record_byte(carrier, 0x26), 96) << "no turning";
        if (state() == 3)
            targets.push_back(record_byte(carrier, 0x12));
    }
    EXPECT_EQ(targets, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(state(), 4);
}

// Angles are bytes that wrap at 256: from 2 toward 250 the shorter way is down, giving 254. A
// target exactly half a turn away is approached downwards, so 0 toward 128 gives 252. A step
// larger than the distance left lands on the target and does not pass it.
TEST(turn_angle_toward_target, turns_the_shorter_way_by_at_most_the_step)
{
    struct turn_case {
        uint8_t target, current, step, result;
    } cases[] = {{128, 0, 4, 252}, {0, 0, 4, 0},     {10, 8, 4, 10},  {20, 8, 4, 12},  {250, 2, 4, 254},
                 {1, 255, 4, 1},   {127, 0, 4, 4},   {129, 0, 4, 252}, {128, 0, 200, 128}, {0, 200, 100, 0}};
    for (const turn_case& c : cases)
        EXPECT_EQ(turn_angle_toward_target(c.target, c.current, c.step), c.result)
            << int(c.target) << " " << int(c.current) << " " << int(c.step);
}

// ------------------------------------------------------------ thrown piece

TEST_F(carrier_test, the_thrown_piece_keeps_its_contact_bits_and_flies_once_its_pose_is_set)
{
    start();
    // Written before the set-up on purpose: whoever throws the piece fills these first. The set-up
    // must add 0x10 to the contact bits, not replace them, and keep the angle for the launch.
    put_record_byte(carrier, 0x61, 0x05);
    put_record_byte(carrier, 0x26, 64);
    set_up(carrier, thrown_type, 1);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_byte(carrier, 0x61), 0x15);
    EXPECT_EQ(record_byte(carrier, 0x60), 0x80);
    EXPECT_EQ(record_byte(carrier, 0x06), 64);
    EXPECT_EQ(record_long(carrier, 0x4C), 0x0454EAu);
    run_type_frames(5);
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{});
    // The pose byte is the signal to fly; until it becomes 1 the piece stays in state 1 and makes
    // no sound.
    put_record_byte(carrier, 0x13, 1);
    run_type_frames(1);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_word(carrier, 0x76), 1024);
    velocity_components v = velocity_from_angle(64, 1024);
    EXPECT_EQ(record_word(carrier, 0x78), uint16_t(v.x));
    EXPECT_EQ(record_word(carrier, 0x7C), uint16_t(v.y));
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{10});
}

TEST_F(carrier_test, the_thrown_piece_settles_with_a_pose_by_what_it_lands_on)
{
    // A settle byte of 255 ends the flight at once with pose 5 and without asking the map. Any
    // other value, 254 included, needs contact: surface 4 gives pose 3, surface 3 gives pose 5,
    // and others such as 0 and 9 give pose 2.
    struct landing_case {
        uint8_t settle_byte;
        bool contact;
        uint8_t result;
        uint8_t pose; // 1: not settled
    } cases[] = {{255, false, 0, 5}, {0, true, 4, 3}, {0, true, 3, 5}, {0, true, 0, 2},
                 {0, true, 9, 2},    {0, false, 4, 1}, {254, true, 4, 3}};
    for (const landing_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.settle_byte) + " " + std::to_string(c.result));
        start();
        set_up(carrier, thrown_type, 1);
        put_record_byte(carrier, 0x31, 2);
        put_record_byte(carrier, 0x13, 1);
        // This byte and the two motion words start nonzero, so that settling must clear them and
        // an unsettled piece must keep them.
        put_record_byte(carrier, 0x16, 0x04);
        put_record_byte(carrier, 0x33, c.settle_byte);
        put_record_word(carrier, 0x78, 100);
        put_record_word(carrier, 0x7E, 0xFFC0);
        terrain_double.contact = c.contact;
        // The upper byte 5 must not sway the choice of pose, which goes by the lower byte alone.
        terrain_double.surface = uint16_t(0x0500 | c.result);
        run_type_frames(1);
        EXPECT_EQ(record_byte(carrier, 0x13), c.pose);
        EXPECT_EQ(terrain_double.calls.size(), c.settle_byte == 255 ? 0u : 1u);
        bool settled = c.pose != 1;
        EXPECT_EQ(record_byte(carrier, 0x60) & 0x80, settled ? 0 : 0x80);
        EXPECT_EQ(record_byte(carrier, 0x16), settled ? 0 : 0x04);
        EXPECT_EQ(record_word(carrier, 0x78), settled ? 0 : 100);
        EXPECT_EQ(record_word(carrier, 0x7E), settled ? 0 : 0xFFC0);
        EXPECT_EQ(state(), 2) << "the table's next state comes from elsewhere";
    }
}

TEST_F(carrier_test, a_thrown_piece_whose_pose_is_not_1_never_settles_and_its_last_state_frees_it)
{
    start();
    set_up(carrier, thrown_type, 1);
    put_record_byte(carrier, 0x31, 2);
    // Both reasons to settle are present, the byte 255 and a contact, yet pose 2 keeps the piece
    // from looking at either.
    put_record_byte(carrier, 0x13, 2);
    put_record_byte(carrier, 0x33, 255);
    terrain_double.contact = true;
    run_type_frames(10);
    EXPECT_EQ(record_byte(carrier, 0x13), 2);
    EXPECT_EQ(record_byte(carrier, 0x60), 0x80);
    EXPECT_TRUE(terrain_double.calls.empty());
    put_record_byte(carrier, 0x31, 3);
    run_type_frames(1);
    EXPECT_FALSE(live(carrier));
}

// --------------------------------------------------------- liftable piece

struct liftable_test : carrier_test {
    // Stands for the taker's record. The tests only need it to be nonzero in the piece's link
    // field.
    static constexpr uint32_t link = 0x181000;
    void set_up_piece()
    {
        start();
        set_up(carrier, liftable_type, 3);
    }
    // The taker's frame: the piece's state (when given) and its link.
    void held_frame(int state_written = -1)
    {
        if (state_written >= 0)
            put_record_byte(carrier, 0x31, uint8_t(state_written));
        // The piece clears the link in its own step, so it must be written before every frame; one
        // frame without it counts as letting go.
        put_record_long(carrier, 0x40, link);
        run_type_frames(1);
    }
};

TEST_F(liftable_test, the_piece_launches_four_frames_after_it_is_told_to_and_is_taken_again)
{
    set_up_piece();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(record_long(carrier, 0x4C), 0x0445CEu);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(record_byte(carrier + 0x80 * k, 0x06), 32);
        EXPECT_EQ(record_byte(carrier + 0x80 * k, 0x26), 160);
    }
    held_frame();
    EXPECT_EQ(state(), 1) << "only a taker moves it on";
    EXPECT_EQ(record_long(carrier, 0x40), 0u) << "the link is cleared every frame";
    held_frame(2);
    held_frame();
    EXPECT_EQ(state(), 2);
    // Only the low digit is handed on: 0x37 here becomes 0x07 at +0x61 of the launched object. The
    // angle 100 is passed on whole.
    put_record_byte(carrier, 0x34, 0x37);
    put_record_byte(carrier, 0x26, 100);
    held_frame(3);
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(record_byte(carrier, 0x32), 4);
    // The countdown starts at 4 on the frame that enters state 4. Three more held frames spawn
    // nothing, and the fourth launches.
    held_frame();
    held_frame();
    held_frame();
    EXPECT_EQ(state(), 4);
    EXPECT_EQ(spawned_types(), std::vector<uint8_t>{});
    put_record_byte(carrier, 0x16, 0x04);
    held_frame();
    // (100 + 8) / 16 = sector 6.
    ASSERT_EQ(spawned_types(), std::vector<uint8_t>{uint8_t(spawned_type + 6)});
    EXPECT_EQ(record_byte(0x180C00, 0x61), 0x07);
    EXPECT_EQ(record_byte(0x180C00, 0x26), 100);
    // After the launch the piece is back in the held state, not free, so its taker can launch
    // again without taking it anew.
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(record_byte(carrier, 0x13), 1);
    EXPECT_EQ(record_byte(carrier, 0x16), 0);
    EXPECT_EQ(record_word(carrier, 0x42), 0);
}

TEST_F(liftable_test, a_frame_without_the_link_sets_the_piece_free_again)
{
    // Letting go works from every taken state, even in the middle of the countdown, and must not
    // launch anything on the way out.
    for (int taken_state : {2, 3, 4}) {
        SCOPED_TRACE(taken_state);
        set_up_piece();
        put_record_byte(carrier, 0x31, uint8_t(taken_state));
        put_record_byte(carrier, 0x32, 3);
        put_record_byte(carrier, 0x34, 9);
        put_record_byte(carrier, 0x60, 0x00);
        put_record_byte(carrier, 0x13, 4);
        // The angle is spoiled in all three parts, because the reset has to restore 160 in each of
        // them and not just in the head.
        for (uint32_t k = 0; k < 3; ++k)
            put_record_byte(carrier + 0x80 * k, 0x26, 7);
        run_type_frames(1);
        EXPECT_EQ(state(), 1);
        EXPECT_EQ(record_byte(carrier, 0x34), 0);
        EXPECT_EQ(record_byte(carrier, 0x60), 0x30);
        EXPECT_EQ(record_byte(carrier, 0x13), 0);
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_EQ(record_byte(carrier + 0x80 * k, 0x26), 160);
        EXPECT_EQ(spawned_types(), std::vector<uint8_t>{});
    }
}

TEST_F(liftable_test, a_launch_that_spawns_nothing_writes_no_record_and_tries_again)
{
    // Angle 160 falls in sector (160 + 8) / 16 = 10, so it is this script that gets emptied.
    put_object_script(program, sector_scripts + 16 * 10, {{0x80, 0, 0, 0, 0, 0, 0}});
    set_up_piece();
    put_record_byte(carrier, 0x26, 160);
    // A countdown of 0 lets the launch be tried in the very first frame of state 4. As nothing
    // spawns, the state and the pose stay, and the second held frame tries once more.
    put_record_byte(carrier, 0x32, 0);
    child_result result = run_in_child([this] {
        held_frame(4);
        held_frame();
        EXPECT_EQ(state(), 4);
        EXPECT_EQ(record_byte(carrier, 0x13), 0);
        EXPECT_EQ(spawned_types(), std::vector<uint8_t>{});
    });
    EXPECT_EQ(result.exit_status, 0) << result.error_text;
}

TEST_F(liftable_test, the_direction_chooses_one_of_16_scripts)
{
    // The sector is (angle + 8) / 16 with the sum wrapped to a byte, which centres each sector on
    // a multiple of 16. So 248 wraps to 0 and sector 0, 247 gives 255 / 16 = 15, and 23 gives 31 /
    // 16 = 1 while 24 gives 2.
    struct sector_case {
        uint8_t angle;
        uint8_t sector;
    } cases[] = {{248, 0}, {255, 0}, {0, 0},   {7, 0},     {8, 1},     {23, 1},
                 {24, 2},  {128, 8}, {231, 14}, {232, 15}, {247, 15}};
    for (const sector_case& c : cases) {
        set_up_piece();
        put_record_byte(carrier, 0x26, c.angle);
        put_record_byte(carrier, 0x32, 0);
        held_frame(4);
        EXPECT_EQ(spawned_types(), std::vector<uint8_t>{uint8_t(spawned_type + c.sector)}) << int(c.angle);
    }
}

} // namespace
