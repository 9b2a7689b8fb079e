#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zembrock::standin {

inline constexpr int kDefaultClientDelayMs = 3000;
inline constexpr int kDefaultClientLeft = 100;
inline constexpr int kDefaultClientTop = 80;

// When and where the stand-in client opens its start window. The control panel starts the client
// with a fixed command line, so the tests and the demo tell it through the environment.
struct ClientOptions {
    int delayMs = kDefaultClientDelayMs;
    int left = kDefaultClientLeft;
    int top = kDefaultClientTop;
    // The window's title: the start window's own, or another program's window for the tests
    // that look at what reaches the window under the start window.
    std::string title;
    // The window closes at the first press of a mouse button in it, as a start window does that
    // goes away right after it opened.
    bool closeOnPress = false;
};

// A whole number of milliseconds of 0 or more; nullopt for anything else.
std::optional<int> ParseDelayMs(std::string_view text);

// "x,y" in whole pixels, either of them may be negative (a screen left of the main one).
std::optional<std::pair<int, int>> ParsePosition(std::string_view text);

// The options of ZEMBROCK_STANDIN_CLIENT_DELAY_MS, ZEMBROCK_STANDIN_CLIENT_POSITION,
// ZEMBROCK_STANDIN_CLIENT_TITLE and ZEMBROCK_STANDIN_CLIENT_CLOSE_ON_PRESS ("1"); an unset or
// malformed variable leaves its default, the title `defaultTitle`.
ClientOptions ReadClientOptions(std::string_view defaultTitle);

}  // namespace zembrock::standin
