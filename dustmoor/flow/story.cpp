// The story: a sequencer of 114 numbered steps over fifteen scenes, each
// scene a full-screen picture set up by the main loop's scene jobs with fades,
// scrolling layers, scene sprites, texts and sounds; and the player of the
// picture scripts that the story, the logo screen and the ending share.
#include "dustmoor/flow/story.h"

#include <initializer_list>

#include "dustmoor/flow/attract.h"
#include "dustmoor/flow/flow_bytes.h"
#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/stages/colour_animations.h"
#include "dustmoor/stages/layer_map_scripts.h"
#include "dustmoor/stages/metatiles.h"
#include "dustmoor/stages/palettes.h"
#include "dustmoor/stages/scene_sprites.h"
#include "dustmoor/stages/scrolling.h"
#include "dustmoor/stages/tile_animations.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

namespace {

// The picture-script record's fields.
constexpr uint32_t script_flags = picture_script_record + 0;
// Frames left until the next entry is taken. Zero means the script has stopped, and
// run_picture_script then leaves the record alone.
constexpr uint32_t script_delay = picture_script_record + 1;
// Jump and picture offsets in the script are signed words added to this address, not to the
// address of the entry that holds them.
constexpr uint32_t script_base = picture_script_record + 2;
constexpr uint32_t script_next = picture_script_record + 6;
constexpr uint8_t script_backwards = 0x10;
// Where the black-out and white-out fills leave the register that held the
// record's address: the entry's delay and next-entry writes land there.
// quirk: the board writes them there, past palette RAM, where the bus drops
// them; kept.
constexpr uint32_t clobbered_record = 0x141000;
// Jumps followed in one frame before a script is taken as ended: a script
// whose jumps lead only to jumps would otherwise never give an entry.
constexpr int picture_jump_limit = 64;

constexpr uint8_t text_area_clear = 0x00;
constexpr uint8_t scene_set_up_job = 0x15;
constexpr uint32_t story_frame_table = 0x07086E;
constexpr uint32_t story_text_glyphs = tall_glyph_table;

// Script entries name a colour-base routine by one of these five addresses. call_picture_routine
// compares against them and calls the matching C++ function.
constexpr uint32_t colour_bases_normal = 0x05C20A;
constexpr uint32_t colour_bases_black = 0x05C21C;
constexpr uint32_t colour_bases_36 = 0x05C236;
constexpr uint32_t colour_bases_white = 0x05C248;
constexpr uint32_t colour_bases_3f = 0x05C262;

constexpr uint32_t story_colour_animations = 0x010F70;
// Two neighbouring scene sprite records, 0x80 bytes apart. The bounce treats them as a pair and
// tests the height of the first for both.
constexpr uint32_t bounce_first = 0x180180, bounce_second = 0x180200;
constexpr int16_t bounce_floor = 112;

// Speeds are signed longs, stored as their two's complement bits: -0x33400 goes to memory as
// 0xFFFCCC00.
void set_speed(uint32_t speed, int32_t value) { write_work_long(speed, uint32_t(value)); }
// The scene number lives in the sequence flag byte. Step 0 sets it to 1, start_next_scene raises
// it, and step 113 puts it back to 0 at the end.
uint8_t scene() { return byte_at(sequence_flag_106157); }
// A nonzero flag selects the longer waits of scene 14: 240 instead of 120 in step 100, and 270
// instead of 90 in step 102.
bool front_end_shortens() { return byte_at(front_end_flag_104160) != 0; }

// Counts the word flow_countdown down; true when it reaches 0.
bool long_count_ran_out()
{
    // The count must be loaded with at least 1. A count of 0 wraps to 65535 and needs 65536 calls
    // to get back to 0.
    uint16_t left = uint16_t(read_work_word(flow_countdown) - 1);
    write_work_word(flow_countdown, left);
    return left == 0;
}

// Callers run the script first and test this afterwards, so the frame that plays the last entry
// also moves the sequence on.
bool picture_script_ended() { return byte_at(script_delay) == 0; }

void print_story_texts(uint32_t texts)
{
    set_text_size(0);
    print_font_text_records(story_text_glyphs, texts);
}

// Calls the colour-base routine that a picture-script entry names. True for
// the black-out and white-out, whose palette fill leaves the register that
// held the record's address at the fill's end.
bool call_picture_routine(uint32_t routine)
{
    // Black-out and white-out return true so that run_picture_script sends its later record writes
    // to clobbered_record. The other routines leave the record in use.
    switch (routine) {
    case colour_bases_normal: set_colour_bases_normal(); return false;
    case colour_bases_black: black_out_layers(); return true;
    case colour_bases_36: set_colour_bases_36(); return false;
    case colour_bases_white: white_out_layers(); return true;
    case colour_bases_3f: set_colour_bases_3f(); return false;
    default: return false; // not a routine of the scripts: skipped
    }
}

// When a step's condition holds, the step does its work and advances.
void when_jobs_done_then(void (*work)())
{
    if (!scene_jobs_done())
        return;
    // The work runs once, because the advance leaves this step behind. It must not advance the
    // sequence itself, or the following step would be skipped.
    work();
    advance_sequence_step();
}

void run_both_layer_scripts_and_count(void (*at_end)())
{
    // The layer scripts also run on the frame the timer ends, before at_end changes the speeds.
    run_layer_map_scripts();
    if (sequence_timer_ran_out()) {
        at_end();
        advance_sequence_step();
    }
}

void step_fade_then(void (*at_end)())
{
    if (!step_palette_fade())
        return;
    at_end();
    advance_sequence_step();
}

// Steps 101-103: the twelve scene sprites of scene 14 ride across.
void set_riders(uint16_t speed, bool set_scale)
{
    // Records lie 0x80 bytes apart, from 0x180000 to 0x180580. Step 101 sets speed 0xFEB8, which
    // is -328, together with the zoom; step 102 sets the speed to 0 and leaves the zoom as it is.
    for (uint32_t k = 0; k < 12; ++k) {
        uint32_t record = 0x180000 + 0x80 * k;
        write_sprite_word(record + object_field::x_speed, speed);
        if (set_scale)
            write_sprite_byte(record + object_field::zoom_index, 16);
    }
}

// Step 54: two scene sprites rise slowly, then fall back and bounce on the
// line y 112.
void bounce_scene_sprites()
{
    // The sub-state runs 0 to 3: wait, first fall, bounce, rest. In 3 nothing more is done here,
    // and the pair stays put until the scene ends.
    switch (byte_at(flow_countdown_low)) {
    case 0: {
        uint8_t left = byte_at(flow_countdown);
        set_byte(flow_countdown, uint8_t(left - 1));
        // The value before the decrement is tested, so a count of 120 acts on the 120th call.
        // Until then the sprites keep the mode set by step 53.
        if (left != 1)
            break;
        write_sprite_byte(bounce_first + object_field::mode, 0);
        write_sprite_byte(bounce_second + object_field::mode, 0);
        set_byte(flow_countdown_low, 1);
        break;
    }
    case 1: {
        // Height grows with y, so a value above 112 is still in the air. The cast keeps a negative
        // y counting as below the line instead of as a very large height.
        if (int16_t(read_sprite_word(bounce_first + object_field::y)) > bounce_floor)
            break;
        for (uint32_t record : {bounce_first, bounce_second}) {
            write_sprite_word(record + object_field::x_speed, 0);
            write_sprite_long(record + object_field::y_speed, 0); // and y_accel
        }
        // The position is read before the new layout is written over the records, then given to
        // both sprites so that they bounce where the first one landed.
        uint32_t x = read_sprite_long(bounce_first + object_field::x);
        lay_out_scene_sprites_at(0x070C3C, bounce_first, 4);
        for (uint32_t record : {bounce_first, bounce_second}) {
            write_sprite_long(record + object_field::x, x);
            // The fall may have carried the sprites past the line, so they are set exactly on it
            // before the bounce begins.
            write_sprite_word(record + object_field::y, uint16_t(bounce_floor));
            // Upward speed 576 against an acceleration of -64: nine applications of the
            // acceleration bring the speed to 0, after which the sprites fall again.
            write_sprite_word(record + object_field::y_speed, 0x0240);
            write_sprite_word(record + object_field::y_accel, 0xFFC0);
        }
        set_byte(flow_countdown_low, 2);
        break;
    }
    case 2:
        // A y of exactly 112 counts as landed, so the bounce relies on the sprites having left the
        // line since sub-state 1 put them there. That movement comes from step_scene_sprites,
        // which run_story_sequence calls after the step.
        if (int16_t(read_sprite_word(bounce_first + object_field::y)) > bounce_floor)
            break;
        for (uint32_t record : {bounce_first, bounce_second}) {
            write_sprite_word(record + object_field::y, uint16_t(bounce_floor));
            write_sprite_word(record + object_field::x_speed, 0);
            write_sprite_long(record + object_field::y_speed, 0); // and y_accel
        }
        set_byte(flow_countdown_low, 3);
        break;
    default: break;
    }
}

// Steps 109-113: the last scene gallops on, a hoof beat every 36 frames,
// each stage faster than the one before.
struct gallop_stage {
    // The y speed is about a sixteenth of the x speed, with the opposite sign, so the slope of the
    // movement stays the same as the speed rises.
    int32_t speed_a_x;
    int32_t speed_a_y;
    // Speed times frames stays close to 0x1000000 along x, so each stage covers nearly the same
    // distance in less time: 0x4EC50 * 52 and 0x66668 * 40 both give 16777280. A change to one
    // value needs a matching change to the other.
    uint8_t frames;
};
constexpr gallop_stage gallop_stages[4] = {
    {-0x4EC50, 0x4EC5, 52}, {-0x55558, 0x5558, 48}, {-0x5D178, 0x5D18, 44}, {-0x66668, 0x6668, 40}};

void gallop_step(uint8_t step)
{
    // Step 108 loads this count with 1, so the first beat sounds on the first frame of step 109.
    // It is not reloaded between stages, which keeps the rhythm independent of their lengths.
    uint8_t beat = byte_at(flow_countdown);
    set_byte(flow_countdown, uint8_t(beat - 1));
    if (beat == 1) {
        queue_sound_code(0x69);
        set_byte(flow_countdown, 36);
    }
    run_layer_map_scripts();
    if (!sequence_timer_ran_out())
        return;
    // The last stage does not advance: the step stays at 113 and the cleared flag marks the end of
    // the story. Returning here also keeps the table index below 4.
    if (step == 113) {
        stop_colour_animations(story_colour_animations);
        set_byte(sequence_flag_106157, 0);
        return;
    }
    // The entry belongs to the step about to start: step 109 loads entry 0 for step 110, while
    // step 109 itself runs on the speeds set in step 108.
    const gallop_stage& next = gallop_stages[step - 109];
    set_speed(speed_a_x, next.speed_a_x);
    set_speed(speed_a_y, next.speed_a_y);
    // The low words of the positions are cleared so that the remainder of one stage is not carried
    // into the next.
    write_work_word(layer_a_x + 2, 0);
    write_work_word(layer_a_y_sway + 2, 0);
    set_sequence_timer(next.frames);
    advance_sequence_step();
}

// The steps named in the table; false for the four that begin every scene.
bool run_named_step(uint8_t step)
{
    // A named step returns true even while it is still waiting. False would send it to
    // run_scene_opening_step, which would clear the layers in the middle of a scene.
    switch (step) {
    case 0:
        queue_sound_code(0x5C);
        write_work_long(script_pointer_10615c, story_frame_table);
        set_byte(sequence_flag_106157, 1);
        queue_text_area_job(text_area_clear);
        advance_sequence_step();
        return true;
    case 5: when_jobs_done_then([] { start_palette_fade(0x06D83A); }); return true;
    case 6: step_fade_then([] { set_sequence_timer(56); }); return true;
    case 7:
        if (sequence_timer_ran_out()) {
            queue_demo_sound_code(0x93);
            set_speed(speed_a_x, -0x33400);
            set_speed(speed_b_x, -0x33400);
            write_work_long(odometer_a, 0x07039E);
            write_work_long(odometer_b, 0x0703EA);
            set_sequence_timer(90);
            advance_sequence_step();
        }
        return true;
    case 8:
        // Stopping also clears the low words of both layer positions, so the picture rests on
        // whole values before the 30-count pause.
        run_both_layer_scripts_and_count([] {
            set_speed(speed_a_x, 0);
            set_speed(speed_b_x, 0);
            write_work_word(layer_a_x + 2, 0);
            write_work_word(layer_b_x + 2, 0);
            set_sequence_timer(30);
        });
        return true;
    case 9:
        if (sequence_timer_ran_out()) {
            step_picture_script(0x06FC9C);
            advance_sequence_step();
        }
        return true;
    case 10:
        run_picture_script();
        if (picture_script_ended()) {
            set_sequence_timer(28);
            advance_sequence_step();
        }
        return true;
    case 16:
        when_jobs_done_then([] {
            set_speed(speed_a_y, 0x5C00);
            set_speed(speed_b_y, 0x5C00);
            set_sequence_timer(90);
        });
        return true;
    case 17:
        if (sequence_timer_ran_out()) {
            set_speed(speed_a_y, 0);
            set_speed(speed_b_y, 0);
            set_sequence_timer(60);
            advance_sequence_step();
        }
        return true;
    case 23: when_jobs_done_then([] { set_sequence_timer(120); }); return true;
    case 29:
        when_jobs_done_then([] {
            queue_sound_code(0x5A);
            set_sequence_timer(180);
        });
        return true;
    case 35:
    case 74:
    case 82:
    // Nothing to set up here; the step just holds the sequence until the scene's jobs are done.
    case 92: when_jobs_done_then([] {}); return true;
    case 36: picture_script_then_next_scene(0); return true;
    case 41:
    case 68: when_jobs_done_then([] { write_work_word(flow_countdown, 1536); }); return true;
    case 42:
    case 69: picture_script_then_next_scene(0x05C18C); return true;
    case 47:
        when_jobs_done_then([] {
            set_speed(speed_a_x, -0x5C00);
            set_speed(speed_b_x, 0x200000);
            set_sequence_timer(90);
        });
        return true;
    case 48:
        if (sequence_timer_ran_out()) {
            set_speed(speed_a_x, 0);
            set_speed(speed_b_x, 0);
            start_next_scene();
            advance_sequence_step();
        }
        return true;
    case 53:
        when_jobs_done_then([] {
            set_sequence_timer(180);
            for (uint32_t record : {bounce_first, bounce_second}) {
                write_sprite_word(record + object_field::x_speed, 384);
                write_sprite_word(record + object_field::y_accel, 0xFFC0);
                write_sprite_byte(record + object_field::mode, 1);
                write_sprite_byte(record + object_field::countdown_32, 10);
            }
            // One word write loads two bytes for bounce_scene_sprites: 0x78, or 120, into the wait
            // count and 0 into its sub-state.
            write_work_word(flow_countdown, 0x7800);
        });
        return true;
    case 54:
        // The bounce and the scene timer run side by side. The timer of 180 alone ends the scene:
        // 120 counts pass before the fall begins, which leaves 60 for the fall, the bounce and the
        // rest.
        bounce_scene_sprites();
        next_scene();
        return true;
    case 59: when_jobs_done_then([] { set_sequence_timer(66); }); return true;
    case 60:
        if (sequence_timer_ran_out()) {
            step_picture_script(0x06FCEE);
            advance_sequence_step();
        }
        return true;
    case 61: picture_script_then_fade(0, 0x06EE64); return true;
    case 62: fade_then_print_texts(0x071072); return true;
    case 75: picture_script_then_fade(0x05C1AC, 0x06EE7A); return true;
    case 76: fade_then_print_texts(0x07107E); return true;
    case 83: picture_script_then_fade(0x05C1E4, 0x06EEA2); return true;
    case 84: fade_then_print_texts(0x07108A); return true;
    case 85:
        if (sequence_timer_ran_out()) {
            set_text_size(0);
            // This must be the same text list that step 84 printed, with the same text size, so
            // that the erase covers what was drawn.
            erase_font_text_records(0x07108A);
            start_palette_fade_offset(0x06EBBC);
            set_sequence_timer(30);
            advance_sequence_step();
        }
        return true;
    case 86: step_fade_then([] { set_sequence_timer(30); }); return true;
    case 93: picture_script_then_fade(0, 0x06EECA); return true;
    case 94: fade_then_print_texts(0x071094); return true;
    case 100:
        when_jobs_done_then([] {
            start_colour_animations(story_colour_animations);
            set_sequence_timer(front_end_shortens() ? 240 : 120);
        });
        return true;
    case 101:
        step_colour_animations();
        if (sequence_timer_ran_out()) {
            set_speed(speed_b_x, 0x6D40);
            set_sequence_timer(150);
            lay_out_scene_sprites(0x070CE2);
            set_riders(0xFEB8, true);
            advance_sequence_step();
        }
        return true;
    case 102:
        step_colour_animations();
        if (sequence_timer_ran_out()) {
            // 270 does not fit in a byte, so this wait uses the whole word, which
            // long_count_ran_out counts down in step 103.
            write_work_word(flow_countdown, front_end_shortens() ? 270 : 90);
            set_speed(speed_b_x, 0);
            write_work_word(layer_b_x + 2, 0);
            set_riders(0, false);
            advance_sequence_step();
        }
        return true;
    case 103:
        step_colour_animations();
        if (long_count_ran_out()) {
            stop_colour_animations(story_colour_animations);
            start_next_scene();
            advance_sequence_step();
        }
        return true;
    case 108:
        when_jobs_done_then([] {
            set_speed(speed_a_x, -0x49250);
            set_speed(speed_a_y, 0x4925);
            write_work_long(odometer_a, 0x070436);
            write_work_long(odometer_b, 0x0707DA);
            set_sequence_timer(56);
            // A count of 1 makes gallop_step sound the first beat on its first call.
            set_byte(flow_countdown, 1);
        });
        return true;
    case 109:
    case 110:
    case 111:
    case 112:
    case 113: gallop_step(step); return true;
    case 11:
    case 18:
    case 24:
    case 30:
    case 63:
    case 77:
    case 87:
    case 95: next_scene(); return true;
    // The steps up to 113 that are not listed above are the four opening steps of a scene, so
    // false hands them to run_scene_opening_step.
    default: return step > 113; // past the last step only the tail runs
    }
}

// The first step of each scene: clear, wait, palettes, picture.
constexpr uint8_t scene_first_steps[15] = {1, 12, 19, 25, 31, 37, 43, 49, 55, 64, 70, 78, 88, 96, 104};

void run_scene_opening_step(uint8_t step)
{
    // The opening steps are found by their distance from a scene's first step. For step 14 the
    // entry 12 matches with a distance of 2, so the palettes are loaded.
    for (uint8_t first : scene_first_steps) {
        if (step == uint8_t(first + 1))
            return wait_for_jobs();
        if (step == uint8_t(first + 2))
            return load_scene_palettes();
        if (step == uint8_t(first + 3))
            return queue_scene_picture();
    }
    // No entry matched at a distance of 1 to 3, which leaves the first step of a scene, such as
    // 12.
    clear_scene_layers();
}

} // namespace

