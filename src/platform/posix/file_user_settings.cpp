#include "platform/posix/file_user_settings.h"

#include <cstdlib>
#include <system_error>

#include "core/ini_file.h"
#include "platform/file_names.h"

namespace zembrock {

namespace {

std::filesystem::path SettingsFile(const std::filesystem::path& folder, const std::string& application) {
    return folder / PathFromAnsi(application + ".ini");
}

}  // namespace

FileUserSettings::FileUserSettings(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::string FileUserSettings::Read(const std::string& application, const std::string& section,
                                   const std::string& key) {
    return IniDocument::Load(SettingsFile(m_folder, application)).Value(section, key).value_or("");
}

bool FileUserSettings::Write(const std::string& application, const std::string& section,
                             const std::string& key, const std::string& value) {
    // A fresh account may have no configuration folder yet.
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    return WriteIniKey(section, key, value, SettingsFile(m_folder, application));
}

std::filesystem::path FileUserSettings::ReadPath(const std::string& application, const std::string& section,
                                                 const std::string& key) {
    return PathFromStoredText(Read(application, section, key));
}

bool FileUserSettings::WritePath(const std::string& application, const std::string& section,
                                 const std::string& key, const std::filesystem::path& value) {
    return Write(application, section, key, Utf8FromPath(value));
}

std::filesystem::path FileUserSettings::UserConfigFolder() {
    // NOLINTBEGIN(concurrency-mt-unsafe): read at start-up only
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && *config != '\0') {
        return config;
    }
    const char* home = std::getenv("HOME");
    // NOLINTEND(concurrency-mt-unsafe)
    return std::filesystem::path(home != nullptr ? home : ".") / ".config";
}

std::unique_ptr<UserSettings> CurrentUserSettings() {
    return std::make_unique<FileUserSettings>(FileUserSettings::UserConfigFolder());
}

}  // namespace zembrock
