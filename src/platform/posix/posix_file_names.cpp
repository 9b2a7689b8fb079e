#include <cstddef>
#include <cstdint>

#include "core/windows_1252.h"
#include "platform/file_names.h"

namespace zembrock {
namespace {

constexpr char kUnnamable = '?';

// One character of well-formed UTF-8 at the front of text and its length in bytes; a length of
// zero when the front is not one (a stray continuation byte, a cut or overlong sequence, a
// surrogate, a value beyond U+10FFFF).
struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;
};

Decoded DecodeUtf8(std::string_view text) {
    const auto byte = [text](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]));
    };
    const std::uint32_t lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return {};
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {code, length};
}

}  // namespace

std::filesystem::path PathFromAnsi(std::string_view text) {
    return {Utf8OfAnsi(text)};
}

std::string AnsiFromPath(const std::filesystem::path& path) {
    std::string_view rest = path.native();
    std::string ansi;
    ansi.reserve(rest.size());
    while (!rest.empty()) {
        const Decoded decoded = DecodeUtf8(rest);
        if (decoded.length == 0) {
            // A name written in some other code page: its bytes say nothing reliable about
            // the characters they meant, so each one stands for a character this text lacks.
            ansi.push_back(kUnnamable);
            rest.remove_prefix(1);
            continue;
        }
        ansi.push_back(AnsiOfUnicode(decoded.code).value_or(kUnnamable));
        rest.remove_prefix(decoded.length);
    }
    return ansi;
}

}  // namespace zembrock
