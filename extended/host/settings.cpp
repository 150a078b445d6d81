// The settings file dustmoor.ini: one setting a line, its key, "=" and its
// value; read once at start, rewritten whole as a commented template after a
// change.
#include "extended/host/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/assets_paths.h"
#include "runtime/src/host/file_lines.h"

const settings_record default_settings = {
    3,            // window_scale
    0,            // full_screen
    0,            // pixels: sharp
    4,            // wide: auto
    0,            // integer_scale
    1,            // vsync
    0,            // fps
    0,            // screen: normal
    5,            // volume
    1,            // demo_sound
    1,            // sound: stereo
    -1,           // difficulty: the game's own
    -1,           // lives: the game's own
    10,           // continues: unlimited
    0,            // velkor_code
    {0, 0, 0, 0}, // auto_shoot
    0,            // coins: unlimited
    0,            // menu_screen: title
    0,            // settings_dirty
    "",           // name
};

settings_record settings = default_settings;

namespace {

// The kept path; empty when none was given or it was too long.
char settings_path[settings_path_size];
// What the reader made of the file's lines.
file_lines_record settings_lines;

// Lines are read 127 characters at most.
constexpr int line_size = 128;

const char* const pixel_words[] = {"sharp", "smooth", "bilinear", "crt"};
const char* const wide_words[] = {"off", "16:9", "20:9", "16:10", "auto"};
const char* const menu_screen_words[] = {"title", "poster", "scenery"};

template <int count>
int word_index(const char* const (&words)[count], const char* word)
{
    for (int k = 0; k < count; ++k)
        if (std::strcmp(words[k], word) == 0)
            return k;
    return -1;
}

template <int count>
const char* word_of(const char* const (&words)[count], int value)
{
    return value >= 0 && value < count ? words[value] : words[0];
}

// A decimal number as "%d" reads one: blanks, a sign, digits, the rest left
// over. A number beyond int's range is read as INT_MIN or INT_MAX, which
// every range check refuses and every on/off setting takes as "not 0".
bool read_number(const char* text, int* value)
{
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    if (number > INT_MAX)
        number = INT_MAX;
    if (number < INT_MIN)
        number = INT_MIN;
    *value = int(number);
    return true;
}

// A word as "%31s" reads one: blanks skipped, then at most 31 characters up
// to the next blank.
bool read_word(const char* text, char (&word)[32])
{
    while (*text == ' ' || *text == '\t' || *text == '\v' || *text == '\f')
        ++text;
    int length = 0;
    while (text[length] && text[length] != ' ' && text[length] != '\t' && text[length] != '\v' &&
           text[length] != '\f' && length < 31)
        ++length;
    if (length == 0)
        return false;
    std::memcpy(word, text, size_t(length));
    word[length] = 0;
    return true;
}

// The value of `line` behind `key` (which ends in "="), or none.
const char* value_after(const char* line, const char* key)
{
    size_t length = std::strlen(key);
    return std::strncmp(line, key, length) == 0 ? line + length : nullptr;
}

bool take_flag(uint8_t* field, const char* value)
{
    int number;
    if (!read_number(value, &number))
        return false;
    *field = number != 0 ? 1 : 0;
    return true;
}

bool take_number_in(int32_t* field, const char* value, int low, int high)
{
    int number;
    if (!read_number(value, &number) || number < low || number > high)
        return false;
    *field = number;
    return true;
}

template <int count>
bool take_word_of(int32_t* field, const char* value, const char* const (&words)[count])
{
    char word[32];
    if (!read_word(value, word))
        return false;
    int index = word_index(words, word);
    if (index < 0)
        return false;
    *field = index;
    return true;
}

// A number or "game" / "unlimited" in the place of one.
bool take_word_or_number(int32_t* field, const char* value, const char* special, int special_value, int low,
                         int high, int offset)
{
    char word[32];
    if (!read_word(value, word))
        return false;
    int number;
    if (std::strcmp(word, special) == 0)
        *field = special_value;
    else if (read_number(word, &number) && number >= low && number <= high)
        *field = number + offset;
    else
        return false;
    return true;
}

// Discards what is left of a line that did not fit the buffer, so that the
// tail of a long comment is never read as a setting.
void skip_rest_of_line(std::FILE* file)
{
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
    }
}

// The whole rest of the line as one of two words.
bool take_either(uint8_t* field, const char* value, const char* word_0, const char* word_1)
{
    if (std::strcmp(value, word_0) == 0)
        *field = 0;
    else if (std::strcmp(value, word_1) == 0)
        *field = 1;
    else
        return false;
    return true;
}

