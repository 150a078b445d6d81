#include "runtime/tests/host/object_stage_pack.h"

#include <vector>

#include "dustmoor/tests/stages/stage_test_support.h"
#include "runtime/tests/host/attract_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_creation.h"

namespace {

// This pack's own program data, clear of the attract pack's.
constexpr uint32_t wave_list = 0x0BC000;
constexpr uint32_t wave_script = 0x0BC100;
constexpr uint32_t program_header = 0x0BC200;
constexpr uint32_t program_base = 0x0BC300;
constexpr uint32_t pose_streams = 0x0BC400;   // one pose list a pose
constexpr uint32_t pose_1_stream = 0x0BC480;
constexpr uint32_t frame_tables = 0x0BC500;   // the stream table's two frame tables
constexpr int16_t wave_script_index = 12;
constexpr uint32_t stage_count = 8;
constexpr uint8_t wave_shift = 5; // list positions in pixels, even ones, up to 2046

uint16_t at(uint32_t position) { return uint16_t(position << wave_shift); }

void put_objects(synthetic_program& program, bool waves)
{
    // What the object loop reads of the objects: the cull rectangle, the
    // speed components, the type, its part count and its slots.
    put_cull_rectangle(program, -64, 448, -64, 288); // the waves create objects right of the picture
    put_synthetic_velocity_table(program);
    put_type_entry(program, int8_t(object_stage_type), object_stage_type_entry);
    put_part_count(program, object_stage_type, 1);
    put_slot_group(program, 0, 0x180000 + 0x80 * 8, 0x180000 + 0x80 * 40);

    // The program: facing left, angle 192 in both records and the pose; then
    // the speed along it; then the program stops.
    put_object_program(program, object_stage_program_index, program_header, program_base, {0x00, 0x10, 0x8000});
    put_long(program, program_base, 0x045702);
    put_bytes(program, program_base + 4, {1, 192, 0x20, object_stage_pose});
    put_long(program, program_base + 0x10, 0x04599A);
    put_word(program, program_base + 0x14, object_stage_speed);

    // The waves: one creation each, at the right of the picture.
    std::vector<wave_entry> entries;
    for (uint16_t position : object_stage_wave_positions)
        entries.push_back({at(position), 14, wave_script_index, 0});
    entries.push_back(unreached_wave);
    put_wave_list(program, wave_list, entries);
    put_wave_script(program, wave_script_index, wave_script, 0x04, 0, object_stage_wave_delay,
                    {{wave_creation(0x00, object_stage_type, int16_t(object_stage_program_index), 0, 0), 0}});
    for (uint32_t stage = 0; stage < stage_count && waves; ++stage) {
        put_long(program, stage_wave_lists_address + 8 * stage, wave_list);
        put_bytes(program, stage_wave_shifts_address + 2 * stage, {wave_shift, 0});
    }

    // The stream table the type's set-up will give the head: pose 1 steps
    // two frames in turn.
    put_stream_table(program, object_stage_stream_table, frame_tables, frame_tables + 0x20,
                     {pose_streams, pose_streams + 0x10});
    put_pose_list(program, pose_streams, {keep_stream, keep_stream});
    put_pose_list(program, pose_streams + 0x10, {pose_1_stream, keep_stream});
    std::vector<uint8_t> stream;
    for (const auto& entry : object_stage_stream_frames) {
        std::vector<uint8_t> e = display_entry(entry[0], entry[1]);
        stream.insert(stream.end(), e.begin(), e.end());
    }
    std::vector<uint8_t> back = command_entry(0x40, {long_bytes(pose_1_stream)});
    stream.insert(stream.end(), back.begin(), back.end());
    put_bytes(program, pose_1_stream, stream);
    // Both frame tables: six frames of one 16-pixel sprite each.
    for (uint32_t table : {frame_tables, frame_tables + 0x20}) {
        put_frame_table(program, table, {object_stage_frame_description, object_stage_frame_description,
                                         object_stage_frame_description, object_stage_frame_description,
                                         object_stage_frame_description, object_stage_frame_description});
    }
    put_inline_frame(program, object_stage_frame_description, 0, {sub_frame{.code = 0x0100}});
    put_frame_angle_step(program, 1, 0, 8); // one sub-frame: no angle choice
    // The part list: both records shown, neither strikes nor can be struck,
    // no damage.
    for (uint32_t k = 0; k < 2; ++k)
        put_bytes(program, object_stage_part_list + 8 * k, {0x80, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00});
}

} // namespace

synthetic_program object_stage_program(bool waves)
{
    synthetic_program program = attract_program();
    // Layer A moves by itself at the stage's speed.
    put_bytes(program, test_record, {0x03});
    put_objects(program, waves);
    return program;
}

const char* write_object_stage_pack(const char* path, bool waves)
{
    return write_program_pack(path, object_stage_program(waves), paint_attract_graphics);
}

const char object_stage_script[] = "# no coins: into the first demo's stage\n"
                                   "5999 end\n";
