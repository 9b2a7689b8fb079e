#include <filesystem>
#include <string>

#include "platform/file_names.h"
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

    // The registry keeps text in UTF-16, so a path goes in and out whole through the wide calls.
    std::filesystem::path ReadPath(const std::string& application, const std::string& section,
                                   const std::string& key) override {
        const std::wstring subKey = Wide(SubKey(application, section));
        const std::wstring name = Wide(key);
        DWORD bytes = kFirstTryBytes;
        for (;;) {
            std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
            auto size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
            const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name.c_str(),
                                                RRF_RT_REG_SZ, nullptr, text.data(), &size);
            if (status == ERROR_MORE_DATA) {
                bytes = size;
                continue;
            }
            if (status != ERROR_SUCCESS) {
                return {};
            }
            const std::size_t end = text.find(L'\0');
            if (end != std::wstring::npos) {
                text.resize(end);
            }
            return {std::move(text)};
        }
    }

    bool WritePath(const std::string& application, const std::string& section, const std::string& key,
                   const std::filesystem::path& value) override {
        HKEY handle = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(SubKey(application, section)).c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle,
                            nullptr) != ERROR_SUCCESS) {
            return false;
        }
        const std::wstring& text = value.native();
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
        const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
        const LSTATUS status = RegSetValueExW(handle, Wide(key).c_str(), 0, REG_SZ, bytes,
                                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(handle);
        return status == ERROR_SUCCESS;
    }

private:
    // Key names are the program's own 8-bit text.
    static std::wstring Wide(const std::string& text) { return PathFromAnsi(text).native(); }

    static std::string SubKey(const std::string& application, const std::string& section) {
        return "Software\\VB and VBA Program Settings\\" + application + "\\" + section;
    }
};

}  // namespace

std::unique_ptr<UserSettings> CurrentUserSettings() {
    return std::make_unique<RegistryUserSettings>();
}

}  // namespace zembrock
