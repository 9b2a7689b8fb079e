#include "core/text.h"

#include <gtest/gtest.h>

#include <string>

namespace zembrock {
namespace {

struct FoldCase1252 {
    const char* name;
    unsigned char upper;
    unsigned char lower;
};

// Every pair of Windows-1252 letters that differ only in case, at the edges of each range.
constexpr FoldCase1252 kPairs[] = {
    {"AsciiA", 'A', 'a'},
    {"AsciiZ", 'Z', 'z'},
    {"AGrave", 0xC0, 0xE0},
    {"EAcute", 0xC9, 0xE9},
    {"OCircumflexBeforeTheTimesSign", 0xD6, 0xF6},
    {"OStrokeAfterTheTimesSign", 0xD8, 0xF8},
    {"Thorn", 0xDE, 0xFE},
    {"SCaron", 0x8A, 0x9A},
    {"OeLigature", 0x8C, 0x9C},
    {"ZCaron", 0x8E, 0x9E},
    {"YDiaeresis", 0x9F, 0xFF},
};

class FoldCasePairTest : public testing::TestWithParam<FoldCase1252> {};

TEST_P(FoldCasePairTest, UpperAndLowerCompareEqual) {
    const std::string upper(1, static_cast<char>(GetParam().upper));
    const std::string lower(1, static_cast<char>(GetParam().lower));
    EXPECT_EQ(FoldCase(upper), lower);
    EXPECT_EQ(FoldCase(lower), lower);
    EXPECT_TRUE(EqualsNoCase("x" + upper + "y", "X" + lower + "Y"));
    EXPECT_TRUE(StartsWithNoCase(lower + "rest", upper));
}

INSTANTIATE_TEST_SUITE_P(Windows1252, FoldCasePairTest, testing::ValuesIn(kPairs),
                         [](const testing::TestParamInfo<FoldCase1252>& row) {
                             return std::string(row.param.name);
                         });

struct Unpaired {
    const char* name;
    unsigned char code;
};

// Signs and letters without a single-byte partner, and the bytes next to the folded ranges.
constexpr Unpaired kUnpaired[] = {
    {"At", '@'},      {"Bracket", '['},    {"TimesSign", 0xD7},    {"DivisionSign", 0xF7},
    {"SharpS", 0xDF}, {"MicroSign", 0xB5}, {"BeforeAGrave", 0xBF}, {"SingleQuoteBeforeOe", 0x8B},
    {"Euro", 0x80},   {"TradeMark", 0x99}, {"Registered", 0xAE},
};

class FoldCaseUnpairedTest : public testing::TestWithParam<Unpaired> {};

TEST_P(FoldCaseUnpairedTest, IsKeptAndMatchesOnlyItself) {
    const auto code = static_cast<char>(GetParam().code);
    EXPECT_EQ(FoldCase(code), code);
    for (int other = 0; other < 256; ++other) {
        const auto byte = static_cast<char>(other);
        EXPECT_EQ(EqualsNoCase(std::string(1, code), std::string(1, byte)), byte == code) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows1252, FoldCaseUnpairedTest, testing::ValuesIn(kUnpaired),
                         [](const testing::TestParamInfo<Unpaired>& row) {
                             return std::string(row.param.name);
                         });

TEST(FoldCaseTest, KeepsLengthAndPositionsAndLeavesAsciiUpperCaseAlone) {
    EXPECT_EQ(FoldCase("\xC9T\xC9 \xD7 \xDF"), "\xE9t\xE9 \xD7 \xDF");
    EXPECT_FALSE(EqualsNoCase("\xC9", "\xE9x"));
    // INI keys are written in plain ASCII capitals: accented letters keep their case there.
    EXPECT_EQ(ToUpperAscii("hostname\xE9"), "HOSTNAME\xE9");
}

struct CutCase {
    const char* name;
    std::string text;
    std::string cut;
    std::size_t cutLines;
};

class CutLongLinesTest : public testing::TestWithParam<CutCase> {};

// Lines of at most four bytes: only longer ones lose their tail, every line end stays where it
// was, and the CR of a CR LF is a line end, not a character of the line.
TEST_P(CutLongLinesTest, CutsOnlyTheLongerLinesAndKeepsEveryLineEnd) {
    const CutText cut = CutLongLines(GetParam().text, 4);
    EXPECT_EQ(cut.text, GetParam().cut);
    EXPECT_EQ(cut.cutLines, GetParam().cutLines);
}

INSTANTIATE_TEST_SUITE_P(Lines, CutLongLinesTest,
                         testing::Values(CutCase{"Empty", "", "", 0},
                                         CutCase{"AllShortEnough", "abcd\r\nab\n\r\n", "abcd\r\nab\n\r\n", 0},
                                         CutCase{"OneByteTooMany", "abcde\r\nxy", "abcd\r\nxy", 1},
                                         CutCase{"CrOfCrLfNotCounted", "abcd\r\n", "abcd\r\n", 0},
                                         CutCase{"LoneCrIsACharacter", "ab\rcd\n", "ab\rc\n", 1},
                                         CutCase{"LastLineWithoutEnd", "a\nabcdefgh", "a\nabcd", 1},
                                         CutCase{"LfOnly", "abcdef\nabcdef\n", "abcd\nabcd\n", 2}),
                         [](const testing::TestParamInfo<CutCase>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
}  // namespace zembrock
