/*
 * Reads a text script of timed inputs and plays it back frame by frame. read_script parses the
 * lines with parse_script_line, refuses mixtures that cannot work and sorts the events by frame;
 * feed_script then walks them once, ending the presses that are due before it starts new ones.
 * Board inputs change the board's ports directly, while host inputs become SDL key events and
 * buttons of virtual joysticks, which attach_script_pads has to open first. Shots are only noted
 * by feed_script and written by write_due_shots when there is a picture. The caller owns the
 * script and gives it back to free_script.
 */
#include "runtime/src/host/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "runtime/src/board.h"
#include "runtime/src/bus.h"

// Indexed by scancode. Events pushed into SDL's queue do not change SDL_GetKeyboardState, so
// is_control_down reads this table beside it.
bool script_keys_down[SDL_NUM_SCANCODES];

// Each entry is a name, a port and the bit in it. An event's input and the script's press_end use
// the index in this table.
const script_input_name script_inputs[script_input_count] = {
    {"coin1", 0, 0x01},    {"coin2", 0, 0x02},    {"coin3", 0, 0x04},    {"coin4", 0, 0x08},
    {"service1", 0, 0x10}, {"service2", 0, 0x20}, {"service3", 0, 0x40}, {"service4", 0, 0x80},
    {"test", 5, 0x01},
    {"left1", 1, 0x01},    {"right1", 1, 0x02},   {"up1", 1, 0x04},      {"down1", 1, 0x08},
    {"shoot1", 1, 0x10},   {"jump1", 1, 0x20},
    {"left2", 2, 0x01},    {"right2", 2, 0x02},   {"up2", 2, 0x04},      {"down2", 2, 0x08},
    {"shoot2", 2, 0x10},   {"jump2", 2, 0x20},
    {"left3", 3, 0x01},    {"right3", 3, 0x02},   {"up3", 3, 0x04},      {"down3", 3, 0x08},
    {"shoot3", 3, 0x10},   {"jump3", 3, 0x20},
    {"left4", 4, 0x01},    {"right4", 4, 0x02},   {"up4", 4, 0x04},      {"down4", 4, 0x08},
    {"shoot4", 4, 0x10},   {"jump4", 4, 0x20},
};

