#include "runtime/tests/host/scene_rs.h"

#include <string>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_pack.h"
#include "tests/support/boot_pack.h"

namespace {

// This file's own program data.
constexpr uint32_t region_start = 0x0AC000, region_end = 0x0AE000;
constexpr uint32_t stage_record_copy = region_start;        // stage 0's scroll record
constexpr uint32_t layer_a_script = region_start + 0x100;   // its layer A script
constexpr uint32_t stage_records = 0x06917A;                // a scroll record's address a stage
constexpr uint32_t stage_record_bytes = 114;
constexpr uint32_t layer_a_script_long = 10;                // in the record
constexpr uint32_t auto_state_table = 0x0569FA;
constexpr uint32_t riding_script = region_start + 0x300;    // a pose script: riding body 205, held
constexpr uint32_t rider_script_table = 0x0BFA00;          // the attract pack's pose scripts by number

// The joystick directions the riders step through, by input name suffix
// ("" for none held); right comes back between the others, so that the
// riders move on through the stage.
struct step {
    const char* held[2]; // the directions held (none: nullptr)
    bool jump;           // a jump press in the step
};

std::string at(int frame) { return std::to_string(frame) + " "; }

std::string held_name(const char* direction, int player) { return std::string(direction) + std::to_string(player); }

} // namespace

std::string scene_rs_moves_script()
{
    std::string s = "# the players join with coins and their buttons\n";
    s += "100 press coin1\n110 press coin2\n130 press shoot1\n140 press shoot2\n";
    const std::vector<step> steps = {
        {{"right", nullptr}, false}, {{"down", nullptr}, false},     {{"down", "right"}, false},
        {{"right", nullptr}, true},  {{"up", nullptr}, false},       {{"up", "right"}, false},
        {{"left", nullptr}, false},  {{"up", "left"}, false},        {{"down", "left"}, false},
        {{"left", nullptr}, true},   {{nullptr, nullptr}, true},     {{"right", nullptr}, false},
        {{"down", nullptr}, true},   {{"up", nullptr}, true},        {{"right", nullptr}, true},
        {{nullptr, nullptr}, false}, {{"down", "right"}, true},      {{"up", "left"}, true},
        {{"right", nullptr}, false}, {{"right", nullptr}, false},
    };
    constexpr int first = 520, length = 40;
    const int last = int(scene_rs_moves_frames) - 2;
    s += "# the riders step through the joystick's directions, jump and shoot\n";
    for (int player = 1; player <= 2; ++player) {
        // The second player takes the steps in another order (shifted).
        const size_t shift = player == 1 ? 0 : 7;
        const step* before = nullptr;
        for (int k = 0, f = first; f + length < last; ++k, f += length) {
            const step& now = steps[(size_t(k) + shift) % steps.size()];
            if (before)
                for (const char* d : before->held)
                    if (d)
                        s += at(f) + "release " + held_name(d, player) + "\n";
            for (const char* d : now.held)
                if (d)
                    s += at(f + 1) + "hold " + held_name(d, player) + "\n";
            if (now.jump)
                s += at(f + 8 + 4 * player) + "press " + held_name("jump", player) + "\n";
            before = &now;
        }
    }
    // Shots in bursts of three at the start of a step, with two steps of
    // three silent: a running shot action holds back the landings, climbs
    // and slides that wait for it.
    for (int k = 0, f = first; f + length < last; ++k, f += length)
        if (k % 3 != 2)
            for (int shot = 0; shot < 3; ++shot) {
                s += at(f + 2 + 12 * shot) + "press shoot1\n";
                s += at(f + 8 + 12 * shot) + "press shoot2\n";
            }
    s += std::to_string(int(scene_rs_moves_frames) - 1) + " end\n";
    return s;
}

namespace {

// The shot cycle's action table past its first seven entries: the stance
// start (7), the stance poses (8), the aim pair's end (9, where an aimed
// shot leaves the rider), the throw of a held object (10) and the stance's
// end (11).
constexpr uint32_t action_table = 0x053E76;
constexpr uint32_t further_actions[5] = {0x054436, 0x054458, 0x054468, 0x054496, 0x054568};

} // namespace

synthetic_program scene_rs_program()
{
    synthetic_program program = campaign_program();
    for (uint32_t k = 0; k < 5; ++k)
        put_long(program, action_table + 4 * (7 + k), further_actions[k]);
    return program;
}

const char* write_scene_rs_pack(const char* path)
{
    return write_program_pack(path, scene_rs_program(), paint_attract_graphics);
}

