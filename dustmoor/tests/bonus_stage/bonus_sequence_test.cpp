// The bonus stage's sequence: the set-up and introduction sub-states, the
// target script with its random and bounded slot search, the play's inputs
// and its end into the tally.
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/bonus_stage/bonus_test_support.h"

#include <cstring>

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/objects/random_numbers.h"

using namespace bonus_data;

namespace {

// The sequence keeps two numbers: the step here and the sub-state in flow_countdown_low, which
// sub() reads. The frame timers are checked in a different cell, flow_countdown.
uint8_t step() { return read_work_byte(sequence_step); }
uint8_t sub() { return read_work_byte(flow_countdown_low); }
// Jumps straight into a sub-state without running those before it, so a test must itself prepare
// what they would have left, for instance with set_up_bonus_targets() or start_target_script().
void go_to(uint8_t sequence, uint8_t state)
{
    write_work_byte(sequence_step, sequence);
    write_work_byte(flow_countdown_low, state);
}
// Phase 0 marks a free slot. The tests write 1 here to make a slot busy and 0 to free it again.
uint8_t target_phase(uint32_t k) { return read_sprite_byte(bonus_target_record(k) + 0x31); }
uint8_t target_kind(uint32_t k) { return read_sprite_byte(bonus_target_record(k) + 0x27); }
void frames(int count)
{
    for (int k = 0; k < count; ++k)
        run_bonus_stage_sequence();
}

// SetUp() and put_script() only edit the program data; start() loads it, so a test puts its script
// in place before calling start().
struct sequence_test : bonus_test {
    void SetUp() override
    {
        bonus_test::SetUp();
        put_word(program, 0x00D1BC, 0x0000);
        put_word(program, 0x06CFF2, 0x0010); // fills the bank 0x140C00
        put_word(program, 0x010DA4, 0);
    }
    // A target script for bonus stage `count` (the count after its set-up).
    void put_script(uint8_t count, std::initializer_list<uint8_t> bytes)
    {
        // Each count has 0x40 bytes, so count 1 lies at 0x0B1040 and count 2 at 0x0B1080. A longer
        // script would run into the next one's place.
        uint32_t address = scripts + 0x40 * count;
        put_long(program, 0x0071C6 + 4 * count, address);
        put_bytes(program, address, bytes);
    }
};

} // namespace

