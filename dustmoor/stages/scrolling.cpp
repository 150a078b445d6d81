// Stage scrolling. Each frame the camera steps turn the layers' speeds
// (scaled by the riders' push, or unscaled for self-moving layers) into frame
// steps, the scroll scripts change speeds at given distances, and the layer
// steps move the layers, stream their maps and form the shadows that the
// vertical-blank handler writes to the tilemap chip.
#include "dustmoor/stages/scrolling.h"
#include "dustmoor/memory/layer_scroll.h"
#include "dustmoor/memory/work_ram.h"

#include "dustmoor/flow/boot.h"
#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/flow/text_printing.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/stages/background_records.h"
#include "dustmoor/stages/colour_animations.h"
#include "dustmoor/stages/map_streaming.h"
#include "dustmoor/stages/palettes.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "runtime/src/ram_access.h"

#include <initializer_list>

#if !DUSTMOOR_ARCADE
#include "extended/stage_hooks.h"
#endif

namespace {

// Carries each layer from a speed to a position through cells in work RAM, which hold all the
// state between frames. In update_scroll_frame the camera steps write frame-step words, the layer
// steps add them to the 16.16 positions, and the shadows are derived from the result. Script
// entries put new speeds and directions in pending cells, which are copied over the live ones at
// the end of the frame, so a change starts with the next frame; script events run after that copy.
// init_stage_scroll has to run first, since it clears this state and loads the stage's record.
// Both layers share the same code through tables of cell addresses.
constexpr uint32_t scroll_sound_countdown = 0x10611F; // frames to the next scrolling sound
constexpr uint32_t sway_offset_b = 0x10614E;          // word: layer B's sway offset in pixels
constexpr uint32_t sway_long_106150 = 0x106150;       // cleared as a long; layer B adds its high word
constexpr uint32_t sway_change_a = 0x106152;          // word: layer A's offset change a frame (0x106150's low word)
constexpr uint32_t sway_change_b = 0x106154;          // word: layer B's offset change a frame
constexpr uint32_t scroll_sound_tick = 0x106156;      // the 24-frame sound's tick, 0-2
constexpr uint32_t sway_step_countdown = 0x106162;    // frames to the sway's next swing
constexpr int32_t shadow_offset = 0x15A0000;

// Holds work-RAM addresses, not values, so one function can serve either layer. The two tables
// below fill it by position and the members have the same type, so a changed order would compile
// and silently send writes to the wrong cells.
struct scroll_layer : layer_scroll_record {
    uint32_t previous_x, previous_y, speed_x, speed_y, pending_x, pending_y;
    uint32_t step_x, step_y, odometer, script, event, argument;
    uint32_t mode_byte, rate_step, rate_target;
    uint32_t channel_1, channel_2, divisor_1, divisor_2;
    uint32_t channel_shadow_1, channel_shadow_2;
};

constexpr scroll_layer scroll_a = {layer_scroll_a, previous_a_x, previous_a_y, speed_a_x, speed_a_y, pending_a_x,
                                   pending_a_y, frame_step_a_x, frame_step_a_y, odometer_a, scroll_script_a,
                                   scroll_event_a, scroll_event_argument_a, scroll_mode_106118, camera_rate_step_a,
                                   camera_rate_target_a, row_scroll_channel_a_1, row_scroll_channel_a_2, row_scroll_divisor_a_1,
                                   row_scroll_divisor_a_2, row_channel_shadow_a_1, row_channel_shadow_a_2};
constexpr scroll_layer scroll_b = {layer_scroll_b, previous_b_x, previous_b_y, speed_b_x, speed_b_y, pending_b_x,
                                   pending_b_y, frame_step_b_x, frame_step_b_y, odometer_b, scroll_script_b,
                                   scroll_event_b, scroll_event_argument_b, scroll_mode_106119, camera_rate_step_b,
                                   camera_rate_target_b, row_scroll_channel_b_1, row_scroll_channel_b_2, row_scroll_divisor_b_1,
                                   row_scroll_divisor_b_2, row_channel_shadow_b_1, row_channel_shadow_b_2};

int32_t work_long(uint32_t a) { return int32_t(read_work_long(a)); }
void set_long(uint32_t a, int32_t v) { write_work_long(a, uint32_t(v)); }
int16_t work_word(uint32_t a) { return int16_t(read_work_word(a)); }

// Only the low 16 bits of each operand count, taken as signed. Two values with 8 fraction bits
// give one with 16: 0x0100 (1.0) times 0x0080 (0.5) is 0x8000 (0.5).
int32_t signed_product(int32_t a, int32_t b) { return int32_t(int16_t(uint16_t(a))) * int32_t(int16_t(uint16_t(b))); }

// The 68000's unsigned word division as the row-scroll channels take it: the
// quotient in the low word and the remainder in the high word; a quotient
// too large for a word leaves the dividend as it is.
uint32_t divide_unsigned_word(uint32_t dividend, uint16_t divisor)
{
    if (divisor == 0) {
        loop_forever();
        return dividend;
    }
    uint32_t quotient = dividend / divisor;
    if (quotient > 0xFFFF)
        return dividend;
    // 100 divided by 16 is 6 with 4 left over, which packs to 0x00040006.
    return ((dividend % divisor) << 16) | quotient;
}

// Turns a distance without sign into the two step words, which have 8 fraction bits; the speeds
// give the direction back. A fixed amount goes to both axes in full, each with the sign of its own
// speed. Otherwise the amount is multiplied by the speed: 0x20000 (2 pixels) at speed -0x8000
// gives 0x200 * -0x80 = -0x10000, stored as 0xFF00, one pixel backwards.
void set_frame_step(const scroll_layer& layer, int32_t amount, bool fixed)
{
    int32_t sx = work_long(layer.speed_x);
    int32_t sy = work_long(layer.speed_y);
    int32_t x, y;
    if (fixed) {
        x = sx > 0 ? amount : sx < 0 ? -amount : 0;
        y = sy > 0 ? amount : sy < 0 ? -amount : 0;
    } else {
        x = signed_product(amount >> 8, sx >> 8);
        y = signed_product(amount >> 8, sy >> 8);
    }
    write_work_word(layer.step_x, uint16_t(x >> 8));
    write_work_word(layer.step_y, uint16_t(y >> 8));
}

// The camera step of a layer: the frame's distance, the scroll script and the stage end.
void step_camera(const scroll_layer& layer, bool layer_b, camera_amount amount)
{
    // The x amount alone measures the distance if it is not zero; y counts only for a purely
    // vertical move.
    int32_t d = amount.x != 0 ? (amount.x < 0 ? -amount.x : amount.x) : (amount.y < 0 ? -amount.y : amount.y);
    uint32_t odometer = read_work_long(layer.odometer) + uint32_t(d);
    write_work_long(layer.odometer, odometer);
    uint32_t end = uint32_t(read_work_word(stage_end_106044)) << 16;
    if (odometer >= end) {
        // Layer A's end stops the stage: the self-moving bit is dropped and the hold is requested,
        // both through pending cells, so they act from the next frame.
        if (!layer_b) {
            write_work_byte(pending_scroll_direction, read_work_byte(pending_scroll_direction) & 0x7F);
            write_work_byte(pending_hold, 1);
        }
        uint32_t over = odometer - end;
        if (!layer_b)
            write_work_long(layer.odometer, end);
        // The part of the move past the end is taken off. With the end at 100, the odometer at
        // 99.5 and a move of 2 pixels, 1.5 are over and the layer moves 0.5. The return also means
        // that no script entry is taken in this frame.
        set_frame_step(layer, d - int32_t(over), amount.fixed);
        return;
    }
    // An entry is 14 bytes: the distance in whole pixels as a word, the x and y speeds as longs,
    // then four bytes for direction, scroll direction, event argument and event code. A distance
    // of 0xFFFF closes the script, and the pointer then stays on it. At most one entry is taken a
    // frame.
    uint32_t entry = read_work_long(layer.script);
    uint16_t distance = m68k_read_word(entry);
    uint32_t mark = uint32_t(distance) << 16;
    if (distance == 0xFFFF || odometer < mark) {
        set_frame_step(layer, d, amount.fixed);
        return;
    }
    int32_t entry_x = int32_t(m68k_read_long(entry + 2));
    int32_t entry_y = int32_t(m68k_read_long(entry + 6));
    bool same_speeds = work_long(layer.speed_x) == entry_x && work_long(layer.speed_y) == entry_y;
    // If the speeds change, the move is cut at the mark so that no distance beyond it is covered
    // at the old speed. With a mark of 100 and an odometer of 101.25 after a 2-pixel move, the
    // layer moves 0.75 and the odometer goes back to 100. An entry that keeps the speeds, for
    // instance one that only names an event, leaves the move whole.
    if (odometer != mark && !same_speeds) {
        d -= int32_t(odometer - mark);
        write_work_long(layer.odometer, mark);
    }
    // Uses the live speeds, so this frame still runs at the old ones; the entry's speeds go to the
    // pending cells below.
    set_frame_step(layer, d, amount.fixed);
    set_long(layer.pending_x, entry_x);
    set_long(layer.pending_y, entry_y);
    uint8_t bits = program_byte(entry + 10);
    // Layer A's directions are bits 0-1 and layer B's bits 2-3. Each layer clears its own pair
    // before adding the entry's bits, so the other layer's directions survive.
    uint8_t keep = layer_b ? 0xF3 : 0xFC;
    write_work_byte(pending_direction, uint8_t((read_work_byte(pending_direction) & keep) | bits));
    uint8_t value = program_byte(entry + 11);
    // Layer A replaces the byte and layer B only adds bits. As layer A steps first, entries of
    // both layers in one frame combine.
    if (layer_b)
        write_work_byte(pending_scroll_direction, read_work_byte(pending_scroll_direction) | value);
    else
        write_work_byte(pending_scroll_direction, value);
    // The event only waits here; update_scroll_frame runs it after the pending cells are copied
    // and then clears the code.
    write_work_byte(layer.argument, program_byte(entry + 12));
    write_work_byte(layer.event, program_byte(entry + 13));
    write_work_long(layer.script, entry + 14);
}

// Each channel moves at the layer's speed over its divisor: 0x10000 over 16 adds 0x1000, a
// sixteenth of a pixel. The remainder of the division lands in the whole-pixel half, so 0x8008
// over 16 adds 0x00080800. A negative speed is taken as unsigned and is too large for a word
// quotient with the divisors 16 and 8, so the channel then moves at the layer's full speed.
void advance_channels(const scroll_layer& layer, int32_t speed)
{
    for (int k = 0; k < 2; ++k) {
        uint32_t channel = k ? layer.channel_2 : layer.channel_1;
        uint16_t divisor = read_work_word(k ? layer.divisor_2 : layer.divisor_1);
        write_work_long(channel, read_work_long(channel) + divide_unsigned_word(uint32_t(speed), divisor));
    }
}

// A running camera rate changes the x speed step by step up to its target.
void step_camera_rate(const scroll_layer& layer, bool layer_b)
{
    uint8_t mode = read_work_byte(layer.mode_byte);
    if (!(mode & 1))
        return;
    int16_t step = work_word(layer.rate_step);
    int32_t speed = work_long(layer.speed_x) + step * 256;
    set_long(layer.speed_x, speed);
    // The pending speed has to change too, because the copy at the end of the frame would
    // otherwise put the old speed back.
    set_long(layer.pending_x, work_long(layer.pending_x) + step * 256);
    uint16_t now = uint16_t(speed >> 8);
    uint16_t target = read_work_word(layer.rate_target);
    // A falling rate also ends once the speed is below zero. Without that test layer A would miss
    // a target of 0, as a speed word of 0xFFF8 is large when compared unsigned.
    bool done;
    // quirk: the board compares a falling rate's speed word with the target
    // unsigned for layer A and signed for layer B, so the two layers end a
    // rate differently once a word reaches 0x8000; kept.
    if (step >= 0)
        done = now >= target;
    else if (layer_b)
        done = speed < 0 || int16_t(now) <= int16_t(target);
    else
        done = speed < 0 || now <= target;
    if (!done)
        return;
    // quirk: the board clears the step word of layer A's finished rate only;
    // layer B's keeps its step; kept.
    if (!layer_b)
        write_work_word(layer.rate_step, 0);
    // Clearing bit 0 ends the rate and lets scroll_event_04e292 start one again. The speed is then
    // set to the target itself, which removes an overshoot: 0x00F8 with a step of 0x0010 reaches
    // 0x0108 and is put back to 0x0100.
    write_work_byte(layer.mode_byte, mode & 0xFE);
    set_long(layer.speed_x, int32_t(int16_t(target)) * 256);
    set_long(layer.pending_x, int32_t(int16_t(target)) * 256);
}

// Sets the x shadow and the two row-scroll shadows only. The y shadows belong to the sway
// functions, which have to add their offset first.
void set_shadows(const scroll_layer& layer)
{
    set_long(layer.x_shadow, work_long(layer.x) - shadow_offset);
    set_long(layer.channel_shadow_1, work_long(layer.channel_1) - shadow_offset);
    set_long(layer.channel_shadow_2, work_long(layer.channel_2) - shadow_offset);
}

// Only the derived y takes the sway, never layer_b_y itself, so the swinging cannot shift the
// layer's real position. The shadow is the negated y less 8 pixels: a y of 32 gives -40. The
// change word comes from step_screen_sway, which therefore has to run before this.
void update_layer_b_sway()
{
    write_work_word(sway_offset_b, uint16_t(read_work_word(sway_offset_b) + read_work_word(sway_change_b)));
    int32_t y = work_long(layer_b_y) + int32_t(uint32_t(read_work_word(sway_offset_b)) << 16) +
                read_work_word(sway_long_106150);
    set_long(layer_b_y_sway, y);
    set_long(table_scroll_y, -y - 0x80000);
}

void write_priority_register(uint32_t address, uint8_t value) { bus_write_word(address, value, lane_low); }
// The byte goes out on the upper half of the data bus, so it is shifted into the high byte first.
void write_tile_bank(uint32_t address, uint8_t value) { bus_write_word(address, uint16_t(value << 8), lane_high); }

} // namespace

