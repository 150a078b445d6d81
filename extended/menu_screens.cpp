// The menu screens over the game's dimmed picture: the main menu, BOUNTY
// HUNT, OPTIONS, CONTROLS, VIDEO, SOUND, the hidden VELKOR CODE screen and
// SOUND TEST; one frame's menu input moves the cursor and changes values,
// the wrapper plays the menu sound and keeps the idle tune going.
#include "extended/menu_screens.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "dustmoor/flow/sound_queue.h"
#include "extended/extended_modes.h"
#include "extended/front_end.h"
#include "extended/host/settings.h"
#include "extended/lobby_screens.h"
#include "extended/menu_picture.h"
#include "extended/network_game.h"
#include "extended/overlay.h"
#include "extended/rider_choice.h"
#include "extended/wide_picture.h"
#include "sound/program/sound_program.h"
#include "sound/z80_runtime.h"

// Each menu frame enters through run_menu_frame, which lets handle_menu_input pass the flags to
// the handler of the current screen and then compares cursor and settings hash to see whether
// something moved. The handlers write straight into the shared front_end and settings records, and
// draw_menu_screen later paints from those same records, so nothing is passed between input and
// drawing. A row is known only by its number: row_count, the screen's row handler, its drawing
// function and the cursor values given to set_front_end_state have to agree on it. The short
// functions at the end expose the state of a control binding and of the window scale to other
// code.
uint8_t code_input_history[code_sequence_length];
// An index into sound_test_tunes, not a sound code. It lives outside front_end, so the chosen tune
// is still there when the screen is opened again.
int32_t sound_test_tune = 0;
// The largest scale that can be chosen or shown. The stored setting may be higher and is then only
// shown capped.
int32_t window_scale_limit = largest_window_scale;