// Applies one line of the file (already cut at its line end) to the record.
// A line the reader does not take changes nothing; the answer is then the
// values its key takes (or that it names no setting), else none.
const char* apply_settings_line(const char* line)
{
    settings_record& s = settings;
    const char* v;
    char word[32];
    if ((v = value_after(line, "window_scale=")))
        return take_number_in(&s.window_scale, v, 1, 6) ? nullptr : "1 to 6";
    if ((v = value_after(line, "full_screen=")))
        return take_flag(&s.full_screen, v) ? nullptr : "0 or 1";
    if ((v = value_after(line, "volume=")))
        return take_number_in(&s.volume, v, 0, 10) ? nullptr : "0 to 10";
    if ((v = value_after(line, "fps=")))
        return take_flag(&s.fps, v) ? nullptr : "0 or 1";
    if ((v = value_after(line, "vsync=")))
        return take_flag(&s.vsync, v) ? nullptr : "0 or 1";
    if ((v = value_after(line, "integer_scale=")))
        return take_flag(&s.integer_scale, v) ? nullptr : "0 or 1";
    if ((v = value_after(line, "demo_sound=")))
        return take_flag(&s.demo_sound, v) ? nullptr : "0 or 1";
    if ((v = value_after(line, "coins="))) {
        if (!read_word(v, word))
            return "unlimited or insert";
        // quirk: any word but "insert" (free, none, ...) means unlimited coins.
        s.coins = std::strcmp(word, "insert") == 0 ? 1 : 0;
        return nullptr;
    }
    if ((v = value_after(line, "menu_screen="))) {
        if (!read_word(v, word))
            return "title, poster or scenery";
        int index = word_index(menu_screen_words, word);
        s.menu_screen = index > 0 ? index : 0;
        return nullptr;
    }
    if ((v = value_after(line, "velkor_code=")))
        return take_flag(&s.velkor_code, v) ? nullptr : "0 or 1";
    if ((v = value_after(line, "auto_shoot="))) {
        if (!read_word(v, word))
            return "the players' numbers, as 13, or none";
        for (int player = 0; player < 4; ++player)
            s.auto_shoot[player] = std::strchr(word, '1' + player) ? 1 : 0;
        return nullptr;
    }
    if ((v = value_after(line, "pixels=")))
        return take_word_of(&s.pixels, v, pixel_words) ? nullptr : "sharp, smooth, bilinear or crt";
    if ((v = value_after(line, "wide=")))
        return take_word_of(&s.wide, v, wide_words) ? nullptr : "off, 16:9, 20:9, 16:10 or auto";
    if ((v = value_after(line, "screen=")))
        return take_either(&s.screen, v, "normal", "flipped") ? nullptr : "normal or flipped";
    if ((v = value_after(line, "sound=")))
        return take_either(&s.sound, v, "mono", "stereo") ? nullptr : "stereo or mono";
    if ((v = value_after(line, "difficulty=")))
        // quirk: the file counts the difficulty from 1 (8 is kept as 7 and written back as 8).
        return take_word_or_number(&s.difficulty, v, "game", -1, 1, 8, -1) ? nullptr : "1 to 8, or game";
    if ((v = value_after(line, "lives=")))
        return take_word_or_number(&s.lives, v, "game", -1, 1, 9, 0) ? nullptr : "1 to 9, or game";
    if ((v = value_after(line, "continues=")))
        return take_word_or_number(&s.continues, v, "unlimited", 10, 0, 9, 0) ? nullptr : "0 to 9, or unlimited";
    if ((v = value_after(line, "name="))) {
        std::snprintf(s.name, sizeof s.name, "%.10s", v);
        return nullptr;
    }
    return "no such setting";
}

} // namespace

bool read_settings_file(const char* path)
{
    settings_path[0] = 0;
    begin_file_lines(settings_lines, settings_path);
    if (!path)
        return false;
    size_t length = std::strlen(path);
    if (length >= sizeof settings_path) {
        std::fprintf(stderr, "Settings: a path of %zu characters is too long: the settings are not kept\n", length);
        return false;
    }
    std::memcpy(settings_path, path, length + 1);
    std::FILE* file = std::fopen(settings_path, "r");
    if (!file)
        return false;
    char line[line_size];
    for (int number = 1; std::fgets(line, sizeof line, file); ++number) {
        size_t read = std::strlen(line);
        bool whole = read > 0 && line[read - 1] == '\n';
        if (!whole && read == sizeof line - 1)
            skip_rest_of_line(file);
        line[std::strcspn(line, "\r\n")] = 0;
        if (line[0] == 0 || line[0] == '#' || line[0] == ';')
            continue;
        if (const char* values = apply_settings_line(line))
            refuse_file_line(settings_lines, number, "%.80s is not taken (%s)", line, values);
        else
            take_file_line(settings_lines);
    }
    finish_file_lines(settings_lines);
    // A folder opens, but has no lines to read.
    bool readable = std::ferror(file) == 0;
    std::fclose(file);
    return readable;
}

