// The bonus stage after stages 1 and 4: eight targets released by a script,
// a sight for each player, two scenery objects, the introduction object and
// the players' score objects, all scene records of the scene object loop.
#include "dustmoor/flow/bonus_stage.h"

#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/game_modes.h"
#include "dustmoor/flow/input_latch.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/player_panels.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/stage_end.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/memory/register_cells.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/random_numbers.h"
#include "dustmoor/stages/colour_animations.h"
#include "dustmoor/stages/palettes.h"
#include "runtime/src/bus.h"
#include "runtime/src/game_program/program_table_names.h"
#include "runtime/src/game_program/program_tables.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// The scene records of the bonus stage.
constexpr uint32_t bonus_target_record(uint32_t k) { return 0x180000 + 0x100 * k; }
// The blocks lie side by side and must not overlap: the eight targets fill 0x180000-0x1807FF, the
// four score objects 0x180800-0x180BFF, the scenery records start at 0x180C00 and 0x180C80, the
// four sights fill 0x180E00-0x1811FF, and the introduction object starts at 0x181200.
constexpr uint32_t score_object_record_0 = 0x180800;
constexpr uint32_t scenery_record_0 = 0x180C00;
constexpr uint32_t sight_record(uint32_t player) { return 0x180E00 + 0x100 * player; }
constexpr uint32_t intro_object_record = 0x181200;

// Program data.
constexpr uint32_t first_palette_record = 0x00D1BC;
constexpr uint32_t bonus_palette_record = 0x06CFF2;
constexpr uint32_t bonus_colour_animations = 0x010DA4;
constexpr uint32_t target_scripts = 0x0071C6;
constexpr uint32_t sight_streams = 0x0078B6;
constexpr uint32_t shot_sounds = 0x0077DE;
constexpr uint32_t rider_display_bytes = 0x00790C;
constexpr uint32_t scenery_records = 0x007DEA;

// Record fields.
constexpr uint32_t status = 0x02;
constexpr uint32_t status_low = 0x03;
constexpr uint32_t display_06 = 0x06;
constexpr uint32_t scale = 0x0F;
constexpr uint32_t pose = 0x13;
constexpr uint32_t stream_flags = 0x16;
constexpr uint32_t display_18 = 0x18;
constexpr uint32_t type = 0x20;
constexpr uint32_t record_count = 0x21;
constexpr uint32_t index_word = 0x22;
constexpr uint32_t index_low = 0x23;
// In a target this byte is its slot number. In a sight it is first the stick direction and, once
// the shot is fired, the place index that the direction maps to.
constexpr uint32_t position = 0x26;
constexpr uint32_t kind = 0x27;
constexpr uint32_t countdown = 0x30;
constexpr uint32_t phase = 0x31;
constexpr uint32_t hit_allowed = 0x32;
constexpr uint32_t input = 0x40;
constexpr uint32_t previous_input = 0x41;
constexpr uint32_t stream_table = 0x4C;
constexpr uint32_t x = 0x50;
constexpr uint32_t y = 0x54;
constexpr uint32_t display_6c = 0x6C;
constexpr uint32_t rider = 0x76;

// Targets, sights, score objects and the introduction object use two records, the second 0x80
// after the first. The scenery objects use one, so for the first of them this offset is already
// the other object.
constexpr uint32_t next_record = 0x80;
constexpr uint8_t shown = 0x80;
constexpr uint8_t shoot = 0x10;
constexpr uint8_t stick = 0x0F;

// The kinds of the eight targets that show in the introduction.
constexpr uint8_t first_target_kinds[8] = {0, 1, 2, 0, 1, 2, 0, 2};

uint8_t program_byte(uint32_t address) { return *m68k_byte_pointer(address); }

