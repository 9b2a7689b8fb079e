#include "core/console_value.h"

#include <algorithm>

namespace zembrock {
namespace {

bool IsControlCharacter(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 0x20 || code == 0x7F;
}

std::string_view FaultText(ValueFault fault) {
    switch (fault) {
        case ValueFault::ControlCharacter:
            return "holds a line break or another control character, which would cut the line sent to the "
                   "server in two";
        case ValueFault::DoubleQuote:
            return "holds a double quote (\"), which would end the value early: the server has no way to "
                   "take one inside a value";
        case ValueFault::Semicolon:
            return "holds a semicolon (;), which would end the command and run the rest as another one";
        case ValueFault::Blank:
            return "holds a blank, which would split the value in two";
        case ValueFault::NotDigits:
            return "must be a whole number: digits 0-9 only";
        case ValueFault::Plus:
            return "holds a plus sign (+), which would start another command on the server's command line";
        case ValueFault::Backslash:
            return "holds a backslash (\\), which would hide the end of the value on the server's command "
                   "line";
    }
    return {};
}

}  // namespace

std::optional<ValueFault> FindValueFault(std::string_view value, ValueKind kind) {
    if (kind == ValueKind::Number) {
        if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        return ValueFault::NotDigits;
    }
    for (const char c : value) {
        if (IsControlCharacter(c)) {
            return ValueFault::ControlCharacter;
        }
        if (kind == ValueKind::Command) {
            continue;
        }
        if (c == '"') {
            return ValueFault::DoubleQuote;
        }
        // Between quotes a semicolon is text to the console; anywhere else it ends the command.
        if (c == ';' && kind != ValueKind::Quoted && kind != ValueKind::CommandLine) {
            return ValueFault::Semicolon;
        }
        if (c == ' ' && kind == ValueKind::Word) {
            return ValueFault::Blank;
        }
        if (kind == ValueKind::CommandLine && c == '+') {
            return ValueFault::Plus;
        }
        if (kind == ValueKind::CommandLine && c == '\\') {
            return ValueFault::Backslash;
        }
    }
    return std::nullopt;
}

std::string ConsoleValueProblem(std::string_view fieldName, std::string_view value, ValueKind kind) {
    const std::optional<ValueFault> fault = FindValueFault(value, kind);
    if (!fault) {
        return {};
    }
    std::string problem = "\"" + std::string(fieldName) + "\" " + std::string(FaultText(*fault)) + ".";
    if (*fault != ValueFault::NotDigits) {
        problem += kind == ValueKind::CommandLine ? " Rename the file without it." : " Remove it.";
    }
    return problem;
}

}  // namespace zembrock