namespace {

// The file's text for the record; its length, or where it did not fit a
// length of `size` or more.
int format_settings_text(const settings_record& s, char* text, int size)
{
    char difficulty[16], lives[16], continues[16], auto_shoot[8];
    if (s.difficulty < 0)
        std::snprintf(difficulty, sizeof difficulty, "game");
    else
        std::snprintf(difficulty, sizeof difficulty, "%d", int(s.difficulty) + 1);
    if (s.lives < 0)
        std::snprintf(lives, sizeof lives, "game");
    else
        std::snprintf(lives, sizeof lives, "%d", int(s.lives));
    if (s.continues >= 10)
        std::snprintf(continues, sizeof continues, "unlimited");
    else
        std::snprintf(continues, sizeof continues, "%d", int(s.continues));
    int digits = 0;
    for (int player = 0; player < 4; ++player)
        if (s.auto_shoot[player])
            auto_shoot[digits++] = char('1' + player);
    auto_shoot[digits] = 0;
    // quirk: the wide comment lists four words, but "auto" is written too.
    int length = std::snprintf(
        text, size_t(size),
        "# The window, in times the game's picture (1 to 6)\nwindow_scale=%d\n"
        "# Full screen (0 or 1)\nfull_screen=%d\n"
        "# The picture's pixels: sharp, smooth, bilinear, crt\npixels=%s\n"
        "# The picture a whole number of times its pixels, black around it (0 or 1)\ninteger_scale=%d\n"
        "# The picture wider than the board: off, 16:9, 20:9, 16:10\nwide=%s\n"
        "# Each frame shown at the screen's refresh (0 or 1)\nvsync=%d\n"
        "# The frames a second at the picture's top right (0 or 1)\nfps=%d\n"
        "# The game's own screen: normal or flipped\nscreen=%s\n"
        "# The sound's volume (0 to 10, 5 is the game's own)\nvolume=%d\n"
        "# The game's sound in its attract mode (0 or 1)\ndemo_sound=%d\n"
        "# The sound board's stereo: stereo or mono\nsound=%s\n"
        "# The game's difficulty (1 EASIEST to 8 HARDEST, or 'game' for its own)\ndifficulty=%s\n"
        "# The lives a player starts with (1 to 9, or 'game' for its own)\nlives=%s\n"
        "# The continues a player and a game get (0 to 9, or 'unlimited')\ncontinues=%s\n"
        "# The Velkor code has been entered: the menu has VELKOR CODE (0 or 1)\nvelkor_code=%d\n"
        "# The players whose SHOOT held keeps firing: their numbers, as 13, or none\nauto_shoot=%s\n"
        "# The coins: unlimited (free play), or insert (each player's COIN, as at the cabinet)\ncoins=%s\n"
        "# The picture behind the menu: title, poster (a WANTED poster) or scenery (a stage's)\nmenu_screen=%s\n",
        int(s.window_scale), s.full_screen ? 1 : 0, word_of(pixel_words, s.pixels), s.integer_scale ? 1 : 0,
        word_of(wide_words, s.wide), s.vsync ? 1 : 0, s.fps ? 1 : 0, s.screen ? "flipped" : "normal", int(s.volume),
        s.demo_sound ? 1 : 0, s.sound ? "stereo" : "mono", difficulty, lives, continues, s.velkor_code ? 1 : 0,
        digits ? auto_shoot : "none", s.coins == 1 ? "insert" : "unlimited", word_of(menu_screen_words, s.menu_screen));
    if (length < 0 || length >= size)
        return length;
    if (s.name[0])
        length += std::snprintf(text + length, size_t(size - length),
                                "# This device's name in MULTIPLAYER's rooms\nname=%.10s\n", s.name);
    return length;
}

} // namespace

void write_settings_file()
{
    if (!settings_path[0])
        return;
    keep_file_not_taken(settings_lines, "Settings");
    struct text_span {
        char text[4096];
        int length;
    } span;
    span.length = format_settings_text(settings, span.text, int(sizeof span.text));
    errno = 0;
    replace_result result = replace_file(
        settings_path,
        [](std::FILE* file, const void* context) {
            const text_span& s = *static_cast<const text_span*>(context);
            return s.length >= 0 && s.length < int(sizeof s.text) &&
                   std::fwrite(s.text, 1, size_t(s.length), file) == size_t(s.length);
        },
        &span);
    if (result != replace_result::replaced)
        std::fprintf(stderr, "Settings: %s cannot be written: %s\n", settings_path,
                     replace_failure_reason(result, settings_path));
}
