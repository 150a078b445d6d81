#include "runtime/src/host/eeprom_file.h"

#include "assets/assets_paths.h"

#include <cstdio>
#include <cstring>

eeprom_file_record eeprom_file;

namespace {

constexpr uint32_t save_delay_frames = 60;

void keep_image_as_written()
{
    std::memcpy(eeprom_file.last_written, board.eeprom_image, eeprom_size);
    std::memcpy(eeprom_file.last_seen, board.eeprom_image, eeprom_size);
}

void report_unwritable() { std::fprintf(stderr, "EEPROM: %s cannot be written\n", eeprom_file.path); }

} // namespace

void load_eeprom_file(const char* path)
{
    eeprom_file.countdown = 0;
    eeprom_file.frozen = false;
    eeprom_file.path[0] = 0;
    if (path && path[0]) {
        if (std::strlen(path) < sizeof eeprom_file.path)
            std::memcpy(eeprom_file.path, path, std::strlen(path) + 1);
        else
            std::fprintf(stderr, "EEPROM: the factory's (no %s)\n", path);
    }
    if (eeprom_file.path[0]) {
        if (std::FILE* file = std::fopen(eeprom_file.path, "rb")) {
            uint8_t bytes[eeprom_size + 1];
            size_t count = std::fread(bytes, 1, sizeof bytes, file);
            std::fclose(file);
            if (count == eeprom_size) {
                std::memcpy(board.eeprom_image, bytes, eeprom_size);
                std::fprintf(stderr, "EEPROM: %s\n", eeprom_file.path);
            } else {
                std::fprintf(stderr, "EEPROM: %s is not %d bytes, the factory's taken\n", eeprom_file.path,
                             int(eeprom_size));
            }
        } else {
            std::fprintf(stderr, "EEPROM: the factory's (no %s)\n", eeprom_file.path);
        }
    }
    keep_image_as_written();
}

void save_eeprom_file()
{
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
        std::memcpy(eeprom_file.last_seen, eeprom_file.own_image, eeprom_size);
        eeprom_file.countdown = 0;
        eeprom_file.frozen = false;
        return;
    }
    if (std::memcmp(board.eeprom_image, eeprom_file.last_seen, eeprom_size) != 0) {
        eeprom_file.countdown = save_delay_frames;
        std::memcpy(eeprom_file.last_seen, board.eeprom_image, eeprom_size);
    } else if (eeprom_file.countdown > 0 && --eeprom_file.countdown == 0) {
        save_eeprom_file();
    }
}

void freeze_eeprom_file()
{
    if (eeprom_file.frozen)
        return;
    save_eeprom_file();
    std::memcpy(eeprom_file.own_image, board.eeprom_image, eeprom_size);
    eeprom_file.frozen = true;
}
