// The menus' texts and tables as a player meets them: every value text of
// OPTIONS, VIDEO and SOUND, each SOUND TEST tune's name and the code it
// plays, the ten wanted posters of VELKOR CODE, the BOUNTY HUNT
// descriptions, the main menu's rows, the CONTROLS rows' bindings, and the
// idle tune's wait on every sound channel.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "dustmoor/memory/work_ram.h"
#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "extended/menu_screens.h"
#include "extended/overlay.h"
#include "runtime/src/ram_access.h"
#include "sound/z80_runtime.h"
#include "tests/support/queue_readers.h"
#include "tests/support/test_files.h"

// A started board with the front end and settings as the program starts
// them (menus_test.cpp).
void start_menu_board();

namespace {

using sounds = std::vector<uint8_t>;

// The overlay log writes colours in hexadecimal, so texts_of_screen reads them back that way
// before value_at compares them with this.
constexpr uint32_t colour_value_text = 0x1000005;

// One line of the overlay's text log, with the fields in the order the line gives them.
struct drawn_text {
    int x, y, size;
    uint32_t colour;
    std::string text;
};

// Reads a menu screen through the overlay's text log instead of its pixels. The log must be
// started before the draw and taken after it, and the result keeps the order of drawing.
std::vector<drawn_text> texts_of_screen()
{
    // The draw call needs somewhere to draw, but these pixels are not looked at afterwards. The
    // buffer matches the 288-pixel row length passed below.
    std::vector<uint32_t> pixels(size_t(288) * 224, 0);
    start_overlay_text_log();
    draw_menu_screen({pixels.data(), 288, 0, 0});
    std::vector<drawn_text> texts;
    for (const std::string& line : lines_of(take_overlay_text_log())) {
        std::istringstream in(line);
        drawn_text t{};
        in >> t.x >> t.y >> t.size >> std::hex >> t.colour;
        // std::ws drops the blank after the colour, and getline takes the rest, so a text with
        // blanks inside, such as "MEDIUM HARD", stays whole. Blanks at the front of a text are
        // lost.
        std::getline(in >> std::ws, t.text);
        texts.push_back(t);
    }
    return texts;
}

// The text drawn at row y in the value colour, or "(none)".
std::string value_at(const std::vector<drawn_text>& texts, int y)
{
    // The first match in drawing order wins. Anything at x 48 or further left is passed over even
    // in the value colour, so what is found is the row's value on its right-hand side.
    for (const drawn_text& t : texts)
        if (t.y == y && t.colour == colour_value_text && t.x > 48)
            return t.text;
    return "(none)";
}

// A value in its brackets, with or without the blanks that a narrow row
// leaves out.
bool is_bracketed(const std::string& drawn, const std::string& value)
{
    // The comparison is exact: EASY passes as "< EASY >" or "<EASY>", while a blank on one side
    // only, or "(none)" from value_at, fails.
    return drawn == "< " + value + " >" || drawn == "<" + value + ">";
}

// Gives each test a fresh board, silent sound channels and an empty sound queue, so that the
// sounds it takes are the ones its own input caused.
struct menu_texts_test : ::testing::Test {
    void SetUp() override
    {
        // An ASSERT inside start_menu_board leaves just that function. This wrapper makes SetUp
        // stop too, instead of going on with a half-started board.
        ASSERT_NO_FATAL_FAILURE(start_menu_board());
        // The chosen tune is a variable of its own, outside front_end and settings, so the
        // whole-struct resets in start_menu_board do not reach it.
        sound_test_tune = 0;
        std::fill(z80_ram, z80_ram + z80_ram_size, 0);
        // With the write and read pointers on the same place the ring holds nothing to take.
        write_work_long(sound_ring_write, sound_ring_start);
        write_work_long(sound_ring_read, sound_ring_start);
        write_work_byte(game_mode, 1);
    }
};

// Sets one value at a time directly in the settings, draws the screen, and compares the text at
// that row's height. Stepping to the values by input is tested in menus_test.cpp.
TEST_F(menu_texts_test, every_value_of_options_video_and_sound_is_drawn_in_its_words)
{
    struct row {
        int32_t state;
        int y;
        // A plain function pointer, because the settings differ in type and a single field pointer
        // could not reach them. The lambdas below capture nothing, so they convert to it and cast
        // where needed.
        void (*set)(int);
        int value;
        const char* text;
    };
    auto difficulty = [](int v) { settings.difficulty = v; };
    auto lives = [](int v) { settings.lives = v; };
    auto continues = [](int v) { settings.continues = v; };
    auto coins = [](int v) { settings.coins = v; };
    auto window = [](int v) { settings.window_scale = v; };
    auto full_screen = [](int v) { settings.full_screen = uint8_t(v); };
    auto pixels = [](int v) { settings.pixels = v; };
    auto integer_scale = [](int v) { settings.integer_scale = uint8_t(v); };
    auto wide = [](int v) { settings.wide = v; };
    auto vsync = [](int v) { settings.vsync = uint8_t(v); };
    auto fps = [](int v) { settings.fps = uint8_t(v); };
    auto screen = [](int v) { settings.screen = uint8_t(v); };
    auto demo_sound = [](int v) { settings.demo_sound = uint8_t(v); };
    auto volume = [](int v) { settings.volume = v; };
    auto output = [](int v) { settings.sound = uint8_t(v); };
    // The y tells which row is meant, at 14 pixels a row: on VIDEO, cursor row 0 is at 52 and row
    // 7 at 52 + 14 * 7 = 150. X6 can be expected for the window because start_menu_board sets the
    // scale limit to the largest; a lower limit would change the value shown.
    const row rows[] = {
        {state_options, 78, difficulty, 0, "EASIEST"},
        {state_options, 78, difficulty, 1, "VERY EASY"},
        {state_options, 78, difficulty, 2, "EASY"},
        {state_options, 78, difficulty, 3, "MEDIUM"},
        {state_options, 78, difficulty, 4, "MEDIUM HARD"},
        {state_options, 78, difficulty, 5, "HARD"},
        {state_options, 78, difficulty, 6, "VERY HARD"},
        {state_options, 78, difficulty, 7, "HARDEST"},
        {state_options, 92, lives, 1, "1"},
        {state_options, 92, lives, 9, "9"},
        {state_options, 106, continues, 0, "0"},
        {state_options, 106, continues, 9, "9"},
        {state_options, 106, continues, 10, "UNLIMITED"},
        {state_options, 148, coins, 1, "INSERT"},
        {state_options, 148, coins, 0, "UNLIMITED"},
        {state_video, 52, window, 1, "X1"},
        {state_video, 52, window, 6, "X6"},
        {state_video, 66, full_screen, 1, "ON"},
        {state_video, 66, full_screen, 0, "OFF"},
        {state_video, 80, pixels, 0, "SHARP"},
        {state_video, 80, pixels, 1, "SMOOTH"},
        {state_video, 80, pixels, 2, "BILINEAR"},
        {state_video, 80, pixels, 3, "CRT"},
        {state_video, 94, integer_scale, 1, "ON"},
        {state_video, 94, integer_scale, 0, "OFF"},
        {state_video, 108, wide, 0, "OFF"},
        {state_video, 108, wide, 1, "16:9"},
        {state_video, 108, wide, 2, "20:9"},
        {state_video, 108, wide, 3, "16:10"},
        {state_video, 122, vsync, 1, "ON"},
        {state_video, 122, vsync, 0, "OFF"},
        {state_video, 136, fps, 1, "ON"},
        {state_video, 136, fps, 0, "OFF"},
        {state_video, 150, screen, 1, "UPSIDE DOWN"},
        {state_video, 150, screen, 0, "NORMAL"},
        {state_sound, 80, demo_sound, 1, "ON"},
        {state_sound, 80, demo_sound, 0, "OFF"},
        {state_sound, 94, volume, 0, "0"},
        {state_sound, 94, volume, 10, "10"},
        {state_sound, 108, output, 1, "STEREO"},
        {state_sound, 108, output, 0, "MONO"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string("state ") + std::to_string(r.state) + ", y " + std::to_string(r.y) + ": " + r.text);
        // Starting again from the defaults keeps one row's value from carrying over into the next.
        settings = default_settings;
        set_front_end_state(r.state);
        // Keeps the highlight away from the row under test, since value_at accepts one colour
        // only.
        front_end.cursor = r.state == state_options ? 7 : r.state == state_video ? 8 : 4; // on BACK
        r.set(r.value);
        std::string drawn = value_at(texts_of_screen(), r.y);
        EXPECT_TRUE(is_bracketed(drawn, r.text)) << drawn;
    }
}

TEST_F(menu_texts_test, each_sound_test_tune_shows_its_name_and_plays_its_code)
{
    // The order is that of the menu, not of the codes, which cover 128 to 152 once each. A SONG
    // name carries its code in hexadecimal: 131 is 0x83, so SONG 83.
    const struct {
        uint8_t code;
        const char* name;
    } tunes[25] = {{147, "ATTRACT"},      {152, "RIDER SELECT"}, {142, "WANTED"},   {128, "STAGE 1 5 8"},
                   {129, "STAGE 2 7"},    {130, "STAGE 3"},      {137, "STAGE 4"},  {143, "STAGE 6"},
                   {148, "STAGE START"},  {149, "BOSS APPEARS"}, {139, "BOSS"},     {141, "BOSS 2"},
                   {140, "BOUNTY"},       {133, "CONTINUE"},     {134, "GAME OVER"}, {150, "RANKING"},
                   {131, "SONG 83"},      {132, "SONG 84"},      {135, "SONG 87"},  {136, "SONG 88"},
                   {138, "SONG 8A"},      {144, "SONG 90"},      {145, "SONG 91"},  {146, "SONG 92"},
                   {151, "SONG 97"}};
    set_front_end_state(state_sound_test);
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE("tune " + std::to_string(i) + " " + tunes[i].name);
        // Stepped to from the tune before it, as a player does.
        front_end.cursor = 0;
        // The steps add up over the loop: turn i relies on the i steps before it and on tune 0
        // from SetUp. The ASSERT after it ends the test at the first wrong step, as later entries
        // would be off as well.
        if (i > 0)
            handle_menu_input(menu_right);
        ASSERT_EQ(sound_test_tune, i);
        // Row 3 is BACK, so the tune's row is drawn without the highlight. The cursor returns to
        // row 0 below, where accept plays the tune.
        front_end.cursor = 3;
        EXPECT_TRUE(is_bracketed(value_at(texts_of_screen(), 80), tunes[i].name));
        front_end.cursor = 0;
        // Empties the queue first, so that what is compared comes from accept alone: code 0, which
        // is also what STOP sends, and then the tune, for ATTRACT 0 and 147.
        take_queued_sounds();
        handle_menu_input(menu_accept);
        EXPECT_EQ(take_queued_sounds(), (sounds{0, tunes[i].code}));
    }
}

