// The menu picture (title, poster and scenery: when the game runs, unpaced or
// not, and what is drawn over it) and the VELKOR CODE start (the chosen
// stage reached, the black card of a bonus stage, LIVES INFINITE, and SAME
// RIDER's patch of the players' records in the program data), on a started
// board.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "extended/extended_modes.h"
#include "extended/menu_picture.h"
#include "extended/tests/game_modes_fixture.h"

namespace {

// Puts the board at a chosen moment by writing the game's mode, phase, step and timer bytes
// straight into work RAM, calls the picture's or the VELKOR CODE upkeep function once per imagined
// frame, and reads the outcome from RAM, front_end, the text log and canvas pixels. The fixtures
// build on one another: the first looks for drawn texts, the next readies a code game and checks
// its card, and the last two lay out player records in the program data. Within a test front_end,
// settings, work RAM and the patch record carry over from call to call, so the order of the steps
// matters. The front-end state is set before the per-frame calls, and apply_code_start comes
// before the upkeep it prepares.
struct menu_picture_test : modes_board_test {
    static bool drawn_with(const std::string& text)
    {
        modes_canvas canvas;
        for (const std::string& line : texts_drawn(draw_menu_picture_overlay, canvas))
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// Attribute in the high byte and code in the low one, so a cell filled with 0x12 and 0x34 reads
// 0x1234 and a write that reaches only one of the two lanes can be told from a full one.
uint16_t cell_word(uint32_t cell) { return uint16_t(attribute_at(cell) << 8 | code_at(cell)); }

// Writes these three bytes alone; the game mode stays as the fixture left it.
void at_attract(uint8_t step, uint8_t phase, uint8_t countdown = 0)
{
    write_work_byte(game_mode_step, step);
    write_work_byte(game_phase, phase);
    write_work_byte(mode_countdown, countdown);
}

TEST_F(menu_picture_test, the_title_runs_paced_until_the_attract_stands_at_its_title)
{
    settings.menu_screen = 0;
    set_front_end_state(state_menu);
    // A value other than 0, so that the title's leaving it alone differs visibly from the poster's
    // start, which clears it.
    write_work_byte(demo_number, 3);
    start_menu_picture();
    EXPECT_EQ(read_work_byte(game_mode_step), 4);
    EXPECT_EQ(read_work_byte(demo_number), 3);
    struct {
        uint8_t phase, countdown;
        // Phase 3 with a countdown of 2 or less is ready, while 9 is too early. Phase 1 with a
        // countdown of 0 shows that the countdown does not decide alone.
        bool ready;
    } table[] = {{1, 0, false}, {3, 9, false}, {3, 2, true}, {3, 0, true}};
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << int(c.phase) << " " << int(c.countdown));
        at_attract(4, c.phase, c.countdown);
        // True asks for another game frame, false means the picture stands still. Until then the
        // title is neither pending nor fast-forwarded, unlike the poster, so its run-in is seen at
        // normal speed.
        EXPECT_EQ(run_menu_picture(), !c.ready);
        EXPECT_FALSE(menu_picture_pending());
        EXPECT_FALSE(fast_forward_wanted()) << "nothing fast-forwarded";
    }
    // Nothing of the picture's own is drawn over the title.
    modes_canvas canvas;
    draw_menu_picture_overlay(canvas.view());
    EXPECT_EQ(canvas.at(100, 100), 0x808080u);
}

TEST_F(menu_picture_test, the_poster_stands_once_its_sequence_holds_it)
{
    settings.menu_screen = 1;
    set_front_end_state(state_menu);
    write_work_byte(demo_number, 3);
    start_menu_picture();
    EXPECT_EQ(read_work_byte(game_mode_step), 5);
    EXPECT_EQ(read_work_byte(demo_number), 0);
    struct {
        uint8_t phase, step, substep;
        uint16_t word;
        // Ready needs phase 2, step 1, substep 4 and a timer word of at most 160; the rows miss
        // one of these at a time. 0x0100 is 256 as a word and so too long, though its high byte 1
        // or its low byte 0 taken alone would pass.
        bool ready;
    } table[] = {
        {2, 1, 4, 160, true},  {2, 1, 4, 0, true},   {2, 1, 4, 161, false}, {2, 1, 3, 100, false},
        {2, 2, 4, 100, false}, {3, 1, 4, 100, false}, {2, 1, 4, 0x0100, false}, // one big-endian word
    };
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << int(c.phase) << " " << int(c.step) << " " << int(c.substep) << " "
                                        << c.word);
        write_work_byte(game_mode_step, 5);
        write_work_byte(game_phase, c.phase);
        write_work_byte(game_phase_step, c.step);
        write_work_byte(flow_substep, c.substep);
        // The timer word spans two neighbouring bytes, sequence_timer the high one and
        // sequence_step the low one: 161 is stored as 0x00 and 0xA1. The word read at the end of
        // the loop relies on this.
        write_work_byte(sequence_timer, uint8_t(c.word >> 8));
        write_work_byte(sequence_step, uint8_t(c.word));
        EXPECT_EQ(menu_picture_ready(), c.ready);
        EXPECT_EQ(menu_picture_pending(), !c.ready);
        EXPECT_EQ(fast_forward_wanted(), !c.ready);
        EXPECT_EQ(run_menu_picture(), !c.ready);
        EXPECT_EQ(read_work_word(sequence_timer), c.word) << "the poster's own time is kept";
    }
}

