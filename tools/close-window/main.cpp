// ostrel-close-window [--title PREFIX] [--timeout MS] [--delay MS]
// Waits until a mapped top-level window whose title starts with PREFIX (default "Ostrel")
// exists on the X display, waits the delay (default 0), then asks the window to close the
// way a window manager does when the user clicks the close button: a WM_DELETE_WINDOW
// message of the WM_PROTOCOLS protocol. Prints the window's id. Exit code 0 when the request
// went out, 1 when no such window appeared within the time-out (default 30000 ms), 2 on a
// usage or display error.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Atoms
{
    Atom protocols;
    Atom deleteWindow;
    Atom netWmName;
    Atom utf8String;
    Atom windowType;
    Atom normalType;
};

std::string windowTitle(Display *display, Window window, const Atoms &atoms)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, atoms.netWmName, 0, 1024, False, atoms.utf8String,
                           &type, &format, &items, &remaining, &data)
            == Success
        && data && format == 8) {
        title.assign(reinterpret_cast<const char *>(data), items);
    }
    if (data)
        XFree(data);
    if (title.empty()) {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Whether the window says it is an ordinary application window (a splash screen, a menu or
// a tooltip says otherwise); a window that names no type counts as ordinary.
bool isNormalWindow(Display *display, Window window, const Atoms &atoms)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    bool normal = true;
    if (XGetWindowProperty(display, window, atoms.windowType, 0, 16, False, XA_ATOM, &type, &format,
                           &items, &remaining, &data)
            == Success
        && data && format == 32 && items > 0) {
        // The first type is the one the window prefers.
        normal = reinterpret_cast<const long *>(data)[0] == long(atoms.normalType);
    }
    if (data)
        XFree(data);
    return normal;
}

// The first viewable ordinary child of the root whose title starts with prefix; None when
// there is none.
Window findWindow(Display *display, const std::string &prefix, const Atoms &atoms)
{
    Window root = DefaultRootWindow(display);
    Window rootReturn = None;
    Window parent = None;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes)
            || attributes.map_state != IsViewable)
            continue;
        if (windowTitle(display, children[i], atoms).rfind(prefix, 0) == 0
            && isNormalWindow(display, children[i], atoms))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

int ignoreErrors(Display *, XErrorEvent *)
{
    // A window may go away between listing and reading it.
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    std::string prefix = "Ostrel";
    long timeoutMs = 30000;
    long delayMs = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
            prefix = argv[++i];
        } else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeoutMs = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--delay") == 0 && i + 1 < argc) {
            delayMs = std::strtol(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: %s [--title PREFIX] [--timeout MS] [--delay MS]\n",
                         argv[0]);
            return 2;
        }
    }

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "ostrel-close-window: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Atoms atoms{XInternAtom(display, "WM_PROTOCOLS", False),
                      XInternAtom(display, "WM_DELETE_WINDOW", False),
                      XInternAtom(display, "_NET_WM_NAME", False),
                      XInternAtom(display, "UTF8_STRING", False),
                      XInternAtom(display, "_NET_WM_WINDOW_TYPE", False),
                      XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False)};

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Window window = None;
    while ((window = findWindow(display, prefix, atoms)) == None) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "ostrel-close-window: no window titled \"%s...\"\n",
                         prefix.c_str());
            XCloseDisplay(display);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    if (delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // The window as it is now: the application may have made it anew meanwhile.
        window = findWindow(display, prefix, atoms);
        if (window == None) {
            std::fprintf(stderr, "ostrel-close-window: the window went away by itself\n");
            XCloseDisplay(display);
            return 1;
        }
    }
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atoms.protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(atoms.deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    std::printf("0x%lx\n", window);
    XCloseDisplay(display);
    return 0;
}
