#include "tests/support/bonus_stage_data.h"

#include <vector>

#include "tests/support/font_texts.h"
#include "tests/support/object_data_animation.h"
#include "tests/support/object_data_damage.h"

namespace {

// The game's fixed places of the bonus stage's data.
constexpr uint32_t target_scripts = 0x0071C6;           // a long by bonus stages played
constexpr uint32_t horse_rider_states = 0x007A7C;       // a long by signed type state
constexpr uint32_t horse_rider_stream = 0x008148;
constexpr uint32_t intro_object_stream = 0x008020;
constexpr uint32_t bonus_palette_record = 0x06CFF2;
constexpr uint32_t first_palette_record = 0x00D1BC;
constexpr uint32_t colour_animations = 0x010DA4;
constexpr uint32_t stage_texts = 0x009D74;
constexpr uint32_t bonus_pictures[2] = {0x0A56A4, 0x0A59F0};

// The targets of the horse riders' state table: idle, set-up, the rise,
// the hold and the descent, the end, the hit, and the hide after a hit.
constexpr uint32_t rider_idle = 0x007A90, rider_set_up = 0x007A92, rider_rise = 0x007AA0;
constexpr uint32_t rider_descent = 0x007BD8, rider_end = 0x007C0E, rider_hit = 0x007C3C, rider_hide = 0x007C40;

// This data's own tables, from the base the caller gives (each animation
// takes 0x200 bytes from its table - 8; 0x1200 bytes in all).
uint32_t own_tables = bonus_stage_tables;
uint32_t sight_animation(uint32_t n) { return own_tables + 0x010 + 0x200 * n; }
uint32_t scenery_animation(uint32_t k) { return own_tables + 0x810 + 0x200 * k; }
uint32_t score_animation() { return own_tables + 0xC10; }
uint32_t aim_lists() { return own_tables + 0xF00; }        // 0x20 a player: 8 (x, y)
uint32_t miss_lists() { return own_tables + 0xF80; }       // 0x20 a player
uint32_t scenery_records() { return own_tables + 0x1000; } // 16 bytes an object
uint32_t score_places() { return own_tables + 0x1040; }    // 16 bytes a player
uint32_t scripts() { return own_tables + 0x1080; }         // 0x20 a script
uint32_t intro_texts() { return own_tables + 0x1100; }     // 0x20 a text

// A place's x on the screen, and the height of the targets and the sights.
constexpr uint16_t place_x(uint32_t p) { return uint16_t(40 + 30 * p); }
constexpr uint16_t target_y = 120, sight_y = 100;
// The stick value's place: right points at 3, left at 4, up at 1, down at 6.
constexpr uint8_t place_of_stick[16] = {0, 4, 3, 7, 1, 0, 2, 0, 6, 5, 2, 0, 0, 0, 0, 0};
static_assert(place_of_stick[bonus_stick_right] == bonus_target_place);

// A sight's animation: poses 0 (hit) and 1 (miss) show the shot and end,
// poses 2 (aim) and 3 (rest) hold; two records each.
void put_sight_animation(synthetic_program& program, uint32_t table)
{
    const uint32_t frames = table + 0x40, description = table + 0x50;
    const uint32_t shot_list = table + 0xC0, still_list = table + 0xD0;
    const uint32_t shot_stream = table + 0xE0, still_stream = table + 0x100;
    put_stream_table(program, table, frames, frames,
                     {shot_list, shot_list, still_list, still_list, still_list, still_list, still_list, still_list});
    put_frame_table(program, frames, {description});
    put_pointer_frame(program, description, 0, 0, {sub_frame{}});
    for (uint32_t r = 0; r < 2; ++r) {
        put_long(program, shot_list + 4 * r, shot_stream);
        put_long(program, still_list + 4 * r, still_stream);
    }
    put_ending_stream(program, shot_stream, 0);
    put_bytes(program, still_stream, join({display_entry(255, 0), command_entry(0x40, {long_bytes(still_stream)})}));
}

// The eight targets: each rises at its place for 16 frames, holds, comes
// down and hides; a hit one shows its hit pose for 16 frames and hides.
void put_targets(synthetic_program& program)
{
    const uint32_t states[7] = {rider_hide, rider_hit, rider_idle, rider_set_up, rider_rise, rider_descent, rider_end};
    for (int32_t s = -2; s <= 4; ++s)
        put_long(program, uint32_t(int32_t(horse_rider_states) + 4 * s), states[s + 2]);
    for (uint32_t kind = 0; kind < 4; ++kind) {
        put_bytes(program, 0x007B42 + kind, {uint8_t(kind)});
        // The hold of each kind; in the introduction every target holds the
        // fourth entry's time.
        put_bytes(program, 0x007BD4 + kind, {kind < 3 ? bonus_target_hold_frames : uint8_t(40)});
    }
    for (uint32_t k = 0; k < 8; ++k) {
        put_bytes(program, 0x007B46 + k, {0x00});
        put_bytes(program, 0x007B4E + k, {0x10});
        put_bytes(program, 0x007B56 + k, {uint8_t(k % 6)});
        put_word(program, 0x007B64 + 2 * k, 0x0200);
        put_word(program, 0x007B74 + 4 * k, place_x(k));
        put_word(program, 0x007B76 + 4 * k, target_y);
    }
    for (uint32_t s = 0; s < 6; ++s)
        put_bytes(program, 0x007B5E + s, {32});
    put_still_animation(program, horse_rider_stream, 2);
}

void put_sights(synthetic_program& program)
{
    put_bytes(program, 0x0077CE, std::vector<uint8_t>(place_of_stick, place_of_stick + 16));
    for (uint32_t n = 0; n < 4; ++n) {
        put_long(program, 0x0076F4 + 4 * n, aim_lists() + 0x20 * n);
        put_long(program, 0x0079A8 + 4 * n, miss_lists() + 0x20 * n);
        put_long(program, 0x0078B6 + 4 * n, sight_animation(n));
        put_long(program, 0x0078D6 + 4 * n, 0x180800 + 0x100 * n); // the player's score display
        put_sight_animation(program, sight_animation(n));
        for (uint32_t p = 0; p < 8; ++p) {
            put_word(program, aim_lists() + 0x20 * n + 4 * p, place_x(p));
            put_word(program, aim_lists() + 0x20 * n + 4 * p + 2, sight_y);
            put_word(program, miss_lists() + 0x20 * n + 4 * p, place_x(p));
            put_word(program, miss_lists() + 0x20 * n + 4 * p + 2, uint16_t(sight_y - 16));
        }
    }
    for (uint32_t rider = 0; rider < 4; ++rider) {
        put_word(program, 0x0077DE + 2 * rider, uint16_t(0x30 + rider));
        put_bytes(program, 0x00790C + rider, {0x00});
    }
    for (uint32_t c = 0; c < 8; ++c) {
        put_word(program, 0x0078EC + 4 * c, place_x(c));
        put_word(program, 0x0078EE + 4 * c, target_y);
    }
    for (uint32_t s = 0; s < 6; ++s)
        put_bytes(program, 0x0078E6 + s, {32});
}

// The players' score displays (their hit counters 0x105820-0x105823), the
// two scenery objects and the introduction object.
void put_scene_objects(synthetic_program& program)
{
    put_still_animation(program, score_animation(), 2);
    for (uint16_t n = 0; n < 4; ++n) {
        put_score_place(program, n, score_places() + 16 * n, uint16_t(48 + 64 * n), 208, bonus_hit_count_cell(n), 0x01,
                        0x105820 + n);
        put_score_streams(program, n, score_animation());
    }
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t record = scenery_records() + 16 * k;
        put_long(program, 0x007DEA + 4 * k, record);
        put_word(program, record, 0x0002);
        put_word(program, record + 2, uint16_t(64 + 160 * k));
        put_word(program, record + 4, 160);
        put_long(program, record + 6, scenery_animation(k));
        put_still_animation(program, scenery_animation(k), 1);
    }
    put_still_animation(program, intro_object_stream, 2);
}