TEST_F(sequence_test, the_set_up_clears_the_screen_loads_and_places_the_scene_objects)
{
    start();
    write_work_byte(bonus_stages_played, 1);
    // Stale values that the first frame has to clear, here in the scene memory and below in the
    // script's delay.
    write_sprite_byte(0x181700, 9);
    write_work_byte(target_script_delay, 9);
    // The riders are deliberately not in player order: player 0 has rider 2. For players 0 to 2, a
    // record given the player number instead of the rider would fail the check below.
    const uint8_t riders[4] = {2, 0, 3, 1};
    for (uint32_t n = 0; n < 4; ++n)
        write_work_byte(rider_of_player + n, riders[n]);

    frames(1);
    EXPECT_EQ(queued_jobs(), std::vector<uint16_t>{0x0007});
    EXPECT_EQ(read_work_byte(pending_jobs), 1);
    EXPECT_EQ(read_sprite_byte(0x181700), 0) << "the scene memory is cleared";
    EXPECT_EQ(read_work_byte(target_script_delay), 0);
    EXPECT_EQ(read_work_byte(bonus_stages_played), 2);
    EXPECT_EQ(sub(), 1);

    frames(2);
    EXPECT_EQ(sub(), 1) << "waits for the layers";
    // Nothing in this test runs the queued jobs, so the test clears the count itself to let the
    // sequence go on.
    write_work_byte(pending_jobs, 0);
    // Only the high four bits carry the shadow level. 0x25 becomes 0x75, so the low 5 must
    // survive.
    write_work_byte(port_1c0300_shadow, 0x25);
    frames(1);
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x75) << "shadow level 7";
    EXPECT_EQ(bus_read_word(0x140C00, 0xFFFF), 0x001F) << "the bonus stage's palettes";
    // The list is cumulative: reading the queue does not empty it, so 0x0007 from the first frame
    // is expected again.
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x0007, 0x0F5F}));
    EXPECT_EQ(read_work_byte(flow_countdown), 80);
    EXPECT_EQ(sub(), 2);

    // A countdown of 80 holds the sub-state for 79 frames and leaves it on the 80th. The later
    // timers are checked on both sides of their last frame in the same way.
    frames(79);
    EXPECT_EQ(sub(), 2);
    EXPECT_EQ(read_work_byte(screen_flag_1060ac), 0);
    frames(1);
    EXPECT_EQ(sub(), 3);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x0007, 0x0F5F, 0x0FDF, 0x0601, 0x1A00}));
    EXPECT_EQ(read_work_byte(screen_flag_1060ac), 1);

    frames(3);
    EXPECT_EQ(sub(), 3) << "waits for the picture";
    // The objects must not be placed while the picture flag is still set; the frame after the flag
    // falls places them all.
    EXPECT_EQ(read_sprite_byte(sight_record(0) + 0x20), 0);
    EXPECT_TRUE(queued_sounds().empty());
    write_work_byte(screen_flag_1060ac, 0);
    frames(1);
    EXPECT_EQ(sub(), 4);
    EXPECT_EQ(read_work_byte(flow_countdown), 32);
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{0x8C});

    for (uint32_t k = 0; k < 8; ++k) {
        uint32_t r = bonus_target_record(k);
        EXPECT_EQ(read_sprite_byte(r + 0x02), 0x41) << k;
        // The target, score and sight records are double: the second half starts 0x80 further on
        // and needs the same display byte as the first.
        EXPECT_EQ(read_sprite_byte(r + 0x82), 0x41) << k;
        EXPECT_EQ(read_sprite_byte(r + 0x20), 0) << k;
        EXPECT_EQ(read_sprite_byte(r + 0x21), 2) << k;
        EXPECT_EQ(read_sprite_byte(r + 0x26), k) << k;
    }
    for (uint32_t n = 0; n < 4; ++n)
        for (uint32_t r : {score_object_record(n), sight_record(n)}) {
            // Both record types share the rider and player fields; only the type at 0x20 (3 for a
            // sight, 1 for a score) and the display byte differ.
            bool sight = r == sight_record(n);
            EXPECT_EQ(read_sprite_word(r + 0x76), riders[n]) << n;
            EXPECT_EQ(read_sprite_byte(r + 0x20), sight ? 3 : 1) << n;
            EXPECT_EQ(read_sprite_byte(r + 0x21), 2) << n;
            EXPECT_EQ(read_sprite_word(r + 0x22), n) << n;
            EXPECT_EQ(read_sprite_byte(r + 0x02), sight ? 0x41 : 0xC1) << n;
            EXPECT_EQ(read_sprite_byte(r + 0x82), sight ? 0x41 : 0xC1) << n;
        }
    for (uint32_t k = 0; k < 2; ++k) {
        uint32_t r = scenery_record_0 + 0x80 * k;
        EXPECT_EQ(read_sprite_byte(r + 0x20), 2);
        EXPECT_EQ(read_sprite_byte(r + 0x21), 1);
        EXPECT_EQ(read_sprite_word(r + 0x22), k);
        EXPECT_EQ(read_sprite_byte(r + 0x02), 0xC1);
    }
    EXPECT_EQ(read_sprite_byte(intro_object_record + 0x02), 0) << "released by the introduction";

    frames(31);
    EXPECT_EQ(step(), 0);
    frames(1);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(sub(), 0);
}

