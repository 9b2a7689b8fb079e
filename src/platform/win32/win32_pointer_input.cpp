#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/pointer_input.h"
#include "platform/win32/window_handle.h"
#include "platform/win32/windows_api.h"

namespace zembrock {
namespace {

// The normalized absolute coordinates of a mouse event run from 0 to 65535 across the screen.
constexpr std::int64_t kAbsoluteCoordinateSpan = 65536;
constexpr std::int64_t kAbsoluteCoordinateMax = kAbsoluteCoordinateSpan - 1;

// A pixel coordinate as the normalized absolute coordinate of a mouse event along an axis of
// `screenPixels` pixels. The system maps a coordinate back to the pixel coordinate × pixels /
// 65536, rounded down; scaled by 65535 and truncated, as the coordinate is often computed, it
// lands one pixel short of its aim. The smallest coordinate that maps back onto the pixel lands
// on it exactly. Points off the screen are held at its edge.
DWORD Normalized(int pixel, int screenPixels) {
    if (screenPixels <= 0 || pixel <= 0) {
        return 0;
    }
    const std::int64_t normalized =
        (static_cast<std::int64_t>(pixel) * kAbsoluteCoordinateSpan + screenPixels - 1) / screenPixels;
    return static_cast<DWORD>(std::min(normalized, kAbsoluteCoordinateMax));
}

// The Win32 desktop and mouse. Looking up a window and its rectangle reads the window manager's
// records and never waits on the window's program; the mouse calls put input events into the
// system's input stream as a real mouse would, so the clicks reach whichever window is under the
// pointer. A Windows desktop always has a pointer to move.
class Win32PointerInput final : public PointerInput {
public:
    std::optional<std::string> Unavailable() override { return std::nullopt; }

    WindowHandle FindWindowByTitle(const std::string& title) override {
        HWND window = FindWindowA(nullptr, title.c_str());
        // A hidden window cannot take clicks: it is not the window the user would see.
        if (window == nullptr || IsWindowVisible(window) == FALSE) {
            return 0;
        }
        return ToHandle(window);
    }

    std::optional<ScreenRect> WindowRect(WindowHandle window) override {
        RECT rect{};
        if (window == 0 || GetWindowRect(ToHwnd(window), &rect) == FALSE) {
            return std::nullopt;
        }
        return ScreenRect{rect.left, rect.top, rect.right, rect.bottom};
    }

    void BringToForeground(WindowHandle window) override { SetForegroundWindow(ToHwnd(window)); }

    std::optional<ScreenPoint> PointerPosition() override {
        POINT point{};
        if (GetCursorPos(&point) == FALSE) {
            return std::nullopt;
        }
        return ScreenPoint{point.x, point.y};
    }

    void SetPointerPosition(ScreenPoint point) override { SetCursorPos(point.x, point.y); }

    void MovePointer(ScreenPoint point) override {
        mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
                    Normalized(point.x, GetSystemMetrics(SM_CXSCREEN)),
                    Normalized(point.y, GetSystemMetrics(SM_CYSCREEN)), 0, 0);
    }

    void PressLeftButton() override { mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0); }

    bool IsTopWindowAt(WindowHandle window, ScreenPoint point) override {
        if (window == 0 || IsWindow(ToHwnd(window)) == FALSE || IsWindowVisible(ToHwnd(window)) == FALSE) {
            return false;
        }
        HWND under = WindowFromPoint(POINT{point.x, point.y});
        return under != nullptr && GetAncestor(under, GA_ROOT) == ToHwnd(window);
    }

    void ReleaseLeftButton() override { mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0); }

    // Windows delivers the release to the window under the pointer; a window that did not see
    // the press holds no capture, and its controls act only on a press and a release of their own.
    void AbandonLeftButton() override { mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0); }
};

}  // namespace

std::unique_ptr<PointerInput> SystemPointerInput() {
    return std::make_unique<Win32PointerInput>();
}

}  // namespace zembrock
