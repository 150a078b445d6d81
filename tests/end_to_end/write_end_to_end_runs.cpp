// Writes the kept end-to-end runs into a folder, from the same test support
// code as the tests that run them: each run's pack and script, and runs.txt,
// one run a line: NAME PROGRAM PACK SCRIPT (PROGRAM is "dustmoor" or
// "dustmoor-arcade"; PACK and SCRIPT are names in the folder).
// tools/compare_builds.sh runs each with several builds' programs and
// compares their hash files byte for byte.
//   write_end_to_end_runs FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/bonus_run_pack.h"
#include "runtime/tests/host/campaign_boss_rush.h"
#include "runtime/tests/host/campaign_hazard.h"
#include "runtime/tests/host/campaign_last_boss.h"
#include "runtime/tests/host/campaign_mode_bosses.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/enemy_pack.h"
#include "runtime/tests/host/scene_m2_pack.h"
#include "runtime/tests/host/front_end_pack.h"
#include "runtime/tests/host/rider_pack.h"
#include "runtime/tests/host/scene_m1.h"
#include "runtime/tests/host/scene_o1.h"
#include "runtime/tests/host/scene_rs.h"
#include "runtime/tests/host/scene_rs3.h"
#include "runtime/tests/host/scene_rs4.h"
#include "runtime/tests/host/scene_sq2.h"
#include "runtime/tests/host/scene_sq3.h"
#include "runtime/tests/host/scene_b2_deaths.h"
#include "runtime/tests/host/scene_hops_pack.h"
#include "runtime/tests/host/scene_st1.h"
#include "runtime/tests/host/scene_t2.h"
#include "runtime/tests/host/scene_m1b.h"
#include "runtime/tests/host/scene_m1b_terrain.h"
#include "runtime/tests/host/scene_continue.h"
#include "runtime/tests/host/scene_cover_boss_shots.h"
#include "runtime/tests/host/scene_last_boss_moves.h"
#include "runtime/tests/host/scene_rs2.h"
#include "runtime/tests/host/scene_t2b.h"
#include "runtime/tests/host/scene_pj.h"
#include "runtime/tests/host/scene_t1.h"
#include "runtime/tests/host/scene_t2c.h"
#include "runtime/tests/host/wide_runs.h"
#include "runtime/tests/host/stage_pack.h"
#include "sound/program/tests/song_pack.h"

