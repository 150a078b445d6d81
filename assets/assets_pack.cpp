#include "assets/assets_pack.h"

#include "assets/assets_paths.h"
#include "assets/rom_set.h"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

char pack_message[512];

const char* fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(pack_message, sizeof pack_message, format, arguments);
    va_end(arguments);
    return pack_message;
}

uint32_t read_32(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void write_32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

bool valid_region_count(const assets_spec& spec) { return spec.region_count >= 1 && spec.region_count <= assets_max_regions; }

bool has_layout(const assets_spec& spec)
{
    if (!spec.layout)
        return false;
    for (int region = 0; region < spec.region_count; ++region)
        if (spec.layout[region].span_count > 0)
            return true;
    return false;
}

const char* no_layout_message(const assets_spec& spec)
{
    return fail("this build has no assets layout (assets_layout): it is to be written from the assets folder (%s "
                "--write-layout) and the game built again",
                spec.layout_tool);
}

uint64_t region_byte_sum(const assets_layout_region& region)
{
    uint64_t sum = 0;
    for (uint32_t i = 0; i < region.span_count; ++i)
        sum += region.spans[i].length;
    return sum;
}

uint64_t padded(uint64_t bytes) { return (bytes + 3) & ~uint64_t(3); }

// A region's record in the pack: its count, its spans, their bytes and the
// padding, which its CRC-32 covers (the CRC itself follows).
uint64_t region_record_size(const assets_layout_region& region)
{
    return 4 + 8ull * region.span_count + padded(region_byte_sum(region));
}

// The whole pack of the layout: the header, then each region's record and
// its CRC-32.
uint64_t whole_pack_size(const assets_spec& spec)
{
    uint64_t size = 12;
    for (int region = 0; region < spec.region_count; ++region)
        size += region_record_size(spec.layout[region]) + 4;
    return size;
}

// zlib's crc32 over any length (it takes at most 4 GB a call).
uint32_t crc32_over(uint32_t crc, const uint8_t* bytes, uint64_t length)
{
    while (length > 0) {
        uInt piece = length > 0x40000000u ? 0x40000000u : uInt(length);
        crc = uint32_t(crc32(crc, bytes, piece));
        bytes += piece;
        length -= piece;
    }
    return crc;
}

char damaged_pack[assets_path_size];

// A load that fails leaves no load in force: beginning one clears the
// loaded flag (and the region images, which no longer count).
void drop_load(const assets_spec& spec, const assets_region_target* targets)
{
    if (valid_region_count(spec))
        begin_assets_load(spec, targets);
}

uint32_t fnv1a_32(uint32_t hash, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 0x01000193u;
    return hash;
}

uint32_t fnv1a_32_word(uint32_t hash, uint32_t value)
{
    uint8_t bytes[4];
    write_32(bytes, value);
    return fnv1a_32(hash, bytes, 4);
}

const uint8_t* loaded_bytes(const void*, int region, uint32_t, const assets_span& span)
{
    if (region == region_program) {
        uint32_t left = 0;
        uint8_t* bytes = find_region_byte(region, span.start, &left);
        return bytes && left == span.length ? bytes : nullptr;
    }
    assets_region_target targets[assets_max_regions];
    board_region_targets(targets);
    return targets[region].image ? targets[region].image + span.start : nullptr;
}

const uint8_t* image_bytes(const void* context, int region, uint32_t, const assets_span& span)
{
    const uint8_t* const* images = static_cast<const uint8_t* const*>(context);
    return images[region] ? images[region] + span.start : nullptr;
}

} // namespace

uint32_t layout_version(const assets_spec& spec)
{
    uint32_t hash = 0x811C9DC5u;
    for (int region = 0; region < spec.region_count && region < assets_max_regions; ++region) {
        const assets_layout_region* layout = spec.layout ? &spec.layout[region] : nullptr;
        uint32_t count = layout ? layout->span_count : 0;
        hash = fnv1a_32_word(hash, count);
        for (uint32_t i = 0; i < count; ++i) {
            hash = fnv1a_32_word(hash, layout->spans[i].start);
            hash = fnv1a_32_word(hash, layout->spans[i].length);
        }
    }
    return spec.version ? spec.version(hash) : hash;
}

