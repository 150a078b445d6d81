/*
 * Runs an object's step for the frame by looking up its mode in a table of 68000 handler
 * addresses. Each entry function passes a fixed probe record and table to one of two dispatchers,
 * which differ only in the field that decides the mirroring. The dispatcher reads the probe words,
 * mirrors the look-ahead for a leftward object, fetches the table's long for the mode and gives it
 * to a switch that calls the matching C++ handler. Handlers receive a local copy of the probe by
 * reference, so a change they make to it does not reach the next frame.
 */
#include "dustmoor/behaviours/behaviour_tables.h"

#include <array>

#include "dustmoor/behaviours/death_handlers.h"
#include "dustmoor/behaviours/fall_and_land_handlers.h"
#include "dustmoor/behaviours/handlers_0205e0.h"
#include "dustmoor/behaviours/hop_handlers.h"
#include "dustmoor/behaviours/jump_handlers.h"
#include "dustmoor/behaviours/leap_handlers.h"
#include "dustmoor/behaviours/screen_entry_handlers.h"
#include "dustmoor/behaviours/stand_handlers.h"
#include "dustmoor/behaviours/step_over_handlers.h"
#include "dustmoor/behaviours/two_stage_leaps.h"
#include "dustmoor/behaviours/vertical_move_handlers.h"
#include "dustmoor/behaviours/walks_01bdd8.h"
#include "dustmoor/behaviours/walks_01cb3c.h"
#include "dustmoor/behaviours/walks_01e9fa.h"
#include "dustmoor/motion/motion_probe.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/types/type_frame.h"

namespace {

using namespace object_field;

// The known handlers by 68000 address. 0x01C4FC and 0x01C4FE of table
// 0x01C4D8 return at once.
#define DUSTMOOR_BEHAVIOUR_HANDLERS(X) \
    X(0x01BDFC, start_behaviour_01bdfc) \
    X(0x01BF10, walk_behaviour_01bf10) \
    X(0x01BFC8, slope_walk_behaviour_01bfc8) \
    X(0x01C084, slope_walk_behaviour_01c084) \
    X(0x01C140, jump_behaviour_01c140) \
    X(0x01C210, jump_behaviour_01c210) \
    X(0x01C258, fall_behaviour_01c258) \
    X(0x01C28E, land_behaviour_01c28e) \
    X(0x01C35A, leap_behaviour_01c35a) \
    X(0x01C500, death_behaviour_01c500) \
    X(0x01C574, death_behaviour_01c574) \
    X(0x01C716, death_behaviour_01c716) \
    X(0x01C8C8, death_behaviour_01c8c8) \
    X(0x01C8F4, death_behaviour_01c8f4) \
    X(0x01C96A, death_behaviour_01c96a) \
    X(0x01CA3C, death_behaviour_01ca3c) \
    X(0x01CBD8, start_behaviour_01cbd8) \
    X(0x01CD82, walk_behaviour_01cd82) \
    X(0x01CFF2, walk_behaviour_01cff2) \
    X(0x01D21C, slope_walk_behaviour_01d21c) \
    X(0x01D366, slope_walk_behaviour_01d366) \
    X(0x01D4AE, jump_behaviour_01d4ae) \
    X(0x01D63A, jump_behaviour_01d63a) \
    X(0x01D6E8, jump_behaviour_01d6e8) \
    X(0x01D816, fall_behaviour_01d816) \
    X(0x01D894, leap_behaviour_01d894) \
    X(0x01DADE, leap_behaviour_01dade) \
    X(0x01DB96, contact_behaviour_01db96) \
    X(0x01DCCA, stand_behaviour_01dcca) \
    X(0x01DDA0, stand_behaviour_01dda0) \
    X(0x01DE08, contact_behaviour_01de08) \
    X(0x01DF1A, land_behaviour_01df1a) \
    X(0x01DF92, behaviour_01df92) \
    X(0x01E04E, land_behaviour_01e04e) \
    X(0x01E0D8, walk_behaviour_01e0d8) \
    X(0x01E1CE, death_behaviour_01e1ce) \
    X(0x01E582, death_behaviour_01e582) \
    X(0x01E668, death_behaviour_01e668) \
    X(0x01E6B8, death_behaviour_01e6b8) \
    X(0x01EA96, start_behaviour_01ea96) \
    X(0x01ECEE, walk_behaviour_01ecee) \
    X(0x01EE92, walk_step_up_behaviour_01ee92) \
    X(0x01F070, slope_walk_behaviour_01f070) \
    X(0x01F1B2, slope_walk_behaviour_01f1b2) \
    X(0x01F2F2, leap_behaviour_01f2f2) \
    X(0x01F4BE, behaviour_01f4be) \
    X(0x01F55E, behaviour_01f55e) \
    X(0x01F66E, behaviour_01f66e) \
    X(0x01F6DE, behaviour_01f6de) \
    X(0x01F930, behaviour_01f930) \
    X(0x01F9E8, behaviour_01f9e8) \
    X(0x01FB10, vertical_move_behaviour_01fb10) \
    X(0x01FB54, vertical_move_behaviour_01fb54) \
    X(0x01FBC0, stand_pose_12_behaviour_01fbc0) \
    X(0x01FC92, stand_pose_13_behaviour_01fc92) \
    X(0x01FCF6, behaviour_01fcf6) \
    X(0x01FDDE, behaviour_01fdde) \
    X(0x01FED8, behaviour_01fed8) \
    X(0x01FF74, behaviour_01ff74) \
    X(0x01FFCE, behaviour_01ffce) \
    X(0x02003A, death_behaviour_02003a) \
    X(0x0203AA, death_behaviour_0203aa) \
    X(0x0204E4, death_behaviour_0204e4) \
    X(0x0205F4, start_behaviour_0205f4) \
    X(0x0206A4, walk_behaviour_0206a4) \
    X(0x020738, slope_walk_behaviour_020738) \
    X(0x0207E0, slope_walk_behaviour_0207e0) \
    X(0x020888, fall_behaviour_020888)

constexpr uint32_t empty_handler_01c4fc = 0x01C4FC;
constexpr uint32_t empty_handler_01c4fe = 0x01C4FE;

void run_behaviour_handler(uint32_t address, uint32_t record, motion_probe_record& probe)
{
    // The handler list expands to one case per address, so an address listed twice does not
    // compile. A new handler takes effect through its line in the list; without one its address
    // falls to the default and the mode does nothing.
    switch (address) {
#define DUSTMOOR_RUN_HANDLER(handler_address, handler) \
    case handler_address: handler(record, probe); break;
        DUSTMOOR_BEHAVIOUR_HANDLERS(DUSTMOOR_RUN_HANDLER)
#undef DUSTMOOR_RUN_HANDLER
    case empty_handler_01c4fc:
    // Falls through to the default; the two labels record that these addresses are known and
    // empty.
    case empty_handler_01c4fe:
    default: break;
    }
}

motion_probe_record read_behaviour_probe(uint32_t address)
{
    // The words are signed offsets in the order ground x, ground y, ahead x, ahead y: 0xFFF0
    // becomes -16.
    std::array<uint16_t, 4> words = read_four_words(address);
    return {int16_t(words[0]), int16_t(words[1]), int16_t(words[2]), int16_t(words[3])};
}

// The handler of the mode: the long at table + 4 x mode, without a bound on
// the mode. Bytes that the assets lack give no handler (logged once a table).
void run_mode_handler(uint32_t record, motion_probe_record& probe, uint32_t table)
{
    // Mode 11 of table 0x01CB3C, for example, reads the long at 0x01CB3C + 44 = 0x01CB68.
    uint32_t entry = logged_table_entry("Behaviour tables: no handler entry", table,
                                        4 * uint32_t(object_byte(record, mode)));
    run_behaviour_handler(entry, record, probe);
}

// The countdown lives in the second record, apart from the head's own +0x74, which the blink steps
// count.
void count_stay_down(uint32_t head)
{
    uint32_t second = head + object_record_size;
    uint16_t stay = object_word(second, countdown_74);
    // The count rests at 0; one more step would wrap the word to 0xFFFF.
    if (stay != 0)
        set_object_word(second, countdown_74, uint16_t(stay - 1));
}

} // namespace

