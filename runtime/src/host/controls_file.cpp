// controls.ini: a section a player, a line a control: its keys by SDL's
// scancode names, then after "|" its gamepad buttons and triggers.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "assets/assets_paths.h"
#include "runtime/src/host/file_lines.h"
#include "runtime/src/host/host_input.h"

namespace {

// Set by read_controls_file and used again by write_controls_file, so the reader must run first.
// Empty means that there is no file, and nothing is then read or written.
char controls_path[1024];
// What the reader made of the file's lines.
file_lines_record controls_lines;

// Each line must start with ";", since parse_control_line passes such lines over when the file is
// read back.
const char file_header[] =
    "; Gallowmoor's controls, a section a player: a control a line, its keys (SDL's names), then after | its\n"
    "; game controller's buttons and triggers. Change it by hand; the game reads it as it starts.\n"
    // Both programs share the file, and only dustmoor has the start control.
    "; dustmoor-arcade has no start control and passes over the start lines: there a player joins with shoot, as on "
    "the board.\n";

bool is_blank(char c) { return c == ' ' || c == '\t'; }
// Line ends count as trailing space, so a file with CR LF line ends reads like one with LF alone.
bool is_trailing(char c) { return is_blank(c) || c == '\r' || c == '\n'; }

// The name of a pad input, or none (inputs SDL2 has no name for stay unbound).
const char* pad_input_name(int input)
{
    // The triggers are tested before the button range because SDL names them as axes, not as
    // buttons.
    if (input == pad_left_trigger)
        return SDL_GameControllerGetStringForAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    if (input == pad_right_trigger)
        return SDL_GameControllerGetStringForAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    if (input < 0 || input >= SDL_CONTROLLER_BUTTON_MAX)
        return nullptr;
    return SDL_GameControllerGetStringForButton(SDL_GameControllerButton(input));
}

// The reverse of pad_input_name, so what the writer puts down can be read back. A button's name is
// no axis name and falls through to the last line; so does a stick axis such as "leftx", which is
// no button either and gives -1.
int pad_input_from_name(const char* name)
{
    SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name);
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
        return pad_left_trigger;
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return pad_right_trigger;
    return SDL_GameControllerGetButtonFromString(name); // SDL_CONTROLLER_BUTTON_INVALID is -1
}

// Splits `part` at commas and hands each non-empty trimmed piece to `take`
// with its number (those from `limit` on are more than the slots hold).
template <typename take_piece>
void each_piece(const char* part, take_piece take)
{
    // Counts only the pieces that are not empty, so "A,,B" hands over A as 0 and B as 1.
    int taken = 0;
    const char* start = part;
    for (;;) {
        const char* comma = std::strchr(start, ',');
        size_t length = comma ? size_t(comma - start) : std::strlen(start);
        char piece[256];
        char raw[256];
        // The piece has no terminator of its own where a comma follows, so it is copied first;
        // anything past 255 bytes is cut off.
        size_t kept = length < sizeof raw - 1 ? length : sizeof raw - 1;
        std::memcpy(raw, start, kept);
        raw[kept] = 0;
        trim_spaces(raw, piece, sizeof piece);
        if (piece[0])
            take(taken++, piece);
        if (!comma)
            break;
        start = comma + 1;
    }
}

// The reasons a line is not taken whole, one after another.
struct line_faults {
    // `text` is the caller's buffer and must already hold a terminated string, as add() appends at
    // its end. `any` decides on the comma between reasons and later tells parse_control_line
    // whether the line was taken whole.
    char* text;
    size_t size;
    bool any;
    void add(const char* format, const char* name)
    {
        if (size == 0)
            return;
        char fault[200];
        std::snprintf(fault, sizeof fault, format, name);
        size_t used = std::strlen(text);
        // snprintf gets only the room that is left, so reasons that do not fit are cut and the
        // text stays terminated.
        std::snprintf(text + used, size - used, "%s%s", any ? ", " : "", fault);
        any = true;
    }
};

} // namespace