bool has_pack_tag(const assets_spec& spec, const char* path)
{
    if (!is_regular_file(path, nullptr))
        return false;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char tag[4];
    bool tagged = std::fread(tag, 1, 4, file) == 4 && std::memcmp(tag, spec.tag, 4) == 0;
    std::fclose(file);
    return tagged;
}

namespace {

// Where a pack's bytes are read from: an image in memory or the file itself
// (whose regions are read straight into their images, without a copy of the
// whole file).
struct pack_source {
    uint64_t size;
    const uint8_t* bytes; // the image, or none
    std::FILE* file;      // else the file
    // `length` bytes from `offset` (within size) to `out`; false when the file
    // does not give them.
    bool read(uint64_t offset, void* out, size_t length) const
    {
        if (bytes) {
            std::memcpy(out, bytes + offset, length);
            return true;
        }
        return fseeko(file, off_t(offset), SEEK_SET) == 0 && std::fread(out, 1, length, file) == length;
    }
};

constexpr const char* unreadable_pack = "the assets pack cannot be read";

// `path` is the pack's file, or none for an image in memory.
const char* damaged_message(const char* path, const assets_spec& spec, int region)
{
    // A file is remembered for the conversion that makes it again (a path
    // too long to keep is not remembered).
    if (path)
        (void)format_path(damaged_pack, sizeof damaged_pack, "%s", path);
    return fail("the assets pack %.300s is damaged (its %s region): it is made again when the game starts with the "
                "ROM set beside it, or with --prepare --game=dustmoor.zip",
                path ? path : "in memory", spec.regions[region].name);
}

// The CRC-32 of `length` bytes of the source from `offset`, read in pieces;
// false when the source does not give them.
bool source_crc(const pack_source& source, uint64_t offset, uint64_t length, uint32_t* crc)
{
    std::vector<uint8_t> piece(size_t(length < 0x10000 ? length : 0x10000));
    while (length > 0) {
        size_t count = size_t(length < piece.size() ? length : piece.size());
        if (!source.read(offset, piece.data(), count))
            return false;
        *crc = uint32_t(crc32(*crc, piece.data(), uInt(count)));
        offset += count;
        length -= count;
    }
    return true;
}

// Checks a pack's frame (tag, format, version, size and this game's layout)
// and finds where each region's record lies in it, with the CRC-32 of its
// count and spans so far; the failure's text, or none.
const char* check_pack_frame(const assets_spec& spec, const pack_source& source, const char* path,
                             uint64_t* data_offsets, uint32_t* crcs)
{
    if (!has_layout(spec))
        return no_layout_message(spec);
    const uint64_t size = source.size;
    uint8_t head[12];
    if (!source.read(0, head, size < 12 ? size_t(size) : 12))
        return fail("%s", unreadable_pack);
    if (size < 4 || std::memcmp(head, spec.tag, 4) != 0)
        return fail("the file is not an assets pack");
    // A pack is this game's size whatever its bytes say: a shorter one was cut.
    const uint64_t whole = whole_pack_size(spec);
    auto cut_short = [&] {
        return fail("the assets pack is cut short at byte %llu (a whole one is %llu bytes long)",
                    static_cast<unsigned long long>(size), static_cast<unsigned long long>(whole));
    };
    if (size < 12)
        return cut_short();
    uint32_t format = read_32(head + 4);
    if (format != assets_pack_format)
        return fail("the assets pack is of another format (%u; this game reads %u): it is to be made again", format,
                    assets_pack_format);
    uint32_t version = read_32(head + 8);
    uint32_t build_version = layout_version(spec);
    if (version != build_version)
        return fail("the assets pack is of another version of the game (%08X; this one reads %08X): it is to be made "
                    "again from the ROM set",
                    version, build_version);
    if (size < whole)
        return cut_short();
    if (size > whole)
        return fail("the assets pack holds more than this game's layout");

    uint64_t offset = 12;
    std::vector<uint8_t> listed;
    for (int region = 0; region < spec.region_count; ++region) {
        const assets_layout_region& layout = spec.layout[region];
        const uint64_t record = region_record_size(layout);
        listed.resize(4 + 8 * size_t(layout.span_count));
        if (!source.read(offset, listed.data(), listed.size()))
            return fail("%s", unreadable_pack);
        bool same = read_32(listed.data()) == layout.span_count;
        for (uint32_t i = 0; same && i < layout.span_count; ++i) {
            const uint8_t* entry = listed.data() + 4 + 8 * size_t(i);
            same = read_32(entry) == layout.spans[i].start && read_32(entry + 4) == layout.spans[i].length;
        }
        if (!same) {
            // Spans of another layout under this build's version were
            // damaged on the way, unless the region's CRC-32 vouches for them.
            uint32_t crc = 0;
            uint8_t stored[4];
            if (!source_crc(source, offset, record, &crc) || !source.read(offset + record, stored, 4))
                return fail("%s", unreadable_pack);
            if (crc != read_32(stored))
                return damaged_message(path, spec, region);
            return fail("the assets pack does not hold this game's layout");
        }
        crcs[region] = uint32_t(crc32(0, listed.data(), uInt(listed.size())));
        data_offsets[region] = offset + listed.size();
        offset += record + 4;
    }
    return nullptr;
}

// The region images are written whole: their pages are taken in one call
// ahead of the clearing and the read, not one fault a page inside them (a third of the read's
// time). Where the kernel cannot, the read takes them as before.
void take_image_pages(const assets_spec& spec, const assets_region_target* targets)
{
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    for (int region = 0; targets && region < spec.region_count; ++region) {
        if (spec.regions[region].kept_in_pieces || !targets[region].image)
            continue;
        uintptr_t from = (uintptr_t(targets[region].image) + page - 1) & ~(page - 1);
        uintptr_t to = (uintptr_t(targets[region].image) + spec.regions[region].size) & ~(page - 1);
        if (to > from)
            madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    }
#else
    (void)spec;
    (void)targets;
#endif
}

// Loads a pack from its source: its frame checked first, then each span's
// bytes read into the region's image where it has one (else through a buffer
// into the loader's pieces).
const char* load_pack(const assets_spec& spec, const pack_source& source, const char* path,
                      const assets_region_target* targets)
{
    if (!valid_region_count(spec))
        return fail("a game of %d regions", spec.region_count);
    // Where each region's bytes lie in the pack, once the whole frame is
    // checked, and the CRC-32 of each region's record as far as it is read.
    uint64_t data_offsets[assets_max_regions];
    uint32_t crcs[assets_max_regions];
    if (const char* message = check_pack_frame(spec, source, path, data_offsets, crcs)) {
        drop_load(spec, targets);
        return message;
    }

    // The pieces fill every span of the layout: the images are cleared only
    // around them.
    take_image_pages(spec, targets);
    if (const char* message = begin_assets_load(spec, targets, spec.layout))
        return message;
    std::vector<uint8_t> buffer;
    for (int region = 0; region < spec.region_count; ++region) {
        const assets_layout_region& layout = spec.layout[region];
        uint8_t* image = spec.regions[region].kept_in_pieces || !targets ? nullptr : targets[region].image;
        uint64_t at = data_offsets[region];
        for (uint32_t i = 0; i < layout.span_count; ++i) {
            const assets_span& span = layout.spans[i];
            uint8_t* place = image ? image + span.start : nullptr;
            if (!place) {
                buffer.resize(span.length);
                place = buffer.data();
            }
            const char* message = nullptr;
            if (!source.read(at, place, span.length))
                message = fail("%s", unreadable_pack);
            else if (!add_region_piece(region, span.start, place, span.length))
                message = fail("%s", assets_message());
            if (message) {
                drop_load(spec, targets);
                return message;
            }
            crcs[region] = crc32_over(crcs[region], place, span.length);
            at += span.length;
        }
        // The padding, then the CRC-32 of the whole record.
        uint8_t tail[8];
        size_t padding = size_t(padded(at - data_offsets[region]) - (at - data_offsets[region]));
        if (!source.read(at, tail, padding + 4)) {
            drop_load(spec, targets);
            return fail("%s", unreadable_pack);
        }
        if (uint32_t(crc32(crcs[region], tail, uInt(padding))) != read_32(tail + padding)) {
            drop_load(spec, targets);
            return damaged_message(path, spec, region);
        }
    }
    return finish_assets_load();
}

} // namespace

