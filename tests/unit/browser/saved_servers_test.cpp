#include "browser/saved_servers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/fake_dialogs.h"
#include "support/temp_folder.h"
#include "support/wire_bytes.h"

namespace zembrock {
namespace {

namespace fs = std::filesystem;

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int v : values) {
        bytes += static_cast<char>(v);
    }
    return bytes;
}

using test::CountBytes;

const std::string kRecordA = Bytes({0x04, 0x03, 0x02, 0x01, 0x89, 0x69});  // 1.2.3.4:27017
const std::string kRecordB = Bytes({0x08, 0x07, 0x06, 0x05, 0x20, 0x71});  // 5.6.7.8:28960
const std::string kRecordZero(6, '\0');                                    // 0.0.0.0:0
const ServerEndpoint kServerA{{1, 2, 3, 4}, 27017};
const ServerEndpoint kServerB{{5, 6, 7, 8}, 28960};

struct ParseCase {
    const char* name;
    std::string bytes;
    bool damaged;
    std::uint32_t count;
    std::vector<ServerEndpoint> servers;
};

TEST(SavedServersTest, ReadsTheCountedRecordsAndMarksDamagedFiles) {
    const std::vector<ParseCase> cases = {
        {"one record", CountBytes(1) + kRecordA, false, 1, {kServerA}},
        {"two records", CountBytes(2) + kRecordA + kRecordB, false, 2, {kServerA, kServerB}},
        {"count 0", CountBytes(0), false, 0, {}},
        {"bytes after the counted records", CountBytes(1) + kRecordA + kRecordB + "xy", false, 1, {kServerA}},
        {"empty file", "", true, 0, {}},
        {"shorter than a count", Bytes({1, 0, 0}), true, 0, {}},
        {"count beyond the records", CountBytes(3) + kRecordA + kRecordB, true, 3, {kServerA, kServerB}},
        {"last record cut short", CountBytes(2) + kRecordA + kRecordB.substr(0, 5), true, 2, {kServerA}},
        {"count above 32767", CountBytes(32768) + kRecordA, true, 32768, {}},
        {"count of 2^32 - 1", CountBytes(0xFFFFFFFFU) + kRecordA, true, 0xFFFFFFFFU, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SavedServers saved = ParseSavedServers(c.bytes);
        EXPECT_TRUE(saved.exists);
        EXPECT_EQ(saved.damaged, c.damaged);
        EXPECT_EQ(saved.count, c.count);
        EXPECT_EQ(saved.servers, c.servers);
    }
}

// A program folder with the client's "dw" folder.
class FavouritesTest : public testing::Test {
protected:
    FavouritesTest() { fs::create_directories(m_folder / "dw"); }

    void SetFile(const std::string& bytes) { test::WriteFile(m_file, bytes); }
    std::string File() const { return test::ReadFile(m_file); }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : m_dialogs.messages) {
            texts.push_back(message.title + " | " + message.text);
        }
        return texts;
    }

    test::TempFolder m_folder;
    fs::path m_file = SavedServersPath(m_folder.Path(), SavedList::Favourites);
    test::FakeDialogs m_dialogs;
};

TEST_F(FavouritesTest, FilesLieInTheClientsFolderWithTheirOwnSpelling) {
    EXPECT_EQ(m_file, m_folder.Path() / "dw" / "Favorities.slist");
    EXPECT_EQ(SavedServersPath(m_folder.Path(), SavedList::History),
              m_folder.Path() / "dw" / "History.slist");
}

TEST_F(FavouritesTest, AMissingFileOrFolderReadsAsNoFile) {
    EXPECT_FALSE(ReadSavedServers(m_file).exists);
    EXPECT_FALSE(ReadSavedServers(m_folder / "elsewhere" / "dw" / "History.slist").exists);
    SetFile(CountBytes(1) + kRecordA);
    const SavedServers saved = ReadSavedServers(m_file);
    EXPECT_TRUE(saved.exists);
    EXPECT_EQ(saved.servers, std::vector<ServerEndpoint>{kServerA});
}

struct AddCase {
    const char* name;
    std::string before;
    const char* srvip;
    FavouriteEdit result;
    std::string after;
    const char* message;
};