// Raises the scene number and queues the clearing of the text area, but leaves the sequence step
// alone; callers advance it themselves.
void start_next_scene()
{
    set_byte(sequence_flag_106157, uint8_t(scene() + 1));
    queue_text_area_job(text_area_clear);
}

void clear_scene_layers()
{
    // Waits while the flag raised by load_scene_palettes for the previous scene is still up or
    // jobs are pending, so the clearing does not cut into unfinished work.
    if (byte_at(screen_flag_1060ac) != 0 || byte_at(pending_jobs) != 0)
        return;
    // Marked as pending before the job is queued, so that wait_for_jobs, which runs as the next
    // step, holds until the byte is back to 0.
    set_byte(pending_jobs, 1);
    queue_job(0x0006);
    advance_sequence_step();
}

void wait_for_jobs()
{
    if (byte_at(pending_jobs) != 0)
        return;
    // Reset before load_scene_palettes starts its repeated calls to load_next_palette_set, so that
    // a count from the previous scene is not carried over.
    set_byte(palette_step_counter, 0);
    advance_sequence_step();
}

void load_scene_palettes()
{
    // True means the loading is not finished. The step then returns and tries again on the next
    // frame, so what follows runs once per scene.
    if (load_next_palette_set(scene()))
        return;
    // The order matters: the argument goes in first, then the command, and the answer is read
    // last.
    write_work_word(calc_device_argument, scene());
    write_work_word(calc_device_command, 0x6007);
    uint8_t answer = uint8_t(bus_read_word(0x1C0800, lane_both));
    // The job number fills the high byte and the low byte of the device's answer the low one: an
    // answer of 0x2A would queue 0x152A.
    queue_job(uint16_t(scene_set_up_job << 8 | answer));
    // Raised with the set-up job. While it is nonzero, clear_scene_layers will not begin another
    // scene.
    set_byte(screen_flag_1060ac, 1);
    advance_sequence_step();
}

