// The assets loader: a load begins, adds pieces of bytes at places in the
// regions, and finishes; finishing turns what was added into each region's
// sorted list of spans. The program region keeps its pieces (with their own
// copies of the bytes); every other region loads into a fixed image.
#include "assets/assets_loader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One added run of bytes. The piece owns `bytes`, a malloc copy that clear_slot frees.
struct region_piece {
    uint32_t start;
    uint32_t length;
    uint8_t* bytes;
};

// What the loader holds for one region. A region kept in pieces fills `pieces` as it is added to
// and gets its spans at the finish; any other has only spans, its bytes lying in the target's
// image.
struct region_slot {
    assets_region_target target;
    region_piece* pieces;
    uint32_t piece_count;
    uint32_t piece_capacity;
    assets_span* spans;
    uint32_t span_count;
    uint32_t span_capacity;
    // The index of the piece that the last search found. It is a hint that find_region_byte checks
    // against the address before use, so a sort that moves the pieces does no harm.
    uint32_t cached_piece;
    // The gap between pieces that the last read outside them fell in, from
    // gap_start for gap_length bytes: reads that walk through a gap (the
    // boot ROM test reads every program address in order) take no search.
    uint32_t gap_start;
    uint32_t gap_length;
};

struct loader_record {
    // Kept by address, so the caller's spec must outlive the load. None, as before the first load
    // or after a bad region count, makes valid_region refuse every region.
    const assets_spec* spec;
    region_slot regions[assets_max_regions];
    bool loaded;
    // Counts every change of the pieces: readers that keep pointers into
    // them know when to look them up again.
    uint32_t serial;
    char message[512];
};

loader_record loader;

// Every failure also ends the load in force, so after a refused piece the lookups give nothing
// until a load finishes. The text returned is the shared buffer, which the next failure or begin
// overwrites.
const char* fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(loader.message, sizeof loader.message, format, arguments);
    va_end(arguments);
    loader.loaded = false;
    return loader.message;
}

// Grows an array to twice the needed count plus 18 when it is full.
template <typename element>
bool make_room(element*& items, uint32_t count, uint32_t& capacity)
{
    if (count < capacity)
        return true;
    // An empty array gets room for 20 and a full one of 20 gets room for 60. The sum is made in 64
    // bits so that a count near the 32-bit limit is refused, not wrapped to a small capacity.
    uint64_t wanted = (uint64_t(count) + 1) * 2 + 18;
    if (wanted > 0xFFFFFFFFu)
        return false;
    void* grown = std::realloc(items, wanted * sizeof(element));
    if (!grown)
        return false;
    items = static_cast<element*>(grown);
    capacity = uint32_t(wanted);
    return true;
}

void clear_slot(region_slot& slot)
{
    for (uint32_t i = 0; i < slot.piece_count; ++i)
        std::free(slot.pieces[i].bytes);
    std::free(slot.pieces);
    std::free(slot.spans);
    // This also resets the target, the cached piece and the gap, so nothing remembered from one
    // load is used on the next.
    slot = {};
    ++loader.serial;
}

bool append_span(region_slot& slot, uint32_t start, uint32_t length)
{
    if (!make_room(slot.spans, slot.span_count, slot.span_capacity)) {
        fail("no memory for the assets' spans");
        return false;
    }
    slot.spans[slot.span_count++] = {start, length};
    return true;
}

bool valid_region(int region)
{
    return loader.spec && region >= 0 && region < loader.spec->region_count;
}

// Clears `size` bytes of an image but the spans that are to be written over;
// spans out of ascending order, overlapping or past the end clear it all.
void clear_outside(uint8_t* image, uint64_t size, const assets_layout_region* filled)
{
    uint64_t cleared_to = 0;
    bool in_order = filled != nullptr;
    for (uint32_t i = 0; in_order && i < filled->span_count; ++i) {
        const assets_span& span = filled->spans[i];
        in_order = span.start >= cleared_to && uint64_t(span.start) + span.length <= size;
        cleared_to = in_order ? uint64_t(span.start) + span.length : cleared_to;
    }
    if (!in_order) {
        std::memset(image, 0, size);
        return;
    }
    // For a size of 100 and the spans {10, 5} and {20, 10} this clears 0 to 9, 15 to 19 and 30 to
    // 99. A list with no spans has the whole image cleared by the last memset.
    cleared_to = 0;
    for (uint32_t i = 0; i < filled->span_count; ++i) {
        const assets_span& span = filled->spans[i];
        std::memset(image + cleared_to, 0, size_t(span.start - cleared_to));
        cleared_to = uint64_t(span.start) + span.length;
    }
    std::memset(image + cleared_to, 0, size_t(size - cleared_to));
}

} // namespace

