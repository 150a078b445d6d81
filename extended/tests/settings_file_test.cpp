// The settings file: what each line does to the record, the written file
// (the template filled in, read back to the same record), and the writes
// that fail, which leave the old file as it was and say so once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "extended/host/settings.h"
#include "tests/support/child_process.h"
#include "tests/support/kept_files.h"
#include "tests/support/test_files.h"

namespace {

// Gives each test its own folder and a path in it where no file exists yet, with the global
// settings at their defaults. Tests that need a file write one, and those that start without one
// rely on its absence.
struct settings_file_tests : testing::Test {
    std::string folder;
    std::string path;
    void SetUp() override
    {
        folder = make_test_folder("settings");
        path = folder + "/dustmoor.ini";
        settings = default_settings;
    }
    void TearDown() override
    {
        // Deleting a folder's entries needs write permission on it, so the mode is restored before
        // the removal. Only this outer folder is covered: a test that locks an inner one has to
        // unlock it itself.
        chmod(folder.c_str(), 0700);
        remove_folder(folder);
        settings = default_settings;
        read_settings_file(nullptr);
    }
    // Replaces the file's text and reads it into the global settings. It does not reset the record
    // first, so a test that wants to see defaults for refused lines assigns default_settings
    // before calling.
    bool read_text_as_file(const std::string& text)
    {
        write_text(path, text);
        return read_settings_file(path.c_str());
    }
};

// Compares field by field with EXPECT, so one run reports all the fields that differ, each by its
// name through the macro's #field. A field added to the record has to be added here too, or a
// round trip that loses it still passes.
void expect_same_settings(const settings_record& a, const settings_record& b)
{
#define SAME(field) EXPECT_EQ(a.field, b.field) << #field
    SAME(window_scale);
    SAME(full_screen);
    SAME(pixels);
    SAME(wide);
    SAME(integer_scale);
    SAME(vsync);
    SAME(fps);
    SAME(screen);
    SAME(volume);
    SAME(demo_sound);
    SAME(sound);
    SAME(difficulty);
    SAME(lives);
    SAME(continues);
    SAME(velkor_code);
    for (int player = 0; player < 4; ++player)
        SAME(auto_shoot[player]);
    SAME(coins);
    SAME(menu_screen);
    SAME(settings_dirty);
#undef SAME
    // Compared as a string: bytes after the terminating zero may differ without failing.
    EXPECT_STREQ(a.name, b.name);
}

// The defaults written out: the template with every value filled in.
const char default_file[] =
    "# The window, in times the game's picture (1 to 6)\nwindow_scale=3\n"
    "# Full screen (0 or 1)\nfull_screen=0\n"
    "# The picture's pixels: sharp, smooth, bilinear, crt\npixels=sharp\n"
    "# The picture a whole number of times its pixels, black around it (0 or 1)\ninteger_scale=0\n"
    "# The picture wider than the board: off, 16:9, 20:9, 16:10\nwide=auto\n"
    "# Each frame shown at the screen's refresh (0 or 1)\nvsync=1\n"
    "# The frames a second at the picture's top right (0 or 1)\nfps=0\n"
    "# The game's own screen: normal or flipped\nscreen=normal\n"
    "# The sound's volume (0 to 10, 5 is the game's own)\nvolume=5\n"
    "# The game's sound in its attract mode (0 or 1)\ndemo_sound=1\n"
    "# The sound board's stereo: stereo or mono\nsound=stereo\n"
    "# The game's difficulty (1 EASIEST to 8 HARDEST, or 'game' for its own)\ndifficulty=game\n"
    "# The lives a player starts with (1 to 9, or 'game' for its own)\nlives=game\n"
    "# The continues a player and a game get (0 to 9, or 'unlimited')\ncontinues=unlimited\n"
    "# The Velkor code has been entered: the menu has VELKOR CODE (0 or 1)\nvelkor_code=0\n"
    "# The players whose SHOOT held keeps firing: their numbers, as 13, or none\nauto_shoot=none\n"
    "# The coins: unlimited (free play), or insert (each player's COIN, as at the cabinet)\ncoins=unlimited\n"
    "# The picture behind the menu: title, poster (a WANTED poster) or scenery (a stage's)\nmenu_screen=title\n";

// A field of the record as a number, for the table.
using field_reader = std::function<int(const settings_record&)>;
// Makes a lambda that reads one member and converts it to int, so that members of different types
// fit in one table. The argument is pasted after "s.", which is why an element such as
// auto_shoot[1] works as well.
#define FIELD(name) [](const settings_record& s) { return int(s.name); }

// The expected number is the record's, which can differ from the one in the file: difficulty=8 is
// stored as 7, and lives=game as -1.
struct line_case {
    std::string line;
    field_reader field;
    int expected;
};

// A refused value shows as the field's default: 3 for the window scale, 5 for the volume, -1 for
// difficulty and lives, 4 for wide. Switches take any number other than 0 as on, so full_screen=-1
// gives 1, while a word such as x is refused and leaves 0.
TEST_F(settings_file_tests, each_line_sets_its_field_and_lines_the_reader_does_not_take_change_nothing)
{
    // 1 + 192 + 7 = 200 characters, which puts "lives=9" at offset 193, well past the 127
    // characters that are read of a line.
    const std::string long_comment = "#" + std::string(192, 'x') + "lives=9";
    ASSERT_EQ(long_comment.size(), 200u);
    const line_case cases[] = {
        {"window_scale=6", FIELD(window_scale), 6},
        {"window_scale=1", FIELD(window_scale), 1},
        {"window_scale=7", FIELD(window_scale), 3},
        {"window_scale=0", FIELD(window_scale), 3},
        {"full_screen=5", FIELD(full_screen), 1},
        {"full_screen=-1", FIELD(full_screen), 1},
        {"full_screen=x", FIELD(full_screen), 0},
        {"volume=10", FIELD(volume), 10},
        {"volume=0", FIELD(volume), 0},
        {"volume=11", FIELD(volume), 5},
        {"volume=99999999999999999999", FIELD(volume), 5},
        {"fps=2", FIELD(fps), 1},
        {"vsync=0", FIELD(vsync), 0},
        {"integer_scale=1", FIELD(integer_scale), 1},
        {"demo_sound=0", FIELD(demo_sound), 0},
        {"coins=insert", FIELD(coins), 1},
        {"coins=free", FIELD(coins), 0},
        {"coins=", FIELD(coins), 0},
        {"menu_screen=poster", FIELD(menu_screen), 1},
        {"menu_screen=scenery", FIELD(menu_screen), 2},
        {"velkor_code=3", FIELD(velkor_code), 1},
        {"auto_shoot=24", FIELD(auto_shoot[0]), 0},
        {"auto_shoot=24", FIELD(auto_shoot[1]), 1},
        {"auto_shoot=24", FIELD(auto_shoot[3]), 1},
        {"pixels=crt", FIELD(pixels), 3},
        {"pixels=bilinear", FIELD(pixels), 2},
        {"pixels=blurry", FIELD(pixels), 0},
        {"wide=16:10", FIELD(wide), 3},
        {"wide=off", FIELD(wide), 0},
        {"wide=21:9", FIELD(wide), 4},
        {"screen=flipped", FIELD(screen), 1},
        {"screen= flipped", FIELD(screen), 0},
        {"sound=mono", FIELD(sound), 0},
        {"sound=quad", FIELD(sound), 1},
        {"difficulty=8", FIELD(difficulty), 7},
        {"difficulty=1", FIELD(difficulty), 0},
        {"difficulty=9", FIELD(difficulty), -1},
        {"difficulty=0", FIELD(difficulty), -1},
        {"lives=9", FIELD(lives), 9},
        {"lives=0", FIELD(lives), -1},
        {"lives=game", FIELD(lives), -1},
        {"continues=0", FIELD(continues), 0},
        {"continues=10", FIELD(continues), 10},
        {"continues=unlimited", FIELD(continues), 10},
        // Only as written: a blank before "=", a key in capitals, a comment.
        {"lives =4", FIELD(lives), -1},
        {"LIVES=4", FIELD(lives), -1},
        {"# lives=4", FIELD(lives), -1},
        {"; lives=4", FIELD(lives), -1},
        // The line end, as Windows writes it, is not part of the value.
        {"screen=flipped\r", FIELD(screen), 1},
        {"lives=4\r", FIELD(lives), 4},
        // The tail of an over-long comment is no setting.
        {long_comment, FIELD(lives), -1},
    };
    for (const line_case& c : cases) {
        // Without this reset a refused value would show the case before it: window_scale=7 would
        // find the 1 of the previous line in place of the default 3.
        settings = default_settings;
        ASSERT_TRUE(read_text_as_file(c.line + "\n")) << c.line;
        EXPECT_EQ(c.field(settings), c.expected) << c.line;
    }
}

TEST_F(settings_file_tests, a_name_keeps_its_first_ten_characters_as_they_are)
{
    // "Long Rider" is exactly ten characters, the space included. The second name shows that a
    // leading blank, # and ; are kept, although # and ; start a comment at the beginning of a
    // line.
    ASSERT_TRUE(read_text_as_file("name=Long Rider of the Moor\r\n"));
    EXPECT_STREQ(settings.name, "Long Rider");
    ASSERT_TRUE(read_text_as_file("name= 7 #;x\n"));
    EXPECT_STREQ(settings.name, " 7 #;x");
}

TEST_F(settings_file_tests, the_first_127_characters_of_a_long_line_are_read_and_the_next_line_still_counts)
{
    // window_scale=2 and blanks to 127 characters, then a tail that would set the volume.
    std::string first = "window_scale=2" + std::string(113, ' ');
    // "window_scale=2" is 14 characters and 113 blanks make it 127, so "volume=9" starts at the
    // first character not read. The volume stays 5 because the tail is dropped instead of being
    // taken as a line of its own, and the blanks after the 2 do no harm to the number.
    ASSERT_TRUE(read_text_as_file(first + "volume=9\nfps=1\n"));
    EXPECT_EQ(settings.window_scale, 2);
    EXPECT_EQ(settings.volume, 5);
    EXPECT_EQ(settings.fps, 1);
}

TEST_F(settings_file_tests, a_missing_file_leaves_the_defaults_and_is_written_at_the_kept_path)
{
    // The read reports false for the missing file but still remembers the path, which is how
    // write_settings_file(), which takes no argument, knows where to write.
    EXPECT_FALSE(read_settings_file(path.c_str()));
    expect_same_settings(settings, default_settings);
    write_settings_file();
    EXPECT_EQ(read_text(path), default_file);
}

TEST_F(settings_file_tests, every_field_at_its_extremes_comes_back_from_the_written_file)
{
    // The lowest value each field can hold in the record. Lives begin at 1 because 0 is refused in
    // the file, and auto_shoot is left at its default, written as "none".
    settings_record low = default_settings;
    low.window_scale = 1;
    low.full_screen = 0;
    low.pixels = 0;
    low.wide = 0;
    low.integer_scale = 0;
    low.vsync = 0;
    low.fps = 0;
    low.screen = 0;
    low.volume = 0;
    low.demo_sound = 0;
    low.sound = 0;
    low.difficulty = 0;
    low.lives = 1;
    low.continues = 0;
    low.velkor_code = 0;
    low.coins = 0;
    low.menu_screen = 0;
    std::snprintf(low.name, sizeof low.name, "A");
    // The highest values: 7 is difficulty 8 in the file, 10 continues stands for "unlimited" and 4
    // in wide for "auto".
    settings_record high = default_settings;
    high.window_scale = 6;
    high.full_screen = 1;
    high.pixels = 3;
    high.wide = 4;
    high.integer_scale = 1;
    high.vsync = 1;
    high.fps = 1;
    high.screen = 1;
    high.volume = 10;
    high.demo_sound = 1;
    high.sound = 1;
    high.difficulty = 7;
    high.lives = 9;
    high.continues = 10;
    high.velkor_code = 1;
    // The loop variable is a reference, so all the elements of the array itself are switched on.
    for (uint8_t& on : high.auto_shoot)
        on = 1;
    high.coins = 1;
    high.menu_screen = 2;
    // Ten characters, the longest name the reader keeps, so nothing may be cut on the way back.
    std::snprintf(high.name, sizeof high.name, "%s", "0123456789");
    settings_record game = default_settings; // the game's own difficulty and lives
    game.auto_shoot[0] = game.auto_shoot[2] = 1;
    game.pixels = 2;
    game.wide = 3;
    game.menu_screen = 1;
    read_settings_file(path.c_str()); // the path kept for the writes
    for (const settings_record& record : {low, high, game}) {
        settings = record;
        write_settings_file();
        // Back to the defaults between write and read, so that what is compared can only have come
        // from the file and not from the record still in memory.
        settings = default_settings;
        ASSERT_TRUE(read_settings_file(path.c_str()));
        expect_same_settings(settings, record);
    }
    // The quirks the file keeps: difficulty 8 (7 in the record), players 1
    // and 3 as "13", "auto" though its comment leaves it out.
    EXPECT_NE(read_text(path).find("\ndifficulty=game\n"), std::string::npos);
    // The loop's last record was "game", so the file still holds its values here: elements 0 and 2
    // of auto_shoot are written as the player numbers 1 and 3.
    EXPECT_NE(read_text(path).find("\nauto_shoot=13\n"), std::string::npos);
    settings = high;
    write_settings_file();
    std::string text = read_text(path);
    EXPECT_NE(text.find("\ndifficulty=8\n"), std::string::npos);
    EXPECT_NE(text.find("\nwide=auto\n"), std::string::npos);
    EXPECT_NE(text.find("\ncoins=insert\n"), std::string::npos);
    // The name line has its own comment and follows menu_screen at the end. The defaults' file has
    // neither of the two.
    EXPECT_NE(text.find("menu_screen=scenery\n# This device's name in MULTIPLAYER's rooms\nname=0123456789\n"),
              std::string::npos);
}

TEST_F(settings_file_tests, the_defaults_file_is_the_template_filled_in)
{
    // Nothing is there to read. The call only hands the writer its path, so its result is not
    // checked.
    read_settings_file(path.c_str());
    write_settings_file();
    EXPECT_EQ(read_text(path), default_file);
}

// ---- Lines that are not taken ----

// The log of reading `text` as the file.
std::string log_of_reading(settings_file_tests& test, const std::string& text)
{
    // Only one capture of stderr can be active at a time, so it starts and ends here around a
    // single read. The fixture is passed in because the path belongs to it.
    testing::internal::CaptureStderr();
    test.read_text_as_file(text);
    return testing::internal::GetCapturedStderr();
}

TEST_F(settings_file_tests, each_line_not_taken_is_logged_with_its_place_and_the_values_its_key_takes)
{
    struct logged_case {
        std::string line;
        std::string why; // empty: taken, nothing logged
    };
    // The expected text quotes the line as written, then the values its key takes, or "no such
    // setting" for an unknown key. Of the window_scale line with 200 zeros only 80 characters are
    // quoted: the 14 of "window_scale=1" and 66 zeros.
    const logged_case cases[] = {
        {"window_scale=99", "window_scale=99 is not taken (1 to 6)"},
        {"volume=-3", "volume=-3 is not taken (0 to 10)"},
        {"wide=32:9", "wide=32:9 is not taken (off, 16:9, 20:9, 16:10 or auto)"},
        {"pixels=blurry", "pixels=blurry is not taken (sharp, smooth, bilinear or crt)"},
        {"full_screen=x", "full_screen=x is not taken (0 or 1)"},
        {"screen= flipped", "screen= flipped is not taken (normal or flipped)"},
        {"sound=quad", "sound=quad is not taken (stereo or mono)"},
        {"difficulty=9", "difficulty=9 is not taken (1 to 8, or game)"},
        {"lives=0", "lives=0 is not taken (1 to 9, or game)"},
        {"continues=11", "continues=11 is not taken (0 to 9, or unlimited)"},
        {"coins=", "coins= is not taken (unlimited or insert)"},
        {"LIVES=4", "LIVES=4 is not taken (no such setting)"},
        {"lives =4", "lives =4 is not taken (no such setting)"},
        {"a line of words", "a line of words is not taken (no such setting)"},
        {"window_scale=1" + std::string(200, '0'), "window_scale=1" + std::string(66, '0') + " is not taken (1 to 6)"},
        // Taken: a word that is not "insert" means unlimited coins, any
        // number but 0 is on, comments and blank lines are no settings.
        {"coins=free", ""},
        {"fps=2", ""},
        {"name=Rider", ""},
        {"# window_scale=99", ""},
        {"", ""},
    };
    for (const logged_case& c : cases) {
        // After a line that is taken, so that the line's number shows.
        std::string log = log_of_reading(*this, "volume=4\n" + c.line + "\n");
        // The whole log is compared, so a second message fails the case as well. The volume line
        // is number 1 and is taken, which leaves ":2:" for the line under test.
        EXPECT_EQ(log, c.why.empty() ? "" : path + ":2: " + c.why + "\n") << c.line;
    }
}

TEST_F(settings_file_tests, the_written_file_is_read_back_without_a_word)
{
    // A name is set so that the written file also has the name line and its comment. The defaults'
    // text, read afterwards, covers the file without them.
    settings.name[0] = 'R';
    settings.name[1] = 0;
    read_settings_file(path.c_str());
    write_settings_file();
    EXPECT_EQ(log_of_reading(*this, read_text(path)), "");
    EXPECT_EQ(log_of_reading(*this, default_file), "");
}

TEST_F(settings_file_tests, ten_lines_not_taken_are_logged_and_the_rest_counted)
{
    std::string text = "volume=4\n";
    for (int k = 0; k < 13; ++k)
        text += "# a comment\nbogus" + std::to_string(k) + "=1\n";
    std::string expected;
    for (int k = 0; k < 10; ++k)
        expected += path + ":" + std::to_string(2 * k + 3) + ": bogus" + std::to_string(k) +
                    "=1 is not taken (no such setting)\n";
    expected += path + ": 3 more lines are not taken\n";
    EXPECT_EQ(log_of_reading(*this, text), expected);
    EXPECT_EQ(settings.volume, 4);
}

// A file of which no line is taken is not the game's (or is damaged beyond
// use): the first write after the read keeps it as FILE.bad, once. A file
// with a line taken, or with none to take, is written over as it is.
TEST_F(settings_file_tests, a_file_of_which_no_line_is_taken_is_kept_before_it_is_written_again)
{
    // The text with zero bytes is built with its length, 16, since a plain literal would end at
    // the first zero. The last two cases mark the border: a single taken line is enough to have
    // the file overwritten without a copy, and so is a file that has only comments.
    const kept_file_case cases[] = {
        {"lines of another program", "[video]\nwidth = 1920\nheight = 1080\n", true},
        {"bytes that are no text", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
        {"values all out of range", "window_scale=99\nvolume=-3\nwide=32:9\n", true},
        {"one line taken", "window_scale=99\nvolume=3\n", false},
        {"comments alone", "# nothing here\n\n; nor here\n", false},
    };
    for (const kept_file_case& c : cases) {
        SCOPED_TRACE(c.what);
        settings = default_settings;
        expect_kept_before_written_again(
            path, c.text, c.kept, "Settings", [&] { read_settings_file(path.c_str()); },
            [&] {
                // Changes the volume at each call, from any value to 9 and from 9 to 8, so that
                // each write has a new value to put in the file.
                settings.volume = settings.volume == 9 ? 8 : 9;
                write_settings_file();
            });
        std::string written = read_text(path);
        // rfind() with position 0 can match only at the start, so this checks that the new file
        // begins with the template and has no old text before it.
        EXPECT_EQ(written.rfind("# The window, in times", 0), 0u) << written;
        EXPECT_NE(written.find("\nvolume=" + std::to_string(settings.volume) + "\n"), std::string::npos);
    }
}

// ---- Writes that fail ----

const char old_text[] = "volume=7\n";

// What a failed write leaves: the old file byte for byte, no .new beside it,
// one log line.
void expect_failed_write(const child_result& result, const std::string& line)
{
    // Checks only the child's exit status and its complete stderr, so an extra log line fails too.
    // The files are for the caller to look at. The children leave with 7, 8 or 9 when a step
    // before the write goes wrong, which tells those cases apart from a wrong message.
    EXPECT_EQ(result.exit_status, 0) << result.error_text;
    EXPECT_EQ(result.error_text, line);
}

TEST_F(settings_file_tests, a_file_in_a_read_only_folder_is_kept_and_the_failure_logged_once)
{
    std::string inner = folder + "/locked";
    ASSERT_EQ(mkdir(inner.c_str(), 0755), 0);
    std::string file = inner + "/dustmoor.ini";
    write_text(file, old_text);
    // The child may run as another user, who needs to pass through the outer folder to reach the
    // inner one. The inner folder then loses its write permission, so no new file can be created
    // beside the old one.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(inner.c_str(), 0555), 0);
    // The change of user happens in a child because it cannot be undone there: the parent keeps
    // its own rights for the checks and the cleanup. The group is changed first, since after
    // setuid() the process would no longer be allowed to change it.
    child_result result = run_in_child([&] {
        // Root writes into any folder: the write is made as nobody.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            std::_Exit(9);
        read_settings_file(file.c_str());
        settings.volume = 2;
        write_settings_file();
        // This line in the expected text shows that the process survives the failed write and that
        // the log came before it.
        std::fprintf(stderr, "running on\n");
    });
    expect_failed_write(result, "Settings: " + file + " cannot be written: Permission denied\nrunning on\n");
    EXPECT_EQ(read_text(file), old_text);
    EXPECT_FALSE(file_exists(file + ".new"));
    // TearDown() restores only the outer folder, and the file in here could not be deleted without
    // write permission.
    chmod(inner.c_str(), 0755);
}

TEST_F(settings_file_tests, a_folder_at_the_path_is_left_alone_and_the_failure_logged_once)
{
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    child_result result = run_in_child([&] {
        if (read_settings_file(path.c_str()))
            std::_Exit(7); // a folder is no settings file
        write_settings_file();
    });
    expect_failed_write(result, "Settings: " + path + " cannot be written: Is a directory\n");
    // The folder must still be there and empty: nothing was written into it, and no new file was
    // left beside it.
    EXPECT_TRUE(folder_names(path).empty());
    EXPECT_FALSE(file_exists(path + ".new"));
}

TEST_F(settings_file_tests, a_link_at_the_path_stays_a_link_and_the_file_it_names_is_rewritten)
{
    std::string inner = folder + "/elsewhere";
    ASSERT_EQ(mkdir(inner.c_str(), 0755), 0);
    std::string target = inner + "/settings.ini";
    write_text(target, old_text);
    // The target is relative, so it is resolved from the link's own folder and not from the
    // working directory. A writer that built its paths from the text of the link alone would miss
    // the file.
    ASSERT_EQ(symlink("elsewhere/settings.ini", path.c_str()), 0);
    ASSERT_TRUE(read_settings_file(path.c_str()));
    EXPECT_EQ(settings.volume, 7);
    write_settings_file();
    struct stat info;
    // lstat() describes the link itself where stat() would follow it. A file renamed over the path
    // would show up here as a regular file.
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    std::string written = read_text(target);
    // The old text starts with "volume=7" and has no line break before it, so finding one there
    // proves that the file was rewritten and not merely left alone.
    EXPECT_NE(written.find("\nvolume=7\n"), std::string::npos) << written;
    // Both folders are listed in full, so a temporary file left next to the link or next to its
    // target would fail the test.
    EXPECT_EQ(folder_names(inner), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"dustmoor.ini", "elsewhere"}));
}

