#include "runtime/tests/host/campaign_hazard.h"

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/campaign_waves.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"
#include "tests/support/object_data_types.h"

namespace {

// This part's own program data (the ending's scene script holds the region's
// first bytes).
constexpr uint32_t region_start = 0x0A2400, region_end = 0x0A5000;
constexpr uint32_t frame_table = 0x0A2400;       // 16 longs: every frame the one description
constexpr uint32_t frame_description = 0x0A2440; // one sub-frame with its box
constexpr uint32_t pose_list = 0x0A2480;
constexpr uint32_t stream = 0x0A24A0;
constexpr uint32_t wave_script = 0x0A2500;
constexpr uint32_t program_header = 0x0A2540;
constexpr uint32_t program_base = 0x0A2560;
constexpr uint32_t region_used = 0x0A2590;
static_assert(region_used <= region_end, "the hazard's data stays in its region");

// The fixed tables of the decoration type 0x0263A0 that the hazard is: its
// part list and its stream table (its set-up takes pose 9; every pose shows
// the hazard's frame).
constexpr uint32_t decoration_routine = 0x0263A0;
constexpr uint32_t decoration_part_list = 0x0264CA;
constexpr uint32_t decoration_streams = 0x038F64;

// A spawn group of its own in stage 0 (the shooters' and the boss's are
// below it).
constexpr uint8_t spawn_group = 9;
// The stage's first waves open as it begins: the hazard comes with them,
// its box at x 150 over the place where the first rider comes in (x 152)
// and stands until it walks, clear of the second's (x 168). The hazard does
// not scroll: once the riders walk right it stays behind them.
constexpr uint8_t hazard_delay = 1;
constexpr int hazard_dx = -256;       // from the picture's right edge: x 176
constexpr int8_t hazard_box_dx = -26; // its box at x 150

// The riders' control exits: the hit kind picks one of the five exits, on
// foot and riding alike.
constexpr uint32_t exit_tables[2] = {0x05073C, 0x05077C};
constexpr uint32_t exits[16] = {0x0508A2, 0x050852, 0x0508EE, 0x050924, 0x0509DE, 0x050852, 0x050852, 0x050852,
                                0x050852, 0x050852, 0x050852, 0x050852, 0x050852, 0x050852, 0x050852, 0x050852};
static_assert(exits[campaign_hazard_hit_kind] == campaign_hazard_exit);

// The jump starts by the joystick's direction bits: right (bit 1) jumps
// right, left (bit 0) left, the others up; the same on the three tables.
constexpr uint32_t jump_tables[3] = {0x054B66, 0x054BA6, 0x054BE6};
constexpr uint32_t jump_up = 0x054D8C, jump_right = 0x054D9A, jump_left = 0x054DDE;

void put_jump_tables(synthetic_program& program)
{
    for (uint32_t table : jump_tables)
        for (uint32_t k = 0; k < 16; ++k)
            put_long(program, table + 4 * k, (k & 3) == 2 ? jump_right : (k & 3) == 1 ? jump_left : jump_up);
}

void put_hazard(synthetic_program& program, uint8_t hit_kind)
{
    expect_free_program_bytes(program, region_start, region_used - region_start);
    expect_free_program_bytes(program, decoration_part_list, 8);
    // The decoration routine's animation set is shared with the stage
    // objects' fragments and pieces, which come only in stages 1 and on,
    // after this run's end: the hazard's first 16 poses take its place here.
    remove_bytes(program, decoration_streams - 8, 8 + 4 * 16);
    put_type_entry(program, int8_t(campaign_hazard_type), decoration_routine);
    put_part_count(program, campaign_hazard_type, 1);
    // Drawn (+0x02 bit 7) and on the riders' collision level (+0x03 bit 4);
    // it does not follow the map's scroll. It strikes (+0x60 bit 7) and
    // cannot be struck; the riders' shots pass through it.
    put_part_list(program, decoration_part_list, {{0x8010, 0x8000, 0xFFFF, hit_kind, 0}});
    put_stream_table(program, decoration_streams, frame_table, frame_table, {});
    for (uint32_t p = 0; p < 16; ++p) {
        put_long(program, frame_table + 4 * p, frame_description);
        put_long(program, decoration_streams + 4 * p, pose_list);
    }
    // A narrow box from the riders' lower floor up past their upper one.
    put_inline_frame(program, frame_description, 0,
                     {{.code = 0x0112, .half_width = 3, .half_height = 64, .box_dx = hazard_box_dx}});
    put_pose_list(program, pose_list, {stream});
    put_ending_stream(program, stream, 0);
    // Its program stands still: a long wait, again and again.
    put_object_program(program, campaign_hazard_program_index, program_header, program_base, {0x00, 0x08});
    put_step_entry(program, program_base + 0x00, 0x045920, {0x00, 255, 0x00, 255});
    put_step_entry(program, program_base + 0x08, 0x0456F6, {0x00, 0xFF}); // back 1 step
}

void put_hazard_wave(synthetic_program& program)
{
    put_wave_script(program, campaign_hazard_wave_script, wave_script, 0x14, spawn_group, hazard_delay,
                    {{wave_creation(uint8_t(spawn_group << 4), campaign_hazard_type,
                                    int16_t(campaign_hazard_program_index), hazard_dx, 0),
                      0}});
    insert_campaign_waves(program, 0, {{campaign_hazard_wave_position, 9, campaign_hazard_wave_script, 0}});
}

} // namespace

void put_campaign_rider_exits(synthetic_program& program)
{
    for (uint32_t table : exit_tables)
        for (uint32_t k = 0; k < 16; ++k)
            put_long(program, table + 4 * k, exits[k]);
}

void put_campaign_hazard(synthetic_program& program, uint8_t hit_kind)
{
    put_campaign_rider_exits(program);
    put_jump_tables(program);
    put_hazard(program, hit_kind);
    put_hazard_wave(program);
}

synthetic_program campaign_hazard_program()
{
    synthetic_program program = campaign_program();
    put_campaign_hazard(program, campaign_hazard_hit_kind);
    return program;
}

const char* write_campaign_hazard_pack(const char* path)
{
    return write_program_pack(path, campaign_hazard_program(), paint_attract_graphics);
}

std::string campaign_hazard_script()
{
    auto at = [](int frame) { return std::to_string(frame) + " "; };
    std::string s = "# the players join with coins and their buttons\n"
                    "100 press coin1\n110 press coin2\n130 press shoot1\n140 press shoot2\n";
    s += "# the riders stand where they come in; the hazard strikes the first again and\n"
         "# again. Out of lives, it continues: a coin and its button\n";
    s += "# the second rider jumps up where it stands\n";
    s += at(campaign_hazard_jump_frame) + "press jump2\n";
    s += at(campaign_hazard_continue_frame) + "press coin1\n";
    s += at(campaign_hazard_continue_frame + 20) + "press shoot1\n";
    s += "# then both walk right and shoot through the stage\n";
    s += at(campaign_hazard_walk_frame) + "hold right1\n" + at(campaign_hazard_walk_frame) + "hold right2\n";
    for (int f = campaign_hazard_walk_frame + 20; f < int(campaign_hazard_frames) - 40; f += 12)
        s += at(f) + "press shoot1\n" + at(f) + "press shoot2\n";
    return s + std::to_string(int(campaign_hazard_frames) - 1) + " end\n";
}
