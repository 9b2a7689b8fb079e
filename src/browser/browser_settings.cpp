#include "browser/browser_settings.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/ini_file.h"
#include "core/text.h"
#include "platform/file_names.h"

namespace zembrock {
namespace fs = std::filesystem;
namespace {

std::optional<std::uint16_t> UsablePort(std::string_view text) {
    text = TrimBlanks(text);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> value = LeadingInteger(text);
    if (!value || *value < 1 || *value > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*value);
}

// A whole number with an optional minus sign and nothing else; nullopt for any other text.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
    const std::size_t digits = text.starts_with('-') ? 1 : 0;
    if (text.size() <= digits || text.find_first_not_of("0123456789", digits) != std::string_view::npos) {
        return std::nullopt;
    }
    return LeadingInteger(text);
}

// A text the server list can store as a name or as part of an address: a comma would split its
// line in the wrong place.
bool FitsServerList(std::string_view text) {
    return text.find_first_of(",\r\n") == std::string_view::npos;
}

}  // namespace

std::int64_t ClampWatchInterval(std::int64_t seconds) {
    return std::clamp(seconds, kShortestWatchIntervalSeconds, kLongestWatchIntervalSeconds);
}

std::string BrowserSettings::DefaultServerAddress() const {
    return defaultServer + ":" + std::to_string(defaultServerPort);
}

fs::path BrowserSettingsPath(const fs::path& programFolder) {
    return programFolder / PathFromAnsi(kBrowserSettingsFileName);
}

std::string MasterNotConfiguredText(const std::string& gameFolder) {
    return "No master server is configured. Enter its address as MasterServer in the [Browser] section of "
           "browser.ini in the game folder " +
           gameFolder + ", then refresh again.";
}

BrowserSettings LoadBrowserSettings(const fs::path& file) {
    const IniDocument document = IniDocument::Load(file);
    const auto read = [&document](const char* key) {
        return std::string(TrimBlanks(document.Read(kBrowserSettingsSection, key, "")));
    };
    BrowserSettings settings;
    settings.masterServer = read(kMasterServerKey);
    if (const std::optional<std::uint16_t> port = UsablePort(read(kMasterPortKey))) {
        settings.masterPort = *port;
    }
    if (const std::string name = read(kDefaultServerNameKey); !name.empty() && FitsServerList(name)) {
        settings.defaultServerName = name;
    }
    if (const std::string host = read(kDefaultServerKey);
        !host.empty() && FitsServerList(host) && host.find(':') == std::string::npos) {
        settings.defaultServer = host;
    }
    if (const std::optional<std::uint16_t> port = UsablePort(read(kDefaultServerPortKey))) {
        settings.defaultServerPort = *port;
    }
    if (const std::optional<std::int64_t> seconds = WholeNumber(read(kWatchIntervalKey))) {
        settings.watchIntervalSeconds = ClampWatchInterval(*seconds);
    }
    return settings;
}

bool SaveBrowserSettings(const fs::path& file, const BrowserSettings& settings) {
    IniDocument document = IniDocument::Load(file);
    document.SetValue(kBrowserSettingsSection, kMasterServerKey, settings.masterServer);
    document.SetValue(kBrowserSettingsSection, kMasterPortKey, std::to_string(settings.masterPort));
    document.SetValue(kBrowserSettingsSection, kDefaultServerNameKey, settings.defaultServerName);
    document.SetValue(kBrowserSettingsSection, kDefaultServerKey, settings.defaultServer);
    document.SetValue(kBrowserSettingsSection, kDefaultServerPortKey,
                      std::to_string(settings.defaultServerPort));
    document.SetValue(kBrowserSettingsSection, kWatchIntervalKey,
                      std::to_string(settings.watchIntervalSeconds));
    return document.Save(file);
}

}  // namespace zembrock
