#include "dustmoor/objects/attack_records.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/aiming.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/types/projectile_bursts.h"
#include "runtime/src/m68k_runtime.h"

namespace {

using namespace object_field;

constexpr uint8_t state_to_arm = 0, state_running = 1;

// The launch's result: 0 launched, 1 a launch was made earlier in the frame,
// 2 the stage or object flag holds attacks back, 3 no projectile slot.
uint8_t launch_result_013882(uint32_t part, uint32_t attack_record, const attack_launch& launch)
{
    if (read_work_byte(burst_launched_105c10) != 0)
        return 1;
    if (read_work_byte(stage_flag_104308) != 0 || read_work_byte(object_flag_104318) != 0)
        return 2;
    return launch_attack_burst(part, attack_record, launch);
}

} // namespace

// 0x013882
void run_attack_record_013882(uint32_t head, uint32_t part)
{
    if (!attack_countdown_runs_out(part))
        return;
    uint32_t attack_record = object_long(part, object_field::attack_record);
    attack_launch launch{};
    if (!prepare_attack_launch(head, part, attack_record, &launch))
        return;
    // quirk: at most one attack of this kind launches a frame; a later one
    // gets result 1 and fires in the next frame.
    switch (launch_result_013882(part, attack_record, launch)) {
    case 0: count_shot_of_burst(part, attack_record); break;
    case 1: retry_shot_next_frame(part); break;
    default: give_up_burst(part); break;
    }
}

void run_part_attack_records(uint32_t head)
{
    uint32_t records = chain_records(head);
    for (uint32_t k = 0; k < records; ++k) {
        uint32_t part = head + object_record_size * k;
        uint32_t attack_record = object_long(part, object_field::attack_record);
        if (attack_record == 0)
            continue;
        uint32_t kind = m68k_read_long(attack_record - 4);
        uint8_t attack = object_byte(part, attack_state);
        if (kind == attack_kind_013882) {
            if (object_byte(head, type_state) & 0x80)
                continue;
            if (attack == state_to_arm)
                arm_part_attack_record(part, attack_record);
            else if (attack == state_running)
                run_attack_record_013882(head, part);
        } else if (kind == attack_kind_0139b8) {
            // quirk: this kind runs on whatever the head's kill mark says.
            if (attack == state_to_arm)
                arm_part_attack_record(part, attack_record);
            else if (attack == state_running)
                fire_attack_record_step(head, part, attack_record);
        }
    }
}
