#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "browser/server_endpoint.h"
#include "platform/dialogs.h"

namespace zembrock {

// The game client's two server files in its "dw" folder: the favourites, which the browser
// also edits, and the history, which it only reads. Both are a 4-byte little-endian record
// count followed by 6-byte endpoint records. The files are read afresh by every operation and
// every edit replaces the file in one atomic step, so a failed write leaves the old file whole.

inline constexpr const char* kClientDataFolder = "dw";
inline constexpr const char* kFavouritesFileName = "Favorities.slist";
inline constexpr const char* kHistoryFileName = "History.slist";
inline constexpr std::size_t kSavedServersHeaderSize = 4;
// The most records a refresh takes from a file; a larger count marks the file as damaged.
inline constexpr std::uint32_t kSavedServersMaxCount = 32767;

inline constexpr const char* kSavedServersErrorTitle = "Favorite error";
inline constexpr const char* kSavedServersErrorText =
    "Error reading favorite list, remove Favorities.slist file.\r\n"
    "To create a new one, add a server as favorite from inside the game.";
inline constexpr const char* kAddFavouriteTitle = "Add to Favorite.";
inline constexpr const char* kFavouriteExistsText = "Server already exist.";
inline constexpr const char* kFavouriteAddedText = "Successfully added to favorite.";
inline constexpr const char* kRemoveFavouriteTitle = "Remove Favorite.";
inline constexpr const char* kFavouriteMissingText = "Server doesn't exist.";
inline constexpr const char* kFavouriteRemovedText = "Server removed.";
inline constexpr const char* kFavouriteWriteErrorTitle = "Error update favorite.";
inline constexpr const char* kFavouriteWriteErrorText = "File is write protected.";
inline constexpr const char* kFavouritesNotCreatedText =
    "The favourites file Favorities.slist could not be created: its folder cannot be written to.";
inline constexpr const char* kFavouritesUnreadableText =
    "The favourites file Favorities.slist cannot be read; it is left as it is.";

enum class SavedList { Favourites, History };

// dw/Favorities.slist or dw/History.slist below the program's folder.
std::filesystem::path SavedServersPath(const std::filesystem::path& programFolder, SavedList which);

// A server file as a refresh reads it. `servers` holds the counted records that are wholly
// present, in file order; bytes after the counted records are ignored. The file is damaged
// when it is shorter than its count, when its count is above kSavedServersMaxCount, or when it
// is too short to hold a count; a refresh queries the servers read and then says so.
struct SavedServers {
    bool exists = false;
    bool damaged = false;
    std::uint32_t count = 0;  // as the file states it
    std::vector<ServerEndpoint> servers;
};

SavedServers ParseSavedServers(std::string_view bytes);
// A missing or unreadable file gives exists = false and nothing to query.
SavedServers ReadSavedServers(const std::filesystem::path& file);

// The bytes of a well-formed file holding exactly these records.
std::string EncodeSavedServers(const std::vector<ServerEndpoint>& servers);

enum class FavouriteEdit {
    Nothing,         // no usable server, or no favourites file to remove from
    Added,           // the server was appended
    AlreadyPresent,  // "Server already exist."
    Removed,         // the server was taken out: the favourites list is to be refreshed
    NotPresent,      // "Server doesn't exist."
    WriteFailed,     // the file could not be read, made or replaced and is unchanged
};

// "Add To Favorites" for the server named by a row's "srvip" text (address:port:second port;
// empty when no row is selected). Appends its record to the favourites file and says so, or says
// that it is there already. Without a file it makes one (and the "dw" folder) holding that
// server, or says why it cannot. Every whole record of a short or inconsistent file is kept and
// the count written is the number of records the new file holds. A file that cannot be read or
// replaced stays whole and the user is told, as for "Remove".
FavouriteEdit AddToFavourites(const std::filesystem::path& file, std::string_view srvip, Dialogs& dialogs);

// "Remove" for the server named by a favourites row's "srvip" text: takes its first record out
// of the file, or says that it is not there. Without a file it does nothing.
FavouriteEdit RemoveFavourite(const std::filesystem::path& file, std::string_view srvip, Dialogs& dialogs);

}  // namespace zembrock
