#include "dustmoor/objects/damage_flash.h"

#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_records.h"
#include "runtime/src/m68k_runtime.h"

namespace {

using namespace object_field;

// A word a level 0-8: bit b set = the blink colour on frames whose
// vblank_count low byte is b modulo 16.
constexpr uint32_t flash_patterns = 0x014214;

} // namespace

bool damage_flash_due(uint32_t head)
{
    uint16_t initial = object_word(head, initial_hit_points);
    if (initial == 0 || (object_byte(head, type_state) & 0x80) != 0)
        return false;
    uint32_t scaled = uint32_t(object_word(head, hit_points)) * 8;
    uint32_t quotient = scaled / initial;
    // The 68000's word division leaves its dividend when the quotient does
    // not fit 16 bits; the level is that register's low word.
    uint16_t level = quotient > 0xFFFF ? uint16_t(scaled) : uint16_t(quotient);
    set_object_byte(head, flash_countdown, 1);
    uint16_t pattern = m68k_read_word(flash_patterns + 2u * level);
    uint8_t bit = read_work_byte(vblank_count_low) & 15;
    return (pattern >> bit) & 1;
}

bool takes_hit_flash(uint32_t record)
{
    return (object_byte(record, object_field::contact_2) & 0x10) == 0 &&
           (object_byte(record, object_field::status_2) & 0x80) == 0;
}
