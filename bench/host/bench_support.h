// What the host benchmarks share: the synthetic pack and the board's frames
// run in this process.
#pragma once

#include <cstdint>
#include <string>

// A fresh folder under the temporary folder.
std::string make_bench_folder();

// Loads the boot fixture's pack (written to `pack`) into this process.
void load_bench_pack(const std::string& pack);

// Seconds on the monotonic clock.
double now_seconds();
