#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/windows_1252.h"
#include "platform/pointer_input.h"

namespace zembrock {
namespace {

// How deep below a top-level window (a window manager's frame) its client window is looked for.
constexpr int kClientDepth = 3;
// How far up from a window its top-level ancestor is looked for.
constexpr int kMaxAncestors = 16;
// The longest title read, in 32-bit units of a property.
constexpr long kMaxTitleLongs = 1024;
// _NET_ACTIVE_WINDOW's source indication: the request comes from a pager or another tool that
// acts for the user, which window managers honour without their focus-stealing guard.
constexpr long kSourcePager = 2;

std::string Utf8OfLatin1(const std::string& text) {
    std::string utf8;
    for (const char c : text) {
        AppendUtf8(utf8, static_cast<unsigned char>(c));
    }
    return utf8;
}

struct XFreeDeleter {
    void operator()(void* data) const { XFree(data); }
};

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// Keeps Xlib's default error handler, which ends the process, away from the requests made while
// it lives: a window may vanish between any two requests, and its BadWindow then only makes the
// request fail. Xlib has one handler for the whole process and the Qt application may have its
// own, so the previous handler is put back at the end, and errors of other connections are
// passed on to it. One trap at a time: they do not nest.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) {
        Trapped() = {.display = display, .previous = XSetErrorHandler(&Ignore)};
    }
    ~ErrorTrap() {
        // Errors of the requests made so far arrive with the replies, so they are waited for
        // while this handler still catches them.
        XSync(Trapped().display, False);
        XSetErrorHandler(Trapped().previous);
        Trapped() = {};
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    ErrorTrap(ErrorTrap&&) = delete;
    ErrorTrap& operator=(ErrorTrap&&) = delete;

private:
    struct State {
        Display* display = nullptr;
        XErrorHandler previous = nullptr;
    };

    static State& Trapped() {
        static State state;
        return state;
    }

    static int Ignore(Display* display, XErrorEvent* event) {
        const State& state = Trapped();
        if (display != state.display && state.previous != nullptr) {
            return state.previous(display, event);
        }
        return 0;
    }
};

// The children of a window from the top of the stacking order down, the order in which Windows
// lists its windows; none when it is gone.
std::vector<Window> ChildrenOf(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return {};
    }
    const std::unique_ptr<Window, XFreeDeleter> owned(children);
    std::vector<Window> topDown(children, children + count);
    std::reverse(topDown.begin(), topDown.end());
    return topDown;
}

// Xlib with XTest on the display of DISPLAY. The connection is opened at the first call and kept;
// when it cannot be made, every call does nothing and returns "not found". Every call waits
// until the X server has handled its requests, and none of them fails on a window that vanishes
// meanwhile: the window is then simply not found.
class X11PointerInput final : public PointerInput {
public:
    std::optional<std::string> Unavailable() override {
        Connect();
        return m_unavailable;
    }

    WindowHandle FindWindowByTitle(const std::string& title) override {
        if (!Connect()) {
            return 0;
        }
        const ErrorTrap trap(m_display.get());
        const std::string wanted = Utf8OfAnsi(title);
        const std::vector<Window> topLevel = ChildrenOf(m_display.get(), m_root);
        for (const Window window : topLevel) {
            const Window found = Search(window, wanted, kClientDepth);
            if (found != 0) {
                return static_cast<WindowHandle>(found);
            }
        }
        return 0;
    }

    std::optional<ScreenRect> WindowRect(WindowHandle window) override {
        if (!Connect() || window == 0) {
            return std::nullopt;
        }
        const ErrorTrap trap(m_display.get());
        XWindowAttributes client{};
        if (XGetWindowAttributes(m_display.get(), window, &client) == 0) {
            return std::nullopt;
        }
        const std::optional<Window> frame = TopLevelOf(window);
        XWindowAttributes outer{};
        int left = 0;
        int top = 0;
        Window child = 0;
        if (!frame || XGetWindowAttributes(m_display.get(), *frame, &outer) == 0 ||
            XTranslateCoordinates(m_display.get(), *frame, m_root, 0, 0, &left, &top, &child) == 0) {
            return std::nullopt;
        }
        return ScreenRect{
            .left = left, .top = top, .right = left + outer.width, .bottom = top + outer.height};
    }

