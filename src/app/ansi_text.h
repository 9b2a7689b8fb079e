#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace zembrock {

// The one place where the program's 8-bit text (Windows-1252) meets Qt's Unicode strings.
QString FromAnsi(std::string_view text);
// Characters outside Windows-1252 become "?".
std::string ToAnsi(const QString& text);
// The characters of the text that Windows-1252 lacks, each once, in their order; empty when
// ToAnsi keeps the text whole.
QString CharactersOutsideAnsi(const QString& text);

// A path typed or chosen by the user, every character kept: a path is not 8-bit text.
std::filesystem::path PathFromText(const QString& text);

}  // namespace zembrock