const char* begin_assets_load(const assets_spec& spec, const assets_region_target* targets,
                              const assets_layout_region* filled)
{
    for (region_slot& slot : loader.regions)
        clear_slot(slot);
    loader.loaded = false;
    loader.message[0] = 0;
    loader.spec = &spec;
    if (spec.region_count < 1 || spec.region_count > assets_max_regions) {
        loader.spec = nullptr;
        return fail("a game of %d regions", spec.region_count);
    }
    for (int r = 0; r < spec.region_count; ++r) {
        const assets_region& region = spec.regions[r];
        if (!region.kept_in_pieces && !(targets && targets[r].image))
            return fail("the %s region has no memory to load into", region.name);
    }
    for (int r = 0; r < spec.region_count; ++r) {
        const assets_region& region = spec.regions[r];
        assets_region_target target = targets ? targets[r] : assets_region_target{};
        loader.regions[r].target = target;
        const assets_layout_region* spans = filled ? &filled[r] : nullptr;
        if (target.image)
            clear_outside(target.image, region.size, spans);
        if (target.presence)
            clear_outside(target.presence, region.size, spans);
    }
    return nullptr;
}

bool add_region_piece(int region, uint32_t start, const uint8_t* bytes, uint32_t length)
{
    if (!valid_region(region)) {
        fail("no such region");
        return false;
    }
    const assets_region& description = loader.spec->regions[region];
    // The start is compared first so that the subtraction cannot wrap. In a region of 0x100 bytes,
    // a piece at 0xF0 may have 0x10 bytes but not 0x11, and one at 0x100 passes only when it is
    // empty.
    if (start > description.size || length > description.size - start) {
        fail("a piece past the %s region's end (%X)", description.name, start);
        return false;
    }
    if (length == 0)
        return true;
    region_slot& slot = loader.regions[region];
    if (description.kept_in_pieces) {
        if (!make_room(slot.pieces, slot.piece_count, slot.piece_capacity)) {
            fail("no memory for the programs' data");
            return false;
        }
        uint8_t* copy = static_cast<uint8_t*>(std::malloc(length));
        if (!copy) {
            fail("no memory for the programs' data");
            return false;
        }
        std::memcpy(copy, bytes, length);
        slot.pieces[slot.piece_count++] = {start, length, copy};
        // The new piece may lie in the remembered gap, which would otherwise hide it from lookups.
        slot.gap_length = 0;
        ++loader.serial;
    } else if (!append_span(slot, start, length)) {
        return false;
    }
    // A caller may have put the bytes in the image already, as the pack reader does, and then
    // there is nothing to move. memmove also allows a source that overlaps its place.
    if (slot.target.image && slot.target.image + start != bytes)
        std::memmove(slot.target.image + start, bytes, length);
    if (slot.target.presence)
        std::memset(slot.target.presence + start, 1, length);
    return true;
}

// Turns a map with one byte per address into pieces, one for each run of non-zero marks: 0 1 1 0 1
// gives a piece of 2 bytes at 1 and one of 1 byte at 4. A failure midway leaves the earlier runs
// added.
bool add_region_runs(int region, const uint8_t* bytes, const uint8_t* presence)
{
    if (!valid_region(region)) {
        fail("no such region");
        return false;
    }
    uint64_t size = loader.spec->regions[region].size;
    uint64_t place = 0;
    while (place < size) {
        if (!presence[place]) {
            ++place;
            continue;
        }
        uint64_t end = place + 1;
        while (end < size && presence[end])
            ++end;
        if (!add_region_piece(region, uint32_t(place), bytes + place, uint32_t(end - place)))
            return false;
        place = end;
    }
    return true;
}

