/*
 * Lays out the tables that the engines and behaviour entries read, and answers their terrain
 * probes and random draws from a script. The script functions fill motion_terrain, and the two
 * wrapped routines at the end read it while frames run, noting their calls in the shared log, from
 * which probed_points takes its list. The record and the log outlive a test, so
 * forget_motion_terrain comes first, then the script, then the frames. Ground is scripted after
 * vblank_count has its starting value, since answers are chosen by the frames counted from there.
 */
#include "tests/support/motion_data.h"

#include "dustmoor/behaviours/behaviour_tables.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/terrain_probe.h"
#include "runtime/src/ram_access.h"

motion_terrain_record motion_terrain;

void put_engine_probe(synthetic_program& program, const motion_engine_data& engine, motion_probe_record probe)
{
    // The first offset has a table of its own, so the other three start at probe_offsets + 0. The
    // casts keep the bits of a negative offset: -8 is stored as 0xFFF8.
    put_word(program, engine.probe_x, uint16_t(probe.ground_x_offset));
    put_word(program, engine.probe_offsets, uint16_t(probe.ground_y_offset));
    put_word(program, engine.probe_offsets + 2, uint16_t(probe.ahead_x_offset));
    put_word(program, engine.probe_offsets + 4, uint16_t(probe.ahead_y_offset));
}

void put_behaviour_probe(synthetic_program& program, uint32_t address, motion_probe_record probe)
{
    put_word(program, address, uint16_t(probe.ground_x_offset));
    put_word(program, address + 2, uint16_t(probe.ground_y_offset));
    put_word(program, address + 4, uint16_t(probe.ahead_x_offset));
    put_word(program, address + 6, uint16_t(probe.ahead_y_offset));
}

void put_handler_table(synthetic_program& program, uint32_t table, std::initializer_list<uint32_t> handlers)
{
    put_longs(program, table, handlers);
}

void put_handler_entry(synthetic_program& program, uint32_t table, uint8_t mode, uint32_t handler)
{
    // Entries are longs: mode 10 of table 0x01CB3C is at 0x01CB3C + 40 = 0x01CB64.
    put_long(program, table + 4 * uint32_t(mode), handler);
}

void run_behaviour_entry(const behaviour_entry_data& entry, uint32_t record)
{
    // Table 0x01C4D8 has no command (its entry holds 0), so it is reached through the default, as
    // is a command not listed here.
    switch (entry.command) {
    case 0x01BDBE: enter_behaviour_table_01bdd8(record, 0); break;
    case 0x01CAF8: enter_behaviour_table_01cb3c(record, 0); break;
    case 0x01E9C6: enter_behaviour_table_01e9fa(record, 0); break;
    case 0x0205C6: enter_behaviour_table_0205e0(record, 0); break;
    default: enter_behaviour_table_01c4d8(record, 0); break;
    }
}

void put_motion_program(synthetic_program& program, uint16_t index, uint32_t command)
{
    put_type_with_command(program, motion_object_type, motion_type_routine, index, command);
}

void put_motion_object(uint32_t record, uint16_t index, uint8_t mode, uint8_t state, uint8_t angle, uint8_t chain,
                       int16_t x, int16_t y)
{
    // Comes before the three bytes below, so that mode, state and direction stand whatever it
    // writes to the record.
    put_type_object(record, motion_object_type, chain, index, x, y);
    put_record_byte(record, 0x2A, mode);
    put_record_byte(record, 0x73, state);
    put_record_byte(record, 0x26, angle);
}

void forget_motion_terrain()
{
    forget_calls();
    motion_terrain = motion_terrain_record{};
}

void script_ground(int16_t dx, int16_t dy, scripted_ground answer) { script_ground_by_frame(dx, dy, {answer}); }

void script_ground_by_frame(int16_t dx, int16_t dy, std::vector<scripted_ground> answers)
{
    // Scripting a point again replaces its list and restarts its count; an empty list makes the
    // point answer as one not scripted.
    motion_terrain.points[{dx, dy}] = std::move(answers);
    motion_terrain.scripted_at[{dx, dy}] = read_work_word(vblank_count);
}

void script_ground_elsewhere(scripted_ground answer) { motion_terrain.elsewhere = answer; }

std::vector<std::pair<int16_t, int16_t>> probed_points()
{
    std::vector<std::pair<int16_t, int16_t>> points;
    // The argument holds dx in the high word and dy in the low one, and the casts bring the signs
    // back: 0x0010FFF8 gives (16, -8).
    for (const logged_call& call : calls_named("probe_terrain_16"))
        points.emplace_back(int16_t(call.argument >> 16), int16_t(call.argument));
    return points;
}

void script_randoms(std::initializer_list<uint16_t> numbers)
{
    motion_terrain.randoms = numbers;
    motion_terrain.next_random = 0;
}

namespace {

scripted_ground answer_at(int16_t dx, int16_t dy)
{
    auto found = motion_terrain.points.find({dx, dy});
    if (found == motion_terrain.points.end() || found->second.empty())
        return motion_terrain.elsewhere;
    // The first frame after the script runs with vblank_count one higher.
    uint16_t frames = uint16_t(read_work_word(vblank_count) - motion_terrain.scripted_at[{dx, dy}]);
    // Frames 0 and 1 both take the first answer, and past the end the last one stays: with three
    // answers, frame 5 gives index 4, cut to 2. The 16-bit difference survives a wrap of the
    // counter: scripted at 0xFFFF and read at 0x0001, it is 2.
    size_t index = frames == 0 ? 0 : size_t(frames - 1);
    return found->second[index < found->second.size() ? index : found->second.size() - 1];
}

} // namespace

extern "C" {

terrain_probe_result __wrap__Z16probe_terrain_16jssh(uint32_t record, int16_t x_offset, int16_t y_offset,
                                                    uint8_t /*flags*/)
{
    log_call("probe_terrain_16", record, offsets_argument(x_offset, y_offset));
    scripted_ground answer = answer_at(x_offset, y_offset);
    // With an x of 200 and dx 16 this is 120; it counts only where the script gives no point_x.
    int16_t own_x = int16_t(read_sprite_word(record + 0x50) + x_offset - 96);
    terrain_probe_result result{};
    result.contact = answer.contact;
    result.height = answer.height;
    result.point_x = answer.point_x.value_or(own_x);
    result.surface = answer.result_word;
    result.attribute = answer.result_word;
    // The class is the low three bits of the code, so 0x0203 gives 3 and the marks above do not
    // touch it.
    result.slope_class = uint16_t(answer.result_word & 7);
    return result;
}

uint16_t __wrap__Z18draw_random_numberPj(uint32_t* result)
{
    // Noted before the register changes, so the log shows what the caller passed in.
    log_call("draw_random_number", 0, *result);
    motion_terrain.random_registers.push_back(*result);
    uint16_t number = motion_terrain.next_random < motion_terrain.randoms.size()
                          ? motion_terrain.randoms[motion_terrain.next_random++]
                          : 0;
    *result = (*result & 0xFFFF0000u) | number;
    // Only the low word of the register is replaced: 0x12345678 with the number 0x00FF becomes
    // 0x123400FF, and 0x00FF is returned.
    return number;
}

} // extern "C"