// The screen: its palettes (none to load), its picture (no cells) and the
// introduction's two big texts, entries 0x1F and 0x20 of the stage texts.
void put_screen(synthetic_program& program)
{
    put_word(program, bonus_palette_record, 0);
    if (!program.presence[first_palette_record])
        put_word(program, first_palette_record, 0);
    if (!program.presence[colour_animations])
        put_word(program, colour_animations, 0);
    for (uint32_t picture : bonus_pictures) {
        put_long(program, picture, 0x601000);
        put_bytes(program, picture + 4, {1, 1, 0});
    }
    put_long(program, stage_texts + 4 * 0x1F, intro_texts());
    put_text_record(program, intro_texts(), text_cell(10, 12), 2, "BONUS");
    put_long(program, stage_texts + 4 * 0x20, intro_texts() + 0x20);
    put_text_record(program, intro_texts() + 0x20, text_cell(14, 12), 2, "SHOOT");
}

// The scripts of the two bonus stages (after stages 1 and 4): every target
// at the one place; the second's middle entry picks a random slot.
void put_scripts(synthetic_program& program)
{
    for (uint32_t s = 0; s < 2; ++s) {
        const uint32_t script = scripts() + 0x20 * s;
        put_long(program, target_scripts + 4 * (s + 1), script);
        std::vector<uint8_t> bytes = {uint8_t(bonus_first_target_frames)};
        for (int k = 0; k < bonus_script_targets; ++k) {
            bool last = k == bonus_script_targets - 1;
            uint8_t slot = s == 1 && k == 1 ? 0xFF : bonus_target_place;
            bytes.insert(bytes.end(), {slot, uint8_t(k % 3), 0x00, last ? uint8_t(0) : uint8_t(bonus_target_every)});
        }
        put_bytes(program, script, bytes);
    }
}

