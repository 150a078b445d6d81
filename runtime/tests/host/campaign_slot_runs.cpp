/*
 * Plays the campaign once for a suite and reads enemy lives out of what was recorded. The suite's
 * play prepares the shared record and starts the probe, whose on_frame copies the slots' head
 * fields into it frame by frame until the chosen stage has been left. campaign_lives_of works on
 * that same record, so it needs a finished play.
 */
#include "runtime/tests/host/campaign_slot_runs.h"

#include <algorithm>

#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_probe.h"
#include "tests/support/test_files.h"

campaign_slot_record* campaign_slots = nullptr;
std::string campaign_slot_suite::folder;
child_result campaign_slot_suite::result;

namespace {

constexpr uint32_t record_of(uint32_t slot) { return 0x180000 + 0x80 * slot; }

input_script* script = nullptr;
uint8_t last_stage = 0;

void on_frame(int frame)
{
    // Frame 24000 still fits, as the arrays hold one entry more than the limit; a later one would
    // write past them.
    if (frame > campaign_slot_max_frames) {
        boot_probe.done = true;
        return;
    }
    campaign_slot_record* record = campaign_slots;
    record->stage[frame] = read_flow_bytes().stage;
    for (uint32_t k = 0; k < campaign_slot_count; ++k) {
        // k = 0 reads record 8 at 0x180400, k = 47 record 55 at 0x181B80.
        const uint32_t r = record_of(campaign_first_slot + k);
        record->slots[frame][k] = {read_sprite_byte(r + 0x02),         read_sprite_byte(r + 0x2A),
                                   read_sprite_byte(r + 0x73),         read_sprite_byte(r + 0x21),
                                   read_sprite_word(r + 0x22),
                                   int16_t(read_sprite_word(r + 0x50)), int16_t(read_sprite_word(r + 0x54))};
    }
    record->frames = frame;
    feed_script(script, board.frame_count);
    // The last stage has been left: enough.
    static stage_watch watch;
    if (watch.left(last_stage))
        boot_probe.done = true;
}

} // namespace

void campaign_slot_suite::play(const char* folder_name, uint8_t stage)
{
    folder = make_test_folder(folder_name);
    SetUpTestSuite();
    if (campaign_slots == nullptr)
        return;
    campaign_slots->frames = 0;
    campaign_slots->halted = false;
    // Set before the probe starts, since on_frame is passed only the frame number.
    last_stage = stage;
    result = run_campaign_probe(folder, campaign_slot_max_frames, on_frame, &script, &campaign_slots->halted);
}

void campaign_slot_suite::TearDownTestSuite()
{
    shared_record_suite::TearDownTestSuite();
    remove_folder(folder);
}

void campaign_slot_suite::SetUp()
{
    ASSERT_NE(campaign_slots, nullptr);
    ASSERT_TRUE(ran_every_frame(result, campaign_slots->halted, campaign_slots->frames, campaign_slots->frames));
    // A run cut off by the frame limit has recorded frame 24000, so it fails here.
    ASSERT_LT(campaign_slots->frames, campaign_slot_max_frames) << "the last stage was not left";
}

std::vector<enemy_life> campaign_lives_of(uint16_t program, uint8_t chain)
{
    std::vector<enemy_life> lives =
        enemy_lives(campaign_slots->frames, campaign_slot_count, chain, [](int frame, uint32_t slot) {
            const campaign_slot_state& s = campaign_slots->slots[frame][slot];
            return enemy_slot_view{s.status, s.chain, s.program, s.x, s.y, mode_and_state(s.mode, s.state)};
        });
    // enemy_lives is given the chain length but no program, so other programs' lives are dropped
    // here.
    std::erase_if(lives, [program](const enemy_life& life) { return life.program != program; });
    return lives;
}