// The phase bytes are written directly, without start_menu_picture, because the drawing goes by
// the state it finds. The box spans x 72 to 215, 144 pixels, and the points just outside its left,
// right, top and bottom edges must keep the canvas grey.
TEST_F(menu_picture_test, the_poster_dims_the_box_behind_the_main_menus_rows)
{
    settings.menu_screen = 1;
    write_work_byte(game_mode_step, 5);
    write_work_byte(game_phase, 2);
    write_work_byte(game_phase_step, 1);
    write_work_byte(flow_substep, 4);
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        settings.velkor_code = listed;
        set_front_end_state(state_menu);
        modes_canvas canvas;
        draw_menu_picture_overlay(canvas.view());
        uint32_t dimmed = canvas.at(72, 92);
        EXPECT_EQ(dimmed, 0x2C2C2Cu) << "88/256 of grey 0x80";
        EXPECT_EQ(canvas.at(215, 92), dimmed);
        EXPECT_EQ(canvas.at(71, 92), 0x808080u);
        EXPECT_EQ(canvas.at(216, 92), 0x808080u);
        EXPECT_EQ(canvas.at(100, 91), 0x808080u);
        // The box grows with the rows listed: 92 lines high with VELKOR CODE and 78 without it, so
        // the extra row accounts for 14 lines.
        int last = listed ? 92 + 91 : 92 + 77;
        EXPECT_EQ(canvas.at(100, last), dimmed);
        EXPECT_EQ(canvas.at(100, last + 1), 0x808080u);
    }
    set_front_end_state(state_options);
    modes_canvas canvas;
    draw_menu_picture_overlay(canvas.view());
    EXPECT_EQ(canvas.at(100, 100), 0x808080u) << "only behind the main menu";
}

