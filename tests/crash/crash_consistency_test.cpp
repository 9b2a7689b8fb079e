// A save killed at any moment leaves the file whole: the save loop (save_loop.cpp) replaces one
// kind of file over and over through the program's own saving code and is killed with SIGKILL
// after a random delay, round after round in the same folder; after each kill the file must be
// exactly one of its two known contents, and no leftover of a save may be listed by the program
// as one of its files. ZEMBROCK_CRASH_ROUNDS sets the rounds per kind (scripts/crash-rounds
// runs a thousand); each kind prints its figures on a line starting "crash-rounds".

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/file_io.h"
#include "core/folder_listing.h"
#include "support/piped_child.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

constexpr int kDefaultRounds = 60;
constexpr int kReadyTimeoutMs = 10000;
// A save takes some tens of microseconds, so kills spread over a few milliseconds land in
// every step of it many times over.
constexpr int kMaxKillDelayUs = 3000;

int Rounds() {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read once, before any thread starts
    const char* text = std::getenv("ZEMBROCK_CRASH_ROUNDS");
    int rounds = 0;
    if (text != nullptr) {
        std::from_chars(text, text + std::strlen(text), rounds);
    }
    return rounds > 0 ? rounds : kDefaultRounds;
}

// The save loop started for one kind; killed with SIGKILL and reaped by Kill or at the end.
class SaveLoop {
public:
    SaveLoop(const std::string& kind, const fs::path& folder, const fs::path& expectedFolder)
        : m_child(ZEMBROCK_SAVE_LOOP, {kind, folder.string(), expectedFolder.string()}) {}

    // The file named by the ready line; nullopt when the loop ended or stayed silent.
    std::optional<std::string> WaitReady() {
        const std::string line = m_child.FirstLine(kReadyTimeoutMs);
        if (line.rfind("ready ", 0) != 0) {
            return std::nullopt;
        }
        return line.substr(6);
    }

    // True when the loop was still saving when SIGKILL ended it.
    bool Kill() { return m_child.Kill(); }

private:
    test::PipedChild m_child;
};

// The temporary files of saves below the folder.
std::set<fs::path> Temporaries(const fs::path& folder) {
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp~") != std::string::npos) {
            files.insert(entry.path());
        }
    }
    return files;
}

struct CrashCase {
    const char* kind;
    // The folder (below the data folder) and extension under which the program lists files of
    // this kind; empty when the program opens it only by its fixed name.
    const char* listedFolder;
    const char* listedExtension;
};

class CrashConsistencyTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashConsistencyTest, KilledSavesLeaveOneOfTheKnownContents) {
    const CrashCase& param = GetParam();
    const TempFolder root;
    const fs::path data = root / "data";
    const fs::path expected = root / "expected";
    fs::create_directories(data);
    fs::create_directories(expected);

    const int rounds = Rounds();
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, kMaxKillDelayUs);
    SCOPED_TRACE("seed " + std::to_string(seed));

    int lost = 0;
    int killsInsideASave = 0;
    std::set<fs::path> temporariesBefore;
    std::vector<std::string> firstLosses;
    std::optional<std::string> fileName;
    std::array<std::string, 2> contents;
    for (int round = 0; round < rounds; ++round) {
        SaveLoop loop(param.kind, data, expected);
        const std::optional<std::string> ready = loop.WaitReady();
        ASSERT_TRUE(ready) << "the save loop did not start in round " << round;
        if (!fileName) {
            fileName = *ready;
            contents[0] = test::ReadFile(expected / "0");
            contents[1] = test::ReadFile(expected / "1");
            ASSERT_FALSE(contents[0].empty());
            ASSERT_NE(contents[0], contents[1]);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(loop.Kill()) << "the save loop ended by itself in round " << round;

        const std::optional<std::string> bytes = ReadWholeFile(data / *fileName);
        if (!bytes || (*bytes != contents[0] && *bytes != contents[1])) {
            ++lost;
            if (firstLosses.size() < 3) {
                firstLosses.push_back("round " + std::to_string(round) + ": " +
                                      (bytes ? std::to_string(bytes->size()) + " bytes" : "missing"));
            }
        }
        // A new temporary file shows that the kill came in the middle of a save.
        std::set<fs::path> temporaries = Temporaries(data);
        killsInsideASave +=
            std::any_of(temporaries.begin(), temporaries.end(),
                        [&](const fs::path& file) { return !temporariesBefore.contains(file); })
                ? 1
                : 0;
        temporariesBefore = std::move(temporaries);
        // A leftover temporary file is never taken for one of the program's files.
        if (*param.listedExtension != '\0') {
            const fs::path listed = fs::path(*fileName).filename();
            EXPECT_EQ(ListFiles(data / param.listedFolder, param.listedExtension),
                      std::vector<std::string>{listed.string()})
                << "round " << round;
        }
    }

    std::cout << "crash-rounds " << param.kind << ": rounds " << rounds << ", files lost " << lost
              << ", kills inside a save " << killsInsideASave << ", temporary files left at the end "
              << temporariesBefore.size() << std::endl;
    EXPECT_EQ(lost, 0) << ::testing::PrintToString(firstLosses);
}

INSTANTIATE_TEST_SUITE_P(SavedFiles, CrashConsistencyTest,
                         ::testing::Values(CrashCase{"profile", "", ".tslpf"},
                                           CrashCase{"maplist", "players2", ".dspl"},
                                           CrashCase{"banlist", "", ""}, CrashCase{"messages", "", ""},
                                           CrashCase{"favourites", "", ""}, CrashCase{"serverlist", "", ""}),
                         [](const ::testing::TestParamInfo<CrashCase>& row) {
                             return std::string(row.param.kind);
                         });

}  // namespace
}  // namespace zembrock