uint8_t field(uint32_t record, uint32_t offset) { return read_sprite_byte(record + offset); }
void set_field(uint32_t record, uint32_t offset, uint8_t value) { write_sprite_byte(record + offset, value); }
// A field written alike in both records of an object.
void set_both(uint32_t record, uint32_t offset, uint8_t value)
{
    set_field(record, offset, value);
    set_field(record + next_record, offset, value);
}
void set_status_bit(uint32_t record, bool on)
{
    // The other status bits survive, so an object goes between 0x41 (live, hidden) and 0xC1 (live,
    // shown).
    uint8_t value = field(record, status);
    set_field(record, status, on ? uint8_t(value | shown) : uint8_t(value & ~shown));
}
void set_position(uint32_t record, uint32_t pair)
{
    write_sprite_word(record + x, m68k_read_word(pair));
    write_sprite_word(record + y, m68k_read_word(pair + 2));
}

// The sequence's one-byte timer: true when it ran out this frame.
bool count_down()
{
    // A countdown set to n reports true on the nth call. Starting from 0 the byte wraps to 255 and
    // reports false, which would make the wait 256 calls long.
    uint8_t left = read_work_byte(flow_countdown);
    write_work_byte(flow_countdown, uint8_t(left - 1));
    return left == 1;
}
void set_countdown(uint8_t frames) { write_work_byte(flow_countdown, frames); }
uint8_t current_sub_state() { return read_work_byte(flow_countdown_low); }
void set_sub_state(uint8_t value) { write_work_byte(flow_countdown_low, value); }
void go_to_step(uint8_t step)
{
    // The frame countdown is left as it is, so a step that times something has to set its own
    // value first.
    write_work_byte(sequence_step, step);
    set_sub_state(0);
}

void set_shadow(uint8_t value)
{
    // The value is kept in work RAM as well because later steps compute the next level from this
    // copy. Writing the register alone would make the following change start from an old value.
    write_work_byte(port_1c0300_shadow, value);
    bus_write_byte(0x1C0301, value);
}

uint32_t sight_player(uint32_t record) { return read_sprite_word(record + index_word); }
uint32_t sight_rider(uint32_t record) { return read_sprite_word(record + rider); }
uint32_t sight_stream(uint32_t record) { return m68k_read_long(sight_streams + 4 * sight_player(record)); }

// The shot's scale and display byte in both records, the sight's stream and
// its pose, with the animation started afresh.
void show_shot(uint32_t record, uint32_t position_index, uint8_t shot_pose)
{
    // The scale takes two lookups: the place gives a status index, and that index gives the scale.
    uint32_t status_index = program_table_element(horse_rider_status_by_angle, position_index);
    set_both(record, scale, uint8_t(program_table_element(object_transition_scale_by_index, status_index)));
    set_both(record, display_6c, program_byte(rider_display_bytes + sight_rider(record)));
    write_sprite_long(record + stream_table, sight_stream(record));
    set_field(record, pose, shot_pose);
    // The flags must be cleared here, since phase 3 ends the shot as soon as it finds bit 0x04
    // set. A bit left from the previous stream would end the new shot at once.
    set_field(record, stream_flags, 0);
}

// Status 0xC1 or 0x41 in both records of an object, its low status byte 0.
void make_live(uint32_t record, uint8_t value)
{
    set_both(record, status, value);
    set_both(record, status_low, 0);
}

// Score objects and sights: one for each player, told its player and rider.
void set_up_player_objects(uint32_t first, uint8_t object_type, uint8_t live_status)
{
    for (uint32_t n = 0; n < 4; ++n) {
        uint32_t record = first + 0x100 * n;
        // The rider is a byte in work RAM but a word in the record, and the player number goes
        // into the low byte of a word whose high byte is cleared. Both are read back as whole
        // words to index tables.
        write_sprite_word(record + rider, read_work_byte(rider_of_player + n));
        set_field(record, type, object_type);
        set_field(record, record_count, 2);
        set_field(record, index_word, 0);
        set_field(record, index_low, uint8_t(n));
        make_live(record, live_status);
    }
}

