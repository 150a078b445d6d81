// The stage-end sequence of stage 2 through its step table, the player-record
// tests it uses, the scene routines through the scene set-up's dispatch, and
// the map patch under an object.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/scene_routines.h"
#include "dustmoor/tests/stage_end/stage_end_support.h"

#include "dustmoor/stages/map_patches.h"
#include "dustmoor/stages/stage_map.h"

namespace {

// Eight long pointers, one for each step. sequence_step is the index, so the routine for step k is
// read at step_table + 4 * k.
constexpr uint32_t step_table = 0x05B03E;
constexpr uint32_t step_routines[8] = {0x05B05E, 0x05B0AA, 0x05B0D2, 0x05B0DA,
                                       0x05B0F0, 0x05B146, 0x05B15C, 0x05B192};
constexpr uint32_t stage_object = 0x180400; // named in 0x10615C
constexpr uint32_t watched_object = 0x180500; // named in 0x106158

// The player number counts from 1: player(1) is 0x181C80 and player(4) is 0x182580. Passing 0
// would land 0x300 bytes below the first record.
constexpr uint32_t player(uint32_t p) { return 0x181C80 + 0x300 * (p - 1); } // players 1-4
// Byte offsets within a player record, except flags, which the tests write as a word.
constexpr uint32_t status = 0x02, routine = 0x31, state = 0x35, flags = 0x36, in_play = 0x80 + 0x41;

// Picture scripts: script k draws metatile k (every byte 0x40 + k) at
// layer B + 8 k with the delay k + 1.
constexpr uint32_t picture_scripts[7] = {0x06FCB6, 0x06FCC0, 0x06FCD2, 0x06FD00, 0x06FD1C, 0x06FD52, 0x06FD88};
constexpr uint32_t picture_base = 0x0A8000;
constexpr uint32_t metatiles = 0x0A9000;
// The destinations lie 8 bytes apart, from 0x602000 for script 0 to 0x602030 for script 6, so the
// address of a drawn cell tells which script ran.
constexpr uint32_t picture_destination(uint32_t k) { return 0x602000 + 8 * k; }
// Scene-sprite lists: list k lays one sprite out at x 100 + k.
constexpr uint32_t sprite_lists[4] = {0x070BF0, 0x070C12, 0x070C4E, 0x070CC0};
constexpr uint32_t sprite_script = 0x0A8800;
constexpr uint32_t frame_table = 0x0A8900;

struct scene_routines_test : stage_end_test {
    void SetUp() override
    {
        stage_end_test::SetUp();
        for (uint32_t k = 0; k < 8; ++k)
            put_long(program, step_table + 4 * k, step_routines[k]);
        put_bytes(program, 0x05B0CA, {0x80, 1, 0, 0, 0, 0, 0, 0}); // the stage object's script: stop

        // The long just before a script holds the base, and the script's second word is the offset
        // of its picture record from that base. Script 2 has delay 3 and offset 0x40, so its
        // record is at 0x0A8040 and draws at 0x602010.
        for (uint32_t k = 0; k < 7; ++k) {
            put_long(program, picture_scripts[k] - 4, picture_base);
            put_word(program, picture_scripts[k], uint16_t(k + 1));
            put_word(program, picture_scripts[k] + 2, uint16_t(0x20 * k));
            uint32_t record = picture_base + 0x20 * k;
            put_long(program, record, picture_destination(k));
            put_long(program, record + 4, 0x603000);
            put_long(program, record + 8, metatiles);
            put_bytes(program, record + 12, {1, 1, uint8_t(k)});
        }
        // A metatile takes 32 bytes here, so metatile 3 starts at 0x0A9060. Filling it with one
        // value makes its code and attribute read alike, wherever in it a cell is taken from.
        for (uint32_t k = 0; k < 8; ++k)
            put_bytes(program, metatiles + 32 * k, std::vector<uint8_t>(32, uint8_t(0x40 + k)));

        // A list is a leading word, then x, y and the long address of the sprite's script. Only x
        // differs between the lists, so x alone shows which one was laid out.
        for (uint32_t k = 0; k < 4; ++k) {
            put_word(program, sprite_lists[k], 0);
            put_word(program, sprite_lists[k] + 2, uint16_t(100 + k));
            put_word(program, sprite_lists[k] + 4, 50);
            put_long(program, sprite_lists[k] + 6, sprite_script);
        }
        put_bytes(program, sprite_script, {0x00, 7, 0x00, 0x01});
        // Both 8-byte entries hold the same bytes, so a lookup gives the same frame for index 0
        // and index 1.
        for (uint32_t k = 0; k < 2; ++k)
            put_bytes(program, frame_table + 8 * k, {0x80, 0, 0x01, 0x00, 0x00, 0x30, 0, 0});
        for (uint32_t s = 0; s < 64; ++s)
            put_word(program, 0x0134C0 + 2 * s, uint16_t(0x1000 + s));

        put_word(program, 0x06D82C, 0x0010); // bank 0x140C00 filled with 0x001F
        // Scene records are 24 bytes long with the routine's address at +20. It starts as 0 here,
        // and the scene test fills it in, using one record for each row of scene_cases.
        for (uint32_t i = 0; i < 12; ++i) {
            uint32_t record = 0x05A938 + 24 * i;
            put_bytes(program, record, std::vector<uint8_t>(12, 0));
            put_long(program, record + 12, 0xFFFFFFFF);
            put_long(program, record + 16, 0xFFFFFFFF);
            put_long(program, record + 20, 0);
        }

        // The patch layer records and a one-metatile patch of metatile 3.
        const uint32_t layers[2][5] = {{layer_a_x, layer_a_y, 0x601000, 0x602000, metatile_base_a},
                                       {layer_b_x, layer_b_y, 0x602000, 0x603000, metatile_base_b}};
        // A layer record is five longs, so layer A's starts at 0x00C3AA and layer B's 20 bytes on
        // at 0x00C3BE.
        for (uint32_t r = 0; r < 2; ++r)
            for (uint32_t f = 0; f < 5; ++f)
                put_long(program, 0x00C3AA + 20 * r + 4 * f, layers[r][f]);
        put_bytes(program, 0x0A8A00, {1, 1, 0x00, 0x03});
    }