// Whatever shape the file had, an add leaves a well-formed file with every whole record it held.
TEST_F(FavouritesTest, AddAppendsANewServerOnceAndKeepsEveryRecord) {
    const std::string exists = std::string(kAddFavouriteTitle) + " | " + kFavouriteExistsText;
    const std::string added = std::string(kAddFavouriteTitle) + " | " + kFavouriteAddedText;
    const std::vector<AddCase> cases = {
        {"already there", CountBytes(1) + kRecordA, "1.2.3.4:27017:27016", FavouriteEdit::AlreadyPresent,
         CountBytes(1) + kRecordA, exists.c_str()},
        {"appended at the end", CountBytes(1) + kRecordA, "5.6.7.8:28960:28961", FavouriteEdit::Added,
         CountBytes(2) + kRecordA + kRecordB, added.c_str()},
        {"no second port", CountBytes(1) + kRecordA, "5.6.7.8:28960", FavouriteEdit::Added,
         CountBytes(2) + kRecordA + kRecordB, added.c_str()},
        {"to count 0", CountBytes(0), "1.2.3.4:27017:0", FavouriteEdit::Added, CountBytes(1) + kRecordA,
         added.c_str()},
        {"all-zero server is not taken for padding", CountBytes(0), "0.0.0.0:0:0", FavouriteEdit::Added,
         CountBytes(1) + kRecordZero, added.c_str()},
        {"empty file", "", "1.2.3.4:27017:0", FavouriteEdit::Added, CountBytes(1) + kRecordA, added.c_str()},
        {"shorter than a count", Bytes({7, 0}), "1.2.3.4:27017:0", FavouriteEdit::Added,
         CountBytes(1) + kRecordA, added.c_str()},
        {"count beyond the records", CountBytes(9) + kRecordA, "5.6.7.8:28960:0", FavouriteEdit::Added,
         CountBytes(2) + kRecordA + kRecordB, added.c_str()},
        {"count below the records", CountBytes(0) + kRecordA, "5.6.7.8:28960:0", FavouriteEdit::Added,
         CountBytes(2) + kRecordA + kRecordB, added.c_str()},
        {"uncounted record found", CountBytes(0) + kRecordB, "5.6.7.8:28960:0", FavouriteEdit::AlreadyPresent,
         CountBytes(0) + kRecordB, exists.c_str()},
        {"stray bytes after the records", CountBytes(1) + kRecordA + "xyz", "5.6.7.8:28960:0",
         FavouriteEdit::Added, CountBytes(2) + kRecordA + kRecordB, added.c_str()},
        {"misaligned match is no match", CountBytes(1) + "\x01\x02" + kRecordB, "5.6.7.8:28960:0",
         FavouriteEdit::Added, CountBytes(2) + "\x01\x02" + kRecordB.substr(0, 4) + kRecordB, added.c_str()},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetFile(c.before);
        m_dialogs.messages.clear();
        EXPECT_EQ(AddToFavourites(m_file, c.srvip, m_dialogs), c.result);
        EXPECT_EQ(File(), c.after);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(m_dialogs.messages.at(0).icon, DialogIcon::Information);
        EXPECT_FALSE(ReadSavedServers(m_file).damaged);
    }
}

struct RemoveCase {
    const char* name;
    std::string before;
    const char* srvip;
    FavouriteEdit result;
    std::string after;
    const char* message;
};

TEST_F(FavouritesTest, RemoveTakesOutTheFirstMatchAndRewritesTheCount) {
    const std::string removed = std::string(kRemoveFavouriteTitle) + " | " + kFavouriteRemovedText;
    const std::string missing = std::string(kRemoveFavouriteTitle) + " | " + kFavouriteMissingText;
    const std::vector<RemoveCase> cases = {
        {"first of two", CountBytes(2) + kRecordA + kRecordB, "1.2.3.4:27017:27016", FavouriteEdit::Removed,
         CountBytes(1) + kRecordB, removed.c_str()},
        {"second of two", CountBytes(2) + kRecordA + kRecordB, "5.6.7.8:28960:0", FavouriteEdit::Removed,
         CountBytes(1) + kRecordA, removed.c_str()},
        {"the only one", CountBytes(1) + kRecordA, "1.2.3.4:27017:0", FavouriteEdit::Removed, CountBytes(0),
         removed.c_str()},
        {"twice in the file", CountBytes(3) + kRecordA + kRecordB + kRecordA, "1.2.3.4:27017:0",
         FavouriteEdit::Removed, CountBytes(2) + kRecordB + kRecordA, removed.c_str()},
        {"other port", CountBytes(1) + kRecordA, "1.2.3.4:27018:0", FavouriteEdit::NotPresent,
         CountBytes(1) + kRecordA, missing.c_str()},
        {"count 0", CountBytes(0), "1.2.3.4:27017:0", FavouriteEdit::NotPresent, CountBytes(0),
         missing.c_str()},
        {"count beyond the records", CountBytes(5) + kRecordA + kRecordB, "1.2.3.4:27017:0",
         FavouriteEdit::Removed, CountBytes(1) + kRecordB, removed.c_str()},
        {"count below the records", CountBytes(0) + kRecordA + kRecordB + "z", "5.6.7.8:28960:0",
         FavouriteEdit::Removed, CountBytes(1) + kRecordA, removed.c_str()},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetFile(c.before);
        m_dialogs.messages.clear();
        EXPECT_EQ(RemoveFavourite(m_file, c.srvip, m_dialogs), c.result);
        EXPECT_EQ(File(), c.after);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
    }
}

