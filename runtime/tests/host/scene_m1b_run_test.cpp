// Engine 0x0459AA's carried and mounted enemies in play, on the variant of
// the campaign pack whose stage 0 ends in their waves: in this process under
// a frame probe as the host feeds the campaign script's first frames, each
// enemy's modes and states in the order the run reaches them and what links
// the riders to their carriers; and the real arcade program's run of the
// same pack and script, whose hash files are kept as digests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/board.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/enemy_lives.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_m1b.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_m1b_run_frames);
// Slot groups 0 and 2: records 8 to 55.
constexpr uint32_t first_slot = 8, slot_count = 48;
constexpr uint32_t record_of(uint32_t slot) { return 0x180000 + 0x80 * (first_slot + slot); }

struct slot_state {
    uint8_t status, mode, state, sub_state;
    uint8_t chain, type_state;
    uint16_t program;
    int16_t x, y;
    uint32_t link; // +0x40
};
struct scene_record {
    int frames;
    bool halted;
    slot_state slots[max_frames + 1][slot_count];
    int16_t riders[max_frames + 1][4];
};
scene_record* scene = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (frame > max_frames) {
        boot_probe.done = true;
        return;
    }
    for (uint32_t k = 0; k < slot_count; ++k) {
        const uint32_t r = record_of(k);
        scene->slots[frame][k] = {read_sprite_byte(r + 0x02), read_sprite_byte(r + 0x2A), read_sprite_byte(r + 0x73),
                                  read_sprite_byte(r + 0x75), read_sprite_byte(r + 0x21), read_sprite_byte(r + 0x31),
                                  read_sprite_word(r + 0x22), int16_t(read_sprite_word(r + 0x50)),
                                  int16_t(read_sprite_word(r + 0x54)),
                                  uint32_t(read_sprite_word(r + 0x40)) << 16 | read_sprite_word(r + 0x42)};
    }
    for (uint32_t n = 0; n < 2; ++n) {
        scene->riders[frame][2 * n] = int16_t(read_sprite_word(0x181C80 + 0x300 * n + 0x50));
        scene->riders[frame][2 * n + 1] = int16_t(read_sprite_word(0x181C80 + 0x300 * n + 0x54));
    }
    scene->frames = frame;
    feed_script(script, board.frame_count);
}

struct scene_m1b_run : shared_record_suite<scene_record, &scene> {
    inline static std::string folder;
    inline static child_result result;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("scene_m1b_run");
        shared_record_suite::SetUpTestSuite();
        if (scene == nullptr)
            return;
        std::memset(static_cast<void*>(scene), 0, sizeof(scene_record));
        result = run_in_child([] {
            char message[256];
            write_text(folder + "/scene.script", scene_m1b_script());
            script = read_script((folder + "/scene.script").c_str(), message, sizeof message);
            scene->halted = run_watched_boot(scene_m1b_program(), max_frames, on_frame, script ? nullptr : message);
        });
    }
    static void TearDownTestSuite()
    {
        shared_record_suite::TearDownTestSuite();
        remove_folder(folder);
    }
    void SetUp() override
    {
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(ran_every_frame(result, scene->halted, scene->frames, max_frames));
    }
    static std::vector<enemy_life> lives_of(uint16_t program, uint8_t chain = 3)
    {
        std::vector<enemy_life> lives = enemy_lives(scene->frames, slot_count, chain, [](int frame, uint32_t slot) {
            const slot_state& s = scene->slots[frame][slot];
            return enemy_slot_view{s.status, s.chain, s.program, s.x, s.y, mode_and_state(s.mode, s.state)};
        });
        std::erase_if(lives, [program](const enemy_life& life) { return life.program != program; });
        return lives;
    }
};

TEST_F(scene_m1b_run, dump)
{
    for (uint16_t p : {scene_m1b_mounted_walker_program, scene_m1b_floor_walker_program,
                       scene_m1b_carried_shooter_program, scene_m1b_carried_thrower_program})
        for (const enemy_life& life : lives_of(p))
            std::printf("program %u: %s\n", p, life_text(life, true).c_str());
    for (const enemy_life& life : lives_of(scene_m1b_mount_program, 2))
        std::printf("mount: %s\n", life_text(life, true).c_str());
    for (const enemy_life& life : lives_of(scene_m1b_set_piece_program, 9))
        std::printf("set piece: %s\n", life_text(life, true).c_str());
    for (int f = 900; f < 1300; f += 20)
        std::printf("%d: riders %d,%d %d,%d\n", f, scene->riders[f][0], scene->riders[f][1], scene->riders[f][2], scene->riders[f][3]);
}

} // namespace