TEST_F(menu_picture_test, the_scenery_cuts_the_poster_short_settles_and_clears_the_games_texts)
{
    settings.menu_screen = 2;
    set_front_end_state(state_menu);
    start_menu_picture();
    // The poster part comes first: its time is cut to 1.
    write_work_byte(game_phase, 2);
    write_work_byte(game_phase_step, 1);
    write_work_byte(flow_substep, 4);
    // Only a word above 1 is cut: 300 and 2 become 1, while 1 and 0 stay. Raising 0 to 1 would
    // lengthen a time that has already run out.
    for (uint16_t word : {uint16_t(300), uint16_t(2), uint16_t(1), uint16_t(0)}) {
        write_work_word(sequence_timer, word);
        EXPECT_TRUE(run_menu_picture());
        EXPECT_EQ(read_work_word(sequence_timer), word > 1 ? 1 : word);
    }
    EXPECT_TRUE(fast_forward_wanted());
    modes_canvas black;
    draw_menu_picture_overlay(black.view());
    EXPECT_EQ(black.at(0, 0), 0u) << "the unpaced game hidden";
    EXPECT_EQ(black.at(287, 223), 0u);

    // The stage's scenery: 180 frames, then the fixed layer's first 4 KB
    // are blank cells every frame.
    write_work_byte(game_phase, 4);
    // A cell takes two bytes, so 0x1000 / 2 is 2048 cells for the 4 KB, and the one more at
    // 0x601000 shows where the clearing must stop.
    fill_cells(0x600000, 0x1000 / 2 + 1, 0x12, 0x34);
    // Calls 1 to 179 ask for more frames and leave the cells alone. The 180th, just after the
    // loop, is the first to return false and to blank them.
    for (int frame = 1; frame < 180; ++frame) {
        EXPECT_TRUE(run_menu_picture()) << frame;
        ASSERT_EQ(cell_word(0x600100), 0x1234) << frame;
    }
    EXPECT_FALSE(run_menu_picture());
    EXPECT_EQ(front_end.picture_timer, 180);
    // quirk: the chip takes a word write in its attribute lane alone, so the
    // word's 0x00 lands on each cell's attribute and the codes stay.
    for (uint32_t address : {0x600000u, 0x600100u, 0x600802u, 0x600FFEu})
        EXPECT_EQ(cell_word(address), 0x0034) << std::hex << address;
    EXPECT_EQ(cell_word(0x601000), 0x1234) << "past the first 4 KB";
    EXPECT_FALSE(menu_picture_pending());
    EXPECT_FALSE(fast_forward_wanted());
    // One cell is filled again after the settling: the timer holds at 180, yet the call must blank
    // the cell once more, since the game may write its texts at a later frame too.
    fill_cells(0x600400, 1, 0x12, 0x34);
    EXPECT_FALSE(run_menu_picture());
    EXPECT_EQ(front_end.picture_timer, 180);
    EXPECT_EQ(cell_word(0x600400), 0x0034) << "every frame";

    modes_canvas canvas;
    // The ten letters at scale 2 are 16 pixels wide each, 160 together, so the centred x is (288 -
    // 160) / 2 = 64.
    std::vector<std::string> lines = texts_drawn(draw_menu_picture_overlay, canvas);
    EXPECT_EQ(lines, std::vector<std::string>{"64 40 2 1000004 GALLOWMOOR"});
    EXPECT_EQ(canvas.at(0, 0), 0x4B4B4Bu) << "dimmed to 150/256";
    set_front_end_state(state_sound);
    EXPECT_FALSE(drawn_with("GALLOWMOOR")) << "only on the main menu";

    // Leaving the picture takes the game back to its attract title.
    leave_menu_picture();
    EXPECT_EQ(read_work_byte(game_mode_step), 4);
    // Step 1 stands for a board that has already left the picture; forcing step 4 there would
    // break off whatever the game is doing.
    write_work_byte(game_mode_step, 1);
    leave_menu_picture();
    EXPECT_EQ(read_work_byte(game_mode_step), 1) << "only from the picture's step";
}

struct velkor_code_test : menu_picture_test {
    // Readies a game with only 1P joined, as it is before apply_code_start. SAME RIDER and LIVES
    // INFINITE are not touched, so a test sets them itself, and state_game must follow for the
    // upkeep's checks.
    static void code_game(int stage)
    {
        front_end.velkor_code_game = 1;
        front_end.code_stage = stage;
        set_front_end_state(state_starting);
        write_work_byte(game_mode, 2);
        write_work_byte(joined_players, 0x01);
    }
    // A null label means no card: no text, and the canvas still grey. Otherwise the label must be
    // the only text, over black.
    static void card_shows(const char* label)
    {
        modes_canvas canvas;
        std::vector<std::string> lines = texts_drawn(draw_code_stage_card, canvas);
        if (!label) {
            EXPECT_TRUE(lines.empty());
            EXPECT_EQ(canvas.at(0, 0), 0x808080u);
            return;
        }
        // Centred at 16 pixels a letter: "BONUS 2" has 7, so x is (288 - 112) / 2 = 88.
        int x = (288 - 16 * int(std::string(label).size())) / 2;
        EXPECT_EQ(lines, std::vector<std::string>{std::to_string(x) + " 104 2 F7E700 " + label});
        EXPECT_EQ(canvas.at(0, 0), 0u);
    }
};