uint32_t read_long_at(uint32_t address) { return m68k_read_long(address); }

// Copies the stage's record of 114 bytes, found through a table of pointers, to the scroll cells,
// the priority registers and the tile banks. The fields have fixed offsets, so the address arrays
// below must keep the order of the record's longs.
void load_stage_scroll_record()
{
    uint32_t record = m68k_read_long(stage_scroll_records_06917a + 4u * read_work_byte(stage_number));
    write_work_byte(layer_mode_106008, program_byte(record));
    write_work_byte(map_height_a, program_byte(record + 1));
    write_work_word(map_width_a, m68k_read_word(record + 2));
    write_work_word(map_width_b, m68k_read_word(record + 4));
    write_work_byte(map_height_b, program_byte(record + 6));
    write_work_byte(scroll_direction_106009, program_byte(record + 7));
    // The direction goes to the pending cell as well, or the first frame's copy would replace it
    // with an old value.
    write_work_byte(pending_direction, program_byte(record + 7));
    write_work_word(stage_end_106044, m68k_read_word(record + 8));
    static constexpr uint32_t longs_10[] = {scroll_script_a,           scroll_script_b,         metatile_base_a,
                                            metatile_base_b,           map_start_a,             map_start_b,
                                            row_stream_enable_a, row_stream_enable_b, map_end_a,
                                            map_end_b};
    for (uint32_t k = 0; k < 10; ++k)
        write_work_long(longs_10[k], m68k_read_long(record + 10 + 4 * k));
    // Start positions are whole pixels and fill only the high words of the positions; the
    // fractions below them are left as they are. The swayed y starts equal to the plain y, which
    // means no displacement.
    write_work_word(layer_a_x, m68k_read_word(record + 50));
    write_work_word(layer_a_y_sway, m68k_read_word(record + 52));
    write_work_word(layer_a_y, m68k_read_word(record + 52));
    write_work_word(layer_b_x, m68k_read_word(record + 54));
    write_work_word(layer_b_y_sway, m68k_read_word(record + 56));
    write_work_word(layer_b_y, m68k_read_word(record + 56));
    // The speeds go to the pending cells only, so the live ones take them at the end of the first
    // update_scroll_frame.
    static constexpr uint32_t pending[] = {pending_a_x, pending_a_y, pending_b_x, pending_b_y};
    for (uint32_t k = 0; k < 4; ++k)
        write_work_long(pending[k], m68k_read_long(record + 58 + 4 * k));
    write_work_word(odometer_a, m68k_read_word(record + 74));
    write_work_word(odometer_b, m68k_read_word(record + 76));
    write_priority_register(0x5C0708, program_byte(record + 78));
    write_priority_register(0x5C0706, program_byte(record + 79));
    write_tile_bank(0x603B00, program_byte(record + 80));
    write_tile_bank(0x603E00, program_byte(record + 81));
    for (uint32_t k = 0; k < 8; ++k)
        write_work_byte(map_edge_bytes + k, program_byte(record + 82 + k));
    static constexpr uint32_t longs_90[] = {background_spawn_list_a, background_spawn_list_b, map_data_a,
                                            map_data_b,              chunk_table_a,           chunk_table_b};
    for (uint32_t k = 0; k < 6; ++k)
        write_work_long(longs_90[k], m68k_read_long(record + 90 + 4 * k));
}