void queue_scene_picture()
{
    if (!scene_jobs_done())
        return;
    queue_text_area_job(0x01);
    advance_sequence_step();
}

void next_scene()
{
    // Safe to call on every frame of a longer step, as step 54 does: nothing changes until the
    // timer runs out.
    if (!sequence_timer_ran_out())
        return;
    start_next_scene();
    advance_sequence_step();
}

void picture_script_then_fade(uint32_t colour_base_script, uint32_t fade)
{
    run_picture_script();
    // A colour-base script of 0 means there is none. Otherwise it runs beside the picture script,
    // including on that script's last frame, but has no say in when the step ends.
    if (colour_base_script != 0)
        run_colour_base_script(colour_base_script);
    if (!picture_script_ended())
        return;
    start_palette_fade_offset(fade);
    advance_sequence_step();
}

void fade_then_print_texts(uint32_t texts)
{
    if (!step_palette_fade())
        return;
    print_story_texts(texts);
    // The texts stay up for this count, which the following step waits out before it erases them
    // or changes the scene.
    set_sequence_timer(180);
    advance_sequence_step();
}

void picture_script_then_next_scene(uint32_t colour_base_script)
{
    run_picture_script();
    if (colour_base_script != 0)
        run_colour_base_script(colour_base_script);
    if (!picture_script_ended())
        return;
    start_next_scene();
    advance_sequence_step();
}

