// Pose building: a pose record of the rider's program data turned into the
// sprite parts of its block, the pose scripts that sequence poses, their
// commands, and the re-application of a held pose's offsets. A rider carries
// two poses at once: the body pose from the main record up and the upper pose
// from the record after the body's parts.
#pragma once

#include <cstdint>

// What a build leaves: the record after the last part written and the pose's
// part count (c + 1 as a byte; unchanged in the part-count cell for a hidden
// pose).
struct pose_build {
    uint32_t next_record;
    uint8_t parts;
};

// Where a pose keeps itself: the script-position long, the stored pose number,
// the hold byte, and the value its parts get in +0x74 (0 body, 1 upper).
struct pose_slot {
    uint32_t script_position; // 68000 address of the long
    uint32_t pose_store;      // 68000 address of the pose word
    uint32_t hold_store;      // 68000 address of the hold byte
    uint8_t upper;
};
pose_slot body_pose_slot(uint32_t main);
pose_slot upper_pose_slot(uint32_t main);

pose_build build_player_pose(uint32_t main, uint32_t first, uint16_t pose, uint8_t hold, uint8_t upper,
                             uint32_t pose_store, uint32_t hold_store);
// Reads, runs and builds the script entry at the slot's script position, from
// `first`; adds the part count to +0x21 (at most 6) and leaves the record
// after the parts in auxiliary +0x28.
void set_player_pose_from_script(uint32_t main, const pose_slot& slot, uint32_t first);
// The address of pose script `script` (a byte) of the rider's script table.
uint32_t get_player_pose_pointer(uint32_t main, uint16_t script);
void run_pose_command(uint8_t command, uint32_t main);
// Offsets of one part from the entry's x and y bytes; gives the address two on.
uint32_t load_player_sprite_offsets(uint32_t main, uint32_t part, uint32_t data);
void add_player_parts_from_pose(uint32_t main, uint32_t pose_store, uint32_t first);
void start_player_default_pose(uint32_t main);
void set_pose_from_rom_list(uint32_t main);
