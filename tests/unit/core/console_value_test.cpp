#include "core/console_value.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zembrock {
namespace {

using testing::HasSubstr;

struct ValueCase {
    const char* name;
    std::string value;
    ValueKind kind;
    std::optional<ValueFault> fault;
};

class ValueFaultTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueFaultTest, FindsTheFirstFaultOfTheValueForItsPlace) {
    const ValueCase& row = GetParam();
    EXPECT_EQ(FindValueFault(row.value, row.kind), row.fault);
}

constexpr auto kQuoted = ValueKind::Quoted;
constexpr auto kText = ValueKind::Text;
constexpr auto kWord = ValueKind::Word;
constexpr auto kNumber = ValueKind::Number;
constexpr auto kCommandLine = ValueKind::CommandLine;
constexpr auto kCommand = ValueKind::Command;

INSTANTIATE_TEST_SUITE_P(
    Values, ValueFaultTest,
    testing::Values(
        // What the issue saw sent, each refused in its place.
        ValueCase{"HostNameEndingItsQuotes", "Evil\" ; quit ; echo \"x", kQuoted, ValueFault::DoubleQuote},
        ValueCase{"PasswordEndingItsQuotes", "pw\"; kick all; \"", kQuoted, ValueFault::DoubleQuote},
        ValueCase{"NumberFollowedByACommand", "18;say max-injected", kNumber, ValueFault::NotDigits},
        ValueCase{"ReasonEndingTheKick", "bad\"; quit", kText, ValueFault::DoubleQuote},
        ValueCase{"ReasonWithASemicolon", "bad; quit", kText, ValueFault::Semicolon},
        ValueCase{"ConfigFileAddingArguments", "x\" +set net_port \"666.cfg", kCommandLine,
                  ValueFault::DoubleQuote},
        ValueCase{"NulInAQuotedValue", std::string("Evil\0quit", 9), kQuoted, ValueFault::ControlCharacter},
        // Line breaks and control characters, everywhere, the administrator's own command too.
        ValueCase{"LineFeedInText", "hi\nquit", kText, ValueFault::ControlCharacter},
        ValueCase{"CarriageReturnInAWord", "pw\r", kWord, ValueFault::ControlCharacter},
        ValueCase{"TabInAQuotedValue", "a\tb", kQuoted, ValueFault::ControlCharacter},
        ValueCase{"DeleteInACommandLineValue", "a\x7f.cfg", kCommandLine, ValueFault::ControlCharacter},
        ValueCase{"LineFeedInACommand", "status\nquit", kCommand, ValueFault::ControlCharacter},
        ValueCase{"NulInACommand", std::string("status\0", 7), kCommand, ValueFault::ControlCharacter},
        // Between quotes a semicolon is text; elsewhere it ends the command.
        ValueCase{"SemicolonBetweenQuotes", "Clan; EU", kQuoted, std::nullopt},
        ValueCase{"SemicolonInAWord", "a;b", kWord, ValueFault::Semicolon},
        ValueCase{"SemicolonInTheConfigFileName", "a;b.cfg", kCommandLine, std::nullopt},
        ValueCase{"AdministratorsOwnCommands", "say \"hi\"; status", kCommand, std::nullopt},
        // Blanks split only an unquoted word.
        ValueCase{"BlankInAWord", "my pass", kWord, ValueFault::Blank},
        ValueCase{"BlanksInText", "Visit our forum", kText, std::nullopt},
        ValueCase{"BlanksInTheConfigFileName", "my server.cfg", kCommandLine, std::nullopt},
        // Numbers: digits alone; nothing at all is sent as nothing.
        ValueCase{"Digits", "27016", kNumber, std::nullopt},
        ValueCase{"EmptyNumber", "", kNumber, std::nullopt},
        ValueCase{"BlankInANumber", "18 ", kNumber, ValueFault::NotDigits},
        ValueCase{"SignedNumber", "-1", kNumber, ValueFault::NotDigits},
        ValueCase{"SuperscriptTwo", "\xB2", kNumber, ValueFault::NotDigits},
        // The server's command line is cut into commands at "+", and a backslash before the
        // closing quote would escape it.
        ValueCase{"PlusInTheConfigFileName", "a+set.cfg", kCommandLine, ValueFault::Plus},
        ValueCase{"BackslashInTheConfigFileName", "a\\", kCommandLine, ValueFault::Backslash},
        ValueCase{"PlusInText", "1+1", kText, std::nullopt},
        // What the game shows and the players type is left alone.
        ValueCase{"ColourCodesAndBrackets", "^1[TAG] Red (x)", kQuoted, std::nullopt},
        ValueCase{"Windows1252Letters", "J\xF6rg \x80", kText, std::nullopt},
        ValueCase{"EmptyText", "", kText, std::nullopt}),
    [](const testing::TestParamInfo<ValueCase>& row) { return std::string(row.param.name); });

TEST(ConsoleValueProblemTest, NamesTheFieldSaysWhatIsWrongAndWhatToDo) {
    EXPECT_EQ(ConsoleValueProblem("Server Name", "Night Ops", ValueKind::Quoted), "");

    const std::string quote = ConsoleValueProblem("Server Name", "Evil\" ; quit", ValueKind::Quoted);
    EXPECT_THAT(quote, testing::StartsWith("\"Server Name\" holds a double quote"));
    EXPECT_THAT(quote, testing::EndsWith("Remove it."));

    EXPECT_EQ(ConsoleValueProblem("Max Clients", "18;say x", ValueKind::Number),
              "\"Max Clients\" must be a whole number: digits 0-9 only.");
    EXPECT_THAT(ConsoleValueProblem("Reason", "a\nb", ValueKind::Text), HasSubstr("line break"));
    EXPECT_THAT(ConsoleValueProblem("Private Password", "a b", ValueKind::Word), HasSubstr("blank"));
    // A file is mended by renaming it.
    EXPECT_THAT(ConsoleValueProblem("Config file", "a\"b.cfg", ValueKind::CommandLine),
                testing::EndsWith("Rename the file without it."));
}

}  // namespace
}  // namespace zembrock
