// The stage map build fills both scrolling layers around the camera: it moves
// each layer back by a screen's width, then steps it forward 4 pixels at a
// time with its streamers running until it is back where it was.
#include "dustmoor/stages/stage_map.h"
#include "dustmoor/memory/object_record.h"
#include "dustmoor/memory/work_ram.h"
#include "runtime/src/calculation_device.h"

#include "dustmoor/flow/main_loop.h"
#include "dustmoor/flow/vblank.h"
#include "dustmoor/stages/layer_map_scripts.h"
#include "dustmoor/stages/pictures.h"
#include "dustmoor/stages/scene_routines.h"
#include "dustmoor/stages/scene_sprites.h"
#include "runtime/src/bus.h"
#include "runtime/src/m68k_runtime.h"
#include "dustmoor/stages/map_streaming.h"
#include "dustmoor/stages/scrolling.h"
#include "runtime/src/ram_access.h"

#include <initializer_list>

namespace {

// Redraws a running stage's layers and sets up scenes from a table. A redraw has two halves:
// start_map_redraw saves the layers' x and mode in work RAM, moves the layers back and queues a
// job, and build_stage_map steps them forward and puts the saved values back. The screen flag
// links the halves: the first raises it, the second clears it, and later calls of start_map_redraw
// watch for that. Scene set-up uses none of the saved values; it zeroes speeds and positions,
// reads a 24-byte record, draws up to two maps and then runs the scene's own routine.
constexpr uint32_t scene_word_10619e = 0x10619E;
// 4.0 in 16.16 fixed point (4 << 16), the format of the layers' positions and speeds.
constexpr int32_t four_pixels = 0x40000;

// Steps a layer on in 4-pixel steps until its x (integer, unsigned) reaches the
// remembered one. A layer that does not move (the camera held) would never
// get there: the stepping ends when a step leaves the layer where it was.
void step_until_return(uint32_t x, uint32_t target, bool layer_b)
{
    // The integer words alone are compared, so a layer already at or past the target takes no
    // step. Going from 480 toward 501 in fours it stops at 504, and build_stage_map then writes
    // the exact saved x over the overshoot.
    while (read_work_word(x) < read_work_word(target)) {
        uint32_t before = read_work_long(x);
        if (layer_b) {
            set_frame_step_b(four_pixels, true);
            step_layer_b();
        } else {
            set_frame_step_a(four_pixels, true);
            step_layer_a();
        }
        // The whole long is compared, so a step that changes just the fraction still counts as
        // movement.
        if (read_work_long(x) == before)
            break;
    }
}

} // namespace

void move_layer_back_a_screen(uint32_t x, uint32_t speed, bool toward_smaller_x)
{
    uint32_t value = read_work_long(x);
    // 0x1600000 is 352 pixels in 16.16. The mask below clears the fraction and the low five
    // integer bits, which rounds down in both directions: x = 500 goes to 148 and then 128, or,
    // for a layer running toward smaller x, to 852 and then 832.
    value = toward_smaller_x ? value + 0x1600000 : value - 0x1600000;
    write_work_long(x, value & 0xFFE00000);
    write_work_long(speed, uint32_t(toward_smaller_x ? -four_pixels : four_pixels));
}

