#include "gamemodes/game_mode_text.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>

namespace zembrock {
namespace {

// A setting of each kind the tables below need, in the file's own notation.
constexpr const char* kTimeLimitPrefix = "gameOpt commonOption.timeLimit \"";
constexpr const char* kRoundLengthPrefix = "gameOpt sdData.roundLength \"";
constexpr const char* kGameTypePrefix = "gameOpt gametype \"";
constexpr const char* kBombTimerPrefix = "gameOpt sdData.bombTimer \"";

struct ReadCase {
    const char* name;
    std::string text;
    std::string keyPrefix;
    std::string expected;
};

class ReadOptionTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadOptionTest, GivesTheValueOfTheFirstExactOccurrence) {
    EXPECT_EQ(ReadOption(GetParam().text, GetParam().keyPrefix), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOptionTest,
    testing::Values(
        ReadCase{"GameType", "gameOpt gametype \"sd\"\r\n", kGameTypePrefix, "sd"},
        ReadCase{"PrefixSpelledInCapitalsIsAbsent", "gameOpt GAMETYPE \"sd\"\r\n", kGameTypePrefix, ""},
        ReadCase{"FirstOccurrenceOnly",
                 "gameOpt commonOption.timeLimit \"10.0000\"\r\ngameOpt commonOption.timeLimit \"20.0000\"",
                 kTimeLimitPrefix, "10.0000"},
        ReadCase{"LongerKeyIsAnotherSetting",
                 "gameOpt sdData.roundLengthMax \"3\"\r\ngameOpt sdData.roundLength \"2.5000\"\r\n",
                 kRoundLengthPrefix, "2.5000"},
        ReadCase{"MissingPrefix", "gameOpt commonOption.scoreLimit \"4\"\r\n", kTimeLimitPrefix, ""},
        ReadCase{"EmptyValue", "gameOpt commonOption.timeLimit \"\"\r\n", kTimeLimitPrefix, ""},
        ReadCase{"LastLineWithoutLineBreak", "// x\r\ngameOpt commonOption.timeLimit \"5.0000\"",
                 kTimeLimitPrefix, "5.0000"},
        ReadCase{"Windows1252BytesKept", "gameOpt hostMessage \"Caf\xE9 \xAE\"\r\n", "gameOpt hostMessage \"",
                 "Caf\xE9 \xAE"},
        ReadCase{"EmptyPrefixFindsNothing", "gameOpt gametype \"sd\"", "", ""}),
    [](const testing::TestParamInfo<ReadCase>& tested) { return std::string(tested.param.name); });

struct WriteCase {
    const char* name;
    std::string text;
    std::string keyPrefix;
    std::string value;
    std::string expected;
};

class WriteOptionTest : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteOptionTest, ReplacesOnlyTheValueOfTheFirstExactOccurrence) {
    EXPECT_EQ(WriteOption(GetParam().text, GetParam().keyPrefix, GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteOptionTest,
    testing::Values(
        WriteCase{"ReplacesTheValue",
                  "gameOpt gametype \"war\"\r\ngameOpt commonOption.timeLimit \"10.0000\"\r\n// end\r\n",
                  kTimeLimitPrefix, "20.0000",
                  "gameOpt gametype \"war\"\r\ngameOpt commonOption.timeLimit \"20.0000\"\r\n// end\r\n"},
        WriteCase{"ShorterValue", "a gameOpt commonOption.timeLimit \"10.0000\" b", kTimeLimitPrefix, "5",
                  "a gameOpt commonOption.timeLimit \"5\" b"},
        WriteCase{"EmptyValueFilled", "gameOpt commonOption.timeLimit \"\"\r\n", kTimeLimitPrefix, "0.0000",
                  "gameOpt commonOption.timeLimit \"0.0000\"\r\n"},
        WriteCase{"ValueEmptied", "gameOpt commonOption.timeLimit \"7\"\r\n", kTimeLimitPrefix, "",
                  "gameOpt commonOption.timeLimit \"\"\r\n"},
        WriteCase{"FirstOccurrenceOnly",
                  "gameOpt commonOption.timeLimit \"10.0000\"\r\ngameOpt commonOption.timeLimit \"10.0000\"",
                  kTimeLimitPrefix, "30.0000",
                  "gameOpt commonOption.timeLimit \"30.0000\"\r\ngameOpt commonOption.timeLimit \"10.0000\""},
        WriteCase{"LongerKeyIsAnotherSetting",
                  "gameOpt sdData.roundLengthMax \"3\"\r\ngameOpt sdData.roundLength \"2.5000\"",
                  kRoundLengthPrefix, "8.0000",
                  "gameOpt sdData.roundLengthMax \"3\"\r\ngameOpt sdData.roundLength \"8.0000\""},
        WriteCase{"PrefixSpelledInCapitalsIsNotWritten", "gameOpt GAMETYPE \"sd\"\r\n", kGameTypePrefix,
                  "war", "gameOpt GAMETYPE \"sd\"\r\n"},
        WriteCase{"MissingSettingIsNeverAdded", "gameOpt commonOption.scoreLimit \"4\"\r\n", kTimeLimitPrefix,
                  "10.0000", "gameOpt commonOption.scoreLimit \"4\"\r\n"},
        WriteCase{"MissingFinalLineBreakStaysMissing", "// x\r\ngameOpt commonOption.timeLimit \"10.0000\"",
                  kTimeLimitPrefix, "20.0000", "// x\r\ngameOpt commonOption.timeLimit \"20.0000\""},
        WriteCase{"Windows1252BytesKept",
                  "// M\xFCller\x96rules\r\ngameOpt commonOption.timeLimit \"10.0000\"\r\n// \xAE\xFF",
                  kTimeLimitPrefix, "5.0000",
                  "// M\xFCller\x96rules\r\ngameOpt commonOption.timeLimit \"5.0000\"\r\n// \xAE\xFF"},
        WriteCase{"EmptyPrefixLeavesTheTextAlone", "gameOpt gametype \"sd\"", "", "x",
                  "gameOpt gametype \"sd\""}),
    [](const testing::TestParamInfo<WriteCase>& tested) { return std::string(tested.param.name); });

// A line whose value lacks its closing quote, followed by whole settings that must survive it.
struct DamagedLineCase {
    const char* name;
    std::string text;
    std::string read;     // the damaged value as ReadOption gives it
    std::string written;  // the text after writing 5.0000 to the damaged setting
};

class DamagedLineTest : public testing::TestWithParam<DamagedLineCase> {};

TEST_P(DamagedLineTest, TheValueEndsAtItsLineAndTheNextSettingsStayWhole) {
    const DamagedLineCase& tested = GetParam();
    EXPECT_EQ(ReadOption(tested.text, kRoundLengthPrefix), tested.read);
    const std::string written = WriteOption(tested.text, kRoundLengthPrefix, "5.0000");
    EXPECT_EQ(written, tested.written);
    EXPECT_EQ(ReadOption(written, kBombTimerPrefix), ReadOption(tested.text, kBombTimerPrefix));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLineTest,
    testing::Values(
        DamagedLineCase{"CrLf", "gameOpt sdData.roundLength \"2.5000\r\ngameOpt sdData.bombTimer \"45\"\r\n",
                        "2.5000",
                        "gameOpt sdData.roundLength \"5.0000\"\r\ngameOpt sdData.bombTimer \"45\"\r\n"},
        DamagedLineCase{"BareLineFeed",
                        "gameOpt sdData.roundLength \"2.5000\ngameOpt sdData.bombTimer \"45\"\n", "2.5000",
                        "gameOpt sdData.roundLength \"5.0000\"\ngameOpt sdData.bombTimer \"45\"\n"},
        DamagedLineCase{"BareCarriageReturn",
                        "gameOpt sdData.roundLength \"2.5000\rgameOpt sdData.bombTimer \"45\"\r", "2.5000",
                        "gameOpt sdData.roundLength \"5.0000\"\rgameOpt sdData.bombTimer \"45\"\r"},
        DamagedLineCase{"EmptyValueWithoutQuote",
                        "gameOpt sdData.roundLength \"\r\ngameOpt sdData.bombTimer \"45\"\r\n", "",
                        "gameOpt sdData.roundLength \"5.0000\"\r\ngameOpt sdData.bombTimer \"45\"\r\n"},
        DamagedLineCase{
            "BlankAndCommentBeforeTheNextSetting",
            "gameOpt sdData.roundLength \"2.5 \r\n// \"quoted\"\r\ngameOpt sdData.bombTimer \"45\"", "2.5 ",
            "gameOpt sdData.roundLength \"5.0000\"\r\n// \"quoted\"\r\ngameOpt sdData.bombTimer \"45\""},
        DamagedLineCase{"LastLineWithoutLineBreak",
                        "gameOpt sdData.bombTimer \"45\"\r\ngameOpt sdData.roundLength \"2.5000", "2.5000",
                        "gameOpt sdData.bombTimer \"45\"\r\ngameOpt sdData.roundLength \"5.0000\""}),
    [](const testing::TestParamInfo<DamagedLineCase>& tested) { return std::string(tested.param.name); });

TEST(GameTypeSetting, IsReadByItsExactKeyPrefix) {
    EXPECT_EQ(ReadGameTypeCode("// SD\r\ngameOpt gametype \"sd\"\r\ngameOpt gametype \"war\"\r\n"), "sd");
    EXPECT_EQ(ReadGameTypeCode("gameOpt gameType \"sd\"\r\n"), "");
    EXPECT_EQ(ReadGameTypeCode("gameOpt commonOption.timeLimit \"10.0000\""), "");
    EXPECT_EQ(OptionKeyPrefix("gametype"), kGameTypeKeyPrefix);
    EXPECT_EQ(OptionKeyPrefix("hqData.HQLifetime"), "gameOpt hqData.HQLifetime \"");
}

struct NumberCase {
    const char* name;
    const char* argument;
    const char* expected;
};

std::string CaseName(const testing::TestParamInfo<NumberCase>& tested) {
    return tested.param.name;
}

class FormatDecimalOptionTest : public testing::TestWithParam<NumberCase> {};

TEST_P(FormatDecimalOptionTest, WritesFourDecimalPlaces) {
    EXPECT_EQ(FormatDecimalOption(GetParam().argument), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatDecimalOptionTest,
    testing::Values(NumberCase{"HalfStep", "7.5", "7.5000"}, NumberCase{"Whole", "10", "10.0000"},
                    NumberCase{"Zero", "0", "0.0000"}, NumberCase{"Hundred", "100", "100.0000"},
                    NumberCase{"TwoDecimals", "2.75", "2.7500"},
                    NumberCase{"FourDecimalsKept", "1.2345", "1.2345"},
                    NumberCase{"MoreDecimalsRounded", "0.12346", "0.1235"},
                    NumberCase{"AlreadyStored", "10.0000", "10.0000"}, NumberCase{"Empty", "", ""},
                    NumberCase{"NotANumber", "abc", "abc"}, NumberCase{"CommaIsNoPoint", "1,5", "1,5"},
                    NumberCase{"TrailingBlank", "7.5 ", "7.5 "}, NumberCase{"Infinity", "inf", "inf"}),
    CaseName);

// A locale whose decimal separator is a comma, as on a German or French Windows.
class CommaDecimalPoint : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
};

TEST(FormatDecimalOption, KeepsThePointUnderACommaLocale) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimalPoint));
    const std::string stored = FormatDecimalOption("7.5");
    std::locale::global(previous);
    EXPECT_EQ(stored, "7.5000");
}

class DisplayDecimalOptionTest : public testing::TestWithParam<NumberCase> {};

TEST_P(DisplayDecimalOptionTest, GivesTheChooserText) {
    EXPECT_EQ(DisplayDecimalOption(GetParam().argument), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayDecimalOptionTest,
    testing::Values(NumberCase{"HalfStep", "7.5000", "7.5"}, NumberCase{"TwoAndAHalf", "2.5000", "2.5"},
                    NumberCase{"Whole", "10.0000", "10"}, NumberCase{"Zero", "0.0000", "0"},
                    NumberCase{"Hundred", "100.0000", "100"},
                    NumberCase{"OnlyTheFirstDecimal", "2.75", "2.7"},
                    NumberCase{"ZeroFirstDecimalDropsTheRest", "0.05", "0"},
                    NumberCase{"NoPointShownAsItIs", "10", "10"}, NumberCase{"PointAtTheEnd", "10.", "10"},
                    NumberCase{"FirstPointCounts", "1.5.0", "1.5"}, NumberCase{"Empty", "", ""}),
    CaseName);

}  // namespace
}  // namespace zembrock