// The state is zeroed before the record is loaded, since the record sets only some of it and
// leaves, for example, the position fractions alone. Row scrolling is set up last because its
// channels start from the layer position that the record gives.
void init_stage_scroll()
{
    for (uint32_t a = push_x_106000; a < terrain_attributes; a += 4)
        write_work_long(a, 0);
    reset_scroll_registers();
    load_stage_scroll_record();
    uint8_t stage = read_work_byte(stage_number);
    // Stage 1 gives layer A row scrolling and stage 4 gives it to layer B.
    if (stage == 1 || stage == 4) {
        bool a = stage == 1;
        // Both layers' modes are in the upper lane's scroll-mode byte.
        uint16_t mode = bus_read_word(0x603900, lane_high) >> 8;
        // Layer A's mode is bits 0-1 and layer B's bits 3-4; both cases put the value 2 in their
        // field and keep the other bits.
        mode = a ? uint16_t((mode & ~0x03) | 0x02) : uint16_t((mode & ~0x18) | 0x10);
        bus_write_word(0x603900, uint16_t(mode << 8), lane_high);
        const scroll_layer& layer = a ? scroll_a : scroll_b;
        // Bit 2 of the mode byte is what lets the layer steps advance the channels. Both channels
        // start at the layer's x, so the bands line up until their divisors, 16 and 8, pull them
        // apart.
        write_work_byte(layer.mode_byte, read_work_byte(layer.mode_byte) | 0x04);
        write_work_long(layer.channel_1, read_work_long(layer.x));
        write_work_long(layer.channel_2, read_work_long(layer.x));
        write_work_word(layer.divisor_1, 16);
        write_work_word(layer.divisor_2, 8);
        write_work_byte(row_scroll_band_1, a ? 9 : 13);
        write_work_byte(row_scroll_band_2, 2);
    }
    write_work_byte(scroll_flag_1060ad, 0);
    write_work_byte(pending_hold, 0);
    write_work_byte(redraw_count_106042, 0);
    write_work_byte(redraw_pending_106043, 0);
}

