// The campaign's enemies under a frame probe: the two-player game played in
// a child process as the host feeds the campaign script, until a given
// stage has been left, with the head fields of the general slots the waves
// create into recorded frame by frame; and the enemies' lives read from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/tests/host/enemy_lives.h"
#include "tests/support/child_process.h"

// Enough for the stages up to 7, the bosses of stages 1 and 2 fought.
constexpr int campaign_slot_max_frames = 24000;
// Slot groups 0 and 2: records 8 to 55.
constexpr uint32_t campaign_first_slot = 8, campaign_slot_count = 48;

struct campaign_slot_state {
    uint8_t status, mode, state;
    uint8_t chain; // the head's record count
    uint16_t program;
    int16_t x, y;
};
struct campaign_slot_record {
    int frames;
    bool halted;
    uint8_t stage[campaign_slot_max_frames + 1];
    campaign_slot_state slots[campaign_slot_max_frames + 1][campaign_slot_count];
};
extern campaign_slot_record* campaign_slots;

// The last stage of a table of waves or groups that name their stages.
template <typename Table> constexpr uint8_t last_stage_of(const Table& table)
{
    uint8_t last = 0;
    for (const auto& entry : table)
        last = entry.stage > last ? entry.stage : last;
    return last;
}

// A suite whose set-up plays the campaign once, until stage `last_stage`
// has been left, into campaign_slots; each test first checks that it played
// every frame and left that stage.
struct campaign_slot_suite : shared_record_suite<campaign_slot_record, &campaign_slots> {
    static void play(const char* folder_name, uint8_t last_stage);
    static void TearDownTestSuite();
    void SetUp() override;
    static std::string folder;
    static child_result result;
};

// The lives of the heads of `chain` records of `program`, by their modes
// and states.
std::vector<enemy_life> campaign_lives_of(uint16_t program, uint8_t chain);
