#include "runtime/tests/host/campaign_waves.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/object_data_creation.h"

namespace {

constexpr uint32_t stage_lists = 0x08A000; // 0x100 bytes (63 entries and the end) a stage
constexpr uint32_t stage_list_size = 0x100;
constexpr uint16_t end_position = 0xFFC0; // the entry at a position never reached

struct raw_entry {
    uint16_t position_word; // position (shifted) in the upper ten bits, the height byte's six below
    uint16_t script_word;
};

} // namespace

void insert_campaign_waves(synthetic_program& program, uint32_t stage, const std::vector<campaign_wave>& waves)
{
    const uint32_t pointer = stage_wave_lists_address + 8 * stage;
    const uint32_t shift = program.image.at(stage_wave_shifts_address + 2 * stage);
    std::vector<raw_entry> entries;
    for (uint32_t a = image_long(program, pointer);; a += 4) {
        const raw_entry e = {image_word(program, a), image_word(program, a + 2)};
        if ((e.position_word & 0xFFC0) == end_position)
            break;
        entries.push_back(e);
    }
    for (const campaign_wave& w : waves) {
        const uint32_t shifted = uint32_t(w.position) << shift;
        if (shifted >= end_position)
            throw std::out_of_range("insert_campaign_waves: a position past the stage's end");
        const raw_entry e = {uint16_t((shifted & 0xFFC0) | (w.y8 & 0x3F)),
                             uint16_t((uint16_t(w.script) << 6) | (w.conditions & 0x3F))};
        const auto at = std::upper_bound(entries.begin(), entries.end(), e, [](const raw_entry& x, const raw_entry& y) {
            return (x.position_word & 0xFFC0) < (y.position_word & 0xFFC0);
        });
        entries.insert(at, e);
    }
    if (4 * (entries.size() + 1) > stage_list_size)
        throw std::length_error("insert_campaign_waves: the stage's list is full");
    const uint32_t list = stage_lists + stage_list_size * stage;
    uint32_t a = list;
    for (const raw_entry& e : entries) {
        put_word(program, a, e.position_word);
        put_word(program, a + 2, e.script_word);
        a += 4;
    }
    put_word(program, a, end_position);
    put_word(program, a + 2, 0);
    put_long(program, pointer, list);
}
