// The song run's pack and script: the boot fixture's program and factory
// EEPROM with a synthetic song in the sound data, and a script that queues it
// as the program's vertical blank does.
#pragma once

// Writes the pack; returns the failure's text, or none.
const char* write_song_pack(const char* path);

// Once the sound program has run its self-tests (about 27 frames): code
// 0x80 into latch 0 (the byte 0x5C0601), then the sound board's interrupt;
// the run ends at frame 150.
extern const char song_script[];