const char* read_pack_file(const assets_spec& spec, const char* path, const assets_region_target* targets)
{
    damaged_pack[0] = 0;
    // No pack is larger than the regions it can hold, its span lists aside.
    uint64_t size = 0;
    std::FILE* file = nullptr;
    if (is_regular_file(path, &size) && size <= largest_rom_archive)
        file = std::fopen(path, "rb");
    if (!file) {
        drop_load(spec, targets);
        return fail("%s", unreadable_pack);
    }
    const char* message = load_pack(spec, {size, nullptr, file}, path, targets);
    std::fclose(file);
    return message;
}

const char* load_pack_image(const assets_spec& spec, const uint8_t* bytes, size_t size,
                            const assets_region_target* targets)
{
    return load_pack(spec, {size, bytes, nullptr}, nullptr, targets);
}

uint8_t* build_pack_image(const assets_spec& spec, pack_bytes_source source, const void* context, size_t* size,
                          char* message, size_t message_size)
{
    auto report = [&](const char* text) {
        std::snprintf(message, message_size, "%s", text);
        return nullptr;
    };
    if (!valid_region_count(spec))
        return report(fail("a game of %d regions", spec.region_count));
    if (!has_layout(spec))
        return report(no_layout_message(spec));
    for (int region = 0; region < spec.region_count; ++region) {
        const assets_layout_region& layout = spec.layout[region];
        uint64_t region_size = spec.regions[region].size;
        for (uint32_t i = 0; i < layout.span_count; ++i) {
            const assets_span& span = layout.spans[i];
            if (span.start > region_size || span.length > region_size - span.start)
                return report(fail("the assets' layout is past the %s region's end (%X)", spec.regions[region].name,
                                   span.start));
        }
    }
    uint64_t total = whole_pack_size(spec);
    uint8_t* image = total <= SIZE_MAX ? static_cast<uint8_t*>(std::calloc(size_t(total), 1)) : nullptr;
    if (!image)
        return report(fail("no memory for the assets pack"));
    std::memcpy(image, spec.tag, 4);
    write_32(image + 4, assets_pack_format);
    write_32(image + 8, layout_version(spec));
    size_t offset = 12;
    for (int region = 0; region < spec.region_count; ++region) {
        const assets_layout_region& layout = spec.layout[region];
        const size_t record = offset;
        write_32(image + offset, layout.span_count);
        offset += 4;
        for (uint32_t i = 0; i < layout.span_count; ++i, offset += 8) {
            write_32(image + offset, layout.spans[i].start);
            write_32(image + offset + 4, layout.spans[i].length);
        }
        size_t start = offset;
        for (uint32_t i = 0; i < layout.span_count; ++i) {
            const assets_span& span = layout.spans[i];
            const uint8_t* bytes = source(context, region, i, span);
            if (!bytes) {
                std::free(image);
                return report(fail("the %s region's bytes at %X are not there to pack", spec.regions[region].name,
                                   span.start));
            }
            std::memcpy(image + offset, bytes, span.length);
            offset += span.length;
        }
        offset = start + size_t(padded(offset - start));
        write_32(image + offset, crc32_over(0, image + record, offset - record));
        offset += 4;
    }
    *size = offset;
    return image;
}

