// The campaign's bonus stages, after stages 1 and 4: the screen's palettes,
// texts and pictures, the target scripts, the tables the targets, the score
// objects, the scenery objects and the sights read, and the tally's texts.
#include <initializer_list>
#include <vector>

#include "runtime/tests/host/attract_pack.h"
#include "runtime/tests/host/campaign_pack.h"
#include "runtime/tests/host/stage_pack.h"
#include "tests/support/boot_pack.h"
#include "tests/support/object_data_animation.h"

namespace {

// This pack's own program data for the bonus stages, clear of the stage
// pack's (the small stage's metatile sets end at 0x0BC000).
constexpr uint32_t bonus_texts = 0x088000;     // 0x10 bytes a text
constexpr uint32_t pose_lists = 0x088100;      // 8 bytes a list: head, part
constexpr uint32_t streams = 0x088200;         // 0x10 bytes a stream
constexpr uint32_t stream_tables = 0x088300;   // 0x40 bytes a table
constexpr uint32_t places = 0x088500;          // 0x20 bytes a player's list of 8 (x, y)
constexpr uint32_t score_places = 0x088600;    // 0x10 bytes a player
constexpr uint32_t scenery = 0x088700;         // 0x10 bytes an object
constexpr uint32_t target_scripts = 0x088800;  // 0x40 bytes a script

constexpr uint32_t players = 4, targets = 8;

// A stream table whose every pose shows `frame` in both records and marks
// its end, as a shot's or a rider's animation that runs once: the n-th of
// this pack's, at `table` when given.
uint32_t put_ending_table(synthetic_program& program, uint32_t n, uint8_t frame, uint32_t table = 0)
{
    const uint32_t stream = streams + 0x10 * n, list = pose_lists + 8 * n;
    if (table == 0)
        table = stream_tables + 0x40 * n + 8;
    put_ending_stream(program, stream, frame);
    put_long(program, list, stream);
    put_long(program, list + 4, stream);
    put_long(program, table - 4, stage_frame_tables);
    put_long(program, table - 8, stage_frame_tables);
    for (uint32_t pose = 0; pose < 8; ++pose)
        put_long(program, table + 4 * pose, list);
    return table;
}

// The eight targets (type 0): riders that rise in a row across the screen,
// hold for a time by their kind, come down and hide; a hit one hides in
// the countdown of the state after the hold.
void put_targets(synthetic_program& program)
{
    constexpr uint32_t states = 0x007A7C;
    const uint32_t entries[] = {0x007A90, 0x007A92, 0x007A94, 0x007BD8, 0x007C0E, 0x007A90};
    for (uint32_t s = 0; s < 6; ++s)
        put_long(program, states + 4 * s, entries[s]);
    put_long(program, states + 4 * 255, 0x007C10); // hit: the countdown that hides
    // The rider animations: a stream table in place.
    put_ending_table(program, 0, 0, 0x008148);
    put_bytes(program, 0x007B42, {0, 1, 2, 3});
    put_bytes(program, 0x007B46, std::vector<uint8_t>(targets, 0));
    put_bytes(program, 0x007B4E, std::vector<uint8_t>(targets, 0x40));
    put_bytes(program, 0x007B56, std::vector<uint8_t>(targets, 0));
    put_bytes(program, 0x007B5E, {0x20});
    for (uint32_t i = 0; i < targets; ++i) {
        put_word(program, 0x007B64 + 2 * i, 0x0100);
        put_word(program, 0x007B74 + 4 * i, uint16_t(48 + 40 * i));
        put_word(program, 0x007B76 + 4 * i, 120);
    }
    // The holds by kind (the introduction's step uses entry 3).
    put_bytes(program, 0x007BD4, {40, 50, 60, 30});
}

// The score objects (type 1): each player's hits in the panel row.
void put_score_objects(synthetic_program& program)
{
    const uint32_t table = put_ending_table(program, 1, 2);
    for (uint32_t n = 0; n < players; ++n) {
        put_long(program, 0x007D22 + 4 * n, table);
        const uint32_t place = score_places + 0x10 * n;
        put_long(program, 0x007CEA + 4 * n, place);
        put_word(program, place, uint16_t(40 + 80 * n));
        put_word(program, place + 2, 24);
        put_long(program, place + 4, text_cell(2, 4 + 10 * n));
        put_word(program, place + 8, 1);
        put_long(program, 0x0078C6 + 4 * n, 0x105820 + n);
    }
}

// The two scenery objects (type 2) and the introduction's object (type 4,
// whose animation is the stream table at 0x008020).
void put_scenery(synthetic_program& program)
{
    const uint32_t table = put_ending_table(program, 2, 3);
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t r = scenery + 0x10 * k;
        put_long(program, 0x007DEA + 4 * k, r);
        put_word(program, r, 0x0040);
        put_word(program, r + 2, uint16_t(64 + 256 * k));
        put_word(program, r + 4, 200);
        put_long(program, r + 6, table);
    }
    put_ending_table(program, 3, 3, 0x008020);
}