namespace {

constexpr int menu_time_out_frames = 1776;
// Compared with frames_in_state, which controls_row sets to 0 when a binding starts.
constexpr uint32_t binding_give_up_frames = 300;
constexpr int binding_hold_off_frames = 10;
constexpr uint8_t menu_move_sound = 37;
constexpr uint8_t attract_tune = 147;
// Counted from the start of the tune, not from the moment it falls silent; see run_menu_frame.
constexpr int idle_tune_gap_frames = 30;

struct tune_entry {
    uint8_t code;
    const char* name;
};
// The MUSIC row steps through this order. Its upper bound of 24 in sound_test_row and the check
// against 25 in draw_sound_test_screen must change with the length.
const tune_entry sound_test_tunes[25] = {
    {147, "ATTRACT"},  {152, "RIDER SELECT"}, {142, "WANTED"},     {128, "STAGE 1 5 8"}, {129, "STAGE 2 7"},
    {130, "STAGE 3"},  {137, "STAGE 4"},      {143, "STAGE 6"},    {148, "STAGE START"}, {149, "BOSS APPEARS"},
    {139, "BOSS"},     {141, "BOSS 2"},       {140, "BOUNTY"},     {133, "CONTINUE"},    {134, "GAME OVER"},
    {150, "RANKING"},  {131, "SONG 83"},      {132, "SONG 84"},    {135, "SONG 87"},     {136, "SONG 88"},
    {138, "SONG 8A"},  {144, "SONG 90"},      {145, "SONG 91"},    {146, "SONG 92"},     {151, "SONG 97"},
};
// Only supplies names: the EFFECT row steps through codes 1 to 113 whether or not they are listed
// here.
const tune_entry sound_test_effects[] = {
    {1, "COIN"},         {3, "EXPLOSION"},     {6, "ENEMY HIT"},     {7, "ATTACK"},        {8, "RIDER FALL"},
    {10, "FIRE"},        {19, "JUMP"},         {20, "HURT"},         {21, "LANDING"},      {23, "EXPLOSION 2"},
    {24, "DISMOUNT"},    {25, "ITEM"},         {30, "HORSE"},        {32, "RIDER SHOT"},   {33, "DARRO SHOT"},
    {34, "JEBBO SHOT"},  {35, "ENEMY PAIN"},   {37, "BOUNTY"},       {46, "BOSS BLAST"},   {47, "BOSS BLAST 2"},
    {60, "DEATH"},       {61, "LUM SHOT"},     {62, "ESTRAVO SHOT"}, {90, "STAGE CLEAR"},  {92, "ROUND START"},
    {105, "COUNTDOWN"},  {107, "COIN DROP"},   {108, "COIN PICKUP"}, {110, "EXTRA LIFE"},  {111, "FOOTSTEPS"},
    {112, "RIDER CHANGE"},
};

const char* const difficulty_names[8] = {"EASIEST", "VERY EASY", "EASY", "MEDIUM", "MEDIUM HARD", "HARD",
                                         "VERY HARD", "HARDEST"};
const char* const pixels_names[4] = {"SHARP", "SMOOTH", "BILINEAR", "CRT"};
// The wide setting's values 0-4 and the ratio names of wide modes 0-3.
const char* const wide_names[4] = {"OFF", "16:9", "20:9", "16:10"};
// WIDE steps through auto, off, 16:10, 16:9, 20:9.
constexpr int wide_order[5] = {4, 0, 3, 1, 2};
const char* const same_rider_names[5] = {"OFF", "DARRO", "JEBBO", "LUM", "ESTRAVO"};
const char* const control_row_labels[8] = {"UP", "DOWN", "LEFT", "RIGHT", "SHOOT", "JUMP", "START", "COIN"};

// The order is tied to the mode numbers, because bounty_row starts mode row + 1. Moving a label
// without its mode would start another game than the one shown.
const char* const bounty_rows[5] = {"FREE PLAY", "BOSS RUSH", "BONUS STAGES", "LONE RIDER", "BACK"};
const char* const bounty_descriptions[4][2] = {
    {"THE WHOLE GAME,", "AS MANY CONTINUES AS YOU LIKE"},
    {"THE WANTED MEN ONE AFTER ANOTHER", "EACH FROM HIS POSTER"},
    {"BOTH BONUS STAGES IN A ROW", "1 TO 4 PLAYERS"},
    {"ONE PLAYER, THE WHOLE GAME,", "AGAINST WHAT FOUR WOULD FACE"},
};

bool code_listed() { return settings.velkor_code == 1; }

// The cursor wraps at this count. BOUNTY HUNT and SOUND use the default of 5; the lobby states
// also get 5, but handle_menu_input hands them over before the count is used.
int row_count(int32_t state)
{
    switch (state) {
    case state_menu: return code_listed() ? 6 : 5;
    case state_options: return 8;
    case state_controls: return 12;
    case state_video: return 9;
    case state_velkor_code: return 7;
    case state_sound_test: return 4;
    default: return 5;
    }
}

// A value stepped within lo..hi, wrapping at both ends.
int32_t wrap_step(int32_t value, int step, int32_t lo, int32_t hi)
{
    // Passing an end jumps to the other end instead of carrying a remainder, which suits steps of
    // one: lives at 9 plus 1 gives 10, above 9, so 1. A stored value outside the range is brought
    // back to an end in the same way, unless the step itself takes it back inside.
    value += step;
    if (value < lo)
        return hi;
    if (value > hi)
        return lo;
    return value;
}

// Left and right both flip the value; only a step of 0 keeps it.
uint8_t toggled(uint8_t value, int step) { return step != 0 ? uint8_t(value ? 0 : 1) : value; }

void setting_changed()
{
    settings.settings_dirty = 1;
    push_settings_to_game();
}

// Both fields outlive the choice: return_to_menu reads them after the game to decide which menu
// and row to go back to. They are written on every start so that nothing is left over from an
// earlier game.
void open_rider_choice(bool code_game, int32_t mode)
{
    front_end.velkor_code_game = code_game ? 1 : 0;
    front_end.bounty_mode = mode;
    start_rider_choice(front_end.active_player);
}

void main_menu_row(int row, bool chosen)
{
    if (!chosen)
        return;
    // With VELKOR CODE hidden, EXIT stands on row 4 and is moved to 5 here, past the hidden entry.
    // With it listed, row 4 is VELKOR CODE and row 5 is EXIT without any shift.
    if (!code_listed() && row >= 4)
        ++row;
    switch (row) {
    case 0: open_rider_choice(false, mode_arcade); break;
    case 1: set_front_end_state(state_bounty_hunt); break;
    case 2: open_multiplayer_menu(); break;
    case 3: set_front_end_state(state_options); break;
    case 4: set_front_end_state(state_velkor_code); break;
    default: front_end.exit_chosen = 1; break;
    }
}

void bounty_row(int row, bool chosen)
{
    if (!chosen)
        return;
    // Rows 0 to 3 become modes 1 to 4, so LONE RIDER on row 3 starts mode 4.
    if (row == 4)
        set_front_end_state(state_menu, 1);
    else
        open_rider_choice(false, row + 1);
}

void options_row(int row, int step, bool chosen)
{
    // The rows that open a screen return here even when they are not chosen, so left and right do
    // nothing on them and the second switch sees only rows with a value.
    switch (row) {
    case 0: if (chosen) set_front_end_state(state_controls); return;
    case 4: if (chosen) set_front_end_state(state_video); return;
    case 5: if (chosen) set_front_end_state(state_sound); return;
    case 7: if (chosen) set_front_end_state(state_menu, 3); return;
    default: break;
    }
    if (step == 0)
        return;
    // Only row 6, COINS, is left for the default case.
    switch (row) {
    case 1: settings.difficulty = wrap_step(settings.difficulty, step, 0, 7); break;
    case 2: settings.lives = wrap_step(settings.lives, step, 1, 9); break;
    case 3: settings.continues = wrap_step(settings.continues, step, 0, 10); break;
    default: settings.coins = settings.coins ? 0 : 1; break;
    }
    setting_changed();
}

void controls_row(int row, int step, bool chosen)
{
    // The mask keeps the index inside the four auto_shoot entries.
    int player = front_end.controls_player & 3;
    if (row == 0) {
        if (step != 0)
            front_end.controls_player = wrap_step(front_end.controls_player, step, 0, 3);
    } else if (row <= 8) {
        if (chosen) {
            // Restarting the count gives the player the full waiting time from this press, however
            // long the screen has been open.
            front_end.frames_in_state = 0;
            // Rows 1 to 8 become controls 0 to 7, the index of control_row_labels; -1 means that
            // no control is waiting. While one is waiting, handle_menu_input ignores the cursor
            // and the other rows.
            front_end.binding_row = row - 1;
        }
    } else if (row == 9) {
        if (step != 0) {
            settings.auto_shoot[player] = settings.auto_shoot[player] ? 0 : 1;
            settings.settings_dirty = 1;
        }
    } else if (row == 10) {
        if (chosen) {
            // The request stays set until take_defaults_request collects it. Auto shoot is cleared
            // here directly, and only for the player on show.
            front_end.defaults_request = 1;
            settings.auto_shoot[player] = 0;
            settings.settings_dirty = 1;
        }
    } else if (chosen) {
        set_front_end_state(state_options, 0);
    }
}

int wide_position(int32_t wide)
{
    // Turns a stored wide value into its place in the stepping order. An unknown value counts as
    // place 0, which is auto.
    for (int k = 0; k < 5; ++k)
        if (wide_order[k] == wide)
            return k;
    return 0;
}

void video_row(int row, int step, bool chosen)
{
    if (row == 8) {
        if (chosen)
            set_front_end_state(state_options, 4);
        return;
    }
    if (step == 0)
        return;
    switch (row) {
    // Steps from the scale on show, not from the stored one. With a limit of 3 and a stored 5 the
    // row shows X3, and left gives 2; stepping from 5 would store 4 and the row would still show
    // X3.
    case 0: settings.window_scale = wrap_step(shown_window_scale(), step, 1, window_scale_limit); break;
    case 1: settings.full_screen = toggled(settings.full_screen, step); break;
    case 2: settings.pixels = wrap_step(settings.pixels, step, 0, 3); break;
    case 3: settings.integer_scale = toggled(settings.integer_scale, step); break;
    // The step is made on the place in wide_order and then turned back into a value. From off,
    // value 0 at place 1, right leads to place 2 and stores 3, which is 16:10; from 20:9 at place
    // 4 it wraps to place 0 and stores 4, auto.
    case 4: settings.wide = wide_order[wrap_step(wide_position(settings.wide), step, 0, 4)]; break;
    case 5: settings.vsync = toggled(settings.vsync, step); break;
    case 6: settings.fps = toggled(settings.fps, step); break;
    default: settings.screen = toggled(settings.screen, step); break;
    }
    setting_changed();
}

void sound_row(int row, int step, bool chosen)
{
    // As in options_row, the rows that open a screen are taken out first, which leaves OUTPUT as
    // the last case below.
    switch (row) {
    case 3: if (chosen) set_front_end_state(state_sound_test); return;
    case 4: if (chosen) set_front_end_state(state_options, 5); return;
    default: break;
    }
    if (step == 0)
        return;
    if (row == 0)
        settings.demo_sound = toggled(settings.demo_sound, step);
    else if (row == 1)
        settings.volume = wrap_step(settings.volume, step, 0, 10);
    else
        settings.sound = toggled(settings.sound, step);
    setting_changed();
}

void code_row(int row, int step, int32_t flags)
{
    bool shoot = (flags & menu_press) != 0;
    // Here the two choosing flags differ: accept starts the game from whatever row the cursor is
    // on, while a press starts it only on START.
    if ((flags & menu_accept) || (shoot && row == 5)) {
        open_rider_choice(true, mode_arcade);
        return;
    }
    if (shoot && row == 6) {
        set_front_end_state(state_menu, 4);
        return;
    }
    // A press on a value row counts as one step to the right. This comes after the START and BACK
    // checks, which need the press itself.
    if (step == 0 && shoot)
        step = 1;
    if (step == 0)
        return;
    switch (row) {
    case 0: front_end.code_stage = wrap_step(front_end.code_stage, step, 0, 9); break;
    case 1: front_end.code_infinite_lives = toggled(front_end.code_infinite_lives, step); break;
    case 2: front_end.code_invincible = toggled(front_end.code_invincible, step); break;
    case 3: front_end.code_one_shot_kill = toggled(front_end.code_one_shot_kill, step); break;
    case 4: front_end.code_same_rider = wrap_step(front_end.code_same_rider, step, 0, 4); break;
    default: break;
    }
}

void sound_test_row(int row, int step, bool chosen)
{
    switch (row) {
    case 0:
        // Runs every frame the cursor is on this row, mostly with step 0, which leaves an index
        // within range alone. The lookup below therefore never reads past the table.
        sound_test_tune = wrap_step(sound_test_tune, step, 0, 24);
        if (chosen) {
            // Code 0 is the same code that the STOP row sends; it goes first so that the new tune
            // does not start on top of the old one.
            push_sound_code(0);
            push_sound_code(sound_test_tunes[sound_test_tune].code);
        }
        break;
    case 1:
        // The stored number is one below the code: 0 to 112 stand for codes 1 to 113. That keeps
        // code 0, the stop, out of the effects.
        front_end.sound_test_effect = wrap_step(front_end.sound_test_effect, step, 0, 112);
        if (chosen)
            push_sound_code(uint8_t(front_end.sound_test_effect + 1));
        break;
    case 2:
        if (chosen)
            push_sound_code(0);
        break;
    default:
        if (chosen) {
            // Stops what was being tested before SOUND comes back, where run_menu_frame starts the
            // idle tune afresh.
            push_sound_code(0);
            set_front_end_state(state_sound, 3);
        }
        break;
    }
}

// The parent screen of a back press and its cursor; false on the main menu.
bool go_back(int32_t state)
{
    // The second argument puts the cursor on the row that opened the screen, so it has to follow
    // any change in the parent's row order. It gives the same result as choosing BACK.
    switch (state) {
    case state_bounty_hunt: set_front_end_state(state_menu, 1); return true;
    case state_options: set_front_end_state(state_menu, 3); return true;
    case state_controls: set_front_end_state(state_options, 0); return true;
    case state_video: set_front_end_state(state_options, 4); return true;
    case state_sound: set_front_end_state(state_options, 5); return true;
    case state_velkor_code: set_front_end_state(state_menu, 4); return true;
    case state_sound_test:
        push_sound_code(0);
        set_front_end_state(state_sound, 3);
        return true;
    default: return false;
    }
}

bool any_channel_playing()
{
    // A channel counts as playing while the top bit of byte 1 of its record is set. The mask turns
    // the record's address into an index of z80_ram and works as a wrap only while the size is a
    // power of two.
    for (int ch = 0; ch < 8; ++ch)
        if (z80_ram[(fm_record(ch) + 1) & (z80_ram_size - 1)] & 0x80)
            return true;
    for (int v = 0; v < 4; ++v)
        if (z80_ram[(pcm_record(v) + 1) & (z80_ram_size - 1)] & 0x80)
            return true;
    return false;
}

void start_idle_tune()
{
    push_sound_code(0);
    push_sound_code(attract_tune);
}

// One FNV-1a step: exclusive-or first, then multiply by the 32-bit prime. Overflow is part of the
// method and well defined for unsigned values.
uint32_t fold(uint32_t hash, uint32_t value) { return (hash ^ value) * 16777619u; }

// Folds the object's raw bytes, so it suits plain numbers and arrays of them. A type with padding
// could hash differently for equal values.
template <typename T> uint32_t fold_bytes(uint32_t hash, const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    for (size_t k = 0; k < sizeof value; ++k)
        hash = fold(hash, p[k]);
    return hash;
}

// Drawing.

void draw_row_label(const frame_canvas_view& canvas, int x, int y, int row, const char* label)
{
    draw_text(canvas, x, y, 1, row_colour(front_end.cursor == row), label);
}

void draw_centred_row(const frame_canvas_view& canvas, int y, int row, const char* label)
{
    draw_text_centred(canvas, y, 1, row_colour(front_end.cursor == row), label);
}

const char* on_off(int value) { return value ? "ON" : "OFF"; }

void draw_main_menu(const frame_canvas_view& canvas)
{
    const char* rows[6] = {"ARCADE", "BOUNTY HUNT", "MULTIPLAYER", "OPTIONS", "VELKOR CODE", "EXIT"};
    int shown = 0;
    // shown counts the lines drawn and doubles as the cursor's row, so the hidden entry leaves no
    // gap: EXIT is row 4 at y 154 without VELKOR CODE and row 5 at y 168 with it.
    // draw_menu_picture_overlay makes its poster box 14 higher in the second case to match.
    for (int k = 0; k < 6; ++k) {
        if (k == 4 && !code_listed())
            continue;
        draw_centred_row(canvas, 98 + 14 * shown, shown, rows[k]);
        ++shown;
    }
    draw_pixel_text(canvas, 215, 0xD0D0D0, "@tarnwick  V1.0.3");
}

void draw_bounty_screen(const frame_canvas_view& canvas)
{
    draw_text_centred(canvas, 48, 2, colour_title, "BOUNTY HUNT");
    for (int k = 0; k < 5; ++k)
        draw_centred_row(canvas, 80 + 14 * k, k, bounty_rows[k]);
    // BACK has no description, and the table ends with the fourth row.
    if (front_end.cursor >= 0 && front_end.cursor < 4) {
        draw_text_centred(canvas, 164, 1, colour_value, bounty_descriptions[front_end.cursor][0]);
        draw_text_centred(canvas, 178, 1, colour_value, bounty_descriptions[front_end.cursor][1]);
    }
}

void draw_options_screen(const frame_canvas_view& canvas)
{
    char lives[12], continues[12];
    std::snprintf(lives, sizeof lives, "%d", settings.lives);
    // 10 is one past the largest real number of continues and stands for no limit.
    if (settings.continues == 10)
        std::snprintf(continues, sizeof continues, "UNLIMITED");
    else
        std::snprintf(continues, sizeof continues, "%d", settings.continues);
    draw_text_centred(canvas, 40, 2, colour_title, "OPTIONS");
    draw_row_label(canvas, 48, 64, 0, "CONTROLS");
    // A difficulty outside the table is shown as MEDIUM, entry 3, instead of reading past the
    // names.
    draw_option_row(canvas, 78, 0, 1, "DIFFICULTY",
                    difficulty_names[settings.difficulty >= 0 && settings.difficulty < 8 ? settings.difficulty : 3]);
    draw_option_row(canvas, 78, 1, 2, "LIVES", lives);
    draw_option_row(canvas, 78, 2, 3, "CONTINUES", continues);
    draw_row_label(canvas, 48, 120, 4, "VIDEO");
    draw_row_label(canvas, 48, 134, 5, "SOUND");
    draw_option_row(canvas, 148, 0, 6, "COINS", settings.coins ? "INSERT" : "UNLIMITED");
    draw_row_label(canvas, 48, 176, 7, "BACK");
}

void draw_controls_screen(const frame_canvas_view& canvas)
{
    char player[12];
    std::snprintf(player, sizeof player, "%d", (front_end.controls_player & 3) + 1);
    draw_text_centred(canvas, 14, 2, colour_title, "CONTROLS");
    draw_option_row(canvas, 36, 0, 0, "PLAYER", player);
    for (int k = 0; k < 8; ++k) {
        // controls_row_position repeats this spacing of 16, so a change here has to be made there
        // too.
        int y = 56 + 16 * k;
        draw_row_label(canvas, 48, y, k + 1, control_row_labels[k]);
        if (front_end.binding_row == k)
            draw_text(canvas, 128, y, 1, colour_highlighted, "PRESS...");
    }
    draw_option_row(canvas, 182, 0, 9, "AUTO SHOOT", on_off(settings.auto_shoot[front_end.controls_player & 3]));
    draw_row_label(canvas, 48, 196, 10, "DEFAULTS");
    draw_row_label(canvas, 48, 214, 11, "BACK");
}

void draw_sound_screen(const frame_canvas_view& canvas)
{
    char volume[12];
    std::snprintf(volume, sizeof volume, "%d", settings.volume);
    draw_text_centred(canvas, 48, 2, colour_title, "SOUND");
    draw_option_row(canvas, 80, 0, 0, "DEMO SOUND", on_off(settings.demo_sound));
    draw_option_row(canvas, 80, 1, 1, "VOLUME", volume);
    draw_option_row(canvas, 80, 2, 2, "OUTPUT", settings.sound ? "STEREO" : "MONO");
    draw_row_label(canvas, 48, 122, 3, "SOUND TEST");
    draw_row_label(canvas, 48, 150, 4, "BACK");
}

void draw_code_screen(const frame_canvas_view& canvas)
{
    // A value out of range is drawn as the first entry; the stored choice itself is not corrected.
    int stage = front_end.code_stage >= 0 && front_end.code_stage < 10 ? front_end.code_stage : 0;
    int rider = front_end.code_same_rider >= 0 && front_end.code_same_rider < 5 ? front_end.code_same_rider : 0;
    draw_text_centred(canvas, 30, 2, colour_title, "VELKOR CODE");
    // The STAGE value is a wanted poster, in stage order: its label on the
    // row and the outlaw's name centred below it.
    draw_option_row(canvas, 66, 0, 0, "STAGE", poster_label(stage));
    draw_text_centred(canvas, 80, 1, colour_value, poster_name(stage));
    draw_option_row(canvas, 100, 0, 1, "LIVES", front_end.code_infinite_lives ? "INFINITE" : "NORMAL");
    draw_option_row(canvas, 100, 1, 2, "INVINCIBLE", on_off(front_end.code_invincible));
    draw_option_row(canvas, 100, 2, 3, "1 SHOT KILL", on_off(front_end.code_one_shot_kill));
    draw_option_row(canvas, 100, 3, 4, "SAME RIDER", same_rider_names[rider]);
    draw_row_label(canvas, 48, 164, 5, "START");
    draw_row_label(canvas, 48, 178, 6, "BACK");
}

void draw_sound_test_screen(const frame_canvas_view& canvas)
{
    int tune = sound_test_tune >= 0 && sound_test_tune < 25 ? sound_test_tune : 0;
    // The code that choosing the row plays, and its name.
    int code = front_end.sound_test_effect + 1;
    const char* effect_name = nullptr;
    // Codes without an entry show only their hexadecimal number: a stored 36 is code 37 and reads
    // "25 BOUNTY", while a stored 1 is code 2 and reads "02".
    for (const tune_entry& e : sound_test_effects)
        if (e.code == code)
            effect_name = e.name;
    char effect[40];
    std::snprintf(effect, sizeof effect, "%02X%s%s", unsigned(code & 0xFF),
                  effect_name ? " " : "", effect_name ? effect_name : "");
    draw_text_centred(canvas, 48, 2, colour_title, "SOUND TEST");
    draw_option_row(canvas, 80, 0, 0, "MUSIC", sound_test_tunes[tune].name);
    draw_option_row(canvas, 80, 1, 1, "EFFECT", effect);
    draw_row_label(canvas, 48, 108, 2, "STOP");
    draw_row_label(canvas, 48, 136, 3, "BACK");
}

} // namespace