    // Players 1 and 2 in play, player 3 active but out of play, player 4 inactive.
    void start_players()
    {
        // This comes first because it also empties the sound queue: the sounds read later are then
        // those of the sequence alone.
        start_game();
        for (uint32_t p = 1; p <= 3; ++p)
            write_sprite_byte(player(p) + status, 0x01);
        write_sprite_byte(player(1) + in_play, 1);
        write_sprite_byte(player(2) + in_play, 1);
        // Player 4 has the in-play byte set but status 0, so a step that looked at in_play without
        // status would wrongly pick it.
        write_sprite_byte(player(4) + in_play, 1);
        // No step writes state 10, so a player still at 10 was left alone. It is also below 40,
        // the state the last step waits for.
        for (uint32_t p = 1; p <= 4; ++p)
            write_sprite_byte(player(p) + state, 10);
        // Step 1 needs a non-zero pointer here; with 0 it ends the sequence.
        write_work_long(script_pointer_10615c, stage_object);
        write_work_long(script_pointer_106158, watched_object);
    }
    uint8_t state_of(uint32_t p) { return read_sprite_byte(player(p) + state); }
};

} // namespace

// A call runs the routine that sequence_step selects, and moves on by at most one step. The test
// therefore counts calls, and checks a waiting step once before and once after its condition is
// met.
TEST_F(scene_routines_test, stage_2s_sequence_runs_its_steps_in_table_order)
{
    start_players();
    run_stage_end_steps();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 1);
    // The first step goes by status, not by in_play: player 3 is out of play and still gets
    // routine 5 and state 26.
    for (uint32_t p = 1; p <= 3; ++p) {
        EXPECT_EQ(read_sprite_byte(player(p) + routine), 5) << "player " << p;
        EXPECT_EQ(state_of(p), 26);
    }
    EXPECT_EQ(read_sprite_byte(player(4) + routine), 0) << "inactive";
    EXPECT_EQ(state_of(4), 10);
    EXPECT_EQ(take_queued_sounds(), std::vector<uint8_t>{0x8D});
    EXPECT_EQ(read_work_byte(sequence_step), 1);

    run_stage_end_steps(); // the stage object's script starts
    // Steps 1 and 2 have no condition left to wait for, so two calls take the index from 1 to 3.
    run_stage_end_steps();
    EXPECT_EQ(read_work_byte(sequence_step), 3);

    // Waits for the watched object's phase 3.
    run_stage_end_steps();
    EXPECT_EQ(read_work_byte(sequence_step), 3);
    // The phase is the byte at +0x31 of the watched object, which the test writes itself because
    // no object code runs here.
    write_sprite_byte(watched_object + 0x31, 3);
    run_stage_end_steps();
    EXPECT_EQ(read_work_byte(sequence_step), 4);

    // Player 2 comes first of those in play.
    run_stage_end_steps();
    EXPECT_EQ(state_of(2), 27);
    // Only one player is moved on: player 1 is in play too, but keeps the 26 from the first step.
    EXPECT_EQ(state_of(1), 26);
    EXPECT_EQ(read_work_byte(sequence_step), 5);

    // Waits for phase 7.
    run_stage_end_steps();
    EXPECT_EQ(read_work_byte(sequence_step), 5);
    write_sprite_byte(watched_object + 0x31, 7);
    run_stage_end_steps();
    EXPECT_EQ(read_work_byte(sequence_step), 6);

    run_stage_end_steps();
    // State 35 goes to the active players whatever they were doing: player 1 comes from 26, player
    // 2 from 27, and player 3 is not in play.
    EXPECT_EQ(state_of(1), 35);
    EXPECT_EQ(state_of(2), 35);
    EXPECT_EQ(state_of(3), 35);
    EXPECT_EQ(state_of(4), 10);
    EXPECT_EQ(read_work_byte(sequence_step), 7);

    // The last step waits for every active player to reach state 40.
    run_stage_end_steps();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 1);
    for (uint32_t p = 1; p <= 3; ++p)
        write_sprite_byte(player(p) + state, 40);
    run_stage_end_steps();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 0) << "the inactive player's state 10 does not hold it";
    // The end shows in the flag alone. The index stays at 7, the last of the table's eight
    // entries; raising it would point past the table.
    EXPECT_EQ(read_work_byte(sequence_step), 7);
}