// The tally's headings, the players' hit lines (their colour byte is the
// line's), the every-target lines, the payment heading and lines. The font
// has no blank: '.' leaves a gap.
void put_tally_texts(synthetic_program& program)
{
    const char* const headings[5] = {"BONUS", "HIT", "THE", "MEN", "TALLY"};
    const uint32_t heading_at[5] = {0x006BFC, 0x006C0C, 0x006C16, 0x006C20, 0x006C2A};
    for (uint32_t k = 0; k < 5; ++k)
        put_font_text(program, heading_at[k], text_cell(k == 0 ? 3 : k == 4 ? 7 : 5, k == 0 || k == 4 ? 14 : 4 * k + 6),
                      1, 0, headings[k]);
    const char* const hit_lines[4] = {"1P.HITS", "2P.HITS", "3P.HITS", "4P.HITS"};
    const char* const all_lines[4] = {"1P.ALL", "2P.ALL", "3P.ALL", "4P.ALL"};
    const char* const payment_lines[4] = {"1", "2", "3", "4"};
    for (uint32_t n = 0; n < 4; ++n) {
        put_font_text(program, 0x006DDC + 14 * n, text_cell(10 + 2 * n, 8), uint8_t(n + 1), 0, hit_lines[n]);
        put_font_text(program, 0x006E14 + 14 * n, text_cell(10 + 2 * n, 8), uint8_t(n + 1), 0, all_lines[n]);
        put_font_text(program, 0x006FAE + 8 * n, text_cell(20 + 2 * n, 8), 1, 0, payment_lines[n]);
    }
    put_font_text(program, 0x006F9E, text_cell(18, 8), 1, 0, "PAYMENT");
}

} // namespace

void put_bonus_stage_data(synthetic_program& program, uint32_t tables)
{
    own_tables = tables;
    put_targets(program);
    put_sights(program);
    put_scene_objects(program);
    put_screen(program);
    put_scripts(program);
    put_tally_texts(program);
}
