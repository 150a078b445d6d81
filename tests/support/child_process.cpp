#include "tests/support/child_process.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool inside_child = false;

} // namespace

#if DUSTMOOR_COVERAGE
// libgcov's: writes the counters, which exit() would write and _Exit does not.
extern "C" void __gcov_dump();
#endif

// A child ends by exit() from wherever the case stopped, often on the
// program's own task: the parent's stack is not scanned then, so leak checking
// at its exit would report what the parent still holds.
extern "C" int __lsan_is_turned_off() { return inside_child ? 1 : 0; }

child_result run_in_child(const std::function<void()>& body)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return {-1, "no pipe"};
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child < 0)
        return {-1, "no fork"};
    if (child == 0) {
        inside_child = true;
        close(pipe_ends[0]);
        dup2(pipe_ends[1], 2);
        close(pipe_ends[1]);
        body();
        std::fflush(stdout);
        std::fflush(stderr);
#if DUSTMOOR_COVERAGE
        // What the counters' writer says (a child that gave up its rights
        // cannot write them) is not the case's output.
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, 2);
        __gcov_dump();
#endif
        std::_Exit(0);
    }
    close(pipe_ends[1]);
    child_result result{0, {}};
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        result.error_text.append(buffer, size_t(got));
    close(pipe_ends[0]);
    // The sanitizer's one-time notice about task switches is not the child's output.
    const std::string notice = "WARNING: ASan doesn't fully support makecontext/swapcontext";
    for (size_t at = result.error_text.find(notice); at != std::string::npos; at = result.error_text.find(notice)) {
        size_t begin = result.error_text.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        size_t end = result.error_text.find('\n', at);
        result.error_text.erase(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string stop_line(const char* text, unsigned address, const char* suffix, unsigned long long frame,
                      unsigned sr, unsigned depth)
{
    char line[512];
    std::snprintf(line, sizeof line, "68000 stopped: %s %06X%s (frame %llu, SR %04X, %u interrupts deep)\n", text,
                  address, suffix, frame, sr, depth);
    return line;
}

void* map_shared_memory(std::size_t size)
{
    void* shared = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return shared == MAP_FAILED ? nullptr : shared;
}

void unmap_shared_memory(void* memory, std::size_t size) { munmap(memory, size); }
