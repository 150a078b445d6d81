// Input scripts: "FRAME ACTION [ARGUMENTS]" lines that press, hold and release
// the board's inputs, poke bytes into its memory, write shots of the picture
// and end the run at a frame.
//
// A script that names a host input (a key "key:NAME", the SDL scancode's name
// with blanks written "_", or a button of a gamepad "pad1:NAME" to
// "pad4:NAME", the SDL game-controller button's name) is a host-input script:
// it drives the program through its live input path as a player's hands do
// (SDL key events and virtual gamepads), takes no board-port inputs, and its
// FRAME counts host passes (frame callbacks, pause-menu passes and
// network-wait passes) rather than board frames. Such a script can also wait
// for a file: "FRAME wait NAME" stands its pass count still from FRAME on
// until a file NAME exists in the current folder, so that a run that plays
// on meanwhile (a network game) goes on to its next lines only once another
// process says so; presses running then stay down until the wait ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include <SDL.h>

constexpr int script_input_count = 33;

enum script_event_kinds : uint8_t {
    script_press = 0,
    script_hold = 1,
    script_release = 2,
    script_poke = 3,
    script_end = 4,
    script_shot = 5,
    script_wait = 6,
};

// Where a press, hold or release acts.
enum script_input_sources : uint8_t {
    source_board = 0, // input_ports (the input index)
    source_key = 1,   // a key (the code is its scancode)
    source_pad = 2,   // 2-5: gamepads 1-4 (the code is the button)
};
constexpr int script_pad_count = 4;
constexpr int script_shot_name_size = 32;
constexpr int script_shots_at_once = 8;

struct script_event {
    uint64_t frame;
    uint32_t line;
    uint8_t kind;
    uint8_t input;
    uint32_t frames;  // press only
    uint32_t address; // poke only
    uint8_t value;    // poke only
    uint8_t source;   // press, hold and release: script_input_sources
    int32_t code;     // a key's scancode or a pad's button
    char name[script_shot_name_size]; // shot: the file name without .png and .txt; wait: the file waited for
};

struct input_script {
    script_event* events;
    size_t count;
    size_t capacity;
    size_t next;
    uint64_t end_frame;                          // 0: none
    uint64_t press_end[script_input_count];      // frame at which a press ends; 0: none
    bool host_input;                             // names a key or a pad
    int pads;                                    // the highest pad named, 0 none
    uint64_t pass;                               // host passes so far (host-input scripts)
    uint64_t key_press_end[SDL_NUM_SCANCODES];   // as press_end, for keys
    uint64_t pad_press_end[script_pad_count][SDL_CONTROLLER_BUTTON_MAX];
    size_t shots[script_shots_at_once];          // the shot events due, by index
    int shot_count;
};

// The keys that a host-input script holds down, by scancode; the controls
// read them beside the keyboard's state (a pushed key event leaves that state
// as it was).
extern bool script_keys_down[SDL_NUM_SCANCODES];

struct script_input_name {
    const char* name;
    uint8_t port;
    uint8_t bit;
};
// The inputs in their index order: coin1-4, service1-4, test, then left,
// right, up, down, shoot and jump of players 1 to 4.
extern const script_input_name script_inputs[script_input_count];

// Reads a script; none on failure with the message in `message`:
// "%s:%d: %s" (path, line, reason), "%s: cannot be read" or "%s: out of memory".
input_script* read_script(const char* path, char* message, size_t message_size);

// Parses one line (its comment already cut, not blank) into an event; the
// previous line's frame counts for a "+N" frame. Returns the reason of a
// failure, or none.
const char* parse_script_line(const char* line, uint64_t previous_frame, script_event* event,
                              char* reason, size_t reason_size);

uint64_t script_end_frame(const input_script* script);
void free_script(input_script* script);

// Ends the presses that are due and carries out the events of frames up to
// this one: on the board's input ports and bus, or for a host-input script as
// SDL key events, the held keys and the virtual pads' buttons. Shots that
// come due are noted in `shots`.
// A wait that stands in the way stops the events there.
void feed_script(input_script* script, uint64_t frame);

// True while the next event is a wait that has come due at `frame` and its
// file does not exist yet.
bool script_waits(const input_script* script, uint64_t frame);

// Attaches and opens the virtual gamepads 1 to script->pads, in that order,
// so that each takes its own player's slot; false after a log line when SDL
// refuses one.
bool attach_script_pads(input_script* script);
void detach_script_pads();

// Writes NAME.png (the picture, 32-bit XRGB rows of `stride` pixels, as RGB)
// and NAME.txt (`texts`) into `folder`; a failure is logged and the run goes
// on. The PNG is made of stored DEFLATE blocks, so its bytes are the same in
// every build.
void write_shot(const char* folder, const char* name, const uint32_t* pixels, int stride, int width, int height,
                const char* texts);
// The shots due in this pass written (into DUSTMOOR_SCREENSHOTS; nothing
// when it is unset) and forgotten.
void write_due_shots(input_script* script, const uint32_t* pixels, int stride, int width, int height,
                     const char* texts);
