// The stand-in game client on Windows (installed as Zembrock.exe in the demo): after a delay it
// opens the client's frameless start window, records every mouse button pressed and released in
// it, and closes a second after the second click, as the real client leaves its start window once
// the control panel has clicked through it.

#include <windows.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "standin_client/client_options.h"
#include "standin_client/client_session.h"
#include "win32_window_data.h"

namespace zembrock::standin {
namespace {

constexpr const char* kWindowClass = "ZembrockStandinClient";
constexpr COLORREF Rgb(std::uint32_t rgb) {
    // COLORREF keeps red in its lowest byte.
    return ((rgb >> 16U) & 0xffU) | (rgb & 0xff00U) | ((rgb & 0xffU) << 16U);
}
constexpr COLORREF kBackground = Rgb(0x1b1e23);
constexpr COLORREF kPanel = Rgb(0x2f3540);
constexpr COLORREF kBorder = Rgb(0x8a94a6);
constexpr COLORREF kText = Rgb(0xe8eaed);

// The signed window coordinates of a mouse message.
int PointX(LPARAM lParam) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(lParam) & 0xffffU);
}

int PointY(LPARAM lParam) {
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(lParam) >> 16U) & 0xffffU);
}

std::filesystem::path ProgramPath() {
    std::array<char, MAX_PATH> path{};
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return length == 0 ? std::filesystem::path("standin_client") : std::filesystem::path(path.data());
}

// The start window: it draws itself and hands its mouse buttons to the session. Its window
// procedure finds it through the window's user data.
class StartWindow {
public:
    explicit StartWindow(ClientSession& session);
    StartWindow(const StartWindow&) = delete;
    StartWindow& operator=(const StartWindow&) = delete;
    StartWindow(StartWindow&&) = delete;
    StartWindow& operator=(StartWindow&&) = delete;
    ~StartWindow();

    // Opens the window; false when Windows refused it.
    bool Open(const ClientOptions& options);
    // Serves the window until it is closed, by the user or by the session's clock.
    void Run() const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Button(HWND window, bool pressed, int button, LPARAM lParam);
    void Paint(HWND window) const;
    void DrawCentred(HDC context, HFONT font, const std::string& text, RECT box) const;

    ClientSession& m_session;
    HWND m_window = nullptr;
    bool m_closeOnPress = false;
    HBRUSH m_background = CreateSolidBrush(kBackground);
    HBRUSH m_panel = CreateSolidBrush(kPanel);
    HBRUSH m_border = CreateSolidBrush(kBorder);
    HFONT m_captionFont = nullptr;
    HFONT m_labelFont = nullptr;
};

HFONT MakeFont(int height) {
    return CreateFontA(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

StartWindow::StartWindow(ClientSession& session)
    : m_session(session), m_captionFont(MakeFont(24)), m_labelFont(MakeFont(14)) {}

StartWindow::~StartWindow() {
    for (HGDIOBJ object :
         {static_cast<HGDIOBJ>(m_background), static_cast<HGDIOBJ>(m_panel), static_cast<HGDIOBJ>(m_border),
          static_cast<HGDIOBJ>(m_captionFont), static_cast<HGDIOBJ>(m_labelFont)}) {
        if (object != nullptr) {
            DeleteObject(object);
        }
    }
}

bool StartWindow::Open(const ClientOptions& options) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, AddressIn<const char>(32512));  // IDC_ARROW
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassExA(&windowClass) == 0) {
        return false;
    }
    m_closeOnPress = options.closeOnPress;
    m_window = CreateWindowExA(0, kWindowClass, options.title.c_str(), WS_POPUP | WS_VISIBLE, options.left,
                               options.top, kStartWindowWidth, kStartWindowHeight, nullptr, nullptr,
                               GetModuleHandleA(nullptr), this);
    if (m_window == nullptr) {
        return false;
    }
    UpdateWindow(m_window);
    RECT rect{};
    GetWindowRect(m_window, &rect);
    m_session.WindowShown(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return true;
}

void StartWindow::Run() const {
    for (;;) {
        const std::optional<int> closeInMs = m_session.TimeToCloseMs();
        if (closeInMs && *closeInMs == 0 && IsWindow(m_window) != FALSE) {
            DestroyWindow(m_window);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, closeInMs ? static_cast<DWORD>(*closeInMs) : INFINITE,
                                  QS_ALLINPUT);
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            if (message.message == WM_QUIT) {
                return;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

LRESULT CALLBACK StartWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = AddressIn<const CREATESTRUCTA>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, IntegerFor(create->lpCreateParams));
    }
    auto* self = AddressIn<StartWindow>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->Handle(window, message, wParam, lParam);
}

LRESULT StartWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            Button(window, message == WM_LBUTTONDOWN, kLeftButton, lParam);
            return 0;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            Button(window, message == WM_MBUTTONDOWN, kMiddleButton, lParam);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            Button(window, message == WM_RBUTTONDOWN, kRightButton, lParam);
            return 0;
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers the whole window
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void StartWindow::Button(HWND window, bool pressed, int button, LPARAM lParam) {
    if (pressed) {
        // The release comes here too, as on X11, when the pointer leaves the window meanwhile.
        SetCapture(window);
        m_session.Pressed(button, PointX(lParam), PointY(lParam));
        if (m_closeOnPress) {
            DestroyWindow(window);
        }
        return;
    }
    ReleaseCapture();
    m_session.Released(button, PointX(lParam), PointY(lParam));
    InvalidateRect(window, nullptr, FALSE);
}

void StartWindow::DrawCentred(HDC context, HFONT font, const std::string& text, RECT box) const {
    SelectObject(context, font);
    DrawTextA(context, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void StartWindow::Paint(HWND window) const {
    PAINTSTRUCT paint{};
    HDC context = BeginPaint(window, &paint);
    const RECT whole{0, 0, kStartWindowWidth, kStartWindowHeight};
    FillRect(context, &whole, m_background);
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, kText);
    DrawCentred(context, m_captionFont, kStartWindowCaption, RECT{0, 95, kStartWindowWidth, 130});
    DrawCentred(context, m_labelFont, m_session.ClicksText(), RECT{0, 150, kStartWindowWidth, 175});
    for (const StartButton& button : kStartButtons) {
        const RECT box{button.centreX - kButtonWidth / 2, button.centreY - kButtonHeight / 2,
                       button.centreX + kButtonWidth / 2, button.centreY + kButtonHeight / 2};
        FillRect(context, &box, m_panel);
        FrameRect(context, &box, m_border);
        DrawCentred(context, m_labelFont, button.label, box);
    }
    EndPaint(window, &paint);
}

int Run() {
    ClientSession session(ProgramPath());
    const ClientOptions options = ReadClientOptions(kStartWindowTitle);
    Sleep(static_cast<DWORD>(options.delayMs));
    StartWindow window(session);
    if (!window.Open(options)) {
        session.Closed();
        return 1;
    }
    window.Run();
    session.Closed();
    return 0;
}

}  // namespace
}  // namespace zembrock::standin

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/) {
    return zembrock::standin::Run();
}
