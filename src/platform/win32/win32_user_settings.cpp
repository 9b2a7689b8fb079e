#include <string>

#include "platform/user_settings.h"
#include "platform/win32/windows_api.h"

namespace zembrock {
namespace {

// Enough for the usual setting; a longer one is read again at its own size.
constexpr DWORD kFirstTryBytes = 256;

// The store Visual Basic's SaveSetting and GetSetting use: the text value `key` of the key
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>.
class RegistryUserSettings final : public UserSettings {
public:
    std::string Read(const std::string& application, const std::string& section,
                     const std::string& key) override {
        const std::string subKey = SubKey(application, section);
        DWORD bytes = kFirstTryBytes;
        for (;;) {
            std::string text(bytes, '\0');
            const LSTATUS status = RegGetValueA(HKEY_CURRENT_USER, subKey.c_str(), key.c_str(), RRF_RT_REG_SZ,
                                                nullptr, text.data(), &bytes);
            if (status == ERROR_MORE_DATA) {
                // bytes now holds the size the value needs.
                continue;
            }
            if (status != ERROR_SUCCESS) {
                return {};
            }
            // The text ends at its first null: RegGetValue writes one after it.
            const std::size_t end = text.find('\0');
            if (end != std::string::npos) {
                text.resize(end);
            }
            return text;
        }
    }

    bool Write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override {
        HKEY handle = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, SubKey(application, section).c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle,
                            nullptr) != ERROR_SUCCESS) {
            return false;
        }
        const std::string line = value.substr(0, value.find_first_of("\r\n"));
        // The registry takes the text as bytes; the stored size counts the terminating null.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
        const auto* bytes = reinterpret_cast<const BYTE*>(line.c_str());
        const LSTATUS status =
            RegSetValueExA(handle, key.c_str(), 0, REG_SZ, bytes, static_cast<DWORD>(line.size() + 1));
        RegCloseKey(handle);
        return status == ERROR_SUCCESS;
    }

private:
    static std::string SubKey(const std::string& application, const std::string& section) {
        return "Software\\VB and VBA Program Settings\\" + application + "\\" + section;
    }
};

}  // namespace

std::unique_ptr<UserSettings> CurrentUserSettings() {
    return std::make_unique<RegistryUserSettings>();
}

}  // namespace zembrock
