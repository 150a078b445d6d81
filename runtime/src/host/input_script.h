// Input scripts: "FRAME ACTION [ARGUMENTS]" lines that press, hold and release
// the board's inputs, poke bytes into its memory and end the run at a frame.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int script_input_count = 33;

enum script_event_kinds : uint8_t {
    script_press = 0,
    script_hold = 1,
    script_release = 2,
    script_poke = 3,
    script_end = 4,
};

struct script_event {
    uint64_t frame;
    uint32_t line;
    uint8_t kind;
    uint8_t input;
    uint32_t frames;  // press only
    uint32_t address; // poke only
    uint8_t value;    // poke only
};

struct input_script {
    script_event* events;
    size_t count;
    size_t capacity;
    size_t next;
    uint64_t end_frame;                          // 0: none
    uint64_t press_end[script_input_count];      // frame at which a press ends; 0: none
};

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
// this one, on the board's input ports and bus.
void feed_script(input_script* script, uint64_t frame);
