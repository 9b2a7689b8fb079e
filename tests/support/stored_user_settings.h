#pragma once

#include <map>
#include <string>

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

    std::map<std::string, std::string> values;
    bool writable = true;
};

}  // namespace zembrock::test
