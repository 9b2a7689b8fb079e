#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "standin_client/record_file.h"

namespace zembrock::standin {

// The game client's start window as the control panel finds and clicks it: a top-level window
// of exactly this title and size, clicked at the centres of its two buttons.
inline constexpr const char* kStartWindowTitle =
    "Pellagrix Modern Warfare 3 Offline/LAN gameplay MOD 2.7.0.1";
inline constexpr const char* kStartWindowCaption = "Stand-in game client";
inline constexpr int kStartWindowWidth = 800;
inline constexpr int kStartWindowHeight = 650;
inline constexpr int kButtonWidth = 120;
inline constexpr int kButtonHeight = 36;

// A labelled rectangle of the start window, centred on the point the control panel clicks.
struct StartButton {
    const char* label;
    int centreX;
    int centreY;
};
inline constexpr std::array<StartButton, 2> kStartButtons{{{"Online", 250, 595}, {"Start", 405, 595}}};

// Mouse buttons numbered as X11 numbers them, on every system.
inline constexpr int kLeftButton = 1;
inline constexpr int kMiddleButton = 2;
inline constexpr int kRightButton = 3;

// After its second click the window stays this long, still recording, before it closes.
inline constexpr int kLingerMs = 1000;

// The life of the stand-in client as its record file tells it: started, its window shown, every
// press and release of a mouse button in window coordinates, closed (once). It counts the clicks
// (releases of the left button) and says when the window is due to close on its own.
class ClientSession {
public:
    // Records "started" into the record file of the program (its path).
    explicit ClientSession(const std::filesystem::path& program);

    // The window's top-left corner on the screen and its size, once it is visible.
    void WindowShown(int left, int top, int width, int height) const;
    void Pressed(int button, int x, int y) const;
    void Released(int button, int x, int y);
    // Records "closed" on the first call only: every way out may call it.
    void Closed();

    int Clicks() const { return m_clicks; }
    // What the window shows of the clicks.
    std::string ClicksText() const;
    // Milliseconds until the window is due to close on its own (0 when it is); nullopt before the
    // second click.
    std::optional<int> TimeToCloseMs() const;

private:
    RecordFile m_record;
    int m_clicks = 0;
    std::optional<std::chrono::steady_clock::time_point> m_closeAt;
    bool m_closed = false;
};

}  // namespace zembrock::standin
