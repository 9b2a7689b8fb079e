#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zembrock {

// Where a value sits in a line the server executes, which decides what it may hold. The server's
// console cuts a line into commands at every ";" outside double quotes and at line breaks, and
// has no escape for a double quote; its command line is cut into commands at every "+".
enum class ValueKind {
    Quoted,       // between double quotes in a console line: the host name, a player's name
    Text,         // unquoted up to the end of a console line: a "say" message, a kick reason
    Word,         // one unquoted word that a blank would split: the private password
    Number,       // digits 0-9 only, or nothing: ports, client limits, times
    CommandLine,  // between double quotes on the server's command line: the configuration file
    Command,      // a whole console line the administrator typed: its ";" and quotes are his own
};

// What keeps a value from its place, the first one found.
enum class ValueFault {
    ControlCharacter,  // a line break, NUL, tab or any other control character
    DoubleQuote,
    Semicolon,
    Blank,
    NotDigits,
    Plus,
    Backslash,  // before the closing quote of a command-line value it would escape it
};

// The first fault of the value for its kind; nullopt when it can be sent as it is.
std::optional<ValueFault> FindValueFault(std::string_view value, ValueKind kind);

// Empty when the value can be sent as it is; otherwise a message for the administrator that
// names the field (its caption without the colon), says what is wrong and what to do. The one
// rule for every value typed, loaded or chosen and for the same value again when it is sent.
std::string ConsoleValueProblem(std::string_view fieldName, std::string_view value, ValueKind kind);

}  // namespace zembrock
