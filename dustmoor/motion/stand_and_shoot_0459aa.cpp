#include "dustmoor/motion/stand_and_shoot_0459aa.h"

#include "dustmoor/motion/steps_04b894.h"
#include "dustmoor/motion/volley_shooters_0459aa.h"
#include "dustmoor/objects/attack_fire.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/part_priority.h"

namespace {

using namespace object_field;
using namespace motion_04b894;

constexpr uint32_t stand_attack_record = 0x0156CC;
// Two bytes a difficulty rank: the delay before the first aim, before a further one.
constexpr uint32_t aim_time_by_difficulty = 0x01595C;

} // namespace

void motion_0459aa_mode_10(uint32_t record, motion_probe_record& probe)
{
    if (enter_dying_if_killed(record))
        return;
    set_parts_draw_bits_entry(probe.ground_x_offset, probe.ground_y_offset, record);
    switch (object_byte(record, state)) {
    case 0: stand_in_pose(record, probe, 10, false); break;
    case 1: // the ground is not probed again: the object stays where it stood
        if (object_byte(record, sub_state) == 0) {
            set_object_long(record, attack_record, stand_attack_record);
            set_object_word(record, attack_state, 0);
            set_object_byte(record, countdown_74, rank_table_byte(aim_time_by_difficulty));
            set_sub_state(record, 1);
        } else {
            run_volley_steps(record, volley_member::stand_10);
        }
        break;
    default: break;
    }
}