// The amount is the speed itself, marked as fixed, if bit 7 of the scroll direction or bit 0 of
// the layer mode is set. Otherwise the push scales it: speed 0x10000 and push 0x0180 give 0x100 *
// 0x180 = 0x18000, 1.5 pixels. During a hold it is zero.
camera_amount camera_amount_a()
{
    if (read_work_byte(scroll_flag_1060ad))
        return {0, 0, false};
    int32_t sx = work_long(speed_a_x);
    int32_t sy = work_long(speed_a_y);
    if ((read_work_byte(scroll_direction_104302) & 0x80) || (read_work_byte(layer_mode_106008) & 0x01))
        return {sx, sy, true};
    return {signed_product(sx >> 8, work_word(push_x_106000)), signed_product(work_word(push_y_106002), sy >> 8),
            false};
}

camera_amount camera_amount_b()
{
    uint8_t stage = read_work_byte(stage_number);
    // A scroll state other than 0 lets layer B go on while layer A is held.
    if (read_work_byte(scroll_state_106104) != 0) {
        // Layer B follows layer A by copying its live and pending speeds each frame. step_camera_a
        // has run by then, so a speed change that layer A's script has just made is copied too.
        if (read_work_byte(scroll_mode_106119) & 0x02) {
            write_work_long(pending_b_x, read_work_long(pending_a_x));
            write_work_long(pending_b_y, read_work_long(pending_a_y));
            write_work_long(speed_b_x, read_work_long(speed_a_x));
            write_work_long(speed_b_y, read_work_long(speed_a_y));
        }
    } else if (read_work_byte(scroll_flag_1060ad)) {
        return {0, 0, false};
    }
    if ((read_work_byte(scroll_direction_104302) & 0x80) || (read_work_byte(layer_mode_106008) & 0x10))
        return {work_long(speed_b_x), work_long(speed_b_y), true};
    // In stage 5 layer A's speeds measure the distance, while set_frame_step still takes direction
    // and factor from layer B's own speeds.
    int32_t sx = work_long(stage == 5 ? speed_a_x : speed_b_x);
    int32_t sy = work_long(stage == 5 ? speed_a_y : speed_b_y);
    return {signed_product(sx >> 8, work_word(push_x_106000)), signed_product(work_word(push_y_106002), sy >> 8),
            false};
}

