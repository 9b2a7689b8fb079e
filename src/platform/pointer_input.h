#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/window_system.h"

namespace zembrock {

// A point on the screen in pixels, from its top left corner.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// A window's outer rectangle on the screen, frame included (right and bottom exclusive).
struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The desktop's windows as a user sees them, and the mouse: finds another program's window by
// its title and clicks into it as if the user did. None of the calls waits on the program that
// owns the window.
class PointerInput {
public:
    virtual ~PointerInput() = default;
    // Why clicks cannot be made on this desktop (no X11 display, no input extension), in words
    // the administrator can act on; nullopt when they can.
    virtual std::optional<std::string> Unavailable() = 0;
    // A visible top-level window whose title is exactly `title` (8-bit text), or 0.
    virtual WindowHandle FindWindowByTitle(const std::string& title) = 0;
    // nullopt once the window is gone.
    virtual std::optional<ScreenRect> WindowRect(WindowHandle window) = 0;
    // Raises and activates the window, so that it receives the clicks.
    virtual void BringToForeground(WindowHandle window) = 0;
    // Where the pointer is; nullopt when it cannot be read.
    virtual std::optional<ScreenPoint> PointerPosition() = 0;
    // Puts the pointer at the point without any input event (the user's position restored).
    virtual void SetPointerPosition(ScreenPoint point) = 0;
    // Moves the pointer to the point as a mouse movement, the first step of a click.
    virtual void MovePointer(ScreenPoint point) = 0;
    // True while the window exists and is the top-level window on top at the point: the window
    // that a press or a release there reaches.
    virtual bool IsTopWindowAt(WindowHandle window, ScreenPoint point) = 0;
    virtual void PressLeftButton() = 0;
    virtual void ReleaseLeftButton() = 0;
    // Lets the held left button go for a press whose window has gone or been covered meanwhile,
    // so that the button is not left down; the window now under the pointer, which never saw the
    // press, is kept from the release where the system allows it.
    virtual void AbandonLeftButton() = 0;
};

// The pointer input of this system: the Win32 calls on Windows; Xlib with the XTest extension
// on Linux.
std::unique_ptr<PointerInput> SystemPointerInput();

}  // namespace zembrock
