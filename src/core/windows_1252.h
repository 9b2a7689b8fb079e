#pragma once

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

}  // namespace zembrock
