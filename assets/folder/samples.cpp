/*
 * The image of the sound region is built from a text list whose lines either give bytes as hex or
 * name a WAV file with its place, length and kind. load_samples reads the list and
 * read_samples_list walks it: a WAV's levels pass through parse_wav_levels and convert_levels, and
 * both sorts of line end in place_bytes. That function records which line gave an address, so
 * overlapping lines must agree, and a load succeeds only when no address is left out. Failures are
 * returned as a pointer to one shared message buffer, with null for success.
 */
#include "assets/folder/samples.h"

#include "assets/assets_paths.h"
#include "assets/folder/folder_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Holds one failure text at a time, which the next failure overwrites.
char message[512];

// Put together byte by byte, so neither the host's byte order nor the alignment matters. The casts
// come first because shifting a promoted int by 24 could overflow.
uint32_t little_endian_32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

unsigned little_endian_16(const uint8_t* bytes) { return unsigned(bytes[0]) | unsigned(bytes[1]) << 8; }

// The steps of the chip's 4-bit ADPCM, by nibble.
const int vadpcm_steps[16] = {0, 1, 2, 4, 8, 16, 32, 64, -128, -64, -32, -16, -8, -4, -2, -1};

// Searches the table backwards, from step to nibble: 8 gives 4, while 3 is not in the table and
// gives -1.
int nibble_of_step(int step)
{
    for (int nibble = 0; nibble < 16; ++nibble)
        if (vadpcm_steps[nibble] == step)
            return nibble;
    return -1;
}

// What one load keeps: the bytes given so far and which line gave each.
struct samples_state {
    // One byte per address of the region, 1 once a line has given it.
    uint8_t* given;
    // For each address the index in labels of the last line that gave it; it means something only
    // where given is set.
    uint32_t* owners;
    // Grows with the lines, which may move the array, so owners keeps indices and not pointers.
    char (*labels)[128];
    size_t label_count;
    size_t label_capacity;
};

const char* no_memory() { return std::strcpy(message, "no memory for the sound's assets"); }

// Puts one line's bytes into the image. Lines may overlap as long as they give the same bytes;
// otherwise the message names both lines and the address.
const char* place_bytes(samples_state& state, uint8_t* image, const char* label, uint32_t place,
                        const uint8_t* bytes, size_t count)
{
    if (!grow_array(state.labels, state.label_capacity, state.label_count + 1))
        return no_memory();
    // Labels of more than 127 characters are cut here, which affects only the messages.
    std::snprintf(state.labels[state.label_count], sizeof state.labels[0], "%s", label);
    const uint32_t owner = uint32_t(state.label_count++);
    // Compared without a sum that could wrap.
    if (place > sample_region_size || count > sample_region_size - place) {
        // The last address is worked out in 64 bits, so that a place near the top of 32 bits is
        // still printed right.
        std::snprintf(message, sizeof message, "%s: %06X-%06llX runs past the region's end", label, place,
                      (unsigned long long)place + count - 1);
        return message;
    }
    // All bytes are compared before any is written, so a refused line leaves the image as it was.
    for (size_t i = 0; i < count; ++i) {
        size_t address = place + i;
        if (state.given[address] && image[address] != bytes[i]) {
            std::snprintf(message, sizeof message, "%s and %s differ at %06zX", label,
                          state.labels[state.owners[address]], address);
            return message;
        }
    }
    std::memcpy(image + place, bytes, count);
    std::memset(state.given + place, 1, count);
    // The newest line takes over shared addresses too, so a later conflict is reported against it.
    for (size_t i = 0; i < count; ++i)
        state.owners[place + i] = owner;
    return nullptr;
}

