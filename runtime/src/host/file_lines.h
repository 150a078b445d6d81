// What a reader of a file the user edits by hand (dustmoor.ini, controls.ini)
// makes of its lines: each line it does not take is logged once as
// "FILE:LINE: ..." (the first ten, then a count of the rest), and a file of
// which it takes no line at all is kept as FILE.bad before it is written
// again, so that the rewrite does not lose what the user wrote.
#pragma once

constexpr int most_file_lines_logged = 10;

struct file_lines_record {
    const char* path;   // the file read (a buffer that lives as long as the record)
    int refused;        // lines not taken (logged or counted)
    int taken;          // lines taken
    bool keep_as_bad;   // lines, none taken: set aside before the next write
};

// Starts the count for a file about to be read.
void begin_file_lines(file_lines_record& lines, const char* path);

// A line not taken, by its number (from 1) and what is wrong with it; logged
// while fewer than ten have been.
void refuse_file_line(file_lines_record& lines, int number, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void take_file_line(file_lines_record& lines);

// The file is read: the count of lines not taken beyond those logged, and
// whether the file is to be kept before its next write.
void finish_file_lines(file_lines_record& lines);

// Before a write: a file of which no line was taken is renamed FILE.bad, with
// its log line (`what` begins it: "Settings", "Controls"). Once only.
void keep_file_not_taken(file_lines_record& lines, const char* what);
