#include "bench/host/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "assets/assets_finding.h"
#include "tests/support/boot_pack.h"

std::string make_bench_folder()
{
    char folder[] = "/tmp/dustmoor_host_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return folder;
}

void load_bench_pack(const std::string& pack)
{
    if (const char* message = write_boot_pack(pack.c_str())) {
        std::fprintf(stderr, "%s: %s\n", pack.c_str(), message);
        std::exit(1);
    }
    if (const char* message = load_game_assets(pack.c_str())) {
        std::fprintf(stderr, "%s: %s\n", pack.c_str(), message);
        std::exit(1);
    }
}

double now_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
