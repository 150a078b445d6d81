#include "dustmoor/sequences/player_parts.h"

#include "dustmoor/memory/player_block.h"
#include "dustmoor/objects/object_records.h"
#include "dustmoor/objects/stream_operations.h"

namespace {

using namespace object_field;

} // namespace

record_search find_free_player_part(uint32_t head)
{
    for (uint32_t distance : player_spare_records)
        if (object_byte(head + distance, status) == 0)
            return {head + distance, 0, false};
    return {0, 0, true};
}

uint32_t set_part_colour_and_shape(uint32_t source, uint32_t target, uint16_t* flags, uint32_t data)
{
    uint8_t c = stream_byte(data);
    uint8_t colour = uint8_t(c & 0x1F);
    // quirk: the rider kind is added unmasked: colour 31 and kind 3 make 34,
    // which reaches bit 5 of +0x19.
    if (*flags & 0x40)
        colour = uint8_t(colour + object_byte(source, type));
    uint8_t shape = uint8_t((c >> 5) & 3);
    set_object_byte(target, player_part_priority, shape); // the shape bits as the data gave them
    if (shape == 0)
        shape = object_byte(source, player_sprite_priority);
    set_object_byte(target, sprite_attributes + 1, uint8_t(colour | uint8_t(shape << 5)));
    uint16_t code = stream_word(data + 1);
    set_object_word(target, sprite_code, uint16_t(code & 0x3FFF));
    set_object_byte(target, sprite_attributes, uint8_t(code >> 14));
    *flags = code;
    return data + 3;
}