void run_bonus_play()
{
    draw_player_panels();
    switch (current_sub_state()) {
    // This sub-state has no exit of its own: step_target_script moves on to sub-state 1 when it
    // releases the script's last target. The inputs are copied before the object loop so that the
    // sights act on this frame's stick and button.
    case 0:
        latch_player_inputs();
        copy_inputs_to_sights();
        step_target_script();
        run_scene_object_loop();
        break;
    // The players can still shoot for 96 frames after the last release. The script delay is 0 by
    // now, so step_target_script returns at once and cannot restart the wait.
    case 1:
        latch_player_inputs();
        copy_inputs_to_sights();
        step_target_script();
        run_scene_object_loop();
        if (count_down()) {
            set_sub_state(2);
            set_countdown(64);
            queue_sound_code(0xFE);
        }
        break;
    // No inputs are copied during these last 64 frames. The sights cleared theirs in the previous
    // pass, so no new shot starts, while one already under way still runs to its end.
    case 2:
        run_scene_object_loop();
        if (count_down())
            go_to_step(3);
        break;
    default:
        break;
    }
}

} // namespace

void run_bonus_stage_sequence()
{
    switch (read_work_byte(sequence_step)) {
    case 0: set_up_bonus_stage(); break;
    case 1: run_bonus_intro(); break;
    case 2: run_bonus_play(); break;
    case 3: run_bonus_tally(); break;
    default: break;
    }
}

void set_up_bonus_stage()
{
    switch (current_sub_state()) {
    case 0:
        clear_layers();
        clear_scene_memory();
        // The count rises before the script is chosen, so the first bonus stage uses entry 1 of
        // the script table, not entry 0.
        write_work_byte(bonus_stages_played, uint8_t(read_work_byte(bonus_stages_played) + 1));
        set_sub_state(1);
        break;
    case 1:
        // The set-up holds here, a frame at a time, until the jobs already queued have been worked
        // off.
        if (read_work_byte(pending_jobs) != 0)
            break;
        bus_write_byte(0x5C070B, 0x26);
        // The low four bits are kept and the shadow level in the high four becomes 7; the end of
        // the introduction takes it down again to 0.
        set_shadow(uint8_t((read_work_byte(port_1c0300_shadow) & 0x0F) | 0x70));
        reset_scroll_registers();
        set_sub_state(2);
        load_palettes(first_palette_record);
        load_palettes(bonus_palette_record);
        start_colour_animations(bonus_colour_animations);
        set_countdown(80);
        queue_job(0x0F5F);
        break;
    case 2:
        if (!count_down())
            break;
        set_sub_state(3);
        queue_job(0x0FDF);
        queue_job(0x0601);
        queue_job(0x1A00);
        write_work_byte(screen_flag_1060ac, 1);
        break;
    case 3:
        draw_player_panels();
        // The flag was set to 1 together with the jobs of sub-state 2, and the objects are not set
        // up until it has been cleared again.
        if (read_work_byte(screen_flag_1060ac) != 0)
            break;
        set_sub_state(4);
        set_countdown(32);
        set_up_score_objects();
        set_up_bonus_objects();
        set_up_sights();
        set_up_bonus_targets();
        // The loop runs in the same frame as the set-up, so the new records are started before the
        // next frame.
        run_scene_object_loop();
        queue_sound_code(0x8C);
        break;
    case 4:
        draw_player_panels();
        if (count_down())
            go_to_step(1);
        run_scene_object_loop();
        break;
    default:
        break;
    }
}

void run_bonus_intro()
{
    draw_player_panels();
    switch (current_sub_state()) {
    case 0:
        queue_job(0x0F60);
        set_countdown(128);
        set_sub_state(1);
        break;
    case 1:
        if (!count_down())
            break;
        set_sub_state(2);
        // Phase 1 puts a target in use. It is also what marks the slot as busy later, when
        // step_target_script looks for a slot with phase 0.
        for (uint32_t k = 0; k < 8; ++k) {
            set_field(bonus_target_record(k), phase, 1);
            set_field(bonus_target_record(k), kind, first_target_kinds[k]);
        }
        set_countdown(1);
        break;
    case 2:
        if (!count_down())
            break;
        release_bonus_object();
        set_countdown(248);
        set_sub_state(3);
        break;
    case 3:
        if (!count_down())
            break;
        queue_job(0x0FE0);
        // The object raised its own phase to 1 when it started, so this makes it 2, the phase in
        // which it clears its status and goes away.
        advance_bonus_object();
        set_sub_state(4);
        break;
    case 4: {
        // count_down would not do here: the previous sub-state leaves the countdown at 0, and that
        // has to count as run out. With 0 the first pass acts immediately, and the wrapped 255 is
        // overwritten by the 8 set below, or no longer matters.
        uint8_t left = read_work_byte(flow_countdown);
        write_work_byte(flow_countdown, uint8_t(left - 1));
        if (left > 1)
            break;
        // The screen brightens one shadow level every 8 frames before the play.
        uint8_t shadow = read_work_byte(port_1c0300_shadow);
        // From 0x7F the level goes 0x6F, 0x5F and so on to 0x0F, seven changes 8 frames apart. The
        // next time the wait runs out, 0x0F fails this test and the play starts.
        if (shadow > 0x0F) {
            set_shadow(uint8_t(shadow - 0x10));
            set_countdown(8);
            break;
        }
        start_target_script();
        go_to_step(2);
        break;
    }
    default:
        break;
    }
    run_scene_object_loop();
}

