#include "assets/prepare.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (has_prepare_option(argc, argv))
        return run_prepare(argc, argv);
    std::fprintf(stderr, "The host shell is not built yet.\n");
    return 0;
}