TEST_F(scene_routines_test, without_a_stage_object_or_a_player_in_play_the_sequence_ends_at_once)
{
    start_players();
    write_work_byte(sequence_flag_106157, 1);
    // With no stage object there is nothing for step 1 to start, so it clears the flag and leaves
    // the index where it was.
    write_work_long(script_pointer_10615c, 0);
    write_work_byte(sequence_step, 1);
    run_stage_end_steps();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 0);
    EXPECT_EQ(read_work_byte(sequence_step), 1);

    // The first half cleared the flag, so it has to be set again before the second ending can be
    // seen.
    write_work_byte(sequence_flag_106157, 1);
    write_work_byte(sequence_step, 4);
    // After these two writes no player passes both tests: 1 and 3 are active but out of play, 2
    // and 4 are in play but inactive.
    write_sprite_byte(player(1) + in_play, 0);
    write_sprite_byte(player(2) + status, 0);
    run_stage_end_steps();
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 0);
    EXPECT_EQ(read_work_byte(sequence_step), 4);
    // An ending sequence must not have moved a player first, so the states still read 10.
    for (uint32_t p = 1; p <= 4; ++p)
        EXPECT_EQ(state_of(p), 10);
}

// Step 4 picks the player as before, but flag 0x0800 makes it write state 41 instead of 27.
TEST_F(scene_routines_test, the_stepped_player_with_flag_0800_goes_to_state_41)
{
    start_players();
    write_sprite_byte(player(2) + status, 0); // player 1 comes first now
    write_sprite_word(player(1) + flags, 0x0800);
    write_sprite_byte(player(1) + state, 3);
    write_work_byte(sequence_step, 4);
    run_stage_end_steps();
    EXPECT_EQ(state_of(1), 41);
    EXPECT_EQ(state_of(3), 10);
}

TEST_F(scene_routines_test, an_unknown_step_routine_stalls_the_sequence)
{
    // This address is two bytes past the real routine of step 2 and matches none of the eight
    // known ones.
    put_long(program, step_table + 4 * 2, 0x05B0D4);
    start_players();
    write_work_byte(sequence_flag_106157, 1);
    write_work_byte(sequence_step, 2);
    // Several frames show that the stall lasts: the step is neither skipped nor taken as the end
    // of the sequence.
    for (int frame = 0; frame < 3; ++frame)
        run_stage_end_steps();
    EXPECT_EQ(read_work_byte(sequence_step), 2);
    EXPECT_EQ(read_work_byte(sequence_flag_106157), 1);
}

