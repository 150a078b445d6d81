// The campaign's set pieces, in this process under a frame probe as the
// host feeds the campaign script: the two-player game is played until the
// stage after the set pieces' last begins, and each piece's type states are
// checked in the order the run reaches them, with what each changes as it
// goes: zoom, scale, landing, spawns, the collapsing row's numbering, the
// carriers' journeys, the explosion that sets a carrier off, the riders
// carried on it and off it, and the flyer's homing on a rider.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_lives.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_probe.h"
#include "runtime/tests/host/campaign_set_pieces.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = 24000; // past stage 7, where the last pieces come
constexpr uint8_t last_stage = [] {
    uint8_t last = 0;
    for (const campaign_set_piece& p : campaign_set_pieces)
        last = p.stage > last ? p.stage : last;
    return last;
}();
constexpr uint32_t first_record = 4, record_count = 52; // the box objects' records and the set pieces' slots
constexpr uint32_t record_of(uint32_t k) { return 0x180000 + 0x80 * (first_record + k); }
constexpr uint32_t max_events = 4000;

// A head of a set piece as the probe saw it when it came, changed state or
// left: its frame, stage, record and what it showed.
struct piece_event {
    int frame;
    uint8_t stage, record, type, state; // state 0xFF: freed
    int16_t x, y;
    uint8_t status, scale, contact, pose, copy; // copy: +0x30
    uint16_t zoom; // x
    int16_t part_offset; // the wheel's first platform's sprite x offset
    uint8_t flash, defeat, phase_step;
};
// A rider's ride on the drifting carrier: the frames it was carried, its y
// on the carrier and after.
struct rider_ride {
    int boarded, left;
    int16_t y_on, y_after;
};
struct run_record {
    int frames;
    bool halted;
    rider_ride rides[2];
    uint32_t events;
    piece_event event[max_events];
    uint32_t zoom_changes[16], offset_changes[16]; // by type - 0x40
};
run_record* record = nullptr;
input_script* script = nullptr;

bool is_piece(uint8_t type) { return type >= 0x40 && type < 0x50; }

void on_frame(int frame)
{
    if (frame > max_frames) {
        boot_probe.done = true;
        return;
    }
    static uint8_t last_state[record_count], last_type[record_count];
    static uint16_t last_zoom[record_count];
    static int16_t last_offset[record_count];
    const flow_bytes flow = read_flow_bytes();
    for (uint32_t k = 0; k < record_count; ++k) {
        const uint32_t r = record_of(k);
        const uint8_t type = read_sprite_byte(r + 0x20), state = read_sprite_byte(r + 0x31);
        const bool live = read_sprite_byte(r + 0x02) != 0 && is_piece(type) && state != 0;
        const uint8_t seen = live ? state : 0;
        auto log = [&](uint8_t t, uint8_t s) {
            if (record->events == max_events)
                return;
            record->event[record->events++] = {frame,
                                               flow.stage,
                                               uint8_t(k),
                                               t,
                                               s,
                                               int16_t(read_sprite_word(r + 0x50)),
                                               int16_t(read_sprite_word(r + 0x54)),
                                               read_sprite_byte(r + 0x02),
                                               read_sprite_byte(r + 0x0F),
                                               read_sprite_byte(r + 0x60),
                                               read_sprite_byte(r + 0x13),
                                               read_sprite_byte(r + 0x30),
                                               read_sprite_word(r + 0x14),
                                               int16_t(read_sprite_word(r + 0x200 + 0x58)),
                                               read_work_byte(flash_counter),
                                               read_work_byte(object_flag_104317),
                                               flow.phase_step};
        };
        if (seen != 0 && seen != last_state[k])
            log(type, seen);
        else if (seen == 0 && last_state[k] != 0)
            log(last_type[k], 0xFF);
        if (seen != 0 && last_state[k] != 0) {
            if (read_sprite_word(r + 0x14) != last_zoom[k])
                ++record->zoom_changes[type - 0x40];
            if (int16_t(read_sprite_word(r + 0x200 + 0x58)) != last_offset[k])
                ++record->offset_changes[type - 0x40];
        }
        last_state[k] = seen;
        last_type[k] = type;
        last_zoom[k] = read_sprite_word(r + 0x14);
        last_offset[k] = int16_t(read_sprite_word(r + 0x200 + 0x58));
    }
    // The two riders on the drifting carrier (carried, the carrier their
    // carrier record) and off it again.
    for (uint32_t n = 0; n < 2; ++n) {
        const uint32_t rider = 0x181C80 + 0x300 * n;
        const uint32_t carrier = read_sprite_long(rider + 0x80 + 0x5C) & 0xFFFFFF;
        const bool carried = (read_sprite_word(rider + 0x36) & 0x1000) != 0 && carrier >= 0x180000 &&
                             carrier < 0x181C80 && read_sprite_byte(carrier + 0x20) == 0x4C;
        rider_ride& ride = record->rides[n];
        const int16_t y = int16_t(read_sprite_word(rider + 0x54));
        if (carried && ride.boarded == 0) {
            ride.boarded = frame;
            ride.y_on = y;
        }
        if (!carried && ride.boarded != 0 && ride.left == 0)
            ride.left = frame;
        if (ride.left != 0 && frame == ride.left + 30)
            ride.y_after = y;
    }
    record->frames = frame;
    feed_script(script, board.frame_count);
    // The set pieces' last stage has been left: enough.
    static stage_watch watch;
    if (watch.left(last_stage))
        boot_probe.done = true;
}

