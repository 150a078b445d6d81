/*
 * Times, aims and launches the attacks described by attack records in program memory. A firing
 * step counts the part's countdown down, works out the launch point, launches the burst and then
 * acts on the result, returning the attack record to go on with. Most table lookups go by the
 * signed difficulty rank. The signal bits link the parts to the head's program: one bit lets the
 * countdown run, two others release a waiting program step.
 */
#include "dustmoor/objects/attack_fire.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/program_steps.h"
#include "dustmoor/types/projectile_bursts.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"

namespace {

using namespace object_field;

// The attack record's tables (longs at these offsets).
constexpr uint32_t parameter_table = 8;
// The long at each of these offsets is itself an address, so a table is reached through one more
// read.
constexpr uint32_t distance_table = 12;
constexpr uint32_t launch_point_table = 16;
constexpr uint32_t projectile_list = 20;

constexpr uint8_t attack_enabled = 0x10;
constexpr uint8_t countdown_stopped = 255;

} // namespace

// The byte is signed: 0xFF is rank -1 and reads the entry before a table's start.
int32_t signed_difficulty_rank() { return int8_t(read_work_byte(difficulty_rank)); }

// Entries are two bytes apart, so rank 3 reads table + 6. An odd table address picks the second
// byte of each pair.
uint8_t rank_table_byte(uint32_t table) { return *m68k_byte_pointer(table + uint32_t(2 * signed_difficulty_rank())); }

uint16_t attack_rank_word(uint32_t attack_record, uint32_t table_offset)
{
    return m68k_read_word(m68k_read_long(attack_record + table_offset) + uint32_t(2 * signed_difficulty_rank()));
}

uint8_t launch_attack_burst(uint32_t part, uint32_t attack_record, const attack_launch& launch)
{
    return launch_projectile_burst(object_byte(part, aim_angle), launch.parameter, launch.x, launch.y, part,
                                   m68k_read_long(attack_record + projectile_list));
}

bool attack_countdown_runs_out(uint32_t part)
{
    // With the bit clear the countdown is frozen, not reset.
    if ((object_byte(part, signal_bits) & attack_enabled) == 0)
        return false;
    uint8_t count = object_byte(part, attack_countdown);
    if (count == countdown_stopped)
        return false;
    // A countdown of 0 wraps to 255 and so stops.
    set_object_byte(part, attack_countdown, uint8_t(count - 1));
    // True for one call per arming: 3 goes to 2, 1 and then 0 with true, and the call after that
    // stops it at 255.
    return count == 1;
}

bool prepare_attack_launch(uint32_t head, uint32_t part, uint32_t attack_record, attack_launch* launch)
{
    // Written before the distance check, so on false the launch is only partly filled and must not
    // be used.
    launch->parameter = attack_rank_word(attack_record, parameter_table);
    uint16_t least_distance = attack_rank_word(attack_record, distance_table);
    // quirk: a player exactly at the least distance is fired at.
    if (object_word(part, stream_offset_y) < least_distance) {
        give_up_burst(part);
        return false;
    }
    bool left = object_byte(head, facing) != 0;
    uint8_t a = object_byte(part, aim_angle);
    if (left)
        a = uint8_t(-a);
    // Rounds the angle to the nearest of 16 sectors; 248 to 255 wrap to sector 0. Angle 64 gives
    // 72 >> 4 = 4, the pair at offset 8. Facing left, 192 is first mirrored to 64, so one set of
    // points serves both sides once dx is negated.
    uint32_t sector = uint32_t(uint8_t(a + 8)) >> 4;
    uint32_t pair = m68k_read_long(attack_record + launch_point_table) + 2 * sector;
    int16_t dx = int8_t(*m68k_byte_pointer(pair));
    int16_t dy = int8_t(*m68k_byte_pointer(pair + 1));
    if (left)
        dx = int16_t(-dx);
    launch->x = uint16_t(object_word(head, x) + dx);
    launch->y = uint16_t(object_word(head, y) + dy);
    return true;
}

// 0x0139B8
uint32_t fire_attack_record_step(uint32_t head, uint32_t part, uint32_t attack_record)
{
    if (!attack_countdown_runs_out(part))
        return attack_record;
    attack_launch launch{};
    if (!prepare_attack_launch(head, part, attack_record, &launch))
        return attack_record;
    // Unlike kind 0x013882, this kind launches whatever was launched earlier
    // in the frame and whatever the stage and object flags hold.
    uint8_t result = launch_attack_burst(part, attack_record, launch);
    // Result 0 counts the shot, and that call decides which record comes next. Result 3 gives the
    // burst up, and other results keep the record.
    if (result == 0)
        return count_shot_of_burst(part, attack_record);
    if (result == 3)
        give_up_burst(part);
    return attack_record;
}

void aim_part_on_countdown(uint8_t pose_number, int16_t offset, uint32_t object)
{
    uint8_t count = object_byte(object, countdown_74);
    // A count of 0 wraps to 255, so the aim then waits for the 256th call.
    set_object_byte(object, countdown_74, uint8_t(count - 1));
    if (count != 1)
        return;
    uint32_t part = object + uint32_t(int32_t(offset));
    target_nearest_player_for(object, part);
    // Without a target the search runs again on the next call.
    set_object_byte(object, countdown_74, 1);
    player_pick target = get_target_player_object(part);
    if (!target.found)
        return;
    aim_angle_toward_object(object, part, target.head);
    set_object_byte(part, angle, object_byte(part, aim_angle));
    set_object_pose(object, pose_number);
    // After a successful aim the next one comes on the eighth call.
    set_object_byte(object, countdown_74, 8);
}

uint8_t signal_steps(uint8_t signals)
{
    // quirk: with both bits set the program moves on by one step.
    if (signals & 0x02)
        return 1;
    if (signals & 0x01)
        return 2;
    return 0;
}

// 0x024398
void wait_for_part_signal_024398(uint32_t head, uint32_t operands)
{
    // The operand word is a signed byte offset from the head to the part whose signal bits are
    // awaited.
    uint32_t address = head + uint32_t(int32_t(int16_t(m68k_read_word(operands)))) + signal_bits;
    uint8_t signals = bus_read_byte(address);
    uint8_t steps = signal_steps(signals);
    // Without a signal the program does not advance, so it stays at this step.
    if (steps == 0)
        return;
    advance_program_step(head, steps);
    // Clears bits 0, 1 and 4: the signal is used up and the part's attack countdown stands still
    // until bit 4 is set again. 0x93 becomes 0x80.
    bus_write_byte(address, uint8_t(signals & 0xEC));
    request_program_rerun();
}
