// The campaign's ending after stage 7: its palettes, its scenes' pictures,
// the credits list and its pages, the last scene's four rider groups and
// the rider who rides in at the end.
#include "runtime/tests/host/campaign_pack.h"

#include <vector>

#include "dustmoor/tests/attract/attract_fixture.h"
#include "runtime/tests/host/attract_pack.h"
#include "tests/support/boot_pack.h"

namespace {

constexpr uint32_t credit_texts = 0x088900; // 0x20 bytes a page
constexpr uint32_t rider_script = 0x0A2200;  // a scene sprite's script: frame 0, held

// The last scene's sprites: its set-up lays out the group at 0x180180 and
// the ending's steps the three others, one after another, each three
// sprites side by side (every list of three at `y` from `x` on); then the
// rider who grows to full size. Each shows frame 0 of the ending's frame
// table, whose control byte marks its group as present.
void put_rider_groups(synthetic_program& program)
{
    put_story_scene(program, 18);
    put_long(program, 0x05A938 + 24 * 18 + 20, 0x05A88E);
    put_bytes(program, 0x06AFC0, {0x01, 0x20, 0x44, 0x44, 0x00, 0x00, 0x00, 0x00});
    put_bytes(program, rider_script, {0x00, 30, 0x00, 0x00, 0x80, 0x00});
    const uint32_t groups[4][2] = {{0x069DA6, 40}, {0x069DC0, 104}, {0x069D8C, 168}, {0x069DDA, 232}};
    for (const auto& group : groups) {
        put_word(program, group[0], 2);
        for (uint32_t k = 0; k < 3; ++k) {
            put_word(program, group[0] + 2 + 8 * k, uint16_t(group[1] + 16 * k));
            put_word(program, group[0] + 4 + 8 * k, 20);
            put_long(program, group[0] + 6 + 8 * k, rider_script);
        }
    }
    // The groups' scale by their depth above the line y 88: full size on
    // the line, a quarter step smaller a pixel above it.
    for (uint32_t d = 0; d < 89; ++d)
        put_bytes(program, 0x05CAEA + d, {uint8_t(0x20 - d / 4)});
    put_word(program, 0x069DF4, 0);
    put_word(program, 0x069DF6, 160);
    put_word(program, 0x069DF8, 60);
    put_long(program, 0x069DFA, rider_script);
}

// A credits list of two pages, each shown after 8 frames for 40 frames.
void put_credits_list(synthetic_program& program, uint32_t list)
{
    for (uint32_t page = 0; page < 2; ++page) {
        const uint32_t record = list + 2 + 8 * page;
        put_word(program, record - 2, 8);
        put_long(program, record, credit_texts + 0x20 * page);
        put_bytes(program, record + 4, {0, 40});
    }
    put_word(program, list + 2 + 8 * 2 - 2, 0xFFFF);
}

// The initials entry after the game over: its title, a line and a place
// text per player, the players' rows of ranks, scores and initials, the
// countdown, the letters and the accept sounds.
void put_initials_entry(synthetic_program& program)
{
    constexpr uint32_t place_texts = 0x088B00; // 8 bytes a place
    put_font_text(program, 0x00A726, text_cell(3, 14), 1, 0, "RANK");
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t row = 8 + 4 * n;
        const char name[] = {'P', char('1' + n), 0};
        put_font_text(program, 0x00A740 + 10 * n, text_cell(row, 4), uint8_t(2 + n), 0, name);
        put_long(program, 0x00A768 + 4 * n, text_cell(row, 8));
        put_long(program, 0x00A7DC + 4 * n, text_cell(row, 14));
        put_long(program, 0x00AA6C + 4 * n, text_cell(row, 30));
        put_word(program, 0x00AA52 + 2 * n, 0x0025);
    }
    for (uint32_t place = 0; place < 10; ++place) {
        put_long(program, 0x00A778 + 4 * place, place_texts + 8 * place);
        put_bytes(program, place_texts + 8 * place, {1, 0, uint8_t('1' + place), '?'});
    }
    put_font_text(program, 0x00AA5A, text_cell(26, 14), 1, 0, "TIME");
    put_long(program, 0x00AA68, text_cell(26, 22));
    for (uint32_t letter = 0; letter < 32; ++letter)
        put_bytes(program, 0x00AA7C + letter, {uint8_t(letter < 26 ? 'A' + letter : '0' + letter - 26)});
}

} // namespace

void put_campaign_ending(synthetic_program& program)
{
    put_word(program, 0x00E056, 0); // the ending's palettes: no bank
    // The ending's three scenes, as the story's.
    for (uint32_t scene = 16; scene < 18; ++scene)
        put_story_scene(program, scene);
    put_rider_groups(program);
    // Its fades and colour animations.
    for (uint32_t fade : {0x06F27Eu, 0x06F294u, 0x06F2AAu})
        put_fade(program, fade);
    for (uint32_t list : {0x010F7Au, 0x011074u, 0x011086u})
        put_colour_list(program, list);
    // The credits: the arcade edition's list and the extended edition's.
    put_text_record(program, credit_texts, text_cell(12, 14), 0x02, "THE");
    put_text_record(program, credit_texts + 0x20, text_cell(12, 14), 0x02, "END");
    put_credits_list(program, 0x06AD78);
    put_credits_list(program, 0x06AD26);
    // The game-over screen after the second round's ending (big text 1).
    put_stage_text(program, 0x01, credit_texts + 0x40, text_cell(12, 12), 2, "OVER");
    put_initials_entry(program);
}
