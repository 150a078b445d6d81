// libFuzzer target: the settings file (dustmoor.ini) read into the record,
// which must then hold only values the menus and the host can show and use;
// the record written back as the file, and that file read again to the same
// record.
#include "extended/host/settings.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Aborts rather than returning a failure, because libFuzzer takes the abort as a crash and keeps
// the input that led to it.
void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_settings: %s\n", what);
        std::abort();
    }
}

bool in(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }
bool flag(uint8_t value) { return value <= 1; }

void require_in_range(const settings_record& s)
{
    require(in(s.window_scale, 1, 6), "window_scale out of 1-6");
    require(in(s.pixels, 0, 3), "pixels out of 0-3");
    require(in(s.wide, 0, 4), "wide out of 0-4");
    require(in(s.volume, 0, 10), "volume out of 0-10");
    // Kept one below the file's number: "difficulty=8" is held as 7, and "game" as -1.
    require(in(s.difficulty, -1, 7), "difficulty out of -1-7");
    // 0 lies in the gap between the two: the reader refuses "lives=0", so the field keeps its
    // earlier value.
    require(s.lives == -1 || in(s.lives, 1, 9), "lives neither -1 nor 1-9");
    require(in(s.continues, 0, 10), "continues out of 0-10");
    require(in(s.coins, 0, 1), "coins neither 0 nor 1");
    require(in(s.menu_screen, 0, 2), "menu_screen out of 0-2");
    const uint8_t flags[] = {s.full_screen, s.integer_scale, s.vsync,         s.fps,           s.screen,
                             s.demo_sound,  s.sound,         s.velkor_code,   s.auto_shoot[0], s.auto_shoot[1],
                             s.auto_shoot[2], s.auto_shoot[3]};
    for (uint8_t f : flags)
        require(flag(f), "an on/off setting neither 0 nor 1");
    // The search stops at the array's size, so a missing end is reported here before strcmp in
    // same() could run past it.
    require(std::memchr(s.name, 0, sizeof s.name) != nullptr, "the name has no end");
}

// Compares field by field, since padding and the bytes behind the name's end may differ between
// equal records. settings_dirty is left out: the file has no line for it.
bool same(const settings_record& a, const settings_record& b)
{
    return a.window_scale == b.window_scale && a.full_screen == b.full_screen && a.pixels == b.pixels &&
           a.wide == b.wide && a.integer_scale == b.integer_scale && a.vsync == b.vsync && a.fps == b.fps &&
           a.screen == b.screen && a.volume == b.volume && a.demo_sound == b.demo_sound && a.sound == b.sound &&
           a.difficulty == b.difficulty && a.lives == b.lives && a.continues == b.continues &&
           a.velkor_code == b.velkor_code && std::memcmp(a.auto_shoot, b.auto_shoot, sizeof a.auto_shoot) == 0 &&
           a.coins == b.coins && a.menu_screen == b.menu_screen && std::strcmp(a.name, b.name) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz_folder() + "/dustmoor.ini";
    write_fuzz_file(path, data, size);
    // The record is global and outlives each input, and the reader changes only the fields whose
    // lines it takes.
    settings = default_settings;
    read_settings_file(path.c_str());
    require_in_range(settings);
    const settings_record read = settings;
    // Goes to the path that read_settings_file kept, so it must follow that call.
    write_settings_file();
    // Without this reset, a setting missing from the written file would keep its value and the
    // comparison would still pass.
    settings = default_settings;
    require(read_settings_file(path.c_str()), "the written file does not read");
    require(same(settings, read), "the written file reads to another record");
    return 0;
}
