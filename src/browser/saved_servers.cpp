#include "browser/saved_servers.h"

#include <algorithm>
#include <optional>

#include "core/file_io.h"
#include "platform/file_names.h"

namespace zembrock {
namespace fs = std::filesystem;
namespace {

std::uint32_t ReadCount(std::string_view bytes) {
    std::uint32_t count = 0;
    for (std::size_t i = kSavedServersHeaderSize; i > 0; --i) {
        count = (count << 8U) | static_cast<std::uint8_t>(bytes[i - 1]);
    }
    return count;
}

// Every whole record after the header, whatever the count says: the records an edit keeps, so
// that no server the file holds is lost by writing it back.
std::vector<ServerEndpoint> WholeRecords(std::string_view bytes) {
    std::vector<ServerEndpoint> records;
    for (std::size_t at = kSavedServersHeaderSize; at + kEndpointRecordSize <= bytes.size();
         at += kEndpointRecordSize) {
        records.push_back(*DecodeEndpoint(bytes.substr(at)));
    }
    return records;
}

// The endpoint of a "srvip" text: its first two parts, split at ":".
std::optional<ServerEndpoint> EndpointOfRow(std::string_view srvip) {
    const std::size_t colon = srvip.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view rest = srvip.substr(colon + 1);
    return ParseEndpoint(srvip.substr(0, colon), rest.substr(0, rest.find(':')));
}

}  // namespace

fs::path SavedServersPath(const fs::path& programFolder, SavedList which) {
    return programFolder / PathFromAnsi(kClientDataFolder) /
           PathFromAnsi(which == SavedList::Favourites ? kFavouritesFileName : kHistoryFileName);
}

SavedServers ParseSavedServers(std::string_view bytes) {
    SavedServers saved;
    saved.exists = true;
    if (bytes.size() < kSavedServersHeaderSize) {
        saved.damaged = true;
        return saved;
    }
    saved.count = ReadCount(bytes);
    if (saved.count > kSavedServersMaxCount) {
        saved.damaged = true;
        return saved;
    }
    for (std::uint32_t n = 0; n < saved.count; ++n) {
        const std::optional<ServerEndpoint> record = DecodeEndpoint(
            bytes.substr(std::min(bytes.size(), kSavedServersHeaderSize + n * kEndpointRecordSize)));
        if (!record) {
            saved.damaged = true;
            break;
        }
        saved.servers.push_back(*record);
    }
    return saved;
}

SavedServers ReadSavedServers(const fs::path& file) {
    const std::optional<std::string> bytes = ReadWholeFile(file);
    return bytes ? ParseSavedServers(*bytes) : SavedServers{};
}

std::string EncodeSavedServers(const std::vector<ServerEndpoint>& servers) {
    std::string bytes;
    bytes.reserve(kSavedServersHeaderSize + servers.size() * kEndpointRecordSize);
    const auto count = static_cast<std::uint32_t>(servers.size());
    for (std::size_t i = 0; i < kSavedServersHeaderSize; ++i) {
        bytes += static_cast<char>((count >> (8U * i)) & 0xFFU);
    }
    for (const ServerEndpoint& server : servers) {
        bytes += EncodeEndpoint(server);
    }
    return bytes;
}

namespace {

// Replaces the file with the records in one step, and says so: the done message, or the
// failure with the old file left whole.
FavouriteEdit FinishFavouritesEdit(const fs::path& file, const std::vector<ServerEndpoint>& records,
                                   const char* title, const char* doneText, FavouriteEdit done,
                                   const char* failureText, Dialogs& dialogs) {
    if (!ReplaceFileAtomically(file, EncodeSavedServers(records))) {
        dialogs.ShowMessage(kFavouriteWriteErrorTitle, failureText, DialogIcon::Information);
        return FavouriteEdit::WriteFailed;
    }
    dialogs.ShowMessage(title, doneText, DialogIcon::Information);
    return done;
}

}  // namespace

FavouriteEdit AddToFavourites(const fs::path& file, std::string_view srvip, Dialogs& dialogs) {
    const std::optional<ServerEndpoint> server = EndpointOfRow(srvip);
    if (!server) {
        return FavouriteEdit::Nothing;
    }
    std::vector<ServerEndpoint> records;
    const char* failureText = kFavouriteWriteErrorText;
    std::error_code error;
    if (const std::optional<std::string> bytes = ReadWholeFile(file)) {
        records = WholeRecords(*bytes);
    } else if (fs::exists(file, error) || error) {
        // Writing over a file that cannot be read would lose the servers it holds.
        dialogs.ShowMessage(kFavouriteWriteErrorTitle, kFavouritesUnreadableText, DialogIcon::Information);
        return FavouriteEdit::WriteFailed;
    } else {
        // The game has not made the file yet: it is made here as the game would, folder included.
        failureText = kFavouritesNotCreatedText;
        fs::create_directories(file.parent_path(), error);
    }
    if (std::find(records.begin(), records.end(), *server) != records.end()) {
        dialogs.ShowMessage(kAddFavouriteTitle, kFavouriteExistsText, DialogIcon::Information);
        return FavouriteEdit::AlreadyPresent;
    }
    records.push_back(*server);
    return FinishFavouritesEdit(file, records, kAddFavouriteTitle, kFavouriteAddedText, FavouriteEdit::Added,
                                failureText, dialogs);
}

FavouriteEdit RemoveFavourite(const fs::path& file, std::string_view srvip, Dialogs& dialogs) {
    const std::optional<ServerEndpoint> server = EndpointOfRow(srvip);
    if (!server) {
        return FavouriteEdit::Nothing;
    }
    const std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) {
        return FavouriteEdit::Nothing;
    }
    std::vector<ServerEndpoint> records = WholeRecords(*bytes);
    const auto found = std::find(records.begin(), records.end(), *server);
    if (found == records.end()) {
        dialogs.ShowMessage(kRemoveFavouriteTitle, kFavouriteMissingText, DialogIcon::Information);
        return FavouriteEdit::NotPresent;
    }
    records.erase(found);
    return FinishFavouritesEdit(file, records, kRemoveFavouriteTitle, kFavouriteRemovedText,
                                FavouriteEdit::Removed, kFavouriteWriteErrorText, dialogs);
}

}  // namespace zembrock