// Strips blanks in front, and blanks and line ends behind: "  left \r\n" gives "left". A result
// too long for `out` is cut to size - 1 characters.
void trim_spaces(const char* text, char* out, int size)
{
    if (size <= 0)
        return;
    while (is_blank(*text))
        ++text;
    size_t length = std::strlen(text);
    while (length > 0 && is_trailing(text[length - 1]))
        --length;
    if (length > size_t(size - 1))
        length = size_t(size - 1);
    std::memmove(out, text, length); // out may be the text itself
    out[length] = 0;
}

// Reads one line into controls[player]; `player` counts from 0. `why` receives the reasons for
// whatever was not taken. The bindings are touched only once the control's name is known, so a
// line that is not taken changes nothing.
control_line parse_control_line(int player, const char* line, char* why, size_t why_size)
{
    if (why_size > 0)
        why[0] = 0;
    if (player < 0 || player >= host_player_count || line[0] == ';' || line[0] == '#')
        return control_line::passed_over;
    line_faults faults{why, why_size, false};
    // The first "=" ends the name, so a later one still counts as a key: in "left = =" the key is
    // the one SDL calls "=".
    const char* equals = std::strchr(line, '=');
    if (!equals) {
        faults.add("%s", "not a control's line: control = keys | buttons");
        return control_line::not_taken;
    }
    char name[256];
    size_t name_length = size_t(equals - line);
    if (name_length >= sizeof name)
        name_length = sizeof name - 1; // no control's name is that long
    std::memcpy(name, line, name_length);
    name[name_length] = 0;
    trim_spaces(name, name, sizeof name);
    int control = -1;
    // The name must match exactly, including upper and lower case.
    for (int k = 0; k < control_count; ++k)
        if (std::strcmp(name, controls[player][k].name) == 0)
            control = k;
#if DUSTMOOR_ARCADE
    // The file is shared with dustmoor; this edition has no start control.
    if (control < 0 && std::strcmp(name, "start") == 0)
        return control_line::passed_over;
#endif
    if (control < 0) {
        char names[128] = "";
        for (int k = 0; k < control_count; ++k)
            std::snprintf(names + std::strlen(names), sizeof names - std::strlen(names), "%s%s", k ? ", " : "",
                          controls[player][k].name);
        char text[200];
        std::snprintf(text, sizeof text, "no control %.40s: %s", name, names);
        faults.add("%s", text);
        return control_line::not_taken;
    }

    char rest[256];
    std::snprintf(rest, sizeof rest, "%s", equals + 1);
    // Ending the string at the bar leaves only the keys in `rest`. Without a bar the button part
    // is empty, and the control ends up with no buttons.
    char* bar = std::strchr(rest, '|');
    const char* pad_part = "";
    if (bar) {
        *bar = 0;
        pad_part = bar + 1;
    }
    control_binding& binding = controls[player][control];
    // The line replaces the whole binding, defaults included: a line with one key leaves the
    // second key slot empty. 0 marks an empty key slot and -1 an empty button slot.
    binding.keys[0] = binding.keys[1] = 0;
    binding.pad[0] = binding.pad[1] = binding.pad[2] = -1;
    each_piece(rest, [&](int slot, const char* piece) {
        if (slot >= control_key_slots) {
            faults.add("%.40s: a control takes 2 keys", piece);
            return;
        }
        // SDL gives 0 for a name it does not know, which is also the mark of an empty slot, so a
        // bad name leaves its slot unbound while the other pieces still count.
        binding.keys[slot] = SDL_GetScancodeFromName(piece);
        if (binding.keys[slot] == 0)
            faults.add("no key %.40s", piece);
    });
    each_piece(pad_part, [&](int slot, const char* piece) {
        if (slot >= control_pad_slots) {
            faults.add("%.40s: a control takes 3 buttons", piece);
            return;
        }
        binding.pad[slot] = pad_input_from_name(piece);
        if (binding.pad[slot] < 0)
            faults.add("no button %.40s", piece);
    });
    return faults.any ? control_line::taken_in_part : control_line::taken;
}

