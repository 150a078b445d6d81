/*
 * Edits a stage's wave list by reading it whole into a vector, changing the vector and writing it
 * back to a fixed slot for that stage. Reading follows the stage's list pointer and writing moves
 * that pointer to the slot, so a later edit starts from what earlier ones left. A bad position, a
 * missing wave or a full list throws before the program is touched. The byte check at the end is
 * separate and only reads.
 */
#include "runtime/tests/host/campaign_waves.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "tests/support/object_data_creation.h"

namespace {

constexpr uint32_t stage_lists = 0x08A000; // 0x100 bytes (63 entries and the end) a stage
constexpr uint32_t stage_list_size = 0x100;
constexpr uint16_t end_position = 0xFFC0; // the entry at a position never reached

struct raw_entry {
    uint16_t position_word; // position (shifted) in the upper ten bits, the height byte's six below
    uint16_t script_word;
};

// The stage's current entries, before its end.
std::vector<raw_entry> stage_entries(const synthetic_program& program, uint32_t stage)
{
    std::vector<raw_entry> entries;
    for (uint32_t a = image_long(program, stage_wave_lists_address + 8 * stage);; a += 4) {
        const raw_entry e = {image_word(program, a), image_word(program, a + 2)};
        if ((e.position_word & 0xFFC0) == end_position)
            return entries;
        entries.push_back(e);
    }
}

// Writes the entries and the end into the stage's own slot and points the
// stage at it.
void put_stage_entries(synthetic_program& program, uint32_t stage, const std::vector<raw_entry>& entries)
{
    // The end takes four bytes too: 63 entries need 0x100 and fit, 64 need 0x104 and would run
    // into the next stage's slot.
    if (4 * (entries.size() + 1) > stage_list_size)
        throw std::length_error("campaign waves: the stage's list is full");
    const uint32_t list = stage_lists + stage_list_size * stage;
    uint32_t a = list;
    for (const raw_entry& e : entries) {
        put_word(program, a, e.position_word);
        put_word(program, a + 2, e.script_word);
        a += 4;
    }
    put_word(program, a, end_position);
    put_word(program, a + 2, 0);
    put_long(program, stage_wave_lists_address + 8 * stage, list);
}

uint16_t shifted_position(const synthetic_program& program, uint32_t stage, uint16_t position)
{
    // Shifted in 32 bits so an overflow is caught: 0x4000 shifted by 2 is 0x10000, which would
    // wrap to 0 in 16 bits.
    const uint32_t shifted = uint32_t(position) << program.image.at(stage_wave_shifts_address + 2 * stage);
    if (shifted >= end_position)
        throw std::out_of_range("campaign waves: a position past the stage's end");
    return uint16_t(shifted);
}

// Script 5 with conditions 3 gives 0x0143; bits of the script above its low ten are lost.
uint16_t script_word(int16_t script, uint8_t conditions) { return uint16_t((uint16_t(script) << 6) | (conditions & 0x3F)); }

} // namespace

void insert_campaign_waves(synthetic_program& program, uint32_t stage, const std::vector<campaign_wave>& waves)
{
    std::vector<raw_entry> entries = stage_entries(program, stage);
    for (const campaign_wave& w : waves) {
        const raw_entry e = {uint16_t((shifted_position(program, stage, w.position) & 0xFFC0) | (w.y8 & 0x3F)),
                             script_word(w.script, w.conditions)};
        // Needs the entries already in position order. The height bits are masked off, or they
        // would decide the order among waves at one position.
        const auto at = std::upper_bound(entries.begin(), entries.end(), e, [](const raw_entry& x, const raw_entry& y) {
            return (x.position_word & 0xFFC0) < (y.position_word & 0xFFC0);
        });
        entries.insert(at, e);
    }
    put_stage_entries(program, stage, entries);
}

void replace_campaign_wave_script(synthetic_program& program, uint32_t stage, uint16_t position, int16_t script)
{
    std::vector<raw_entry> entries = stage_entries(program, stage);
    // Positions that differ only in the low six shifted bits match the same entries: with a shift
    // of 2, 0x300 and 0x30F both give 0x0C00.
    const uint16_t at = shifted_position(program, stage, position) & 0xFFC0;
    bool found = false;
    for (raw_entry& e : entries)
        if ((e.position_word & 0xFFC0) == at) {
            e.script_word = script_word(script, uint8_t(e.script_word & 0x3F));
            found = true;
        }
    if (!found)
        throw std::invalid_argument("replace_campaign_wave_script: no wave at that position");
    put_stage_entries(program, stage, entries);
}

void claim_campaign_bytes(const synthetic_program& program, uint32_t address, uint32_t size, const char* part,
                          const char* what)
{
    // Built on the first call and kept for later ones.
    static const synthetic_program base = base_program();
    // Nothing is marked here, so two claims of the same bytes both pass until one part has
    // written.
    for (uint32_t a = address; a < address + size; ++a)
        if (program.presence.at(a) != 0 && base.presence.at(a) == 0) {
            char at[16];
            std::snprintf(at, sizeof at, "%06X", a);
            throw std::logic_error(std::string(part) + ": " + what + " overlaps the pack's data at " + at);
        }
}
