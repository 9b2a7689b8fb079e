#include "core/text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace zembrock {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

char ToUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ToUpperAscii(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return ToUpperAscii(c); });
    return upper;
}

char FoldCase(char c) {
    const auto code = static_cast<unsigned char>(c);
    constexpr unsigned char kCaseDistance = 0x20;
    constexpr unsigned char kMultiplicationSign = 0xD7;
    const bool asciiUpper = code >= 'A' && code <= 'Z';
    const bool latin1Upper = code >= 0xC0 && code <= 0xDE && code != kMultiplicationSign;
    if (asciiUpper || latin1Upper) {
        return static_cast<char>(code + kCaseDistance);
    }
    // The capitals that Windows-1252 places in 0x80-0x9F, beside their small letters.
    switch (code) {
        case 0x8A:  // S caron
        case 0x8C:  // OE ligature
        case 0x8E:  // Z caron
            return static_cast<char>(code + 0x10);
        case 0x9F:  // Y diaeresis; its small letter is 0xFF
            return static_cast<char>(0xFF);
        default:
            return c;
    }
}

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) { return FoldCase(c); });
    return folded;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<std::int64_t> LeadingInteger(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        const int digit = c - '0';
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    if (from.empty()) {
        return std::string(text);
    }
    std::size_t start = 0;
    for (std::size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, start)) {
        result.append(text.substr(start, hit - start));
        result.append(to);
        start = hit + from.size();
    }
    result.append(text.substr(start));
    return result;
}

CutText CutLongLines(std::string_view text, std::size_t maxLength) {
    CutText cut;
    cut.text.reserve(text.size());
    while (!text.empty()) {
        const std::size_t lineFeed = text.find('\n');
        const std::size_t next = lineFeed == std::string_view::npos ? text.size() : lineFeed + 1;
        std::string_view line = text.substr(0, lineFeed);
        std::string_view end = text.substr(line.size(), next - line.size());
        if (!end.empty() && line.ends_with('\r')) {
            line.remove_suffix(1);
            end = text.substr(line.size(), next - line.size());
        }
        if (line.size() > maxLength) {
            line = line.substr(0, maxLength);
            ++cut.cutLines;
        }
        cut.text.append(line).append(end);
        text.remove_prefix(next);
    }
    return cut;
}

std::optional<int> ParseDigits(std::string_view text) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace zembrock