void start_target_script()
{
    // The table holds one long address for each count of bonus stages; a count of 1 reads the long
    // at 0x0071CA. A script opens with one delay byte, and its four-byte entries follow from the
    // next address.
    uint32_t script = m68k_read_long(target_scripts + 4 * uint32_t(read_work_byte(bonus_stages_played)));
    write_work_byte(target_script_delay, program_byte(script));
    write_work_long(target_script_entry, script + 1);
}

// A target is released into the first free slot from the entry's slot on.
// When all eight are busy the entry is kept and tried again next frame, so
// that every target of the script still comes out.
void step_target_script()
{
    // A delay of 0 means the script is over. Otherwise a delay of n releases the target on the nth
    // call.
    uint8_t delay = read_work_byte(target_script_delay);
    if (delay == 0)
        return;
    write_work_byte(target_script_delay, uint8_t(delay - 1));
    if (delay != 1)
        return;
    uint32_t entry = read_work_long(target_script_entry);
    // An entry holds the slot in byte 0, the target's kind in byte 1 and the delay before the next
    // entry in byte 3. A slot above 7 asks for a random one from 0 to 7.
    uint32_t slot = program_byte(entry);
    if (slot > 7)
        slot = draw_random_number(cell(cell_result)) & 7u;
    // The search wraps round: from slot 6 it tries 7, then 0, and stops after eight tries, having
    // seen each slot once.
    for (uint32_t tried = 0; tried < 8; ++tried, slot = (slot + 1) & 7u) {
        uint32_t target = bonus_target_record(slot);
        if (field(target, phase) != 0)
            continue;
        set_field(target, phase, 1);
        set_field(target, kind, program_byte(entry + 1));
        write_work_byte(targets_released, uint8_t(read_work_byte(targets_released) + 1));
        uint8_t next_delay = program_byte(entry + 3);
        write_work_byte(target_script_delay, next_delay);
        write_work_long(target_script_entry, entry + 4);
        // A next delay of 0 ends the script, but this entry's target has already been released, so
        // the 96 frames give time to shoot at it.
        if (next_delay == 0) {
            set_sub_state(1);
            set_countdown(96);
        }
        return;
    }
    // The entry address has not moved, so the next call reads the same entry again, drawing a
    // fresh random slot if it asks for one.
    write_work_byte(target_script_delay, 1);
}

void copy_inputs_to_sights()
{
    uint8_t joined = read_work_byte(joined_players);
    for (uint32_t n = 0; n < 4; ++n) {
        // The sight of a player who has not joined gets no input, so its stick stays at 0 and it
        // never leaves the aiming phase.
        if (!(joined & (1u << n)))
            continue;
        set_field(sight_record(n), input, read_work_byte(latched_inputs + n));
        set_field(sight_record(n), previous_input, read_work_byte(previous_inputs + n));
    }
}

void set_up_bonus_targets()
{
    for (uint32_t k = 0; k < 8; ++k) {
        uint32_t record = bonus_target_record(k);
        // Targets start live but hidden, with bit 7 clear. Their phase is left alone here, and the
        // introduction sets it.
        make_live(record, 0x41);
        set_field(record, type, 0);
        set_field(record, record_count, 2);
        set_field(record, position, uint8_t(k));
    }
}

