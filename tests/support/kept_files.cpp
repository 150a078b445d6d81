/*
 * Takes one file through a read and two writes and checks the file, the log and PATH.bad after the
 * steps.
 */
#include "tests/support/kept_files.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/test_files.h"

void expect_kept_before_written_again(const std::string& path, const std::string& text, bool kept, const char* what,
                                      const std::function<void()>& read, const std::function<void()>& write)
{
    std::string bad = path + ".bad";
    // A PATH.bad left by an earlier run would fail the check that nothing is kept, or could pass
    // for a fresh copy.
    std::remove(bad.c_str());
    write_text(path, text);
    testing::internal::CaptureStderr();
    read();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_text(path), text); // reading writes nothing
    testing::internal::CaptureStderr();
    write();
    std::string log = testing::internal::GetCapturedStderr();
    if (kept) {
        EXPECT_EQ(log, std::string(what) + ": no line of " + path + " is taken; the old file is kept as " + bad + "\n");
        EXPECT_EQ(read_text(bad), text);
    } else {
        // The whole log is compared, so an unrelated line on standard error during the write fails
        // the check too.
        EXPECT_EQ(log, "");
        EXPECT_FALSE(file_exists(bad));
    }
    // Once: the next write replaces the game's own file and keeps nothing more.
    write();
    if (kept)
        EXPECT_EQ(read_text(bad), text);
    else
        EXPECT_FALSE(file_exists(bad));
}