const uint8_t velkor_code_sequence[code_sequence_length] = {1, 1, 2, 2, 3, 4, 3, 4, 6, 6};

// Called once per frame on the main menu. Each frame with input adds one entry to the history, so
// a wrong press is pushed out by later ones and the sequence can begin at any time; pauses between
// presses do not matter.
bool match_input_sequence(int32_t flags)
{
    // When a frame carries both flags, only the press is kept. Left together they would count as
    // two inputs at once and spoil the sequence.
    if (flags & menu_press)
        flags &= ~menu_accept;
    flags &= 0x7F;
    // An idle frame leaves the history as it is; adding an entry for it would break up the
    // sequence.
    if (flags == 0)
        return false;
    // A single flag becomes its bit number plus 1, so 0x04 gives 3. Two or more flags at once keep
    // 0xFF, which is in no place of the sequence and so breaks it.
    uint8_t code = 0xFF;
    for (int n = 0; n < 7; ++n)
        if (flags == (1 << n))
            code = uint8_t(n + 1);
    // Oldest entry out, newest in at the end. The two ranges overlap, which memmove allows and
    // memcpy does not.
    std::memmove(code_input_history, code_input_history + 1, code_sequence_length - 1);
    code_input_history[code_sequence_length - 1] = code;
    if (std::memcmp(code_input_history, velkor_code_sequence, code_sequence_length) != 0)
        return false;
    // 0 is not a valid input code, so the next match needs ten new presses.
    std::memset(code_input_history, 0, sizeof code_input_history);
    return true;
}

