#include "standin_client/client_options.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace zembrock::standin {
namespace {

std::optional<int> ParseInteger(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string_view Variable(const char* name) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read before anything else runs
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

std::optional<int> ParseDelayMs(std::string_view text) {
    const auto value = ParseInteger(text);
    if (!value || *value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::pair<int, int>> ParsePosition(std::string_view text) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const auto x = ParseInteger(text.substr(0, comma));
    const auto y = ParseInteger(text.substr(comma + 1));
    if (!x || !y) {
        return std::nullopt;
    }
    return std::pair{*x, *y};
}

ClientOptions ReadClientOptions(std::string_view defaultTitle) {
    ClientOptions options;
    const std::string_view title = Variable("ZEMBROCK_STANDIN_CLIENT_TITLE");
    options.title = title.empty() ? defaultTitle : title;
    options.closeOnPress = Variable("ZEMBROCK_STANDIN_CLIENT_CLOSE_ON_PRESS") == "1";
    if (const auto delayMs = ParseDelayMs(Variable("ZEMBROCK_STANDIN_CLIENT_DELAY_MS"))) {
        options.delayMs = *delayMs;
    }
    if (const auto position = ParsePosition(Variable("ZEMBROCK_STANDIN_CLIENT_POSITION"))) {
        options.left = position->first;
        options.top = position->second;
    }
    return options;
}

}  // namespace zembrock::standin
