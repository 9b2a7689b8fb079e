#include "platform/file_names.h"

#include <string>
#include <system_error>

#include "core/windows_1252.h"

namespace zembrock {

std::string Utf8FromPath(const std::filesystem::path& path) {
    try {
        const std::u8string text = path.u8string();
        return {text.begin(), text.end()};
    } catch (const std::system_error&) {
        // A Windows name with a lone surrogate has no UTF-8 form.
        return {};
    }
}

std::filesystem::path PathFromUtf8(std::string_view text) {
    try {
        return {std::u8string(text.begin(), text.end())};
    } catch (const std::system_error&) {
        return {};
    }
}

std::filesystem::path PathFromStoredText(std::string_view text) {
    return IsUtf8(text) ? PathFromUtf8(text) : PathFromAnsi(text);
}

}  // namespace zembrock