// One player record and what the two tests must answer for it. A record is free when it is
// inactive or out of play; it is below 40 only when it is active and its state is under 40.
struct record_test_case {
    uint8_t status;
    uint8_t in_play;
    uint8_t state;
    bool free;
    bool below_40;
};

// The last two rows sit on either side of the limit: 39 still holds the sequence, 40 does not.
const record_test_case record_test_cases[] = {
    {0x00, 1, 10, true, false}, // inactive: free, and never holds the sequence
    {0x01, 0, 10, true, true},  // active but out of play
    {0x01, 1, 39, false, true},
    {0x01, 1, 40, false, false},
};

TEST_F(scene_routines_test, the_player_record_tests_and_settings)
{
    start_game();
    uint32_t r = player(3);
    for (const record_test_case& c : record_test_cases) {
        SCOPED_TRACE(testing::Message() << "status " << int(c.status) << " state " << int(c.state));
        // The setters below change state and routine, so the record is written afresh for each
        // row.
        write_sprite_byte(r + status, c.status);
        write_sprite_byte(r + in_play, c.in_play);
        write_sprite_byte(r + state, c.state);
        write_sprite_byte(r + routine, 2);
        // The tests run before the setters, which overwrite the state they read: an active record
        // goes from 40 to 35 and then to 26.
        EXPECT_EQ(record_pair_is_free_05b0f0(r), c.free);
        EXPECT_EQ(player_state_below_40(r), c.below_40);
        set_player_state_35(r);
        // The setters write nothing to an inactive record, so it keeps the state and the routine 2
        // given above.
        EXPECT_EQ(read_sprite_byte(r + state), c.status ? 35 : c.state);
        start_player_auto_26(r);
        EXPECT_EQ(read_sprite_byte(r + state), c.status ? 26 : c.state);
        EXPECT_EQ(read_sprite_byte(r + routine), c.status ? 5 : 2);
    }
}

namespace {

// The order matters: the value is used as the row number in expected_colours.
enum class palettes { untouched, filled, scene };

struct scene_case {
    uint32_t routine;
    palettes palette;
    int picture;        // script k of picture_scripts, or -1
    int sprites;        // list k of sprite_lists, or -1
    uint16_t countdown; // the word 0x10400C afterwards
    bool speeds;        // layer B's speeds half a pixel
    bool text_window;   // the text window blanked and 0x1061AB cleared
};

// A marker that differs from both countdowns in the table, 0x0400 and 0x1E00, so a routine that
// leaves the word alone can be told from one that writes it.
constexpr uint16_t untouched = 0xABCD;

// A row's position is also its scene number. The twelve rows use up the twelve records written in
// SetUp, so a further row needs a further record there.
const scene_case scene_cases[] = {
    {0x05A6C0, palettes::filled, -1, -1, untouched, false, true},
    {0x05A6DC, palettes::untouched, -1, -1, untouched, true, false},
    {0x05A6F2, palettes::untouched, 0, -1, untouched, false, false},
    {0x05A6FE, palettes::untouched, 1, -1, untouched, false, false},
    {0x05A70A, palettes::scene, 2, -1, untouched, false, false},
    {0x05A71A, palettes::untouched, -1, 0, untouched, false, false},
    {0x05A726, palettes::untouched, -1, 1, untouched, false, false},
    {0x05A732, palettes::scene, 3, -1, untouched, false, false},
    {0x05A742, palettes::scene, 4, 2, 0x0400, false, false},
    {0x05A76C, palettes::scene, 5, 3, 0x1E00, false, false},
    {0x05A796, palettes::untouched, 6, -1, untouched, false, false},
    {0x05A6C4, palettes::untouched, -1, -1, untouched, false, false}, // no routine of the table
};

uint16_t colour_at(uint32_t address) { return bus_read_word(address, lane_both); }

} // namespace