namespace {

struct pack_maker {
    const char* name;
    const char* (*write)(const char* path);
};

const pack_maker packs[] = {
    {"attract.assets", write_attract_pack},
    {"song.assets", write_song_pack},
    {"riders.assets", write_rider_pack},
    {"front_end.assets", write_front_end_pack},
    {"wide_stage.assets", write_wide_stage_pack},
    {"stage.assets", write_stage_pack},
    {"enemies.assets", write_enemy_pack},
    {"scene_m2.assets", write_scene_m2_pack},
    {"hops.assets", write_hop_pack},
    {"bonus_run.assets", write_bonus_run_pack},
    {"campaign.assets", write_campaign_pack},
    {"campaign_hazard.assets", write_campaign_hazard_pack},
    {"campaign_boss_0221c2.assets", write_stage_3_boss_0221c2_pack},
    {"campaign_boss_0291b8.assets", write_stage_5_boss_0291b8_pack},
    {"campaign_boss_0291b8_beaten.assets", write_stage_5_boss_0291b8_beaten_pack},
    {"campaign_boss_02194a_striking.assets", write_stage_4_boss_02194a_striking_pack},
    {"campaign_last_boss_fight.assets", write_campaign_last_boss_fight_pack},
    {"scene_m1.assets", write_scene_m1_pack},
    {"scene_o1.assets", write_scene_o1_pack},
    {"scene_o1_story.assets", write_scene_o1_story_pack},
    {"scene_rs.assets", write_scene_rs_pack},
    {"scene_rs_horse.assets", write_scene_rs_horse_pack},
    {"scene_rs_sequence.assets", write_scene_rs_sequence_pack},
    {"scene_rs3_act.assets", write_scene_rs3_act_pack},
    {"scene_rs3_carrier.assets", write_scene_rs3_carrier_pack},
    {"scene_rs3_walk.assets", write_scene_rs3_walk_pack},
    {"scene_rs3_goal.assets", write_scene_rs3_goal_pack},
    {"scene_sq2_walk_off.assets", write_scene_sq2_walk_off_pack},
    {"scene_sq2_landings.assets", write_scene_sq2_landings_pack},
    {"scene_sq2_ride.assets", write_scene_sq2_ride_pack},
    {"scene_sq2_ground_step.assets", write_scene_sq2_ground_step_pack},
    {"scene_sq2_scene_walk.assets", write_scene_sq2_scene_walk_pack},
    {"scene_sq2_scene_walk_start.assets", write_scene_sq2_scene_walk_start_pack},
    {"scene_sq2_target_walk.assets", write_scene_sq2_target_walk_pack},
    {"scene_sq2_mount.assets", write_scene_sq2_mount_pack},
    {"scene_sq2_after_stage_act.assets", write_scene_sq2_after_stage_act_pack},
    {"scene_sq2_after_stage_horse.assets", write_scene_sq2_after_stage_horse_pack},
    {"scene_sq3_map_x_hold.assets", write_scene_sq3_map_x_hold_pack},
    {"scene_sq3_still_hold.assets", write_scene_sq3_still_hold_pack},
    {"scene_sq3_launch_hold.assets", write_scene_sq3_launch_hold_pack},
    {"scene_sq3_special_wait.assets", write_scene_sq3_special_wait_pack},
    {"scene_sq3_special_end_wait.assets", write_scene_sq3_special_end_wait_pack},
    {"scene_sq3_side_jump.assets", write_scene_sq3_side_jump_pack},
    {"scene_sq3_climb_jump.assets", write_scene_sq3_climb_jump_pack},
    {"scene_sq3_carrier_wait.assets", write_scene_sq3_carrier_wait_pack},
    {"scene_sq3_after_stage_signal.assets", write_scene_sq3_after_stage_signal_pack},
    {"scene_sq3_after_stage_special.assets", write_scene_sq3_after_stage_special_pack},
    {"scene_b2_deaths.assets", write_scene_b2_deaths_pack},
    {"scene_t2.assets", write_scene_t2_pack},
    {"scene_st1.assets", write_scene_st1_pack},
    {"scene_st1_story.assets", write_scene_st1_story_pack},
    {"scene_m1b.assets", write_scene_m1b_pack},
    {"scene_m1b_terrain.assets", write_scene_m1b_terrain_pack},
    {"scene_m1b_stage_4.assets", write_scene_m1b_stage_4_pack},
    {"campaign_boss_02194a_continue.assets", write_stage_4_boss_02194a_continue_pack},
    {"last_boss_moves.assets", write_last_boss_moves_pack},
    {"scene_rs2.assets", write_scene_rs2_pack},
    {"scene_rs4_kind_0.assets", write_scene_rs4_kind_0_pack},
    {"scene_rs4_kind_2.assets", write_scene_rs4_kind_2_pack},
    {"scene_rs4_kind_3.assets", write_scene_rs4_kind_3_pack},
    {"scene_rs4_jump_starts.assets", write_scene_rs4_jump_starts_pack},
    {"scene_t2b.assets", write_scene_t2b_pack},
    {"scene_t1.assets", write_scene_t1_pack},
    {"scene_pj.assets", write_scene_pj_pack},
    {"scene_t2c.assets", write_scene_t2c_pack},
};

struct script_text {
    const char* name;
    std::string text;
};

const script_text scripts[] = {
    {"attract_coins.script", attract_coin_script},
    {"attract_plain.script", attract_plain_script},
    {"song.script", song_script},
    {"riders.script", rider_script()},
    {"riders_menu.script", rider_menu_script()},
    {"menus.script", menu_walk_script(walk_device::keys, false)},
    {"wide.script", wide_play_script({"16:9", "20:9"}, false)},
    {"stage.script", stage_script()},
    {"stage_menu.script", stage_menu_script()},
    {"front_end_extended.script", extended_walk_script()},
    {"rider_orientation.script", rider_orientation_script()},
    {"enemies.script", enemy_script},
    {"scene_m2.script", scene_m2_script},
    {"hops.script", hop_script},
    {"bonus_run.script", bonus_run_script()},
    {"campaign.script", campaign_script()},
    {"campaign_four.script", campaign_four_player_script()},
    {"campaign_service.script", campaign_service_script()},
    {"campaign_menu.script", campaign_menu_script()},
    {"boss_rush.script", boss_rush_script()},
    {"campaign_hazard.script", campaign_hazard_script()},
    {"campaign_boss_0221c2.script", campaign_script(campaign_boss_0221c2_run_frames)},
    {"campaign_boss_0291b8.script", campaign_script(campaign_boss_0291b8_run_frames)},
    {"campaign_boss_0291b8_beaten.script", campaign_script(campaign_boss_0291b8_beaten_run_frames)},
    {"campaign_boss_02194a_striking.script", campaign_script(campaign_boss_02194a_striking_run_frames)},
    {"campaign_last_boss_fight.script", campaign_last_boss_fight_script(campaign_last_boss_fight_run_frames)},
    {"scene_m1.script", scene_m1_script()},
    {"scene_o1.script", scene_o1_script()},
    {"scene_o1_story.script", scene_o1_story_script()},
    {"scene_rs_moves.script", scene_rs_moves_script()},
    {"scene_rs3.script", scene_rs3_script()},
    {"scene_sq2_after_stage.script", scene_sq2_after_stage_script()},
    {"scene_b2_deaths.script", campaign_script(scene_b2_deaths_run_frames)},
    {"scene_t2.script", scene_t2_script()},
    {"scene_st1.script", scene_st1_script()},
    {"scene_st1_story.script", scene_st1_story_script()},
    {"scene_m1b.script", scene_m1b_script()},
    {"scene_m1b_terrain.script", scene_m1b_terrain_script},
    {"scene_m1b_stage_4.script", scene_m1b_stage_4_script()},
    {"campaign_boss_02194a_continue.script", stage_4_boss_02194a_continue_script()},
    {"last_boss_moves.script", last_boss_moves_script(last_boss_moves_run_frames)},
    {"cover_boss_shots.script", cover_boss_shots_script(cover_boss_shots_run_frames)},
    {"scene_rs2.script", scene_rs2_script()},
    {"scene_rs4.script", scene_rs4_script()},
    {"scene_rs4_jump_starts.script", scene_rs4_jump_starts_script()},
    {"scene_t2b.script", scene_t2b_script()},
    {"scene_t1.script", campaign_script(scene_t1_run_frames)},
    {"scene_pj.script", campaign_script(scene_pj_run_frames)},
    {"scene_t2c.script", scene_t2c_script()},
};

// One line a run.
struct end_to_end_run {
    const char* name;
    const char* program;
    const char* pack;
    const char* script;
};

const end_to_end_run runs[] = {
    {"attract_coins", "dustmoor-arcade", "attract.assets", "attract_coins.script"},
    {"attract_coins_extended", "dustmoor", "attract.assets", "attract_coins.script"},
    {"attract_plain_arcade", "dustmoor-arcade", "attract.assets", "attract_plain.script"},
    {"attract_plain_extended", "dustmoor", "attract.assets", "attract_plain.script"},
    {"song", "dustmoor-arcade", "song.assets", "song.script"},
    {"riders_arcade", "dustmoor-arcade", "riders.assets", "riders.script"},
    {"riders_extended", "dustmoor", "riders.assets", "riders_menu.script"},
    {"menus_extended", "dustmoor", "front_end.assets", "menus.script"},
    {"wide_extended", "dustmoor", "wide_stage.assets", "wide.script"},
    {"stage_arcade", "dustmoor-arcade", "stage.assets", "stage.script"},
    {"stage_extended", "dustmoor", "stage.assets", "stage_menu.script"},
    {"front_end_extended", "dustmoor", "front_end.assets", "front_end_extended.script"},
    {"rider_orientation_extended", "dustmoor", "front_end.assets", "rider_orientation.script"},
    {"enemies_arcade", "dustmoor-arcade", "enemies.assets", "enemies.script"},
    {"scene_m2_arcade", "dustmoor-arcade", "scene_m2.assets", "scene_m2.script"},
    // The behaviour tables' walkers, leaps, hops, stands and vertical moves;
    // the arcade edition only: the walkers of table 0x01E9FA draw random
    // numbers, which follow the frame count that the extended edition's
    // menus shift.
    {"hops_arcade", "dustmoor-arcade", "hops.assets", "hops.script"},
    {"bonus_arcade", "dustmoor-arcade", "bonus_run.assets", "bonus_run.script"},
    {"campaign_arcade", "dustmoor-arcade", "campaign.assets", "campaign.script"},
    {"campaign_four_arcade", "dustmoor-arcade", "campaign.assets", "campaign_four.script"},
    {"campaign_extended", "dustmoor", "campaign.assets", "campaign_menu.script"},
    {"campaign_service_arcade", "dustmoor-arcade", "campaign.assets", "campaign_service.script"},
    {"boss_rush_extended", "dustmoor", "campaign.assets", "boss_rush.script"},
    {"campaign_hazard_arcade", "dustmoor-arcade", "campaign_hazard.assets", "campaign_hazard.script"},
    // The bosses of commands 0x0222AA and 0x0292A6, each alone in the
    // campaign's program (the latter fighting on, and beaten in its entry);
    // neither differs by edition. The stage-4 boss striking the riders down
    // so that it jumps; and knocking them down until both players are out,
    // who continue at the continue screen.
    {"campaign_boss_0221c2_arcade", "dustmoor-arcade", "campaign_boss_0221c2.assets", "campaign_boss_0221c2.script"},
    {"campaign_boss_0291b8_arcade", "dustmoor-arcade", "campaign_boss_0291b8.assets", "campaign_boss_0291b8.script"},
    {"campaign_boss_0291b8_beaten_arcade", "dustmoor-arcade", "campaign_boss_0291b8_beaten.assets",
     "campaign_boss_0291b8_beaten.script"},
    {"campaign_boss_02194a_striking_arcade", "dustmoor-arcade", "campaign_boss_02194a_striking.assets",
     "campaign_boss_02194a_striking.script"},
    // The last boss's longer fight in stage 7 (the boss does not differ by
    // edition): its aimed attack, walk to the centre and raised floor's
    // choices, its defeats and the stage's end.
    {"campaign_last_boss_fight_arcade", "dustmoor-arcade", "campaign_last_boss_fight.assets",
     "campaign_last_boss_fight.script"},
    {"scene_m1_arcade", "dustmoor-arcade", "scene_m1.assets", "scene_m1.script"},
    {"scene_o1_arcade", "dustmoor-arcade", "scene_o1.assets", "scene_o1.script"},
    {"scene_o1_story_arcade", "dustmoor-arcade", "scene_o1_story.assets", "scene_o1_story.script"},
    // The riders' moves in the campaign's first stage: every direction,
    // jumps to each side, crouched and aimed shots.
    {"scene_rs_moves_arcade", "dustmoor-arcade", "scene_rs.assets", "scene_rs_moves.script"},
    {"scene_rs_horse_arcade", "dustmoor-arcade", "scene_rs_horse.assets", "scene_rs_moves.script"},
    {"scene_rs_sequence_arcade", "dustmoor-arcade", "scene_rs_sequence.assets", "scene_rs_moves.script"},
    // The riders' sequences beside the stage's scene objects: the act at the
    // special object, the scene object as carrier, the walks under a held
    // camera, the goal walks.
    {"scene_rs3_act_arcade", "dustmoor-arcade", "scene_rs3_act.assets", "scene_rs3.script"},
    {"scene_rs3_carrier_arcade", "dustmoor-arcade", "scene_rs3_carrier.assets", "scene_rs3.script"},
    {"scene_rs3_walk_arcade", "dustmoor-arcade", "scene_rs3_walk.assets", "scene_rs3.script"},
    {"scene_rs3_goal_arcade", "dustmoor-arcade", "scene_rs3_goal.assets", "scene_rs3.script"},
    {"scene_sq2_walk_off_arcade", "dustmoor-arcade", "scene_sq2_walk_off.assets", "scene_rs3.script"},
    {"scene_sq2_landings_arcade", "dustmoor-arcade", "scene_sq2_landings.assets", "scene_rs3.script"},
    {"scene_sq2_ride_arcade", "dustmoor-arcade", "scene_sq2_ride.assets", "scene_rs3.script"},
    {"scene_sq2_ground_step_arcade", "dustmoor-arcade", "scene_sq2_ground_step.assets", "scene_rs3.script"},
    {"scene_sq2_scene_walk_arcade", "dustmoor-arcade", "scene_sq2_scene_walk.assets", "scene_rs3.script"},
    {"scene_sq2_scene_walk_start_arcade", "dustmoor-arcade", "scene_sq2_scene_walk_start.assets", "scene_rs3.script"},
    {"scene_sq2_target_walk_arcade", "dustmoor-arcade", "scene_sq2_target_walk.assets", "scene_rs3.script"},
    {"scene_sq2_mount_arcade", "dustmoor-arcade", "scene_sq2_mount.assets", "scene_rs3.script"},
    {"scene_sq2_after_stage_act_arcade", "dustmoor-arcade", "scene_sq2_after_stage_act.assets",
     "scene_sq2_after_stage.script"},
    {"scene_sq2_after_stage_horse_arcade", "dustmoor-arcade", "scene_sq2_after_stage_horse.assets",
     "scene_sq2_after_stage.script"},
    {"scene_sq3_map_x_hold_arcade", "dustmoor-arcade", "scene_sq3_map_x_hold.assets", "scene_rs3.script"},
    {"scene_sq3_still_hold_arcade", "dustmoor-arcade", "scene_sq3_still_hold.assets", "scene_rs3.script"},
    {"scene_sq3_launch_hold_arcade", "dustmoor-arcade", "scene_sq3_launch_hold.assets", "scene_rs3.script"},
    {"scene_sq3_special_wait_arcade", "dustmoor-arcade", "scene_sq3_special_wait.assets", "scene_rs3.script"},
    {"scene_sq3_special_end_wait_arcade", "dustmoor-arcade", "scene_sq3_special_end_wait.assets", "scene_rs3.script"},
    {"scene_sq3_side_jump_arcade", "dustmoor-arcade", "scene_sq3_side_jump.assets", "scene_rs3.script"},
    {"scene_sq3_climb_jump_arcade", "dustmoor-arcade", "scene_sq3_climb_jump.assets", "scene_rs3.script"},
    {"scene_sq3_carrier_wait_arcade", "dustmoor-arcade", "scene_sq3_carrier_wait.assets", "scene_rs3.script"},
    {"scene_sq3_after_stage_signal_arcade", "dustmoor-arcade", "scene_sq3_after_stage_signal.assets",
     "scene_sq2_after_stage.script"},
    {"scene_sq3_after_stage_special_arcade", "dustmoor-arcade", "scene_sq3_after_stage_special.assets",
     "scene_sq2_after_stage.script"},
    // The behaviour tables' deaths and screen entries in stage 0; their
    // walkers of table 0x01E9FA draw random numbers, which follow the frame
    // count that the extended edition's menus shift: the arcade edition's.
    {"scene_b2_deaths_arcade", "dustmoor-arcade", "scene_b2_deaths.assets", "scene_b2_deaths.script"},
    {"scene_t2_arcade", "dustmoor-arcade", "scene_t2.assets", "scene_t2.script"},
    {"scene_st1_arcade", "dustmoor-arcade", "scene_st1.assets", "scene_st1.script"},
    {"scene_st1_story_arcade", "dustmoor-arcade", "scene_st1_story.assets", "scene_st1_story.script"},
    {"scene_m1b_arcade", "dustmoor-arcade", "scene_m1b.assets", "scene_m1b.script"},
    {"scene_m1b_terrain_arcade", "dustmoor-arcade", "scene_m1b_terrain.assets", "scene_m1b_terrain.script"},
    {"scene_m1b_stage_4_arcade", "dustmoor-arcade", "scene_m1b_stage_4.assets", "scene_m1b_stage_4.script"},
    {"campaign_boss_02194a_continue_arcade", "dustmoor-arcade", "campaign_boss_02194a_continue.assets",
     "campaign_boss_02194a_continue.script"},
    // The last boss's fight with a step in the floor and the aim's angles:
    // its hops, its choice beside a rider on the raised floor and the aimed
    // attack's second shot.
    {"last_boss_moves_arcade", "dustmoor-arcade", "last_boss_moves.assets", "last_boss_moves.script"},
    // The stage-6 boss with the first rider jumping as it shoots: its duck
    // from a shot near it.
    {"cover_boss_shots_arcade", "dustmoor-arcade", "campaign.assets", "cover_boss_shots.script"},
    // The riders' contacts in the campaign's first stage: zones to stand
    // on, lift and throw, be pushed by and be carried off by, pick-up items
    // of every kind and the item carriers whose load the riders shoot off.
    {"scene_rs2_arcade", "dustmoor-arcade", "scene_rs2.assets", "scene_rs2.script"},
    // The riders struck by a hazard of the hit kinds 0, 2 and 3, on the
    // ground and in the air: each kind's knock-down.
    {"scene_rs4_kind_0_arcade", "dustmoor-arcade", "scene_rs4_kind_0.assets", "scene_rs4.script"},
    {"scene_rs4_kind_2_arcade", "dustmoor-arcade", "scene_rs4_kind_2.assets", "scene_rs4.script"},
    {"scene_rs4_kind_3_arcade", "dustmoor-arcade", "scene_rs4_kind_3.assets", "scene_rs4.script"},
    // The riders' slides, jumps from a step and drops on the flat floor.
    {"scene_rs4_jump_starts_arcade", "dustmoor-arcade", "scene_rs4_jump_starts.assets", "scene_rs4_jump_starts.script"},
    {"scene_t2b_arcade", "dustmoor-arcade", "scene_t2b.assets", "scene_t2b.script"},
    // Shooters, falling figures, props, homing objects and burn-out throws
    // in stage 0; the shooters' hit modes are drawn at random: the arcade
    // edition's.
    {"scene_t1_arcade", "dustmoor-arcade", "scene_t1.assets", "scene_t1.script"},
    {"scene_pj_arcade", "dustmoor-arcade", "scene_pj.assets", "scene_pj.script"},
    {"scene_t2c_arcade", "dustmoor-arcade", "scene_t2c.assets", "scene_t2c.script"},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_end_to_end_runs FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    for (const pack_maker& pack : packs) {
        std::string path = folder + "/" + pack.name;
        if (const char* message = pack.write(path.c_str())) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), message);
            return 1;
        }
    }
    for (const script_text& script : scripts)
        std::ofstream(folder + "/" + script.name) << script.text;
    std::ofstream list(folder + "/runs.txt");
    for (const end_to_end_run& run : runs)
        list << run.name << ' ' << run.program << ' ' << run.pack << ' ' << run.script << '\n';
    list.close();
    if (!list) {
        std::fprintf(stderr, "%s/runs.txt cannot be written\n", folder.c_str());
        return 1;
    }
    return 0;
}
