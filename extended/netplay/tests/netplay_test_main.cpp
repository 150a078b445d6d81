// The network tests' main: they open sockets, so they run only in a network
// namespace of their own (or in_namespace.sh's fallback), and every send
// goes through a guard that passes loopback only.
#include <gtest/gtest.h>

#include "extended/netplay/netplay_socket.h"
#include "extended/netplay/tests/netplay_sandbox.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    require_network_sandbox();
    netplay_send_hook = sandbox_send;
    return RUN_ALL_TESTS();
}
