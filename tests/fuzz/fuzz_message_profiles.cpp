// The message profiles file (DravikMassages.ini). Whatever the file holds: every profile listed
// is one line of at most kIniSectionNameMaxLength characters and loads from the section it was
// listed from; a profile written with "replace" reads back as
// exactly the rows written (no stale row of an older copy survives); and a row that would not
// read back (a "|" or a line break in it) is refused with the file untouched.

#include <string>

#include "core/ini_file.h"
#include "core/text.h"
#include "fuzz_check.h"
#include "messages/message_profiles.h"
#include "support/temp_folder.h"

namespace {

using zembrock::MessageRow;

// A row whose stored value the INI reader gives back byte for byte: no blanks around it, no
// enclosing pair of quotes, no "%APP%" (replaced by the program's folder on reading).
bool ReadsBackAsWritten(const MessageRow& row) {
    const std::string value = zembrock::FormatMessageValue(row);
    const bool quoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    return zembrock::TrimBlanks(value) == value && !quoted && value.find("%APP%") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const zembrock::test::TempFolder folder;
    const std::filesystem::path file = folder / "DravikMassages.ini";

    FuzzedDataProvider input(data, size);
    const auto profile = input.ConsumeIntegral<std::uint8_t>();
    std::vector<MessageRow> rows(input.ConsumeIntegralInRange<std::size_t>(0, 4));
    for (MessageRow& row : rows) {
        row.message = input.ConsumeRandomLengthString(40);
        row.delay = input.ConsumeRandomLengthString(6);
    }
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    zembrock::test::WriteFile(file, bytes);

    const std::vector<std::string> names = zembrock::ReadMessageProfileNames(file);
    for (const std::string& name : names) {
        FUZZ_CHECK(!name.empty() && name.size() <= zembrock::kIniSectionNameMaxLength &&
                   name.find('\n') == std::string::npos);
    }
    if (names.empty()) {
        return 0;
    }
    const std::string& name = names[profile % names.size()];
    for (const MessageRow& row : zembrock::ReadMessageProfile(file, name)) {
        FUZZ_CHECK(row.message.find('|') == std::string::npos && row.delay.find('|') == std::string::npos);
    }

    const bool fits = std::all_of(rows.begin(), rows.end(), zembrock::MessageRowFitsProfileFile);
    const bool written = zembrock::WriteMessageProfile(file, name, rows, true);
    if (!fits) {
        FUZZ_CHECK(!written && zembrock::test::ReadFile(file) == bytes);
        return 0;
    }
    FUZZ_CHECK(written);
    // The profile is still listed (a profile saved without rows has no section left), and reads
    // back as the rows written.
    const std::vector<std::string> after = zembrock::ReadMessageProfileNames(file);
    FUZZ_CHECK(rows.empty() || std::find(after.begin(), after.end(), name) != after.end());
    const std::vector<MessageRow> read = zembrock::ReadMessageProfile(file, name);
    FUZZ_CHECK(read.size() == rows.size());
    if (std::all_of(rows.begin(), rows.end(), ReadsBackAsWritten)) {
        FUZZ_CHECK(read == rows);
    }
    return 0;
}