TEST_F(velkor_code_test, a_stage_start_sets_the_stage_until_play_begins)
{
    // The choice counts the posters, bonus stages among them, while stage_number counts the
    // ordinary stages from 0. BONUS 1 is choice 2, so choice 5 is stage number 4 with one bonus
    // stage already played.
    code_game(5); // "5"
    EXPECT_STREQ(poster_label(5), "5");
    apply_code_start();
    set_front_end_state(state_game);
    EXPECT_FALSE(code_run_up_active());
    card_shows(nullptr);
    // The stage number is put back to 0 before each call, so the upkeep has to write it anew in
    // each of these phases and not just once.
    for (uint8_t phase : {0, 2, 3}) {
        write_work_byte(game_phase, phase);
        write_work_byte(stage_number, 0);
        run_code_stage_upkeep();
        EXPECT_EQ(read_work_byte(stage_number), 4);
        EXPECT_EQ(read_work_byte(bonus_stages_played), 1);
    }
    write_work_byte(game_phase, 4);
    run_code_stage_upkeep();
    EXPECT_EQ(front_end.code_stage_pending, 0);
    // Back in a phase that was steered before: with code_stage_pending cleared by phase 4, the
    // stage number 5 must survive, or the game could never get past the chosen stage.
    write_work_byte(game_phase, 2);
    write_work_byte(stage_number, 5);
    run_code_stage_upkeep();
    EXPECT_EQ(read_work_byte(stage_number), 5) << "the game goes on by itself";

    // Not a VELKOR CODE game: the stage is the game's.
    front_end.velkor_code_game = 0;
    front_end.code_stage_pending = 1;
    write_work_byte(stage_number, 0);
    run_code_stage_upkeep();
    EXPECT_EQ(read_work_byte(stage_number), 0);
}

TEST_F(velkor_code_test, a_bonus_stage_is_reached_unpaced_behind_a_black_card)
{
    code_game(6); // "BONUS 2"
    apply_code_start();
    EXPECT_TRUE(code_run_up_active());
    EXPECT_TRUE(fast_forward_wanted());
    card_shows("BONUS 2");
    set_front_end_state(state_game);
    write_work_byte(game_phase, 3);
    run_code_stage_upkeep();
    // A bonus stage is reached through the ordinary stage before it: BONUS 2, choice 6, is steered
    // to stage number 4, the same as choice 5.
    EXPECT_EQ(read_work_byte(stage_number), 4);
    EXPECT_EQ(front_end.code_run_up_frames, 1);
    write_work_byte(game_phase, 4);
    write_work_byte(game_phase_step, 2);
    // Set to something other than 0, so that the clearing on the move to phase 5 can be seen.
    for (uint32_t address : {flow_substep, sequence_step, flow_countdown_low})
        write_work_byte(address, 9);
    // Thirty calls in phase 4 leave the phase as it is; the thirty-first, after the loop, moves it
    // to 5 and clears the step bytes. An earlier move would fail here with the frame's number.
    for (int frame = 1; frame <= 30; ++frame) {
        run_code_stage_upkeep();
        ASSERT_EQ(read_work_byte(game_phase), 4) << frame;
    }
    EXPECT_TRUE(code_run_up_active());
    run_code_stage_upkeep();
    EXPECT_EQ(read_work_byte(game_phase), 5) << "ended 30 frames into play";
    for (uint32_t address : {game_phase_step, flow_substep, sequence_step, flow_countdown_low})
        EXPECT_EQ(read_work_byte(address), 0) << std::hex << address;
    EXPECT_EQ(front_end.code_stage_pending, 0);
    EXPECT_FALSE(code_run_up_active()) << "the bonus stage itself is played paced";
    card_shows(nullptr);

    // A run-up that does not get there shows the game after 1200 frames.
    code_game(2); // "BONUS 1"
    apply_code_start();
    set_front_end_state(state_game);
    write_work_byte(game_phase, 3);
    // 1199 calls keep the card up and the 1200th takes it down. The phase stays at 3 throughout,
    // so only the frame count can end the run-up.
    for (int frame = 1; frame < 1200; ++frame)
        run_code_stage_upkeep();
    EXPECT_TRUE(code_run_up_active());
    run_code_stage_upkeep();
    EXPECT_FALSE(code_run_up_active());
    EXPECT_EQ(front_end.code_run_up_frames, 1200);
    EXPECT_EQ(read_work_byte(stage_number), 1) << "still steered to the stage";
}

