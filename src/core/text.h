#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zembrock {

// Small helpers for the program's 8-bit text, which is Windows-1252.

inline constexpr std::string_view kCrLf = "\r\n";

// The longest line the program keeps of a file that administrators edit by hand (the ban file,
// the map lists): the game's engine reads a command or a line of a file into 1024 bytes, so
// nothing beyond them serves the server, and a longer line only holds up the window that shows it.
inline constexpr std::size_t kLongestFileLine = 1024;

// Upper case of the ASCII letters only; every other byte is kept. For texts that must stay
// plain ASCII whatever they hold, such as the INI keys the program writes.
char ToUpperAscii(char c);
std::string ToUpperAscii(std::string_view text);

// The Windows-1252 case fold: every letter that has a single-byte upper and lower case becomes
// its lower case ("A"-"Z", "\xC0"-"\xDE" but the multiplication sign, and the pairs
// "\x8A"/"\x9A", "\x8C"/"\x9C", "\x8E"/"\x9E", "\x9F"/"\xFF"). Sharp s and micro sign have
// no single-byte upper case and stay. One byte in, one byte out, so positions are kept.
char FoldCase(char c);
std::string FoldCase(std::string_view text);

// Comparisons without regard to letter case, by the Windows-1252 fold above.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Without leading and trailing blanks (spaces and tabs).
std::string_view TrimBlanks(std::string_view text);

// The whole number that text starts with, after leading blanks, with an optional sign
// ("12abc" gives 12, " -3" gives -3); nullopt when no digit follows. Values beyond the range
// of a 64-bit number are clamped to it.
std::optional<std::int64_t> LeadingInteger(std::string_view text);
// Text of decimal digits alone as a number; nullopt for anything else (blanks, signs) or a value
// beyond an int.
std::optional<int> ParseDigits(std::string_view text);

// Every occurrence of `from` (matched exactly) replaced by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// A text whose lines were cut, and how many of them were.
struct CutText {
    std::string text;
    std::size_t cutLines = 0;
};
// Every line of the text longer than maxLength bytes cut to its first maxLength; line ends (LF,
// with the CR of a CR LF) are kept, and so is every shorter line. One pass over the text.
CutText CutLongLines(std::string_view text, std::size_t maxLength);

}  // namespace zembrock