const char* assets_pack_write_reason = nullptr;

const char* write_pack_file(const assets_spec& spec, const char* path)
{
    assets_pack_write_reason = nullptr;
    if (!valid_region_count(spec))
        return fail("a game of %d regions", spec.region_count);
    bool any_spans = false;
    for (int region = 0; region < spec.region_count; ++region)
        any_spans = any_spans || region_spans(region, nullptr) > 0;
    if (!any_spans)
        return fail("no assets have been loaded to pack");
    if (!has_layout(spec))
        return no_layout_message(spec);
    for (int region = 0; region < spec.region_count; ++region) {
        const assets_span* spans = nullptr;
        uint32_t count = region_spans(region, &spans);
        const assets_layout_region& layout = spec.layout[region];
        bool same = count == layout.span_count;
        for (uint32_t i = 0; same && i < count; ++i)
            same = spans[i].start == layout.spans[i].start && spans[i].length == layout.spans[i].length;
        if (!same)
            return fail("the assets loaded do not have this build's layout (their %s region differs): the layout "
                        "(assets_layout) is to be written again from them (%s --write-layout) and the game built again",
                        spec.regions[region].name, spec.layout_tool);
    }
    char build_message[512];
    size_t size = 0;
    uint8_t* image = build_pack_image(spec, loaded_bytes, nullptr, &size, build_message, sizeof build_message);
    if (!image)
        return fail("%s", build_message);

    // The new pack replaces the old one only once it is whole on disk.
    struct pack_image {
        const uint8_t* bytes;
        size_t size;
    } whole = {image, size};
    replace_result result = replace_file(
        path,
        [](std::FILE* file, const void* context) {
            const pack_image& pack = *static_cast<const pack_image*>(context);
            return std::fwrite(pack.bytes, 1, pack.size, file) == pack.size;
        },
        &whole);
    const char* system_reason = result == replace_result::replaced ? nullptr : replace_failure_reason(result, path);
    std::free(image);
    if (result == replace_result::not_a_file) {
        assets_pack_write_reason = "not a regular file, so it is not written over";
        return fail("the assets pack cannot be written");
    }
    if (result == replace_result::too_long)
        return fail("%s", path_too_long_message(path));
    if (result != replace_result::replaced) {
        // The pack's folder and the system's reason (a folder that is missing
        // or read-only, a full disk): the set was good, the place is not.
        static char reason[assets_path_size + 160];
        size_t folder_length = folder_part_length(path);
        if (folder_length > 0)
            std::snprintf(reason, sizeof reason, "the folder %.*s: %s", int(folder_length), path, system_reason);
        else
            std::snprintf(reason, sizeof reason, "the working folder: %s", system_reason);
        assets_pack_write_reason = reason;
        return fail("the assets pack cannot be written");
    }
    return nullptr;
}

