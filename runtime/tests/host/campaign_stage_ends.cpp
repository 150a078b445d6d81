// What the campaign's stages read by their number: stage 3's scene entry
// of the riders (their places), and the stage ends that a stage runs after
// the tally: stage 2's step sequence (the riders put into their automatic
// sequence, then the end, with no object of the stage to wait for).
#include "runtime/tests/host/campaign_pack.h"

#include "tests/support/boot_pack.h"
#include "tests/support/board_fixture.h"

void put_campaign_stage_ends(synthetic_program& program)
{
    constexpr uint32_t stage_2_steps = 0x05B03E;
    put_long(program, stage_2_steps, 0x05B05E);
    put_long(program, stage_2_steps + 4, 0x05B0AA);
    // Stage 3's riders enter placed for its scene, on the floor (x and y
    // words by kind), in the automatic state 25, which hands them back to
    // their control once they stand on the ground. They stand inside the
    // picture's playing band (x 99 to 407), from x 168 on, 32 pixels apart:
    // a rider placed left of x 99 would be lost off the picture's left edge
    // as soon as it is back under control.
    constexpr uint32_t stage_places = 0x0682DE;
    for (uint32_t kind = 0; kind < 4; ++kind) {
        put_word(program, stage_places + 8 * kind, uint16_t(168 + 32 * kind));
        put_word(program, stage_places + 8 * kind + 2, 48);
    }
    put_long(program, 0x0569FA + 4 * 25, 0x056ECA);
    // After the picked rider's act the riders rest while its action runs to
    // its end, which the tally waits for (the walk's end, whose stage-5
    // branch cancels the action, and the walk to the horses, which reads
    // the stage's special object, are left to the stages' own objects).
    put_long(program, 0x05846A + 4 * 6, 0x0574D4);
}
