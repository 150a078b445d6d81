#include "tests/support/call_log.h"

call_log_state call_log;

// GoogleTest finds this by argument-dependent lookup for its failure messages; std::dec returns
// the stream to decimal for later output.
void PrintTo(const logged_call& call, std::ostream* out)
{
    *out << call.name << "(0x" << std::hex << call.record << ", 0x" << call.argument << std::dec << ")";
}

void log_call(const char* name, uint32_t record, uint32_t argument)
{
    // Logged before the action runs, so the action already finds its own call in the log.
    call_log.calls.push_back({name, record, argument});
    if (call_log.action)
        call_log.action(name, record, argument);
}

void forget_calls()
{
    call_log.calls.clear();
    call_log.action = nullptr;
}

std::vector<logged_call> calls_named(const std::string& name)
{
    std::vector<logged_call> found;
    for (const logged_call& call : call_log.calls)
        if (call.name == name)
            found.push_back(call);
    return found;
}

std::vector<uint32_t> arguments_of(const std::string& name)
{
    std::vector<uint32_t> found;
    for (const logged_call& call : call_log.calls)
        if (call.name == name)
            found.push_back(call.argument);
    return found;
}

std::vector<std::string> call_names()
{
    std::vector<std::string> names;
    for (const logged_call& call : call_log.calls)
        names.push_back(call.name);
    return names;
}