void note_code_entered()
{
    // Once listed, the entry stays on the main menu; entering the sequence again only plays the
    // sound and opens the screen.
    if (settings.velkor_code == 0) {
        settings.velkor_code = 1;
        settings.settings_dirty = 1;
    }
    push_sound_code(1);
}

// A fingerprint of what the menus can change, taken before and after a frame's input. A new option
// needs a line here, or changing it will make no menu sound. The sound test's choices are left
// out, since that screen plays no menu sound.
uint32_t settings_hash()
{
    uint32_t h = 0x811C9DC5u;
    const settings_record& s = settings;
    h = fold_bytes(h, s.window_scale);
    h = fold_bytes(h, s.full_screen);
    h = fold_bytes(h, s.pixels);
    h = fold_bytes(h, s.wide);
    h = fold_bytes(h, s.integer_scale);
    h = fold_bytes(h, s.vsync);
    h = fold_bytes(h, s.fps);
    h = fold_bytes(h, s.screen);
    h = fold_bytes(h, s.volume);
    h = fold_bytes(h, s.demo_sound);
    h = fold_bytes(h, s.sound);
    h = fold_bytes(h, s.difficulty);
    h = fold_bytes(h, s.lives);
    h = fold_bytes(h, s.continues);
    h = fold_bytes(h, s.velkor_code);
    h = fold_bytes(h, s.auto_shoot);
    h = fold_bytes(h, s.coins);
    h = fold_bytes(h, s.menu_screen);
    h = fold_bytes(h, s.settings_dirty);
    // The name up to its end mark: bytes after it are not part of it.
    for (size_t k = 0; k < sizeof s.name && s.name[k]; ++k)
        h = fold(h, uint8_t(s.name[k]));
    // Each value is folded as one 32-bit word, not byte by byte; that is enough to notice a
    // change.
    for (int32_t value : {front_end.code_stage, int32_t(front_end.code_infinite_lives),
                          int32_t(front_end.code_invincible), int32_t(front_end.code_one_shot_kill),
                          front_end.code_same_rider, front_end.controls_player})
        h = fold(h, uint32_t(value));
    return h;
}