// Reads digits in pairs up to the terminator, so 0F80 gives 0F and 80. The output needs room for
// half as many bytes as there are digits.
bool parse_hex_bytes(const char* hex, uint8_t* out)
{
    for (size_t i = 0; hex[2 * i]; ++i) {
        int high = hex_digit_value(hex[2 * i]), low = hex_digit_value(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = uint8_t(high << 4 | low);
    }
    return true;
}

const char* line_message(size_t line_number, const char* first, const char* what)
{
    std::snprintf(message, sizeof message, "samples.txt, line %zu (%.100s): %s", line_number, first, what);
    return message;
}

// Turns a sample's levels into the region's bytes by kind; a new buffer.
const char* convert_levels(const char* kind, const uint8_t* levels, size_t count, size_t line_number,
                           const char* name, uint8_t** bytes, size_t* byte_count)
{
    bool vadpcm = std::strcmp(kind, "vadpcm") == 0;
    // Two vadpcm levels share a byte and an odd last one gets none: 5 levels make 2 bytes.
    size_t size = vadpcm ? count / 2 : count;
    // At least one byte is asked for, because malloc may return null for 0 and that would look
    // like a lack of memory.
    uint8_t* out = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!out)
        return no_memory();
    if (!vadpcm) {
        // Flipping the top bit turns unsigned levels into signed ones, so the middle level 0x80
        // becomes 0. The kind raw keeps the levels as they are.
        bool flip = std::strcmp(kind, "pcm") == 0;
        for (size_t i = 0; i < count; ++i)
            out[i] = flip ? uint8_t(levels[i] ^ 0x80) : levels[i];
    } else {
        // The first step is taken from 0, so each sample is coded independently of the others.
        int previous = 0;
        for (size_t i = 0; i < count; ++i) {
            int level = levels[i] ^ 0x80;
            // The difference wraps to 8 bits. Level 0x90 becomes 0x10, and from 0 that is a step
            // of 16, nibble 5; going from 0x40 to 0xC0 is a step of -128, nibble 8.
            int step = int(int8_t(uint8_t(level - previous)));
            int nibble = nibble_of_step(step);
            // The coding must be exact: a step the table lacks is an error and is not rounded to a
            // near one.
            if (nibble < 0) {
                std::free(out);
                std::snprintf(message, sizeof message,
                              "samples.txt, line %zu (%.100s): level %zu: a step of %d, which no nibble gives",
                              line_number, name, i, step);
                return message;
            }
            previous = level;
            // The first level of a pair fills the low nibble and the second the high one, so
            // nibbles 5 and 1 make 0x15. The test skips the odd last level, which has no byte.
            if (i / 2 < size)
                out[i / 2] = (i & 1) ? uint8_t(out[i / 2] | nibble << 4) : uint8_t(nibble);
        }
    }
    *bytes = out;
    *byte_count = size;
    return nullptr;
}

// One more than the five fields of a sample line, so that an extra token is noticed and the word
// in can be seen as the sixth.
constexpr size_t looked_at_tokens = 6;

const char* read_samples_list(const char* folder, const char* text, size_t size, uint8_t* image,
                              samples_state& state)
{
    line_reader reader = {text, size, 0};
    const char* line;
    size_t length;
    size_t line_number = 0;
    while (next_line(reader, &line, &length)) {
        ++line_number;
        // Lets lists with Windows line ends pass; otherwise the \r would stick to the last token.
        if (length && line[length - 1] == '\r')
            --length;
        char tokens[looked_at_tokens][256];
        const char* token_starts[looked_at_tokens];
        size_t token_lengths[looked_at_tokens];
        size_t count = 0;
        for (size_t at = 0; at < length && count < looked_at_tokens;) {
            while (at < length && (line[at] == ' ' || line[at] == '\t'))
                ++at;
            if (at >= length)
                break;
            size_t start = at;
            while (at < length && line[at] != ' ' && line[at] != '\t')
                ++at;
            token_starts[count] = line + start;
            token_lengths[count] = at - start;
            // The copy is cut at 255 characters, but token_lengths keeps the true length, so later
            // checks can tell that a token was cut.
            size_t kept = at - start < 255 ? at - start : 255;
            std::memcpy(tokens[count], line + start, kept);
            tokens[count][kept] = 0;
            ++count;
        }
        if (count == 0 || tokens[0][0] == '#')
            continue;
        const char* first = tokens[0];
        if (std::strcmp(first, "bytes") == 0) {
            if (count != 3)
                return line_message(line_number, first, count < 3 ? "a token is missing" : "an extra token");
            uint32_t place = 0;
            // A cut token could still parse, as a different number, so it is refused by its true
            // length.
            if (token_lengths[1] > 255 || !parse_hex32(tokens[1], &place))
                return line_message(line_number, first, "the place is not a hex number");
            // The hex is taken from the line itself: it may be longer than a token buffer.
            size_t digits = token_lengths[2];
            if (digits % 2)
                return line_message(line_number, first, "the hex has an odd number of digits");
            char* hex = static_cast<char*>(std::malloc(digits + 1));
            uint8_t* bytes = static_cast<uint8_t*>(std::malloc(digits / 2 + 1));
            if (!hex || !bytes) {
                std::free(hex);
                std::free(bytes);
                return no_memory();
            }
            std::memcpy(hex, token_starts[2], digits);
            hex[digits] = 0;
            // A zero byte inside the token would end parse_hex_bytes early and leave bytes unset,
            // so the length is checked first.
            bool good = std::strlen(hex) == digits && parse_hex_bytes(hex, bytes);
            std::free(hex);
            if (!good) {
                std::free(bytes);
                return line_message(line_number, first, "the hex is not a hex number");
            }
            char label[300];
            std::snprintf(label, sizeof label, "bytes %.200s", tokens[1]);
            const char* failure = place_bytes(state, image, label, place, bytes, digits / 2);
            // place_bytes has copied the bytes into the image, so the buffer can go whether or not
            // it succeeded.
            std::free(bytes);
            if (failure)
                return failure;
            continue;
        }
        // Such a line places nothing itself. Its addresses still have to be given by other lines,
        // or the last check fails.
        if (count >= 6 && std::strcmp(tokens[5], "in") == 0)
            continue;
        if (count != 5)
            return line_message(line_number, first, count < 5 ? "a token is missing" : "an extra token");
        uint32_t place = 0, declared = 0, rate = 0;
        if (token_lengths[1] > 255 || !parse_hex32(tokens[1], &place))
            return line_message(line_number, first, "the place is not a hex number");
        if (!parse_decimal32(tokens[2], &declared))
            return line_message(line_number, first, "the length is not a decimal number");
        // The rate has to be a valid number, although the bytes placed do not depend on it.
        if (!parse_decimal32(tokens[4], &rate))
            return line_message(line_number, first, "the rate is not a decimal number");
        const char* kind = tokens[3];
        // Checked here because convert_levels treats whatever is neither vadpcm nor pcm as raw.
        if (std::strcmp(kind, "pcm") != 0 && std::strcmp(kind, "vadpcm") != 0 && std::strcmp(kind, "raw") != 0)
            return line_message(line_number, first, "the kind is none of pcm, vadpcm and raw");
        uint8_t* levels = nullptr;
        size_t level_count = 0;
        if (const char* failure = read_wav_levels(folder, first, &levels, &level_count))
            return failure;
        uint8_t* bytes = nullptr;
        size_t byte_count = 0;
        const char* failure = convert_levels(kind, levels, level_count, line_number, first, &bytes, &byte_count);
        std::free(levels);
        if (failure)
            return failure;
        // The declared length is in bytes of the region, not in levels: 1000 vadpcm levels must be
        // listed as 500.
        if (byte_count != declared) {
            std::free(bytes);
            std::snprintf(message, sizeof message, "%.100s.wav: %zu bytes, samples.txt says %u", first, byte_count,
                          declared);
            return message;
        }
        char label[128];
        std::snprintf(label, sizeof label, "%.100s.wav", first);
        failure = place_bytes(state, image, label, place, bytes, byte_count);
        std::free(bytes);
        if (failure)
            return failure;
    }
    // Gaps are not filled with zeros; the first address that no line gave is reported.
    for (uint32_t address = 0; address < sample_region_size; ++address)
        if (!state.given[address]) {
            std::snprintf(message, sizeof message, "%06X: no line of samples.txt gives this byte", address);
            return message;
        }
    return nullptr;
}

} // namespace

