#include "core/windows_1252.h"
#include "platform/file_names.h"

namespace zembrock {
namespace {

constexpr char kUnnamable = '?';

}  // namespace

std::filesystem::path PathFromAnsi(std::string_view text) {
    return {Utf8OfAnsi(text)};
}

std::string AnsiFromPath(const std::filesystem::path& path) {
    std::string_view rest = path.native();
    std::string ansi;
    ansi.reserve(rest.size());
    while (!rest.empty()) {
        const Utf8Character decoded = DecodeUtf8(rest);
        if (decoded.length == 0) {
            // A name written in some other code page: its bytes say nothing reliable about
            // the characters they meant, so each one stands for a character this text lacks.
            ansi.push_back(kUnnamable);
            rest.remove_prefix(1);
            continue;
        }
        ansi.push_back(AnsiOfUnicode(decoded.code).value_or(kUnnamable));
        rest.remove_prefix(decoded.length);
    }
    return ansi;
}

}  // namespace zembrock