TEST_F(velkor_code_test, infinite_lives_never_let_a_player_fall_below_two)
{
    struct {
        int lives_setting;
        // The result is the largest of the lives held, the setting and 2: a setting of 1 still
        // gives 2, a setting of 9 raises 5 to 9, and 7 lives under a setting of 3 are not lowered.
        uint8_t lives, after;
    } table[] = {{1, 0, 2}, {1, 1, 2}, {3, 1, 3}, {9, 5, 9}, {3, 7, 7}};
    for (const auto& c : table) {
        SCOPED_TRACE(testing::Message() << c.lives_setting << " " << int(c.lives));
        code_game(0);
        front_end.code_infinite_lives = 1;
        settings.lives = c.lives_setting;
        set_front_end_state(state_game);
        write_work_byte(game_phase, 4);
        // Bits 0 and 2, so slots 0 and 2 are in play. This has to come after code_game, which
        // joins slot 0 alone.
        write_work_byte(joined_players, 0x05);
        for (uint32_t slot = 0; slot < 4; ++slot)
            set_lives(slot, c.lives);
        run_code_stage_upkeep();
        EXPECT_EQ(lives_of(0), c.after);
        EXPECT_EQ(lives_of(2), c.after);
        EXPECT_EQ(lives_of(1), c.lives) << "out of play";
    }
}

// Four player records whose rider bytes tell the slots apart.
constexpr uint32_t record_of_slot(uint32_t slot) { return 0x030000 + 0x40 * slot; }
// The high digit names the slot and the low one the byte: slot 2's byte 3 is 0x33. No value occurs
// twice or equals the 0xEE filler, so a byte read back shows whose it is.
constexpr uint8_t rider_value(uint32_t slot, uint32_t k) { return uint8_t(0x10 * (slot + 1) + k); }

struct same_rider_test : velkor_code_test {
    // Read while the program data is built, so it has to be set before the base SetUp.
    bool last_byte_missing = false;
    // Lays out a table of four long pointers at 0x06797E, one per slot, each to a 32-byte record.
    // The rider bytes are at offsets 22 to 29, and 0xEE around them shows up a copy that runs too
    // far.
    void add_program() override
    {
        for (uint32_t slot = 0; slot < 4; ++slot) {
            put_long(program, 0x06797E + 4 * slot, record_of_slot(slot));
            std::vector<uint8_t> record(32, 0xEE);
            for (uint32_t k = 0; k < 8; ++k)
                record[22 + k] = rider_value(slot, k);
            put_bytes(program, record_of_slot(slot), record);
        }
        // Takes away the last rider byte of the last record, at 0x0300C0 + 29 = 0x0300DD, so a
        // check that stops short of the end would not notice the gap.
        if (last_byte_missing)
            remove_bytes(program, record_of_slot(3) + 29, 1);
    }
    void SetUp() override
    {
        // The patch record outlives a single test, so it is emptied before the board starts;
        // otherwise a patch noted by an earlier test would count as applied to newly built data.
        same_rider_patch = same_rider_patch_record{};
        velkor_code_test::SetUp();
    }
    // What the game reads of each slot's rider bytes: the slot whose
    // values they are, or -1 for a mix.
    static std::vector<int> riders_played()
    {
        std::vector<int> riders;
        for (uint32_t slot = 0; slot < 4; ++slot) {
            int rider = -1;
            // Compares all eight bytes with each slot's values. These differ between slots, so at
            // most one source can match, and a half-done copy leaves -1.
            for (uint32_t source = 0; source < 4; ++source) {
                bool all = true;
                for (uint32_t k = 0; k < 8; ++k)
                    all = all && bus_read_byte(record_of_slot(slot) + 22 + k) == rider_value(source, k);
                if (all)
                    rider = int(source);
            }
            riders.push_back(rider);
        }
        return riders;
    }
    // All four records as the bus gives them, except the byte that same_rider_missing removes. It
    // is left out in both fixtures, so the same comparison serves either.
    static std::vector<uint8_t> record_bytes()
    {
        std::vector<uint8_t> bytes;
        for (uint32_t slot = 0; slot < 4; ++slot)
            for (uint32_t k = 0; k < 32; ++k)
                if (slot < 3 || k != 29)
                    bytes.push_back(bus_read_byte(record_of_slot(slot) + k));
        return bytes;
    }
};

