/*
 * Starts a private Xvfb server and drives a program's windows on it: finding them, sending keys,
 * resizing, closing, dropping files and reading the screen back as pixels. start_x_server fills
 * the x_server that the other calls share, so it comes first, and stop_x_server ends the processes
 * recorded there. start_window_manager is a separate step that forks a small window manager with
 * its own connection to the same display. The input helpers only send requests or events over the
 * shared connection, so a caller has to wait or poll to see their effect.
 */
#include "runtime/tests/host/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

Display* dpy(x_server& server) { return static_cast<Display*>(server.display); }

// Uses the steady clock, so a change to the system time cannot stretch or cut short the timeouts
// built on it.
double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string window_name(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // A window without the property still gives Success but no data, so both are checked and the
    // name stays empty. The length 1024 counts 32-bit units, which caps a title at 4096 bytes.
    if (XGetWindowProperty(display, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        // The count is in items of the returned format, so it equals a byte count only when the
        // format is 8.
        if (format == 8)
            name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return name;
}

// Depth-first search below parent for a viewable window whose title matches exactly. The parent
// itself is not tested, and 0 means nothing was found. Each level frees its own child list after
// the recursion into it has ended.
Window find_titled(Display* display, Window parent, const char* title)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int k = 0; k < count && !found; ++k) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[k], &attributes) && attributes.map_state == IsViewable &&
            window_name(display, children[k]) == title)
            found = children[k];
        if (!found)
            found = find_titled(display, children[k], title);
    }
    if (children)
        XFree(children);
    return found;
}

// Format 32 makes Xlib read the payload as five longs, whatever the size of a long. With an empty
// event mask the server delivers the event to the client that created the target window, which
// need not have selected anything.
void send_client_message(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Xlib's default handler ends the process on a protocol error. A window can vanish between being
// listed and being queried, so errors are swallowed here and callers rely on return values
// instead.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

} // namespace

