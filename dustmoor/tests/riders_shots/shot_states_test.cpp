// The shot states, one table row each: the fields of the shot and its owner
// before one run of the pool, the terrain the probes find, and the fields
// and calls after it (the pool's own stream step, motion and placing
// included).
#include <optional>
#include <string>
#include <vector>

#include "dustmoor/riders/player_shots.h"
#include "dustmoor/tests/riders_shots/shot_test_support.h"
#include "dustmoor/memory/work_ram.h"
#include "tests/support/object_data.h"

namespace {

// One field of a record. A signed field is given as its bit pattern, such as 0xFF00 for a speed of
// minus one pixel a frame.
struct field_value {
    uint32_t offset;
    // In bytes: 1, 2 or 4. A width that is neither 1 nor 2 is handled as a long.
    int width;
    uint32_t value;
};

// One frame of one shot: what is written, what the probes answer and what must be found
// afterwards. Fields a row leaves out are not checked, but its call list has to be complete and in
// order.
struct state_row {
    const char* name;
    uint32_t state; // put at entry `index` of the state table
    // Serves as the shot's state byte as well, so that the dispatch reaches the routine under
    // test.
    uint8_t index;
    // Written in list order over what put_shot set, so a later entry wins where two overlap.
    std::vector<field_value> shot_in;
    std::vector<field_value> owner_in; // offsets from the owner's main record
    // Answer to the class 32 probe, which the flying, anchored and growing rows expect. Left
    // empty, it gives a default result.
    std::optional<terrain_probe_result> ahead;
    // Answer to the class 8 probe, made 12 pixels below a falling shot.
    std::optional<terrain_probe_result> below;
    // Stage 2 lets a falling shot land although the probe finds nothing: with +0x62 at 100 and
    // +0x76 at 3 it comes to rest at y 103. The other rows use stage 0.
    uint8_t stage;
    std::vector<field_value> shot_out;
    std::vector<field_value> owner_out;
    std::vector<logged_call> calls;
};

void put_field(uint32_t record, const field_value& f)
{
    if (f.width == 1)
        put_record_byte(record, f.offset, uint8_t(f.value));
    else if (f.width == 2)
        put_record_word(record, f.offset, uint16_t(f.value));
    else
        put_record_long(record, f.offset, f.value);
}

uint32_t read_field(uint32_t record, const field_value& f)
{
    return f.width == 1 ? record_byte(record, f.offset)
                        : f.width == 2 ? record_word(record, f.offset) : record_long(record, f.offset);
}

// Sprite code and stream countdown of a stream started this frame (the
// pool's own stream step has counted it from 3 to 2).
std::vector<field_value> started(uint32_t stream)
{
    // The countdown of 2 holds for states that leave the stream step to the pool. A state that
    // also steps the stream itself, as the falling ones do, ends the frame at 1, so its row lists
    // the fields by hand.
    return {{0x04, 2, shot_stream_code(stream)}, {0x17, 1, 2}, {0x1B, 1, 0}, {0x58, 2, 2}, {0x5A, 2, 0xFFFD}};
}

// Lets a row add its own fields to the list from started. The left side is taken by value, so the
// caller's list stays as it was.
std::vector<field_value> operator+(std::vector<field_value> a, const std::vector<field_value>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

uint32_t probe_offsets(int16_t dx, int16_t dy) { return uint32_t(uint16_t(dx)) << 16 | uint16_t(dy); }

// A flying shot is probed 4 pixels ahead on the side it moves to, and 8 pixels lower when it
// falls: 4, 0 for a level shot to the right and -4, -8 for one going back and down. The anchored
// and growing rows probe at 0, 0.
logged_call ahead_at(int16_t dx, int16_t dy) { return {"probe_terrain_32", first_shot, probe_offsets(dx, dy)}; }
logged_call below_probe() { return {"probe_terrain_8", first_shot, probe_offsets(0, -12)}; }
logged_call placed(uint32_t offsets = 0) { return {"shot_screen_test", first_shot, offsets}; }
// The offsets 2 and -3 that started expects at +0x58 and +0x5A, packed as the placing logs them.
constexpr uint32_t stream_offsets = 0x0002FFFD;

// The x word after one frame's motion at x speed vx from 200.
uint32_t x_after(int16_t vx, int frames = 1)
{
    // Speed times 256 turns 1/256 pixel units into the position's 16.16 form: 0x200 adds 0x20000,
    // which gives 202. The sum wraps in unsigned arithmetic, so a speed of -0x100 correctly comes
    // out as 199.
    return uint16_t(((200u << 16) + uint32_t(frames * int32_t(vx) * 256)) >> 16);
}

// The pool runs the state first and then, if the record is still live, does its own stream step,
// motion and placing. put_shot's countdown of 10 tells the two apart: 9 means the pool's step
// alone, 8 that the state took one of its own. States that step the stream themselves also move
// and place the shot, so their rows list two placings and double motion: a fall at one pixel a
// frame goes from 100 to 98.
std::vector<state_row> state_rows()
{
    // What a launch at angle 0x50 with speed 0x300 must store. The product is formed whole and
    // shifted down by 8 afterwards, so a direction component of 256 would give the full three
    // pixels a frame.
    const int16_t launch_vx = int16_t((0x300 * synthetic_velocity_x(0x50)) >> 8);
    // The table's y component has the opposite sign to the record's y speed, hence the minus.
    const int16_t launch_vy = int16_t((0x300 * -synthetic_velocity_y(0x50)) >> 8);
    // Some sums behind the rows. Flying onto ground adds the probe's height to the whole pixels
    // and drops the fraction: 100.5 with height 5 gives 105.0. After a contact +0x36 holds the
    // surface with 0x30 for a step and 0x40 for ground: 0x0103 becomes 0x0133, 0x0101 becomes
    // 0x0141. The zoom is 0x40 plus the size at +0x0F, so 17 gives 0x51. Settling adds +0x7A to
    // the x speed in both moves of the frame: -0x80 + 2 * 0x10 = -0x60, or 0xFFA0.
    return {
        {"flying on", state_fly, 1, {{0x78, 2, 0x200}}, {}, std::nullopt, std::nullopt, 0,
         {{0x31, 1, 1}, {0x50, 2, 202}, {0x36, 2, 0}, {0x17, 1, 9}}, {}, {ahead_at(4, 0), placed()}},
        {"flying back and down keeps the probe's bits", state_fly, 1, {{0x78, 2, 0xFF00}, {0x7C, 2, 0xFF00}}, {},
         probe_answer(false, 0x0200), std::nullopt, 0,
         {{0x31, 1, 1}, {0x50, 2, 199}, {0x54, 2, 99}, {0x36, 2, 0x0200}}, {}, {ahead_at(-4, -8), placed()}},
        {"flying into a step", state_fly, 1, {{0x78, 2, 0x200}}, {}, probe_answer(true, 3), std::nullopt, 0,
         started(0x067752) + std::vector<field_value>{{0x31, 1, 2}, {0x36, 2, 0x33}, {0x78, 2, 0}, {0x50, 2, 200}},
         {}, {ahead_at(4, 0), placed(stream_offsets)}},
        {"flying onto ground", state_fly, 1, {{0x78, 2, 0x200}, {0x56, 2, 0x8000}}, {}, probe_answer(true, 0x0101, 5),
         std::nullopt, 0,
         started(0x067486) +
             std::vector<field_value>{{0x31, 1, 2}, {0x36, 2, 0x0141}, {0x76, 2, 5}, {0x54, 4, 105u << 16}},
         {}, {ahead_at(4, 0), placed(stream_offsets)}},
        {"flying onto ground of kind 4", state_fly, 1, {{0x78, 2, 0x200}}, {}, probe_answer(true, 4, -2),
         std::nullopt, 0, started(0x0674A8) + std::vector<field_value>{{0x36, 2, 0x44}, {0x76, 2, 0xFFFE}, {0x54, 2, 98}},
         {}, {ahead_at(4, 0), placed(stream_offsets)}},
        {"a struck shot stops whatever lies ahead", state_fly, 1, {{0x78, 2, 0x200}, {0x60, 1, 0x81}}, {},
         probe_answer(true, 3), std::nullopt, 0,
         started(0x067774) + std::vector<field_value>{{0x31, 1, 2}, {0x60, 1, 0}, {0x50, 2, 200}}, {},
         {ahead_at(4, 0), placed(stream_offsets)}},
        {"waiting for the stream's end", state_wait_free, 2, {{0x1B, 1, 0}}, {}, std::nullopt, std::nullopt, 0,
         {{0x02, 1, 0x81}, {0x17, 1, 9}}, {{0x16, 1, 3}}, {placed()}},
        {"freed at the stream's end", state_wait_free, 2, {{0x1B, 1, 0xFF}, {0x00, 2, 0x8010}, {0x60, 2, 0x8001}},
         {}, std::nullopt, std::nullopt, 0,
         {{0x02, 1, 0}, {0x00, 2, 0}, {0x60, 2, 0}, {0x31, 1, 2}}, {{0x16, 1, 2}}, {}},
        {"riding on the owner", state_ride, 3, {{0x30, 1, 2}, {0x40, 2, 5}, {0x42, 2, 0xFFFA}},
         {{0x22, 2, 0x0001}, {0x0C, 2, 150}, {0x08, 2, 60}}, std::nullopt, std::nullopt, 0,
         {{0x50, 2, 155}, {0x54, 2, 54}, {0x30, 1, 1}, {0x31, 1, 3}, {0x60, 1, 0}}, {}, {placed()}},
        {"riding on the second record ends striking", state_ride, 3,
         {{0x30, 1, 1}, {0x02, 1, 0x01}, {0x40, 2, 5}, {0x42, 2, 0xFFFA}},
         {{0x22, 2, 0x0001}, {0x20, 1, 1}, {0x8C, 2, 170}, {0x88, 2, 80}}, std::nullopt, std::nullopt, 0,
         {{0x50, 2, 175}, {0x54, 2, 74}, {0x30, 1, 0}, {0x31, 1, 0}, {0x02, 1, 0x81}, {0x60, 1, 0x80}}, {},
         {placed()}},
        {"riding with no record to ride on", state_ride, 3, {{0x30, 1, 2}, {0x40, 2, 5}}, {}, std::nullopt,
         std::nullopt, 0, {{0x50, 2, 200}, {0x54, 2, 100}, {0x30, 1, 1}}, {}, {placed()}},
        {"growing", state_grow, 5, {{0x30, 1, 1}, {0x0F, 1, 16}, {0x3C, 2, 0x100}, {0x3E, 2, 0xFE00}}, {},
         std::nullopt, std::nullopt, 0,
         {{0x0F, 1, 17}, {0x50, 2, 201}, {0x54, 2, 98}, {0x64, 2, 2}, {0x66, 2, 2}, {0x30, 1, 1}, {0x31, 1, 5},
          {0x10, 2, 0x51}, {0x14, 2, 0x51}},
         {}, {ahead_at(0, 0), placed()}},
        {"grown to its full size", state_grow, 5, {{0x30, 1, 1}, {0x0F, 1, 32}, {0x3C, 2, 0x100}}, {}, std::nullopt,
         std::nullopt, 0, {{0x0F, 1, 32}, {0x50, 2, 200}, {0x64, 2, 0}}, {}, {ahead_at(0, 0), placed()}},
        {"a growing shot waits on its gate", state_grow, 5, {{0x30, 1, 3}, {0x0F, 1, 16}, {0x3C, 2, 0x100}}, {},
         std::nullopt, std::nullopt, 0, {{0x30, 1, 2}, {0x0F, 1, 16}, {0x50, 2, 200}}, {}, {ahead_at(0, 0), placed()}},
        {"a growing shot meets a step and jumps", state_grow, 5,
         {{0x30, 1, 5}, {0x0F, 1, 20}, {0x48, 2, 3}, {0x4A, 2, 0xFFFE}}, {}, probe_answer(true, 3), std::nullopt, 0,
         started(0x06781A) +
             std::vector<field_value>{{0x0F, 1, 32}, {0x31, 1, 6}, {0x50, 2, 203}, {0x54, 2, 102}, {0x10, 2, 0x60}},
         {}, {ahead_at(0, 0), placed(stream_offsets)}},
        {"a growing shot meets ground", state_grow, 5, {{0x30, 1, 5}, {0x0F, 1, 20}}, {}, probe_answer(true, 1, 6),
         std::nullopt, 0, started(0x0677E0) + std::vector<field_value>{{0x54, 2, 110}, {0x31, 1, 6}}, {},
         {ahead_at(0, 0), placed(stream_offsets)}},
        {"a struck growing shot", state_grow, 5, {{0x30, 1, 5}, {0x60, 1, 0x81}}, {}, std::nullopt, std::nullopt, 0,
         started(0x067774) + std::vector<field_value>{{0x54, 2, 104}, {0x31, 1, 6}, {0x60, 1, 0}}, {},
         {ahead_at(0, 0), placed(stream_offsets)}},
        {"falling onto ground", state_land, 0, {{0x7C, 2, 0xFF00}, {0x7E, 2, 0xFFC0}, {0x78, 2, 0x40}}, {},
         std::nullopt, probe_answer(true, 1, 7), 0,
         {{0x54, 2, 107}, {0x31, 1, 1}, {0x36, 2, 0x41}, {0x76, 2, 7}, {0x78, 2, 0}, {0x7C, 2, 0}, {0x7E, 2, 0},
          {0x04, 2, shot_stream_code(0x0675AE)}, {0x17, 1, 1}},
         {},
         {below_probe(), {"queue_sound_code", 0, 59}, placed(stream_offsets), placed(stream_offsets)}},
        {"falling onto stage 2's floor", state_land, 0, {{0x7C, 2, 0xFF00}, {0x62, 2, 100}, {0x76, 2, 3}}, {},
         std::nullopt, std::nullopt, 2, {{0x54, 2, 103}, {0x31, 1, 1}, {0x36, 2, 0x40}}, {},
         {below_probe(), {"queue_sound_code", 0, 59}, placed(stream_offsets), placed(stream_offsets)}},
        {"falling onto a step below", state_land, 0, {{0x7C, 2, 0xFF00}, {0x76, 2, 2}}, {}, std::nullopt,
         probe_answer(true, 0x0103, 9), 0, {{0x54, 2, 102}, {0x31, 1, 1}, {0x36, 2, 0x0133}, {0x76, 2, 2}}, {},
         {below_probe(), {"queue_sound_code", 0, 59}, placed(stream_offsets), placed(stream_offsets)}},
        {"falling through the air moves twice", state_land, 0, {{0x7C, 2, 0xFF00}}, {}, std::nullopt, std::nullopt, 0,
         {{0x54, 2, 98}, {0x31, 1, 0}, {0x17, 1, 8}}, {}, {below_probe(), placed(), placed()}},
        {"settling at the floor height", state_settle, 0, {{0x7C, 2, 0xFF00}, {0x7A, 2, 5}, {0x62, 2, 120}}, {},
         std::nullopt, std::nullopt, 0,
         {{0x54, 2, 120}, {0x31, 1, 1}, {0x7A, 2, 0}, {0x7C, 2, 0}, {0x04, 2, shot_stream_code(0x0677A8)},
          {0x17, 1, 1}},
         {}, {placed(stream_offsets), placed(stream_offsets)}},
        {"settling keeps a backward drift's braking", state_settle, 0,
         {{0x7C, 2, 0xFF00}, {0x78, 2, 0xFF80}, {0x7A, 2, 0x10}, {0x62, 2, 90}}, {}, std::nullopt, std::nullopt, 0,
         {{0x54, 2, 98}, {0x31, 1, 0}, {0x7A, 2, 0x10}, {0x78, 2, 0xFFA0}, {0x50, 2, 199}}, {}, {placed(), placed()}},
        // The countdown word's low byte is the state byte: it counts down too.
        {"following the owner's offset", state_follow, 1, {{0x30, 2, 0x0301}, {0x50, 2, 150}, {0x78, 2, 0x100}},
         {}, std::nullopt, std::nullopt, 0,
         {{0x30, 2, 0x0300}, {0x31, 1, 0}, {0x50, 2, 200 + placement_dx + 2},
          {0x54, 2, uint16_t(100 + placement_dy)}},
         {}, {placed(), placed()}},
        {"following ends and the shot flies free", state_follow, 1, {{0x30, 2, 0x0001}, {0x50, 2, 150},
                                                                     {0x78, 2, 0x100}},
         {}, std::nullopt, std::nullopt, 0, {{0x30, 2, 0}, {0x50, 2, 151}, {0x54, 2, 100}}, {}, {placed()}},
        {"moving: twice a frame", state_move, 7, {{0x78, 2, 0x200}}, {}, std::nullopt, std::nullopt, 0,
         {{0x50, 2, 204}, {0x17, 1, 8}}, {}, {placed(), placed()}},
        {"staying at the owner", state_stay, 0, {{0x40, 2, 10}, {0x42, 2, 0xFFFB}}, {{0x37, 1, 0x15}, {0xEA, 2, 0x0005}},
         std::nullopt, std::nullopt, 0, {{0x50, 2, 190}, {0x54, 2, 105}, {0x17, 1, 8}}, {}, {placed(), placed()}},
        {"staying: the owner's signal spawns a kind-8 part", state_stay, 0, {{0x1A, 1, 0}},
         {{0x37, 1, 0x03}, {0xEA, 2, 0x0005}}, std::nullopt, std::nullopt, 0, {}, {},
         {{"spawn_player_part_kind_8", owner_0, 0}, placed(), placed()}},
        {"staying: a kind-6 record spawns the part at the map", state_stay, 0, {{0x1A, 1, 6}},
         {{0x37, 1, 0x03}, {0xEA, 2, 0x0005}}, std::nullopt, std::nullopt, 0, {}, {},
         {{"spawn_player_part_at_map", owner_0, 0}, placed(), placed()}},
        {"the vanish sequence starts", state_vanish, 0, {{0x35, 1, 1}}, {}, std::nullopt, std::nullopt, 0,
         {{0x04, 2, shot_stream_code(0x0678EC)}, {0x17, 1, 1}, {0x0F, 1, 8}, {0x34, 1, 32}, {0x06, 1, 64},
          {0x35, 1, 2}, {0x10, 2, 0x48}},
         {}, {placed(stream_offsets), placed(stream_offsets)}},
        {"an unknown entry scales the offsets by the zoom", 0x000000, 0,
         {{0x5C, 2, 0xFFFB}, {0x5E, 2, 8}, {0x14, 2, 32}, {0x10, 2, 128}}, {}, std::nullopt, std::nullopt, 0,
         {{0x58, 2, 0xFFFB}, {0x5A, 2, 8}, {0x10, 2, 0x60}}, {},
         {placed(0xFFF60004), placed(0xFFFB0008)}},
        {"launching", state_anchor, 0, {{0x60, 1, 0x80}, {0x1B, 1, 0xFF}, {0x26, 1, 0x50}, {0x74, 2, 0x300},
                                        {0x00, 1, 0x0F}},
         {}, std::nullopt, std::nullopt, 0,
         started(launch_stream_plain) +
             std::vector<field_value>{{0x31, 1, 1}, {0x00, 1, 0x10}, {0x64, 2, 2}, {0x66, 2, 2},
                                      {0x78, 2, uint16_t(launch_vx)}, {0x7C, 2, uint16_t(launch_vy)},
                                      {0x50, 2, x_after(launch_vx)}, {0x36, 2, 0x80}},
         {}, {placed(stream_offsets)}},
        {"launching with the upgrade", state_anchor, 0, {{0x60, 1, 0x80}, {0x1B, 1, 0xFF}, {0x26, 1, 0x50}},
         {{0x27, 1, 0x01}}, std::nullopt, std::nullopt, 0, started(launch_stream_upgraded), {},
         {placed(stream_offsets)}},
        {"an anchored shot that strikes nothing ends", state_anchor, 0, {{0x60, 1, 0}, {0x1B, 1, 0xFF}}, {},
         std::nullopt, std::nullopt, 0, started(0x067752) + std::vector<field_value>{{0x31, 1, 2}}, {},
         {placed(stream_offsets)}},
        {"an anchored shot waits for its stream", state_anchor, 0, {{0x60, 1, 0x80}, {0x1B, 1, 0}}, {},
         std::nullopt, std::nullopt, 0, {{0x31, 1, 0}, {0x36, 2, 0x80}, {0x17, 1, 9}}, {}, {placed()}},
        {"anchored low beside a rider facing left", state_anchor, 0, {{0x60, 1, 0x80}, {0x1B, 1, 0}},
         {{0x22, 2, 0x0201}, {0x0B, 1, 0x10}}, std::nullopt, std::nullopt, 0,
         {{0x02, 1, 0x01}, {0x50, 2, 192}, {0x54, 2, 114}, {0x64, 2, 4}}, {}, {placed()}},
        {"anchored to the part's sprite, then a step ahead", state_anchor, 0,
         {{0x60, 1, 0x80}, {0x1B, 1, 0}, {0x02, 1, 0x01}, {0x04, 2, 0x1234}, {0x40, 2, 4}, {0x42, 2, 0xFFFE}},
         {{0x22, 2, 0x0200}, {0x174, 1, 1}, {0x10C, 2, 140}, {0x108, 2, 70}}, probe_answer(true, 3), std::nullopt, 0,
         started(0x067752) + std::vector<field_value>{{0x02, 1, 0x81}, {0x50, 2, 144}, {0x54, 2, 68}, {0x64, 2, 8},
                                                      {0x31, 1, 2}, {0x36, 2, 0x33}, {0x60, 1, 0}},
         {}, {ahead_at(0, 0), placed(stream_offsets)}},
    };
}

struct shot_states_test : shot_test {};

TEST_F(shot_states_test, one_frame_of_each_state)
{
    // The list that state_rows returns lives until the loop ends, which the references to a row
    // below rely on.
    for (const state_row& row : state_rows()) {
        SCOPED_TRACE(row.name);
        // Taken fresh for each row, because the next line patches it in place and an earlier row's
        // routine would otherwise stay in the table.
        program = shot_program_data();
        put_code_entry(program, rider_shot_table, row.index, row.state);
        // Loads the patched program, so it has to follow the two lines above; the row's fields are
        // then written on the fresh board.
        start();
        write_work_byte(stage_number, row.stage);
        // Rows begin at 200, 100 unless their own fields say otherwise, so an expected position
        // reads as the distance moved from there.
        put_shot(first_shot, row.index, owner_0, 200, 100);
        for (const field_value& f : row.shot_in)
            put_field(first_shot, f);
        for (const field_value& f : row.owner_in)
            put_field(owner_0, f);
        // The probe point is ignored here, since the log checks it; the mask alone picks the
        // answer. The row is held by reference, so this double is good for the loop only.
        shot_stand_ins.terrain = [&row](int mask, int16_t, int16_t) {
            const std::optional<terrain_probe_result>& answer = mask == 32 ? row.ahead : row.below;
            return answer ? *answer : terrain_probe_result{};
        };
        run_player_shots();
        for (const field_value& f : row.shot_out)
            EXPECT_EQ(read_field(first_shot, f), f.value) << std::hex << "shot +0x" << f.offset;
        // Two rows use this, for the owner's count of shots at +0x16: 3 while the shot waits, 2
        // once it is freed.
        for (const field_value& f : row.owner_out)
            EXPECT_EQ(read_field(owner_0, f), f.value) << std::hex << "owner +0x" << f.offset;
        // One probe or placing too many fails the row, and so does a changed order, such as a
        // sound queued before the probe that led to it.
        EXPECT_EQ(call_log.calls, row.calls);
    }
}

} // namespace