// Hands out the buffer itself, so text written through this pointer replaces the last failure.
char* sound_message() { return message; }

// The caller frees the result with std::free. On failure the result is null and *failure points to
// the message.
uint8_t* read_sound_file(const char* path, size_t* size, const char** failure)
{
    uint8_t* bytes = nullptr;
    *failure = nullptr;
    switch (read_whole_file(path, &bytes, size)) {
    case file_read_ok: return bytes;
    case file_cannot_open: std::snprintf(message, sizeof message, "%.400s cannot be read", path); break;
    case file_cannot_read: std::snprintf(message, sizeof message, "%.400s cannot be read whole", path); break;
    case file_no_memory: no_memory(); break;
    }
    *failure = message;
    return nullptr;
}

const char* parse_wav_levels(const uint8_t* bytes, size_t size, const char* name, uint8_t** levels,
                             size_t* count)
{
    *levels = nullptr;
    *count = 0;
    // The size is tested first, so the comparisons never read beyond a file shorter than 12 bytes.
    bool refused = size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0;
    // Every chunk, the RIFF chunk that holds them first, lies within the
    // file: a size that runs past its end is a file cut short or damaged.
    // Bytes after the RIFF chunk are not read.
    bool past_end = !refused && little_endian_32(bytes + 4) > size - 8;
    // The RIFF size does not count its own 8-byte header, hence the 8. With a refused file the end
    // is 0 and the loop does not run.
    const size_t end = refused || past_end ? 0 : 8 + size_t(little_endian_32(bytes + 4));
    unsigned channels = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t data_size = 0;
    for (size_t offset = 12; !refused && !past_end && end >= offset + 8;) {
        const uint8_t* id = bytes + offset;
        uint32_t chunk_size = little_endian_32(bytes + offset + 4);
        // The loop's condition has made sure that offset + 8 is within end, so this subtraction
        // cannot wrap.
        if (chunk_size > end - offset - 8) {
            past_end = true;
            break;
        }
        size_t usable = chunk_size;
        const uint8_t* chunk = bytes + offset + 8;
        if (std::memcmp(id, "fmt ", 4) == 0 && usable >= 16) {
            // Format tag 1 is plain PCM; a file with another tag is refused.
            if (little_endian_16(chunk) != 1) {
                refused = true;
                break;
            }
            channels = little_endian_16(chunk + 2);
            bits = little_endian_16(chunk + 14);
        } else if (std::memcmp(id, "data", 4) == 0) {
            // Kept until the loop ends, since the format may come later; of several data chunks
            // the last one counts.
            data = chunk;
            data_size = usable;
        }
        // Chunks are padded to an even length: 5 bytes at offset 12 put the next chunk at 12 + 5 +
        // 1 + 8 = 26. The sum is 64-bit so that a large size cannot wrap it.
        uint64_t next = uint64_t(offset) + chunk_size + (chunk_size & 1) + 8;
        if (next >= end)
            break;
        offset = size_t(next);
    }
    if (past_end) {
        std::snprintf(message, sizeof message, "%.100s.wav: a chunk runs past the file's end (it is cut short or damaged)",
                      name);
        return message;
    }
    // Without a format chunk bits and channels are still 0, so that case is refused here too.
    if (refused || !data || (bits != 8 && bits != 16) || channels != 1) {
        std::snprintf(message, sizeof message, "%.100s.wav: not a mono 8 or 16-bit PCM WAV", name);
        return message;
    }
    size_t level_count = bits == 8 ? data_size : data_size / 2;
    uint8_t* out = static_cast<uint8_t*>(std::malloc(level_count ? level_count : 1));
    if (!out)
        return no_memory();
    // 16-bit samples keep only their high byte, flipped to the unsigned form that 8-bit files use:
    // 0x1234 is stored as 34 12 and gives 0x12 ^ 0x80 = 0x92.
    for (size_t i = 0; i < level_count; ++i)
        out[i] = bits == 8 ? data[i] : uint8_t(data[2 * i + 1] ^ 0x80);
    *levels = out;
    *count = level_count;
    return nullptr;
}