TEST_F(menu_texts_test, the_velkor_code_stage_row_names_all_ten_posters_in_stage_order)
{
    // The index in code_stage is not the stage's number, because the bonus stages stand in
    // between: index 2 is BONUS 1, index 3 is stage 3, and index 7 is stage 6.
    const struct {
        const char* label;
        const char* name;
    } posters[10] = {{"1", "MORTON VASKE"},    {"2", "SQUINT JORY HALBECK"}, {"BONUS 1", "SHOOT ENEMIES"},
                     {"3", "DUSK STALLION"},   {"4", "THE QUILLAN BROS"},    {"5", "EL TORVO"},
                     {"BONUS 2", "SHOOT ENEMIES"}, {"6", "CHIEF ORLAN"},     {"7", "TITO RAYO"},
                     {"8", "SIR EDMUND THORNE"}};
    set_front_end_state(state_velkor_code);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(std::string("poster ") + std::to_string(i) + " " + posters[i].name);
        front_end.cursor = 0;
        if (i > 0)
            handle_menu_input(menu_right);
        ASSERT_EQ(front_end.code_stage, i);
        // Row 6 is BACK, which leaves the stage row unhighlighted for value_at.
        front_end.cursor = 6;
        std::vector<drawn_text> texts = texts_of_screen();
        EXPECT_TRUE(is_bracketed(value_at(texts, 66), posters[i].label)) << value_at(texts, 66);
        std::string name = "(none)";
        // The name is looked up by height alone, in whatever colour it is drawn. If several texts
        // lay at y 80, the last one drawn would count.
        for (const drawn_text& t : texts)
            if (t.y == 80)
                name = t.text;
        EXPECT_EQ(name, posters[i].name);
    }
    front_end.cursor = 0;
    handle_menu_input(menu_right);
    EXPECT_EQ(front_end.code_stage, 0) << "past the last poster, the first";
}

