// controls.ini: a section a player, a line a control: its keys by SDL's
// scancode names, then after "|" its gamepad buttons and triggers.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "assets/assets_paths.h"
#include "runtime/src/host/host_input.h"

namespace {

char controls_path[1024];

const char file_header[] =
    "; Gallowmoor's controls, a section a player: a control a line, its keys (SDL's names), then after | its\n"
    "; game controller's buttons and triggers. Change it by hand; the game reads it as it starts.\n"
    // Both programs share the file, and only dustmoor has the start control.
    "; dustmoor-arcade has no start control and passes over the start lines: there a player joins with shoot, as on "
    "the board.\n";

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_trailing(char c) { return is_blank(c) || c == '\r' || c == '\n'; }

// The name of a pad input, or none (inputs SDL2 has no name for stay unbound).
const char* pad_input_name(int input)
{
    if (input == pad_left_trigger)
        return SDL_GameControllerGetStringForAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    if (input == pad_right_trigger)
        return SDL_GameControllerGetStringForAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    if (input < 0 || input >= SDL_CONTROLLER_BUTTON_MAX)
        return nullptr;
    return SDL_GameControllerGetStringForButton(SDL_GameControllerButton(input));
}

int pad_input_from_name(const char* name)
{
    SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name);
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
        return pad_left_trigger;
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return pad_right_trigger;
    return SDL_GameControllerGetButtonFromString(name); // SDL_CONTROLLER_BUTTON_INVALID is -1
}

// Splits `part` at commas into at most `limit` non-empty trimmed pieces and
// hands each to `take` with its number.
template <typename take_piece>
void each_piece(const char* part, int limit, take_piece take)
{
    int taken = 0;
    const char* start = part;
    while (taken < limit) {
        const char* comma = std::strchr(start, ',');
        size_t length = comma ? size_t(comma - start) : std::strlen(start);
        char piece[256];
        char raw[256];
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

} // namespace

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

void parse_control_line(int player, const char* line)
{
    if (player < 0 || player >= host_player_count || line[0] == ';' || line[0] == '#')
        return;
    const char* equals = std::strchr(line, '=');
    if (!equals)
        return;
    char name[256];
    size_t name_length = size_t(equals - line);
    if (name_length >= sizeof name)
        return;
    std::memcpy(name, line, name_length);
    name[name_length] = 0;
    trim_spaces(name, name, sizeof name);
    int control = -1;
    for (int k = 0; k < control_count; ++k)
        if (std::strcmp(name, controls[player][k].name) == 0)
            control = k;
    if (control < 0)
        return;

    char rest[256];
    std::snprintf(rest, sizeof rest, "%s", equals + 1);
    char* bar = std::strchr(rest, '|');
    const char* pad_part = "";
    if (bar) {
        *bar = 0;
        pad_part = bar + 1;
    }
    control_binding& binding = controls[player][control];
    binding.keys[0] = binding.keys[1] = 0;
    binding.pad[0] = binding.pad[1] = binding.pad[2] = -1;
    each_piece(rest, control_key_slots,
               [&](int slot, const char* piece) { binding.keys[slot] = SDL_GetScancodeFromName(piece); });
    each_piece(pad_part, control_pad_slots,
               [&](int slot, const char* piece) { binding.pad[slot] = pad_input_from_name(piece); });
}

void read_controls_file(const char* path)
{
    for (int player = 0; player < host_player_count; ++player)
        set_default_controls(player);
    std::snprintf(controls_path, sizeof controls_path, "%s", path ? path : "");
    std::FILE* file = controls_path[0] ? std::fopen(controls_path, "r") : nullptr;
    if (!file) {
        write_controls_file();
        return;
    }
    int player = 0; // lines before any section count for player 1
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        size_t length = std::strlen(line);
        while (length > 0 && is_trailing(line[length - 1]))
            line[--length] = 0;
        const char* text = line;
        while (is_blank(*text))
            ++text;
        int number = 0;
        if (std::sscanf(text, "version = %d", &number) == 1)
            continue;
        if (std::sscanf(text, "[player %d]", &number) == 1) {
            player = number >= 1 && number <= host_player_count ? number - 1 : -1;
            continue;
        }
        if (player >= 0)
            parse_control_line(player, line);
    }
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
    return std::ferror(file) == 0;
}

} // namespace

void write_controls_file()
{
    if (!controls_path[0])
        return;
    // The whole file goes to a new file first, which then replaces the old
    // one: a write that fails half-way leaves the old bindings in place.
    errno = 0;
    replace_result result = replace_file(controls_path, write_controls_text, nullptr);
    if (result != replace_result::replaced)
        std::fprintf(stderr, "Controls: %s cannot be written: %s\n", controls_path,
                     replace_failure_reason(result, controls_path));
}