void handle_menu_input(int32_t flags)
{
    int32_t state = front_end.state;
    int rows = row_count(state);
    hold_wide_picture(); // the menus show the board's picture unwidened
    // During the hold-off the frame's flags are dropped and the idle count stands still.
    if (front_end.menu_hold_off >= 1) {
        --front_end.menu_hold_off;
        return;
    }
    front_end.idle_frames = flags != 0 ? 0 : front_end.idle_frames + 1;
    if (state == state_menu) {
        // Only the main menu times out. The other screens count idle frames too, but the press
        // that leads back from them sets the count to 0.
        if (front_end.idle_frames >= menu_time_out_frames) {
            // Must come before set_attract_step(0): leave_menu_picture resets the game only while
            // it is still at the picture step.
            leave_menu_picture();
            set_front_end_state(state_attract);
            set_attract_step(0);
            return;
        }
        // Tested before the cursor and rows are handled, so the press that completes the sequence
        // does not also choose a row. The earlier presses of the sequence do act on the menu as
        // usual.
        if (match_input_sequence(flags)) {
            note_code_entered();
            set_front_end_state(state_velkor_code);
            return;
        }
    }
    if (state == state_controls && front_end.binding_row >= 0) {
        // Giving up after more than 300 frames just frees the screen; the hold-off is set only by
        // end_control_binding.
        if (front_end.frames_in_state > binding_give_up_frames)
            front_end.binding_row = -1;
        return;
    }
    // The lobby gets the flags whole, back included, since go_back knows nothing of its screens.
    if (state >= state_multiplayer && state <= state_multiplayer_room) {
        handle_lobby_input(flags);
        return;
    }
    if (flags & menu_back) {
        go_back(state);
        return;
    }
    // The move is made before the row is read, so a frame with both a direction and a choice acts
    // on the new row. Up from row 0 goes to the last row and down from the last row to 0.
    if (flags & menu_up)
        front_end.cursor = front_end.cursor <= 0 ? rows - 1 : front_end.cursor - 1;
    if (flags & menu_down)
        front_end.cursor = front_end.cursor >= rows - 1 ? 0 : front_end.cursor + 1;
    int step = (flags & menu_left) ? -1 : (flags & menu_right) ? 1 : 0;
    bool chosen = (flags & (menu_accept | menu_press)) != 0;
    int row = front_end.cursor;
    // On most screens choosing a value's row steps it by one.
    int chosen_step = step == 0 && chosen ? 1 : step;
    switch (state) {
    case state_menu: main_menu_row(row, chosen); break;
    case state_bounty_hunt: bounty_row(row, chosen); break;
    case state_options: options_row(row, chosen_step, chosen); break;
    case state_controls: controls_row(row, chosen_step, chosen); break;
    case state_video: video_row(row, chosen_step, chosen); break;
    case state_sound: sound_row(row, chosen_step, chosen); break;
    // This screen and SOUND TEST take the plain step. Code rows tell accept from press themselves,
    // and choosing a tune or effect has to play it, not move on to the next.
    case state_velkor_code: code_row(row, step, flags); break;
    case state_sound_test: sound_test_row(row, step, chosen); break;
    default: break;
    }
}

