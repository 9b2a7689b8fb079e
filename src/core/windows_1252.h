#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zembrock {

// Windows-1252, the code page of the program's 8-bit text: every byte stands for exactly one
// Unicode character. The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters of the same value, as Windows maps them, so every
// byte survives a trip through Unicode and back.

char32_t UnicodeOfAnsi(char byte);

// The byte for a character; nullopt for a character the code page lacks.
std::optional<char> AnsiOfUnicode(char32_t character);

// Appends the character to UTF-8 text.
void AppendUtf8(std::string& out, char32_t code);

// The 8-bit text in UTF-8.
std::string Utf8OfAnsi(std::string_view text);

// One character of well-formed UTF-8 at the front of text and its length in bytes; a length of
// zero when the front is not one (a stray continuation byte, a cut or overlong sequence, a
// surrogate, a value beyond U+10FFFF).
struct Utf8Character {
    char32_t code = 0;
    std::size_t length = 0;
};
Utf8Character DecodeUtf8(std::string_view text);

// True when the whole text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

}  // namespace zembrock