// The idle tune comes round again only when none of the twelve channels
// (eight FM, four PCM: records of 128 bytes from Z80 0xF000) has bit 7 of
// its byte 1 set; no other bit or byte holds it.
TEST_F(menu_texts_test, the_idle_tune_waits_for_every_one_of_the_twelve_channels)
{
    // One byte written into a channel's record, and whether it should keep the tune from starting
    // again.
    struct row {
        int channel;
        int byte;
        uint8_t value;
        bool holds;
    };
    std::vector<row> rows;
    for (int channel = 0; channel < 12; ++channel)
        rows.push_back({channel, 1, 0x80, true});
    // 0x7F sets each bit of the byte except bit 7, here for the first and the last channel.
    rows.push_back({0, 1, 0x7F, false});
    rows.push_back({11, 1, 0x7F, false});
    rows.push_back({5, 0, 0x80, false});
    rows.push_back({5, 2, 0x80, false});
    rows.push_back({11, 127, 0x80, false});
    rows.push_back({12, 1, 0x80, false}); // past the twelve records
    for (const row& r : rows) {
        SCOPED_TRACE("channel " + std::to_string(r.channel) + ", byte " + std::to_string(r.byte) + " = " +
                     std::to_string(r.value));
        // Clears the byte written by the row before, which would otherwise still hold the tune.
        std::fill(z80_ram, z80_ram + z80_ram_size, 0);
        set_front_end_state(state_menu);
        // With the flag at 0 the first frame starts the tune at once. Taking its two codes in the
        // ASSERT leaves the queue empty for the frames that are counted.
        front_end.idle_tune_started = 0;
        run_menu_frame(0);
        ASSERT_EQ(take_queued_sounds(), (sounds{0, 147}));
        // Index 0 of z80_ram is address 0xF000, so channel 11, byte 1 is index 0x80 * 11 + 1 =
        // 0x581.
        z80_ram[0x80 * r.channel + r.byte] = r.value;
        sounds pushed;
        // A free tune starts again on the 31st frame after the last start, so 40 frames hold
        // exactly one restart; a second would need 62. The comma operator runs the frame first and
        // then takes its sounds.
        for (int k = 0; k < 40; ++k)
            for (uint8_t code : (run_menu_frame(0), take_queued_sounds()))
                pushed.push_back(code);
        EXPECT_EQ(pushed, r.holds ? sounds{} : (sounds{0, 147}));
    }
}

