// save_loop KIND DATA_FOLDER EXPECTED_FOLDER
//
// Saves one kind of the program's files in DATA_FOLDER over and over through the program's own
// saving code, alternating between two contents, until it is killed. Before the loop it saves
// each content once and copies the result to EXPECTED_FOLDER/0 and EXPECTED_FOLDER/1, then
// prints "ready <file>" (the saved file, relative to DATA_FOLDER) on its own line. The crash
// test kills it at random moments and checks that the file is always one of the two.
//
// KIND: profile, maplist, banlist, messages, favourites, serverlist. Exit status 2 for a wrong
// command line, 1 when the two contents cannot be made (missing, empty or equal).

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/saved_servers.h"
#include "browser/server_list.h"
#include "console/ban_list_editor.h"
#include "core/event_log.h"
#include "core/file_io.h"
#include "core/program_folder.h"
#include "maps/map_list_editor.h"
#include "messages/message_profiles.h"
#include "profiles/profiles.h"
#include "server/processor_affinity.h"
#include "support/fake_clock.h"
#include "support/fake_dialogs.h"
#include "support/fake_processes.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

namespace fs = std::filesystem;
using test::FakeDialogs;
using test::WriteFile;

// One kind of saved file: where it is, and a save of one of its two contents.
class SavedFile {
public:
    SavedFile() = default;
    virtual ~SavedFile() = default;
    SavedFile(const SavedFile&) = delete;
    SavedFile& operator=(const SavedFile&) = delete;
    SavedFile(SavedFile&&) = delete;
    SavedFile& operator=(SavedFile&&) = delete;

    virtual fs::path File() const = 0;
    virtual void Save(bool second) = 0;

protected:
    // Dialogs that say Yes; fresh for every save so that nothing piles up in a long loop.
    FakeDialogs& YesDialogs() {
        m_dialogs = FakeDialogs{};
        m_dialogs.answerYes = true;
        return m_dialogs;
    }

private:
    FakeDialogs m_dialogs;
};

// A profile saved from its fields; the two contents differ in the host name.
class ProfileFile final : public SavedFile {
public:
    explicit ProfileFile(const fs::path& folder) : m_mapLists(folder) {
        fs::create_directories(folder / kServerFilesFolder);
        m_fields.serverVisibility.Fill({"LAN", "Internet"});
        m_fields.serverVisibility.SelectIndex(1);
        m_fields.configFiles.Fill({"server.cfg"});
        m_fields.configFiles.SelectIndex(0);
        m_fields.networkInterface.Fill({"10.0.0.5", "192.168.1.2"});
        m_fields.networkInterface.SelectIndex(0);
        FillCoreLists(m_fields.consoleCores, m_fields.programCores, m_processes);
        m_fields.commandHistory = {"status", "say hello"};
    }

    fs::path File() const override { return m_profiles.CurrentProfileFile(); }
    void Save(bool second) override {
        m_fields.hostName = second ? "^2Second crash host" : "^1First crash host";
        m_profiles.SaveProfile();
    }

private:
    FakeDialogs m_unusedDialogs;  // a profile save asks nothing
    test::FakeClock m_clock;
    test::FakeEventPump m_pump;
    test::FakeProcesses m_processes{0xFF};
    ProfileFields m_fields;
    MapListEditor m_mapLists;
    EventLog m_log{fs::path(), m_clock, m_pump, [] { return std::string("2024-05-06 07:08:09"); }};
    ServerSession m_session;
    ConsoleColours m_colours;
    Profiles m_profiles{ProfileModels{m_fields, m_mapLists, m_log, m_session, m_colours},
                        ProfilePorts{m_unusedDialogs, m_clock, m_pump, m_processes}};
};

// A map list of two lines saved by the editor's Save; the two contents swap the lines.
class MapListFile final : public SavedFile {
public:
    explicit MapListFile(const fs::path& folder) : m_folder(folder), m_editor(folder) {
        fs::create_directories(folder / kServerFilesFolder);
        WriteFile(File(), "mp_dome,TDM_default,1\r\nmp_plaza2,DOM_default,100\r\n");
        m_editor.RefreshMapListFiles();
        m_editor.SelectLine(1);
    }

    fs::path File() const override { return m_folder / kServerFilesFolder / "rotation.dspl"; }
    void Save(bool second) override {
        if (second) {
            m_editor.MoveUp();
        } else {
            m_editor.MoveDown();
        }
        m_editor.Save(YesDialogs());
    }

private:
    fs::path m_folder;
    MapListEditor m_editor;
};

// The ban list saved by the "Banlist" window.
class BanListFile final : public SavedFile {
public:
    explicit BanListFile(const fs::path& folder) : m_editor(BanFilePath(folder)) {
        fs::create_directories(BanFilePath(folder).parent_path());
    }