synthetic_program scene_rs_horse_program()
{
    synthetic_program program = scene_rs_program();
    // Stage 0's entry word: bit 3, the riders enter on horseback.
    put_word(program, 0x06796E, 0x0008);
    // The horse's dust, a part of the rider's block, plays the sprite stream
    // of the stage-6 zone or the one outside it: each a frame held for 60
    // frames, then the stream's end.
    for (uint32_t stream : {0x0676CCu, 0x0678A8u}) {
        expect_free_program_bytes(program, stream, 10);
        put_bytes(program, stream, {0x00, 60, 0x05, 0x03, 0x01, 0x02, 0x00, 0x00, 0xFF, 0x00});
    }
    // The riding pose scripts: each of the eight steps of a riding set
    // (bodies 205-212 and 303-310, the low bodies 286-293, the riderless
    // horse 311-318) shows its pose, held; the ride-in's body scripts show
    // the first riding body, held.
    const struct {
        uint32_t address;
        uint16_t first_pose;
    } riding_sets[] = {{0x066188, 205}, {0x06631C, 303}, {0x066270, 286}, {0x066340, 311}};
    for (const auto& set : riding_sets) {
        expect_free_program_bytes(program, set.address, 32);
        for (uint16_t k = 0; k < 8; ++k)
            put_long(program, set.address + 4 * k, uint32_t(set.first_pose + k) << 16);
    }
    // The offsets of the upper body's part on the riding bodies (202-212,
    // 286-293, 300-310): none.
    for (uint32_t a = 0x0505E2; a < 0x05060E; ++a)
        if (!program.presence.at(a))
            put_bytes(program, a, {0x00});
    expect_free_program_bytes(program, riding_script, 4);
    put_long(program, riding_script, uint32_t(205) << 16);
    for (uint32_t script : {61u, 62u, 75u, 81u, 91u, 93u})
        put_long(program, rider_script_table + 4 * script, riding_script);
    return program;
}

const char* write_scene_rs_horse_pack(const char* path)
{
    return write_program_pack(path, scene_rs_horse_program(), paint_attract_graphics);
}

namespace {

// Stage 0's own scroll record, with a layer A script that stops the camera
// at the sequences' distance and turns the scroll direction back.
void put_sequence_scroll(synthetic_program& program)
{
    expect_free_program_bytes(program, region_start, region_end - region_start);
    const uint32_t shared = image_long(program, stage_records);
    for (uint32_t k = 0; k < stage_record_bytes; ++k)
        put_bytes(program, stage_record_copy + k, {program.image.at(shared + k)});
    put_long(program, stage_record_copy + layer_a_script_long, layer_a_script);
    put_long(program, stage_records, stage_record_copy);
    // An entry: the distance, the camera's x and y speeds (16.16), the
    // direction bits, the scroll direction, the event's argument and the
    // event (0: none).
    put_word(program, layer_a_script, scene_rs_sequence_distance);
    put_long(program, layer_a_script + 2, 0);
    put_long(program, layer_a_script + 6, 0);
    put_bytes(program, layer_a_script + 10, {0x00, 0x80, 0x00, 0x00});
    put_word(program, layer_a_script + 14, 0xFFFF);
}

struct state_routine {
    uint8_t state;
    uint32_t routine;
};

// The automatic states' table: the state each routine runs in. From state
// 45 the riders stand (0x057564), take stage 0's direction (0x057482, which
// skips a state), jump up (0x057E80 into 71) and land (0x057FD4 into 78),
// jump high (0x058104 into 82) and land again (0x05812A into 83), stand
// (0x058158), take the stored jump (0x0579D6) and come down on the ground
// (0x057A16), and at the end of a countdown go back to control (0x058206).
const state_routine sequence_states[] = {
    {45, 0x057564}, {46, 0x057482}, {48, 0x057E80}, {71, 0x057FD4}, {78, 0x058104},
    {82, 0x05812A}, {83, 0x058158}, {84, 0x0579D6}, {85, 0x057A16}, {86, 0x058206},
};

// Stage 0's direction records (by rider kind): facing right, body pose 1,
// upper poses 1.
constexpr uint32_t direction_table_pointers = 0x06831E;
constexpr uint32_t direction_records = region_start + 0x200;

void put_sequence_states(synthetic_program& program)
{
    for (const state_routine& s : sequence_states)
        put_long(program, auto_state_table + 4 * s.state, s.routine);
    put_long(program, direction_table_pointers, direction_records);
    for (uint32_t kind = 0; kind < 4; ++kind)
        put_bytes(program, direction_records + 8 * kind, {0x40, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01});
}

} // namespace

synthetic_program scene_rs_sequence_program()
{
    synthetic_program program = scene_rs_program();
    put_sequence_scroll(program);
    put_sequence_states(program);
    return program;
}

const char* write_scene_rs_sequence_pack(const char* path)
{
    return write_program_pack(path, scene_rs_sequence_program(), paint_attract_graphics);
}