// The BOUNTY HUNT menu describes the highlighted mode in two lines; BACK has
// no description.
TEST_F(menu_texts_test, each_bounty_hunt_mode_is_described_in_its_two_lines_and_back_in_none)
{
    const struct {
        const char* first;
        const char* second;
    } descriptions[5] = {{"THE WHOLE GAME,", "AS MANY CONTINUES AS YOU LIKE"},
                         {"THE WANTED MEN ONE AFTER ANOTHER", "EACH FROM HIS POSTER"},
                         {"BOTH BONUS STAGES IN A ROW", "1 TO 4 PLAYERS"},
                         {"ONE PLAYER, THE WHOLE GAME,", "AGAINST WHAT FOUR WOULD FACE"},
                         {"(none)", "(none)"}};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        set_front_end_state(state_bounty_hunt);
        front_end.cursor = row;
        std::vector<drawn_text> texts = texts_of_screen();
        // These stay as they are when nothing is drawn at y 164 or 178, which is what BACK
        // expects.
        std::string first = "(none)", second = "(none)";
        for (const drawn_text& t : texts) {
            if (t.y == 164)
                first = t.text;
            if (t.y == 178)
                second = t.text;
        }
        EXPECT_EQ(first, descriptions[row].first);
        EXPECT_EQ(second, descriptions[row].second);
    }
}

