// The user's settings on Linux: INI files in the user's configuration folder.

#include <gtest/gtest.h>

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

TEST(FileUserSettings, WriteFailsWhereNoFolderCanBe) {
    const TempFolder temp;
    test::WriteFile(temp / "config", "");
    FileUserSettings settings(temp / "config");
    EXPECT_FALSE(settings.Write("app", "Program", "GameFolder", "/srv/mw3"));
}

}  // namespace
}  // namespace zembrock