TEST_F(settings_file_tests, a_path_of_1100_characters_is_refused_never_cut)
{
    // Folders of 99 characters down to a file whose path is 1100 long, and
    // the file that the path cut to 1099 characters would name.
    std::string deep = folder;
    // Stops once the path has 980 to 1079 characters, which leaves 20 to 119 for the file's name.
    // From a folder of 30 characters it grows to 1030, and the name gets 1100 - 1030 - 1 = 69.
    while (deep.size() + 100 < 1100 - 20) {
        deep += "/" + std::string(99, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    std::string file = deep + "/" + std::string(1100 - deep.size() - 1, 'f');
    ASSERT_EQ(file.size(), 1100u);
    write_text(file, old_text);
    // One character shorter, so it names a different file in the same folder. Neither it nor its
    // .new may appear, which a path cut to fit a buffer would cause.
    std::string cut = file.substr(0, 1099);
    child_result result = run_in_child([&] {
        if (read_settings_file(file.c_str()))
            std::_Exit(8);
        settings.volume = 1;
        write_settings_file();
    });
    // The child both reads and writes with the long path, yet a single line is expected for the
    // two.
    expect_failed_write(result, "Settings: a path of 1100 characters is too long: the settings are not kept\n");
    EXPECT_EQ(read_text(file), old_text);
    EXPECT_FALSE(file_exists(file + ".new"));
    EXPECT_FALSE(file_exists(cut));
    EXPECT_FALSE(file_exists(cut + ".new"));
}

} // namespace
