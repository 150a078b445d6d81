/*
 * Gives tests temporary folders, whole-file input and output, and a way to run a program and
 * collect its result. Text helpers are thin layers over the byte versions, so line feeds pass
 * through unchanged. A run forks, redirects the child's standard streams and environment, then
 * replaces the child through exec_program while the parent waits and reads the captured files.
 * Calls that run at the same time need separate folders, because the capture names are fixed.
 */
#include "tests/support/test_files.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

std::string make_test_folder(const char* tag)
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string("dustmoor-") + tag + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in a zero
    // byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data()))
        std::abort();
    return buffer.data();
}

void remove_folder(const std::string& folder)
{
    // The error code overload reports failure without throwing, and the result is ignored, so
    // cleanup never stops a test.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void write_text(const std::string& path, const std::string& text)
{
    write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> read_file(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t buffer[65536];
    size_t count;
    // Reading until fread gives 0 needs no size beforehand. A missing file and an empty one both
    // return an empty vector.
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + count);
    std::fclose(file);
    return bytes;
}

std::string read_text(const std::string& path)
{
    std::vector<uint8_t> bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

bool file_exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::vector<std::string> folder_names(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

void exec_program(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // The pointers borrow the callers' strings, which stay alive until execv replaces the process.
    // The program path serves as argument 0, and a null pointer must end the list.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from the
    // parent, which exit would run and flush a second time.
    _exit(127);
}

run_result run(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
               const run_settings& settings)
{
    std::string out_path = folder + "/run.out", err_path = folder + "/run.err";
    pid_t child = fork();
    if (child == 0) {
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        if (settings.close_error)
            close(2);
        else
            dup2(err, 2);
        close(out);
        close(err);
        // With standard error closed, this open may return descriptor 2; closing it below leaves 2
        // closed for the program.
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        close(in);
        if (settings.file_size_limit) {
            // A write past the limit then fails as on a full disk.
            signal(SIGXFSZ, SIG_IGN);
            // The limit also covers the captured output files, since the child writes them itself.
            struct rlimit limit = {rlim_t(settings.file_size_limit), rlim_t(settings.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", settings.audio_driver.c_str(), 1);
        // Unsetting keeps a value in the tester's own environment from reaching the program.
        if (settings.data_folder.empty())
            unsetenv("BRIMVAULT_DATA");
        else
            setenv("BRIMVAULT_DATA", settings.data_folder.c_str(), 1);
        exec_program(program, arguments);
    }
    int status = 0;
    waitpid(child, &status, 0);
    run_result result;
    // A child killed by signal 11 gives 139.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = read_text(out_path);
    result.err = read_text(err_path);
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return result;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // "a\n\nb" gives "a", "" and "b", while a final line feed adds no empty line.
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