bool tool_on_path(const char* tool)
{
    // The shell's own lookup answers through its exit status, so the tool is not run.
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// On success the server holds the process id, display number, name and an open connection, which
// stop_x_server later releases. On failure the reason is set and the server stays in its reset
// state.
bool start_x_server(x_server* server, std::string* reason)
{
    *server = x_server{};
    if (!tool_on_path("Xvfb")) {
        *reason = "Xvfb is not installed (Debian package xvfb)";
        return false;
    }
    XSetErrorHandler(ignore_x_errors);
    // Xvfb picks a free display number itself and reports it on a pipe, so
    // that tests running side by side never share a server.
    int report[2];
    if (pipe(report) != 0) {
        *reason = "no pipe for Xvfb";
        return false;
    }
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        int null = open("/dev/null", O_RDWR);
        // Sends Xvfb's standard streams to /dev/null, so its messages stay out of the test output.
        // The display number still gets through, because it travels on the pipe's own descriptor,
        // which stays open across exec.
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(report[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and closing the pipe this way gives the parent an end of file.
        _exit(127);
    }
    // The parent must drop its copy of the write end. Otherwise the read below would never see end
    // of file if Xvfb died without reporting a number.
    close(report[1]);
    std::string number_text;
    char c = 0;
    // Collects digits up to the newline: "99\n" gives number_text "99", display name ":99" and
    // number 99. End of file before any digit leaves the text empty and skips the connection
    // attempts.
    while (read(report[0], &c, 1) == 1 && c != '\n')
        number_text += c;
    close(report[0]);
    if (!number_text.empty()) {
        std::string name = ":" + number_text;
        auto start = std::chrono::steady_clock::now();
        // Retries the connection every 50 ms for up to 15 seconds, since a reported number need
        // not mean the first attempt succeeds.
        while (seconds_since(start) < 15) {
            if (Display* display = XOpenDisplay(name.c_str())) {
                server->pid = child;
                server->number = std::atoi(number_text.c_str());
                server->name = name;
                server->display = display;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    *reason = "Xvfb did not start on any display number";
    return false;
}

namespace {

// Body of the forked window manager. It loops until it is killed, and it opens its own connection
// because two processes sharing one Xlib connection would corrupt its request stream.
[[noreturn]] void run_window_manager(const std::string& name)
{
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        _exit(1);
    Window root = DefaultRootWindow(display);
    // With the redirect mask, other clients' requests to map or configure children of the root
    // arrive here as events instead of taking effect. Any request this loop failed to carry out
    // would simply be lost.
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    Atom names[2] = {state, full};
    // Announces on the root window which window states are supported, so that clients can check
    // before asking for full screen.
    XChangeProperty(display, root, supported, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(names), 2);
    XSync(display, False);
    struct saved_geometry {
        Window window;
        int x, y, w, h;
    };
    // Holds the geometry from before full screen, one entry per window. Being listed here is what
    // counts as being full screen.
    std::vector<saved_geometry> saved;
    int screen_w = DisplayWidth(display, DefaultScreen(display));
    int screen_h = DisplayHeight(display, DefaultScreen(display));
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            XMapWindow(display, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            XConfigureRequestEvent& request = event.xconfigurerequest;
            // Passes the request on unchanged. Copying every field is harmless, because value_mask
            // tells the server which ones to use: a request for width alone changes only the
            // width.
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            XConfigureWindow(display, request.window, unsigned(request.value_mask), &changes);
        } else if (event.type == ClientMessage && event.xclient.message_type == state &&
                   (Atom(event.xclient.data.l[1]) == full || Atom(event.xclient.data.l[2]) == full)) {
            Window window = event.xclient.window;
            long action = event.xclient.data.l[0]; // 0 remove, 1 add, 2 toggle
            bool is_full = false;
            for (const saved_geometry& entry : saved)
                is_full = is_full || entry.window == window;
            // A toggle depends on the list: the first one adds the window, the second removes it.
            // Adding a window that is already full screen does nothing, which keeps the saved
            // geometry from being overwritten with the screen's size.
            bool make_full = action == 1 || (action == 2 && !is_full);
            if (make_full && !is_full) {
                XWindowAttributes attributes;
                XGetWindowAttributes(display, window, &attributes);
                saved.push_back({window, attributes.x, attributes.y, attributes.width, attributes.height});
                XMoveResizeWindow(display, window, 0, 0, unsigned(screen_w), unsigned(screen_h));
                XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&full), 1);
            } else if (!make_full && is_full) {
                for (size_t k = 0; k < saved.size(); ++k) {
                    if (saved[k].window != window)
                        continue;
                    XMoveResizeWindow(display, window, saved[k].x, saved[k].y, unsigned(saved[k].w),
                                      unsigned(saved[k].h));
                    // Erasing shifts the later entries down, so the loop stops right after it.
                    saved.erase(saved.begin() + long(k));
                    break;
                }
                XDeleteProperty(display, window, state);
            }
        }
        XFlush(display);
    }
}

} // namespace

// A true result says only that the fork worked. The pause gives the child time to connect and
// select its events before the caller maps windows.
bool start_window_manager(x_server& server)
{
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        run_window_manager(server.name);
    server.window_manager = child;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return true;
}

// The order matters: the connection is closed while the server still runs, because Xlib treats a
// lost server as a fatal error. Each child is waited for so that no zombie remains, and the
// cleared fields make a second call do nothing.
void stop_x_server(x_server* server)
{
    if (server->window_manager > 0) {
        kill(server->window_manager, SIGKILL);
        waitpid(server->window_manager, nullptr, 0);
    }
    server->window_manager = 0;
    if (server->display)
        XCloseDisplay(dpy(*server));
    server->display = nullptr;
    if (server->pid > 0) {
        kill(server->pid, SIGTERM);
        waitpid(server->pid, nullptr, 0);
    }
    server->pid = 0;
}

// Searches the whole tree every 50 ms and returns 0 on timeout, which is never a valid window id.
// With zero or negative seconds it does not search at all.
unsigned long wait_for_window(x_server& server, const char* title, double seconds)
{
    auto start = std::chrono::steady_clock::now();
    while (seconds_since(start) < seconds) {
        if (Window window = find_titled(dpy(server), DefaultRootWindow(dpy(server)), title))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

bool window_geometry(x_server& server, unsigned long window, int* x, int* y, int* width, int* height)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy(server), window, &attributes))
        return false;
    Window child = 0;
    // The attributes give a position relative to the parent, so the window's own origin is
    // translated into root coordinates instead.
    XTranslateCoordinates(dpy(server), window, DefaultRootWindow(dpy(server)), 0, 0, x, y, &child);
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

// Sends a press and a release to the window directly, without moving the keyboard focus. With alt
// the order is Alt down, key down, key up, Alt up.
void send_key(x_server& server, unsigned long window, const char* keysym_name, bool alt)
{
    Display* display = dpy(server);
    auto key = [&](KeySym keysym, bool press, unsigned int state) {
        XEvent event{};
        event.xkey.type = press ? KeyPress : KeyRelease;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(display, keysym);
        // The state field describes the modifiers just before the event, so the Alt press carries
        // 0 while the Alt release carries Mod1Mask.
        event.xkey.state = state;
        XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask, &event);
        XFlush(display);
        // Spaces the events out, so a plain key takes at least 80 ms and one with Alt at least 160
        // ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    };
    KeySym keysym = XStringToKeysym(keysym_name);
    if (alt)
        key(XK_Alt_L, true, 0);
    key(keysym, true, alt ? Mod1Mask : 0);
    key(keysym, false, alt ? Mod1Mask : 0);
    if (alt)
        key(XK_Alt_L, false, Mod1Mask);
}

// Returns once the request is sent. While the window manager runs, a top-level window's resize
// reaches it first as a ConfigureRequest, so the new size appears later.
void resize_window(x_server& server, unsigned long window, int width, int height)
{
    XResizeWindow(dpy(server), window, unsigned(width), unsigned(height));
    XFlush(dpy(server));
}

// Asks through the WM_DELETE_WINDOW protocol, so the program itself decides how to react and can
// run its normal shutdown.
void ask_window_to_close(x_server& server, unsigned long window)
{
    Display* display = dpy(server);
    send_client_message(display, window, XInternAtom(display, "WM_PROTOCOLS", False),
                        long(XInternAtom(display, "WM_DELETE_WINDOW", False)), CurrentTime, 0, 0, 0);
}

// Plays the source side of an XDND drag: enter, position, wait for a status, drop, serve the data,
// wait for finished. Returns true only if the finished message arrives within 20 seconds.
// Unrelated events read from the shared connection meanwhile are discarded.
bool drop_file(x_server& server, unsigned long window, const std::string& path)
{
    Display* display = dpy(server);
    Atom aware = XInternAtom(display, "XdndAware", False);
    (void)aware;
    Atom enter = XInternAtom(display, "XdndEnter", False), position = XInternAtom(display, "XdndPosition", False),
         status = XInternAtom(display, "XdndStatus", False), drop = XInternAtom(display, "XdndDrop", False),
         finished = XInternAtom(display, "XdndFinished", False),
         selection = XInternAtom(display, "XdndSelection", False),
         copy = XInternAtom(display, "XdndActionCopy", False), uri_list = XInternAtom(display, "text/uri-list", False);
    // The window is never mapped. It exists to own the selection and to be the address for the
    // target's replies.
    Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, source, CurrentTime);
    int x = 0, y = 0, width = 0, height = 0;
    window_geometry(server, window, &x, &y, &width, &height);
    // The top byte of the second value carries protocol version 5, and its clear low bit says that
    // the types offered fit in the message itself.
    send_client_message(display, window, enter, long(source), 5L << 24, long(uri_list), 0, 0);
    // Points at the window's centre in root coordinates, x in the high 16 bits and y in the low. A
    // 640x480 window at 100,50 gives 420 << 16 | 290.
    send_client_message(display, window, position, long(source), 0, long(x + width / 2) << 16 | (y + height / 2),
                        CurrentTime, long(copy));
    std::string uri = "file://" + path + "\r\n";
    bool dropped = false, done = false;
    auto start = std::chrono::steady_clock::now();
    while (!done && seconds_since(start) < 20) {
        // XNextEvent blocks when the queue is empty, which would defeat the time limit, so the
        // queue is polled first.
        if (!XPending(display)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // A target may answer with several status messages, and the flag makes sure the drop is
        // sent once.
        if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
            dropped = true;
            send_client_message(display, window, drop, long(source), 0, CurrentTime, 0, 0);
        } else if (event.type == SelectionRequest) {
            XSelectionRequestEvent& request = event.xselectionrequest;
            // The data must be on the requestor's property before the notify goes out, because the
            // notify tells the target to read it.
            XChangeProperty(display, request.requestor, request.property, uri_list, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(uri.data()), int(uri.size()));
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = display;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.property = request.property;
            reply.xselection.time = request.time;
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
            done = true;
        }
    }
    XDestroyWindow(display, source);
    XFlush(display);
    return done;
}

// Leaves the PNG at png_path and also fills shot with 8-bit RGB rows, three bytes a pixel. A
// 1280x800 screen gives 3,072,000 bytes.
bool take_screenshot(x_server& server, const std::string& png_path, screenshot* shot, std::string* reason)
{
    // Makes the server process everything sent on this connection before import, a separate
    // client, captures the root window.
    XSync(dpy(server), False);
    if (!tool_on_path("import") || !tool_on_path("convert")) {
        *reason = "ImageMagick's import and convert are not installed (Debian package imagemagick)";
        return false;
    }
    std::string command = "import -display " + server.name + " -window root 'png:" + png_path + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        *reason = "import could not take the screenshot " + png_path;
        return false;
    }
    std::string read = "convert '" + png_path + "' -depth 8 ppm:- 2>/dev/null";
    std::FILE* pipe = popen(read.c_str(), "r");
    if (!pipe) {
        *reason = "convert cannot be run";
        return false;
    }
    int width = 0, height = 0, top = 0;
    // Exactly one whitespace byte separates the header from the pixels. fgetc takes just that one,
    // whereas a trailing space in the format would also swallow leading pixel bytes that look like
    // whitespace.
    bool ok = std::fscanf(pipe, "P6 %d %d %d", &width, &height, &top) == 3 && top == 255 && std::fgetc(pipe) != EOF;
    if (ok) {
        shot->width = width;
        shot->height = height;
        shot->rgb.resize(size_t(width) * size_t(height) * 3);
        ok = std::fread(shot->rgb.data(), 1, shot->rgb.size(), pipe) == shot->rgb.size();
    }
    pclose(pipe);
    if (!ok)
        *reason = "the screenshot " + png_path + " cannot be read back";
    return ok;
}

// Finds the smallest box around all nonzero pixels, with inclusive edges: lit pixels at 3,5 and
// 7,2 give left 3, top 2, right 7, bottom 5, a box 5 wide and 4 high. If none is lit, right stays
// -1 and the result is false.
bool lit_bounds(const screenshot& shot, int* left, int* top, int* right, int* bottom)
{
    *left = shot.width;
    *top = shot.height;
    *right = -1;
    *bottom = -1;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (shot.pixel(x, y) == 0)
                continue;
            if (x < *left)
                *left = x;
            if (x > *right)
                *right = x;
            if (y < *top)
                *top = y;
            if (y > *bottom)
                *bottom = y;
        }
    }
    return *right >= 0;
}
