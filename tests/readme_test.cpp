// The README's run command: a new user's first start builds the two programs
// and what they need, not the tests and benchmarks that the test command builds.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The README's command lines (indented by four blanks), split at " && ".
std::vector<std::vector<std::string>> readme_commands()
{
    std::ifstream file(DUSTMOOR_SOURCE_DIR "/README.md");
    std::vector<std::vector<std::string>> commands;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("    ", 0) != 0)
            continue;
        std::vector<std::string> steps;
        std::string rest = line.substr(4);
        for (size_t at; (at = rest.find(" && ")) != std::string::npos; rest = rest.substr(at + 4))
            steps.push_back(rest.substr(0, at));
        steps.push_back(rest);
        commands.push_back(steps);
    }
    return commands;
}

TEST(readme, the_run_command_builds_only_the_two_programs)
{
    std::vector<std::vector<std::string>> commands = readme_commands();
    ASSERT_FALSE(commands.empty());
    const std::vector<std::string>& run = commands.front();
    ASSERT_EQ(run.size(), 4u);
    EXPECT_EQ(run[0], "bash tools/install_deps.sh");
    EXPECT_EQ(run[1], "cmake -S . -B build -G Ninja");
    EXPECT_EQ(run[2], "cmake --build build --target dustmoor dustmoor-arcade");
    EXPECT_EQ(run[3], "./build/bin/dustmoor");
}

} // namespace