void set_up_score_objects() { set_up_player_objects(score_object_record_0, 1, 0xC1); }

void set_up_bonus_objects()
{
    for (uint32_t n = 0; n < 2; ++n) {
        // The two objects are only 0x80 apart, so the fields are written one record at a time.
        // make_live would also write the record after the second object.
        uint32_t record = scenery_record_0 + next_record * n;
        set_field(record, type, 2);
        set_field(record, record_count, 1);
        set_field(record, index_word, 0);
        set_field(record, index_low, uint8_t(n));
        set_field(record, status, 0xC1);
        set_field(record, status_low, 0);
    }
}

void set_up_sights() { set_up_player_objects(sight_record(0), 3, 0x41); }

void release_bonus_object()
{
    set_field(intro_object_record, type, 4);
    set_field(intro_object_record, record_count, 2);
    make_live(intro_object_record, 0xC1);
}

void advance_bonus_object()
{
    set_field(intro_object_record, phase, uint8_t(field(intro_object_record, phase) + 1));
}

void start_bonus_scene_object(uint32_t phase4, uint32_t record)
{
    if (phase4 != 0)
        return;
    // The scenery data is a display word, of which the low byte is used, then x and y as words,
    // then the stream table as a long at offset 6. Raising the phase makes this run once per
    // object.
    uint32_t scenery = m68k_read_long(scenery_records + 4 * uint32_t(read_sprite_word(record + index_word)));
    set_field(record, record_count, 1);
    set_field(record, display_06, uint8_t(m68k_read_word(scenery)));
    set_position(record, scenery + 2);
    write_sprite_long(record + stream_table, m68k_read_long(scenery + 6));
    set_field(record, phase, uint8_t(field(record, phase) + 1));
}

void run_bonus_scene_object_4(uint32_t phase4, uint32_t record)
{
    // phase4 is the phase times four. Phase 1 has no case, so the object simply stays until
    // advance_bonus_object raises it to 2.
    switch (phase4) {
    case 0:
        set_both(record, display_06, 64);
        write_sprite_word(record + x, 256);
        write_sprite_word(record + y, 104);
        write_sprite_long(record + stream_table, 0x8020);
        set_field(record, display_18, 1);
        set_field(record, phase, uint8_t(field(record, phase) + 1));
        break;
    case 8:
        set_field(record, status, 0);
        set_field(record, status_low, 0);
        break;
    default:
        break;
    }
}

void run_bonus_target(uint32_t phase4, uint32_t record)
{
    // The record is a sight, not one of the eight targets. Its phases run in a ring: aim (0), fire
    // (1), hit or miss (2), shot animation (3), rest (4), then aim again.
    switch (phase4) {
    case 0: bonus_target_appear(record); break;
    case 4: bonus_target_wait(record); break;
    case 8: bonus_target_hit(record); break;
    case 12:
        // The shot's animation has ended: the sight hides and rests a frame.
        if (field(record, stream_flags) & 0x04) {
            set_status_bit(record, false);
            set_status_bit(record + next_record, false);
            write_sprite_long(record + stream_table, 0);
            set_field(record, phase, 4);
            // With a countdown of 1 the rest lasts a single call, after which the sight returns to
            // phase 0.
            set_field(record, countdown, 1);
        }
        break;
    case 16: {
        uint8_t left = field(record, countdown);
        set_field(record, countdown, uint8_t(left - 1));
        if (left == 1)
            set_field(record, phase, 0);
        break;
    }
    default:
        break;
    }
    // The inputs count for one frame only; the sequence copies them afresh.
    write_sprite_word(record + input, 0);
}