namespace {

constexpr int max_words = 6; // one more than a line may hold, to tell "too many"
constexpr size_t word_size = 32; // words are read with at most 31 characters
constexpr uint32_t max_press_frames = 100000;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Splits the line into words of at most 31 characters (a longer word goes on
// as the next word); returns how many there are, at most max_words.
int split_words(const char* line, char words[max_words][word_size])
{
    int count = 0;
    const char* p = line;
    while (count < max_words) {
        while (*p && is_blank(*p))
            ++p;
        if (!*p)
            break;
        size_t length = 0;
        // A 'shot' name of 40 characters splits into 31 and 9, which makes four words in the line,
        // so the line is refused and the name is not cut short.
        while (*p && !is_blank(*p) && length < word_size - 1)
            words[count][length++] = *p++;
        words[count][length] = 0;
        ++count;
    }
    return count;
}

// A decimal number of digits only, without overflow.
bool read_decimal(const char* text, uint64_t* value)
{
    if (!*text)
        return false;
    uint64_t v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        uint64_t digit = uint64_t(*p - '0');
        // Tested before multiplying, as the product could wrap. After 1844674407370955161 a digit
        // 5 still fits and gives UINT64_MAX, while a digit 6 is refused.
        if (v > (UINT64_MAX - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

// A hexadecimal number as strtoull reads base 16 (an optional 0x), with no
// sign and nothing after the digits, at most `limit`.
bool read_hexadecimal(const char* text, uint64_t limit, uint64_t* value)
{
    // strtoull itself would skip leading blanks and accept a sign, turning "-1" into a huge
    // number, so these are refused first.
    if (!*text || *text == '-' || *text == '+' || is_blank(*text))
        return false;
    char* end = nullptr;
    // strtoull sets errno only on failure, so an older error must be cleared before the call.
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 16);
    if (errno != 0 || end == text || *end != 0 || v > limit)
        return false;
    *value = v;
    return true;
}

// Names must match exactly, case included. After -1 the parser tries the word as a host input.
int find_input(const char* name)
{
    for (int i = 0; i < script_input_count; ++i)
        if (std::strcmp(script_inputs[i].name, name) == 0)
            return i;
    return -1;
}

// A host input, "key:NAME" or "padN:NAME", into the event's source and code;
// false with the reason when the name is not one.
bool find_host_input(const char* word, script_event* event, char* reason, size_t reason_size)
{
    if (std::strncmp(word, "key:", 4) == 0) {
        char name[word_size] = {};
        // Words end at blanks, so an underscore stands for the space in a key's name:
        // "key:Left_Shift" looks up "Left Shift".
        for (size_t k = 0; k + 1 < sizeof name && word[4 + k]; ++k)
            name[k] = word[4 + k] == '_' ? ' ' : word[4 + k];
        SDL_Scancode code = name[0] ? SDL_GetScancodeFromName(name) : SDL_SCANCODE_UNKNOWN;
        if (code == SDL_SCANCODE_UNKNOWN) {
            std::snprintf(reason, reason_size, "unknown key '%s'", word + 4);
            return false;
        }
        event->source = source_key;
        event->code = int32_t(code);
        return true;
    }
    // The tests run from left to right and stop at the first mismatch, so a short word is not read
    // past its end. "pad2:a" gives pad 2, or 0 stands for no pad.
    int pad = std::strncmp(word, "pad", 3) == 0 && word[3] >= '1' && word[3] <= '4' && word[4] == ':' ? word[3] - '0' : 0;
    if (pad == 0) {
        std::snprintf(reason, reason_size, "unknown input '%s'", word);
        return false;
    }
    SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(word + 5);
    if (button == SDL_CONTROLLER_BUTTON_INVALID) {
        std::snprintf(reason, reason_size, "unknown button '%s'", word + 5);
        return false;
    }
    // Pads are numbered from 1 in the script and from source_pad in the event, so "pad2" becomes
    // source_pad + 1.
    event->source = uint8_t(source_pad + pad - 1);
    event->code = int32_t(button);
    return true;
}

// A shot's name: letters, digits, '_', '-' and '.', not beginning with '.'.
bool good_shot_name(const char* name)
{
    // With no slash allowed and no dot in front, the name stays a plain file name and cannot lead
    // into another folder.
    if (!*name || *name == '.')
        return false;
    for (const char* c = name; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_' ||
              *c == '-' || *c == '.'))
            return false;
    return true;
}

bool append_event(input_script* script, const script_event& event)
{
    if (script->count == script->capacity) {
        size_t capacity = script->capacity ? script->capacity * 2 : 64;
        // When realloc fails, the old array is untouched and still belongs to the script, so
        // free_script can release it.
        void* grown = std::realloc(script->events, capacity * sizeof(script_event));
        if (!grown)
            return false;
        script->events = static_cast<script_event*>(grown);
        script->capacity = capacity;
    }
    script->events[script->count++] = event;
    return true;
}

void set_input(int input, bool down)
{
    // The ports are active low: down clears the bit and up sets it, leaving the port's other bits
    // alone. "jump2" down clears 0x20 in port 2.
    uint8_t& port = board.input_ports[script_inputs[input].port];
    if (down)
        port = uint8_t(port & ~script_inputs[input].bit);
    else
        port = uint8_t(port | script_inputs[input].bit);
}

} // namespace

// Returns null when the line was taken, otherwise the reason: either a fixed text or the caller's
// `reason` buffer, so it must not outlive that buffer. After a failure the event may be half
// filled. The line number is left for read_script to set.
const char* parse_script_line(const char* line, uint64_t previous_frame, script_event* event, char* reason,
                              size_t reason_size)
{
    char words[max_words][word_size];
    int count = split_words(line, words);
    if (count < 2 || count > 5)
        return "expected 'FRAME ACTION [ARGUMENTS]'";

    *event = {};
    uint64_t frame = 0;
    if (words[0][0] == '+') {
        uint64_t offset = 0;
        // The subtraction checks that the sum fits before it is made. After a line at frame 100,
        // "+20" means frame 120.
        if (!read_decimal(words[0] + 1, &offset) || offset > UINT64_MAX - previous_frame) {
            std::snprintf(reason, reason_size, "bad relative frame '%s'", words[0]);
            return reason;
        }
        frame = previous_frame + offset;
    } else if (!read_decimal(words[0], &frame)) {
        std::snprintf(reason, reason_size, "bad frame '%s'", words[0]);
        return reason;
    }
    event->frame = frame;

    const char* action = words[1];
    if (std::strcmp(action, "press") == 0 || std::strcmp(action, "hold") == 0 || std::strcmp(action, "release") == 0) {
        // The three actions begin with different letters, so from here on the first letter tells
        // them apart.
        bool press = action[0] == 'p';
        // Only press may carry a fourth word, its length in frames; hold and release take exactly
        // three words.
        if (count < 3 || (!press && count > 3) || count > 4) {
            std::snprintf(reason, reason_size, "expected '%s INPUT%s'", action, press ? " [FRAMES]" : "");
            return reason;
        }
        int input = find_input(words[2]);
        // Board names are tried first. For one of them the source stays as the cleared event has
        // it, and only other words go to find_host_input.
        if (input < 0 && !find_host_input(words[2], event, reason, reason_size))
            return reason;
        // A host input has no place in the table, so 0 is only a filler: the event's source
        // decides which fields are read.
        event->input = uint8_t(input < 0 ? 0 : input);
        event->kind = press ? script_press : action[0] == 'h' ? script_hold : script_release;
        if (press) {
            // A press without a count lasts 4 frames: fed at frame 10, it ends with the first feed
            // at frame 14 or later.
            uint64_t frames = 4;
            if (count == 4 && (!read_decimal(words[3], &frames) || frames < 1 || frames > max_press_frames)) {
                std::snprintf(reason, reason_size, "bad frame count '%s'", words[3]);
                return reason;
            }
            event->frames = uint32_t(frames);
        }
        return nullptr;
    }
    if (std::strcmp(action, "poke") == 0) {
        uint64_t address = 0, value = 0;
        if (count != 4 || !read_hexadecimal(words[2], 0xFFFFFF, &address) || !read_hexadecimal(words[3], 0xFF, &value))
            return "expected 'poke ADDRESS VALUE' in hexadecimal, a 24-bit address and a byte";
        event->kind = script_poke;
        event->address = uint32_t(address);
        event->value = uint8_t(value);
        return nullptr;
    }
    bool shot = std::strcmp(action, "shot") == 0;
    if (shot || std::strcmp(action, "wait") == 0) {
        if (count != 3 || !good_shot_name(words[2]))
            return shot ? "expected 'shot NAME', a name of letters, digits, '_', '-' and '.'"
                        : "expected 'wait NAME', a file name of letters, digits, '_', '-' and '.'";
        event->kind = shot ? script_shot : script_wait;
        std::memcpy(event->name, words[2], sizeof event->name);
        return nullptr;
    }
    if (std::strcmp(action, "end") == 0) {
        if (count != 2)
            return "expected 'end' with no arguments";
        event->kind = script_end;
        return nullptr;
    }
    std::snprintf(reason, reason_size, "unknown action '%s'", action);
    return reason;
}

// Returns a script that the caller frees with free_script, or null with the path and reason in
// `message`, along with the line number where a line is at fault. Each failure after opening
// closes the file and frees the events read so far.
input_script* read_script(const char* path, char* message, size_t message_size)
{
    std::FILE* file = std::fopen(path, "r");
    if (!file) {
        std::snprintf(message, message_size, "%s: cannot be read", path);
        return nullptr;
    }
    // Zeroed memory is a valid empty script: no events, no end frame and no presses pending.
    input_script* script = static_cast<input_script*>(std::calloc(1, sizeof(input_script)));
    if (!script) {
        std::fclose(file);
        std::snprintf(message, message_size, "%s: out of memory", path);
        return nullptr;
    }

    char line[256];
    uint32_t line_number = 0;
    uint64_t previous_frame = 0;
    uint32_t board_input_line = 0; // the first line that acts on a board port
    uint32_t wait_line = 0;        // the first wait
    while (std::fgets(line, sizeof line, file)) {
        ++line_number;
        if (char* comment = std::strchr(line, '#'))
            *comment = 0;
        // A line left blank, or holding only a comment, is skipped after it was counted, so that
        // the numbers in messages match the file.
        const char* p = line;
        while (*p && is_blank(*p))
            ++p;
        if (!*p)
            continue;
        script_event event;
        char reason[160];
        if (const char* failure = parse_script_line(line, previous_frame, &event, reason, sizeof reason)) {
            std::snprintf(message, message_size, "%s:%u: %s", path, unsigned(line_number), failure);
            std::fclose(file);
            free_script(script);
            return nullptr;
        }
        // Taken from each parsed line, an 'end' included, so "+N" counts from the line above it in
        // the file and not from the sorted order.
        previous_frame = event.frame;
        event.line = line_number;
        // Relies on press, hold and release being the lowest event kinds; feed_script makes the
        // same comparison.
        if (event.kind <= script_release) {
            if (event.source == source_board && board_input_line == 0)
                board_input_line = line_number;
            if (event.source != source_board)
                script->host_input = true;
            // Keeps the highest pad number used. A script that names only pad3 still gets three
            // pads, as they are attached in order from the first.
            if (event.source >= source_pad && event.source - source_pad + 1 > script->pads)
                script->pads = event.source - source_pad + 1;
        }
        if (event.kind == script_wait && wait_line == 0)
            wait_line = line_number;
        if (event.kind == script_end) {
            // The run ends after frame FRAME + 1; the earliest end wins.
            uint64_t end = event.frame + 1;
            // 0 stands for no end, so an end frame that wraps to 0 is left out. Ends at frames 100
            // and 60 leave 61.
            if (end != 0 && (script->end_frame == 0 || end < script->end_frame))
                script->end_frame = end;
            continue;
        }
        if (!append_event(script, event)) {
            std::snprintf(message, message_size, "%s: out of memory", path);
            std::fclose(file);
            free_script(script);
            return nullptr;
        }
    }
    std::fclose(file);
    // A script works either on the board's ports or on host inputs, and the message names its
    // first board line. Pokes are allowed in both kinds.
    if (script->host_input && board_input_line != 0) {
        std::snprintf(message, message_size, "%s:%u: %s", path, unsigned(board_input_line),
                      "a board input in a script of keys and pads");
        free_script(script);
        return nullptr;
    }
    // A board script counts the board's frames, which cannot stand still.
    if (!script->host_input && wait_line != 0) {
        std::snprintf(message, message_size, "%s:%u: %s", path, unsigned(wait_line),
                      "a wait in a script without keys or pads");
        free_script(script);
        return nullptr;
    }
    // std::sort does not keep the order of equal elements, so the line number breaks ties and
    // events of one frame play in file order.
    std::sort(script->events, script->events + script->count, [](const script_event& a, const script_event& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.line < b.line;
    });
    return script;
}

uint64_t script_end_frame(const input_script* script) { return script ? script->end_frame : 0; }

void free_script(input_script* script)
{
    if (!script)
        return;
    std::free(script->events);
    std::free(script);
}

namespace {

// Null where no pad is attached; set_pad_button then does nothing.
SDL_Joystick* script_pads[script_pad_count];

// Builds the modifier bits that SDL would put in a key event from the script's held keys alone.
// set_key updates the table first, so pressing left shift already carries its own bit and
// releasing it no longer does.
uint16_t held_key_modifiers()
{
    uint16_t mods = KMOD_NONE;
    const std::pair<SDL_Scancode, uint16_t> keys[] = {
        {SDL_SCANCODE_LALT, KMOD_LALT},     {SDL_SCANCODE_RALT, KMOD_RALT},   {SDL_SCANCODE_LCTRL, KMOD_LCTRL},
        {SDL_SCANCODE_RCTRL, KMOD_RCTRL},   {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT}, {SDL_SCANCODE_RSHIFT, KMOD_RSHIFT},
        {SDL_SCANCODE_LGUI, KMOD_LGUI},     {SDL_SCANCODE_RGUI, KMOD_RGUI},
    };
    for (auto [key, mod] : keys)
        if (script_keys_down[key])
            mods = uint16_t(mods | mod);
    return mods;
}

// A key goes down or up: the held keys, and the event a keyboard would send.
void set_key(int scancode, bool down)
{
    // Holding a key that is already down sends no second event, so a script makes no key repeats.
    if (script_keys_down[scancode] == down)
        return;
    script_keys_down[scancode] = down;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = SDL_Scancode(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
    event.key.keysym.mod = held_key_modifiers();
    SDL_PushEvent(&event);
}

void set_pad_button(int pad, int button, bool down)
{
    // SDL hands the new state on at its next joystick update, so the button is not seen down at
    // once.
    if (script_pads[pad])
        SDL_JoystickSetVirtualButton(script_pads[pad], button, down ? 1 : 0);
}

void set_host_input(const script_event& event, bool down)
{
    if (event.source == source_key)
        set_key(event.code, down);
    else
        set_pad_button(event.source - source_pad, event.code, down);
}

// Gives the place where the end of this input's press is kept, so feed_script can set it for a
// press and clear it for a hold or release. The value 0 there means no end is pending.
uint64_t* host_press_end(input_script* script, const script_event& event)
{
    if (event.source == source_key)
        return &script->key_press_end[event.code];
    return &script->pad_press_end[event.source - source_pad][event.code];
}

void end_due_host_presses(input_script* script, uint64_t frame)
{
    // Compares with <= and not ==, so a press still ends when its exact frame was not fed.
    // Clearing the entry keeps the release from being repeated on later frames.
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key)
        if (script->key_press_end[key] != 0 && script->key_press_end[key] <= frame) {
            set_key(key, false);
            script->key_press_end[key] = 0;
        }
    for (int pad = 0; pad < script_pad_count; ++pad)
        for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
            if (script->pad_press_end[pad][button] != 0 && script->pad_press_end[pad][button] <= frame) {
                set_pad_button(pad, button, false);
                script->pad_press_end[pad][button] = 0;
            }
}

} // namespace

// Meant for frame numbers that do not go back, since `next` only moves forward and several events
// may be taken in one call.
void feed_script(input_script* script, uint64_t frame)
{
    if (!script)
        return;
    // Presses end before new events start. With presses of one input at frames 10 and 14, each 4
    // long, frame 14 releases it and then puts it down again.
    for (int i = 0; i < script_input_count; ++i) {
        if (script->press_end[i] != 0 && script->press_end[i] <= frame) {
            set_input(i, false);
            script->press_end[i] = 0;
        }
    }
    if (script->host_input)
        end_due_host_presses(script, frame);
    // Shots due stay due until a picture is written: a pass that composes
    // none (a network game's wait, a pause menu left) hands them on.
    while (script->next < script->count && script->events[script->next].frame <= frame) {
        // An unmet wait stops the walk, and everything after it stays queued. Once the file
        // exists, the wait and the events overdue behind it are played in one call.
        if (script_waits(script, frame))
            break;
        // The index is kept because a shot is noted by its place in the events, which no longer
        // move once the script is read.
        size_t index = script->next++;
        const script_event& event = script->events[index];
        bool host = event.kind <= script_release && event.source != source_board;
        switch (event.kind) {
        case script_press:
            if (host) {
                set_host_input(event, true);
                *host_press_end(script, event) = frame + event.frames;
                break;
            }
            set_input(event.input, true);
            // Counted from the frame of this call and not from the event's own, so a press held up
            // by a wait still gets its full length.
            script->press_end[event.input] = frame + event.frames;
            break;
        case script_hold:
        case script_release:
            if (host) {
                set_host_input(event, event.kind == script_hold);
                *host_press_end(script, event) = 0;
                break;
            }
            set_input(event.input, event.kind == script_hold);
            // Drops the end of an earlier press, so a hold begun during it stays down until it is
            // released.
            script->press_end[event.input] = 0;
            break;
        case script_poke:
            // The byte is put in both halves of the word and byte_lane chooses the half by the
            // address: 0x5A for 0x100001 is sent as 0x5A5A to 0x100000.
            bus_write_word(event.address & ~1u, uint16_t(event.value * 0x101), byte_lane(event.address));
            break;
        case script_shot:
            // Room comes back only when write_due_shots empties the list. Until then a further
            // shot is reported and dropped.
            if (script->shot_count < script_shots_at_once)
                script->shots[script->shot_count++] = index;
            else
                std::fprintf(stderr, "Script: line %u: more than %d shots due at once, this one not taken\n",
                             unsigned(event.line), script_shots_at_once);
            break;
        default:
            break;
        }
    }
}

// True while the next event is a wait that is due and its file cannot be opened. It looks at that
// one event and changes nothing, so it can be asked at any time; each call tries the file again.
bool script_waits(const input_script* script, uint64_t frame)
{
    if (!script || script->next >= script->count)
        return false;
    const script_event& event = script->events[script->next];
    if (event.kind != script_wait || event.frame > frame)
        return false;
    std::FILE* file = std::fopen(event.name, "rb");
    if (file)
        std::fclose(file);
    return file == nullptr;
}

bool attach_script_pads(input_script* script)
{
    // A headless window never has the input focus, and SDL drops the
    // gamepads' events of a program without it.
    if (script && script->pads > 0)
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Stops at the first pad that fails. The pads opened before it stay open until
    // detach_script_pads.
    for (int pad = 0; script && pad < script->pads; ++pad) {
        char name[32];
        std::snprintf(name, sizeof name, "Script pad %d", pad + 1);
        SDL_VirtualJoystickDesc desc;
        std::memset(&desc, 0, sizeof desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // The full set of SDL's controller axes and buttons, so that a button code from the script
        // serves directly as the virtual button's index.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        int index = SDL_JoystickAttachVirtualEx(&desc);
        script_pads[pad] = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (!script_pads[pad]) {
            std::fprintf(stderr, "Script: pad %d cannot be attached: %s\n", pad + 1, SDL_GetError());
            return false;
        }
    }
    return true;
}

void detach_script_pads()
{
    for (SDL_Joystick*& pad : script_pads) {
        if (!pad)
            continue;
        // Read before closing, while the joystick is still valid. SDL detaches by device index,
        // which can shift as devices come and go, so the index is looked up again from this id.
        SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        SDL_JoystickClose(pad);
        // Cleared so that a second call skips this pad and set_pad_button no longer reaches it.
        pad = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                SDL_JoystickDetachVirtual(index);
    }
}

void write_due_shots(input_script* script, const uint32_t* pixels, int stride, int width, int height,
                     const char* texts)
{
    if (!script)
        return;
    const char* folder = std::getenv("DUSTMOOR_SCREENSHOTS");
    // All the shots due get the same picture. Without a folder in the environment none is written.
    for (int k = 0; folder && *folder && k < script->shot_count; ++k)
        write_shot(folder, script->events[script->shots[k]].name, pixels, stride, width, height, texts);
    // Emptied in either case, so shots without a folder are dropped and do not fill the list.
    script->shot_count = 0;
}