struct campaign_set_pieces_run : campaign_probe_suite<run_record, &record> {
    static void SetUpTestSuite() { play("campaign_set_pieces_run", max_frames, on_frame, &script); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(expect_played(max_frames, "the set pieces' last stage"));
        ASSERT_LT(record->events, max_events);
    }
};

// The lives of `type` that came in `stage`, in the order they came.
std::vector<std::vector<piece_event>> lives_of(uint8_t type, uint8_t stage)
{
    return campaign_lives(record->event, record->events, record_count, type, stage);
}

// The first of them.
std::vector<piece_event> life_of(uint8_t type, uint8_t stage)
{
    const std::vector<std::vector<piece_event>> lives = lives_of(type, stage);
    return lives.empty() ? std::vector<piece_event>{} : lives[0];
}

std::vector<uint8_t> states_of(const std::vector<piece_event>& life) { return campaign_states(life); }
std::string text_of(const std::vector<piece_event>& life) { return campaign_life_text(life); }

// The first piece of `type` that came in `stage` at or after `frame`.
const piece_event* came(uint8_t type, uint8_t stage, int frame)
{
    for (uint32_t e = 0; e < record->events; ++e) {
        const piece_event& ev = record->event[e];
        if (ev.type == type && ev.stage == stage && ev.state != 0xFF && ev.frame >= frame)
            return &ev;
    }
    return nullptr;
}

constexpr uint8_t freed = 0xFF;

TEST_F(campaign_set_pieces_run, each_set_piece_comes_in_its_stage_and_runs_its_states_in_order)
{
    struct expected_life {
        std::vector<uint8_t> states; // ending in `freed` when the piece frees itself or is culled
    };
    const std::vector<expected_life> expected = {
        {{1, freed}},          // zoom pulse: freed by the boss's defeat (the game-flow step)
        {{1, freed}},          // timed wobble: its 128 frames
        {{1, freed}},          // colour cycle: accelerated out of the picture
        {{1, freed}},          // strip: scrolls at its own rate to the stage's end
        {{1, freed}},          // collapsing row's first copy: waits for the release
        {{1, freed}},          // freed at the boss's defeat
        {{1, 2, freed}},       // lands at 72, carried out of the picture
        {{1, 2, 3, freed}},    // swells, holds, shrinks
        {{1, freed}},          // scripted piece
        {{1, 2, freed}},       // thrown piece: launched by its pose, flies out of the picture
        {{1, 2, 3, 4, 5, freed}}, // boarding carrier: sinks, travels, leaves its rectangle
        {{1, 2, 3, 4, 5, freed}}, // rising carrier: rises out of the picture after the boss
        {{1, 2, 3, freed}},    // drifting carrier: set off, accelerates, freed at the left edge
        {{1, 2, 3, 4, freed}}, // exploding piece: explodes and clears itself
        {{1, freed}},          // wheel: turns to the stage's end
        {{1, 2, 3, freed}},    // flyer: flies, chooses the first rider, homes on it to the stage's end
    };
    ASSERT_EQ(expected.size(), campaign_set_piece_count);
    for (size_t k = 0; k < campaign_set_piece_count; ++k) {
        const campaign_set_piece& p = campaign_set_pieces[k];
        SCOPED_TRACE(p.name);
        const std::vector<piece_event> life = life_of(p.type, p.stage);
        EXPECT_EQ(states_of(life), expected[k].states) << text_of(life);
    }
}

