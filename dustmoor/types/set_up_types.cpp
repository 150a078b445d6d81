// The types whose whole work is their set-up: plain objects and colour
// variants of them, objects culled outside a rectangle, two explosions that
// end with their animation, and a spawner that makes one object through its
// script and keeps a link to it. After the set-up they rest in state 1.
#include <initializer_list>

#include "dustmoor/flow/sound_queue.h"
#include "dustmoor/memory/work_ram.h"
#include "dustmoor/objects/object_loop.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/object_scripts.h"
#include "dustmoor/types/explosions.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/stage_object_steps.h"
#include "dustmoor/types/type_frame.h"
#include "runtime/src/ram_access.h"

namespace {

using namespace object_field;

constexpr uint32_t play_rectangle = 0x01448E;
constexpr uint32_t explosion_rectangle = 0x01449E;
constexpr uint32_t spawner_script = 0x020A98;

// 0x02094C
void object_state_02094c(uint32_t record)
{
    set_object_long(record, stream_table, 0x02B3C8);
    add_to_type_state(record, 1);
    set_up_part_chain(record, 0x020964);
}

// 0x022F3E
void object_state_022f3e(uint32_t record)
{
    set_object_long(record, stream_table, 0x035284);
    add_to_type_state(record, 1);
    set_up_part_chain(record, 0x022F56);
}

// 0x02184E
void object_state_02184e(uint32_t record)
{
    set_object_long(record, stream_table, 0x0312D2);
    set_up_part_chain(record, 0x021868);
    add_to_type_state(record, 1);
}

// The colour bytes of the head and the parts after it, in order.
void colour_records(uint32_t record, std::initializer_list<uint8_t> colours)
{
    uint32_t at = record;
    for (uint8_t colour : colours) {
        set_object_byte(at, colour_override, colour);
        at += object_record_size;
    }
}

// A colour variant: its resting entry does nothing; every other entry
// colours the head and parts 1 and 2 and runs the shared set-up.
// quirk: so the entry that the kill mark reads sets the object up again,
// one state higher.
void run_colour_variant(uint32_t table, uint32_t rest, uint32_t state4, uint32_t record, uint8_t colour,
                        void (*set_up)(uint32_t))
{
    if (state_table_entry(table, state4) == rest)
        return;
    set_byte_of_records(record, 3, colour_override, colour);
    set_up(record);
}

// A culled type with five coloured records: its own set-up entry colours
// them; the cull runs in every state.
void run_coloured_culled(uint32_t table, uint32_t set_up, uint32_t state4, uint32_t record,
                         std::initializer_list<uint8_t> colours)
{
    if (state_table_entry(table, state4) == set_up) {
        colour_records(record, colours);
        object_state_02184e(record);
    }
    remove_outside_rect(record, play_rectangle);
}

// The explosion set-up: a colour flash of 32 frames and sound 3.
void set_up_object_021776(uint32_t record)
{
    set_up_part_chain(record, 0x0217CC);
    set_byte_of_records(record, 2, draw_layer, 128);
    write_work_byte(flash_counter, 32);
    add_to_type_state(record, 1);
    queue_sound_code(3);
}

void run_set_up_explosion(uint32_t state4, uint32_t record, uint32_t animations)
{
    switch (int16_t(state4)) {
    case 0:
        set_object_long(record, stream_table, animations);
        set_up_object_021776(record);
        break;
    case 4: free_record_when_animation_ends(record); break;
    default: break;
    }
    remove_outside_rect(record, explosion_rectangle);
}

void set_up_shown_object(uint32_t state4, uint32_t record, uint32_t animations, uint8_t group)
{
    if (int16_t(state4) != 0)
        return;
    set_object_long(record, stream_table, animations);
    set_up_part_chain(record, 0x021738);
    set_object_byte(record, draw_layer, group);
    add_to_type_state(record, 1);
}

// 0x020A2E: the spawner's set-up. Only a spawn that made an object (result
// 1 and a new head) is linked; a stop record also gives result 1 but spawns
// nothing, and then the spawner frees itself as for any other result.
void object_state_020a2e(uint32_t record)
{
    set_object_long(record, stream_table, 0x02DDDE);
    set_up_part_chain(record, 0x020A80);
    add_to_type_state(record, 1);
    object_script_result step = start_object_script(record, spawner_script);
    if (step.value != 1 || step.new_head == 0) {
        free_record(record);
        return;
    }
    set_object_long(record, type_data, step.new_head);
    uint8_t direction = object_byte(record, angle);
    set_object_byte(step.new_head, angle, direction);
    set_object_byte(step.new_head + object_record_size, angle, direction);
}

} // namespace

// 0x020930
void object_type_020930(uint32_t state4, uint32_t record)
{
    if (state_table_entry(0x020944, state4) == 0x02094C)
        object_state_02094c(record);
}

// 0x02097E
void object_type_02097e(uint32_t state4, uint32_t record)
{
    run_colour_variant(0x020992, 0x02097C, state4, record, 9, object_state_02094c);
}

// 0x0209AE
void object_type_0209ae(uint32_t state4, uint32_t record)
{
    run_colour_variant(0x0209C2, 0x02097C, state4, record, 10, object_state_02094c);
}

// 0x0209E0
void object_type_0209e0(uint32_t state4, uint32_t record)
{
    run_colour_variant(0x0209F4, 0x02097C, state4, record, 6, object_state_02094c);
}

// 0x022F22
void object_type_022f22(uint32_t state4, uint32_t record)
{
    if (state_table_entry(0x022F36, state4) == 0x022F3E)
        object_state_022f3e(record);
}

// 0x022F78
void object_type_022f78(uint32_t state4, uint32_t record)
{
    run_colour_variant(0x022F8C, 0x022F76, state4, record, 9, object_state_022f3e);
}

// 0x021704
void object_type_021704(uint32_t state4, uint32_t record) { set_up_shown_object(state4, record, 0x0304E6, 128); }

// 0x021742
void object_type_021742(uint32_t state4, uint32_t record) { set_up_shown_object(state4, record, 0x030570, 2); }

// 0x02192E
void object_type_02192e(uint32_t state4, uint32_t record)
{
    if (int16_t(state4) == 0)
        add_to_type_state(record, 1);
}

// 0x021826
void object_type_021826(uint32_t state4, uint32_t record)
{
    if (state_table_entry(0x021846, state4) == 0x02184E)
        object_state_02184e(record);
    remove_outside_rect(record, play_rectangle);
}

// 0x02189A
void object_type_02189a(uint32_t state4, uint32_t record)
{
    run_coloured_culled(0x0218BA, 0x0218C2, state4, record, {41, 49, 44, 41, 41});
}

// 0x0218E4
void object_type_0218e4(uint32_t state4, uint32_t record)
{
    run_coloured_culled(0x021904, 0x02190C, state4, record, {42, 49, 44, 42, 42});
}

// 0x021776
void object_type_021776(uint32_t state4, uint32_t record) { run_set_up_explosion(state4, record, 0x030CCE); }

// 0x0217FA
void object_type_0217fa(uint32_t state4, uint32_t record) { run_set_up_explosion(state4, record, 0x030FD0); }

// 0x020A12
void object_type_020a12(uint32_t state4, uint32_t record)
{
    if (state_table_entry(0x020A26, state4) == 0x020A2E)
        object_state_020a2e(record);
}
