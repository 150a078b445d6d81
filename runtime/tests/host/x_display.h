// Test support for runs of the real programs in a real window: a private
// Xvfb server on a free display number, the windows on it, keys, resizes,
// close requests and file drops sent to them, and screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct x_server {
    pid_t pid;
    pid_t window_manager; // the small window manager's process, or 0
    int number;        // the display :number
    std::string name;  // ":number"
    void* display;     // the tests' own connection (Display*)
};

// Starts Xvfb (1280 x 800, 24 bits) on a free display number and waits until
// it accepts connections. False with a reason when it cannot.
bool start_x_server(x_server* server, std::string* reason);
void stop_x_server(x_server* server);

// Starts a small window manager on the server (in a process of its own): it
// maps and configures windows as asked, and carries out _NET_WM_STATE's
// full-screen requests by covering the screen.
bool start_window_manager(x_server& server);

// Waits (at most `seconds`) for a mapped top-level window with this title; 0 when none came.
unsigned long wait_for_window(x_server& server, const char* title, double seconds);
// The window's size and position on the root window.
bool window_geometry(x_server& server, unsigned long window, int* x, int* y, int* width, int* height);

void send_key(x_server& server, unsigned long window, const char* keysym_name, bool alt = false);
void resize_window(x_server& server, unsigned long window, int width, int height);
// Asks the window to close, as a window manager does (WM_DELETE_WINDOW).
void ask_window_to_close(x_server& server, unsigned long window);
// Drops a file on the window through the XDND protocol; false when the
// window did not take it.
bool drop_file(x_server& server, unsigned long window, const std::string& path);

// A screenshot of the whole screen: written as a PNG (with ImageMagick's
// import) and read back as RGB pixels. False with a reason when a tool is missing.
struct screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t pixel(int x, int y) const
    {
        size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return uint32_t(rgb[at]) << 16 | uint32_t(rgb[at + 1]) << 8 | rgb[at + 2];
    }
};
bool take_screenshot(x_server& server, const std::string& png_path, screenshot* shot, std::string* reason);

// The smallest rectangle around the pixels that are not black; false when all are.
bool lit_bounds(const screenshot& shot, int* left, int* top, int* right, int* bottom);

// Whether a program can be found on PATH.
bool tool_on_path(const char* tool);