TEST_F(FavouritesTest, NoServerChangesNothingAndRemoveWithoutAFileSaysNothing) {
    for (const char* srvip : {"", "not an address", "1.2.3.4", "host.example:27017:0", "1.2.3.4:port:0"}) {
        SCOPED_TRACE(srvip);
        SetFile(CountBytes(1) + kRecordA);
        EXPECT_EQ(AddToFavourites(m_file, srvip, m_dialogs), FavouriteEdit::Nothing);
        EXPECT_EQ(RemoveFavourite(m_file, srvip, m_dialogs), FavouriteEdit::Nothing);
        EXPECT_EQ(File(), CountBytes(1) + kRecordA);
    }
    fs::remove(m_file);
    EXPECT_EQ(RemoveFavourite(m_file, "1.2.3.4:27017:0", m_dialogs), FavouriteEdit::Nothing);
    EXPECT_FALSE(fs::exists(m_file));
    EXPECT_TRUE(m_dialogs.messages.empty());
}

// The first favourite makes the file, and the client's folder when it is missing; where neither
// can be made the user is told why.
TEST_F(FavouritesTest, AddWithoutAFileMakesItOrSaysWhyNot) {
    struct Case {
        const char* name;
        const char* folder;  // the program folder below the test's
        bool blockFolder;    // a file stands where the "dw" folder belongs
        FavouriteEdit result;
        std::string message;
    };
    const std::string added = std::string(kAddFavouriteTitle) + " | " + kFavouriteAddedText;
    const std::string notCreated = std::string(kFavouriteWriteErrorTitle) + " | " + kFavouritesNotCreatedText;
    const std::vector<Case> cases = {
        {"folder there", "", false, FavouriteEdit::Added, added},
        {"folder missing", "fresh", false, FavouriteEdit::Added, added},
        {"folder cannot be made", "blocked", true, FavouriteEdit::WriteFailed, notCreated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path programFolder = m_folder / c.folder;
        if (c.blockFolder) {
            fs::create_directories(programFolder);
            test::WriteFile(programFolder / "dw", "not a folder");
        }
        const fs::path file = SavedServersPath(programFolder, SavedList::Favourites);
        m_dialogs.messages.clear();
        EXPECT_EQ(AddToFavourites(file, "1.2.3.4:27017:27016", m_dialogs), c.result);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
        if (c.result == FavouriteEdit::Added) {
            EXPECT_EQ(test::ReadFile(file), CountBytes(1) + kRecordA);
        } else {
            EXPECT_EQ(test::ReadFile(programFolder / "dw"), "not a folder");
        }
    }
}

TEST_F(FavouritesTest, AFileThatCannotBeReplacedStaysWhole) {
    const std::string before = CountBytes(1) + kRecordA;
    SetFile(before);
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    EXPECT_EQ(AddToFavourites(m_file, "5.6.7.8:28960:0", m_dialogs), FavouriteEdit::WriteFailed);
    EXPECT_EQ(RemoveFavourite(m_file, "1.2.3.4:27017:0", m_dialogs), FavouriteEdit::WriteFailed);
    const std::string writeError = std::string(kFavouriteWriteErrorTitle) + " | " + kFavouriteWriteErrorText;
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{writeError, writeError}));
    EXPECT_EQ(File(), before);
    // Nothing is left beside it either.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder / "dw"), fs::directory_iterator()), 1);
}

TEST_F(FavouritesTest, AddThenRemoveRoundTripsOnDisk) {
    SetFile(CountBytes(1) + kRecordA);
    ASSERT_EQ(AddToFavourites(m_file, "5.6.7.8:28960:28961", m_dialogs), FavouriteEdit::Added);
    EXPECT_EQ(ReadSavedServers(m_file).servers, (std::vector<ServerEndpoint>{kServerA, kServerB}));
    ASSERT_EQ(RemoveFavourite(m_file, "1.2.3.4:27017:27016", m_dialogs), FavouriteEdit::Removed);
    ASSERT_EQ(AddToFavourites(m_file, "1.2.3.4:27017:27016", m_dialogs), FavouriteEdit::Added);
    EXPECT_EQ(File(), CountBytes(2) + kRecordB + kRecordA);
}

}  // namespace
}  // namespace zembrock
