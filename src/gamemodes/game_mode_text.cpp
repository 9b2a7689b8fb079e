#include "gamemodes/game_mode_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace zembrock {
namespace {

constexpr char kQuote = '"';
constexpr char kPoint = '.';
constexpr int kDecimalPlaces = 4;

// Where the value of the first occurrence of the prefix lies: [begin, end) with `end` at the
// closing double quote. False when the prefix is absent or the value has no closing quote.
bool FindValue(std::string_view text, std::string_view keyPrefix, std::size_t& begin, std::size_t& end) {
    if (keyPrefix.empty()) {
        return false;
    }
    const std::size_t found = text.find(keyPrefix);
    if (found == std::string_view::npos) {
        return false;
    }
    begin = found + keyPrefix.size();
    end = text.find(kQuote, begin);
    return end != std::string_view::npos;
}

}  // namespace

std::string OptionKeyPrefix(std::string_view key) {
    std::string prefix = "gameOpt ";
    prefix += key;
    prefix += ' ';
    prefix += kQuote;
    return prefix;
}

std::string ReadOption(std::string_view text, std::string_view keyPrefix) {
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!FindValue(text, keyPrefix, begin, end)) {
        return {};
    }
    return std::string(text.substr(begin, end - begin));
}

std::string WriteOption(std::string_view text, std::string_view keyPrefix, std::string_view value) {
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!FindValue(text, keyPrefix, begin, end)) {
        return std::string(text);
    }
    std::string written;
    written.reserve(text.size() - (end - begin) + value.size());
    written += text.substr(0, begin);
    written += value;
    written += text.substr(end);
    return written;
}

std::string ReadGameTypeCode(std::string_view text) {
    return ReadOption(text, kGameTypeKeyPrefix);
}

std::string FormatDecimalOption(std::string_view choice) {
    // from_chars and to_chars never look at the locale, so the point stays a point everywhere.
    double number = 0.0;
    const char* const first = choice.data();
    const char* const last = first + choice.size();
    const auto [parsedEnd, parseError] = std::from_chars(first, last, number, std::chars_format::fixed);
    if (choice.empty() || parseError != std::errc() || parsedEnd != last || !std::isfinite(number)) {
        return std::string(choice);
    }
    // The largest double in fixed notation has 309 digits before the point.
    std::array<char, 320> buffer{};
    const auto [writtenEnd, writeError] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                                        std::chars_format::fixed, kDecimalPlaces);
    if (writeError != std::errc()) {
        return std::string(choice);
    }
    return {buffer.data(), writtenEnd};
}

std::string DisplayDecimalOption(std::string_view stored) {
    const std::size_t point = stored.find(kPoint);
    if (point == std::string_view::npos) {
        return std::string(stored);
    }
    const std::size_t afterPoint = point + 1;
    if (afterPoint < stored.size() && stored[afterPoint] != '0') {
        return std::string(stored.substr(0, afterPoint + 1));
    }
    return std::string(stored.substr(0, point));
}

}  // namespace zembrock