TEST_F(same_rider_test, every_slot_plays_the_chosen_rider_until_the_game_is_reset)
{
    const std::vector<uint8_t> original = record_bytes();
    code_game(0);
    // The choice counts riders from 1, as 0 is OFF: 3 takes the values of slot 2, hence the 2s
    // expected below.
    front_end.code_same_rider = 3; // LUM
    apply_code_start();
    EXPECT_EQ(riders_played(), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(bus_read_byte(record_of_slot(0) + 21), 0xEE) << "only the eight rider bytes";
    EXPECT_EQ(bus_read_byte(record_of_slot(0) + 30), 0xEE);

    // A RESTART applies the patch again over itself; another rider follows
    // the original values, not the patched ones.
    apply_code_start();
    // By now slot 0's record holds LUM's bytes. Copying from the records as they stand would give
    // 2 again; a result of 0 proves that the source is the values kept from before the patch.
    front_end.code_same_rider = 1;
    apply_code_start();
    EXPECT_EQ(riders_played(), (std::vector<int>{0, 0, 0, 0}));

    reset_game_to_attract();
    EXPECT_EQ(record_bytes(), original) << "restored byte for byte";
    EXPECT_EQ(same_rider_patch.applied, 0);

    // SAME RIDER OFF, and the next ARCADE game: each slot its own rider.
    code_game(0);
    front_end.code_same_rider = 4;
    apply_code_start();
    EXPECT_EQ(riders_played(), (std::vector<int>{3, 3, 3, 3}));
    // code_same_rider is still 4 here: leaving VELKOR CODE must be enough to put the records back.
    // The steps after it take the other way, a code game with the rider set to 0.
    front_end.velkor_code_game = 0;
    apply_code_start();
    EXPECT_EQ(record_bytes(), original);
    code_game(0);
    front_end.code_same_rider = 2;
    apply_code_start();
    front_end.code_same_rider = 0;
    apply_code_start();
    EXPECT_EQ(record_bytes(), original);
}

// The flag is raised before the inherited SetUp, which builds the records; afterwards it would
// change nothing.
struct same_rider_missing : same_rider_test {
    void SetUp() override
    {
        last_byte_missing = true;
        same_rider_test::SetUp();
    }
};

TEST_F(same_rider_missing, a_record_lacking_a_byte_leaves_every_slot_its_own_rider)
{
    const std::vector<uint8_t> original = record_bytes();
    code_game(0);
    // Rider 2's own record is complete; the gap is in slot 3's. The patch is all or nothing, so
    // the other three slots must not be changed either.
    front_end.code_same_rider = 2;
    testing::internal::CaptureStderr();
    apply_code_start();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines_of(log), std::vector<std::string>{"SAME RIDER: the player record byte at 0300DD is not in the "
                                                      "assets; every slot plays its own rider"});
    EXPECT_EQ(record_bytes(), original) << "nothing written";
    EXPECT_EQ(same_rider_patch.applied, 0);
    // With no patch applied, the reset has nothing to restore: it must neither write to the
    // records nor repeat the message.
    testing::internal::CaptureStderr();
    reset_game_to_attract();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(record_bytes(), original);
}

} // namespace