    fs::path File() const override { return m_editor.File(); }
    void Save(bool second) override {
        m_editor.SetText(second ? "0badc0de=10.0.0.7 (Raider)\r\n1337beef=10.0.0.9 (Camper)"
                                : "0badc0de=10.0.0.7 (Raider)");
        m_editor.Save(YesDialogs());
    }

private:
    BanListEditor m_editor;
};

// A message profile of two rows saved by the "Massages" page; the two contents swap the rows.
class MessagesFile final : public SavedFile {
public:
    explicit MessagesFile(const fs::path& folder) : m_profiles(folder) {
        WriteFile(File(), "[Welcome]\r\n1=^1Hello there|30\r\n2=^2Play fair|60\r\n");
        m_profiles.StartUp();
        m_profiles.SetSelection({1});
    }

    fs::path File() const override { return m_profiles.ProfileFile(); }
    void Save(bool second) override {
        if (second) {
            m_profiles.MoveUp();
        } else {
            m_profiles.MoveDown();
        }
        m_profiles.Save(YesDialogs());
    }

private:
    MessageProfiles m_profiles;
};

// The favourites of the browser: one server added and removed again.
class FavouritesFile final : public SavedFile {
public:
    explicit FavouritesFile(const fs::path& folder)
        : m_file(SavedServersPath(folder, SavedList::Favourites)) {
        fs::create_directories(m_file.parent_path());
        WriteFile(m_file, EncodeSavedServers({}));
    }

    fs::path File() const override { return m_file; }
    void Save(bool second) override {
        constexpr const char* kServer = "10.0.0.7:28960:28961";
        if (second) {
            AddToFavourites(m_file, kServer, YesDialogs());
        } else {
            RemoveFavourite(m_file, kServer, YesDialogs());
        }
    }

private:
    fs::path m_file;
};

// The administrator's serverlist.lst, written as a profile save writes it.
class ServerListFile final : public SavedFile {
public:
    explicit ServerListFile(const fs::path& folder) : m_file(ServerListPath(folder)) {
        m_list.changed = true;
    }

    fs::path File() const override { return m_file; }
    void Save(bool second) override {
        m_list.names.Fill(second ? std::vector<std::string>{"Home", "Clan"}
                                 : std::vector<std::string>{"Home"});
        m_list.addresses = second ? std::vector<std::string>{"10.0.0.7:28960", "10.0.0.9:28962"}
                                  : std::vector<std::string>{"10.0.0.7:28960"};
        SaveServerList(m_list, m_file);
    }

private:
    fs::path m_file;
    ServerList m_list;
};

std::unique_ptr<SavedFile> MakeSavedFile(const std::string& kind, const fs::path& folder) {
    if (kind == "profile") {
        return std::make_unique<ProfileFile>(folder);
    }
    if (kind == "maplist") {
        return std::make_unique<MapListFile>(folder);
    }
    if (kind == "banlist") {
        return std::make_unique<BanListFile>(folder);
    }
    if (kind == "messages") {
        return std::make_unique<MessagesFile>(folder);
    }
    if (kind == "favourites") {
        return std::make_unique<FavouritesFile>(folder);
    }
    if (kind == "serverlist") {
        return std::make_unique<ServerListFile>(folder);
    }
    return nullptr;
}

// Saves one content and copies what landed on disk into the expected folder.
std::optional<std::string> SaveExpected(SavedFile& saved, bool second, const fs::path& expectedFolder) {
    saved.Save(second);
    std::optional<std::string> bytes = ReadWholeFile(saved.File());
    if (bytes) {
        WriteFile(expectedFolder / (second ? "1" : "0"), *bytes);
    }
    return bytes;
}

int Run(const std::vector<std::string>& arguments) {
    if (arguments.size() != 4) {
        std::cerr << "usage: save_loop KIND DATA_FOLDER EXPECTED_FOLDER\n";
        return 2;
    }
    const fs::path folder = arguments[2];
    const fs::path expectedFolder = arguments[3];
    // Before any of the program's objects is made: a profile takes its file from it.
    SetProgramFolder(folder);
    const std::unique_ptr<SavedFile> saved = MakeSavedFile(arguments[1], folder);
    if (!saved) {
        std::cerr << "save_loop: unknown kind " << arguments[1] << "\n";
        return 2;
    }
    const std::optional<std::string> first = SaveExpected(*saved, false, expectedFolder);
    const std::optional<std::string> second = SaveExpected(*saved, true, expectedFolder);
    if (!first || !second || first->empty() || second->empty() || *first == *second) {
        std::cerr << "save_loop: the two contents of " << saved->File() << " are not distinct\n";
        return 1;
    }
    std::cout << "ready " << fs::relative(saved->File(), folder).generic_string() << std::endl;
    for (bool next = false;; next = !next) {
        saved->Save(next);
    }
}

}  // namespace
}  // namespace zembrock

int main(int argc, char** argv) {
    return zembrock::Run(std::vector<std::string>(argv, argv + argc));
}
