#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "unit/platform/system_code_page.h"

namespace zembrock {
namespace {
namespace fs = std::filesystem;

// A name as the program's 8-bit text and the same name in Unicode.
struct ExactName {
    const char* label;
    std::string ansi;
    std::u8string unicode;
};

void PrintTo(const ExactName& name, std::ostream* out) {
    *out << name.label;
}

class ExactNameTest : public testing::TestWithParam<ExactName> {};

TEST_P(ExactNameTest, ConvertsBothWaysWithoutLoss) {
    if (!test::SystemCodePageIsWindows1252()) {
        GTEST_SKIP() << "the system's ANSI code page is not Windows-1252";
    }
    const ExactName& name = GetParam();
    const fs::path unicode(name.unicode);

    EXPECT_EQ(PathFromAnsi(name.ansi).native(), unicode.native());
    EXPECT_EQ(AnsiFromPath(unicode), name.ansi);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ExactNameTest,
    testing::Values(ExactName{"Empty", "", u8""}, ExactName{"Ascii", "server 1.tslpf", u8"server 1.tslpf"},
                    ExactName{"LatinLetters", "Caf\xE9 \xC0 la cr\xE8me", u8"Caf\u00E9 \u00C0 la cr\u00E8me"},
                    ExactName{"LettersOf80To9F", "\x8Akoda \x80 \x9C\x9F\x84",
                              u8"\u0160koda \u20AC \u0153\u0178\u201E"},
                    ExactName{"BytesTheCodePageLeavesUnassigned", "a\x81\x8D\x8F\x90\x9Dz",
                              u8"a\u0081\u008D\u008F\u0090\u009Dz"},
                    ExactName{"HighestByte", "\xFF", u8"\u00FF"},
                    ExactName{"FolderAndName", "players2/Caf\xE9.dspl", u8"players2/Caf\u00E9.dspl"}),
    [](const testing::TestParamInfo<ExactName>& row) { return std::string(row.param.label); });

// A name with characters that Windows-1252 lacks: they read as "?", which no Windows file
// name may hold, and the text names no file at all, least of all the listed one.
struct ForeignName {
    const char* label;
    std::u8string unicode;
    std::string ansi;
};

void PrintTo(const ForeignName& name, std::ostream* out) {
    *out << name.label;
}

class ForeignNameTest : public testing::TestWithParam<ForeignName> {};

TEST_P(ForeignNameTest, ReadsAsQuestionMarksThatNameAnotherFile) {
    if (!test::SystemCodePageIsWindows1252()) {
        GTEST_SKIP() << "the system's ANSI code page is not Windows-1252";
    }
    const ForeignName& name = GetParam();
    const fs::path unicode(name.unicode);

    const std::string ansi = AnsiFromPath(unicode);

    EXPECT_EQ(ansi, name.ansi);
    EXPECT_NE(PathFromAnsi(ansi), unicode);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ForeignNameTest,
    testing::Values(ForeignName{"OtherScript", u8"\u65E5\u672C.tslpf", "??.tslpf"},
                    // Windows would offer "A" as a best fit: that letter names another file.
                    ForeignName{"LetterWithALookAlike", u8"\u0100dam", "?dam"},
                    ForeignName{"Mixed", u8"Caf\u00E9 \u0416", "Caf\xE9 ?"}),
    [](const testing::TestParamInfo<ForeignName>& row) { return std::string(row.param.label); });

// Every name goes to UTF-8 and back whole, whatever the code page: a chosen folder is stored so.
TEST(Utf8Path, KeepsEveryLetter) {
    for (const std::u8string name :
         {u8"", u8"C:/Games/MW3", u8"/srv/Caf\u00E9", u8"/home/\u0418\u0433\u0440\u044b/demo",
          u8"D:\\\u65E5\u672C\\\U0001F3AE mw3"}) {
        const fs::path path(name);
        const std::string utf8 = Utf8FromPath(path);
        EXPECT_EQ(utf8, std::string(name.begin(), name.end()));
        EXPECT_EQ(PathFromUtf8(utf8), path);
    }
}

}  // namespace
}  // namespace zembrock
