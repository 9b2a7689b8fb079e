#include "app/ansi_text.h"

#include <QList>

#include "core/windows_1252.h"
#include "platform/file_names.h"

namespace zembrock {

QString FromAnsi(std::string_view text) {
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (const char c : text) {
        // Every Windows-1252 character lies in the Basic Multilingual Plane: one UTF-16 unit.
        result.append(QChar(static_cast<char16_t>(UnicodeOfAnsi(c))));
    }
    return result;
}

QString CharactersOutsideAnsi(const QString& text) {
    QString missing;
    for (const uint code : text.toUcs4()) {
        const auto character = static_cast<char32_t>(code);
        const QString shown = QString::fromUcs4(&character, 1);
        if (!AnsiOfUnicode(character) && !missing.contains(shown)) {
            missing += shown;
        }
    }
    return missing;
}

std::string ToAnsi(const QString& text) {
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        result.push_back(AnsiOfUnicode(c.unicode()).value_or('?'));
    }
    return result;
}

std::filesystem::path PathFromText(const QString& text) {
    // Qt names files in UTF-8 on Linux, and UTF-8 reaches every Windows name.
    return PathFromUtf8(text.toStdString());
}

}  // namespace zembrock