void run_menu_frame(int32_t flags)
{
    int32_t state = front_end.state, cursor = front_end.cursor;
    uint32_t hash = settings_hash();
    handle_menu_input(flags);
    // The menu sound marks a change within one screen. Opening another screen is silent here, and
    // so is the sound test, where it would mix with the sound being tried.
    if (state != state_sound_test && front_end.state == state) {
        if (front_end.cursor != cursor || settings_hash() != hash)
            push_sound_code(menu_move_sound);
    }
    if (front_end.state == state_attract || front_end.state == state_starting)
        return;
    if (front_end.state == state_sound_test) {
        // Clearing the mark makes the idle tune start again on the first frame after the sound
        // test is left.
        front_end.idle_tune_started = 0;
        return;
    }
    // The tune waits until the picture stands, because the game is still being run through its
    // attract sequence up to then.
    if (menu_picture_pending())
        return;
    if (!front_end.idle_tune_started) {
        start_idle_tune();
        front_end.idle_tune_started = 1;
        front_end.idle_sound_timer = 0;
        return;
    }
    // The count restarts with each start of the tune, so silence is looked for from the 31st frame
    // on. Without the wait, a tune that has been sent but has not begun yet would look finished
    // and be sent again.
    if (++front_end.idle_sound_timer > idle_tune_gap_frames && !any_channel_playing()) {
        start_idle_tune();
        front_end.idle_sound_timer = 0;
    }
}

