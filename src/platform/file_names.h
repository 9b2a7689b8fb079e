#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zembrock {

// The one place where the program's 8-bit text meets the names of files: every path made from
// a name and every name taken from a path goes through this pair, so a listed name opens the
// file it was listed from and a typed name creates the file it reads as. Windows names files
// in the system's ANSI code page; Linux in UTF-8, with the program's Windows-1252 text
// converted character by character. Neither function throws.

// The path named by the text (a single name or a whole path).
std::filesystem::path PathFromAnsi(std::string_view text);

// The path as 8-bit text. A character without a byte in the code page, or on Linux a byte that
// is not part of valid UTF-8, becomes "?", which no Windows file name may hold: such a name
// cannot name the file again, and PathFromAnsi(AnsiFromPath(p)) then differs from p.
std::string AnsiFromPath(const std::filesystem::path& path);

// A path is not 8-bit text: a folder the user chose, wherever its name leaves Windows-1252 (or on
// Windows the ANSI code page), is kept and stored whole as UTF-8. These two never lose a
// character: PathFromUtf8(Utf8FromPath(p)) is p. On Linux the bytes of the name are taken as they
// are. Text that is not UTF-8 gives an empty path on Windows.
std::string Utf8FromPath(const std::filesystem::path& path);
std::filesystem::path PathFromUtf8(std::string_view text);

// A path that this program stored as text: UTF-8, or the 8-bit text an older version stored
// (seldom well-formed UTF-8 once it leaves ASCII).
std::filesystem::path PathFromStoredText(std::string_view text);

}  // namespace zembrock
