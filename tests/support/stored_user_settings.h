#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/file_names.h"
#include "platform/user_settings.h"

namespace zembrock::test {

// The user's settings store as a map from "application/section/key" to text.
class StoredUserSettings final : public UserSettings {
public:
    static std::string Name(const std::string& application, const std::string& section,
                            const std::string& key) {
        return application + "/" + section + "/" + key;
    }

    std::string Read(const std::string& application, const std::string& section,
                     const std::string& key) override {
        const auto found = values.find(Name(application, section, key));
        return found == values.end() ? std::string() : found->second;
    }

    bool Write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override {
        if (writable) {
            values[Name(application, section, key)] = value;
        }
        return writable;
    }

    // Paths are kept whole, as UTF-8 under their name, as the file of Linux keeps them.
    std::filesystem::path ReadPath(const std::string& application, const std::string& section,
                                   const std::string& key) override {
        return PathFromStoredText(Read(application, section, key));
    }

    bool WritePath(const std::string& application, const std::string& section, const std::string& key,
                   const std::filesystem::path& value) override {
        return Write(application, section, key, Utf8FromPath(value));
    }

    std::map<std::string, std::string> values;
    bool writable = true;
};

}  // namespace zembrock::test
