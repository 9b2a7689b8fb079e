#pragma once

#include <optional>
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
};

// A whole number of milliseconds of 0 or more; nullopt for anything else.
std::optional<int> ParseDelayMs(std::string_view text);

// "x,y" in whole pixels, either of them may be negative (a screen left of the main one).
std::optional<std::pair<int, int>> ParsePosition(std::string_view text);

// The options of ZEMBROCK_STANDIN_CLIENT_DELAY_MS and ZEMBROCK_STANDIN_CLIENT_POSITION; an unset
// or malformed variable leaves its default.
ClientOptions ReadClientOptions();

}  // namespace zembrock::standin
