#include "core/folder_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {
namespace fs = std::filesystem;

using Names = std::vector<std::string>;

TEST(ListFiles, GivesNamesAsTheProgramsTextAndLeavesOutNamesItCannotWrite) {
    test::TempFolder folder;
    for (const fs::path& name :
         {PathFromAnsi("Caf\xE9.dspl"), PathFromAnsi("\x8Akoda.DSPL"), fs::path("plain.dspl"),
          fs::path(u8"\u65E5\u672C.dspl"), fs::path(u8"\u0100dam.dspl"), PathFromAnsi("Caf\xE9.txt")}) {
        test::WriteFile(folder.Path() / name, "");
    }

    const Names names = ListFiles(folder.Path(), ".dspl");

    EXPECT_EQ(names, Names({"Caf\xE9.dspl", "plain.dspl", "\x8Akoda.DSPL"}));
    for (const std::string& name : names) {
        EXPECT_TRUE(fs::is_regular_file(folder.Path() / PathFromAnsi(name))) << name;
    }
}

}  // namespace
}  // namespace zembrock
