// The ban list permanent_ex.ban, edited as free text. Whatever the file holds, it is shown whole
// but for lines longer than kLongestFileLine, which keep their first kLongestFileLine bytes and
// their line end, and the status says so; a search finds only what matches without regard to
// case and stays within the text; "Add new" appends its one entry; and the text saved and loaded
// again is the text with one CR LF added.

#include <algorithm>
#include <string>
#include <string_view>

#include "console/ban_list_editor.h"
#include "core/text.h"
#include "fuzz_check.h"
#include "support/fake_dialogs.h"
#include "support/temp_folder.h"

namespace {

// The file's text as the window shows it, cut the plain way: line by line at each line feed, a CR
// before it kept as part of the line end.
std::string ExpectedText(std::string_view bytes) {
    std::string text;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t lineFeed = std::min(bytes.find('\n', start), bytes.size());
        std::string_view line = bytes.substr(start, lineFeed - start);
        const bool crLf = lineFeed < bytes.size() && line.ends_with('\r');
        line.remove_suffix(crLf ? 1 : 0);
        text.append(line.substr(0, zembrock::kLongestFileLine));
        text.append(crLf ? "\r" : "").append(lineFeed < bytes.size() ? "\n" : "");
        start = lineFeed + 1;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const zembrock::test::TempFolder folder;
    const std::filesystem::path file = folder / "permanent_ex.ban";

    FuzzedDataProvider input(data, size);
    const std::string search = input.ConsumeRandomLengthString(16);
    const std::size_t caret = input.ConsumeIntegral<std::uint16_t>();
    const std::string name = input.ConsumeRandomLengthString(16);
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    zembrock::test::WriteFile(file, bytes);

    zembrock::BanListEditor editor(file);
    editor.Load();
    FUZZ_CHECK(editor.Text() == ExpectedText(bytes));
    FUZZ_CHECK((editor.Text() == bytes) == (editor.StatusText() == zembrock::kBanListFound));
    FUZZ_CHECK(editor.StatusText().starts_with(zembrock::kBanListFound));

    // Searches from the caret on: each match lies within the text, after the previous one's
    // start, and equals the search text without regard to case.
    editor.SetSelection({caret, 0});
    FUZZ_CHECK(editor.Selection().start <= editor.Text().size());
    std::size_t previous = editor.Selection().start;
    for (int step = 0; step < 4; ++step) {
        const std::optional<zembrock::TextRange> found = editor.Find(search);
        if (!found) {
            break;
        }
        FUZZ_CHECK(!search.empty() && found->length == search.size());
        FUZZ_CHECK(found->start > previous && found->start + found->length < editor.Text().size());
        FUZZ_CHECK(zembrock::EqualsNoCase(std::string_view(editor.Text()).substr(found->start, found->length),
                                          search));
        FUZZ_CHECK(editor.Selection() == *found && editor.Underlines().back() == *found);
        previous = found->start;
    }

    // "Add new" puts exactly its entry and a CR LF at the end of the text.
    zembrock::test::FakeDialogs dialogs;
    const std::string before = zembrock::ReplaceAll(editor.Text(), "\r\n\r\n", "\r\n");
    const bool added = editor.AddNew(name, "1a2b3c", "203.0.113.7", dialogs);
    FUZZ_CHECK(added == !name.empty());
    if (added) {
        FUZZ_CHECK(editor.Text() == before + "1a2b3c=203.0.113.7 (" + name + ")\r\n");
        FUZZ_CHECK(editor.Selection().start == editor.Text().size());
    }

    // Saved and loaded again: the text and one CR LF.
    dialogs.answerYes = true;
    const std::string text = editor.Text();
    FUZZ_CHECK(editor.Save(dialogs));
    editor.Reload();
    FUZZ_CHECK(editor.Text() == text + "\r\n");
    return 0;
}
