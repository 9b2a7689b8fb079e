#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace zembrock {

// The name this program's own settings are stored under.
inline constexpr const char* kUserSettingsApplication = "zembrock-launcher";

// The current user's per-application settings store (the registry's program settings on
// Windows, an INI file in the user's configuration folder on Linux).
class UserSettings {
public:
    virtual ~UserSettings() = default;
    // The stored text, or empty when nothing is stored.
    virtual std::string Read(const std::string& application, const std::string& section,
                             const std::string& key) = 0;
    // Stores the text (one line), creating the application's store and the section when missing.
    // False when it could not be stored; what was stored before then stays.
    virtual bool Write(const std::string& application, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
    // A path, stored whole whatever its characters (Read and Write take 8-bit text, which cannot
    // hold every name a folder may have). Empty when nothing is stored.
    virtual std::filesystem::path ReadPath(const std::string& application, const std::string& section,
                                           const std::string& key) = 0;
    virtual bool WritePath(const std::string& application, const std::string& section, const std::string& key,
                           const std::filesystem::path& value) = 0;
};

// The current user's settings store of this system.
std::unique_ptr<UserSettings> CurrentUserSettings();

}  // namespace zembrock
