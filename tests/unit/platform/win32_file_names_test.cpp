#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_names.h"
#include "platform/win32/windows_api.h"
#include "unit/platform/system_code_page.h"

namespace zembrock {

bool test::SystemCodePageIsWindows1252() {
    constexpr UINT kWindows1252 = 1252;
    return GetACP() == kWindows1252;
}

namespace {
namespace fs = std::filesystem;

// NTFS takes any 16-bit units as a name, halves of a surrogate pair on their own among them.
TEST(AnsiFromPath, ReadsALoneSurrogateAsAQuestionMarkThatNamesAnotherFile) {
    const fs::path native(std::wstring{L'a', static_cast<wchar_t>(0xD800), L'z'});

    const std::string ansi = AnsiFromPath(native);

    EXPECT_EQ(ansi, "a?z");
    EXPECT_NE(PathFromAnsi(ansi), native);
}

}  // namespace
}  // namespace zembrock
