#pragma once

#include <string>
#include <string_view>

namespace zembrock {

// The settings of a game-mode file (players2/*.dsr), found and replaced in its whole text.
//
// A setting is `gameOpt <key> "<value>"`; it is found by its key prefix, the text from
// "gameOpt " up to and including the opening double quote, compared byte for byte (case
// included), and only the first occurrence of a prefix counts. The text is never split into
// lines, so line breaks, comments, unknown lines and every byte above 0x7F survive as they are.

// The key prefix of the setting whose value is the file's game-type code ("war", "sd", ...).
inline constexpr std::string_view kGameTypeKeyPrefix = "gameOpt gametype \"";

// The key prefix of a setting key: "gameOpt ", the key, a blank and a double quote.
std::string OptionKeyPrefix(std::string_view key);

// The value after the first occurrence of the prefix, up to the next double quote on its line, or
// up to the line's end when no double quote closes it there (a damaged line). Empty when the
// prefix is absent or empty.
std::string ReadOption(std::string_view text, std::string_view keyPrefix);

// The text with the value of the first occurrence of the prefix replaced by `value`; every other
// byte is kept. A value without its closing quote ends at its line's end and is written with the
// quote, so the lines after it stay as they are. A missing setting is never added: when the
// prefix is absent (or empty) the text comes back unchanged.
std::string WriteOption(std::string_view text, std::string_view keyPrefix, std::string_view value);

// The game-type code of a game-mode text: the value of its game-type setting, empty when absent.
std::string ReadGameTypeCode(std::string_view text);

// The stored form of a chosen number of a decimal option: exactly four digits after a point,
// whatever the machine's locale ("7.5" gives "7.5000", "10" gives "10.0000"). More digits are
// rounded to four. A text that is not a plain decimal number (empty, "abc", "1,5", "inf") comes
// back unchanged, so nothing but a number is ever reformatted.
std::string FormatDecimalOption(std::string_view choice);

// The chooser text of a stored decimal value: up to the first digit after the first point when
// that digit is not "0" ("7.5000" gives "7.5", "2.75" gives "2.7"), otherwise the part before the
// point ("10.0000" gives "10"; "10." gives "10" too). A value without a point, as another tool
// may write it, is shown as it is ("10" gives "10"), so it still selects its choice.
std::string DisplayDecimalOption(std::string_view stored);

}  // namespace zembrock