// Works over several calls, with the redraw count as its state. At count 0 it saves, repositions
// and queues the build; at count 1 it waits for the screen flag to drop. The pending byte is
// raised on entry and lowered only in the waiting branch, so it is 0 after a call only when the
// build is done.
void start_map_redraw()
{
    write_work_byte(redraw_pending_106043, 1);
    uint8_t count = read_work_byte(redraw_count_106042);
    if (count == 0) {
        uint8_t mode = read_work_byte(layer_mode_106008);
        write_work_byte(saved_layer_modes_1060ab, mode);
        // Clears bits 0, 4 and 7, then sets 0 and 4, so 0x86 becomes 0x17. Bits 1-2 and 5-6, the
        // map modes of the two layers that probe_terrain reads, pass through unchanged.
        write_work_byte(layer_mode_106008, uint8_t((mode & 0x6E) | 0x11));
        write_work_long(saved_layer_position_10609a, read_work_long(layer_a_x));
        write_work_long(saved_layer_position_10609e, read_work_long(layer_b_x));
        // Stops short of layer_mode_106008, which already holds the temporary mode.
        for (uint32_t a = push_x_106000; a < layer_mode_106008; a += 2)
            write_work_word(a, 0);
        write_work_byte(scroll_direction_104302, 0);
        write_work_byte(screen_flag_1060ac, 1);
        // 88 steps of 4 pixels cover the 352 pixels of the move back; step_until_return makes up
        // what the rounding to 32 added.
        write_work_byte(map_build_steps_1060aa, 88);
        // Bit 0 is layer A's direction and bit 2 layer B's; a set bit means toward smaller x.
        uint8_t directions = read_work_byte(scroll_direction_106009);
        move_layer_back_a_screen(layer_a_x, speed_a_x, directions & 0x01);
        move_layer_back_a_screen(layer_b_x, speed_b_x, directions & 0x04);
        // Stage 4 drops the position just computed and builds layer B from x = 0. With the 40
        // extra steps in build_stage_map it gets 128 steps, or 512 pixels.
        if (read_work_byte(stage_number) == 4)
            write_work_long(layer_b_x, 0);
        // The high byte, 0x13, is 19, the job number of build_stage_map.
        queue_job(0x1300);
        write_work_byte(redraw_count_106042, uint8_t(count + 1));
    } else if (count == 1 && read_work_byte(screen_flag_1060ac) == 0) {
        write_work_byte(redraw_pending_106043, 0);
    }
}

void build_stage_map(uint8_t)
{
    write_work_word(column_phase_b, 0); // and row_phase_b
    write_work_word(column_phase_a, 0); // and row_phase_a
    // The layers have jumped by about a screen, so the column streamers are resynced before the
    // first step.
    resync_streamer(column_streamer_a, streamer_flags_a());
    resync_streamer(column_streamer_b, streamer_flags_b());
    for (uint32_t k = read_work_byte(map_build_steps_1060aa); k > 0; --k) {
        set_frame_step_a(four_pixels, true);
        set_frame_step_b(four_pixels, true);
        step_layer_a();
        step_layer_b();
    }
    if (read_work_byte(stage_number) == 4)
        for (int k = 0; k < 40; ++k) {
            set_frame_step_b(four_pixels, true);
            step_layer_b();
        }
    step_until_return(layer_a_x, saved_layer_position_10609a, false);
    // The saved long goes back with its fraction, and into the previous x too, so the build's trip
    // leaves no difference between current and previous position.
    uint32_t x = read_work_long(saved_layer_position_10609a);
    for (uint32_t a : {layer_a_x, previous_a_x, row_scroll_channel_a_1, row_scroll_channel_a_2})
        write_work_long(a, x);
    write_work_long(previous_a_y, read_work_long(layer_a_y));
    // The speed still holds the 4 pixels a frame set for the build; the pending speeds take over
    // once the stepping is done.
    write_work_long(speed_a_x, read_work_long(pending_a_x));
    write_work_long(speed_a_y, read_work_long(pending_a_y));
    step_until_return(layer_b_x, saved_layer_position_10609e, true);
    x = read_work_long(saved_layer_position_10609e);
    for (uint32_t a : {layer_b_x, previous_b_x, row_scroll_channel_b_1, row_scroll_channel_b_2})
        write_work_long(a, x);
    write_work_long(previous_b_y, read_work_long(layer_b_y));
    write_work_long(speed_b_x, read_work_long(pending_b_x));
    write_work_long(speed_b_y, read_work_long(pending_b_y));
    // Restored after the last column step and before the row streaming, so the rows are streamed
    // under the stage's own mode.
    write_work_byte(layer_mode_106008, read_work_byte(saved_layer_modes_1060ab));
    // Layer A's height and row phase decide for both layers; layer B's rows run in the same rounds
    // without a test of their own.
    if (read_work_byte(map_height_a) > 1) {
        resync_streamer(row_streamer_a, streamer_flags_a());
        resync_streamer(row_streamer_b, streamer_flags_b());
        // The phases run 0, 1, 2; a phase table that names no phase routine
        // would never get there, so the rounds are bounded.
        for (int round = 0; round < 3 && read_work_byte(row_phase_a) < 2; ++round) {
            stream_rows(row_streamer_a, streamer_flags_a());
            stream_rows(row_streamer_b, streamer_flags_b());
        }
    }
    // Cleared last, because start_map_redraw takes a 0 here as the end of the build.
    write_work_byte(screen_flag_1060ac, 0);
}

