#include "dustmoor/objects/map_patch_steps.h"

#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/program_steps.h"
#include "dustmoor/stages/scene_routines.h"
#include "runtime/src/m68k_runtime.h"

namespace {

using namespace object_field;

constexpr uint8_t script_end = 255;

} // namespace

void step_map_patch_script(uint32_t head, uint32_t step)
{
    uint16_t word = m68k_read_word(step);
    set_object_word(head, countdown_32, word);
    if ((word & 0xFF) == script_end) {
        advance_program_step(head);
        return;
    }
    uint8_t dx = *m68k_byte_pointer(step + 2), dy = *m68k_byte_pointer(step + 3);
    uint16_t layer = m68k_read_word(step + 4);
    // The signed x offset widens to the x-offset word; the y offset is added
    // to the low byte of the y pixel.
    uint16_t x_offset = uint16_t(int16_t(int8_t(dx)));
    uint32_t next = patch_map_tiles_at_object(dy, head, x_offset, uint8_t(layer & 1), step + 6);
    set_object_long(head, type_data, next);
}

// 0x023DC0
void pick_speed_023dc0(uint32_t head, uint32_t /*operands*/)
{
    // Negative speeds, taken as unsigned, count as large.
    set_object_word(head, x_speed, object_word(head, x_speed) < 1024 ? 896 : 1152);
    advance_program_step(head);
}

// 0x0249C2
void wait_for_type_state_0249c2(uint32_t head, uint32_t /*operands*/)
{
    if ((object_byte(head, type_state) & 0x80) == 0)
        return;
    set_object_byte(head, type_state, 1);
    advance_program_step(head);
    set_object_byte(head, contact, 0);
}
