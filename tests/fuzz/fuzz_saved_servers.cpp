// The game client's favourites and history files (a count, then 6-byte records), and the
// browser's edits of the favourites. A file is read as damaged exactly when it cannot hold its
// count's records; a sound file re-encodes to its own bytes; and an edit never loses a whole
// record of the file, writes a file whose count matches its records, and leaves the file as it
// was when it changes nothing.

#include <algorithm>
#include <string>

#include "browser/saved_servers.h"
#include "fuzz_check.h"
#include "support/fake_dialogs.h"
#include "support/temp_folder.h"

namespace {

using zembrock::ServerEndpoint;

std::vector<ServerEndpoint> WholeRecordsOf(std::string_view bytes) {
    std::vector<ServerEndpoint> records;
    for (std::size_t at = 4; at + zembrock::kEndpointRecordSize <= bytes.size();
         at += zembrock::kEndpointRecordSize) {
        records.push_back(*zembrock::DecodeEndpoint(bytes.substr(at)));
    }
    return records;
}

void CheckParse(std::string_view bytes) {
    const zembrock::SavedServers saved = zembrock::ParseSavedServers(bytes);
    FUZZ_CHECK(saved.exists);
    if (bytes.size() < 4) {
        FUZZ_CHECK(saved.damaged && saved.servers.empty());
        return;
    }
    const bool fits = saved.count <= zembrock::kSavedServersMaxCount &&
                      bytes.size() >= 4 + std::size_t{saved.count} * zembrock::kEndpointRecordSize;
    FUZZ_CHECK(saved.damaged == !fits);
    FUZZ_CHECK(saved.servers.size() <= saved.count);
    if (fits) {
        FUZZ_CHECK(saved.servers.size() == saved.count);
        const std::string encoded = zembrock::EncodeSavedServers(saved.servers);
        FUZZ_CHECK(encoded == bytes.substr(0, encoded.size()));
    }
}

// The file after an edit: sound, and holding the records it should.
void CheckEdited(const std::filesystem::path& file, const std::vector<ServerEndpoint>& expected) {
    const zembrock::SavedServers saved = zembrock::ReadSavedServers(file);
    FUZZ_CHECK(saved.exists && !saved.damaged);
    FUZZ_CHECK(saved.servers == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const zembrock::test::TempFolder folder;
    const std::filesystem::path file = folder / "Favorities.slist";

    FuzzedDataProvider input(data, size);
    const std::string srvip = input.ConsumeRandomLengthString(40);
    const bool remove = input.ConsumeBool();
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    CheckParse(bytes);

    // An edit of the file by a browser row's "srvip" text.
    zembrock::test::WriteFile(file, bytes);
    const std::vector<ServerEndpoint> records = WholeRecordsOf(bytes);
    zembrock::test::FakeDialogs dialogs;
    const zembrock::FavouriteEdit edit = remove ? zembrock::RemoveFavourite(file, srvip, dialogs)
                                                : zembrock::AddToFavourites(file, srvip, dialogs);
    switch (edit) {
        case zembrock::FavouriteEdit::Added: {
            const std::vector<ServerEndpoint> after = WholeRecordsOf(zembrock::test::ReadFile(file));
            FUZZ_CHECK(after.size() == records.size() + 1);
            FUZZ_CHECK(std::equal(records.begin(), records.end(), after.begin()));
            FUZZ_CHECK(std::find(records.begin(), records.end(), after.back()) == records.end());
            CheckEdited(file, after);
            break;
        }
        case zembrock::FavouriteEdit::Removed: {
            const std::vector<ServerEndpoint> after = WholeRecordsOf(zembrock::test::ReadFile(file));
            FUZZ_CHECK(after.size() + 1 == records.size());
            CheckEdited(file, after);
            break;
        }
        case zembrock::FavouriteEdit::WriteFailed:
            FUZZ_CHECK(false);
            break;
        case zembrock::FavouriteEdit::Nothing:
        case zembrock::FavouriteEdit::AlreadyPresent:
        case zembrock::FavouriteEdit::NotPresent:
            FUZZ_CHECK(zembrock::test::ReadFile(file) == bytes);
            break;
    }
    return 0;
}