const char* load_from_region_images(const assets_spec& spec, uint8_t* const* images,
                                    const assets_region_target* targets)
{
    if (!valid_region_count(spec))
        return fail("a game of %d regions", spec.region_count);
    char build_message[512];
    size_t size = 0;
    uint8_t* image = build_pack_image(spec, image_bytes, images, &size, build_message, sizeof build_message);
    // An image that is not also one the load fills (the 68000 program's) is cleared.
    for (int region = 0; region < spec.region_count; ++region) {
        uint8_t* source = images[region];
        bool loaded_into = false;
        for (int other = 0; other < spec.region_count; ++other)
            loaded_into = loaded_into || (source && targets[other].image == source);
        if (source && !loaded_into)
            std::memset(source, 0, size_t(spec.regions[region].size));
    }
    if (!image) {
        drop_load(spec, targets);
        return fail("%s", build_message);
    }
    const char* message = load_pack_image(spec, image, size, targets);
    std::free(image);
    return message;
}

bool is_assets_pack(const char* path) { return has_pack_tag(assets_pack_spec, path); }

const char* damaged_assets_pack() { return damaged_pack; }

void set_aside_damaged_pack(const char* path)
{
    if (!damaged_pack[0] || std::strcmp(path, damaged_pack) != 0)
        return;
    damaged_pack[0] = 0;
    char aside[assets_path_size];
    if (!format_path(aside, sizeof aside, "%s.bad", path) || std::rename(path, aside) != 0) {
        std::fprintf(stderr, "The damaged assets pack %s cannot be kept aside: it is written over\n", path);
        return;
    }
    std::fprintf(stderr, "The damaged assets pack %s is kept as %s\n", path, aside);
}

const char* read_assets_pack(const char* path)
{
    assets_region_target targets[assets_max_regions];
    board_region_targets(targets);
    return read_pack_file(assets_pack_spec, path, targets);
}

const char* write_assets_pack(const char* path) { return write_pack_file(assets_pack_spec, path); }

uint32_t assets_layout_version() { return layout_version(assets_pack_spec); }
