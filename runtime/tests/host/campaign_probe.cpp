/*
 * Plays a synthetic program in a child process while a script feeds its inputs. The three entry
 * points differ in where the program and the text come from; they share one helper, which writes
 * the script, reads it back and then boots.
 */
#include "runtime/tests/host/campaign_probe.h"

#include "dustmoor/tests/flow_test_support.h"
#include "runtime/tests/host/campaign_pack.h"
#include "tests/support/test_files.h"

namespace {

// In a child process: writes the script `text` into `folder`, reads it into
// `*script` and sets `*halted` to what `boot` (given the script's failure
// text, or none) returns.
template <typename boot_type>
child_result probe_in_child(const std::string& folder, const std::string& text, input_script** script, bool* halted,
                            boot_type boot)
{
    // The child's writes reach the caller only through shared memory, so `halted` should point
    // there, as the suites' records do. `*script` is set for the child's own on_frame, and before
    // the boot, since the frames feed from it.
    return run_in_child([&] {
        char message[256];
        write_text(folder + "/campaign.script", text);
        *script = read_script((folder + "/campaign.script").c_str(), message, sizeof message);
        *halted = boot(*script ? nullptr : message);
    });
}

} // namespace

child_result run_campaign_probe(const std::string& folder, int max_frames, void (*on_frame)(int),
                                input_script** script, bool* halted)
{
    return run_program_probe(folder, campaign_program, campaign_script(), max_frames, on_frame, script, halted);
}

child_result run_program_probe(const std::string& folder, synthetic_program (*program)(), const std::string& text,
                               int max_frames, void (*on_frame)(int), input_script** script, bool* halted)
{
    return probe_in_child(folder, text, script, halted, [&](const char* failure) {
        // The program is made inside the child, so the calling process never builds it.
        return run_watched_boot(program(), max_frames, on_frame, failure);
    });
}

child_result run_program_probe(const std::string& folder, const synthetic_program& program, const std::string& text,
                               int max_frames, void (*on_frame)(int), input_script** script, bool* halted)
{
    return probe_in_child(folder, text, script, halted, [&](const char* failure) {
        // The caller's program is used by reference and must outlive this call.
        return run_watched_boot(program, max_frames, on_frame, failure);
    });
}