void set_frame_step_a(int32_t amount, bool fixed) { set_frame_step(scroll_a, amount, fixed); }
void set_frame_step_b(int32_t amount, bool fixed) { set_frame_step(scroll_b, amount, fixed); }

void step_camera_a()
{
    // Happens once: the bit is cleared as soon as the carrier is boarded. Live and pending speeds
    // are both set, so the change acts in this frame and outlasts the copy at its end. Layer A
    // gets half a pixel a frame on each axis and layer B a sixteenth; the bits 0x11 make both move
    // without the push.
    if ((read_work_byte(scroll_mode_106118) & 0x40) && read_work_byte(carrier_boarded_105856) != 0) {
        write_work_byte(scroll_mode_106118, read_work_byte(scroll_mode_106118) & 0xBF);
        set_long(speed_a_x, 0x8000);
        set_long(pending_a_x, 0x8000);
        set_long(speed_a_y, -0x8000);
        set_long(pending_a_y, -0x8000);
        set_long(speed_b_x, 0x1000);
        set_long(pending_b_x, 0x1000);
        set_long(speed_b_y, -0x1000);
        set_long(pending_b_y, -0x1000);
        write_work_byte(layer_mode_106008, read_work_byte(layer_mode_106008) | 0x11);
    }
    // The steps are zeroed before the exit below, or a stopped layer would repeat its last step
    // every frame.
    write_work_word(frame_step_a_x, 0);
    write_work_word(frame_step_a_y, 0);
    if (read_work_byte(layer_mode_106008) & 0x08)
        return;
    step_camera(scroll_a, false, camera_amount_a());
}

void step_camera_b()
{
    write_work_word(frame_step_b_x, 0);
    write_work_word(frame_step_b_y, 0);
    if (read_work_byte(layer_mode_106008) & 0x80)
        return;
    step_camera(scroll_b, true, camera_amount_b());
}

// The old position is saved before the move. The speed change of a running rate comes after it and
// so counts from the next frame. Streaming sees the plain y, because the sway is added only at the
// end by step_screen_sway.
void step_layer_a()
{
    const scroll_layer& layer = scroll_a;
    write_work_long(layer.previous_x, read_work_long(layer.x));
    write_work_long(layer.previous_y, read_work_long(layer.y));
    if (!read_work_byte(scroll_flag_1060ad)) {
        set_long(layer.x, work_long(layer.x) + work_word(layer.step_x) * 256);
        set_long(layer.y, work_long(layer.y) + work_word(layer.step_y) * 256);
        if (read_work_byte(layer.mode_byte) & 0x04)
            advance_channels(layer, work_long(layer.speed_x));
    }
    step_camera_rate(layer, false);
    write_work_long(layer.y_sway, read_work_long(layer.y));
    stream_layer_a();
    set_shadows(layer);
    step_screen_sway();
}

void step_layer_b()
{
    const scroll_layer& layer = scroll_b;
    write_work_long(layer.previous_x, read_work_long(layer.x));
    write_work_long(layer.previous_y, read_work_long(layer.y));
    bool moves = true;
    // In stage 4 layer B moves by its full speed and ignores both the frame step and the hold.
    if (read_work_byte(stage_number) == 4) {
        set_long(layer.x, work_long(layer.x) + work_long(layer.speed_x));
        set_long(layer.y, work_long(layer.y) + work_long(layer.speed_y));
    } else if (read_work_byte(scroll_flag_1060ad) && read_work_byte(scroll_state_106104) == 0) {
        moves = false;
    } else {
        set_long(layer.x, work_long(layer.x) + work_word(layer.step_x) * 256);
        set_long(layer.y, work_long(layer.y) + work_word(layer.step_y) * 256);
    }
    if (moves && (read_work_byte(layer.mode_byte) & 0x04))
        advance_channels(layer, work_long(layer.speed_x));
    step_camera_rate(layer, true);
    // A layer that stands still needs no new map data or shadows, but its camera rate and its sway
    // go on.
    if (moves) {
        stream_layer_b();
        set_shadows(layer);
    }
    update_layer_b_sway();
}

// Moves both layers by their live speeds without the odometer, the scripts or map streaming. The
// divisor words serve as channel speeds here and are added, not divided by: 0x0080 adds 0x8000,
// half a pixel a frame.
void advance_scroll_positions()
{
    for (const scroll_layer* layer : {&scroll_a, &scroll_b}) {
        set_long(layer->x, work_long(layer->x) + work_long(layer->speed_x));
        set_long(layer->y, work_long(layer->y) + work_long(layer->speed_y));
        for (int k = 0; k < 2; ++k) {
            uint32_t channel = k ? layer->channel_2 : layer->channel_1;
            uint16_t word = read_work_word(k ? layer->divisor_2 : layer->divisor_1);
            write_work_long(channel, read_work_long(channel) + uint32_t(word) * 256);
        }
        set_shadows(*layer);
    }
    step_screen_sway();
    update_layer_b_sway();
}