// Without VELKOR CODE the main menu lists five rows, EXIT the fifth.
TEST_F(menu_texts_test, the_main_menu_without_velkor_code_lists_exit_fifth)
{
    settings.velkor_code = 0;
    set_front_end_state(state_menu);
    front_end.cursor = 0;
    std::vector<std::string> rows;
    // Size and height pick out the row list from the screen's other texts. Rows are 14 apart, so
    // the fifth is at 98 + 14 * 4 = 154, and an extra text within this band would fail the
    // comparison.
    for (const drawn_text& t : texts_of_screen())
        if (t.size == 1 && t.y >= 98 && t.y < 215)
            rows.push_back(std::to_string(t.y) + " " + t.text);
    EXPECT_EQ(rows, (std::vector<std::string>{"98 ARCADE", "112 BOUNTY HUNT", "126 MULTIPLAYER", "140 OPTIONS",
                                              "154 EXIT"}));
}

// On CONTROLS, choosing each of the eight control rows waits for its binding
// (UP 0 to COIN 7), and while UP waits all menu input is ignored; the rows
// after them keep their own work. On VIDEO, BACK chosen returns to OPTIONS.
TEST_F(menu_texts_test, each_control_row_waits_for_its_binding_and_video_s_back_returns)
{
    // Row 0 is PLAYER, so the bindings begin at row 1 and binding_row is one less than the cursor:
    // row 8 waits for control 7.
    for (int row = 1; row <= 8; ++row) {
        SCOPED_TRACE("controls row " + std::to_string(row));
        set_front_end_state(state_controls);
        front_end.cursor = row;
        // -1 means that no control waits. A wait left from the row before would swallow the
        // accept.
        front_end.binding_row = -1;
        handle_menu_input(menu_accept);
        EXPECT_EQ(front_end.state, state_controls);
        EXPECT_EQ(front_end.binding_row, row - 1);
    }
    set_front_end_state(state_controls);
    front_end.cursor = 1;
    handle_menu_input(menu_accept);
    ASSERT_EQ(front_end.binding_row, 0);
    // Two inputs at once show both effects: down would move the cursor, back would leave the
    // screen.
    handle_menu_input(menu_down | menu_back);
    EXPECT_EQ(front_end.cursor, 1) << "ignored while UP waits";
    EXPECT_EQ(front_end.state, state_controls);

    // Ends the wait by hand. Calling end_control_binding instead would hold input off for ten
    // frames, and the accept on BACK would be lost.
    front_end.binding_row = -1;
    front_end.cursor = 11;
    handle_menu_input(menu_accept);
    EXPECT_EQ(front_end.state, state_options);
    EXPECT_EQ(front_end.cursor, 0);

    set_front_end_state(state_video);
    front_end.cursor = 8;
    handle_menu_input(0);
    EXPECT_EQ(front_end.state, state_video) << "no input, no move";
    handle_menu_input(menu_accept);
    EXPECT_EQ(front_end.state, state_options);
    EXPECT_EQ(front_end.cursor, 4);
}

} // namespace