TEST_F(scene_routines_test, the_scene_set_up_runs_the_routine_its_record_names)
{
    uint8_t index = 0;
    for (const scene_case& c : scene_cases) {
        // Row 8, routine 0x05A742, goes into the record at 0x05A9F8, that is to 0x05AA0C.
        put_long(program, 0x05A938 + 24 * index + 20, c.routine);
        ++index;
    }
    index = 0;
    for (const scene_case& c : scene_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "routine " << c.routine);
        start_game();
        // The markers from here on make a missing write visible: each place starts with a value
        // that the routines under test do not leave there.
        for (uint32_t a : {0x140C00u, 0x140E00u, 0x140F00u})
            bus_write_word(a, 0x1234, lane_both);
        write_work_word(flow_countdown, untouched);
        write_work_byte(picture_script_record + 1, 0xEE);
        write_work_byte(scene_byte_1061ab, 0x55);
        write_work_long(script_pointer_10615c, frame_table);
        fill_cells(0x60011C, 1, 0x55, 0x55);

        // The index is passed before it is raised, so scene n runs the routine that the first loop
        // stored for row n.
        set_up_scene(index++);

        // The rows are untouched, filled and scene. A scene palette changes the first two places
        // and leaves the third at its marker.
        const uint16_t expected_colours[3][3] = {
            {0x1234, 0x1234, 0x1234}, {0x001F, 0x001F, 0x001F}, {0x0000, 0x7FFF, 0x1234}};
        const uint16_t* colours = expected_colours[int(c.palette)];
        EXPECT_EQ(colour_at(0x140C00), colours[0]);
        EXPECT_EQ(colour_at(0x140E00), colours[1]);
        EXPECT_EQ(colour_at(0x140F00), colours[2]);

        if (c.picture >= 0) {
            // Script 2, for example, must leave delay 3 here and code 0x42 at 0x602010.
            EXPECT_EQ(read_work_byte(picture_script_record + 1), c.picture + 1) << "the script's delay";
            EXPECT_EQ(read_work_long(picture_script_record + 2), picture_base);
            EXPECT_EQ(code_at(picture_destination(uint32_t(c.picture))), 0x40 + c.picture);
        } else {
            EXPECT_EQ(read_work_byte(picture_script_record + 1), 0xEE);
        }

        // The first sprite record starts at 0x180000, with its status at +0x02 and its x at +0x50.
        // List 2 gives x 102.
        if (c.sprites >= 0) {
            EXPECT_EQ(read_sprite_byte(0x180002), 1);
            EXPECT_EQ(read_sprite_word(0x180050), 100 + c.sprites);
        } else {
            EXPECT_EQ(read_sprite_byte(0x180002), 0);
        }

        EXPECT_EQ(read_work_word(flow_countdown), c.countdown);
        // Speeds are in 1/0x10000 of a pixel, so 0x8000 is half a pixel a frame.
        EXPECT_EQ(read_work_long(speed_b_x), c.speeds ? 0x8000u : 0u);
        EXPECT_EQ(read_work_long(speed_b_y), c.speeds ? 0x8000u : 0u);
        EXPECT_EQ(code_at(0x60011C), c.text_window ? 0x10 : 0x55);
        EXPECT_EQ(read_work_byte(scene_byte_1061ab), c.text_window ? 0 : 0x55);
    }
}

TEST_F(scene_routines_test, a_patch_under_an_object_lands_at_its_point_plus_the_offsets)
{
    start_game();
    // The patch holds only metatile numbers; their cells come from this base. Number 3 is read at
    // 0x0A9060, which is why 0x43 is expected.
    write_work_long(metatile_base_b, metatiles);
    write_sprite_word(stage_object + 0x50, 40);
    write_sprite_word(stage_object + 0x54, 0x0130);
    patch_map_tiles_at_object(0xE0, stage_object, 8, 1, 0x0A8A00);
    // x = 8 + 40, y = (0xE0 + 0x30) & 0xFF.
    uint16_t cell = patch_cell_index(1, 48, 0x10);
    // The sum 0xE0 + 0x130 is 0x210, of which only the low byte 0x10 counts: the patch wraps
    // within a height of 256 pixels.
    EXPECT_EQ(code_at(0x602000 + 2 * cell), 0x43);
    EXPECT_EQ(attribute_at(0x602000 + 2 * cell), 0x43);
    EXPECT_EQ(code_at(0x601000 + 2 * cell), 0x00) << "layer B only";
}