const char* read_wav_levels(const char* folder, const char* name, uint8_t** levels, size_t* count)
{
    *levels = nullptr;
    *count = 0;
    char path[assets_path_size];
    uint8_t* bytes = nullptr;
    size_t size = 0;
    // A path that is too long and a failed read both end in the same message. After a path failure
    // bytes is still null, which std::free accepts.
    if (!format_path(path, sizeof path, "%s/sounds/%.100s.wav", folder, name) ||
        read_whole_file(path, &bytes, &size) != file_read_ok) {
        std::free(bytes);
        std::snprintf(message, sizeof message, "%.100s.wav: missing (samples.txt lists it)", name);
        return message;
    }
    // The levels are in a buffer of their own, so the file's bytes can be freed right after.
    const char* failure = parse_wav_levels(bytes, size, name, levels, count);
    std::free(bytes);
    return failure;
}

// The image, and presence unless it is null, must hold sample_region_size bytes. After a failure
// the image may be partly filled, while presence stays all 0.
const char* load_samples(const char* folder, uint8_t* image, uint8_t* presence)
{
    std::memset(image, 0, sample_region_size);
    if (presence)
        std::memset(presence, 0, sample_region_size);
    char path[assets_path_size];
    size_t size = 0;
    const char* failure = nullptr;
    if (!format_path(path, sizeof path, "%s/sounds/samples.txt", folder)) {
        std::snprintf(message, sizeof message, "%.400s: missing", path_too_long_message(folder));
        return message;
    }
    uint8_t* text = read_sound_file(path, &size, &failure);
    if (!text) {
        // Replaces the reason that read_sound_file wrote. The path is a separate buffer, so
        // formatting into message does not overwrite its own source.
        std::snprintf(message, sizeof message, "%.400s: missing", path);
        return message;
    }
    samples_state state = {};
    // The zeros from calloc matter, as they mark the addresses as not given yet.
    state.given = static_cast<uint8_t*>(std::calloc(sample_region_size, 1));
    state.owners = static_cast<uint32_t*>(std::calloc(sample_region_size, sizeof(uint32_t)));
    if (!state.given || !state.owners)
        failure = no_memory();
    else
        failure = read_samples_list(folder, reinterpret_cast<const char*>(text), size, image, state);
    // Reached on success and failure alike; std::free accepts the null pointers that a failed
    // allocation leaves.
    std::free(text);
    std::free(state.given);
    std::free(state.owners);
    std::free(state.labels);
    // A successful load has covered the whole region, so presence can be set in one go.
    if (!failure && presence)
        std::memset(presence, 1, sample_region_size);
    return failure;
}