void read_controls_file(const char* path)
{
    // The defaults go in first, so a control that the file does not mention keeps its default
    // binding.
    for (int player = 0; player < host_player_count; ++player)
        set_default_controls(player);
    std::snprintf(controls_path, sizeof controls_path, "%s", path ? path : "");
    begin_file_lines(controls_lines, controls_path);
    std::FILE* file = controls_path[0] ? std::fopen(controls_path, "r") : nullptr;
    // A file that cannot be opened is written afresh from the defaults just set; with an empty
    // path, write_controls_file returns at once.
    if (!file) {
        write_controls_file();
        return;
    }
    int player = 0; // lines before any section count for player 1
    char line[256];
    int line_number = 0;
    bool line_ended = true;
    while (std::fgets(line, sizeof line, file)) {
        size_t length = std::strlen(line);
        // A line longer than a piece is read as several; they share its number.
        if (line_ended)
            ++line_number;
        line_ended = length > 0 && line[length - 1] == '\n';
        while (length > 0 && is_trailing(line[length - 1]))
            line[--length] = 0;
        const char* text = line;
        while (is_blank(*text))
            ++text;
        int number = 0;
        // sscanf gives 1 once the number is read. The version's value is not used.
        if (std::sscanf(text, "version = %d", &number) == 1)
            continue;
        if (std::sscanf(text, "[player %d]", &number) == 1) {
            // Sections count from 1 and the table from 0: "[player 3]" gives 2, while "[player 0]"
            // gives -1, which skips the lines up to the next section.
            player = number >= 1 && number <= host_player_count ? number - 1 : -1;
            if (player < 0)
                refuse_file_line(controls_lines, line_number,
                                 "%.80s is not taken (players 1 to 4): its lines are passed over", text);
            continue;
        }
        if (player < 0 || !text[0])
            continue;
        char why[300];
        switch (parse_control_line(player, line, why, sizeof why)) {
        case control_line::passed_over: break;
        case control_line::taken: take_file_line(controls_lines); break;
        // A line taken in part is counted as taken and also reported, since its good pieces are
        // already in the table.
        case control_line::taken_in_part:
            take_file_line(controls_lines);
            refuse_file_line(controls_lines, line_number, "%.80s is taken in part (%s)", text, why);
            break;
        case control_line::not_taken:
            refuse_file_line(controls_lines, line_number, "%.80s is not taken (%s)", text, why);
            break;
        }
    }
    finish_file_lines(controls_lines);
    std::fclose(file);
}

namespace {

// The whole table as the file's text.
bool write_controls_text(std::FILE* file, const void*)
{
    std::fputs(file_header, file);
    std::fprintf(file, "version = %d\n", 1);
    for (int player = 0; player < host_player_count; ++player) {
        std::fprintf(file, "\n[player %d]\n", player + 1);
        for (const control_binding& binding : controls[player]) {
            std::fprintf(file, "%s =", binding.name);
            int shown = 0;
            for (int32_t key : binding.keys) {
                if (key == 0)
                    continue;
                // The first name follows a space and later ones a comma, so keys A and B give "=
                // A, B |". Empty slots are left out, and the bar is written even when there are no
                // keys.
                std::fprintf(file, "%s%s", shown++ ? ", " : " ", SDL_GetScancodeName(SDL_Scancode(key)));
            }
            std::fputs(" |", file);
            shown = 0;
            for (int32_t input : binding.pad) {
                const char* input_name = pad_input_name(input);
                if (input_name)
                    std::fprintf(file, "%s%s", shown++ ? ", " : " ", input_name);
            }
            std::fputc('\n', file);
        }
    }
    // The error flag stays set once a write has failed, so one check at the end covers all the
    // writes above.
    return std::ferror(file) == 0;
}

} // namespace

void write_controls_file()
{
    if (!controls_path[0])
        return;
    // The whole file goes to a new file first, which then replaces the old
    // one: a write that fails half-way leaves the old bindings in place.
    keep_file_not_taken(controls_lines, "Controls");
    // Cleared so that an error number left by an earlier call is not taken for this write's.
    errno = 0;
    replace_result result = replace_file(controls_path, write_controls_text, nullptr);
    if (result != replace_result::replaced)
        std::fprintf(stderr, "Controls: %s cannot be written: %s\n", controls_path,
                     replace_failure_reason(result, controls_path));
}
