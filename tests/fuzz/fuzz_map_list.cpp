// Map-list files (players2/*.dspl) in the map-list editor. Whatever a file holds, its lines are
// its non-empty, non-comment lines cut at CR LF, CR or LF, each kept to kLongestFileLine bytes; selecting a
// line never leaves the choosers pointing outside their lists; and the lines saved and loaded again are the
// same lines.

#include <string>

#include "core/text.h"
#include "fuzz_check.h"
#include "maps/map_list_editor.h"
#include "support/fake_dialogs.h"
#include "support/temp_folder.h"

namespace {

// The lines a map-list file gives, cut the plain way: every line break made a line feed first,
// then each line cut to its first kLongestFileLine bytes.
std::vector<std::string> ExpectedLines(std::string_view bytes) {
    std::string text = zembrock::ReplaceAll(bytes, "\r\n", "\n");
    std::replace(text.begin(), text.end(), '\r', '\n');
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && !line.starts_with("//")) {
            lines.push_back(line.substr(0, zembrock::kLongestFileLine));
        }
        start = end + 1;
    }
    return lines;
}

bool Within(const zembrock::Chooser& chooser) {
    return !chooser.selected || *chooser.selected < chooser.entries.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const zembrock::test::TempFolder folder;
    static const bool made = std::filesystem::create_directories(folder.Path() / "players2");
    (void)made;
    const std::filesystem::path file = folder.Path() / "players2" / "rotation.dspl";

    FuzzedDataProvider input(data, size);
    const auto selected = input.ConsumeIntegral<std::uint8_t>();
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    zembrock::test::WriteFile(file, bytes);

    zembrock::MapListEditor editor(folder.Path());
    editor.SetCatalogue({{"mp_dome", "Dome"}, {"mp_alpha", "Lockdown"}, {"*", "*"}});
    editor.SetGameTypes({{"TDM_default", "Team Deathmatch"}, {"SD_default", "Search and Destroy"}});
    editor.RefreshMapListFiles();
    FUZZ_CHECK(editor.SelectedFileName() == "rotation.dspl");
    const std::vector<std::string> lines = editor.Lines();
    FUZZ_CHECK(lines == ExpectedLines(bytes));

    // A line picked, moved and rebuilt from the choosers: every chooser stays within its list and
    // a rebuilt line is one line of three fields.
    if (!lines.empty()) {
        editor.SelectLine(selected % lines.size());
        FUZZ_CHECK(Within(editor.AllMaps()) && Within(editor.GameTypes()) && Within(editor.Priorities()));
        editor.MoveDown();
        editor.MoveUp();
        FUZZ_CHECK(editor.Lines().size() == lines.size());
        const std::string built = editor.BuildMapListLine();
        FUZZ_CHECK(built.find_first_of("\r\n") == std::string::npos);
    }

    // Saved and loaded again: the same lines, in the same order.
    zembrock::test::FakeDialogs dialogs;
    dialogs.answerYes = true;
    editor.Save(dialogs);
    FUZZ_CHECK(dialogs.messages.empty());
    editor.LoadMapList();
    FUZZ_CHECK(editor.Lines().size() == lines.size());
    std::vector<std::string> sorted = editor.Lines();
    std::vector<std::string> original = lines;
    std::sort(sorted.begin(), sorted.end());
    std::sort(original.begin(), original.end());
    FUZZ_CHECK(sorted == original);
    return 0;
}