    void BringToForeground(WindowHandle window) override {
        if (!Connect() || window == 0) {
            return;
        }
        const ErrorTrap trap(m_display.get());
        const std::optional<Window> frame = TopLevelOf(window);
        if (!frame) {
            return;
        }
        XRaiseWindow(m_display.get(), *frame);
        // A window manager decides about stacking and focus itself and is asked through the root.
        XEvent event{};
        // NOLINTBEGIN(cppcoreguidelines-pro-type-union-access): Xlib's events are unions
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = m_netActiveWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = kSourcePager;
        event.xclient.data.l[1] = CurrentTime;
        // NOLINTEND(cppcoreguidelines-pro-type-union-access)
        XSendEvent(m_display.get(), m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XWindowAttributes attributes{};
        // Focus on a window that is not viewable is an error that changes nothing.
        if (XGetWindowAttributes(m_display.get(), window, &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            XSetInputFocus(m_display.get(), window, RevertToParent, CurrentTime);
        }
    }

    std::optional<ScreenPoint> PointerPosition() override {
        if (!Connect()) {
            return std::nullopt;
        }
        const ErrorTrap trap(m_display.get());
        Window root = 0;
        Window child = 0;
        ScreenPoint point;
        int windowX = 0;
        int windowY = 0;
        unsigned int buttons = 0;
        XQueryPointer(m_display.get(), m_root, &root, &child, &point.x, &point.y, &windowX, &windowY,
                      &buttons);
        return point;
    }

    void SetPointerPosition(ScreenPoint point) override {
        if (!Connect()) {
            return;
        }
        const ErrorTrap trap(m_display.get());
        XWarpPointer(m_display.get(), None, m_root, 0, 0, 0, 0, point.x, point.y);
    }

    void MovePointer(ScreenPoint point) override {
        if (!Connect()) {
            return;
        }
        const ErrorTrap trap(m_display.get());
        XTestFakeMotionEvent(m_display.get(), XDefaultScreen(m_display.get()), point.x, point.y, CurrentTime);
    }

    bool IsTopWindowAt(WindowHandle window, ScreenPoint point) override {
        if (!Connect() || window == 0) {
            return false;
        }
        const ErrorTrap trap(m_display.get());
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(m_display.get(), window, &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            return false;
        }
        const std::optional<Window> frame = TopLevelOf(window);
        // The root's child at the point is the top-level window on top there, frame included.
        int x = 0;
        int y = 0;
        Window top = 0;
        return frame &&
               XTranslateCoordinates(m_display.get(), m_root, m_root, point.x, point.y, &x, &y, &top) != 0 &&
               top == *frame;
    }

    void PressLeftButton() override { LeftButton(True); }
    void ReleaseLeftButton() override { LeftButton(False); }

    // While this connection grabs the pointer, the release is reported to it alone.
    void AbandonLeftButton() override {
        if (!Connect()) {
            return;
        }
        const ErrorTrap trap(m_display.get());
        const bool grabbed = XGrabPointer(m_display.get(), m_root, False, ButtonReleaseMask, GrabModeAsync,
                                          GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        XTestFakeButtonEvent(m_display.get(), 1, False, CurrentTime);
        if (grabbed) {
            // The release must have passed the grab before it ends.
            XSync(m_display.get(), False);
            XUngrabPointer(m_display.get(), CurrentTime);
        }
    }

private:
    // True when the display is open and has XTest; the first call tries to open it, once, since
    // a display that cannot be reached may take long to say so.
    bool Connect() {
        if (m_tried) {
            return !m_unavailable;
        }
        m_tried = true;
        const std::string session =
            " Clicking into the game's start window needs an X11 session; in a Wayland session, "
            "XWayland must be running.";
        // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in the program sets the environment
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0') {
            m_unavailable = "There is no X11 display: DISPLAY is not set." + session;
            return false;
        }
        m_display.reset(XOpenDisplay(nullptr));
        if (!m_display) {
            m_unavailable = "There is no X11 display: the display \"" + std::string(name) +
                            "\" of DISPLAY cannot be reached." + session;
            return false;
        }
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        if (XTestQueryExtension(m_display.get(), &eventBase, &errorBase, &major, &minor) == 0) {
            m_display.reset();
            m_unavailable = "The X server of the display \"" + std::string(name) +
                            "\" lacks the XTest extension, which clicking into the game's start "
                            "window needs.";
            return false;
        }
        m_root = XDefaultRootWindow(m_display.get());
        m_netWmName = XInternAtom(m_display.get(), "_NET_WM_NAME", False);
        m_wmName = XInternAtom(m_display.get(), "WM_NAME", False);
        m_utf8String = XInternAtom(m_display.get(), "UTF8_STRING", False);
        m_netActiveWindow = XInternAtom(m_display.get(), "_NET_ACTIVE_WINDOW", False);
        return true;
    }

    void LeftButton(Bool pressed) {
        if (!Connect()) {
            return;
        }
        const ErrorTrap trap(m_display.get());
        XTestFakeButtonEvent(m_display.get(), 1, pressed, CurrentTime);
    }

    // A text property of 8-bit units as UTF-8; nullopt when the window lacks it or is gone. A
    // text that is not UTF-8 is taken as Latin-1, which is also what compound text of
    // Latin-1 characters is.
    std::optional<std::string> TextProperty(Window window, Atom property) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display.get(), window, property, 0, kMaxTitleLongs, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) != Success ||
            data == nullptr) {
            return std::nullopt;
        }
        const std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
        if (format != 8) {
            return std::nullopt;
        }
        std::string text(data, data + count);
        return type == m_utf8String ? text : Utf8OfLatin1(text);
    }

    // The title as the window manager shows it: the Unicode title, or else the classic one.
    std::optional<std::string> TitleOf(Window window) {
        if (std::optional<std::string> title = TextProperty(window, m_netWmName)) {
            return title;
        }
        return TextProperty(window, m_wmName);
    }

    // The window or a viewable descendant up to `depth` levels down (a window manager puts the
    // client into its frame) whose title is `wanted`; 0 when none is.
    Window Search(Window window, const std::string& wanted, int depth) {
        XWindowAttributes attributes{};
        // The descendants of a window that is not viewable are not viewable either.
        if (XGetWindowAttributes(m_display.get(), window, &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            return 0;
        }
        if (TitleOf(window) == wanted) {
            return window;
        }
        if (depth == 0) {
            return 0;
        }
        const std::vector<Window> children = ChildrenOf(m_display.get(), window);
        for (const Window child : children) {
            const Window found = Search(child, wanted, depth - 1);
            if (found != 0) {
                return found;
            }
        }
        return 0;
    }

    // The window's ancestor that is a child of the root (a window manager's frame), or the
    // window itself when it is one; nullopt when it is gone.
    std::optional<Window> TopLevelOf(Window window) {
        Window current = window;
        for (int step = 0; step < kMaxAncestors; ++step) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(m_display.get(), current, &root, &parent, &children, &count) == 0) {
                return std::nullopt;
            }
            const std::unique_ptr<Window, XFreeDeleter> owned(children);
            if (parent == root || parent == None) {
                return current;
            }
            current = parent;
        }
        return std::nullopt;
    }

    bool m_tried = false;
    std::optional<std::string> m_unavailable;
    std::unique_ptr<Display, DisplayCloser> m_display;
    Window m_root = 0;
    Atom m_netWmName = 0;
    Atom m_wmName = 0;
    Atom m_utf8String = 0;
    Atom m_netActiveWindow = 0;
};

}  // namespace

std::unique_ptr<PointerInput> SystemPointerInput() {
    return std::make_unique<X11PointerInput>();
}

}  // namespace zembrock
