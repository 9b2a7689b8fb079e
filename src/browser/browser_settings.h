#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "browser/master_list.h"

namespace zembrock {

// The browser's own configuration: where the master server is and which server the
// administrator's server list starts with when it has none. One small INI file in the program's
// folder, read with the program's INI rules (keys in any case, an empty or unusable value means
// the default):
//
//   [Browser]
//   MasterServer=        host of the master server; empty: no master is configured
//   MasterPort=27017
//   DefaultServerName=Pellagrix Official
//   DefaultServer=127.0.0.1
//   DefaultServerPort=27017
//   WatchIntervalSeconds=30   how often each watched server is asked; never below 5 seconds

inline constexpr const char* kBrowserSettingsFileName = "browser.ini";
inline constexpr const char* kBrowserSettingsSection = "Browser";
inline constexpr const char* kMasterServerKey = "MasterServer";
inline constexpr const char* kMasterPortKey = "MasterPort";
inline constexpr const char* kDefaultServerNameKey = "DefaultServerName";
inline constexpr const char* kDefaultServerKey = "DefaultServer";
inline constexpr const char* kDefaultServerPortKey = "DefaultServerPort";
inline constexpr const char* kWatchIntervalKey = "WatchIntervalSeconds";

inline constexpr const char* kDefaultServerName = "Pellagrix Official";
inline constexpr const char* kDefaultServerHost = "127.0.0.1";
inline constexpr std::uint16_t kDefaultServerPort = 27017;
inline constexpr std::int64_t kDefaultWatchIntervalSeconds = 30;
inline constexpr std::int64_t kShortestWatchIntervalSeconds = 5;
// A day: the longest interval taken, so that the milliseconds of any interval fit the clock's.
inline constexpr std::int64_t kLongestWatchIntervalSeconds = std::int64_t{24} * 60 * 60;

struct BrowserSettings {
    std::string masterServer;  // a host name or dotted IPv4 address; empty when none is set
    std::uint16_t masterPort = kMasterServerPort;
    std::string defaultServerName = kDefaultServerName;
    std::string defaultServer = kDefaultServerHost;
    std::uint16_t defaultServerPort = kDefaultServerPort;
    std::int64_t watchIntervalSeconds = kDefaultWatchIntervalSeconds;

    bool MasterConfigured() const { return !masterServer.empty(); }
    // The default entry's address as the server list keeps it: host ":" port.
    std::string DefaultServerAddress() const;

    bool operator==(const BrowserSettings&) const = default;
};

// The watch interval of the file's value: never below kShortestWatchIntervalSeconds nor above
// kLongestWatchIntervalSeconds.
std::int64_t ClampWatchInterval(std::int64_t seconds);

std::filesystem::path BrowserSettingsPath(const std::filesystem::path& programFolder);

// What the internet refresh tells the administrator when no master server is configured: where
// to configure it, in the game folder it names.
std::string MasterNotConfiguredText(const std::string& gameFolder);

// The settings of the file; every key that is missing, empty or unusable keeps its default (a
// port that is not a whole number from 1 to 65535; a name or host that holds a comma, or a
// host that holds a colon, which the server list could not store; a watch interval that is not
// a whole number, whereas a number out of its range is clamped to it). A missing file gives the
// defaults.
BrowserSettings LoadBrowserSettings(const std::filesystem::path& file);

// Writes every key into the file, keeping whatever else it holds; replaces it atomically.
// False when it could not be written (the old file then stays whole).
bool SaveBrowserSettings(const std::filesystem::path& file, const BrowserSettings& settings);

}  // namespace zembrock