// Takes the whole-pixel words of six scroll values, new less applied, so it must run before the
// new shadows are copied over the applied ones. The subtraction wraps at 16 bits: from 0xFFFE to
// 0x0002 is 4.
void compute_scroll_deltas()
{
    for (uint32_t k = 0; k < 6; ++k)
        write_work_word(scroll_delta_104110 + 2 * k,
                        uint16_t(read_work_word(scroll_register_shadow + 4 * k) - read_work_word(applied_scroll_shadows + 4 * k)));
}

void update_scroll_frame()
{
#if DUSTMOOR_ARCADE
    spawn_background_records_a();
    spawn_background_records_b();
#else
    background_spawn_a_hook();
    background_spawn_b_hook();
#endif
    run_background_records();
    // Both camera steps come before the layer steps, which use up the step words they write. Layer
    // A's camera goes first because layer B may copy its speeds.
    step_camera_a();
    step_camera_b();
    step_layer_a();
    step_layer_b();
    // From here the pending values are live. Code that changes only a live cell loses the change
    // at the next copy, which is why several events write both.
    static constexpr uint32_t speeds[] = {speed_a_x, speed_a_y, speed_b_x, speed_b_y};
    static constexpr uint32_t pending[] = {pending_a_x, pending_a_y, pending_b_x, pending_b_y};
    for (uint32_t k = 0; k < 4; ++k)
        write_work_long(speeds[k], read_work_long(pending[k]));
    write_work_byte(scroll_direction_106009, read_work_byte(pending_direction));
    write_work_byte(scroll_direction_104302, read_work_byte(pending_scroll_direction));
    write_work_byte(scroll_flag_1060ad, read_work_byte(pending_hold));
    // Events run after the copy, so what they write to live cells holds for the next frame. Each
    // code is cleared afterwards, or the event would run again every frame.
    run_scroll_event(read_work_byte(scroll_event_a), scroll_mode_106118, read_work_byte(scroll_event_argument_a));
    write_work_byte(scroll_event_a, 0);
    run_scroll_event(read_work_byte(scroll_event_b), scroll_mode_106119, read_work_byte(scroll_event_argument_b));
    write_work_byte(scroll_event_b, 0);

    // The state is read as signed, so only 1 to 127 sound; 129 counts as negative and moves layer
    // B silently.
    int8_t state = int8_t(read_work_byte(scroll_state_106104));
    if (state <= 0)
        return;
    uint8_t countdown = read_work_byte(scroll_sound_countdown);
    // A countdown already at 0 plays at once. Otherwise the sound comes on the frame that reaches
    // 0, which gives one every 16 or 24 frames.
    if (countdown != 0) {
        write_work_byte(scroll_sound_countdown, --countdown);
        if (countdown != 0)
            return;
    }
    if (read_work_byte(scroll_sound_24_mode)) {
        write_work_byte(scroll_sound_countdown, 24);
        // The tick runs 1, 2, 3 and is stored as 0 after 3. Ticks 1 and 3 sound and 2 is silent,
        // so the gaps between sounds alternate between 48 and 24 frames.
        uint8_t tick = uint8_t(read_work_byte(scroll_sound_tick) + 1);
        if (tick > 3)
            tick = 0;
        write_work_byte(scroll_sound_tick, tick == 3 ? 0 : tick);
        if (tick == 1 || tick == 3)
            queue_sound_code(read_work_byte(scroll_flag_1060ad) ? 94 : 14);
    } else {
        write_work_byte(scroll_sound_countdown, 16);
        queue_sound_code(13);
    }
}

// Bit 0 of the index selects the layer and the rest the 4-byte record of step and target: index 3
// is layer B with record 1. The flag byte should belong to the same layer, because
// step_camera_rate uses the step and target of the layer whose bit 0 is set.
void set_camera_rate(uint32_t index, uint32_t flag_byte)
{
    uint32_t record = camera_rates_04e430 + 4 * (index >> 1);
    bool b = index & 1;
    write_work_word(b ? camera_rate_step_b : camera_rate_step_a, m68k_read_word(record));
    write_work_word(b ? camera_rate_target_b : camera_rate_target_a, m68k_read_word(record + 2));
    write_work_byte(flag_byte, read_work_byte(flag_byte) | 1);
}

// The choice of sound travels through the hold: pending_hold becomes scroll_flag_1060ad at the
// next copy, and the 24-frame sound is 14 while that flag is 0 and 94 otherwise.
void select_scroll_sound_14() { write_work_byte(pending_hold, 0); }
// 0x04F5AE
void select_scroll_sound_94() { write_work_byte(pending_hold, 128); }