void draw_scene_map(uint32_t descriptor, bool piece)
{
    if (descriptor == 0xFFFFFFFF)
        return;
    if (!piece) {
        decode_tilemap_picture(descriptor);
        return;
    }
    // A piece's descriptor is 20 bytes long, and its fields are passed in a different order from
    // the one they are stored in, with the long at +4 first.
    draw_map_piece(m68k_read_long(descriptor + 4), *m68k_byte_pointer(descriptor + 12),
                   *m68k_byte_pointer(descriptor + 13), m68k_read_word(descriptor + 14), m68k_read_long(descriptor),
                   m68k_read_long(descriptor + 8), m68k_read_long(descriptor + 16));
}

namespace {

void set_byte_bits(uint32_t address, uint8_t bits) { write_work_byte(address, read_work_byte(address) | bits); }

// Sets a layer's two bits of the scroll-mode register to 2 (row scroll).
void set_row_scroll_mode(bool layer_b)
{
    // The register is on the high byte lane, hence the shifts by 8. Layer A has bits 0-1 and layer
    // B bits 3-4, and the rest is written back as read: 0x1B becomes 0x1A for layer A and 0x13 for
    // layer B.
    uint16_t mode = bus_read_word(0x603900, lane_high) >> 8;
    mode = layer_b ? uint16_t((mode & ~0x18) | 0x10) : uint16_t((mode & ~0x03) | 0x02);
    bus_write_word(0x603900, uint16_t(mode << 8), lane_high);
}

// Row scroll on layer A.
// 0x05A7A2
void scene_routine_05a7a2()
{
    set_row_scroll_mode(false);
    set_byte_bits(scroll_mode_106118, 0x04);
    // Both channels start from the layer's present x, so the bands begin level with the layer.
    write_work_long(row_scroll_channel_a_1, read_work_long(layer_a_x));
    write_work_long(row_scroll_channel_a_2, read_work_long(layer_a_x));
    write_work_word(row_scroll_divisor_b_1, 0);
    write_work_word(row_scroll_divisor_b_2, 0);
    write_work_byte(row_scroll_band_1, 19);
    write_work_byte(row_scroll_band_2, 1);
    write_work_long(speed_a_x, 0x60000);
    write_work_word(row_scroll_divisor_a_1, 0x0100);
    write_work_word(row_scroll_divisor_a_2, 0x0300);
}

// The scene's sprites, then row scroll on layer B with both camera rates.
// 0x05A808
void scene_routine_05a808()
{
    lay_out_scene_sprites(0x069BC2);
    set_row_scroll_mode(true);
    set_byte_bits(scroll_mode_106119, 0x04);
    write_work_long(row_scroll_channel_b_1, read_work_long(layer_b_x));
    write_work_long(row_scroll_channel_b_2, read_work_long(layer_b_x));
    write_work_long(row_scroll_divisor_a_1, 0); // both of layer A's divisors
    write_work_byte(row_scroll_band_1, 7);
    write_work_byte(row_scroll_band_2, 7);
    write_work_word(camera_rate_target_a, 4);
    write_work_word(camera_rate_target_b, 4);
    write_work_word(scene_word_10619e, 2);
    write_work_word(divisor_step_1061a0, 0x20);
    write_work_word(camera_rate_step_a, 0x40);
    write_work_word(camera_rate_step_b, 0x40);
}

// Four groups of scene sprites, zoomed and scaled.
// 0x05A88E
void scene_routine_05a88e()
{
    lay_out_scene_sprites_at(0x069DA6, 0x180180, 1);
    // Twelve records of 0x80 bytes, three for each of the four groups, which start 0x180 apart.
    for (uint32_t record = 0x180000; record < 0x180600; record += 0x80)
        write_sprite_byte(record + object_field::zoom_index, 160);
    // A depth group's own long at +0x70: its x slide per depth step (word) and its x (word).
    constexpr uint32_t group_slide_and_x = 0x70;
    // The high word is the signed slide and the low word the x: 0xFF0000D0 is a slide of -256 at x
    // 208. The slides -256, -128, 128 and 256 mirror each other while x rises by 16 a group.
    static constexpr uint32_t groups[4][2] = {
        {0x180000, 0xFF0000D0}, {0x180180, 0xFF8000E0}, {0x180300, 0x008000F0}, {0x180480, 0x01000100}};
    for (const auto& group : groups)
        write_sprite_long(group[0] + group_slide_and_x, group[1]);
    scale_scene_groups();
}

void run_scene_set_up_routine(uint32_t routine)
{
    // The program address from the scene record serves purely as a key, so an address new to the
    // table needs its own case here.
    switch (routine) {
    case 0x05A7A2: scene_routine_05a7a2(); break;
    case 0x05A808: scene_routine_05a808(); break;
    case 0x05A88E: scene_routine_05a88e(); break;
    case 0x05A6C0: scene_routine_05a6c0(); break;
    case 0x05A6DC: scene_routine_05a6dc(); break;
    case 0x05A6F2: scene_routine_05a6f2(); break;
    case 0x05A6FE: scene_routine_05a6fe(); break;
    case 0x05A70A: scene_routine_05a70a(); break;
    case 0x05A71A: scene_routine_05a71a(); break;
    case 0x05A726: scene_routine_05a726(); break;
    case 0x05A732: scene_routine_05a732(); break;
    case 0x05A742: scene_routine_05a742(); break;
    case 0x05A76C: scene_routine_05a76c(); break;
    case 0x05A796: scene_routine_05a796(); break;
    default: break; // an unknown routine does nothing
    }
}

} // namespace

