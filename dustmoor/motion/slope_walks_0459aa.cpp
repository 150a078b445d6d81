#include "dustmoor/motion/slope_walks_0459aa.h"

#include "dustmoor/motion/landed_modes_0459aa.h"
#include "dustmoor/motion/level_walks_0459aa.h"
#include "dustmoor/motion/steps_0490e6.h"
#include "dustmoor/objects/mode_setters.h"
#include "dustmoor/objects/object_maths.h"
#include "dustmoor/objects/object_terrain.h"

namespace {

using namespace object_field;
using namespace motion_04b894;
using namespace motion_0490e6;

// A slope walk: mode 3 at angle 32, mode 4 at 96 (mirrored leftward).
void run_slope_walk(uint32_t record, motion_probe_record& probe, uint8_t walk, uint8_t slope_angle)
{
    if (enter_dying_if_killed(record))
        return;
    draw_bits_step(record, probe);
    if (object_byte(record, state) == 0) {
        // quirk: the velocity is set only here, not while the walk goes on.
        if (land_and_pose(record, probe, walk))
            set_velocity_from_angle(mirrored_if_leftward(record, slope_angle), int16_t(object_word(record, speed)),
                                    record);
        return;
    }
    object_probe_result ahead = probe_ahead(record, probe);
    if (ahead.contact && ahead.code == 3) {
        check_step_ahead_with_jump_flags(record, probe); // without the height step
        return;
    }
    object_probe_result ground = probe_ground(record, probe);
    if (!ground.contact) {
        // 8 lower, for the rest of the frame.
        probe.ground_y_offset = int16_t(probe.ground_y_offset - 8);
        ground = probe_ground_or_fall(record, probe);
        if (!ground.contact)
            return;
        raise_y(record, -8);
    }
    raise_y(record, ground.depth);
    if (ground.code == 1 || ground.code == 2) {
        uint8_t slope = (ground.code == 1) == leftward(record) ? 4 : 3;
        if (slope == walk)
            turn_back_at_screen_edge(record); // its own slope goes on
        else
            switch_mode_and_stop(record, slope);
        return;
    }
    // A step: mode 3 takes the jump mode at once, mode 4 checks ahead first.
    walk_on_by_result_0459aa(record, probe, ground,
                             walk == 3 ? set_motion_jump_mode_at_step : check_step_ahead_at_step);
}

} // namespace

void motion_0459aa_mode_3(uint32_t record, motion_probe_record& probe) { run_slope_walk(record, probe, 3, 32); }

void motion_0459aa_mode_4(uint32_t record, motion_probe_record& probe) { run_slope_walk(record, probe, 4, 96); }
