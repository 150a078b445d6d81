// The check shared by the readers of the files a user edits by hand
// (dustmoor.ini, controls.ini): a file of which no line is taken is kept as
// PATH.bad at the first write after the read, and only then.
#pragma once

#include <functional>
#include <string>

// A file's text, and whether it is to be kept.
struct kept_file_case {
    const char* what;
    std::string text;
    bool kept;
};

// Writes `text` at `path`, reads it with `read` (its log is dropped) and
// writes the file again with `write`: expects the reading to leave the file
// as it is, and the write to keep it first as PATH.bad with its log line
// ("WHAT: no line of PATH is taken; ...") where `kept`, or to say nothing and
// keep nothing; then a second write leaves PATH.bad as it is.
void expect_kept_before_written_again(const std::string& path, const std::string& text, bool kept, const char* what,
                                      const std::function<void()>& read, const std::function<void()>& write);
