#include "assets/prepare.h"
#include "runtime/src/host/host_main.h"

int main(int argc, char** argv)
{
    // The launcher's one-time extraction looks at no other option and opens no window.
    if (has_prepare_option(argc, argv))
        return run_prepare(argc, argv);
    return run_host(argc, argv);
}