const char* finish_assets_load()
{
    if (!loader.spec)
        return fail("no load has begun");
    for (int r = 0; r < loader.spec->region_count; ++r) {
        const assets_region& description = loader.spec->regions[r];
        region_slot& slot = loader.regions[r];
        if (description.kept_in_pieces) {
            std::sort(slot.pieces, slot.pieces + slot.piece_count,
                      [](const region_piece& a, const region_piece& b) { return a.start < b.start; });
            slot.span_count = 0;
            for (uint32_t i = 0; i < slot.piece_count; ++i) {
                const region_piece& piece = slot.pieces[i];
                if (i > 0) {
                    const region_piece& previous = slot.pieces[i - 1];
                    // After the sort only neighbours need comparing. A piece at 0x100 of 0x20
                    // bytes clashes with one at 0x110 but not with one at 0x120; pieces that touch
                    // stay separate spans.
                    if (uint64_t(piece.start) < uint64_t(previous.start) + previous.length)
                        return fail("%s: two pieces at %05X", description.name, piece.start);
                }
                if (!append_span(slot, piece.start, piece.length))
                    return loader.message;
            }
        } else if (slot.span_count > 0) {
            std::sort(slot.spans, slot.spans + slot.span_count, [](const assets_span& a, const assets_span& b) {
                return a.start != b.start ? a.start < b.start : a.length < b.length;
            });
            // Merges in place, `kept` being the last merged span and never ahead of the one read.
            // {0, 4} and {4, 4} touch and become {0, 8}; {2, 3} after {0, 8} would lie inside it
            // and change nothing.
            uint32_t kept = 0;
            for (uint32_t i = 1; i < slot.span_count; ++i) {
                assets_span& last = slot.spans[kept];
                uint64_t last_end = uint64_t(last.start) + last.length;
                const assets_span& span = slot.spans[i];
                uint64_t span_end = uint64_t(span.start) + span.length;
                if (span.start > last_end)
                    slot.spans[++kept] = span;
                else if (span_end > last_end)
                    last.length = uint32_t(span_end - last.start);
            }
            slot.span_count = kept + 1;
        }
    }
    loader.loaded = true;
    ++loader.serial;
    return nullptr;
}

// The spans belong to the loader and are freed when the next load begins, so callers must neither
// free them nor keep them past it.
uint32_t region_spans(int region, const assets_span** spans)
{
    if (spans)
        *spans = nullptr;
    if (!loader.loaded || !valid_region(region))
        return 0;
    const region_slot& slot = loader.regions[region];
    if (spans && slot.span_count)
        *spans = slot.spans;
    return slot.span_count;
}

uint8_t* find_region_byte(int region, uint32_t address, uint32_t* bytes_left)
{
    if (!loader.loaded || !valid_region(region))
        return nullptr;
    region_slot& slot = loader.regions[region];
    if (slot.piece_count == 0)
        return nullptr;
    uint32_t index = slot.cached_piece;
    // The unsigned subtraction tests both ends at once: an address below the start wraps to a
    // large number, beyond the piece's length.
    if (index >= slot.piece_count || address - slot.pieces[index].start >= slot.pieces[index].length) {
        if (address - slot.gap_start < slot.gap_length)
            return nullptr;
        // The first piece whose start lies above the address; the one before must hold it.
        uint32_t low = 0, high = slot.piece_count;
        // With pieces at 0x100 and 0x200, the address 0x180 ends with `low` at 1, so only piece 0
        // can hold it.
        while (low < high) {
            uint32_t middle = low + (high - low) / 2;
            if (slot.pieces[middle].start > address)
                high = middle;
            else
                low = middle + 1;
        }
        if (low == 0 || address - slot.pieces[low - 1].start >= slot.pieces[low - 1].length) {
            // The gap from the end of the piece below (or 0) to the start of
            // the piece above (or the top of the address space).
            slot.gap_start = low == 0 ? 0 : slot.pieces[low - 1].start + slot.pieces[low - 1].length;
            slot.gap_length = (low < slot.piece_count ? slot.pieces[low].start : 0xFFFFFFFFu) - slot.gap_start;
            return nullptr;
        }
        index = low - 1;
        slot.cached_piece = index;
    }
    const region_piece& piece = slot.pieces[index];
    // Counts from the address to the piece's end, the addressed byte included: 0x10 bytes into a
    // piece of 0x40 leaves 0x30.
    if (bytes_left)
        *bytes_left = piece.start + piece.length - address;
    return piece.bytes + (address - piece.start);
}

const char* assets_message() { return loader.message; }

uint32_t assets_load_serial() { return loader.serial; }

uint32_t count_program_spans() { return region_spans(region_program, nullptr); }

uint8_t* find_program_byte(uint32_t address)
{
    // Only the low 24 bits count, as on the 68000's address bus, so 0xFF001234 finds the byte at
    // 0x001234.
    return find_region_byte(region_program, address & 0xFFFFFF, nullptr);
}

uint32_t get_region_spans(int region, const assets_span** spans) { return region_spans(region, spans); }
