#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "browser/status_views.h"

namespace zembrock {

// What the filter bar of the server lists keeps: the rows it lets through are the only ones the
// three lists show. The default filter lets every row through.
enum class HardcoreFilter : std::uint8_t { Any, Only, None };

struct BrowserFilter {
    std::string text;      // in the server name, the map (its name or code) or the game type
    std::string gameType;  // a game type as the rows name it; empty: any
    std::string map;       // a map code; empty: any
    bool hideEmpty = false;
    bool hideFull = false;
    bool hidePassword = false;
    HardcoreFilter hardcore = HardcoreFilter::Any;
    bool moddedOnly = false;
    std::int32_t maxPing = 0;  // 0: any ping
    std::string player;        // the player search: a part of a player's name

    bool Active() const { return *this != BrowserFilter{}; }
    bool operator==(const BrowserFilter&) const = default;
};

// A filter made ready to test rows: its texts folded once. Texts are compared without colour
// codes and without regard to case (Windows-1252 letters), as parts of the row's texts.
class RowFilter {
public:
    RowFilter() = default;
    explicit RowFilter(BrowserFilter filter);

    const BrowserFilter& Filter() const { return m_filter; }
    bool Active() const { return m_filter.Active(); }
    bool Matches(const BrowserRow& row) const;
    // The first player of the row whose name holds the player search; empty without a search or
    // a match.
    std::string MatchingPlayer(const BrowserRow& row) const;

private:
    BrowserFilter m_filter;
    std::string m_foldedText;
    std::string m_foldedPlayer;
};

// The filter kept in the browser's settings file (browser.ini), in a section of its own:
//
//   [Filter]
//   Text=  GameType=  Map=  HideEmpty=0|1  HideFull=0|1  HidePassword=0|1
//   Hardcore=any|only|none  Modded=0|1  MaxPing=0  Player=
//
// A missing file or section, and every unusable value, gives the default.
inline constexpr const char* kBrowserFilterSection = "Filter";

BrowserFilter LoadBrowserFilter(const std::filesystem::path& file);
// Writes the filter into the file, keeping whatever else it holds. A default filter is not
// written: the section is removed when the file has one, and a file without one is left as it is.
// False when the file could not be written (the old file then stays whole).
bool SaveBrowserFilter(const std::filesystem::path& file, const BrowserFilter& filter);

}  // namespace zembrock