TEST_F(campaign_set_pieces_run, the_steppers_pulse_wobble_and_end_on_their_flags_and_lifetimes)
{
    const std::vector<piece_event> pulse = life_of(0x40, 7);
    ASSERT_EQ(pulse.size(), 2u) << text_of(pulse);
    // The last boss's set-up raises the flag that ends the pulse, some
    // while before its defeat.
    EXPECT_GT(record->zoom_changes[0], 40u) << "the pulse steps its zoom every frame";
    EXPECT_LT(pulse[1].frame - pulse[0].frame, 416);
    const std::vector<piece_event> wobble = life_of(0x41, 7);
    ASSERT_EQ(wobble.size(), 2u) << text_of(wobble);
    EXPECT_EQ(wobble[1].frame - wobble[0].frame, 128) << text_of(wobble);
    EXPECT_GT(record->zoom_changes[1], 20u) << "the wobble steps its zoom x every second frame";
    // The piece waiting for the boss's defeat leaves with it, after the
    // pulse.
    const std::vector<piece_event> waiting = life_of(0x45, 7);
    ASSERT_EQ(waiting.size(), 2u) << text_of(waiting);
    EXPECT_NE(waiting[1].defeat, 0) << text_of(waiting);
    EXPECT_LT(pulse[1].frame, waiting[1].frame);
}

TEST_F(campaign_set_pieces_run, the_collapsing_rows_copies_number_themselves_and_wait_for_the_release)
{
    // The collapsing row's copies take their numbers in the order they come,
    // each raised by its own offset, and wait for the release, which only a
    // camera past the campaign's stages would start.
    const std::vector<std::vector<piece_event>> copies = lives_of(0x44, 7);
    ASSERT_EQ(copies.size(), campaign_collapsing_copies);
    for (uint32_t n = 0; n < campaign_collapsing_copies; ++n) {
        SCOPED_TRACE("copy " + std::to_string(n));
        EXPECT_EQ(states_of(copies[n]), (std::vector<uint8_t>{1, freed})) << text_of(copies[n]);
        EXPECT_EQ(copies[n][0].frame, copies[0][0].frame);
        EXPECT_EQ(copies[n][0].y - copies[0][0].y, campaign_collapsing_offsets[n]);
        EXPECT_EQ(copies[n][0].copy, n);
    }
}

TEST_F(campaign_set_pieces_run, the_simple_pieces_land_swell_spawn_and_end_with_their_animation)
{
    // Falls and lands at y 72, where it becomes a platform.
    const std::vector<piece_event> lander = life_of(0x46, 1);
    ASSERT_GE(lander.size(), 2u) << text_of(lander);
    EXPECT_EQ(lander[1].y, 72);
    EXPECT_EQ(lander[1].contact & 0x10, 0x10);
    // Grows from scale 8 to 32 in 24 frames, holds 40, shrinks 25.
    const std::vector<piece_event> swell = life_of(0x47, 1);
    ASSERT_EQ(swell.size(), 4u) << text_of(swell);
    EXPECT_EQ(swell[1].frame - swell[0].frame, 24) << text_of(swell);
    EXPECT_EQ(swell[1].scale, 32);
    EXPECT_EQ(swell[2].frame - swell[1].frame, 40);
    EXPECT_EQ(swell[3].frame - swell[2].frame, 25);
    // The scripted piece, in stage 4, leaves the second layer pair its part
    // list gave it (+0x02 bit 5), and its script brings a colour-cycling
    // piece.
    const std::vector<piece_event> scripted = life_of(0x48, 4);
    ASSERT_FALSE(scripted.empty());
    EXPECT_EQ(scripted[0].status & 0x20, 0);
    EXPECT_NE(came(0x42, 4, scripted[0].frame), nullptr) << "no piece from the scripted piece's script";
    // The thrown piece is launched in the frame after its program set its
    // pose, and flies down and to the left along its direction, in its
    // flying pose to the end: the campaign's floor has no ground of the
    // class its landing probe asks for.
    const std::vector<piece_event> thrown = life_of(0x49, 1);
    ASSERT_EQ(thrown.size(), 3u) << text_of(thrown);
    EXPECT_EQ(thrown[1].frame, thrown[0].frame + 1);
    EXPECT_EQ(thrown[1].pose, 1);
    EXPECT_LT(thrown[2].y, thrown[1].y - 40) << text_of(thrown);
    EXPECT_LT(thrown[2].x, thrown[1].x - 40) << text_of(thrown);
}

