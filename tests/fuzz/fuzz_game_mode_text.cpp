// The game-mode text operations on a players2/*.dsr file's whole text. A setting written is read
// back as written and every byte outside its value stays where it was; a setting the text does
// not hold (or whose value is not closed) leaves the text as it is; a decimal choice is stored
// with four places in a form that stores the same again and shows as a prefix of itself.

#include <string>

#include "fuzz_check.h"
#include "gamemodes/game_mode_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::string key = input.ConsumeRandomLengthString(24);
    std::erase(key, '"');
    std::string value = input.ConsumeRandomLengthString(24);
    std::erase(value, '"');
    const std::string choice = input.ConsumeRandomLengthString(24);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::string prefix = zembrock::OptionKeyPrefix(key);
    const std::size_t found = text.find(prefix);
    const std::string before = zembrock::ReadOption(text, prefix);
    const std::string written = zembrock::WriteOption(text, prefix, value);
    const bool closed =
        found != std::string::npos && text.find('"', found + prefix.size()) != std::string::npos;
    if (!closed) {
        FUZZ_CHECK(written == text && before.empty());
    } else {
        // The value is replaced in place: the text before it and from its closing quote on stay.
        const std::size_t begin = found + prefix.size();
        FUZZ_CHECK(written.substr(0, begin) == text.substr(0, begin));
        FUZZ_CHECK(written.size() == text.size() - before.size() + value.size());
        FUZZ_CHECK(written.substr(begin + value.size()) == text.substr(begin + before.size()));
        FUZZ_CHECK(zembrock::ReadOption(written, prefix) == value);
        // Written back, the old value restores the text byte for byte.
        FUZZ_CHECK(zembrock::WriteOption(written, prefix, before) == text);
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