namespace {

void set_bits(uint32_t address, uint8_t bits) { write_work_byte(address, read_work_byte(address) | bits); }
void clear_bits(uint32_t address, uint8_t bits) { write_work_byte(address, read_work_byte(address) & uint8_t(~bits)); }

// The scroll events: the routines that the event codes of the scroll scripts
// name in the table at 0x04E1FA. Each takes the flag byte of the layer whose
// script named it (scroll_mode_106118 or scroll_mode_106119) and the event's
// argument byte.

// 0x04E25A: layer B starts moving left by itself; the scrolling sound plays.
void scroll_event_04e25a()
{
    // Half a pixel a frame, written to both cells so that the next copy keeps it.
    set_long(speed_b_x, -0x8000);
    set_long(pending_b_x, -0x8000);
    write_work_byte(scroll_state_106104, 1);
}

// 0x04E278: the scrolling sound stops.
void scroll_event_04e278() { write_work_byte(scroll_state_106104, 0); }

// 0x04E280: layer B takes layer A's speeds.
void scroll_event_04e280()
{
    set_bits(scroll_mode_106119, 0x02);
    // Not zero, so layer B moves through a hold, but negative as a signed byte, so no sound plays.
    write_work_byte(scroll_state_106104, 129);
}

// 0x04E292: unless the layer's camera rate runs already, the scroll direction
// gains bit 2, the scrolling sound plays and camera rate 3 starts.
void scroll_event_04e292(uint32_t flag_byte)
{
    // A second start would load the step and target again in the middle of a running rate.
    if (read_work_byte(flag_byte) & 1)
        return;
    set_bits(scroll_direction_106009, 0x04);
    set_bits(pending_direction, 0x04);
    write_work_byte(scroll_state_106104, 1);
    set_camera_rate(3, flag_byte);
}

// 0x04E2B4: the camera rate that the argument names starts.
void scroll_event_04e2b4(uint32_t flag_byte, uint8_t argument) { set_camera_rate(argument, flag_byte); }

// 0x04E2F0: the camera holds.
void scroll_event_04e2f0()
{
    // Setting the live flag as well makes the hold begin with the next frame; through pending_hold
    // alone it would begin one frame later.
    write_work_byte(scroll_flag_1060ad, 1);
    write_work_byte(pending_hold, 1);
}

// 0x04E302
void scroll_event_04e302() { write_work_byte(scene_flag_10611e, 1); }

// 0x04E30C: the scrolling sound ticks every 24 frames.
void scroll_event_04e30c() { write_work_byte(scroll_sound_24_mode, 1); }

// 0x04E316: layer A's row scroll ends: its scroll register takes the x shadow
// and the chip's scroll mode of layer A goes back to whole-layer scrolling.
void scroll_event_04e316()
{
    // The register takes the word in two bytes, both on the upper half of the bus: 0x1234 is sent
    // as 0x1200 to 0x603402 and 0x3400 to 0x603400.
    uint16_t shadow = read_work_word(scroll_register_shadow);
    bus_write_word(0x603402, uint16_t(shadow & 0xFF00), lane_high);
    bus_write_word(0x603400, uint16_t(shadow << 8), lane_high);
    uint16_t mode = bus_read_word(0x603900, lane_high);
    bus_write_word(0x603900, uint16_t(mode & 0xFCFF), lane_high);
    // Without this the layer step would keep advancing the row-scroll channels.
    clear_bits(scroll_mode_106118, 0x04);
}

// 0x04E33C
void scroll_event_04e33c() { set_bits(scene_flag_10611e, 0x80); }

// 0x04E346
void scroll_event_04e346() { write_work_byte(object_flag_104318, 1); }

// 0x04E350
void scroll_event_04e350()
{
    set_bits(scroll_mode_106118, 0x80);
    set_bits(scroll_mode_106119, 0x80);
}

// 0x04E362
void scroll_event_04e362()
{
    write_work_byte(scroll_mode_106118, read_work_byte(scroll_mode_106118) & 0x7F);
    // quirk: the board clears bit 7 of scroll_mode_106118 but keeps only bit 7 of
    // scroll_mode_106119 (an AND with 0x80 where 0x7F was meant); kept.
    write_work_byte(scroll_mode_106119, read_work_byte(scroll_mode_106119) & 0x80);
}

// 0x04E374: the special camera mode of layer A.
void scroll_event_04e374() { set_bits(scroll_mode_106118, 0x40); }

// 0x04E37E: both layers back to push-driven scrolling.
void scroll_event_04e37e() { write_work_byte(layer_mode_106008, read_work_byte(layer_mode_106008) & 0xEE); }

// 0x04E388: a palette change: the colour animations of the list at 0x011C56
// stop and the palettes of the record at 0x0107B8 load.
void scroll_event_04e388()
{
    stop_colour_animations(0x011C56);
    load_palettes(0x0107B8);
}

// 0x04E3A0
void scroll_event_04e3a0() { set_bits(scroll_mode_106118, 0x08); }

// 0x04E3AA
void scroll_event_04e3aa() { clear_bits(scroll_mode_106118, 0x08); }

// 0x04E3B4: both layers move by themselves.
void scroll_event_04e3b4()
{
    set_bits(scroll_mode_106119, 0x20);
    set_bits(layer_mode_106008, 0x11);
}

// 0x04E3C6: both layers back to push-driven scrolling.
void scroll_event_04e3c6()
{
    clear_bits(scroll_mode_106119, 0x20);
    scroll_event_04e37e();
}

// 0x04E3D8
void scroll_event_04e3d8() { set_bits(scroll_mode_106119, 0x10); }

// 0x04E3E2
void scroll_event_04e3e2() { clear_bits(scroll_mode_106119, 0x10); }

} // namespace

