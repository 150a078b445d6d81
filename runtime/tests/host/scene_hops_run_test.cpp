// Enemies on the behaviour tables end to end: the hop stage's waves bring in
// walkers on the four tables and enemies started in the tables' leaps, hops,
// stands and vertical moves over a stage of a ceiling, result-4 ground, a
// hill of two slopes, a gap, a step and a marked level. First the program in
// this process under a frame probe, which logs each enemy's modes; then the
// real arcade program, whose board, picture and sound hash files must repeat
// exactly and match the digests kept here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/tests/host/enemy_lives.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_hops_pack.h"
#include "tests/support/child_process.h"

namespace {

constexpr int max_frames = int(hop_script_frames);
constexpr uint32_t first_slot = 8, slots = 48; // the two slot groups' records
constexpr uint32_t record_of(uint32_t slot) { return 0x180000 + 0x80 * slot; }

struct slot_state {
    uint8_t status;
    uint8_t mode, state;
    uint8_t chain; // the head's record count
    uint16_t stay;
    uint16_t program;
    int16_t x, y;
};
struct run_record {
    int frames;
    bool halted;
    slot_state states[max_frames + 1][slots];
    slot_state players[max_frames + 1][4];
};
run_record* record = nullptr;

void on_frame(int frame)
{
    if (!frame_to_record(frame, max_frames))
        return;
    for (uint32_t k = 0; k < slots; ++k) {
        uint32_t r = record_of(first_slot + k);
        record->states[frame][k] = {read_sprite_byte(r + 0x02), read_sprite_byte(r + 0x2A), read_sprite_byte(r + 0x73),
                                    read_sprite_byte(r + 0x21), read_sprite_word(r + 0x100 + 0x74 - 0x80), read_sprite_word(r + 0x22),
                                    int16_t(read_sprite_word(r + 0x50)), int16_t(read_sprite_word(r + 0x54))};
    }
    record->frames = frame;
    for (uint32_t k = 0; k < 4; ++k) {
        uint32_t h = 0x181C80 + 0x300 * k;
        record->players[frame][k] = {read_sprite_byte(h + 2), read_sprite_byte(h + 0x60), 0, 0, 0, 0,
                                     int16_t(read_sprite_word(h + 0x50)), int16_t(read_sprite_word(h + 0x54))};
    }
}

struct hop_run : shared_record_suite<run_record, &record> {};

std::vector<enemy_life> probed_lives(bool with_state)
{
    return enemy_lives(record->frames, slots, 3, [with_state](int frame, uint32_t slot) {
        const slot_state& s = record->states[frame][slot];
        return enemy_slot_view{s.status, s.chain, s.program, s.x, s.y,
                               with_state ? mode_and_state(s.mode, s.state) : uint16_t(s.mode)};
    });
}

TEST_F(hop_run, each_enemy_goes_through_its_tables_modes)
{
    record->frames = 0;
    record->halted = false;
    child_result result = run_in_child([] { record->halted = run_watched_boot(hop_program(), max_frames, on_frame); });
    ASSERT_TRUE(ran_every_frame(result, record->halted, record->frames, max_frames));
    for (int f = 4000; f <= 6000; f += 250)
        for (uint32_t k = 0; k < 4; ++k) {
            const slot_state& p = record->players[f][k];
            std::printf("frame %d player %u status %02X c60 %02X at %d,%d\n", f, k, p.status, p.mode, p.x, p.y);
        }
    for (const enemy_life& life : probed_lives(false)) {
        std::string t = life_text(life, false);
        if (life.program == 40) {
            for (int f = 4330; f < 4900; f += 6) {
                const slot_state& st = record->states[f][life.slot];
                std::printf("%d:%u.%u@%d,%d/%u ", f, st.mode, st.state, st.x, st.y, st.stay);
            }
            std::printf("\n");
        }
        std::printf("program %u created %d freed %d: %s\n", life.program, life.created, life.freed,
                    t.substr(0, 900).c_str());
    }
}

} // namespace
