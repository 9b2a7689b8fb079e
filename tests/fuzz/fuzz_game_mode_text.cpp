// The game-mode text operations on a players2/*.dsr file's whole text. A setting written is read
// back as written and every byte outside its value stays where it was; a value whose quote is
// missing ends at its line's end and gets its quote when written, so the lines after it stay; a
// setting the text does not hold leaves the text as it is; a decimal choice is stored with four
// places in a form that stores the same again and shows as a prefix of itself.

#include <algorithm>
#include <string>

#include "fuzz_check.h"
#include "gamemodes/game_mode_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::string key = input.ConsumeRandomLengthString(24);
    std::erase(key, '"');
    std::string value = input.ConsumeRandomLengthString(24);
    // A value lies on one line between its quotes.
    std::erase_if(value, [](char c) { return c == '"' || c == '\r' || c == '\n'; });
    const std::string choice = input.ConsumeRandomLengthString(24);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::string prefix = zembrock::OptionKeyPrefix(key);
    const std::size_t found = text.find(prefix);
    const std::string before = zembrock::ReadOption(text, prefix);
    const std::string written = zembrock::WriteOption(text, prefix, value);
    if (found == std::string::npos) {
        FUZZ_CHECK(written == text && before.empty());
    } else {
        const std::size_t begin = found + prefix.size();
        const std::size_t end = std::min(text.find_first_of("\"\r\n", begin), text.size());
        const bool closed = end < text.size() && text[end] == '"';
        // The value is replaced in place: the text before it and from its end on stay, and a
        // missing quote is put where the value ends.
        FUZZ_CHECK(before == text.substr(begin, end - begin));
        FUZZ_CHECK(written == text.substr(0, begin) + value + (closed ? "" : "\"") + text.substr(end));
        FUZZ_CHECK(zembrock::ReadOption(written, prefix) == value);
        // Written back, the old value restores the text byte for byte, its quote mended.
        const std::string mended = closed ? text : text.substr(0, end) + "\"" + text.substr(end);
        FUZZ_CHECK(zembrock::WriteOption(written, prefix, before) == mended);
    }
    FUZZ_CHECK(zembrock::ReadGameTypeCode(text) == zembrock::ReadOption(text, zembrock::kGameTypeKeyPrefix));

    // A decimal choice: reformatted only when it is a number, then stable, with a point and four
    // places; shown as a prefix of what is stored.
    const std::string stored = zembrock::FormatDecimalOption(choice);
    if (stored != choice) {
        const std::size_t point = stored.find('.');
        FUZZ_CHECK(point != std::string::npos && stored.size() == point + 5);
        FUZZ_CHECK(zembrock::FormatDecimalOption(stored) == stored);
    }
    FUZZ_CHECK(stored.starts_with(zembrock::DisplayDecimalOption(stored)));
    return 0;
}