TEST_F(campaign_set_pieces_run, the_carriers_set_off_travel_and_rise)
{
    // The self-starting boarding carrier sinks a pixel a frame to y 176,
    // then half a pixel.
    const std::vector<piece_event> boarding = life_of(0x4A, 3);
    ASSERT_GE(boarding.size(), 5u) << text_of(boarding);
    EXPECT_LE(boarding[3].y, 176) << text_of(boarding);
    EXPECT_GT(boarding[3].x, boarding[2].x - 32) << "it moves right against the scroll";
    // The rising carrier waits for the boss's defeat, plays pose 2 and rises
    // to y 384.
    const std::vector<piece_event> rising = life_of(0x4B, 3);
    ASSERT_EQ(rising.size(), 6u) << text_of(rising);
    EXPECT_NE(rising[2].phase_step, 0) << text_of(rising);
    EXPECT_EQ(rising[4].y, 384) << text_of(rising);
    // The exploding piece on the drifting carrier: its flash starts with
    // the explosion, and the carrier sets off in the frame the explosion
    // ends and clears the piece; the carrier's script brings a piece at
    // (256, 160); the carrier accelerates left, under the riders, and is
    // freed past the left edge.
    const std::vector<piece_event> piece = life_of(0x4D, 1);
    const std::vector<piece_event> carrier = life_of(0x4C, 1);
    ASSERT_EQ(piece.size(), 5u) << text_of(piece);
    ASSERT_EQ(carrier.size(), 4u) << text_of(carrier);
    EXPECT_EQ(piece[3].state, 4);
    EXPECT_EQ(piece[3].flash, 32);
    EXPECT_EQ(carrier[1].frame, piece[4].frame) << text_of(piece) << text_of(carrier);
    const piece_event* spawned = came(0x42, 1, carrier[1].frame);
    ASSERT_NE(spawned, nullptr);
    EXPECT_LE(spawned->frame, carrier[1].frame + 1);
    EXPECT_NEAR(spawned->x, 256, 2);
    EXPECT_NEAR(spawned->y, 160, 2);
    EXPECT_LE(carrier[3].x, -40) << text_of(carrier);
    // Both riders, walking on, are carried on its top as it comes under
    // them, and walk off it back onto the floor before it leaves.
    for (uint32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE("rider " + std::to_string(n + 1));
        const rider_ride& ride = record->rides[n];
        EXPECT_GT(ride.boarded, carrier[2].frame) << "boarded after the carrier set off";
        EXPECT_GT(ride.left, ride.boarded);
        EXPECT_LT(ride.left, carrier[3].frame) << "left before the carrier was freed";
        EXPECT_GT(ride.y_on, 48) << "raised onto the carrier's top";
        EXPECT_EQ(ride.y_after, 48) << "back on the floor";
    }
    // The wheel moves its platforms round its centre.
    EXPECT_GT(record->offset_changes[0x4E - 0x40], 20u);
}

TEST_F(campaign_set_pieces_run, the_flyer_flies_straight_48_frames_then_homes_on_the_first_rider)
{
    const std::vector<piece_event> flyer = life_of(0x4F, 6);
    ASSERT_EQ(flyer.size(), 4u) << text_of(flyer);
    EXPECT_EQ(flyer[1].frame - flyer[0].frame, 48);
    EXPECT_EQ(flyer[2].frame, flyer[1].frame + 1);
}

} // namespace
