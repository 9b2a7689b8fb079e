// The stand-in game client on Linux (installed as Zembrock.exe in the demo): after a delay it
// opens the client's frameless start window through Xlib, records every mouse button pressed and
// released in it, and closes a second after the second click, as the real client leaves its start
// window once the control panel has clicked through it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "standin_client/client_options.h"
#include "standin_client/client_session.h"

namespace {

// Set by SIGTERM, SIGINT and SIGHUP: the client closes its window and ends cleanly.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): a signal handler can only set a flag
volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void RequestStop(int /*signal*/) {
    g_stopRequested = 1;
}

// Xlib's own handler ends the process on any protocol error, before it records "closed"; an error
// here (a window destroyed by someone else, a font the server lacks) is no reason to stop.
extern "C" int ReportError(Display* display, XErrorEvent* error) {
    std::array<char, 256> text{};
    XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
    static_cast<void>(
        std::fputs(("standin_client: X error: " + std::string(text.data()) + "\n").c_str(), stderr));
    return 0;
}

}  // namespace

namespace zembrock::standin {
namespace {

// How long a wait for events lasts before the stop flag is looked at again.
constexpr int kLoopSliceMs = 50;
constexpr unsigned long kBackground = 0x1b1e23;
constexpr unsigned long kPanel = 0x2f3540;
constexpr unsigned long kBorder = 0x8a94a6;
constexpr unsigned long kText = 0xe8eaed;
constexpr const char* kCaptionFont = "-*-helvetica-bold-r-normal--24-*-*-*-*-*-iso8859-1";
constexpr const char* kLabelFont = "-*-helvetica-bold-r-normal--14-*-*-*-*-*-iso8859-1";

// The Motif hints a window manager reads for the decorations: flags, functions, decorations,
// input mode, status. Flag 2 says the decorations are given; none are.
constexpr std::array<long, 5> kNoDecorations{2, 0, 0, 0, 0};

// The font of that name, else "fixed", which every X server has built in (Xvfb often has no
// other); nullptr only on a broken server, and then the text goes without centring.
XFontStruct* LoadFont(Display* display, const char* name) {
    XFontStruct* font = XLoadQueryFont(display, name);
    return font != nullptr ? font : XLoadQueryFont(display, "fixed");
}

// The display's pixels of the window's colours, allocated once.
struct Palette {
    unsigned long background = 0;
    unsigned long panel = 0;
    unsigned long border = 0;
    unsigned long text = 0;
};

// The start window and what it needs of the display to draw itself.
class StartWindow {
public:
    StartWindow(Display* display, const ClientOptions& options);
    StartWindow(const StartWindow&) = delete;
    StartWindow& operator=(const StartWindow&) = delete;
    StartWindow(StartWindow&&) = delete;
    StartWindow& operator=(StartWindow&&) = delete;
    ~StartWindow();

    // Someone else destroyed the window: it is not destroyed again.
    void Forget() { m_destroyed = true; }
    Atom DeleteAtom() const { return m_deleteWindow; }
    // The window's top-left corner on the screen.
    std::pair<int, int> Origin() const;
    void Draw(const std::string& clicksText) const;

private:
    static unsigned long Colour(Display* display, unsigned long rgb);
    void SetProperties(const ClientOptions& options);
    void DrawCentred(XFontStruct* font, const std::string& text, int centreX, int baseline) const;

    Display* m_display;
    Palette m_palette;
    Window m_window;
    GC m_gc;
    XFontStruct* m_captionFont;
    XFontStruct* m_labelFont;
    Atom m_deleteWindow = 0;
    bool m_destroyed = false;
};

StartWindow::StartWindow(Display* display, const ClientOptions& options)
    : m_display(display),
      m_palette{Colour(display, kBackground), Colour(display, kPanel), Colour(display, kBorder),
                Colour(display, kText)},
      m_window(XCreateSimpleWindow(display, DefaultRootWindow(display), options.left, options.top,
                                   kStartWindowWidth, kStartWindowHeight, 0, m_palette.border,
                                   m_palette.background)),
      m_gc(XCreateGC(display, m_window, 0, nullptr)),
      m_captionFont(LoadFont(display, kCaptionFont)),
      m_labelFont(LoadFont(display, kLabelFont)) {
    SetProperties(options);
    XSelectInput(display, m_window, ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    XMapRaised(display, m_window);
    XFlush(display);
}

StartWindow::~StartWindow() {
    for (XFontStruct* font : {m_captionFont, m_labelFont}) {
        if (font != nullptr) {
            XFreeFont(m_display, font);
        }
    }
    XFreeGC(m_display, m_gc);
    if (!m_destroyed) {
        XDestroyWindow(m_display, m_window);
    }
    XFlush(m_display);
}

unsigned long StartWindow::Colour(Display* display, unsigned long rgb) {
    XColor colour{};
    colour.red = static_cast<unsigned short>(((rgb >> 16U) & 0xffU) * 0x101U);
    colour.green = static_cast<unsigned short>(((rgb >> 8U) & 0xffU) * 0x101U);
    colour.blue = static_cast<unsigned short>((rgb & 0xffU) * 0x101U);
    // The nearest colour of the display's map, which need not be a true-colour one.
    if (XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &colour) == 0) {
        return rgb;
    }
    return colour.pixel;
}

void StartWindow::SetProperties(const ClientOptions& options) {
    const std::string& title = options.title;
    XStoreName(m_display, m_window, title.c_str());
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    // The titles are plain ASCII, so their Latin-1 and UTF-8 forms are the same bytes.
    XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace,
                    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): Xlib takes bytes
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));

    std::string name = "Zembrock";
    std::string className = "Zembrock";
    XClassHint classHint{name.data(), className.data()};
    XSetClassHint(m_display, m_window, &classHint);

    // The position and size are the program's own: a window manager keeps them.
    XSizeHints sizeHints{};
    sizeHints.flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
    sizeHints.x = options.left;
    sizeHints.y = options.top;
    sizeHints.width = sizeHints.min_width = sizeHints.max_width = kStartWindowWidth;
    sizeHints.height = sizeHints.min_height = sizeHints.max_height = kStartWindowHeight;
    XSetWMNormalHints(m_display, m_window, &sizeHints);

    const Atom motifHints = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(
        m_display, m_window, motifHints, motifHints, 32, PropModeReplace,
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): Xlib takes format-32 data as longs
        reinterpret_cast<const unsigned char*>(kNoDecorations.data()),
        static_cast<int>(kNoDecorations.size()));

    m_deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(m_display, m_window, &m_deleteWindow, 1);
}