// The sights (type 3): every stick value aims at target 0's place; a hit
// shows the shot there, a miss in the player's own row.
void put_sights(synthetic_program& program)
{
    const uint32_t table = put_ending_table(program, 4, 2);
    put_bytes(program, 0x0077CE, std::vector<uint8_t>(16, 0));
    for (uint32_t n = 0; n < players; ++n) {
        put_long(program, 0x0078B6 + 4 * n, table);
        put_word(program, 0x0077DE + 2 * n, 0x0040);
        put_bytes(program, 0x00790C + n, {0});
        put_long(program, 0x0078D6 + 4 * n, 0x180800 + 0x100 * n);
        put_long(program, 0x0076F4 + 4 * n, places + 0x40 * n);
        put_long(program, 0x0079A8 + 4 * n, places + 0x40 * n + 0x20);
        for (uint32_t p = 0; p < targets; ++p) {
            put_word(program, places + 0x40 * n + 4 * p, uint16_t(48 + 40 * p));
            put_word(program, places + 0x40 * n + 4 * p + 2, 100);
            put_word(program, places + 0x40 * n + 0x20 + 4 * p, uint16_t(48 + 40 * p));
            put_word(program, places + 0x40 * n + 0x20 + 4 * p + 2, uint16_t(160 + 8 * n));
        }
    }
    put_bytes(program, 0x0078E6, {0x20});
    for (uint32_t p = 0; p < targets; ++p) {
        put_word(program, 0x0078EC + 4 * p, uint16_t(48 + 40 * p));
        put_word(program, 0x0078EE + 4 * p, 110);
    }
}

// The target scripts of the first and the second bonus stage of a round:
// a target every 40 frames, all from slot 0 on.
void put_target_scripts(synthetic_program& program)
{
    for (uint32_t count = 1; count <= 2; ++count) {
        const uint32_t script = target_scripts + 0x40 * count;
        put_long(program, 0x0071C6 + 4 * count, script);
        std::vector<uint8_t> bytes = {20};
        const uint32_t entries = 4 + count;
        for (uint32_t e = 0; e < entries; ++e)
            bytes.insert(bytes.end(), {0, uint8_t(e % 3), 0, uint8_t(e + 1 == entries ? 0 : 40)});
        put_bytes(program, script, bytes);
    }
}

// The tally's texts: the headings, the players' hit lines, their
// every-target lines, the payment heading and the payment lines.
void put_tally_texts(synthetic_program& program)
{
    put_font_text(program, 0x006BFC, text_cell(4, 12), 1, 1, "BONUS");
    put_font_text(program, 0x006C0C, text_cell(6, 12), 1, 0, "HIT");
    put_font_text(program, 0x006C16, text_cell(6, 18), 1, 0, "THE");
    put_font_text(program, 0x006C20, text_cell(6, 22), 1, 0, "TAR");
    put_font_text(program, 0x006C2A, text_cell(6, 26), 1, 0, "GET");
    for (uint32_t n = 0; n < players; ++n) {
        const char name[] = {'P', char('1' + n), 0};
        put_font_text(program, 0x006DDC + 14 * n, text_cell(9 + 2 * n, 8), uint8_t(2 + n), 0, name);
        put_font_text(program, 0x006E14 + 14 * n, text_cell(9 + 2 * n, 8), uint8_t(2 + n), 0, "ALL");
        put_font_text(program, 0x006FAE + 8 * n, text_cell(19 + 2 * n, 8), uint8_t(2 + n), 0, name + 1);
    }
    put_font_text(program, 0x006F9E, text_cell(17, 8), 1, 0, "PAY");
}

} // namespace

void put_campaign_bonus_stages(synthetic_program& program)
{
    put_word(program, 0x06CFF2, 0); // the screen's palettes: no bank
    // The banner before the screen and the introduction's line (big texts
    // 0x1F and 0x20; their erasing jobs print them blank).
    put_stage_text(program, 0x1F, bonus_texts, text_cell(12, 12), 2, "BONUS");
    put_stage_text(program, 0x20, bonus_texts + 0x10, text_cell(12, 14), 2, "GO");
    // The screen's two pictures: a band of framed tiles, then none.
    for (uint32_t picture : {0x0A56A4u, 0x0A59F0u})
        put_long(program, picture, 0x601000 + 128 * 20);
    put_bytes(program, 0x0A56A4 + 4, {16, 2, 1, 40, 0x00, 0x21});
    put_bytes(program, 0x0A59F0 + 4, {1, 1, 0});
    put_targets(program);
    put_score_objects(program);
    put_scenery(program);
    put_sights(program);
    put_target_scripts(program);
    put_tally_texts(program);
}
