#pragma once

// What the stand-in game client (tools/standin_client) recorded, read back for the tests that
// start it through the control panel's shell and click it through the pointer input. Header only.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zembrock::test {

// A click of the left button in window coordinates: a "press 1 x y" whose next left-button line
// is "release 1 x y" at the same point. A press without its release (the button still down, or
// pressed again) or a release at another point is no click, as it is none for the game's client.
struct RecordedClick {
    int x = 0;
    int y = 0;
    bool operator==(const RecordedClick&) const = default;
};

// The "window <left> <top> <width> <height>" line: the window's top-left corner on the screen.
struct RecordedWindow {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const RecordedWindow&) const = default;
};

// A record file read whole. The client may be writing it meanwhile: a last line that has no "\n"
// yet is left out, to be read whole next time.
struct StandinClientRecord {
    std::vector<std::string> lines;
    bool started = false;
    bool closed = false;
    std::optional<RecordedWindow> window;
    std::vector<RecordedClick> clicks;
};

// The record of the lines, in their order.
inline StandinClientRecord ParseStandinClientRecord(const std::vector<std::string>& lines) {
    StandinClientRecord record;
    record.lines = lines;
    // The left button's last press while it is down; a flag beside it rather than an optional,
    // which GCC's optimiser takes for uninitialised when compared.
    RecordedClick pressed;
    bool down = false;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string event;
        fields >> event;
        int button = 0;
        RecordedClick point;
        if (event == "started") {
            record.started = true;
        } else if (event == "closed") {
            record.closed = true;
        } else if (event == "window") {
            RecordedWindow window;
            if (fields >> window.left >> window.top >> window.width >> window.height) {
                record.window = window;
            }
        } else if ((event == "press" || event == "release") && fields >> button >> point.x >> point.y &&
                   button == 1) {
            if (event == "press") {
                pressed = point;
                down = true;
            } else {
                if (down && pressed == point) {
                    record.clicks.push_back(point);
                }
                down = false;
            }
        }
    }
    return record;
}

// The record in the file; empty (nothing started) when there is no file yet.
inline StandinClientRecord ReadStandinClientRecord(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return ParseStandinClientRecord(lines);
}

}  // namespace zembrock::test