// Aiming: the sight shows at the place the stick points at and fires when
// the shoot button is let go.
void bonus_target_appear(uint32_t record)
{
    uint8_t now = field(record, input);
    uint8_t direction = now & stick;
    set_field(record, position, direction);
    // With the stick centred nothing can be fired, even if the button is let go in this frame.
    // This also ensures that the position kept for phase 1 is never 0.
    if (direction == 0) {
        write_sprite_long(record + stream_table, sight_stream(record));
        set_field(record, pose, 3);
        set_field(record, stream_flags, 0);
        return;
    }
    // With this byte set, the sight skips the aiming display and the button: any stick direction
    // fires by itself after 4 frames.
    if (read_work_byte(sight_shortcut_10582c) != 0) {
        set_field(record, phase, 1);
        set_field(record, countdown, 4);
        return;
    }
    set_status_bit(record, true);
    set_status_bit(record + next_record, true);
    set_both(record, display_06, 64);
    uint32_t place = program_table_element(object_appear_position_index, direction);
    set_position(record, program_table_element(appear_position_tables, sight_player(record)) + 4 * place);
    set_both(record, scale, 32);
    set_both(record, display_6c, program_byte(rider_display_bytes + sight_rider(record)));
    write_sprite_long(record + stream_table, sight_stream(record));
    set_field(record, pose, 2);
    set_field(record, stream_flags, 0);
    // The shot goes on the release edge: button down in the previous input and up in the current
    // one. A countdown of 1 lets phase 1 fire on its next call.
    if ((field(record, previous_input) & shoot) && !(now & shoot)) {
        set_field(record, phase, 1);
        set_field(record, countdown, 1);
    }
}

// The shot takes the stick held in both frames, else the place aimed at.
void bonus_target_wait(uint32_t record)
{
    uint8_t left = field(record, countdown);
    set_field(record, countdown, uint8_t(left - 1));
    if (left != 1)
        return;
    // Only directions held in both frames count. Previous 0x05 and current 0x01 give 0x01;
    // previous 0x01 and current 0x04 give 0, so the direction stored while aiming is used.
    uint8_t held = field(record, input) & field(record, previous_input) & stick;
    if (held == 0)
        held = field(record, position);
    // From here on the byte holds a place index in place of a stick direction, which is how
    // bonus_target_hit reads it.
    set_field(record, position, uint8_t(program_table_element(object_appear_position_index, held)));
    queue_sound_code(uint8_t(m68k_read_word(shot_sounds + 2 * sight_rider(record))));
    set_field(record, phase, 2);
}

// A target that can be hit scores for the player and is told of the hit;
// else the shot shows at the player's own place for a miss there.
void bonus_target_hit(uint32_t record)
{
    uint32_t aimed = field(record, position);
    // The place index is also the target's slot number, so aiming at place 3 tests the target at
    // 0x180300.
    uint32_t target = bonus_target_record(aimed & 0x3F);
    uint32_t player = sight_player(record);
    if (field(target, hit_allowed) != 0) {
        set_status_bit(record, true);
        set_status_bit(record + next_record, false);
        set_both(record, display_06, 64);
        write_sprite_word(record + x, uint16_t(program_table_element(object_transition_x_by_angle, 2 * aimed)));
        write_sprite_word(record + y, uint16_t(program_table_element(transition_object_y_by_angle, 2 * aimed)));
        show_shot(record, aimed, 0);
        // The table gives the address of the player's hit counter, not its value, so the count is
        // read and written through it.
        uint32_t counter = program_table_element(bonus_hit_counters, player);
        write_work_byte(counter, uint8_t(read_work_byte(counter) + 1));
        write_sprite_byte(program_table_element(object_by_status, player) + phase, 2);
        // The phase stays nonzero, so the slot remains busy and no new target lands on the one
        // just hit. Clearing hit_allowed makes another sight that fires at it later in the same
        // pass count as a miss.
        set_field(target, phase, 255);
        set_field(target, hit_allowed, 0);
    } else {
        // A miss shows both records, while a hit shows just the first, and it takes pose 1 instead
        // of 0.
        set_status_bit(record, true);
        set_status_bit(record + next_record, true);
        set_both(record, display_06, 32);
        set_position(record, program_table_element(transition_position_tables, player) + 4 * aimed);
        show_shot(record, aimed, 1);
    }
    // Hit and miss end alike: phase 3 waits for the animation started by show_shot and then hides
    // the sight.
    set_field(record, phase, 3);
}
