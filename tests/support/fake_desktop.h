#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pointer_input.h"
#include "platform/shell.h"

namespace zembrock::test {

// A shell that records what it was asked to open and answers as scripted.
class FakeShell final : public Shell {
public:
    struct Opened {
        std::filesystem::path folder;
        std::string file;
        std::string parameters;
    };

    ShellResult Open(const std::filesystem::path& folder, const std::string& file,
                     const std::string& parameters) override {
        opened.push_back({folder, file, parameters});
        if (onOpen) {
            onOpen(file);
        }
        return result;
    }

    ShellResult result{true, {}};
    std::function<void(const std::string& file)> onOpen;  // the program "starts"
    std::vector<Opened> opened;
};

// A desktop with at most one window and a pointer: records every pointer action in order, as
// text ("move 350,675", "press", "release", "set 5,6", "foreground 7").
class FakePointerInput final : public PointerInput {
public:
    std::optional<std::string> Unavailable() override { return unavailable; }
    WindowHandle FindWindowByTitle(const std::string& title) override {
        searches.push_back(title);
        return window && title == windowTitle ? windowHandle : 0;
    }
    std::optional<ScreenRect> WindowRect(WindowHandle handle) override {
        return window && handle == windowHandle ? window : std::nullopt;
    }
    void BringToForeground(WindowHandle handle) override {
        actions.push_back("foreground " + std::to_string(handle));
    }
    std::optional<ScreenPoint> PointerPosition() override { return pointer; }
    void SetPointerPosition(ScreenPoint point) override {
        actions.push_back("set " + Text(point));
        pointer = point;
    }
    void MovePointer(ScreenPoint point) override {
        actions.push_back("move " + Text(point));
        pointer = point;
    }
    bool IsTopWindowAt(WindowHandle handle, ScreenPoint point) override {
        return window && handle == windowHandle && !covered && point.x >= window->left &&
               point.x < window->right && point.y >= window->top && point.y < window->bottom;
    }
    void PressLeftButton() override {
        actions.push_back("press");
        if (++presses == closeAtPress) {
            window.reset();
        }
    }
    void ReleaseLeftButton() override { actions.push_back("release"); }
    void AbandonLeftButton() override { actions.push_back("abandon"); }

    static std::string Text(ScreenPoint point) {
        return std::to_string(point.x) + "," + std::to_string(point.y);
    }

    std::optional<std::string> unavailable;
    std::optional<ScreenRect> window;  // the window with windowTitle, when open
    std::string windowTitle;
    WindowHandle windowHandle = 7;
    bool covered = false;  // another window lies over the whole window
    int closeAtPress = 0;  // the press (counted from 1) that closes the window; 0 for none
    int presses = 0;
    std::optional<ScreenPoint> pointer = ScreenPoint{5, 6};
    std::vector<std::string> searches;
    std::vector<std::string> actions;
};

}  // namespace zembrock::test
