// The riders' contacts in play: the campaign's first stage with its zone
// objects, pick-up items and item carriers, played in this process under a
// frame probe with both riders and the objects' slots read every frame;
// and the real program's kept run of that scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/tests/flow_test_support.h"
#include "runtime/src/host/input_script.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/kept_program_runs.h"
#include "runtime/tests/host/scene_rs2.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

constexpr int max_frames = int(scene_rs2_frames);
constexpr uint32_t player_heads[2] = {0x181C80, 0x181F80};
constexpr uint32_t first_slot = 0x180000;
constexpr int slots = 24; // 0x180000-0x180B80: the front slots and the zones' slots

struct rider_state {
    uint8_t live, routine, state, action, held, flags27, shot_limit, struck_by;
    uint16_t status, contact;
    int16_t x, y;
    uint32_t carrier;
};
struct object_state {
    uint8_t status, type, type_state, contact, kind, struck_by, step, signal;
    int16_t x, y;
};
struct frame_state : flow_bytes {
    rider_state riders[2];
    object_state objects[slots];
    uint8_t lives[2];
    uint16_t map_x;
};
using run_record = probed_run_record<frame_state, max_frames>;
run_record* record = nullptr;
input_script* script = nullptr;

void on_frame(int frame)
{
    if (past_probed_frames(frame))
        return;
    frame_state& s = record->states[frame];
    static_cast<flow_bytes&>(s) = read_flow_bytes();
    for (int n = 0; n < 2; ++n) {
        const uint32_t m = player_heads[n];
        s.riders[n] = {read_sprite_byte(m + object_field::status),
                       read_sprite_byte(m + 0x31),
                       read_sprite_byte(m + 0x35),
                       read_sprite_byte(m + 0x75),
                       read_sprite_byte(m + 0x2E),
                       read_sprite_byte(m + 0x27),
                       read_sprite_byte(m + 0x1B),
                       read_sprite_byte(m + 0x6F),
                       read_sprite_word(m + 0x22),
                       read_sprite_word(m + 0x36),
                       int16_t(read_sprite_word(m + object_field::x)),
                       int16_t(read_sprite_word(m + object_field::y)),
                       read_sprite_long(m + 0x80 + 0x5C)};
        const uint32_t stats = read_sprite_long(m + 0x80 + 0x66);
        s.lives[n] = stats >= 0x104000 && stats < 0x108000 ? read_work_byte(stats) : 0;
    }
    for (int k = 0; k < slots; ++k) {
        const uint32_t o = first_slot + 0x80 * uint32_t(k);
        s.objects[k] = {read_sprite_byte(o + object_field::status),
                        read_sprite_byte(o + object_field::type),
                        read_sprite_byte(o + object_field::type_state),
                        read_sprite_byte(o + object_field::contact),
                        read_sprite_byte(o + object_field::kind),
                        read_sprite_byte(o + object_field::struck_by),
                        read_sprite_byte(o + object_field::program_step),
                        read_sprite_byte(o + 0x42),
                        int16_t(read_sprite_word(o + object_field::x)),
                        int16_t(read_sprite_word(o + object_field::y))};
    }
    s.map_x = read_work_word(0x106032);
    record->frames = frame;
    feed_script(script, board.frame_count);
}

void print_frame(int f)
{
    const frame_state& s = record->states[f];
    std::printf("%5d m%d.%d p%d st%d X%d", f, s.mode, s.mode_step, s.phase, s.stage, s.map_x);
    for (int n = 0; n < 2; ++n) {
        const rider_state& r = s.riders[n];
        std::printf(" | r%d s%d a%d h%02X f%02X L%d/%d o%02X S%04X c%04X x%d y%d C%06X", r.routine, r.state, r.action,
                    r.held, r.flags27, r.shot_limit, s.lives[n], r.struck_by, r.status, r.contact, r.x, r.y,
                    r.carrier & 0xFFFFFF);
    }
    std::printf("\n      ");
    for (int k = 0; k < slots; ++k) {
        const object_state& o = s.objects[k];
        if (o.status == 0)
            continue;
        std::printf(" [%06X t%02X s%d c%02X k%02X o%02X p%d g%d %d,%d]", first_slot + 0x80 * k, o.type, o.type_state,
                    o.contact, o.kind, o.struck_by, o.step, o.signal, o.x, o.y);
    }
    std::printf("\n");
}

struct scene_rs2_run : shared_record_suite<run_record, &record> {
    static inline std::string folder;
    static void SetUpTestSuite()
    {
        folder = make_test_folder("scene_rs2_run");
        shared_record_suite<run_record, &record>::SetUpTestSuite();
        record->frames = 0;
        record->halted = false;
        child_result result = run_in_child([&] {
            char message[256];
            write_text(folder + "/contacts.script", scene_rs2_script());
            script = read_script((folder + "/contacts.script").c_str(), message, sizeof message);
            record->halted = run_watched_boot(scene_rs2_program(), max_frames, on_frame, script ? nullptr : message);
        });
        print_traced_frames("DUSTMOOR_SCENE_RS2_TRACE", record->frames, print_frame);
        played = ran_every_frame(result, record->halted, record->frames, max_frames);
    }
    static void TearDownTestSuite()
    {
        shared_record_suite<run_record, &record>::TearDownTestSuite();
        remove_folder(folder);
    }
    static inline testing::AssertionResult played = testing::AssertionSuccess();
};

TEST_F(scene_rs2_run, the_scene_runs)
{
    ASSERT_TRUE(played);
}

} // namespace
#include "runtime/tests/host/scene_rs.h"
TEST(scene_rs2_debug, presence)
{
  synthetic_program p = scene_rs_program();
  const unsigned a[] = {0x028666,0x028638,0x02411E,0x0241B0,0x028FDE,0x02900C,0x028FA0,0x03820A,0x03DCB0,0x03BD4C,0x037416,0x03F67C,0x01448E,0x023C52,0x023D94,0x0238D2,0x023834,0x02383C,0x0682CE,0x02359C,0x023B9E,0x023BE0,0x0AE000,0x0AF000,0x044470,0x042618};
  for (unsigned x : a) std::printf("%06X %d\n", x, p.presence.at(x));
  for (int s = 0; s < 32; ++s) std::printf("auto %d %d %08X\n", s, p.presence.at(0x0569FA+4*s), image_long(p, 0x0569FA+4*s));
  for (int t = -64; t < 0; ++t) std::printf("type %d %08X\n", t, image_long(p, 0x014F98+4*t));
  for (int w = 100; w < 128; ++w) std::printf("wave %d %d\n", w, p.presence.at(0x015FEC+4*w));
  for (int g = 0; g < 8; ++g) std::printf("group %d %08X %08X\n", g, image_long(p, 0x013FB4+8*g), image_long(p, 0x013FB4+8*g+4));
  for (int k = 0; k < 256; k += 16) std::printf("ang %d %d %d %d\n", k, p.presence.at(0x0147FA+k), p.image.at(0x0147FA+k), p.image.at(0x0147FA+k+1));
  for (int k = 0; k < 256; k += 32) std::printf("vel %d %04X %04X\n", k, image_word(p, 0x014942+4*k), image_word(p, 0x014942+4*k+2));
}
TEST(scene_rs2_debug, write)
{
    ASSERT_EQ(write_scene_rs2_pack("/tmp/rs2.assets"), nullptr);
    write_text("/tmp/rs2.script", scene_rs2_script());
}
