// Small file helpers of the host shell's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A new folder under /tmp, removed with remove_folder.
std::string make_test_folder(const char* name);
void remove_folder(const std::string& folder);

void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
void write_text(const std::string& path, const std::string& text);
std::vector<uint8_t> read_file(const std::string& path);
std::string read_text(const std::string& path);
bool file_exists(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> folder_names(const std::string& folder);