void draw_option_row(const frame_canvas_view& canvas, int y, int row_offset, int row, const char* label,
                     const char* value)
{
    int row_y = y + 14 * row_offset;
    bool highlighted = front_end.cursor == row;
    draw_row_label(canvas, 48, row_y, row, label);
    char text[64];
    std::snprintf(text, sizeof text, "< %s >", value);
    // Values are set flush right at x 240. If the spaced form would begin less than one space
    // after the label, which starts at x 48, the spaces inside the brackets are dropped.
    if (240 - text_width(text, 1) < text_width(label, 1) + text_width(" ", 1) + 48)
        std::snprintf(text, sizeof text, "<%s>", value);
    draw_text(canvas, 240 - text_width(text, 1), row_y, 1, highlighted ? cursor_colour() : colour_value, text);
}

void draw_video_screen(const frame_canvas_view& canvas)
{
    char window[12], wide[16];
    std::snprintf(window, sizeof window, "X%d", shown_window_scale());
    // Auto also names the ratio it currently stands for; the mask keeps the mode within the four
    // names.
    if (settings.wide == 4)
        std::snprintf(wide, sizeof wide, "AUTO %s", wide_names[taken_auto_wide_mode() & 3]);
    else
        std::snprintf(wide, sizeof wide, "%s", wide_names[settings.wide >= 0 && settings.wide < 4 ? settings.wide : 0]);
    draw_text_centred(canvas, 24, 2, colour_title, "VIDEO");
    draw_option_row(canvas, 52, 0, 0, "WINDOW", window);
    draw_option_row(canvas, 52, 1, 1, "FULL SCREEN", on_off(settings.full_screen));
    draw_option_row(canvas, 52, 2, 2, "PIXELS", pixels_names[settings.pixels & 3]);
    draw_option_row(canvas, 52, 3, 3, "INTEGER SCALE", on_off(settings.integer_scale));
    draw_option_row(canvas, 52, 4, 4, "WIDE", wide);
    draw_option_row(canvas, 52, 5, 5, "VSYNC", on_off(settings.vsync));
    draw_option_row(canvas, 52, 6, 6, "FPS", on_off(settings.fps));
    draw_option_row(canvas, 52, 7, 7, "SCREEN", settings.screen ? "UPSIDE DOWN" : "NORMAL");
    draw_row_label(canvas, 48, 178, 8, "BACK");
}