void set_up_scene(uint8_t parameter)
{
    // Clears 0x4000 bytes, the space of 128 records of 0x80 bytes; scene 19 keeps the sprites that
    // are already there.
    if (parameter != 19)
        for (uint32_t a = 0x180000; a < 0x184000; a += 4)
            write_sprite_long(a, 0);
    clear_row_scroll();
    reset_scroll_registers();
    stop_screen_sway();
    for (uint32_t a : {layer_a_x, layer_b_x, layer_a_y, layer_b_y})
        write_work_word(a, 0);
    // Relies on the speed longs lying one after another from speed_a_x to speed_b_y.
    for (uint32_t a = speed_a_x; a <= speed_b_y; a += 4)
        write_work_long(a, 0);

    write_work_word(calc_device_argument, parameter);
    write_work_word(calc_device_command, 0x6004);
    // The device's answer to the argument and command above is the record's index, so the read
    // must come after both writes.
    uint32_t record = 0x05A938 + 24u * bus_read_word(0x1C0800, 0xFFFF);
    write_work_word(layer_a_x, m68k_read_word(record));
    write_work_word(layer_b_x, m68k_read_word(record + 2));
    write_work_word(layer_a_y, m68k_read_word(record + 4));
    write_work_word(layer_b_y, m68k_read_word(record + 6));
    // Bit 7 of a form byte chooses a map piece over a picture and the low seven bits go to a
    // register: 0x85 writes 5 and draws a piece.
    uint8_t form_1 = *m68k_byte_pointer(record + 8);
    uint8_t form_2 = *m68k_byte_pointer(record + 9);
    bus_write_word(0x5C0708, form_1 & 0x7F, lane_low);
    bus_write_word(0x5C0706, form_2 & 0x7F, lane_low);
    bus_write_word(0x603B00, uint16_t(*m68k_byte_pointer(record + 10) << 8), lane_high);
    bus_write_word(0x603E00, uint16_t(*m68k_byte_pointer(record + 11) << 8), lane_high);

    // The registers below are filled from shadows in work RAM, so the new positions go through
    // this call first.
    advance_scroll_positions();
    bus_write_byte(0x603402, read_work_byte(scroll_register_shadow));
    bus_write_byte(0x603400, read_work_byte(scroll_shadow_a_x_low));
    bus_write_byte(0x603018, read_work_byte(scroll_shadow_a_y_low));
    bus_write_byte(0x603403, read_work_byte(scroll_register_shadow_b_x));
    bus_write_byte(0x603401, read_work_byte(scroll_shadow_b_x_low));
    bus_write_byte(0x603019, read_work_byte(scroll_shadow_b_y_low));

    draw_scene_map(m68k_read_long(record + 12), form_1 & 0x80);
    draw_scene_map(m68k_read_long(record + 16), form_2 & 0x80);
    // Runs after the clearing above, which would otherwise wipe what a routine sets, such as the
    // layer A speed of 0x05A7A2.
    run_scene_set_up_routine(m68k_read_long(record + 20));
    write_work_byte(screen_flag_1060ac, 0);
}