TEST_F(sequence_test, the_released_targets_ride_out_as_horse_riders_from_their_tables)
{
    put_script(1, {5, 0, 0, 0, 0});
    start();
    // go_to() skips the set-up step, so the target records have to be made here for the scene loop
    // to run them.
    set_up_bonus_targets();
    go_to(1, 0);
    // One frame enters sub-state 1 and its wait takes 128 more, so the targets are released on
    // frame 129.
    frames(129);
    const uint8_t kinds[8] = {0, 1, 2, 0, 1, 2, 0, 2};
    // Started in state 1, the riders are set up by the scene loop of the
    // same frame: out, at their places, in their colours, rising.
    for (uint32_t k = 0; k < 8; ++k) {
        uint32_t r = bonus_target_record(k);
        EXPECT_EQ(target_phase(k), 2) << k;
        EXPECT_EQ(read_sprite_byte(r + 0x02) & 0x80, 0x80) << k;
        EXPECT_EQ(read_sprite_word(r + 0x50), rider_x(k)) << k;
        EXPECT_EQ(read_sprite_byte(r + 0x6C), rider_colour(kinds[k], k)) << k;
        EXPECT_EQ(read_sprite_byte(r + 0x80 + 0x6C), rider_colour(kinds[k], k)) << k;
        EXPECT_EQ(read_sprite_word(r + 0x7C), rider_rise(k)) << k;
    }
    // 16 frames of rising, then the hold: the introduction is sequence step
    // 1, where every rider holds for the fourth timer (23 frames), not its
    // kind's.
    frames(16);
    EXPECT_EQ(target_phase(0), 3);
    EXPECT_EQ(read_sprite_word(bonus_target_record(0) + 0x7C), 0);
    // Rider 0 is of kind 0, whose own timer is 20 frames. Still holding after 22 shows that the
    // timer of 23 is in use.
    frames(22);
    EXPECT_EQ(target_phase(0), 3);
    frames(1);
    EXPECT_EQ(target_phase(0), 4) << "coming down";
    // The descent uses the rising speed negated in 16 bits: 0x80 becomes 0xFF80.
    EXPECT_EQ(read_sprite_word(bonus_target_record(0) + 0x7C), uint16_t(-rider_rise(0)));
}

TEST_F(sequence_test, the_introduction_releases_its_object_then_brightens_and_starts_the_script)
{
    put_script(1, {5, 0, 0, 0, 0});
    start();
    write_work_byte(bonus_stages_played, 1);
    // Level 7 in the high four bits gives seven steps down to 0; the low 3 must stay, which leaves
    // 0x03 at the end.
    write_work_byte(port_1c0300_shadow, 0x73);
    go_to(1, 0);

    frames(1);
    EXPECT_EQ(queued_jobs(), std::vector<uint16_t>{0x0F60});
    EXPECT_EQ(sub(), 1);
    frames(127);
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(target_phase(0), 0);
    frames(1);
    EXPECT_EQ(sub(), 2);
    const uint8_t kinds[8] = {0, 1, 2, 0, 1, 2, 0, 2};
    for (uint32_t k = 0; k < 8; ++k) {
        // The phase is still 1 on frame 129, where the test above finds 2, because this test has
        // not called set_up_bonus_targets().
        EXPECT_EQ(target_phase(k), 1) << k;
        EXPECT_EQ(target_kind(k), kinds[k]) << k;
    }
    frames(1);
    EXPECT_EQ(sub(), 3);
    EXPECT_EQ(read_sprite_byte(intro_object_record + 0x20), 4);
    EXPECT_EQ(read_sprite_byte(intro_object_record + 0x02), 0xC1);
    EXPECT_EQ(read_sprite_byte(intro_object_record + 0x82), 0xC1);
    frames(247);
    EXPECT_EQ(sub(), 3);
    // The scene loop has run the object's set-up (phase 0 to 1).
    EXPECT_EQ(read_sprite_byte(intro_object_record + 0x31), 1);
    EXPECT_EQ(read_sprite_word(intro_object_record + 0x50), 256);
    frames(1);
    EXPECT_EQ(sub(), 4);
    EXPECT_EQ(queued_jobs(), (std::vector<uint16_t>{0x0F60, 0x0FE0}));
    EXPECT_EQ(read_sprite_byte(intro_object_record + 0x31), 2) << "advanced";

    // One shadow level at once, then one every 8 frames, then the play.
    std::vector<int> brightened;
    int frame = 0;
    // The limit of 100 keeps a sequence that never advances from hanging the test; the checks
    // after the loop then fail instead.
    while (step() == 1 && frame < 100) {
        uint8_t before = read_work_byte(port_1c0300_shadow);
        frames(1);
        ++frame;
        if (read_work_byte(port_1c0300_shadow) != before) {
            EXPECT_EQ(read_work_byte(port_1c0300_shadow), before - 0x10);
            brightened.push_back(frame);
        }
    }
    // Seven levels go at frames 1 + 8k, the last at 49, and the play starts 8 frames later at 57.
    EXPECT_EQ(brightened, (std::vector<int>{1, 9, 17, 25, 33, 41, 49}));
    EXPECT_EQ(frame, 57);
    EXPECT_EQ(read_work_byte(port_1c0300_shadow), 0x03);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(sub(), 0);
    // The script's first byte is the delay before its first entry, so the entry pointer already
    // stands one byte into the script.
    EXPECT_EQ(read_work_byte(target_script_delay), 5);
    EXPECT_EQ(read_work_long(target_script_entry), scripts + 0x40 + 1);
}