void dispatch_behaviour_handler(uint32_t record, uint32_t probe_record, uint32_t table)
{
    motion_probe_record probe = read_behaviour_probe(probe_record);
    // Mirrored before the handler runs, so that its look-ahead point lies on the side the object
    // faces.
    if (object_byte(record, facing) != 0)
        mirror_look_ahead(probe);
    run_mode_handler(record, probe, table);
}

void run_behaviour_table_by_angle(uint32_t record, uint32_t probe_record, uint32_t table)
{
    motion_probe_record probe = read_behaviour_probe(probe_record);
    // The direction's top bit decides here and the facing byte is not read: 0xC0 mirrors, 0x40
    // does not.
    if (object_byte(record, angle) & 0x80)
        mirror_look_ahead(probe);
    run_mode_handler(record, probe, table);
}

// 0x01BDBE
void enter_behaviour_table_01bdd8(uint32_t head, uint32_t /*operands*/)
{
    // The 8-byte probe record lies directly before its table: 0x01BDD0 + 8 = 0x01BDD8. The pairs
    // in the other entries are laid out the same way, so keep both addresses in step.
    dispatch_behaviour_handler(head, 0x01BDD0, 0x01BDD8);
}

void enter_behaviour_table_01c4d8(uint32_t head, uint32_t /*state4*/)
{
    // Mirrors by the direction, as table 0x0205E0 does; the other three tables go by the facing
    // byte.
    run_behaviour_table_by_angle(head, 0x01C4D0, 0x01C4D8);
}

// 0x01CAF8
void enter_behaviour_table_01cb3c(uint32_t head, uint32_t /*operands*/)
{
    // Counted before the dispatch, so a countdown of 1 already reads 0 in this frame's handler.
    count_stay_down(head);
    dispatch_behaviour_handler(head, 0x01CB34, 0x01CB3C);
}

// 0x01E9C6
void enter_behaviour_table_01e9fa(uint32_t head, uint32_t /*operands*/)
{
    count_stay_down(head);
    dispatch_behaviour_handler(head, 0x01E9F2, 0x01E9FA);
}

// 0x0205C6
void enter_behaviour_table_0205e0(uint32_t head, uint32_t /*operands*/)
{
    run_behaviour_table_by_angle(head, 0x0205D8, 0x0205E0);
}
