/*
 * Turns the command line into the fields of host_options, from left to right, so a repeated
 * option's last value holds. Hash files are opened as soon as their option is read, while the
 * other values are just noted. An unknown option or a missing value ends in fatal_error with the
 * usage text.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/src/host/host_services.h"
#include "runtime/src/host/host_state.h"
#include "runtime/src/host/start_up_steps.h"

const char usage_text[] =
    "Usage: dustmoor [--script FILE [--fast]] [--hashes FILE] [--video-hashes FILE] [--sound-hashes FILE] "
    "[--service] [--assets FOLDER or PACK] [--game ROMSET] [--write-pack FILE] [--eeprom FILE]; "
    "dustmoor --prepare --game ROMSET";

namespace {

void open_hash_file(hash_file_record& hash_file, const char* path)
{
    // A repeated option closes the file opened before it, which has already been created or
    // emptied.
    if (hash_file.file)
        std::fclose(hash_file.file);
    hash_file.path = path;
    hash_file.file = std::fopen(path, "w");
    if (!hash_file.file) {
        std::fprintf(stderr, "%s: cannot be written\n", path);
        std::exit(1);
    }
}

} // namespace

void read_host_options(int argc, char** argv)
{
    host_options_record& o = host_options;
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--fast") == 0) {
            o.fast = true;
            continue;
        }
        if (std::strcmp(option, "--service") == 0) {
            o.service = true;
            continue;
        }
        if (std::strcmp(option, "--help") == 0) {
            // Asked for: the usage is the answer, not a failure.
            std::printf("%s\n", usage_text);
            std::fflush(stdout);
            std::exit(0);
        }
        if (std::strncmp(option, "--game=", 7) == 0) {
            o.game = option + 7;
            continue;
        }
        // A name's place here is its case number in the switch below, and the search loop's bound
        // is the table's length; the three change together.
        static const char* const value_options[] = {"--script", "--hashes", "--video-hashes", "--sound-hashes",
                                                    "--assets", "--game", "--write-pack", "--eeprom"};
        int which = -1;
        for (int k = 0; k < 8; ++k)
            if (std::strcmp(option, value_options[k]) == 0)
                which = k;
        if (which < 0) {
            // The option is cut to 200 characters, so the words before the usage take at most 15 +
            // 200 + 1 = 216 bytes and the 300 spare ones always suffice.
            char text[sizeof usage_text + 300];
            std::snprintf(text, sizeof text, "unknown option %.200s\n%s", option, usage_text);
            fatal_error(text);
        }
        // The next step relies on fatal_error not returning: argv[argc] is null.
        if (i + 1 >= argc)
            fatal_error(usage_text);
        // The next argument is taken as it stands, even one that begins with "--".
        const char* value = argv[++i];
        switch (which) {
        case 0: o.script = value; break;
        case 1: open_hash_file(o.hashes, value); break;
        case 2: open_hash_file(o.video_hashes, value); break;
        case 3: open_hash_file(o.sound_hashes, value); break;
        case 4: o.assets = value; break;
        case 5: o.game = value; break;
        case 6: o.write_pack = value; break;
        default: o.eeprom = value; break;
        }
    }
}
