/*
 * Keeps the board's EEPROM image in a file between runs. Loading takes the file only if its size,
 * checksum and signature fit, and otherwise leaves the board's image as it stands. After that, a
 * call per frame compares the image with the last one seen and saves it once it has stopped
 * changing for a while. During a network game the file is frozen: the player's own image is put
 * by, nothing is saved, and the first update after the game puts it back.
 */
#include "runtime/src/host/eeprom_file.h"

#include "assets/assets_paths.h"
#include "runtime/src/game_program/program_table_names.h"

#include <cstdio>
#include <cstring>

eeprom_file_record eeprom_file;

namespace {

// Counted in calls of update_eeprom_file that see no change.
constexpr uint32_t save_delay_frames = 60;

// Makes the present image count as both saved and seen, so that loading alone does not lead to a
// write.
void keep_image_as_written()
{
    std::memcpy(eeprom_file.last_written, board.eeprom_image, eeprom_size);
    std::memcpy(eeprom_file.last_seen, board.eeprom_image, eeprom_size);
}

void report_unwritable() { std::fprintf(stderr, "EEPROM: %s cannot be written\n", eeprom_file.path); }

// The program's own check at boot: the 16-bit sum of the 128 bytes equals the
// word in bytes 126-127, and bytes 120-125 hold the program data's signature.
// An image that fails it keeps the board on its error page.
bool settings_image_valid(const uint8_t* image)
{
    uint16_t sum = 0;
    for (uint32_t k = 0; k < eeprom_size; ++k)
        sum = uint16_t(sum + image[k]);
    if (sum != uint16_t(image[126] << 8 | image[127]))
        return false;
    if (image[120] != uint8_t(program_table_element(eeprom_signature_entries, 0)))
        return false;
    // Bytes 121 to 125 are held against elements 0 to 4 of the second table; byte 120 has a table
    // of its own.
    for (uint32_t k = 1; k < 6; ++k)
        if (image[120 + k] != uint8_t(program_table_element(eeprom_signature_bytes, k - 1)))
            return false;
    return true;
}

// A file the game cannot take is set aside as "%s.bad" and the factory image
// stays; `fault` says what is wrong with it, with its punctuation.
void set_aside_file(const char* fault)
{
    char bad[host_path_size + 4];
    std::snprintf(bad, sizeof bad, "%s.bad", eeprom_file.path);
    // Moving the file out of the way keeps a later save from writing over it.
    if (std::rename(eeprom_file.path, bad) == 0)
        std::fprintf(stderr, "EEPROM: %s %s the factory's taken (the old file is kept as %s)\n", eeprom_file.path,
                     fault, bad);
    else
        std::fprintf(stderr, "EEPROM: %s %s the factory's taken (%s cannot be written)\n", eeprom_file.path, fault,
                     bad);
}

} // namespace

void load_eeprom_file(const char* path)
{
    eeprom_file.countdown = 0;
    eeprom_file.frozen = false;
    eeprom_file.path[0] = 0;
    if (path && path[0]) {
        // A path that does not fit is dropped, not cut, since a cut one could name another file.
        // The empty path then turns saving off.
        if (std::strlen(path) < sizeof eeprom_file.path)
            std::memcpy(eeprom_file.path, path, std::strlen(path) + 1);
        else
            std::fprintf(stderr, "EEPROM: the factory's (no %s)\n", path);
    }
    if (eeprom_file.path[0]) {
        if (std::FILE* file = std::fopen(eeprom_file.path, "rb")) {
            // The extra byte shows up a file that is too long: 129 bytes or more read as 129, not
            // as 128.
            uint8_t bytes[eeprom_size + 1];
            size_t count = std::fread(bytes, 1, sizeof bytes, file);
            std::fclose(file);
            if (count != eeprom_size) {
                char fault[32];
                std::snprintf(fault, sizeof fault, "is not %d bytes,", int(eeprom_size));
                set_aside_file(fault);
            } else if (!settings_image_valid(bytes)) {
                set_aside_file("is not a valid settings image;");
            } else {
                std::memcpy(board.eeprom_image, bytes, eeprom_size);
                std::fprintf(stderr, "EEPROM: %s\n", eeprom_file.path);
            }
        } else {
            std::fprintf(stderr, "EEPROM: the factory's (no %s)\n", eeprom_file.path);
        }
    }
    keep_image_as_written();
}

void save_eeprom_file()
{
    // Any save, direct or delayed, ends a pending countdown.
    eeprom_file.countdown = 0;
    if (eeprom_file.frozen || !eeprom_file.path[0] ||
        std::memcmp(board.eeprom_image, eeprom_file.last_written, eeprom_size) == 0)
        return;
    // Through "%s.new", on the disk before the rename makes it the file.
    replace_result result = replace_file(
        eeprom_file.path,
        [](std::FILE* file, const void*) {
            return std::fwrite(board.eeprom_image, 1, eeprom_size, file) == eeprom_size;
        },
        nullptr);
    // last_written stays as it was after a failure, so the next save still sees a difference and
    // tries again.
    if (result != replace_result::replaced) {
        report_unwritable();
        return;
    }
    std::memcpy(eeprom_file.last_written, board.eeprom_image, eeprom_size);
}

void update_eeprom_file(bool network_game_active)
{
    if (eeprom_file.frozen) {
        if (network_game_active)
            return;
        std::memcpy(board.eeprom_image, eeprom_file.own_image, eeprom_size);
        // Without this the restored image would look like a change and start a countdown.
        std::memcpy(eeprom_file.last_seen, eeprom_file.own_image, eeprom_size);
        eeprom_file.countdown = 0;
        eeprom_file.frozen = false;
        return;
    }
    // Each change starts the wait anew: a change seen in call 1 is saved in call 61, but another
    // in call 31 moves that to call 91.
    if (std::memcmp(board.eeprom_image, eeprom_file.last_seen, eeprom_size) != 0) {
        eeprom_file.countdown = save_delay_frames;
        std::memcpy(eeprom_file.last_seen, board.eeprom_image, eeprom_size);
    } else if (eeprom_file.countdown > 0 && --eeprom_file.countdown == 0) {
        save_eeprom_file();
    }
}

void freeze_eeprom_file()
{
    // A second freeze would put the network game's image in place of the player's own.
    if (eeprom_file.frozen)
        return;
    // The save must come before the flag is set, because save_eeprom_file does nothing while
    // frozen.
    save_eeprom_file();
    std::memcpy(eeprom_file.own_image, board.eeprom_image, eeprom_size);
    eeprom_file.frozen = true;
}
