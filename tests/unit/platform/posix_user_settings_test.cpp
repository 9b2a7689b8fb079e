// The user's settings on Linux: INI files in the user's configuration folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/file_user_settings.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

using test::TempFolder;

TEST(FileUserSettings, WriteCreatesTheFolderAndKeepsTheOtherSettings) {
    const TempFolder temp;
    FileUserSettings settings(temp / "config" / "new");
    ASSERT_TRUE(settings.Write("app", "Program", "GameFolder", "/srv/first"));
    ASSERT_TRUE(settings.Write("app", "Wine", "Command", "wine64"));
    ASSERT_TRUE(settings.Write("app", "Program", "GameFolder", "/srv/Caf\xE9\r\nnext line"));

    EXPECT_EQ(settings.Read("app", "program", "gamefolder"), "/srv/Caf\xE9");
    EXPECT_EQ(settings.Read("app", "Wine", "Command"), "wine64");
    EXPECT_EQ(settings.Read("other", "Program", "GameFolder"), "");
}

// A folder is stored whole, whatever its letters; one that an older version stored as 8-bit
// text still reads as the folder it named.
TEST(FileUserSettings, PathsKeepEveryLetter) {
    const TempFolder temp;
    FileUserSettings settings(temp / "config");
    const std::filesystem::path cyrillic(
        u8"/home/\u0438\u0433\u0440\u043e\u043a/\u0418\u0433\u0440\u044b/demo");
    ASSERT_TRUE(settings.WritePath("app", "Program", "GameFolder", cyrillic));
    EXPECT_EQ(settings.ReadPath("app", "Program", "GameFolder"), cyrillic);

    ASSERT_TRUE(settings.Write("app", "Program", "GameFolder", "/srv/Caf\xE9"));
    EXPECT_EQ(settings.ReadPath("app", "Program", "GameFolder"), std::filesystem::path(u8"/srv/Caf\u00E9"));
    EXPECT_EQ(settings.ReadPath("app", "Program", "Missing"), std::filesystem::path());
}

TEST(FileUserSettings, WriteFailsWhereNoFolderCanBe) {
    const TempFolder temp;
    test::WriteFile(temp / "config", "");
    FileUserSettings settings(temp / "config");
    EXPECT_FALSE(settings.Write("app", "Program", "GameFolder", "/srv/mw3"));
}

}  // namespace
}  // namespace zembrock