std::pair<int, int> StartWindow::Origin() const {
    int left = 0;
    int top = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &left, &top, &child);
    return {left, top};
}

void StartWindow::DrawCentred(XFontStruct* font, const std::string& text, int centreX, int baseline) const {
    int width = 0;
    if (font != nullptr) {
        XSetFont(m_display, m_gc, font->fid);
        width = XTextWidth(font, text.c_str(), static_cast<int>(text.size()));
    }
    XDrawString(m_display, m_window, m_gc, centreX - width / 2, baseline, text.c_str(),
                static_cast<int>(text.size()));
}

void StartWindow::Draw(const std::string& clicksText) const {
    XSetForeground(m_display, m_gc, m_palette.background);
    XFillRectangle(m_display, m_window, m_gc, 0, 0, kStartWindowWidth, kStartWindowHeight);
    XSetForeground(m_display, m_gc, m_palette.text);
    DrawCentred(m_captionFont, kStartWindowCaption, kStartWindowWidth / 2, 120);
    DrawCentred(m_labelFont, clicksText, kStartWindowWidth / 2, 170);
    for (const StartButton& button : kStartButtons) {
        const int left = button.centreX - kButtonWidth / 2;
        const int top = button.centreY - kButtonHeight / 2;
        XSetForeground(m_display, m_gc, m_palette.panel);
        XFillRectangle(m_display, m_window, m_gc, left, top, kButtonWidth, kButtonHeight);
        XSetForeground(m_display, m_gc, m_palette.border);
        XDrawRectangle(m_display, m_window, m_gc, left, top, kButtonWidth - 1, kButtonHeight - 1);
        XSetForeground(m_display, m_gc, m_palette.text);
        DrawCentred(m_labelFont, button.label, button.centreX, button.centreY + 5);
    }
    XFlush(m_display);
}

// Waits up to timeoutMs for the display's next event; a signal ends the wait early.
void WaitForEvents(Display* display, int timeoutMs) {
    if (XPending(display) > 0) {
        return;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, timeoutMs);
}

int Run(const std::filesystem::path& program) {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }

    ClientSession session(program);
    const ClientOptions options = ReadClientOptions(kStartWindowTitle);
    const auto windowDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.delayMs);
    while (g_stopRequested == 0 && std::chrono::steady_clock::now() < windowDue) {
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            windowDue - std::chrono::steady_clock::now(), std::chrono::milliseconds(kLoopSliceMs)));
    }
    if (g_stopRequested != 0) {
        session.Closed();
        return 0;
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        static_cast<void>(
            std::fputs("standin_client: cannot open the X display (is DISPLAY set?)\n", stderr));
        session.Closed();
        return 1;
    }
    {
        XSetErrorHandler(ReportError);
        StartWindow window(display, options);
        bool mapped = false;
        bool shown = false;
        bool closing = false;
        while (!closing && g_stopRequested == 0) {
            const auto closeInMs = session.TimeToCloseMs();
            if (closeInMs && *closeInMs == 0) {
                break;
            }
            WaitForEvents(display, std::min(kLoopSliceMs, closeInMs.value_or(kLoopSliceMs)));
            while (!closing && XPending(display) > 0) {
                XEvent event{};
                XNextEvent(display, &event);
                switch (event.type) {
                    case MapNotify:
                        mapped = true;
                        break;
                    case Expose:
                        if (event.xexpose.count == 0) {
                            window.Draw(session.ClicksText());
                        }
                        // The first picture after the map is the moment a user sees the window.
                        if (mapped && !shown) {
                            shown = true;
                            const auto [left, top] = window.Origin();
                            session.WindowShown(left, top, kStartWindowWidth, kStartWindowHeight);
                        }
                        break;
                    case ButtonPress:
                        session.Pressed(static_cast<int>(event.xbutton.button), event.xbutton.x,
                                        event.xbutton.y);
                        closing = options.closeOnPress;
                        break;
                    case ButtonRelease:
                        session.Released(static_cast<int>(event.xbutton.button), event.xbutton.x,
                                         event.xbutton.y);
                        window.Draw(session.ClicksText());
                        break;
                    case DestroyNotify:
                        window.Forget();
                        closing = true;
                        break;
                    case ClientMessage:
                        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): Xlib's events are unions
                        closing = static_cast<Atom>(event.xclient.data.l[0]) == window.DeleteAtom();
                        break;
                    default:
                        break;
                }
            }
        }
    }
    XCloseDisplay(display);
    session.Closed();
    return 0;
}

}  // namespace
}  // namespace zembrock::standin

int main(int /*argc*/, char** argv) {
    return zembrock::standin::Run(argv[0] != nullptr ? argv[0] : "standin_client");
}
