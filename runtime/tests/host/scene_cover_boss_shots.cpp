#include "runtime/tests/host/scene_cover_boss_shots.h"

#include "runtime/tests/host/campaign_pack.h"

namespace {

// The fight's lines take over from the campaign's before the boss comes
// in (13146), keeping the campaign's shots every 12 frames.
constexpr size_t fight_lines_from = 13100;
constexpr int fight_first_shot = 13104;
constexpr int jump_lead = 8, jump_every = 24;
constexpr int jump_from_of_run = 13250, jump_frames_of_run = 400;

} // namespace

std::string cover_boss_shots_script(size_t frames, int jump_from, int jump_frames)
{
    std::string s = campaign_script(fight_lines_from);
    // The campaign's lines without their end.
    s.erase(s.rfind(std::to_string(fight_lines_from - 1) + " end\n"));
    s += "# the stage-6 boss's fight: the riders shoot, the first jumping for a while\n";
    for (int f = fight_first_shot; f <= int(frames) - 2; f += 12) {
        if (f > jump_from && f <= jump_from + jump_frames && (f - fight_first_shot) % jump_every == 0)
            s += std::to_string(f - jump_lead) + " press jump1\n";
        s += std::to_string(f) + " press shoot1\n" + std::to_string(f) + " press shoot2\n";
    }
    return s + std::to_string(frames - 1) + " end\n";
}

std::string cover_boss_shots_script(size_t frames)
{
    return cover_boss_shots_script(frames, jump_from_of_run, jump_frames_of_run);
}
