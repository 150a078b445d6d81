// The campaign's stage flash, in this process under a frame probe as the
// host feeds the campaign script: the two-player game is played until the
// flash's stage has been left, and the event's, its pieces' and the swinging
// objects' type states are checked in the order the run reaches them, with
// what each changes: the event's scale and countdown, the flash colours and
// colour bases, the pieces that vanish at the flash or with the event, the
// second wave, the swinging objects' slides and arcs, and the shadow bits
// their end turns on; and, in stage 4, the scenery that the camera carries
// out of the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/src/ram_access.h"
#include "runtime/tests/host/campaign_flash.h"
#include "runtime/tests/host/campaign_lives.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_probe.h"

namespace {

constexpr int max_frames = 16000; // past stage 5
constexpr uint32_t record_count = 64;
uint32_t record_of(uint32_t k) { return 0x180000 + 0x80 * k; }
constexpr uint32_t max_events = 2000;
constexpr uint8_t freed = campaign_freed;

// A record of the flash as the probe saw it when it came, changed state or
// left, with the flash's own outputs in that frame.
struct flash_event {
    int frame;
    uint8_t stage, record, type, state; // state 0xFF: freed
    int16_t x, y;
    uint8_t scale;
    uint8_t colour_bases[2]; // priority registers 9 and 10
    uint8_t shadows[2];      // the shadow bytes of the ports 0x1C0300 and 0x1C0200
    uint16_t first_colour;   // palette word 0x140C00
};
struct run_record {
    int frames;
    bool halted;
    uint32_t events;
    flash_event event[max_events];
    uint32_t phase_changes[3]; // by swinging type, 0x3D to 0x3F
    int flash_frames[4];       // the frames the first palette word took each flash colour
};
run_record* record = nullptr;
input_script* script = nullptr;

bool is_flash(uint8_t type) { return type >= 0x39 && type <= 0x3F; }

void on_frame(int frame)
{
    if (frame > max_frames) {
        boot_probe.done = true;
        return;
    }
    static uint8_t last_state[record_count], last_type[record_count], last_phase[record_count];
    const flow_bytes flow = read_flow_bytes();
    const uint16_t first_colour = uint16_t(board.palette_ram[0xC00] << 8 | board.palette_ram[0xC01]);
    // The swinging objects' phases, counted while they stay.
    for (uint32_t k = 0; k < record_count; ++k) {
        const uint32_t r = record_of(k);
        const uint8_t type = read_sprite_byte(r + 0x20), phase = read_sprite_byte(r + 0x35);
        const bool swinging = read_sprite_byte(r + 0x02) != 0 && (type == 0x3D || type == 0x3E);
        if (swinging && last_state[k] == 2 && last_type[k] == type && phase != last_phase[k])
            ++record->phase_changes[type - 0x3D];
        last_phase[k] = phase;
    }
    log_state_changes(record_count, record_of, last_state, last_type, is_flash, [&](uint32_t k, uint8_t t, uint8_t s) {
        if (record->events == max_events)
            return;
        const uint32_t r = record_of(k);
        record->event[record->events++] = {frame,
                                           flow.stage,
                                           uint8_t(k),
                                           t,
                                           s,
                                           int16_t(read_sprite_word(r + 0x50)),
                                           int16_t(read_sprite_word(r + 0x54)),
                                           read_sprite_byte(r + 0x0F),
                                           {board.priority_registers[9], board.priority_registers[10]},
                                           {read_work_byte(port_1c0300_shadow), read_work_byte(port_1c0200_shadow)},
                                           first_colour};
    });
    for (uint32_t c = 0; c < 4; ++c)
        if (record->flash_frames[c] == 0 && first_colour == uint16_t(campaign_flash_colours[c] >> 16))
            record->flash_frames[c] = frame;
    record->frames = frame;
    feed_script(script, board.frame_count);
    static stage_watch watch;
    if (watch.left(campaign_flash_stage))
        boot_probe.done = true;
}

struct campaign_flash_run : campaign_probe_suite<run_record, &record> {
    static void SetUpTestSuite() { play("campaign_flash_run", max_frames, on_frame, &script); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(expect_played(max_frames, "the flash's stage"));
        ASSERT_LT(record->events, max_events);
    }
};

// The lives of `type` in the flash's stage (or `stage`), in the order they
// came.
std::vector<std::vector<flash_event>> lives_of(uint8_t type, uint8_t stage = campaign_flash_stage)
{
    return campaign_lives(record->event, record->events, record_count, type, stage);
}

std::vector<uint8_t> states_of(const std::vector<flash_event>& life) { return campaign_states(life); }
std::string text_of(const std::vector<flash_event>& life) { return campaign_life_text(life); }

// The event's one life: set up, shrunk, flashed, waited, faded and freed.
std::vector<flash_event> event_life()
{
    const std::vector<std::vector<flash_event>> lives = lives_of(campaign_flash_event_type);
    return lives.size() == 1 ? lives[0] : std::vector<flash_event>{};
}

TEST_F(campaign_flash_run, the_event_shrinks_in_flashes_270_frames_after_its_set_up_waits_and_fades_out)
{
    const std::vector<flash_event> event = event_life();
    ASSERT_EQ(states_of(event), (std::vector<uint8_t>{1, 2, 3, 4, 5, freed})) << text_of(event);
    // Set up at (176, 96) at scale 40 with its first fade of 16 frames, in
    // which it shrinks a 32nd every two frames to full size.
    EXPECT_EQ(event[0].scale, 40);
    EXPECT_NEAR(event[0].x, 176, 1);
    EXPECT_NEAR(event[0].y, 96, 1);
    EXPECT_EQ(event[1].frame - event[0].frame, 16) << text_of(event);
    EXPECT_EQ(event[1].scale, 32);
    // The flash: entry 0 with the colour bases switched over; the other three
    // entries two frames apart, entry 3 in the frame the bases return.
    EXPECT_EQ(event[2].frame - event[0].frame, 270) << text_of(event);
    EXPECT_EQ(event[2].first_colour, uint16_t(campaign_flash_colours[0] >> 16));
    EXPECT_EQ(event[2].colour_bases[0], 0x3C);
    EXPECT_EQ(event[2].colour_bases[1], 0x36);
    for (uint32_t c = 0; c < 4; ++c)
        EXPECT_EQ(record->flash_frames[c], event[2].frame + 2 * int(c)) << "flash colour " << c;
    EXPECT_EQ(event[3].frame - event[2].frame, 6);
    EXPECT_EQ(event[3].first_colour, uint16_t(campaign_flash_colours[3] >> 16));
    EXPECT_EQ(event[3].colour_bases[0], 0x04);
    EXPECT_EQ(event[3].colour_bases[1], 0x3F);
    // The 144-frame wait, then the closing fade of 16 frames.
    EXPECT_EQ(event[4].frame - event[3].frame, 144);
    EXPECT_EQ(event[5].frame - event[4].frame, 16);
    // It drifted up and to the right all along.
    EXPECT_GT(event[4].x, event[0].x + 100);
    EXPECT_GT(event[4].y, event[0].y + 40);
}

TEST_F(campaign_flash_run, the_pieces_burst_until_the_flash_or_the_events_end_and_the_second_wave_comes_after_it)
{
    const std::vector<flash_event> event = event_life();
    ASSERT_EQ(event.size(), 6u) << text_of(event);
    // The signal pieces vanish at the flash, the burst pieces (the first
    // wave's and the second's, which comes after the flash) with the event.
    struct expected_pieces {
        uint8_t type;
        uint32_t count, first_wave;
        int left;
    };
    const expected_pieces expected[] = {
        {0x3A, campaign_flash_signal_pieces, campaign_flash_signal_pieces, event[2].frame},
        {0x3B, campaign_flash_burst_pieces + campaign_flash_second_bursts, campaign_flash_burst_pieces, event[5].frame},
    };
    for (const expected_pieces& x : expected) {
        SCOPED_TRACE("type " + std::to_string(x.type));
        const std::vector<std::vector<flash_event>> lives = lives_of(x.type);
        ASSERT_EQ(lives.size(), x.count);
        uint32_t first = 0;
        for (const std::vector<flash_event>& life : lives) {
            ASSERT_GE(life.size(), 4u) << text_of(life);
            first += life[0].frame == event[0].frame ? 1u : 0u;
            EXPECT_TRUE(life[0].frame == event[0].frame || life[0].frame == event[3].frame) << text_of(life);
            // A burst, a wait of 48 to 87 frames, again.
            for (size_t k = 0; k + 1 < life.size(); ++k)
                EXPECT_EQ(life[k].state, k % 2 == 0 ? 1 : 2) << text_of(life);
            EXPECT_GE(life[1].frame - life[0].frame, 48) << text_of(life);
            EXPECT_LE(life[1].frame - life[0].frame, 87) << text_of(life);
            // Freed in the frame their end comes, or the next (a record
            // before the event's runs before it).
            EXPECT_EQ(life.back().state, freed) << text_of(life);
            EXPECT_GE(life.back().frame, x.left) << text_of(life);
            EXPECT_LE(life.back().frame, x.left + 1) << text_of(life);
        }
        EXPECT_EQ(first, x.first_wave);
    }
}

TEST_F(campaign_flash_run, the_swinging_objects_slide_fly_their_arcs_and_end_with_the_closing_fade_setting_the_shadows)
{
    const std::vector<flash_event> event = event_life();
    ASSERT_EQ(event.size(), 6u) << text_of(event);
    const int fade = event[4].frame;
    struct expected_swing {
        uint8_t type;
        int slide; // frames of the entry slide; 0: the standing one
    };
    for (const expected_swing& x : {expected_swing{0x3D, 26}, expected_swing{0x3E, 6}, expected_swing{0x3F, 0}}) {
        SCOPED_TRACE("type " + std::to_string(x.type));
        const std::vector<std::vector<flash_event>> lives = lives_of(x.type);
        ASSERT_EQ(lives.size(), 1u);
        const std::vector<flash_event>& life = lives[0];
        const std::vector<uint8_t> states = x.slide != 0 ? std::vector<uint8_t>{1, 2, freed} : std::vector<uint8_t>{1, freed};
        ASSERT_EQ(states_of(life), states) << text_of(life);
        EXPECT_GE(life.back().frame, fade) << text_of(life);
        EXPECT_LE(life.back().frame, fade + 1) << text_of(life);
        if (x.slide != 0) {
            // From x 288, two pixels a frame to the left (the frame it turns
            // moves by its new speed).
            EXPECT_EQ(life[0].x, 288 - 2) << text_of(life);
            EXPECT_EQ(life[1].frame - life[0].frame, x.slide) << text_of(life);
            EXPECT_NEAR(life[1].x, 288 - 2 * x.slide, 2) << text_of(life);
            // The figure of eight: climbs and arcs, phase after phase.
            EXPECT_GT(record->phase_changes[x.type - 0x3D], 4u);
            // Their end turns the shadow bits on.
            EXPECT_EQ(life.back().shadows[0] & 0x70, 0x70);
            EXPECT_EQ(life.back().shadows[1] & 0x10, 0x10);
        }
    }
    EXPECT_EQ(event[3].shadows[0] & 0x70, 0) << "no shadows before the closing fade";
}

TEST_F(campaign_flash_run, the_scenery_stands_until_the_camera_has_carried_it_out_on_the_left)
{
    const std::vector<std::vector<flash_event>> lives = lives_of(campaign_scroll_scenery_type, campaign_scroll_scenery_stage);
    ASSERT_EQ(lives.size(), 1u);
    const std::vector<flash_event>& life = lives[0];
    ASSERT_EQ(states_of(life), (std::vector<uint8_t>{1, freed})) << text_of(life);
    EXPECT_GE(life[0].x + 48, 0) << text_of(life);
    EXPECT_LT(life[1].x + 48, 0) << "freed once 48 pixels past the left edge" << text_of(life);
    EXPECT_GE(life[1].x + 48, -4) << "in the first frame past it" << text_of(life);
}

} // namespace
