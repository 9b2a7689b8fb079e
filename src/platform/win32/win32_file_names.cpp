#include <climits>
#include <string>

#include "platform/file_names.h"
#include "platform/win32/windows_api.h"

namespace zembrock {
namespace {

constexpr char kUnnamable = '?';

// Longer texts than the conversion calls take; no file name comes near it.
bool FitsInt(std::size_t size) {
    return size <= static_cast<std::size_t>(INT_MAX);
}

}  // namespace

std::filesystem::path PathFromAnsi(std::string_view text) {
    std::wstring wide;
    if (!text.empty() && FitsInt(text.size())) {
        const int length = static_cast<int>(text.size());
        const int needed = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
        if (needed > 0) {
            wide.resize(static_cast<std::size_t>(needed));
            if (MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), needed) != needed) {
                wide.clear();
            }
        }
    }
    if (wide.empty() && !text.empty()) {
        // The code page refused the text: ASCII still names what it names, and the rest
        // becomes a character no file name may hold, so nothing else is opened by mistake.
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            wide.push_back(byte < 0x80 ? static_cast<wchar_t>(byte) : static_cast<wchar_t>(kUnnamable));
        }
    }
    return {std::move(wide)};
}

std::string AnsiFromPath(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty()) {
        return {};
    }
    if (FitsInt(wide.size())) {
        const int length = static_cast<int>(wide.size());
        // No "best fit": a look-alike letter (A for A-macron) would name another file; "?"
        // names none. A system whose ANSI code page is UTF-8 takes neither the flag nor a
        // default character, and has a byte form for every character anyway.
        const bool utf8 = GetACP() == CP_UTF8;
        const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
        const char unnamable = kUnnamable;
        const char* defaultChar = utf8 ? nullptr : &unnamable;
        const int needed =
            WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, defaultChar, nullptr);
        if (needed > 0) {
            std::string ansi(static_cast<std::size_t>(needed), '\0');
            if (WideCharToMultiByte(CP_ACP, flags, wide.data(), length, ansi.data(), needed, defaultChar,
                                    nullptr) == needed) {
                return ansi;
            }
        }
    }
    std::string ansi;
    for (const wchar_t c : wide) {
        ansi.push_back(c < 0x80 ? static_cast<char>(c) : kUnnamable);
    }
    return ansi;
}

}  // namespace zembrock