TEST_F(sequence_test, the_script_releases_targets_into_the_next_free_slot_on_time)
{
    // Delay 3; slot 2 kind 1; slot 2 again (busy: slot 3) kind 2; slot 7 kind 0, the end.
    put_script(2, {3, 2, 1, 0xEE, 2, 2, 2, 0xEE, 1, 7, 0, 0xEE, 0});
    start();
    write_work_byte(bonus_stages_played, 2);
    // Kind 9 appears in no script entry, so a slot that still holds it has not been written by a
    // release.
    for (uint32_t k = 0; k < 8; ++k)
        write_sprite_byte(bonus_target_record(k) + 0x27, 9);
    start_target_script();
    go_to(2, 0);

    std::vector<int> released_at;
    // Calls the script step alone, without the scene loop, so released targets stay in phase 1.
    // The frames after the third release show that nothing more goes out.
    for (int frame = 1; frame <= 8; ++frame) {
        uint8_t before = read_work_byte(targets_released);
        step_target_script();
        if (read_work_byte(targets_released) != before)
            released_at.push_back(frame);
    }
    // An entry is four bytes: slot, kind, a byte not checked here, and the delay to the next
    // entry, where 0 ends the script. Delays 3, 2 and 1 give frames 3, 3 + 2 = 5 and 5 + 1 = 6.
    EXPECT_EQ(released_at, (std::vector<int>{3, 5, 6}));
    EXPECT_EQ(read_work_byte(targets_released), 3);
    for (uint32_t k = 0; k < 8; ++k) {
        bool out = k == 2 || k == 3 || k == 7;
        EXPECT_EQ(target_phase(k), out ? 1 : 0) << k;
    }
    EXPECT_EQ(target_kind(2), 1);
    EXPECT_EQ(target_kind(3), 2);
    EXPECT_EQ(target_kind(7), 0);
    EXPECT_EQ(target_kind(0), 9);
    EXPECT_EQ(sub(), 1) << "the script has ended";
    EXPECT_EQ(read_work_byte(flow_countdown), 96);
    // One delay byte and three entries of four bytes make 13, so the pointer stops just past the
    // end.
    EXPECT_EQ(read_work_long(target_script_entry), scripts + 0x80 + 13);
}

TEST_F(sequence_test, a_slot_above_7_takes_a_random_slot_then_the_next_free_one)
{
    put_script(1, {1, 0x0D, 2, 0, 4});
    start();
    write_work_byte(bonus_stages_played, 1);
    start_target_script();
    // The slot the random number will give, seen on a copy of the board's state.
    static uint8_t work[work_ram_size], sprites[sprite_ram_size];
    // Drawing a number changes the generator's state. The memory and registers are saved first and
    // put back after the draw, so that the script step draws the same number again.
    std::memcpy(work, board.work_ram, sizeof work);
    std::memcpy(sprites, board.sprite_ram, sizeof sprites);
    register_file_record registers = register_file;
    uint32_t random_slot = draw_random_number(cell(cell_result)) & 7u;
    std::memcpy(board.work_ram, work, sizeof work);
    std::memcpy(board.sprite_ram, sprites, sizeof sprites);
    register_file = registers;

    write_sprite_byte(bonus_target_record(random_slot) + 0x31, 1);
    step_target_script();
    // The search wraps round: if the random slot is 7, the target goes to slot 0.
    uint32_t expected = (random_slot + 1) & 7u;
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(target_phase(k), k == random_slot || k == expected ? 1 : 0) << k;
    // Both slots are in phase 1, one set by the test and one by the release; the kind tells which
    // of them the script filled.
    EXPECT_EQ(target_kind(expected), 2);
    EXPECT_EQ(read_work_byte(target_script_delay), 4);
}

