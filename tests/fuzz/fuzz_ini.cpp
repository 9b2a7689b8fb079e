// The INI reader and writer (profiles *.tslpf, pellagrix.ini, the message profiles): any bytes
// come back from the document unchanged but for what no read can use (a line longer than
// kIniLineMaxLength, a section name longer than kIniSectionNameMaxLength), which comes back cut
// and then stays as it is; and a value written through SetValue reads back as the one line it was
// cut to, without adding a line to the file beyond its own.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "core/ini_file.h"
#include "core/text.h"
#include "fuzz_check.h"

namespace {

using zembrock::IniDocument;

// Sections and keys the program writes are its own names: no line break, no "=" in a key, no
// "]" in a section, nothing that starts a header and no blanks around them. The fuzzed ones are
// brought into that shape; an empty one becomes "S" or "K".
std::string ProgramName(std::string text, std::string_view forbidden, const char* fallback) {
    std::erase_if(text, [forbidden](char c) { return forbidden.find(c) != std::string_view::npos; });
    std::string trimmed(zembrock::TrimBlanks(text));
    return trimmed.empty() ? std::string(fallback) : trimmed;
}

// What a read gives for a value written through SetValue: the value up to its first line break,
// without surrounding blanks and without one enclosing pair of quotes.
std::string ReadBack(std::string_view written) {
    std::string_view value = written.substr(0, written.find_first_of("\r\n"));
    value = zembrock::TrimBlanks(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

std::size_t LineFeeds(std::string_view bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// Whether the reader has something to cut: a line longer than it keeps, or a section header whose
// name (up to its "]" or the line's end, without blanks around it) is longer than it keeps.
bool HoldsWhatIsCut(std::string_view bytes) {
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t lineFeed = std::min(bytes.find('\n', start), bytes.size());
        std::string_view line = bytes.substr(start, lineFeed - start);
        if (line.size() > zembrock::kIniLineMaxLength) {
            return true;
        }
        line = zembrock::TrimBlanks(line);
        if (line.starts_with('[')) {
            line.remove_prefix(1);
            if (zembrock::TrimBlanks(line.substr(0, line.find(']'))).size() >
                zembrock::kIniSectionNameMaxLength) {
                return true;
            }
        }
        start = lineFeed + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = ProgramName(input.ConsumeRandomLengthString(24), "[]=\r\n", "S");
    const std::string key = ProgramName(input.ConsumeRandomLengthString(24), "[]=\r\n", "K");
    const std::string otherSection = ProgramName(input.ConsumeRandomLengthString(24), "[]=\r\n", "T");
    const std::string otherKey = ProgramName(input.ConsumeRandomLengthString(24), "[]=\r\n", "L");
    const std::string value = input.ConsumeRandomLengthString(200);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    // Parsed and written again, every byte comes back: line ends, blanks, junk lines and all; what
    // was cut comes back cut, and the same again.
    IniDocument document(bytes);
    FUZZ_CHECK(document.Bytes() == bytes || HoldsWhatIsCut(bytes));
    FUZZ_CHECK(IniDocument(document.Bytes()).Bytes() == document.Bytes());
    FUZZ_CHECK(LineFeeds(document.Bytes()) == LineFeeds(bytes));
    const std::optional<std::string> otherBefore = document.Value(otherSection, otherKey);
    FUZZ_CHECK(IniDocument(document.Bytes()).Value(otherSection, otherKey) == otherBefore);

    // A value with a line break is cut at it: the file gains at most the section header and the
    // key's line, and the value reads back as the one line written.
    document.SetValue(section, key, value);
    const std::string written = document.Bytes();
    FUZZ_CHECK(LineFeeds(written) <= LineFeeds(bytes) + 2 + (bytes.empty() || bytes.back() == '\n' ? 0 : 1));
    const IniDocument reread(written);
    FUZZ_CHECK(reread.Bytes() == written);
    FUZZ_CHECK(reread.Value(section, key) == ReadBack(value));
    // Any other key keeps its value.
    if (!zembrock::EqualsNoCase(section, otherSection) || !zembrock::EqualsNoCase(key, otherKey)) {
        FUZZ_CHECK(reread.Value(otherSection, otherKey) == otherBefore);
    }

    // A second write of the same key replaces the value in place: the file does not grow by a line.
    document.SetValue(section, key, "x");
    const std::string rewritten = document.Bytes();
    FUZZ_CHECK(LineFeeds(rewritten) == LineFeeds(written));
    FUZZ_CHECK(IniDocument(rewritten).Value(section, key) == "x");

    // Deleting the section takes out a run of whole lines, its header first: what is left is the
    // text before the header followed by the text after the section's last line.
    document.DeleteSection(section);
    const std::string deleted = document.Bytes();
    FUZZ_CHECK(deleted.size() < rewritten.size());
    std::size_t same = 0;
    while (same < deleted.size() && deleted[same] == rewritten[same]) {
        ++same;
    }
    FUZZ_CHECK(rewritten.ends_with(std::string_view(deleted).substr(same)));
    return 0;
}
