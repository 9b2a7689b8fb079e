#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/folder_listing.h"
#include "platform/file_names.h"
#include "support/temp_folder.h"
#include "unit/platform/system_code_page.h"

namespace zembrock {

bool test::SystemCodePageIsWindows1252() {
    return true;
}

namespace {
namespace fs = std::filesystem;

// A Linux file name whose bytes are not UTF-8, as another program or an older version of this
// one may have written it, and the text it reads as.
struct ByteName {
    const char* label;
    std::string bytes;
    std::string ansi;
};

void PrintTo(const ByteName& name, std::ostream* out) {
    *out << name.label;
}

class ByteNameTest : public testing::TestWithParam<ByteName> {};

TEST_P(ByteNameTest, ReadsEachStrayByteAsAQuestionMarkThatNamesAnotherFile) {
    const fs::path native(GetParam().bytes);

    const std::string ansi = AnsiFromPath(native);

    EXPECT_EQ(ansi, GetParam().ansi);
    EXPECT_NE(PathFromAnsi(ansi), native);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ByteNameTest,
    testing::Values(ByteName{"Latin1Letter", "Caf\xE9.tslpf", "Caf?.tslpf"},
                    ByteName{"StrayContinuationByte", "a\x80z", "a?z"},
                    ByteName{"OverlongSlash", "\xC0\xAF", "??"},
                    ByteName{"EncodedSurrogate", "\xED\xA0\x80", "???"},
                    ByteName{"BeyondTheLastCharacter", "\xF4\x90\x80\x80", "????"},
                    ByteName{"CutAtTheEnd", "ab\xE2\x82", "ab??"},
                    ByteName{"InvalidLeadByte", "\xF8\x88\x80\x80\x80", "?????"},
                    // Well-formed, but beyond Windows-1252.
                    ByteName{"CharacterBeyondTheBasicPlane", "a\xF0\x9F\x98\x80z", "a?z"}),
    [](const testing::TestParamInfo<ByteName>& row) { return std::string(row.param.label); });

TEST(ListFiles, LeavesOutANameThatIsNotUtf8AndListsItsUtf8Twin) {
    test::TempFolder folder;
    test::WriteFile(folder.Path() / fs::path("Caf\xE9.tslpf"), "[server]\r\nHostName=Latin-1\r\n");
    test::WriteFile(folder.Path() / fs::path("Caf\xC3\xA9.tslpf"), "[server]\r\nHostName=UTF-8\r\n");

    EXPECT_EQ(ListFiles(folder.Path(), ".tslpf"), std::vector<std::string>({"Caf\xE9.tslpf"}));
    EXPECT_EQ(test::ReadFile(folder.Path() / PathFromAnsi("Caf\xE9.tslpf")),
              "[server]\r\nHostName=UTF-8\r\n");
}

}  // namespace
}  // namespace zembrock