void run_story_sequence()
{
    // The step is read once, so an advance made during this call takes effect on the next frame,
    // and no two steps run in the same frame.
    uint8_t step = byte_at(sequence_step);
    if (!run_named_step(step))
        run_scene_opening_step(step);
    // Scrolling and sprites move after the step, on waiting frames too, so speeds set by a step
    // already act in the frame that sets them.
    advance_scroll_positions();
    step_scene_sprites();
}

void run_picture_script()
{
    // Event bits last for one call. They are cleared even when no entry is due, so a reader has to
    // look at them in the same frame.
    set_byte(picture_event_bits, 0);
    uint8_t delay = byte_at(script_delay);
    if (delay == 0)
        return;
    set_byte(script_delay, uint8_t(delay - 1));
    // The count is stored before this test, so when an entry is due the stored delay is already 0
    // and stays so unless the entry writes a new one.
    if (delay != 1)
        return;

    bool backwards = (byte_at(script_flags) & script_backwards) != 0;
    uint32_t base = read_work_long(script_base);
    uint32_t entry = read_work_long(script_next);
    uint16_t flags = 0;
    for (int jumps = 0;; ++jumps) {
        // The high bits of the flags word select end (0x8000), jump (0x4000), sound (0x2000) and
        // routine (0x1000); bits 8-11 are event bits and the low byte is the delay. For 0x3108 the
        // sound is at +2, the routine at +4, the picture offset at +8, and the next entry forwards
        // at +10.
        flags = m68k_read_word(entry);
        // The bits are gathered over the whole chain, so events on jump entries and on the end
        // entry are reported too.
        set_byte(picture_event_bits, uint8_t(byte_at(picture_event_bits) | ((flags >> 8) & 0x0F)));
        if (flags & 0x8000) {
            set_byte(script_delay, 0);
            return;
        }
        if (!(flags & 0x4000))
            break;
        // After 64 jumps have been followed, one more jump entry in the same call stops the
        // script.
        if (jumps == picture_jump_limit) {
            set_byte(script_delay, 0);
            return;
        }
        // The offset is sign-extended, so a jump can go back to before the base: 0xFFF0 leads to
        // base - 16.
        entry = base + uint32_t(int32_t(int16_t(m68k_read_word(entry + 2))));
    }

    // Operands are present only when their flag bit is set, so the cursor has to pass them in this
    // order: sound word, routine long, picture offset.
    uint32_t cursor = entry + 2;
    if (flags & 0x2000) {
        queue_sound_code(uint8_t(m68k_read_word(cursor)));
        cursor += 2;
    }
    bool record_lost = false;
    if (flags & 0x1000) {
        record_lost = call_picture_routine(m68k_read_long(cursor));
        cursor += 4;
    }
    uint8_t next_delay = uint8_t(flags);
    // After a black-out or white-out the record keeps the delay of 0 stored above, so
    // picture_script_ended reports the end after this entry whatever delay it names. In other
    // entries a low byte of 0 has the same effect; the picture is still drawn.
    if (record_lost)
        bus_write_byte(clobbered_record + 1, next_delay);
    else
        set_byte(script_delay, next_delay);
    draw_metatile_picture(base + uint32_t(int32_t(int16_t(m68k_read_word(cursor)))));
    uint32_t next = backwards ? cursor - 4 : cursor + 2;
    if (record_lost) {
        // The same offset as script_next in the record, written as two words with the high one
        // first.
        bus_write_word(clobbered_record + 6, uint16_t(next >> 16), lane_both);
        bus_write_word(clobbered_record + 8, uint16_t(next), lane_both);
    } else {
        write_work_long(script_next, next);
    }
}