void draw_menu_screen(const frame_canvas_view& canvas)
{
    draw_menu_picture_overlay(canvas);
    int32_t state = front_end.state;
    if (state >= state_multiplayer && state <= state_multiplayer_room) {
        draw_lobby_screen(canvas);
        return;
    }
    // The main menu is left out because draw_menu_picture_overlay has already darkened what it
    // needs. The rectangle starts at -left_extra so that it also covers the sides of a widened
    // picture.
    if (state != state_menu)
        dim_rect(canvas, -canvas.left_extra, 0, canvas.left_extra + 288 + canvas.right_extra, 224,
                 state == state_options ? 64 : 48);
    switch (state) {
    case state_menu: draw_main_menu(canvas); break;
    case state_bounty_hunt: draw_bounty_screen(canvas); break;
    case state_options: draw_options_screen(canvas); break;
    case state_controls: draw_controls_screen(canvas); break;
    case state_video: draw_video_screen(canvas); break;
    case state_sound: draw_sound_screen(canvas); break;
    case state_velkor_code: draw_code_screen(canvas); break;
    case state_sound_test: draw_sound_test_screen(canvas); break;
    default: break;
    }
}

void return_to_menu()
{
    // With a multiplayer session active nothing is changed here, neither the screen nor the
    // picture.
    if (multiplayer_active())
        return;
    if (front_end.bounty_mode != mode_arcade) {
        back_to_bounty_menu();
    } else {
        // The cursor goes back to the entry the game was started from: 4 for VELKOR CODE, 0 for
        // ARCADE.
        set_front_end_state(state_menu, front_end.velkor_code_game ? 4 : 0);
    }
    // Also clears idle_tune_started, so the idle tune starts again once the picture stands.
    start_menu_picture();
}

void set_window_scale_limit(int largest)
{
    // A limit out of range is not clamped to the nearest end: 0 or less gives the largest scale,
    // just as too high a number does.
    window_scale_limit = largest >= 1 && largest <= largest_window_scale ? largest : largest_window_scale;
}

int32_t shown_window_scale()
{
    // The smaller of setting and limit. The setting keeps its value, so a higher limit later
    // brings the larger scale back.
    return settings.window_scale < window_scale_limit ? settings.window_scale : window_scale_limit;
}

void draw_small_text(const frame_canvas_view& canvas, int x, int y, const char* text)
{
    draw_text(canvas, x, y, 1, colour_normal, text);
}

// Ends the wait for a control and ignores menu input for the next 10 frames, so that the press
// just bound is not also taken as a menu command.
void end_control_binding()
{
    front_end.binding_row = -1;
    front_end.menu_hold_off = binding_hold_off_frames;
}

bool take_defaults_request()
{
    // Reading clears the request, so each choice of DEFAULTS is reported once. A caller that gets
    // true has to act on it, as it will not be told again.
    bool requested = front_end.defaults_request != 0;
    front_end.defaults_request = 0;
    return requested;
}

int controls_screen_player() { return front_end.controls_player; }

// 0 to 7 for the control that waits for a press, -1 when none does or another screen is open.
int control_being_bound() { return front_end.state == state_controls ? front_end.binding_row : -1; }

// On false, x and y are left untouched. The position is in the column where PRESS... is drawn and
// 4 above the label: row 3, RIGHT, has its label at y 104 and gives 100.
bool controls_row_position(int row, int* x, int* y)
{
    if (front_end.state != state_controls || row < 0 || row > 7)
        return false;
    *x = 128;
    *y = 52 + 16 * row;
    return true;
}
