// The part streams: the animation of every record of an object's chain. The
// object's pose selects, through its stream table (+0x4C), a list with one
// item for each record: a new stream, or a word with bit 15 set that keeps
// the record's stream. A stream is a sequence of 2-byte entries: a display
// entry (duration 1-255, frame) or a command entry (duration 0, flags) with
// the command's data after it.
#pragma once

#include <cstdint>

// Jumps followed in one record's step: after the last one the step ends on
// the entry reached, with a countdown of 1, and goes on from there next frame
// (a jump cycle in edited data would freeze the frame otherwise).
constexpr int part_stream_jump_limit = 64;
// Pose changes that restart the object's streams within one run: a deeper
// one sets the pose and ends the run, and the new pose starts next frame (a
// stream whose first entry sets the pose again would recurse without end).
constexpr int part_stream_restart_limit = 8;

// The register save around a stream operation: eleven longs on the 68000
// stack below A7 (44 bytes, big-endian), the five data registers first, then
// the six address registers:
//   +0  cell_work        +4  cell_result          +8  cell_x_offset
//   +12 cell_y_offset    +16 cell_text_colour
//   +20 the head         +24 the record           +28 the list pointer
//   +32 cell_object_address  +36 cell_second_address  +40 cell_picture_attribute
// After the operation the eight cells are read back from the stack, so that
// an operation's register changes do not reach the stream.
constexpr uint32_t part_stream_save_size = 44;

// Runs the streams of the object's chain_length records once; nothing for a
// free head or one without a stream table.
void run_part_streams(uint32_t head);
// One record's step; true when a pose change restarted the object's streams
// (the caller stops its loop). `list` is the pose list's current item, moved
// on while a new pose is taken; `head_flags` the head's stream_flags as they
// were at the start of the run.
bool step_part_stream(uint32_t head, uint32_t record, uint32_t* list, uint8_t head_flags);
// Lets the halted streams of the object's records go on.
void resume_part_streams(uint32_t head);