// Code 0 means that no event waits. The code picks an address from the program's own table and the
// switch turns that address into a function, so the table's data decides the numbering; an address
// without a case does nothing.
void run_scroll_event(uint8_t code, uint32_t flag_byte, uint8_t argument)
{
    if (code < 1 || code > 23)
        return;
    switch (m68k_read_long(scroll_events_04e1fa + 4u * code)) {
    case 0x04E25A: scroll_event_04e25a(); break;
    case 0x04E278: scroll_event_04e278(); break;
    case 0x04E280: scroll_event_04e280(); break;
    case 0x04E292: scroll_event_04e292(flag_byte); break;
    case 0x04E2B4: scroll_event_04e2b4(flag_byte, argument); break;
    case 0x04E2F0: scroll_event_04e2f0(); break;
    case 0x04E302: scroll_event_04e302(); break;
    case 0x04E30C: scroll_event_04e30c(); break;
    case 0x04E316: scroll_event_04e316(); break;
    case 0x04E33C: scroll_event_04e33c(); break;
    case 0x04E346: scroll_event_04e346(); break;
    case 0x04E350: scroll_event_04e350(); break;
    case 0x04E362: scroll_event_04e362(); break;
    case 0x04E374: scroll_event_04e374(); break;
    case 0x04E37E: scroll_event_04e37e(); break;
    case 0x04E388: scroll_event_04e388(); break;
    case 0x04E3A0: scroll_event_04e3a0(); break;
    case 0x04E3AA: scroll_event_04e3aa(); break;
    case 0x04E3B4: scroll_event_04e3b4(); break;
    case 0x04E3C6: scroll_event_04e3c6(); break;
    case 0x04E3D8: scroll_event_04e3d8(); break;
    case 0x04E3E2: scroll_event_04e3e2(); break;
    case 0x04F5AE: select_scroll_sound_94(); break;
    default: break;
    }
}

// The sway lasts 128 calls of step_screen_sway: the call that finds the countdown at 1 stops it.
void start_screen_sway()
{
    write_work_byte(sway_state_10619d, 128);
    write_work_byte(sway_script_106184, 1);
    queue_sound_code(84);
}

void stop_screen_sway()
{
    write_work_byte(sway_state_10619d, 0);
    write_work_byte(sway_script_106184, 0);
}

namespace {

// The sway script's steps: the routines that the table at 0x04E5CE names by
// sway_script_106184.

// 0x04E5DE: the sway rests.
void sway_step_rest()
{
    write_work_long(sway_offset_a, 0);
    // The low word of this long is sway_change_a, so layer A's change is cleared here too and only
    // layer B's needs its own line.
    write_work_long(sway_long_106150, 0);
    write_work_word(sway_offset_b, 0);
    write_work_word(sway_change_b, 0);
}

// 0x04E5F8: the sway starts downward.
void sway_step_start()
{
    // The first swing is half as long as the later ones because it starts from the middle. The
    // offset goes 1, 2, then 1, 0, -1, -2, then back up, so it stays within 2 pixels of the
    // resting place.
    write_work_byte(sway_step_countdown, 2);
    write_work_byte(sway_script_106184, uint8_t(read_work_byte(sway_script_106184) + 1));
    write_work_word(sway_change_a, 1);
    write_work_word(sway_change_b, 1);
}

// Counts the swing down; true when this frame ends it.
bool swing_ends()
{
    // The byte counts down even when it is already 0, wrapping to 255, so a step must set it
    // before it moves to one that calls this.
    uint8_t n = read_work_byte(sway_step_countdown);
    write_work_byte(sway_step_countdown, uint8_t(n - 1));
    return n == 1;
}

// 0x04E608: at the swing's end the sway turns upward for four frames.
void sway_step_04e608()
{
    if (!swing_ends())
        return;
    write_work_byte(sway_step_countdown, 4);
    // Added as a 16-bit word, 0xFFFF is -1.
    write_work_word(sway_change_a, 0xFFFF);
    write_work_word(sway_change_b, 0xFFFF);
    write_work_byte(sway_script_106184, uint8_t(read_work_byte(sway_script_106184) + 1));
}

// 0x04E630: at the swing's end the sway turns downward for four frames.
void sway_step_04e630()
{
    if (!swing_ends())
        return;
    write_work_byte(sway_step_countdown, 4);
    write_work_word(sway_change_a, 1);
    write_work_word(sway_change_b, 1);
    // Going back one step makes the two swing steps alternate until the countdown in
    // sway_state_10619d stops them.
    write_work_byte(sway_script_106184, uint8_t(read_work_byte(sway_script_106184) - 1));
}

} // namespace

// Puts layer A's sway on top of its plain y and also sets the change word that update_layer_b_sway
// adds for layer B.
void step_screen_sway()
{
    write_work_long(layer_a_y_sway, read_work_long(layer_a_y));
    bool stepped = true;
    uint8_t countdown = read_work_byte(sway_state_10619d);
    // A countdown of 0 sets no limit: the script step still runs below, but nothing stops it from
    // here.
    if (countdown > 0) {
        write_work_byte(sway_state_10619d, uint8_t(countdown - 1));
        if (countdown == 1) {
            stop_screen_sway();
            // No script step runs on the frame that stops the sway, yet the offset still takes its
            // last change below.
            stepped = false;
        }
    }
    if (stepped) {
        switch (m68k_read_long(sway_script_04e5ce + 4u * read_work_byte(sway_script_106184))) {
        case 0x04E5DE: sway_step_rest(); break;
        case 0x04E5F8: sway_step_start(); break;
        case 0x04E608: sway_step_04e608(); break;
        case 0x04E630: sway_step_04e630(); break;
        default: break;
        }
    }
    write_work_word(sway_offset_a, uint16_t(read_work_word(sway_offset_a) + read_work_word(sway_change_a)));
    // The offset word is the high half of the long that is read here, so it counts whole pixels.
    int32_t y = work_long(layer_a_y) + work_long(sway_offset_a);
    set_long(layer_a_y_sway, y);
    set_long(scroll_register_shadow_a_y, -y - 0x80000);
}
