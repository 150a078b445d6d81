/*
 * Reads the length of an object's part chain, and wipes or frees single records in sprite RAM. The
 * freeing functions zero only chosen fields, so the rest of the record keeps its old values.
 */
#include "dustmoor/objects/object_records.h"

#include <cstdio>
#include <cstring>

bool empty_chain_reported = false;

uint32_t chain_records(uint32_t head)
{
    uint8_t length = object_byte(head, object_field::chain_length);
    if (length != 0)
        return length;
    // One flag serves all heads: a second chain of length 0 still counts as one record but prints
    // nothing.
    if (!empty_chain_reported) {
        empty_chain_reported = true;
        std::fprintf(stderr, "Objects: the part chain of the object at %06X has length 0; its head alone is taken\n",
                     head & 0xFFFFFF);
    }
    return 1;
}

void clear_object_record(uint32_t record)
{
    // Zero is the same in either byte order, so no field accessors are needed.
    std::memset(sprite_ram_pointer(record, object_record_size), 0, object_record_size);
}

void free_record(uint32_t record)
{
    using namespace object_field;
    set_object_word(record, sprite_control, 0);
    set_object_word(record, contact, 0);
    set_object_word(record, program_index, 0);
    set_object_byte(record, status, 0);
    set_object_byte(record, status_2, 0);
    set_object_byte(record, draw_layer, 0);
    set_object_byte(record, layout_byte_07, 0);
}

void free_record_and_sprite(uint32_t record)
{
    using namespace object_field;
    set_object_byte(record, status, 0);
    set_object_byte(record, status_2, 0);
    set_object_word(record, contact, 0);
    set_object_word(record, sprite_control, 0);
    set_object_byte(record, draw_layer, 0);
    set_object_byte(record, layout_byte_07, 0);
}