TEST_F(sequence_test, with_all_eight_targets_busy_the_entry_waits_for_a_free_slot)
{
    put_script(1, {1, 4, 2, 0, 3, 1, 1, 0, 0});
    start();
    write_work_byte(bonus_stages_played, 1);
    write_work_byte(joined_players, 0);
    for (uint32_t k = 0; k < 8; ++k)
        write_sprite_byte(bonus_target_record(k) + 0x31, 1);
    start_target_script();
    go_to(2, 0);

    // The delay of 1 runs out on the first frame, so all three frames try the entry and find no
    // slot.
    frames(3);
    EXPECT_EQ(read_work_byte(targets_released), 0);
    EXPECT_EQ(read_work_long(target_script_entry), scripts + 0x40 + 1) << "the entry is kept";
    EXPECT_EQ(read_work_byte(target_script_delay), 1) << "and tried again next frame";
    EXPECT_EQ(sub(), 0);
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(target_kind(k), 0) << k;

    write_sprite_byte(bonus_target_record(6) + 0x31, 0);
    frames(1);
    EXPECT_EQ(read_work_byte(targets_released), 1);
    EXPECT_EQ(target_phase(6), 1) << "from slot 4 on, the first free one";
    EXPECT_EQ(target_kind(6), 2);
    EXPECT_EQ(read_work_byte(target_script_delay), 3);

    // The last entry waits as well and still ends the script when it goes out.
    frames(3);
    EXPECT_EQ(read_work_byte(targets_released), 1);
    // The entry asks for slot 1, so the search passes 1 to 7 and wraps to slot 0, the last of the
    // eight it can try.
    write_sprite_byte(bonus_target_record(0) + 0x31, 0);
    frames(1);
    EXPECT_EQ(read_work_byte(targets_released), 2);
    EXPECT_EQ(target_phase(0), 1);
    EXPECT_EQ(target_kind(0), 1);
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(read_work_byte(flow_countdown), 96);
}

TEST_F(sequence_test, the_play_feeds_the_joined_players_sights_and_ends_in_the_tally)
{
    put_script(1, {1, 0, 0, 0, 0});
    start();
    write_work_byte(bonus_stages_played, 1);
    write_work_byte(joined_players, 0x05); // players 1 and 3
    const uint8_t raw[4] = {0x11, 0x12, 0x14, 0x18};
    for (uint32_t n = 0; n < 4; ++n) {
        write_work_byte(raw_inputs + n, raw[n]);
        write_work_byte(latched_inputs + n, uint8_t(n + 1));
        // A marker that no input here matches, so an untouched sight can be told from one that was
        // fed.
        write_sprite_word(sight_record(n) + 0x40, 0x7777);
    }
    start_target_script();
    go_to(2, 0);

    frames(1);
    for (uint32_t n = 0; n < 4; ++n) {
        bool joined = n == 0 || n == 2;
        EXPECT_EQ(read_sprite_byte(sight_record(n) + 0x40), joined ? raw[n] : 0x77) << n;
        // The second byte gets the value latched before this frame, n + 1, and not the raw input
        // just read.
        EXPECT_EQ(read_sprite_byte(sight_record(n) + 0x41), joined ? n + 1 : 0x77) << n;
    }
    EXPECT_EQ(target_phase(0), 1);
    EXPECT_EQ(sub(), 1) << "the script's one entry has gone out";
    EXPECT_EQ(read_work_byte(flow_countdown), 96);

    // The last targets' time: inputs still go to the sights.
    write_work_byte(raw_inputs, 0x02);
    frames(95);
    EXPECT_EQ(sub(), 1);
    EXPECT_EQ(read_sprite_byte(sight_record(0) + 0x40), 0x02);
    EXPECT_TRUE(queued_sounds().empty());
    frames(1);
    EXPECT_EQ(sub(), 2);
    EXPECT_EQ(read_work_byte(flow_countdown), 64);
    EXPECT_EQ(queued_sounds(), std::vector<uint8_t>{0xFE});

    // The last sub-state gives no inputs: the sights come to rest.
    write_work_byte(raw_inputs, 0x14);
    write_sprite_word(sight_record(0) + 0x40, 0);
    frames(63);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(read_work_byte(latched_inputs), 0x02) << "not latched";
    EXPECT_EQ(read_sprite_word(sight_record(0) + 0x40), 0);
    frames(1);
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(sub(), 0);
}
