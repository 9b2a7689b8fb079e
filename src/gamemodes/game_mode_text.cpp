#include "gamemodes/game_mode_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>

namespace zembrock {
namespace {

constexpr char kQuote = '"';
// What ends a value: its closing quote, or the end of its line when the quote is missing.
constexpr std::string_view kValueEnds = "\"\r\n";
constexpr char kPoint = '.';
constexpr int kDecimalPlaces = 4;

// Where the value of the first occurrence of the prefix lies: [begin, end). A value ends at the
// next double quote on its line; a value whose quote is missing ends at its line's end, so that a
// damaged line never takes the settings after it into its value.
struct ValueSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool closed = false;  // a double quote ends the value at `end`
};

std::optional<ValueSpan> FindValue(std::string_view text, std::string_view keyPrefix) {
    if (keyPrefix.empty()) {
        return std::nullopt;
    }
    const std::size_t found = text.find(keyPrefix);
    if (found == std::string_view::npos) {
        return std::nullopt;
    }
    ValueSpan span;
    span.begin = found + keyPrefix.size();
    span.end = std::min(text.find_first_of(kValueEnds, span.begin), text.size());
    span.closed = span.end < text.size() && text[span.end] == kQuote;
    return span;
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
    const std::optional<ValueSpan> span = FindValue(text, keyPrefix);
    if (!span) {
        return {};
    }
    return std::string(text.substr(span->begin, span->end - span->begin));
}

std::string WriteOption(std::string_view text, std::string_view keyPrefix, std::string_view value) {
    const std::optional<ValueSpan> span = FindValue(text, keyPrefix);
    if (!span) {
        return std::string(text);
    }
    std::string written;
    written.reserve(text.size() - (span->end - span->begin) + value.size() + 1);
    written += text.substr(0, span->begin);
    written += value;
    if (!span->closed) {
        written += kQuote;
    }
    written += text.substr(span->end);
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
