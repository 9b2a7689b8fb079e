#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/chooser.h"
#include "core/colour_chooser.h"
#include "core/event_log.h"
#include "core/ini_file.h"
#include "maps/map_list_editor.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/processes.h"
#include "profiles/profile_fields.h"
#include "server/server_session.h"

namespace zembrock {

inline constexpr const char* kProfileExtension = ".tslpf";
inline constexpr const char* kDefaultProfileName = "default";

// A profile file of a folder, as the selector "Profiles:" lists it.
struct ListedProfile {
    std::string name;      // the file's name up to its last dot, in the program's text
    std::string fileName;  // with its extension as written (X.TSLPF names another file than X.tslpf)
};

// The profile files of the folder, sorted as the selector shows them.
std::vector<ListedProfile> ListProfiles(const std::filesystem::path& folder);

// Why the file cannot be read as a profile: it cannot be opened, is not text, or holds none of a
// profile's sections (a loaded profile would be all defaults, with an empty RCON password). Empty
// when it can. A missing file is not judged here: the windowed program makes it at the next save.
std::string ProfileFileProblem(const std::filesystem::path& file);

// The models a profile fills when it is loaded and that a save reads back.
struct ProfileModels {
    ProfileFields& fields;
    MapListEditor& mapLists;
    EventLog& log;
    ServerSession& session;
    ConsoleColours& consoleColours;
};

// What the profile operations ask of the outside world.
struct ProfilePorts {
    Dialogs& dialogs;
    Clock& clock;
    EventPump& pump;
    Processes& processes;
};

// The named profiles in the program's folder ("NAME.tslpf"), the selector "Profiles:" that lists
// them, and the current profile: its file, loading it into the fields, saving the fields into it,
// and the save, save-as and delete buttons. There is always a current profile; its file need
// not exist.
class Profiles {
public:
    Profiles(const ProfileModels& models, const ProfilePorts& ports);

    // Runs at the end of every profile load.
    void SetLoadObserver(std::function<void()> observer) { m_loadObserver = std::move(observer); }
    // Runs at the end of every profile save (Save, Save As and the save at exit).
    void SetSaveObserver(std::function<void()> observer) { m_saveObserver = std::move(observer); }

    const Chooser& List() const { return m_list; }
    const std::filesystem::path& CurrentProfileFile() const { return m_currentProfileFile; }
    // The current file's name without its extension, as the program's 8-bit text.
    std::string CurrentProfileName() const;

    // Lists the profile files afresh (or "default" when there is none) and selects the first,
    // which loads it.
    void RefreshProfileList();
    // The administrator picks a profile: it becomes current and is loaded. Changes made to the
    // fields since the last save are lost.
    void SelectProfile(std::size_t index);
    // A profile named on the command line: it becomes the current file; when it is listed and
    // not already selected, selecting it loads it. When it is not listed, the event log says that
    // the file is made from the fields as they are at the next save.
    void SelectNamedProfile(const std::string& name);

    void LoadProfile();
    // Writes every field into the current file (one atomic write), then the network interface
    // into the game's settings file. False when the profile file could not be written.
    bool SaveProfile();

    // The buttons beside "Profiles:".
    void Save();
    void SaveAs();
    void Delete();

private:
    std::filesystem::path FileOf(const std::string& name) const;
    void LoadCores(const IniDocument& profile);
    void LoadSupervision(const IniDocument& profile);
    void SaveSupervision(IniDocument& profile) const;

    ProfileModels m_models;
    ProfilePorts m_ports;
    Chooser m_list;
    std::vector<ListedProfile> m_listed;  // the files behind the list's names, in list order
    std::filesystem::path m_currentProfileFile;
    std::function<void()> m_loadObserver;
    std::function<void()> m_saveObserver;
};

}  // namespace zembrock
